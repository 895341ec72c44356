// The tuner control: which picture it draws, the read-out's texts, colours and
// meter, the strings picture's cells and bars, the mouse, the audio feed and
// the settings window with its presets. Readings come from the detector's
// analysis, string results from the real poly tuner fed with harmonic tones.

#include "gui/editors/YTunerControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "ItemRecordingDrawer.h"
#include "TunerTestSupport.h"
#include "core/YColorConversion.h"
#include "core/YEventQueue.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YSwitcher.h"
#include "gui/editors/YTunerSettingsWindow.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "params/YDoubleValue.h"
#include "system/FileTestSupport.h"
#include "system/YXmlNode.h"

namespace YTunerControlTest {

using TunerTest::Rate;
constexpr uint32_t Base = ItemRecordingDrawer::SecondColour;  // the style's colour 1 (alpha 255)

std::string Hex(YColor colour) { return RecordingFormat::Of(colour); }
std::string Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return RecordingFormat::Of(YRect{l, t, r, b}); }

using TunerTest::Chord;
std::string Hex(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Hex(YColor::FromRgba(r, g, b, a)); }

// The frame style with a caption bar that takes the settings window's preset
// commands and shows nothing.
class WindowStyle : public GuiTest::FrameStyle {
 public:
  void UpdateCaptionBar(YControl* /*control*/) override {}
};

// A tuner control laid out at (0, 0, 299, 99) in a window of the world, with
// the analyses it is given; both read the control's record. The user's data
// folder (window states, preset stores) is a temporary one.
class TunerFixture : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    const std::string root = std::filesystem::canonical(Folder.Path).string();
    Environment.Set("HOME", root);
    Environment.Set("XDG_DATA_HOME", root + "/data");
    YDataFolders::ResetForTest();
  }
  void TearDown() override {
    YDataFolders::ResetForTest();
    TextTest::TextFontFixture::TearDown();
  }
  YTunerControl& Make(bool withDetector, bool withPolyTuner) {
    YControl& window = World.MakeWindow("W", 400, 200);
    window.style = &Style;
    Control = new YTunerControl(&window, YString("Tuner"), withPolyTuner ? &Strings : nullptr,
                                withDetector ? &Detector : nullptr);
    GuiTest::Place(*Control, 0, 0, 300, 100);
    Detector.SetSettings(&Control->GetSettings());
    Strings.SetSettings(&Control->GetSettings());
    return *Control;
  }
  // The poly tuner at 48 kHz, fed with the tones.
  void Play(const std::vector<float>& x) {
    Strings.SetSampleRate(Rate);
    Strings.Process(x.data(), int32_t(x.size()));
  }
  int32_t Detected() const {
    int32_t count = 0;
    for (int32_t i = 0; i < 8; ++i) count += Strings.IsStringDetected(i) ? 1 : 0;
    return count;
  }
  // A reading of the frequency, as the detector's analysis gives it.
  void Reading(double hz) { Detector.Analysis.Frequency = hz; }
  Calls Paint() {
    ItemRecordingDrawer drawer(&Font, 1);
    Control->PaintContent(drawer);
    return drawer.DrawCalls();
  }
  static Calls Only(const Calls& calls, const std::string& word) {
    Calls kept;
    for (const std::string& call : calls) {
      if (call.rfind(word, 0) == 0) kept.push_back(call);
    }
    return kept;
  }
  static Calls Texts(const Calls& calls) { return Only(calls, "DrawAlignedText"); }
  int32_t Send(int32_t type) {
    YControlEvent event;
    event.Type = type;
    event.Window = Control->root;
    return Control->OnEvent(&event);
  }

  StreamTest::TempFolder Folder;
  FileTest::EnvironmentGuard Environment;
  // Forgets the folders the world's windows resolve as they go.
  FileTest::DataFolderCacheScope DataFolders;
  WindowStyle Style;
  GuiTest::World World;
  YTunerDetector Detector;
  YTunerProcessor Strings;
  YTunerControl* Control = nullptr;
};

