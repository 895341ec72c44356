// The units display and the image skin on test images: the background
// chosen by width or by the named image's width, the bar ("hl", its colour
// from the template, at the default one pixel wide, rounded inside its
// clip), "size", an empty text, disabled alphas; the image's disabled
// picture, its alpha, its size and the mouse passing through it.

#include "gui/skins/YSkinUnitsDisplay.h"

#include <gtest/gtest.h>

#include <string>

#include "SkinTestSupport.h"
#include "gui/skins/YSkinImage.h"
#include "params/YDoubleValue.h"
#include "params/YParameter.h"

namespace YSkinUnitsDisplayTests {

using SkinTest::Attributes;
using SkinTest::Text;

// A parameter over a value whose text the test sets.
class TextParameter : public YParameter {
 public:
  TextParameter() : Value(YValueStore::Own<double>(0.5), 0, 1) { Value.SetDefault(0.25); }
  YValue* GetValue() override { return &Value; }
  YString GetValueText() const override { return Shown; }

  YDoubleValue Value;
  YString Shown = Text("-3.0 dB");
};

class YSkinUnitsDisplayTest : public SkinTest::SkinFonts {
 protected:
  YSkinUnitsDisplay& Make(Attributes attributes) {
    Display = new YSkinUnitsDisplay(&Window->Control, Text("U"), &Parameter);
    Display->LoadSkin(D.Control(attributes), &Im.Library);
    GuiTest::Place(*Display, 10, 10, Display->size.X, Display->size.Y);
    return *Display;
  }
  Calls Paint() {
    auto drawer = SkinTest::DrawerFor(*Display, Im);
    EXPECT_FALSE(Display->Paint(*drawer));
    Calls calls = drawer->DrawCalls();
    // The text is the template's: its line is checked once, apart.
    if (!calls.empty() && calls.back().rfind("DrawAlignedText", 0) == 0) {
      DrawnText = calls.back();
      calls.pop_back();
    }
    return calls;
  }
  void TearDown() override {
    Window.reset();
    SkinTest::SkinFonts::TearDown();
  }

  std::unique_ptr<SkinTest::Window> Window = std::make_unique<SkinTest::Window>();
  SkinTest::Images Im;
  SkinTest::Description D;
  TextParameter Parameter;
  YSkinUnitsDisplay* Display = nullptr;
  std::string DrawnText;
};

TEST_F(YSkinUnitsDisplayTest, TheBarNeedsHlAndTakesTheTemplateColourAtItsAlpha) {
  Im.Add("field", 100, 20);
  Make({{"image", "field"}, {"hlcolor", "FF0000FF"}});
  EXPECT_EQ(Paint(), (Calls{"BitBlt (0, 0, 99, 19) field (0, 0) 255 1"}));
  EXPECT_EQ(DrawnText, "DrawAlignedText ? (0, 0, 99, 19) \"-3.0 dB\" 9 0xFF000000 1");
  Make({{"image", "field"}, {"hl", "1"}});
  EXPECT_EQ(Display->hlColor, YColor::FromRgba(0, 0, 0, 52));  // ((255 + 1) x 52) >> 8
  // From the default 0.25 to the value 0.5 on the track 0 ... 99.
  EXPECT_EQ(Paint(),
            (Calls{"BitBlt (0, 0, 99, 19) field (0, 0) 255 1", "FillRectangle (25, 0, 50, 19) 0x34000000 1"}));
  Make({{"image", "field"}, {"hl", "1"}, {"hlcolor", "00FF0080"}, {"hloffset", "1,2"}, {"hlborder", "3;1"}});
  // The offset moves the bar down by 2, the border takes 1 from its ends.
  EXPECT_EQ(Paint()[1], "FillRectangle (27, 3, 50, 20) 0x8000FF00 1");
}

TEST_F(YSkinUnitsDisplayTest, AtTheDefaultTheBarIsOnePixelAndARoundBarShowsOnlyInsideIt) {
  Im.Add("field", 100, 20);
  Parameter.Value.SetNormalized(0.25);
  Make({{"image", "field"}, {"hl", "1"}, {"hlcolor", "00FF00FF"}});
  EXPECT_EQ(Paint()[1], "FillRectangle (25, 0, 25, 19) 0xFF00FF00 1");
  Make({{"image", "field"}, {"hl", "1"}, {"hlcolor", "00FF00FF"}, {"hlround", "4"}});
  EXPECT_EQ(Paint(), (Calls{"BitBlt (0, 0, 99, 19) field (0, 0) 255 1", "SetClipRect (25, 0, 25, 19)",
                            "FillRoundRectangle (0, 0, 99, 19) 4 0xFF00FF00 1", "SetClipRect (0, 0, 99, 19)"}));
}

TEST_F(YSkinUnitsDisplayTest, TheBackgroundVariantIsChosenByWidthOrByTheNamedImageWithACorner) {
  Im.Add("field", 100, 20);
  Im.Add("field2", 50, 10);
  // Without a corner: by the paint width (the 50-pixel variant serves 52, not 53).
  Make({{"image", "field"}, {"size", "52;12"}});
  EXPECT_EQ(Display->size, (YPoint{52, 12}));
  EXPECT_EQ(Paint(), (Calls{"StretchBlt (0, 0, 51, 11) field2 (0, 0, 49, 9) 255 1"}));
  Make({{"image", "field"}, {"size", "53;12"}});
  EXPECT_EQ(Paint(), (Calls{"StretchBlt (0, 0, 52, 11) field (0, 0, 99, 19) 255 1"}));
  // With a corner: by 100 x resize 0.5 = 50, whatever the paint width.
  Make({{"image", "field"}, {"size", "120;30"}, {"corner", "4,4"}, {"resize", "0.5"}});
  EXPECT_EQ(Display->size, (YPoint{120, 30}));
  const Calls calls = Paint();
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls[0].find("field2"), std::string::npos) << calls[0];
}

