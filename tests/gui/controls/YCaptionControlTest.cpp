// The caption control: measuring only what its size flags allow, the
// contrast fill, a rendered vertical text that a style change re-renders,
// captions shared between controls that stay independent, and a paint whose
// clip misses the client rectangle.

#include "gui/controls/YCaptionControl.h"

#include <gtest/gtest.h>

#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"

namespace YCaptionControlTest {

using GuiTest::World;

YString Text(const char* text) { return YString::FromCString(text); }

std::string TextOf(const YCaptionRef& caption) {
  YString text;
  caption.GetText(text);
  std::string narrow;
  for (int32_t i = 0; i < text.GetLength(); ++i) narrow += char(text[i]);
  return narrow;
}

TEST(YCaptionControlTest, WithoutSizeFlagsTheCaptionSetsNoContentSize) {
  World world;
  YControl& window = world.MakeWindow("W");
  YCaptionControl control(&window, Text("C"), YCaptionRef(Text("Some text"), 24));
  control.captionSizeFlags = 0;
  int32_t width = -7;
  int32_t height = -9;
  control.GetMinimalContentSize(width, height);
  EXPECT_EQ(width, -7);
  EXPECT_EQ(height, -9);
}

TEST(YCaptionControlTest, ContrastColors) {
  struct Case {
    YColor Color;
    YColor Expected;
  };
  const Case cases[] = {
      {YColor::FromRgba(0, 0, 0), YColor::FromRgba(255, 255, 255)},
      {YColor::FromRgba(128, 0, 0), YColor::FromRgba(0, 0, 0)},
      {YColor::FromRgba(100, 50, 0), YColor::FromRgba(255, 127, 0)},
      {YColor::FromRgba(0, 1, 127, 40), YColor::FromRgba(0, 2, 255, 40)},  // alpha stays
      {YColor::FromRgba(200, 255, 10), YColor::FromRgba(0, 0, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YCaptionControl::ContrastColor(c.Color).GetValue(), c.Expected.GetValue())
        << RecordingFormat::Of(c.Color);
  }
}

TEST(YCaptionControlTest, AnUnframedControlPaintsTheContrastFillOnlyWhenAsked) {
  World world;
  YControl& window = world.MakeWindow("W");
  YCaptionControl control(&window, Text("C"), YCaptionRef());
  control.controlType = 1;
  control.size = YPoint{40, 20};
  RecordingDrawer drawer;
  EXPECT_TRUE(control.Paint(drawer));
  EXPECT_TRUE(drawer.DrawCalls().empty());
  control.contrastFill = true;
  EXPECT_TRUE(control.Paint(drawer));
  // The unbound drawer's colour 1 is transparent black: white, alpha kept.
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 39, 19) 0x00FFFFFF 1"}));
}

TEST(YCaptionControlTest, ControlsSharingACaptionStayIndependent) {
  World world;
  YControl& window = world.MakeWindow("W");
  const YCaptionRef shared(Text("Shared"), 24);
  YCaptionControl first(&window, Text("A"), YCaptionRef());
  YCaptionControl second(&window, Text("B"), YCaptionRef());
  first.SetCaption(shared);
  second.SetCaption(shared);
  EXPECT_EQ(shared.GetShareCount(), 3);
  first.CenterSingleLine();
  first.GetCaptionHolder()->SetText(Text("First"));
  EXPECT_EQ(TextOf(first.caption), "First");
  EXPECT_EQ(first.caption.Get()->TextLayoutFlags, 0x19);
  EXPECT_EQ(TextOf(second.caption), "Shared");
  EXPECT_EQ(second.caption.Get()->TextLayoutFlags, 24);
  second.GetCaptionHolder()->SetText(Text("Second"));
  EXPECT_EQ(TextOf(shared), "Shared");
  EXPECT_EQ(TextOf(first.caption), "First");
  EXPECT_EQ(shared.GetShareCount(), 1);
}

TEST(YCaptionControlTest, AClipMissingTheClientRectanglePaintsNothing) {
  World world;
  YControl& window = world.MakeWindow("W");
  YCaptionControl control(&window, Text("C"), YCaptionRef(Text("Text"), 24));
  control.clientRect = YRect{0, 0, 49, 19};
  RecordingDrawer drawer(200, 200);
  const YRect clip{100, 100, 199, 199};
  drawer.Clip = clip;
  control.PaintContent(drawer);
  EXPECT_TRUE(drawer.DrawCalls().empty());
  EXPECT_EQ(drawer.Clip, clip);
}

// The authored test font at 12 pixels in Font, and at 24 in Large.
class RenderedTextTest : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    LoadAtSize(Large, 24.0);
  }
  void TearDown() override {
    Large.Clear();
    TextTest::TextFontFixture::TearDown();
  }
  YFont Large;
};

TEST_F(RenderedTextTest, AStyleChangeRendersTheTextAgain) {
  World world;
  world.Style.Font = &Font;
  YControl& window = world.MakeWindow("W");
  YCaptionControl control(&window, Text("C"), YCaptionRef(Text("plain"), 24));
  control.SetRenderedText(Text("Vertical"), YCaptionControl::RenderCounterClockwise);
  int32_t width = 0;
  int32_t height = 0;
  control.GetMinimalContentSize(width, height);
  const YPoint small{control.renderedMask.GetWidth(), control.renderedMask.GetHeight()};
  ASSERT_GT(small.X, 0);
  // Turned: the text runs along the height.
  EXPECT_GT(small.Y, small.X);
  EXPECT_EQ(control.caption.Get()->Image, &control.renderedMask);
  EXPECT_GE(height, small.Y);
  EXPECT_GE(width, small.X);

  // A new style font: the release drops the mask, the next paint renders it
  // with the new font.
  world.Style.Font = &Large;
  control.Set(YControl::Flag::RectanglesValid);
  control.ReleaseStyleData();
  EXPECT_EQ(control.renderedMask.GetWidth(), 0);
  control.clientRect = YRect{0, 0, 99, 199};
  RecordingDrawer drawer(400, 400);
  control.PaintContent(drawer);
  EXPECT_GT(control.renderedMask.GetHeight(), small.Y);
  EXPECT_GT(control.renderedMask.GetWidth(), small.X);
}

}  // namespace YCaptionControlTest