TEST_F(TunerFixture, ConstructionSetsTheLookSizeFontAndFlags) {
  YTunerControl& tuner = Make(true, true);
  EXPECT_EQ(tuner.controlType, YControl::TypeDisplay);
  EXPECT_EQ(tuner.minClientSize, (YPoint{300, 100}));
  EXPECT_EQ(tuner.font, 4);
  EXPECT_EQ(tuner.DisplayFlags, YTunerControl::Columns | YTunerControl::AutoPoly);
  EXPECT_EQ(&Detector.GetSettings(), &tuner.GetSettings());
}

// The text of a switched-off tuner names what is off.
TEST_F(TunerFixture, DisabledTexts) {
  const struct {
    bool Detector, PolyTuner;
    const char* Text;
  } cases[] = {{true, true, "Disabled"}, {true, false, "Tuner Disabled"}, {false, true, "PolyTuner Disabled"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    YTunerControl& tuner = Make(c.Detector, c.PolyTuner);
    tuner.ToggleSwitch();
    EXPECT_FALSE(tuner.IsSwitchedOn());
    // The faded base colour: alpha (80 x 255 + 80) >> 8 = 80.
    const YColor faded = YColor::FromValue(Base).WithAlpha(80);
    EXPECT_EQ(Texts(Paint()),
              (Calls{"DrawAlignedText ? (0, 0, 299, 99) \"" + std::string(c.Text) + "\" 25 " + Hex(faded) + " 1"}));
    EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Disabled);
    delete Control;
  }
}

// With a detector the switch is "TunerEnabled", without one "PolyTunerEnabled".
TEST_F(TunerFixture, ClicksToggleTheSwitch) {
  YTunerControl& tuner = Make(true, true);
  YTunerSettings& record = tuner.GetSettings();
  EXPECT_EQ(Send(YControlEvent::LeftButtonDown), 1);
  EXPECT_FALSE(record.GetTunerEnabled());
  EXPECT_TRUE(record.GetPolyTunerEnabled());
  Send(YControlEvent::LeftButtonDown);
  EXPECT_TRUE(record.GetTunerEnabled());
  // A double click: its first press and the double click itself.
  Send(YControlEvent::LeftButtonDown);
  EXPECT_EQ(Send(YControlEvent::LeftDoubleClick), 1);
  EXPECT_TRUE(record.GetTunerEnabled());
  delete Control;

  YTunerControl& strings = Make(false, true);
  Send(YControlEvent::LeftDoubleClick);
  EXPECT_FALSE(strings.GetSettings().GetPolyTunerEnabled());
  EXPECT_TRUE(strings.GetSettings().GetTunerEnabled());
}

TEST_F(TunerFixture, InTuneReadout) {
  YTunerControl& tuner = Make(true, false);
  Reading(440.0);
  const Calls calls = Paint();
  EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Readout);
  // s = 5, midX = 149, midY = 49; no bar, the centre mark.
  const Calls expected{
      "Rectangle (0, 49, 299, 99) " + Hex(0, 0, 0, 100) + " 1",
      "FillRectangle (145, 49, 153, 99) " + Hex(0, 0, 0, 255) + " 1",
      "DrawAlignedText ? (0, 0, 299, 49) \"A4\" 25 " + Hex(63, 127, 75, 255) + " 1",
      "DrawAlignedText ? (0, 0, 100, 49) \"ok\" 25 " + Hex(YColor::FromValue(Base)) + " 1",
      "DrawAlignedText ? (199, 0, 299, 49) \"440.0 Hz\" 9 " + Hex(YColor::FromValue(Base)) + " 1",
  };
  EXPECT_EQ(calls, expected);
}

