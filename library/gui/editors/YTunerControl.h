#pragma once
// YTunerControl: the editor's tuner display. It draws one of three pictures:
// a text saying that the tuner is off; the single-note read-out (note name,
// cents, frequency and a deviation meter); or the strings picture (a label and
// a deviation bar per poly-tuner string). A left click switches the tuner on
// and off; a right click opens its settings window (YTunerSettingsWindow).
//
//   YTunerDetector detector;  YTunerProcessor strings;
//   YTunerControl tuner(parent, "Tuner", &strings, &detector);
//   detector.SetSettings(&tuner.GetSettings());     // one record for all three
//   strings.SetSettings(&tuner.GetSettings());
//   tuner.AddSamples(samples, count);                // audio thread, never waits
//
// The control has a detector, a poly tuner or both (the owner's, not owned).
// It owns the settings record they read. The control, its window and the
// settings handlers run on the UI thread; AddSamples runs on the audio thread
// and reads only the record's atomics and the display flags, which the owner
// sets before the control is fed.

#include <cstdint>
#include <memory>

#include "core/YGraphicsTypes.h"
#include "graphics/YFont.h"
#include "gui/YControl.h"
#include "midi/YTunerSettings.h"

class YDrawer;
class YTunerDetector;
class YTunerProcessor;
class YTunerSettingsWindow;

class YTunerControl : public YControl {
 public:
  // Display flags (DisplayFlags).
  // The strings picture places the strings side by side, left to right;
  // otherwise in rows stacked from the bottom.
  static constexpr uint8_t Columns = 0x01;
  // The control sizes its own "Roboto" fonts to its rectangle; otherwise it
  // takes the style's fonts.
  static constexpr uint8_t OwnFonts = 0x02;
  // With the style's fonts, fonts 5 and 4 instead of 7 and 6.
  static constexpr uint8_t SmallFonts = 0x04;
  // With a detector, the strings picture only while five or more strings are
  // detected at once.
  static constexpr uint8_t AutoPoly = 0x08;
  // Never the strings picture.
  static constexpr uint8_t NoPolyDisplay = 0x10;

  // Strings detected at once from which AutoPoly shows the strings picture.
  static constexpr int32_t AutoPolyStrings = 5;

  // The look "display", a minimal client size of 300 x 100, font 4, the
  // flags Columns and AutoPoly, and the record at its initial values. The
  // two analyses are only stored: an owner may pass members it has not
  // constructed yet.
  YTunerControl(YControl* parent, const YString& name, YTunerProcessor* polyTuner, YTunerDetector* detector);
  // The settings window, then the fonts and the record.
  ~YTunerControl() override;

  // ---- the control operations replaced here ----
  void PaintContent(YDrawer& drawer) override;
  // Invalidates only while the tuner is switched on.
  void Refresh(const YRect* rect = nullptr) override;
  // Left press and left double click switch the tuner (a double click
  // therefore switches twice); a right press shows the settings window.
  int32_t OnEvent(YControlEvent* event) override;

  // ---- feeding (audio thread) ----
  // One channel of a block: with "TunerEnabled" the detector takes it
  // through its try-lock feed; with "PolyTunerEnabled", or with
  // NoPolyDisplay while "TunerEnabled" is on, the poly tuner takes it too.
  // False when the detector's lock was busy and the block was left out.
  bool AddSamples(const float* samples, int32_t count);

  // ---- the tuner ----
  YTunerDetector* GetDetector() const { return Detector; }
  YTunerProcessor* GetPolyTuner() const { return PolyTuner; }
  // The record the settings window edits and the analyses read.
  YTunerSettings& GetSettings() const { return *Settings; }
  // The enabling switch: "TunerEnabled" with a detector, else
  // "PolyTunerEnabled".
  bool IsSwitchedOn() const;
  void ToggleSwitch();
  // Creates the settings window on the first call and shows it without
  // waiting; later calls show the same window again.
  YTunerSettingsWindow* ShowSettingsWindow();
  YTunerSettingsWindow* GetSettingsWindow() const { return SettingsWindow.get(); }

  // The picture PaintContent chose last (for the owner's tests and tools).
  enum class Picture : uint8_t { None, Disabled, Readout, Strings };
  Picture GetLastPicture() const { return LastPicture; }

  uint8_t DisplayFlags = Columns | AutoPoly;

 private:
  void PaintDisabled(YDrawer& drawer);
  void PaintReadout(YDrawer& drawer);
  void PaintStrings(YDrawer& drawer);
  // Slots with a note of 0 or more; with detectedOnly, only detected ones.
  int32_t CountStrings(bool detectedOnly) const;

  YTunerDetector* Detector;
  YTunerProcessor* PolyTuner;
  YFont NoteFont;
  YFont CentsFont;
  YFont StringsFont;
  std::unique_ptr<YTunerSettingsWindow> SettingsWindow;
  YTunerSettings OwnSettings;
  YTunerSettings* Settings = &OwnSettings;
  Picture LastPicture = Picture::None;
};

// The colour of numbered item `index`: hue (255 - 47 x index) mod 256 (a
// negative index counts as 0) with the saturation and value, alpha 255.
YColor IndexColor(int32_t index, uint8_t saturation, uint8_t value);