TEST_F(YSkinUnitsDisplayTest, AnEmptyTextDrawsNothingAndADisabledDisplayFadesEverything) {
  Im.Add("field", 100, 20);
  Parameter.Shown = YString();
  Make({{"image", "field"}, {"hl", "1"}});
  EXPECT_EQ(Paint(), (Calls{}));
  EXPECT_TRUE(DrawnText.empty());
  Parameter.Shown = Text("1.0");
  Make({{"image", "field"}, {"hl", "1"}, {"hlcolor", "0000FFFF"}, {"bitmapalpha", "128"}});
  Display->Enable(false);
  EXPECT_EQ(Paint(), (Calls{"BitBlt (0, 0, 99, 19) field (0, 0) 15 1", "FillRectangle (25, 0, 50, 19) 0x1E0000FF 1"}));
  EXPECT_EQ(DrawnText, "DrawAlignedText ? (0, 0, 99, 19) \"1.0\" 9 0x1E000000 1");
}

// ---- the image skin ----

class YSkinImageTest : public YSkinUnitsDisplayTest {
 protected:
  YSkinImage& MakeImage(Attributes attributes) {
    Image = new YSkinImage(&Window->Control, Text("I"));
    Image->LoadSkin(D.Control(attributes), &Im.Library);
    GuiTest::Place(*Image, 10, 10, Image->size.X, Image->size.Y);
    return *Image;
  }
  Calls PaintImage() {
    auto drawer = SkinTest::DrawerFor(*Image, Im);
    EXPECT_FALSE(Image->Paint(*drawer));
    return drawer->DrawCalls();
  }
  YSkinImage* Image = nullptr;
};

TEST_F(YSkinImageTest, TheDisabledPictureAndTheAlphasByState) {
  Im.Add("logo", 80, 30);
  Im.Add("greyed", 70, 20);
  MakeImage({{"imagedisabled", "greyed"}});
  EXPECT_EQ(Image->size, (YPoint{70, 20}));
  EXPECT_EQ(PaintImage(), (Calls{}));
  Image->Enable(false);
  EXPECT_EQ(PaintImage(), (Calls{"StretchBlt (0, 0, 69, 19) greyed (0, 0, 69, 19) 255 1"}));
  MakeImage({{"image", "logo"}, {"alpha", "128"}});
  Image->Enable(false);
  EXPECT_EQ(PaintImage(), (Calls{"StretchBlt (0, 0, 79, 29) logo (0, 0, 79, 29) 15 1"}));  // (129 x 30) >> 8
  // Colourisation keys leave the picture as it is.
  MakeImage({{"image", "logo"}, {"ColorizeEnable", "1"}, {"Colorize", "00FF00FF"}});
  EXPECT_EQ(PaintImage(), (Calls{"StretchBlt (0, 0, 79, 29) logo (0, 0, 79, 29) 255 1"}));
}

TEST_F(YSkinImageTest, AClickPassesThroughToTheControlBelow) {
  Im.Add("logo", 80, 30);
  auto* below = new GuiTest::LoggingControl(&Window->Control, "below", &Window->World.Shared);
  GuiTest::Place(*below, 10, 10, 80, 30);
  MakeImage({{"image", "logo"}});
  EXPECT_EQ(Image->controlType, SkinTypeStatic);
  EXPECT_FALSE(Image->Has(YControl::Flag::TabStop));
  Window->World.Shared.clear();
  GuiTest::World::Send(Window->Control, GuiTest::World::Mouse(Window->Control, YControlEvent::LeftButtonDown, 20, 20));
  ASSERT_FALSE(Window->World.Shared.empty());
  EXPECT_NE(Window->World.Shared.front().find("below"), std::string::npos) << Window->World.Shared.front();
}

}  // namespace YSkinUnitsDisplayTests