// 445 Hz against 440: 1200 x log2(445 / 440) cents, about +20.
TEST_F(TunerFixture, SharpReadout) {
  Make(true, false);
  Reading(445.0);
  const double cents = 1200.0 * std::log2(445.0 / 440.0);
  const Calls calls = Paint();
  // The bar runs from midX + s = 154 by cents / 100 x (W - 2s) pixels.
  const int32_t bar = int32_t(std::lround(cents / 100.0 * 290.0));
  ASSERT_EQ(bar, 57);
  const std::string sharp = Hex(63, 100, 127, 255);
  const Calls expected{
      "Rectangle (0, 49, 299, 99) " + Hex(0, 0, 0, 100) + " 1",
      "FillRectangle " + Rect(154, 49, 154 + bar, 99) + " " + Hex(63, 100, 127, 240) + " 1",
      "FillRectangle (145, 49, 153, 99) " + Hex(0, 0, 0, 255) + " 1",
      // Above 1/8 semitone the note takes the full sharp colour.
      "DrawAlignedText ? (0, 0, 299, 49) \"A4\" 25 " + sharp + " 1",
      "DrawAlignedText ? (0, 0, 100, 49) \"+" + std::to_string(std::lround(cents)) + "\" 25 " +
          Hex(YColor::FromValue(Base)) + " 1",
      "FillRectangle (199, 0, 299, 49) " + Hex(63, 100, 127, uint8_t(std::lround(10.0 * cents))) + " 1",
      "DrawAlignedText ? (199, 0, 299, 49) \"445.0 Hz\" 9 " + Hex(YColor::FromValue(Base)) + " 1",
  };
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(std::lround(10.0 * cents), 196);
}

// One cent flat: the meter keeps the in-tune colour (within 0.02 semitones),
// the texts blend 20/255 of the flat colour into it.
TEST_F(TunerFixture, OneCentFlatReadout) {
  Make(true, false);
  Reading(440.0 * std::exp2(-1.0 / 1200.0));
  const Calls calls = Paint();
  // (63, 127, 75) x 235 + (127, 64, 64) x 20, each >> 8; alpha 255 x 255 >> 8.
  const std::string blended = Hex(67, 121, 73, 254);
  const Calls expected{
      "Rectangle (0, 49, 299, 99) " + Hex(0, 0, 0, 100) + " 1",
      // round(-0.01 x 290) = -3 from midX - s = 144.
      "FillRectangle (141, 49, 144, 99) " + Hex(63, 127, 75, 240) + " 1",
      "FillRectangle (145, 49, 153, 99) " + Hex(0, 0, 0, 255) + " 1",
      "DrawAlignedText ? (0, 0, 299, 49) \"A4\" 25 " + blended + " 1",
      "FillRectangle (0, 0, 100, 49) " + Hex(127, 64, 64, 10) + " 1",
      "DrawAlignedText ? (0, 0, 100, 49) \"-1\" 25 " + Hex(YColor::FromValue(Base)) + " 1",
      "DrawAlignedText ? (199, 0, 299, 49) \"439.7 Hz\" 9 " + Hex(YColor::FromValue(Base)) + " 1",
  };
  EXPECT_EQ(calls, expected);
}

// Without its own fonts the control takes the style's: the read-out fonts 7
// and 6 (5 and 4 with SmallFonts), the disabled text font 0, the strings the
// control's own font.
TEST_F(TunerFixture, StyleFontsOfEachPicture) {
  YTunerControl& tuner = Make(true, true);
  tuner.DisplayFlags = YTunerControl::NoPolyDisplay;
  Reading(440.0);
  auto fonts = [this] {
    ItemRecordingDrawer drawer(&Font, 1);
    Control->PaintContent(drawer);
    return Only(drawer.AllCalls(), "GetFont");
  };
  EXPECT_EQ(fonts(), (Calls{"GetFont 7", "GetFont 6"}));
  tuner.DisplayFlags |= YTunerControl::SmallFonts;
  EXPECT_EQ(fonts(), (Calls{"GetFont 5", "GetFont 4"}));
  tuner.DisplayFlags = 0;
  EXPECT_EQ(fonts(), (Calls{"GetFont -1"}));
  tuner.ToggleSwitch();
  EXPECT_EQ(fonts(), (Calls{"GetFont 0"}));
}

// Without a reading, and without a detector to read, nothing is drawn.
TEST_F(TunerFixture, NoReadingDrawsNothing) {
  YTunerControl& tuner = Make(true, false);
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Readout);
  delete Control;
  YTunerControl& strings = Make(false, true);
  strings.DisplayFlags |= YTunerControl::NoPolyDisplay;
  EXPECT_TRUE(Paint().empty());
}

