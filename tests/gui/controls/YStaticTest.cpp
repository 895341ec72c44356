// The passive controls and the progress bar: a label's gap after its text,
// the colour label's fill (style colour under a transparent explicit colour,
// the alpha arithmetic, an invisible fill), its 1 x 1 minimal size, the
// parent's cursor over passive controls, and the progress bar's percentage,
// fraction and minimal size.

#include "gui/controls/YStatic.h"

#include <gtest/gtest.h>

#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "graphics/YFont.h"
#include "ControlTextSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YProgressBar.h"

namespace YStaticTest {

using ControlText::Text;
using GuiTest::World;

class WithFont : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    world = std::make_unique<World>();
    world->Style.Font = &Font;
  }
  void TearDown() override {
    world.reset();
    TextTest::TextFontFixture::TearDown();
  }
  std::unique_ptr<World> world;
};

TEST_F(WithFont, ALabelIsWiderThanItsTextByTheGapMetric) {
  YControl& window = world->MakeWindow("W");
  YStatic plain(&window, Text("S"), YCaptionRef(Text("Gain"), 24), false);
  YLabel label(&window, Text("L"), YCaptionRef(Text("Gain"), 24));
  int32_t plainWidth = 0;
  int32_t plainHeight = 0;
  plain.GetMinimalContentSize(plainWidth, plainHeight);
  int32_t width = 0;
  int32_t height = 0;
  label.GetMinimalContentSize(width, height);
  ASSERT_GT(plainWidth, 0);
  // The recording style's metric 7 is 70.
  EXPECT_EQ(width, plainWidth + 70);
  EXPECT_EQ(height, plainHeight);
}

TEST_F(WithFont, AProgressBarIsAsLargeAsOneHundredPercent) {
  YControl& window = world->MakeWindow("W");
  YProgressBar bar(&window, Text("P"));
  int32_t expectedWidth = 0;
  int32_t expectedHeight = 0;
  Font.GetTextSize(Text("100%"), expectedWidth, expectedHeight);
  for (double position : {0.0, 7.0, 100.0}) {
    bar.position = position;
    int32_t width = 0;
    int32_t height = 0;
    bar.GetMinimalContentSize(width, height);
    EXPECT_EQ(width, expectedWidth) << position;
    EXPECT_EQ(height, expectedHeight) << position;
  }
}

TEST(YStaticTest, PassiveControlsSettings) {
  World world;
  YControl& window = world.MakeWindow("W");
  YStatic kept(&window, Text("K"), YCaptionRef(), true);
  YStatic narrow(&window, Text("N"), YCaptionRef(), false);
  YLabel label(&window, Text("L"), YCaptionRef());
  YPanel framed(&window, Text("F"), true);
  YPanel frameless(&window, Text("E"), false);
  EXPECT_EQ(kept.layoutRatio, (YPoint{100, 100}));
  EXPECT_EQ(narrow.layoutRatio, (YPoint{0, 100}));
  EXPECT_EQ(label.layoutRatio, (YPoint{0, 0}));
  EXPECT_EQ(framed.controlType, YControl::TypePanel);
  EXPECT_EQ(frameless.controlType, 0);
  for (YControl* control : std::initializer_list<YControl*>{&kept, &label, &framed}) {
    EXPECT_FALSE(control->Has(YControl::Flag::TabStop)) << NarrowAscii(control->name);
  }
  EXPECT_EQ(kept.captionOpacity, 180);
}

TEST(YStaticTest, PassiveControlsShowTheCursorOfTheirParentAtThePoint) {
  World world;
  YControl& window = world.MakeWindow("W");
  GuiTest::LoggingControl& parent = world.MakeChild(window, "P", 10, 10, 200, 100);
  parent.CursorAnswer = 9;
  auto* label = new YLabel(&parent, Text("L"), YCaptionRef());
  auto* text = new YStatic(&parent, Text("S"), YCaptionRef(), false);
  auto* panel = new YPanel(&parent, Text("E"), false);
  auto* colour = new YColorLabel(&parent, Text("C"));
  auto* bar = new YProgressBar(&parent, Text("B"));
  for (YControl* control : std::initializer_list<YControl*>{label, text, panel, colour, bar}) {
    GuiTest::Place(*control, 20, 30, 50, 20);
    YStyleCursor* cursor = nullptr;
    EXPECT_EQ(control->GetCursor(YPoint{1, 2}, cursor), 9) << NarrowAscii(control->name);
  }
  // The colour label's own hand wins when its option asks for it.
  colour->options = YColorLabel::OptionHandCursor;
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(colour->GetCursor(YPoint{1, 2}, cursor), YControl::CursorClickable);
}

