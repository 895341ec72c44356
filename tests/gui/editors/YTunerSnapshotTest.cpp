// Pictures of the tuner control in the built-in style, set up as the editor's
// builder sets it (its own Roboto fonts, strings in rows, no background),
// painted by its window's own paint pass: switched off, the read-out of a
// 445 Hz reading, and the strings picture of a six-string chord.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Snapshot.h"
#include "TunerTestSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/controls/SheetTestSupport.h"
#include "gui/controls/YMessageBox.h"
#include "gui/editors/YTunerControl.h"
#include "gui/editors/YTunerSettingsWindow.h"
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

// The fonts of the texts drawn: face, pixel height and width as described,
// and the vertical shift.
class FontRecordingDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                       int32_t blend) override {
    const YFontDescription& d = font->GetDescription();
    std::string face;
    for (int32_t i = 0; i < d.FaceName.GetLength(); ++i) face += char(d.FaceName[i]);
    Fonts.push_back(face + " " + std::to_string(int(d.Height)) + " " + std::to_string(int(d.Width)) + " " +
                    std::to_string(font->VerticalShift) + (d.Bold || d.Italic ? " styled" : ""));
    YDrawerToYBitmap::DrawAlignedText(font, rect, text, alignment, color, blend);
  }
  std::vector<std::string> Fonts;
};

// With its own fonts the read-out takes Roboto by width, W / 4 for the note
// and W / 8 for the cents; the strings in rows take it by height,
// round(H / strings x 0.8), raised by 2 pixels.
TEST_F(TunerSheet, OwnRobotoFontsSizedToTheRectangle) {
  MakeTuner();
  YBitmap picture;
  Paint(picture);
  const int32_t w = int32_t(Tuner->clientRect.GetWidth());
  const int32_t h = int32_t(Tuner->clientRect.GetHeight());
  Detector.Analysis.Frequency = 440.0;
  FontRecordingDrawer readout(&picture);
  readout.BindStyle(Tuner, YControl::StateEnabled, Tuner->GetStyle(), Tuner->font);
  Tuner->PaintContent(readout);
  // The narrow layout: note and cents both in the note font.
  const std::string note = "Roboto 0 " + std::to_string(w / 4) + " 0";
  EXPECT_EQ(readout.Fonts, (std::vector<std::string>{note, note}));

  Strings.SetSampleRate(TunerTest::Rate);
  const std::vector<float> x = TunerTest::Chord({{40, 0.0}, {45, 0.0}, {50, 0.0}, {55, 0.0}, {59, 0.0}});
  Strings.Process(x.data(), int32_t(x.size()));
  FontRecordingDrawer strings(&picture);
  strings.BindStyle(Tuner, YControl::StateEnabled, Tuner->GetStyle(), Tuner->font);
  Tuner->PaintContent(strings);
  ASSERT_EQ(Tuner->GetLastPicture(), YTunerControl::Picture::Strings);
  const std::string row = "Roboto " + std::to_string(int(std::lround((h / 6) * 0.8))) + " 0 2";
  EXPECT_EQ(strings.Fonts, std::vector<std::string>(6, row));
}

TEST_F(TunerSheet, SettingsWindow) {
  YTunerControl& tuner = MakeTuner();
  YBitmap tunerPicture;
  Paint(tunerPicture);
  YTunerSettingsWindow& window = *tuner.ShowSettingsWindow();
  window.Clear(YControl::Flag::AutoSaveState);
  window.Relayout();
  YBitmap picture;
  PaintWindow(window, picture);
  EXPECT_SNAPSHOT(picture, "tuner_settings_window");
}

}  // namespace YTunerSnapshotTest