// With AutoPoly and a detector the strings picture needs five detected strings.
TEST_F(TunerFixture, AutoPolySwitchesAtFiveStrings) {
  YTunerControl& tuner = Make(true, true);
  Play(Chord({{40, 0.0}, {45, 0.0}, {50, 0.0}, {55, 0.0}}));
  ASSERT_EQ(Detected(), 4);
  Paint();
  EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Readout);
  Play(Chord({{40, 0.0}, {45, 0.0}, {50, 0.0}, {55, 0.0}, {59, 0.0}}));
  ASSERT_EQ(Detected(), 5);
  Paint();
  EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Strings);
  // Without AutoPoly the strings picture shows whatever is detected.
  tuner.DisplayFlags &= uint8_t(~YTunerControl::AutoPoly);
  Play(Chord({{40, 0.0}}));
  Paint();
  EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Strings);
}

TEST_F(TunerFixture, AllNotesOffDrawNoStrings) {
  YTunerControl& tuner = Make(false, true);
  for (int32_t i = 0; i < 8; ++i) tuner.GetSettings().SetNote(i, -1);
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(tuner.GetLastPicture(), YTunerControl::Picture::Strings);
}

// Rows from the bottom, six strings in 100 pixels: cells of 16, 16, 17, 17,
// 17 and 17 less a gap of 2 at each end. A2 is 0.3 semitones sharp and fills
// from right of the label to the cell's right edge; D3 is 0.35 flat and fills
// from left of the label to the left edge.
TEST_F(TunerFixture, RowsSharpAndFlat) {
  YTunerControl& tuner = Make(false, true);
  tuner.DisplayFlags = 0;
  Play(Chord({{45, 0.3}, {50, -0.35}}));
  ASSERT_TRUE(Strings.IsStringDetected(2));
  ASSERT_TRUE(Strings.IsStringDetected(3));
  ASSERT_GE(Strings.GetStringDeviation(2), 0.25);
  ASSERT_LE(Strings.GetStringDeviation(3), -0.25);
  ASSERT_EQ(Detected(), 2);
  const int32_t label = Font.GetTextWidth(YString("XX"));
  YColor a2, d3;
  a2.Alpha = d3.Alpha = 255;
  HsvToRgb(a2, 161, 128, 128);  // slot 2's hue
  HsvToRgb(d3, 114, 128, 128);  // slot 3's
  const std::string faded = Hex(YColor::FromValue(Base).WithAlpha(30));
  const Calls expected{
      "DrawAlignedText ? (0, 85, 299, 97) \"E2\" 25 " + faded + " 1",
      "FillRectangle " + Rect((299 + label) / 2, 69, 299, 81) + " " + Hex(a2) + " 1",
      "DrawAlignedText ? (0, 69, 299, 81) \"A2\" 25 " + Hex(a2) + " 1",
      "FillRectangle " + Rect(0, 52, (299 - label) / 2, 65) + " " + Hex(d3) + " 1",
      "DrawAlignedText ? (0, 52, 299, 65) \"D3\" 25 " + Hex(d3) + " 1",
      "DrawAlignedText ? (0, 35, 299, 48) \"G3\" 25 " + faded + " 1",
      "DrawAlignedText ? (0, 18, 299, 31) \"B3\" 25 " + faded + " 1",
      "DrawAlignedText ? (0, 1, 299, 14) \"E4\" 25 " + faded + " 1",
  };
  EXPECT_EQ(Paint(), expected);
}

// Columns of 50 pixels: the bars above and below the label (1.5 x the
// face's 12 pixels) stop at the cell's top and bottom.
TEST_F(TunerFixture, ColumnsSharpAndFlat) {
  Make(false, true);
  Play(Chord({{45, 0.3}, {50, -0.35}}));
  ASSERT_EQ(Detected(), 2);
  const Calls bars = Only(Paint(), "FillRectangle");
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0], "FillRectangle " + Rect(52, 0, 98, (99 - 18) / 2) + " " + Hex(IndexColor(2, 128, 128)) + " 1");
  EXPECT_EQ(bars[1], "FillRectangle " + Rect(102, (99 + 18) / 2, 148, 99) + " " + Hex(IndexColor(3, 128, 128)) + " 1");
}

