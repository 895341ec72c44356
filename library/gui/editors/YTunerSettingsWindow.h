#pragma once
// YTunerSettingsWindow: the tuner control's settings window ("Tuner
// settings"). It edits the control's record: the base frequency, the
// single-note detector's mode and accuracy (disabled without a detector) and
// the eight poly-tuner strings (disabled without a poly tuner), and keeps
// presets of the record under the type "TunerSettings".
//
//   tuner.ShowSettingsWindow();    // a right click: built once, shown again
//
// The record's members are atomics that the audio thread reads, so the
// window's values edit copies of them: building the window brings the record
// into the values' ranges (a base of 500 Hz becomes 480, a note of 200
// becomes 127), and every change is written back at once, followed by its
// handler, which brings the analyses in step. A loaded preset is read back
// into the values. UI thread only.

#include <cstdint>

#include "core/YEvent.h"
#include "core/YEventKinds.h"
#include "gui/YControl.h"
#include "gui/presets/YPresetManager.h"
#include "midi/YTunerSettings.h"

class YCheckBox;
class YDraggableValueControl;
class YKnob;
class YPanel;
class YSwitcher;
class YTunerControl;
class YValueButton;

class YTunerSettingsWindow : public YControl {
 public:
  static constexpr double DefaultBaseFrequency = 440.0;

  // A top-level window owned by the tuner control's window.
  explicit YTunerSettingsWindow(YTunerControl& tuner);
  // The preset manager, then the window.
  ~YTunerSettingsWindow() override;

  YTunerControl& GetTunerControl() const { return Tuner; }
  YPresetManager& GetPresets() { return Presets; }

  // ---- the handlers that bring the analyses in step with the record ----
  // A preset was loaded into the record: the values take it; with a
  // detector its settings and FFT size, with a poly tuner its strings.
  void OnTunerPresetLoaded(YEventArgs* args);
  // The detection mode changed: the detector takes the range, smoothing
  // time and mode.
  void ApplyTunerDetectorSettings(YEventArgs* args);
  // "High accuracy" changed: the detector's FFT size at its current rate.
  void OnTunerAccuracyChanged(YEventArgs* args);
  // A note or the base frequency changed: the poly tuner's strings.
  void OnTunerNoteChanged(YEventArgs* args);

  // The controls, for the owner's tests and tools.
  YKnob* BaseFrequencyControl = nullptr;
  YPanel* TunerPanel = nullptr;
  YSwitcher* ModeSwitcher = nullptr;
  YCheckBox* AccuracyBox = nullptr;
  YPanel* PolyTunerPanel = nullptr;
  YValueButton* NoteButtons[YTunerSettings::StringCount] = {};

 private:
  void BuildTunerPanel();
  void BuildPolyTunerPanel();
  // The record into the values (clamped to their ranges, and the clamped
  // numbers back into the record), and the controls repainted.
  void ReadRecord();
  // The controls' change events: the value into the record, then the handler.
  void OnBaseFrequencyChanged(YEventArgs* args);
  void OnModeChanged(YEventArgs* args);
  void OnAccuracyChanged(YEventArgs* args);
  void OnNoteChanged(YEventArgs* args);

  YTunerControl& Tuner;
  YTunerSettings& Record;
  YPresetManager Presets;
  // What the value controls edit: copies of the record's members.
  double BaseFrequency = DefaultBaseFrequency;
  int32_t DetectionMode = 0;
  int32_t Notes[YTunerSettings::StringCount] = {};
};
