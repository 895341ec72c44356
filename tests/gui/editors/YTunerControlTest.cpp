// The tuner control: which picture it draws, the read-out's texts, colours and
// meter, the strings picture's cells and bars, the mouse, the audio feed and
// the settings window with its presets. Readings come from the detector's
// analysis, string results from the real poly tuner fed with harmonic tones.

#include "gui/editors/YTunerControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ItemRecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"

namespace YTunerControlTest {

constexpr double Rate = 48000.0;
constexpr uint32_t Base = ItemRecordingDrawer::SecondColour;  // the style's colour 1 (alpha 255)

std::string Hex(YColor colour) { return RecordingFormat::Of(colour); }
std::string Hex(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return Hex(YColor::FromRgba(r, g, b, a)); }

// A tuner control laid out at (0, 0, 299, 99) in a window of the world, with
// the analyses it is given; both read the control's record.
class TunerFixture : public TextTest::TextFontFixture {
 protected:
  YTunerControl& Make(bool withDetector, bool withPolyTuner) {
    YControl& window = World.MakeWindow("W", 400, 200);
    Control = new YTunerControl(&window, YString("Tuner"), withPolyTuner ? &Strings : nullptr,
                                withDetector ? &Detector : nullptr);
    GuiTest::Place(*Control, 0, 0, 300, 100);
    Detector.SetSettings(&Control->GetSettings());
    Strings.SetSettings(&Control->GetSettings());
    return *Control;
  }
  // A reading of the frequency, as the detector's analysis gives it.
  void Reading(double hz) { Detector.Analysis.Frequency = hz; }
  Calls Paint() {
    ItemRecordingDrawer drawer(&Font, 1);
    Control->PaintContent(drawer);
    return drawer.DrawCalls();
  }
  static Calls Texts(const Calls& calls) {
    Calls kept;
    for (const std::string& call : calls) {
      if (call.rfind("DrawAlignedText", 0) == 0) kept.push_back(call);
    }
    return kept;
  }
  int32_t Send(int32_t type) {
    YControlEvent event;
    event.Type = type;
    event.Window = Control->root;
    return Control->OnEvent(&event);
  }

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
    EXPECT_EQ(Texts(Paint()), (Calls{"DrawAlignedText ? (0, 0, 299, 99) \"" + std::string(c.Text) + "\" 25 " +
                                     Hex(faded) + " 1"}));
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

}  // namespace YTunerControlTest