// A string within 0.01 semitones draws its label alone, in its colour.
TEST_F(TunerFixture, NearlyInTuneStringHasNoBar) {
  Make(false, true);
  Play(Chord({{64, 0.0}}));
  ASSERT_TRUE(Strings.IsStringDetected(6));
  ASSERT_LT(std::fabs(Strings.GetStringDeviation(6)), 0.01);
  const Calls calls = Paint();
  EXPECT_TRUE(Only(calls, "FillRectangle").empty());
  EXPECT_EQ(Texts(calls).back(),
            "DrawAlignedText ? (252, 0, 298, 99) \"E4\" 25 " + Hex(IndexColor(6, 128, 128)) + " 1");
}

// The feed: the detector with "TunerEnabled", the poly tuner with
// "PolyTunerEnabled" or, with NoPolyDisplay, with "TunerEnabled".
TEST_F(TunerFixture, AddSamplesFeedsTheSwitchedOnAnalyses) {
  YTunerControl& tuner = Make(true, true);
  Detector.SetSampleRate(Rate);
  Strings.SetSampleRate(Rate);
  const std::vector<float> block(100, 0.25f);
  const struct {
    bool Tuner, Poly, NoPoly, DetectorFed, StringsFed;
  } cases[] = {
      {true, true, false, true, true}, {false, true, false, false, true},  {true, false, false, true, false},
      {true, false, true, true, true}, {false, false, true, false, false},
  };
  for (const auto& c : cases) {
    tuner.GetSettings().SetTunerEnabled(c.Tuner);
    tuner.GetSettings().SetPolyTunerEnabled(c.Poly);
    tuner.DisplayFlags = c.NoPoly ? YTunerControl::NoPolyDisplay : 0;
    const int32_t detector = Detector.GetFillPosition();
    const int32_t strings = Strings.GetFillPosition();
    EXPECT_TRUE(tuner.AddSamples(block.data(), 100));
    EXPECT_EQ(Detector.GetFillPosition() - detector, c.DetectorFed ? 100 : 0) << c.Tuner << c.Poly << c.NoPoly;
    EXPECT_EQ(Strings.GetFillPosition() - strings, c.StringsFed ? 100 : 0) << c.Tuner << c.Poly << c.NoPoly;
  }
}

// The detector is only tried: while another thread holds its lock the block
// is left out for it (the poly tuner still takes it).
TEST_F(TunerFixture, ABusyDetectorLockLeavesTheBlockOut) {
  YTunerControl& tuner = Make(true, true);
  Detector.SetSampleRate(Rate);
  Strings.SetSampleRate(Rate);
  const std::vector<float> block(100, 0.25f);
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    Detector.GetLock().Enter();
    held = true;
    while (!release) std::this_thread::yield();
    Detector.GetLock().Leave();
  });
  while (!held) std::this_thread::yield();
  EXPECT_FALSE(tuner.AddSamples(block.data(), 100));
  EXPECT_EQ(Detector.GetFillPosition(), 0);
  EXPECT_EQ(Strings.GetFillPosition(), 100);
  release = true;
  holder.join();
  EXPECT_TRUE(tuner.AddSamples(block.data(), 100));
  EXPECT_EQ(Detector.GetFillPosition(), 100);
}

// The editor's periodic refresh repaints only a switched-on tuner; switching
// it off repaints once, for the "Disabled" text.
TEST_F(TunerFixture, RefreshOnlyWhileSwitchedOn) {
  struct CountingTuner : YTunerControl {
    using YTunerControl::YTunerControl;
    void Invalidate(const YRect* rect) override {
      ++Invalidations;
      YTunerControl::Invalidate(rect);
    }
    int32_t Invalidations = 0;
  };
  YControl& window = World.MakeWindow("W", 400, 200);
  auto* tuner = new CountingTuner(&window, YString("Tuner"), nullptr, &Detector);
  tuner->Refresh();
  EXPECT_EQ(tuner->Invalidations, 1);
  tuner->ToggleSwitch();
  EXPECT_EQ(tuner->Invalidations, 2);
  tuner->Refresh();
  tuner->Refresh();
  EXPECT_EQ(tuner->Invalidations, 2);
}

