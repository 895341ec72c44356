#pragma once
// YMultiParameterOwner: what a multiparameter needs of the plug-in that owns
// it, beyond the parameter links' YLinkOwner: its list of multiparameters
// (neighbours for the XY pad, dependents), the sample rate of the block path,
// the plug-in switches that change stepping and randomising, the activity
// flag of the block path, and the host list it publishes into. The plug-in
// class implements it; the multiparameters live below the plug-in core.

#include <cstdint>

#include "core/YString.h"

class YAudioPluginRoot;
class YLinkOwner;
class YMultiParameter;
class YParameter;

// The plug-in's settings for the host ordering keys of its multiparameters.
struct YMultiParameterPublishing {
  // The first LeadingCount multiparameters sort first (key -1 with a
  // non-zero StateWord, else -2).
  int32_t LeadingCount = 0;
  // From multiparameter FirstIndex on, every key is at least BaseKey (when
  // BaseKey is above 0).
  int32_t BaseKey = 0;
  int32_t FirstIndex = 0;
  // Raises the keys of "Value" (30) and of the first details (30).
  bool Option = false;
  int32_t StateWord = 0;
  // Publishes "Speed", "Switch time", "Step count" and the target slots.
  bool PublishDetails = false;
};

class YMultiParameterOwner {
 public:
  YMultiParameterOwner() = default;
  YMultiParameterOwner(const YMultiParameterOwner&) = delete;
  YMultiParameterOwner& operator=(const YMultiParameterOwner&) = delete;

  // The same plug-in as the links' owner, and as the owner of parameters.
  virtual YLinkOwner* GetMultiParameterLinkOwner() = 0;
  virtual YAudioPluginRoot* GetMultiParameterRoot() = 0;
  // The multiparameter at a list index, or null outside the list.
  virtual YMultiParameter* GetMultiParameter(int32_t index) const = 0;
  // The rate of the samples the block path counts (internal rate).
  virtual double GetMultiParameterSampleRate() const = 0;
  // The continuous-multiparameters switch: multiparameters that allow it
  // ("GUIAllowSteppedContinous") drop their stepping.
  virtual bool IsContinuousMultiParameterMode() const = 0;
  // True while an undo snapshot is being applied (no random draws then).
  virtual bool IsApplyingUndoSnapshot() const = 0;
  // Sets the plug-in's flag that multiparameters need per-block processing
  // from the state of every multiparameter.
  virtual void UpdateMultiParameterActivity() = 0;
  // A multiparameter could not apply its value now (a lock was busy): the
  // next block asks every multiparameter whether it needs processing. Never
  // waits.
  virtual void RequestMultiParameterProcessing() = 0;
  virtual const YMultiParameterPublishing& GetMultiParameterPublishing() const = 0;
  // Adds a parameter to the host list under group with an ordering key;
  // automatable 1 sets, 0 clears, -1 keeps the parameter's automatable flag.
  virtual void PublishMultiParameterPart(YParameter* parameter, const YString& group, int32_t key,
                                         int32_t automatable) = 0;
  // Adds a multiparameter's "Value" to the host list as it is.
  virtual void AddMultiParameterValue(YParameter* parameter, const YString& group) = 0;
  // The description's compact-layout option: the default of "GUISameRow"
  // (and the inverse default of the oldest "GUISize").
  virtual bool IsCompactLayout() const { return false; }

  // ---- what the editor's controls ask ----
  // Whether the plug-in is bypassed: controls marked to hide on bypass hide.
  virtual bool IsMultiParameterOwnerBypassed() const { return false; }
  // The editor's advanced-controls switch: "GUIAdvanced" controls show only
  // while it is on.
  virtual bool ShowsAdvancedMultiParameters() const { return true; }
  // The controls of a multiparameter were shown or hidden.
  virtual void OnMultiParameterControlsShown() {}
  // Around the immediate pulse of a pressed randomizing trigger: the
  // plug-in's set-up and processing locks are held and an undo step is
  // recorded from Begin to End; End runs the queued events first.
  virtual void BeginMultiParameterPulse() {}
  virtual void EndMultiParameterPulse() {}

 protected:
  ~YMultiParameterOwner() = default;
};