TEST(YStaticTest, ColorLabelFills) {
  struct Case {
    const char* Name;
    uint32_t Explicit;
    uint8_t ColorAlpha;
    int32_t CornerRadius;
    std::string Expected;
  };
  // The recording style's colour i is 0xFF0000ii; the label uses index 5.
  const Case cases[] = {
      {"style colour under a transparent explicit one", 0x00123456u, 255, 0,
       "FillRectangle (2, 2, 37, 17) 0xFF000005 1"},
      {"colorAlpha 0 paints an invisible fill", 0x00123456u, 0, 0, "FillRectangle (2, 2, 37, 17) 0x00000005 1"},
      // ((128 + 1) x 128 / 256 + 1) x 255 / 256 = 64
      {"explicit colour scaled twice", 0x80FF0000u, 128, 0, "FillRectangle (2, 2, 37, 17) 0x40FF0000 1"},
      {"rounded", 0xFF00FF00u, 255, 4, "FillRoundRectangle (2, 2, 37, 17) 4 0xFF00FF00 1"},
  };
  for (const Case& c : cases) {
    World world;
    YControl& window = world.MakeWindow("W");
    YColorLabel label(&window, Text("C"));
    GuiTest::Place(label, 0, 0, 40, 20);
    label.colorIndex = 5;
    label.explicitColor = YColor::FromValue(c.Explicit);
    label.colorAlpha = c.ColorAlpha;
    label.cornerRadius = c.CornerRadius;
    label.inset = 2;
    RecordingDrawer drawer(100, 100);
    drawer.BindStyle(&label, 1, &world.Style);
    label.PaintContent(drawer);
    ASSERT_FALSE(drawer.DrawCalls().empty()) << c.Name;
    EXPECT_EQ(drawer.DrawCalls().front(), c.Expected) << c.Name;
  }
}

TEST(YStaticTest, AColorLabelWithoutCaptionIsOneByOne) {
  World world;
  YControl& window = world.MakeWindow("W");
  YColorLabel label(&window, Text("C"));
  int32_t width = 0;
  int32_t height = 0;
  label.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
}

TEST(YStaticTest, ProgressPercentages) {
  struct Case {
    double Minimum;
    double Maximum;
    double Position;
    const char* Text;
    double Fraction;
  };
  const Case cases[] = {
      {0, 100, 33.6, "34%", 0.336}, {0, 100, 33.4, "33%", 0.334}, {0, 100, 32.5, "32%", 0.325},  // halves go to even
      {0, 100, 33.5, "34%", 0.335}, {5, 5, 0, "100%", 1.0},  // an empty range is full
      {0, 10, 15, "150%", 1.5},                              // not clamped
      {10, 20, 5, "-50%", -0.5},
  };
  for (const Case& c : cases) {
    World world;
    YControl& window = world.MakeWindow("W");
    YProgressBar bar(&window, Text("P"));
    bar.minimum = c.Minimum;
    bar.maximum = c.Maximum;
    bar.position = c.Position;
    EXPECT_EQ(NarrowAscii(bar.GetPercentText()), c.Text) << c.Position;
    EXPECT_DOUBLE_EQ(bar.GetNormalizedValue(0), c.Fraction) << c.Position;
  }
}

TEST_F(WithFont, ProgressTextIsDrawnCentredInColourOneScaledByMetric46) {
  YControl& window = world->MakeWindow("W");
  YProgressBar bar(&window, Text("P"));
  GuiTest::Place(bar, 0, 0, 60, 16);
  bar.position = 50;
  RecordingDrawer drawer(100, 100);
  drawer.BindStyle(&bar, 1, &world->Style);
  bar.PaintContent(drawer);
  // Colour 1 is 0xFF000001 and the recording style's metric 46 is 460:
  // (255 + 1) x 460 >> 8 = 460, whose low byte 0xCC is the alpha.
  const Calls calls = drawer.DrawCalls();
  ASSERT_FALSE(calls.empty());
  const std::string& text = calls.back();
  EXPECT_NE(text.find("(0, 0, 59, 15) \"50%\" 25 0xCC000001 1"), std::string::npos) << text;
}

TEST(YStaticTest, ProgressBarReadsItsRangeAndHelp) {
  World world;
  YControl& window = world.MakeWindow("W");
  YProgressBar bar(&window, Text("P"));
  EXPECT_EQ(bar.controlType, YProgressBar::LookProgressBar);
  EXPECT_EQ(bar.layoutRatio.Y, 0);
  EXPECT_FALSE(bar.Has(YControl::Flag::TabStop));
  EXPECT_EQ(bar.GetResizeFlags(), 1);
  EXPECT_TRUE(bar.QueryTraitB());
}

}  // namespace YStaticTest