// ---- the settings window ----

TEST_F(TunerFixture, RightClickShowsTheSameWindowAgain) {
  YTunerControl& tuner = Make(true, true);
  EXPECT_EQ(tuner.GetSettingsWindow(), nullptr);
  EXPECT_EQ(Send(YControlEvent::RightButtonDown), 1);
  YTunerSettingsWindow* window = tuner.GetSettingsWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->name, YString("TunerSettings"));
  EXPECT_EQ(window->captionText, YString("Tuner settings"));
  EXPECT_TRUE(window->Has(YControl::Flag::Visible));
  window->CloseWindow(1);
  Send(YControlEvent::RightButtonDown);
  EXPECT_EQ(tuner.GetSettingsWindow(), window);
  EXPECT_EQ(&window->GetTunerControl(), &tuner);
}

// Building the window brings the record into the controls' ranges.
TEST_F(TunerFixture, TheWindowClampsTheRecord) {
  YTunerControl& tuner = Make(true, true);
  YTunerSettings& record = tuner.GetSettings();
  record.SetBaseFrequency(500.0);
  record.SetNote(3, 200);
  record.SetNote(4, -7);
  record.SetPitchDetectionMode(9);
  YTunerSettingsWindow& window = *tuner.ShowSettingsWindow();
  EXPECT_DOUBLE_EQ(record.GetBaseFrequency(), 480.0);
  EXPECT_EQ(record.GetNote(3), 127);
  EXPECT_EQ(record.GetNote(4), -1);
  EXPECT_EQ(record.GetPitchDetectionMode(), 2);
  EXPECT_EQ(window.NoteButtons[3]->value->ToDisplayText(), YString("127 (G9)"));
  EXPECT_EQ(window.NoteButtons[4]->value->ToDisplayText(), YString("Off"));
  EXPECT_EQ(window.NoteButtons[1]->value->ToDisplayText(), YString("40 (E2)"));
  EXPECT_EQ(window.BaseFrequencyControl->value->ToDisplayText(), YString("480.00 Hz"));
  auto* frequency = static_cast<YDoubleValue*>(window.BaseFrequencyControl->value);
  EXPECT_DOUBLE_EQ(frequency->GetDefault(), 440.0);
  EXPECT_NEAR(frequency->GetInc(), 0.02, 1e-12);
  EXPECT_NEAR(frequency->GetMaxInc(), 0.2, 1e-12);
  EXPECT_EQ(window.ModeSwitcher->value->ToDisplayText(), YString("Loudest frequency"));
  EXPECT_EQ(window.AccuracyBox->GetState(), YCheckBox::Checked);
}

// Each panel is disabled without its analysis.
TEST_F(TunerFixture, PanelsFollowTheAnalyses) {
  const struct { bool Detector, PolyTuner; } cases[] = {{true, true}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    YTunerControl& tuner = Make(c.Detector, c.PolyTuner);
    YTunerSettingsWindow& window = *tuner.ShowSettingsWindow();
    EXPECT_EQ(window.TunerPanel->Has(YControl::Flag::Enabled), c.Detector);
    EXPECT_EQ(window.PolyTunerPanel->Has(YControl::Flag::Enabled), c.PolyTuner);
    EXPECT_EQ(window.TunerPanel->captionText, YString("Tuner settings"));
    EXPECT_EQ(window.PolyTunerPanel->captionText, YString("PolyTuner settings"));
    delete Control;
  }
}

