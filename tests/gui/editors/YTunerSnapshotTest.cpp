// Pictures of the tuner control in the built-in style, set up as the editor's
// builder sets it (its own Roboto fonts, strings in rows, no background),
// painted by its window's own paint pass: switched off, the read-out of a
// 445 Hz reading, and the strings picture of a six-string chord.

#include <gtest/gtest.h>

#include <vector>

#include "Snapshot.h"
#include "TunerTestSupport.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/controls/YMessageBox.h"
#include "gui/editors/YTunerControl.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"

namespace YTunerSnapshotTest {

class TunerSheet : public SheetTest::BuiltInStyleSheet {
 protected:
  // The tuner filling a window of its own over the owner.
  YTunerControl& MakeTuner() {
    Host = new YControl(GetDesktopControl(Owner), YString("TunerWindow"));
    Host->CreateWindow(Owner, YString("Tuner"), false, YPoint{}, YPoint{360, 180}, false);
    Host->Clear(YControl::Flag::AutoSaveState);
    Tuner = new YTunerControl(Host, YString("Tuner"), &Strings, &Detector);
    Detector.SetSettings(&Tuner->GetSettings());
    Strings.SetSettings(&Tuner->GetSettings());
    Tuner->DisplayFlags = uint8_t((Tuner->DisplayFlags & ~YTunerControl::Columns) | YTunerControl::OwnFonts);
    Tuner->controlType = 1;  // no background
    Host->SetClientControl(Tuner);
    return *Tuner;
  }
  void Paint(YBitmap& picture) {
    Host->ShowWindow();
    Host->ResizeTo(360, 180);
    Host->Relayout();
    PaintWindow(*Host, picture);
  }
  // The window goes before the style and the world.
  void TearDown() override {
    delete Host;
    BuiltInStyleSheet::TearDown();
  }

  YTunerDetector Detector;
  YTunerProcessor Strings;
  YControl* Host = nullptr;
  YTunerControl* Tuner = nullptr;
};

TEST_F(TunerSheet, Disabled) {
  MakeTuner().ToggleSwitch();
  YBitmap picture;
  Paint(picture);
  EXPECT_SNAPSHOT(picture, "tuner_disabled");
}

TEST_F(TunerSheet, ReadoutAt445Hz) {
  MakeTuner();
  Detector.Analysis.Frequency = 445.0;
  YBitmap picture;
  Paint(picture);
  EXPECT_EQ(Tuner->GetLastPicture(), YTunerControl::Picture::Readout);
  EXPECT_SNAPSHOT(picture, "tuner_readout_445hz");
}

// E2 A2 D3 G3 B3 E4, four harmonics each, detuned by the semitones below.
TEST_F(TunerSheet, StringsOfAChord) {
  MakeTuner();
  const std::vector<float> x =
      TunerTest::Chord({{40, -0.20}, {45, 0.12}, {50, 0.0}, {55, 0.30}, {59, -0.06}, {64, 0.03}});
  Strings.SetSampleRate(TunerTest::Rate);
  Strings.Process(x.data(), int32_t(x.size()));
  YBitmap picture;
  Paint(picture);
  EXPECT_EQ(Tuner->GetLastPicture(), YTunerControl::Picture::Strings);
  EXPECT_SNAPSHOT(picture, "tuner_strings");
}

}  // namespace YTunerSnapshotTest
