#pragma once
// YMultiParameterOwner: what a multiparameter needs of the plug-in that owns
// it, beyond the parameter links' YLinkOwner: its list of multiparameters
// (neighbours for the XY pad, dependents), the sample rate of the block path,
// the plug-in switches that change stepping and randomising, the activity
// flag of the block path, and the host list it publishes into. The plug-in
// class implements it; the multiparameters live below the plug-in core.
//
// What the editor's controls need is state of the plug-in kept here, so
// that every owner has it: the advanced-controls switch, the notice that
// controls were shown or hidden, which the editor answers by laying itself
// out again, and the busy counter of a pressed trigger's pulse.

#include <atomic>
#include <cstdint>

#include "core/YEventKinds.h"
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

  // ---- the block's activity scan ----
  // The multiparameters the plug-in's block scan asks again at its next
  // pass, beside those its last pass found with work: bit i for the one at
  // index i (below ScanMarkCount), ScanAllMark for every one. Every change
  // that can give a multiparameter at rest work in blocks marks it (its
  // value's target or switch position written, its pending flag, its
  // settings loaded), from any thread, without a lock and after the
  // change's own writes; a change of its mode or of its activity settings
  // is followed by the plug-in's activity update, which marks all.
  static constexpr int32_t ScanMarkCount = 63;
  static constexpr uint64_t ScanAllMark = uint64_t(1) << ScanMarkCount;
  void MarkForScan(int32_t index) {
    const uint64_t bit = uint32_t(index) < uint32_t(ScanMarkCount) ? uint64_t(1) << index : ScanAllMark;
    ScanMarks.fetch_or(bit, std::memory_order_release);
  }
  void MarkAllForScan() { ScanMarks.fetch_or(ScanAllMark, std::memory_order_release); }
  // Whether a mark waits (a plain read: the scan's first test).
  bool HasScanMarks() const { return ScanMarks.load(std::memory_order_relaxed) != 0; }
  // The scan's take of the marks (the block path, one thread at a time): a
  // plain read first, as most blocks find none.
  uint64_t TakeScanMarks() {
    if (ScanMarks.load(std::memory_order_relaxed) == 0) return 0;
    return ScanMarks.exchange(0, std::memory_order_acq_rel);
  }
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
  // The advanced-controls switch, off until the plug-in or its editor turns
  // it on: "GUIAdvanced" multiparameters are enabled and shown only while it
  // is on. Setting it refreshes every multiparameter's controls (GUI thread).
  bool ShowsAdvancedMultiParameters() const { return AdvancedControls; }
  void SetAdvancedMultiParameters(bool on);
  // The controls of a multiparameter were shown or hidden (GUI thread): fires
  // MultiParameterControlsShown, which the editor that shows them answers by
  // laying itself out again.
  virtual void OnMultiParameterControlsShown();
  YPlainEvent MultiParameterControlsShown;
  // Around the immediate pulse of a pressed randomizing trigger: the
  // plug-in's set-up and processing locks are held and an undo step is
  // recorded from Begin to End; End runs the queued events first.
  virtual void BeginMultiParameterPulse() {}
  virtual void EndMultiParameterPulse() {}
  // The busy counter: above 0 while a pulse changes settings (any thread
  // may read it).
  int32_t GetMultiParameterBusyCount() const { return BusyCount.load(std::memory_order_acquire); }

  // One pulse: Begin and the count up at construction; End and the count
  // down at End or, when the pulse is left by an exception, at destruction
  // (the locks are released whatever happens).
  class PulseScope {
   public:
    explicit PulseScope(YMultiParameterOwner* owner);
    ~PulseScope();
    PulseScope(const PulseScope&) = delete;
    PulseScope& operator=(const PulseScope&) = delete;
    void End();

   private:
    YMultiParameterOwner* Owner;
  };

 protected:
  ~YMultiParameterOwner() = default;

 private:
  bool AdvancedControls = false;
  std::atomic<int32_t> BusyCount{0};
  // The first pass asks every multiparameter.
  std::atomic<uint64_t> ScanMarks{ScanAllMark};
};