// A change in the window reaches the record and the analyses at once.
TEST_F(TunerFixture, ChangesApplyAtOnce) {
  YTunerControl& tuner = Make(true, true);
  YTunerSettings& record = tuner.GetSettings();
  Detector.SetSampleRate(Rate);
  Strings.SetSampleRate(Rate);
  YTunerSettingsWindow& window = *tuner.ShowSettingsWindow();

  window.NoteButtons[0]->SetNormalizedValue(70.0 / 128.0, false);  // -1 + 70: note 69
  EXPECT_EQ(record.GetNote(0), 69);
  EXPECT_DOUBLE_EQ(Strings.GetStringFrequency(0), 440.0);
  window.BaseFrequencyControl->SetNormalizedValue(0.0, false);
  EXPECT_DOUBLE_EQ(record.GetBaseFrequency(), 400.0);
  EXPECT_DOUBLE_EQ(Strings.GetStringFrequency(0), 400.0);
  EXPECT_NEAR(Strings.GetStringFrequency(6), 400.0 * std::exp2(-5.0 / 12.0), 1e-12);

  record.SetMinFrequency(55.0);
  record.SetStabilization(0.3);
  window.ModeSwitcher->OnRightArrow(nullptr);
  EXPECT_EQ(record.GetPitchDetectionMode(), 1);
  EXPECT_EQ(Detector.Analysis.DetectionMode, 1);
  EXPECT_DOUBLE_EQ(Detector.Analysis.MinFrequency, 55.0);
  EXPECT_DOUBLE_EQ(Detector.Analysis.SmoothingTime, 0.3);

  EXPECT_EQ(Detector.BlockSize, 4096);
  window.AccuracyBox->Toggle();
  EXPECT_FALSE(record.GetHighAccuracy());
  EXPECT_EQ(Detector.BlockSize, 16384);
}

// Presets of "TunerSettings": the record saves itself after the new-preset
// step; a loaded preset re-applies every setting and shows in the window.
TEST_F(TunerFixture, PresetsReapplyEverySetting) {
  YTunerControl& tuner = Make(true, true);
  YTunerSettings& record = tuner.GetSettings();
  Detector.SetSampleRate(Rate);
  Strings.SetSampleRate(Rate);
  YTunerSettingsWindow& window = *tuner.ShowSettingsWindow();
  YPresetManager& presets = window.GetPresets();
  EXPECT_EQ(presets.Owner, &record);
  EXPECT_EQ(presets.RefreshControl, &window);

  record.SetNote(2, 52);
  record.SetBaseFrequency(442.0);
  record.SetHighAccuracy(false);
  record.SetPitchDetectionMode(1);
  YXmlNode preset{YString("preset")};
  ASSERT_TRUE(presets.Owner->SavePreset(preset, 0, nullptr, true, YString()));

  // Back to the defaults, then the preset.
  YTunerSettings defaults;
  record = defaults;
  window.NoteButtons[0]->StepValue(1, false);
  ASSERT_EQ(Detector.BlockSize, 4096);
  ASSERT_TRUE(presets.ApplyPreset(preset, nullptr));
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(record.GetNote(2), 52);
  EXPECT_EQ(record.GetNote(0), -1);
  EXPECT_DOUBLE_EQ(record.GetBaseFrequency(), 442.0);
  EXPECT_EQ(Detector.BlockSize, 16384);
  EXPECT_EQ(Detector.Analysis.DetectionMode, 1);
  EXPECT_NEAR(Strings.GetStringFrequency(2), 442.0 * std::exp2(-17.0 / 12.0), 1e-12);
  EXPECT_DOUBLE_EQ(Strings.GetStringFrequency(0), -1.0);
  EXPECT_EQ(window.NoteButtons[2]->value->ToDisplayText(), YString("52 (E3)"));
  EXPECT_EQ(window.NoteButtons[0]->value->ToDisplayText(), YString("Off"));
  EXPECT_EQ(window.BaseFrequencyControl->value->ToDisplayText(), YString("442.00 Hz"));
  EXPECT_EQ(window.ModeSwitcher->value->ToDisplayText(), YString("Spectrum"));
  EXPECT_EQ(window.AccuracyBox->GetState(), YCheckBox::Unchecked);
}

}  // namespace YTunerControlTest
