#pragma once
// YEditorTuner: the tuner control of an editor's "tuner" element, with its
// own single-note detector and poly tuner, both reading the control's
// settings record. The plug-in core's tuner display slot holds a
// YEditorTunerDisplay over it: the block path feeds the two analyses through
// the control's own feed (the detector's lock only tried) and the GUI tick
// has the control refresh.
//
// The control lives in the editor window, the display in the slot; whichever
// goes first unlinks the other, so the slot never keeps a dead control and the
// control never clears a slot that has moved on.
//
// BuildTunerControl is the builder's side: the control with the element's
// notes and poly-tuner choice, planned for the plug-in's rate, in its slot.

#include <cstdint>

#include "core/YArray.h"
#include "editor/YPluginGuiWindow.h"
#include "gui/editors/YTunerControl.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "plugin/YDisplayFeeds.h"

class YAudioPlugin;
class YEditorTunerDisplay;
class YPluginDescription;

class YEditorTuner : public YTunerControl {
 public:
  // String notes an element's "notes" may set.
  static constexpr int32_t DescriptionNotes = 6;

  YEditorTuner(YControl* parent, const YString& name);
  // Takes its display out of the slot (under the display lock) before the
  // analyses go.
  ~YEditorTuner() override;

  // Puts a display over this control into the description's slot (0 .. 15),
  // replacing the slot's previous display; a rate of 1 or more plans the
  // analyses first, before the block path can reach them.
  void AttachToSlot(YPluginDescription& description, int32_t slot, double rate);
  YEditorTunerDisplay* GetSlotDisplay() const { return SlotDisplay; }

  // Constructed after the control part, which is handed their addresses.
  YTunerDetector OwnDetector;
  YTunerProcessor OwnPolyTuner;

 private:
  friend class YEditorTunerDisplay;
  YPluginDescription* Description = nullptr;
  int32_t Slot = -1;
  YEditorTunerDisplay* SlotDisplay = nullptr;
};

// The slot's display of an editor tuner: the block path's channel goes to
// the control's own feed (YTunerControl::AddSamples: the detector only
// tried), set-up re-plans its two analyses, and the tick has the control
// refresh.
class YEditorTunerDisplay : public YTunerDetectorDisplay {
 public:
  explicit YEditorTunerDisplay(YEditorTuner& tuner);
  ~YEditorTunerDisplay() override;

  // Audio thread: a block the detector's busy lock left out is counted.
  void AddSamples(const float* samples, int32_t count) override;
  // GUI tick: the control refreshes (it invalidates while switched on).
  void Repaint() override;
  YEditorTuner* GetTuner() const { return &Tuner; }

 private:
  // Outlives the display: its destructor takes the display out of the slot.
  YEditorTuner& Tuner;
};

// The "tuner" control of a description element whose "source" (1 .. 16) was
// checked: up to six string notes (the element's "notes"), the strings
// picture off for "polytuner" 0, the control's own fonts in rows; placed by
// its "size".
YBuiltEditorControl BuildTunerControl(YPluginGuiWindow& window, YAudioPlugin* plugin, int32_t source,
                                      const YArray<int32_t, 8>& notes, bool polyDisplay);
