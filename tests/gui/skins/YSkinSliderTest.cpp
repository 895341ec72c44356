// The slider skin on test images: the size from the keys or the images and
// the orientation, the handle on the track (subpixel or snapped) and on the
// path, the colour band from the default (one pixel at the default, from
// the middle of a bipolar value), the highlight only away from the
// default, the track with its band travel, disabled images and fading, and
// the two loader errors.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SkinTestSupport.h"
#include "gui/skins/YSkinControls.h"
#include "params/YDoubleValue.h"

namespace YSkinSliderTests {

using SkinTest::Attributes;
using SkinTest::Text;

struct Fixture {
  Fixture() : Value(YValueStore::Own<double>(0.5), 0, 1) {
    Value.SetDefault(0.0);
    Im.Add("handle", 20, 10);
    Im.Add("grey", 20, 10);
    Im.Add("shadow", 20, 10);
    Im.Add("track", 20, 100);
    Im.Add("band", 20, 100);
  }
  YSkinSlider& Make(Attributes attributes) {
    Slider = new YSkinSlider(&W.Control, Text("S"), &Value, false);
    Slider->LoadSkin(D.Control(attributes), &Im.Library);
    GuiTest::Place(*Slider, 10, 10, Slider->size.X, Slider->size.Y);
    return *Slider;
  }
  Calls Paint(bool logDouble = true) {
    auto drawer = SkinTest::DrawerFor(*Slider, Im);
    drawer->LogDoubleStretch = logDouble;
    EXPECT_FALSE(Slider->Paint(*drawer));
    return drawer->DrawCalls();
  }

  // The values outlive the window, whose teardown notifies the controls.
  YDoubleValue Value;
  SkinTest::Window W;
  SkinTest::Images Im;
  SkinTest::Description D;
  YSkinSlider* Slider = nullptr;
};

TEST(YSkinSliderTest, SizeAndImageAloneGiveTheHandleVerticalWhenAtLeastAsHighAsWide) {
  Fixture f;
  YSkinSlider& tall = f.Make({{"size", "20;100"}, {"image", "handle"}});
  EXPECT_TRUE(tall.vertical);
  // The handle is 20 x 20 x 10 / 20 = 10 high; 0.5 of the 90 pixels of travel
  // up from the bottom.
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (0, 45, 19, 54) handle (0, 0, 19, 9) 255 1"}));
  YSkinSlider& square = f.Make({{"size", "30;30"}, {"image", "handle"}});
  EXPECT_TRUE(square.vertical);
  YSkinSlider& wide = f.Make({{"size", "100;20"}, {"image", "handle"}});
  EXPECT_FALSE(wide.vertical);
  // 20 x 20 / 10 = 40 wide, 0.5 of 60 from the left.
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (30, 0, 69, 19) handle (0, 0, 19, 9) 255 1"}));
  YSkinSlider& turned = f.Make({{"size", "100;20"}, {"vertical", "1"}, {"image", "handle"}});
  EXPECT_TRUE(turned.vertical);
}

TEST(YSkinSliderTest, TheSizeComesFromTheTrackOrTheHandleAndHeightOrWidth) {
  struct Case {
    const char* Name;
    Attributes Keys;
    YPoint Size;
    const char* Error;
  } cases[] = {
      {"track", {{"image", "handle"}, {"imagebg", "track"}}, {20, 100}, "(none)"},
      {"vertical, height", {{"image", "handle"}, {"height", "560"}}, {20, 560}, "(none)"},
      {"horizontal, width", {{"image", "handle"}, {"vertical", "0"}, {"width", "150px"}}, {150, 10}, "(none)"},
      {"horizontal, no width", {{"image", "handle"}, {"vertical", "0"}}, {0, 10}, "(none)"},
      {"no size, no images", {{"imagebg", "track"}}, {0, 0}, "Slider requires size if there are no images."},
      {"unknown image", {{"image", "nowhere"}}, {0, 0}, "Slider requires size if there are no images."},
      {"vertical without height", {{"image", "handle"}}, {0, 0}, "Could not find required attribute (height)."},
  };
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(SkinTest::RaisedBy([&] { f.Make(c.Keys); }), c.Error) << c.Name;
    if (std::string(c.Error) == "(none)") {
      EXPECT_EQ(f.Slider->size, c.Size) << c.Name;
    }
  }
}

TEST(YSkinSliderTest, SubpixelOffSnapsTheHandleToWholePixels) {
  Fixture f;
  f.Value.SetNormalized(0.25);
  f.Make({{"size", "20;100"}, {"image", "handle"}});
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (0, 67.5, 19, 76.5) handle (0, 0, 19, 9) 255 1"}));
  f.Make({{"size", "20;100"}, {"image", "handle"}, {"subpixel", "0"}});
  // Halves to even.
  EXPECT_EQ(f.Paint(), (Calls{"StretchBlt (0, 68, 19, 76) handle (0, 0, 19, 9) 255 1"}));
}

TEST(YSkinSliderTest, TheBorderKeepsTheHandleAwayFromTheEndsOnlyWithATrack) {
  Fixture f;
  f.Value.SetNormalized(0.0);
  f.Make({{"size", "20;100"}, {"image", "handle"}, {"border", "5"}});
  EXPECT_EQ(f.Slider->border, 0);
  f.Make({{"size", "20;100"}, {"image", "handle"}, {"imagebg", "track"}, {"border", "5"}});
  const YRectF r = f.Slider->GetHandleRect();
  EXPECT_EQ(r.Bottom, 94.0);
  EXPECT_EQ(r.Top, 85.0);
}

TEST(YSkinSliderTest, ThePathModeNeedsSizeAndPos0) {
  Fixture f;
  f.Value.SetNormalized(0.25);
  YSkinSlider& path =
      f.Make({{"size", "100;100"}, {"image", "handle"}, {"pos0", "10,10"}, {"pos1", "50;50"}, {"pos2", "90,10"}});
  EXPECT_TRUE(path.pathMode);
  // The centre is halfway from pos0 to pos1, (30, 30); the half size (10, 5).
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (20, 25, 40, 35) handle (0, 0, 19, 9) 255 1"}));
  f.Value.SetNormalized(0.75);
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (60, 25, 80, 35) handle (0, 0, 19, 9) 255 1"}));
  path.scale = YSkinScale{2.0, 2.0};
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (120, 50, 160, 70) handle (0, 0, 19, 9) 255 1"}));
  // Without "size" the path keys are ignored: the straight track.
  f.Value.SetNormalized(0.25);
  YSkinSlider& straight = f.Make({{"image", "handle"}, {"height", "100"}, {"pos0", "10,10"}});
  EXPECT_FALSE(straight.pathMode);
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (0, 67.5, 19, 76.5) handle (0, 0, 19, 9) 255 1"}));
}

TEST(YSkinSliderTest, TheBandRunsFromTheDefaultAndIsOnePixelThere) {
  Fixture f;
  const Attributes keys = {{"size", "20;100"}, {"color", "FF000080"}, {"imagehighlight", "band"}};
  f.Value.SetDefault(0.3);
  f.Value.SetNormalized(0.3);
  f.Make(keys);
  // nearest(0.3 x 99) = 30: the line at 69; no highlight at the default.
  EXPECT_EQ(f.Paint(), (Calls{"FillRectangle (0, 69, 19, 69) 0x80FF0000 1"}));
  // A bipolar value fills from the middle to either side (49.5 to 50).
  f.Value.SetDefault(0.5);
  f.Value.SetNormalized(0.8);
  EXPECT_EQ(f.Paint(), (Calls{"FillRectangle (0, 20, 19, 49) 0x80FF0000 1", "SetClipRect (0, 20, 19, 49)",
                              "BitBlt (0, 0, 19, 99) band (0, 0) 255 1", "SetClipRect (0, 0, 19, 99)"}));
  f.Value.SetNormalized(0.2);
  EXPECT_EQ(f.Paint()[0], "FillRectangle (0, 49, 19, 79) 0x80FF0000 1");
  // Horizontal: from the left.
  f.Make({{"size", "100;20"}, {"color", "FF000080"}});
  EXPECT_EQ(f.Paint(), (Calls{"FillRectangle (20, 0, 50, 19) 0x80FF0000 1"}));
}

TEST(YSkinSliderTest, TheTrackIsInsetAndShiftedAndStartShortensTheBand) {
  Fixture f;
  f.Value.SetDefault(0.0);
  f.Value.SetNormalized(1.0);
  f.Make({{"image", "handle"},
          {"imagebg", "track"},
          {"bgsmaller", "2,4"},
          {"bgshift", "1,0"},
          {"start", "3"},
          {"color", "00FF00FF"},
          {"colorbg", "0000FFFF"},
          {"bitmapalphabg", "128"}});
  const Calls calls = f.Paint();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], "FillRectangle (0, 0, 19, 99) 0xFF0000FF 1");
  EXPECT_EQ(calls[1], "StretchBlt (3, 4, 18, 95) track (0, 0, 19, 99) 128 1");
  // u = 91 - 6; the band from 95 - 3 up to 95 - 3 - 85.
  EXPECT_EQ(calls[2], "FillRectangle (3, 7, 18, 92) 0xFF00FF00 1");
  EXPECT_EQ(calls[3], "StretchBltF (0, 0, 19, 9) handle (0, 0, 19, 9) 255 1");
}

TEST(YSkinSliderTest, ADisabledSliderUsesItsDisabledImagesOrTheDisabledAlpha) {
  Fixture f;
  f.Value.SetNormalized(0.0);
  f.Make({{"size", "20;100"}, {"image", "handle"}, {"imagedisabled", "grey"}, {"imageshadow", "shadow"}});
  f.Slider->Enable(false);
  // The shadow at (31 x 128) >> 8 = 15 (no disabled shadow), the grey handle at 255.
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (0, 90, 19, 99) shadow (0, 0, 19, 9) 15 1",
                              "StretchBltF (0, 90, 19, 99) grey (0, 0, 19, 9) 255 1"}));
  f.Make({{"size", "20;100"}, {"image", "handle"}, {"color", "FF0000FF"}, {"bitmapalpha", "128"}});
  f.Slider->Enable(false);
  // The band at (256 x 30) >> 8 = 30; the handle at (129 x 30) >> 8 = 15.
  EXPECT_EQ(f.Paint(), (Calls{"FillRectangle (0, 99, 19, 99) 0x1EFF0000 1",
                              "StretchBltF (0, 90, 19, 99) handle (0, 0, 19, 9) 15 1"}));
  f.D.SetParent("disabledalpha", "100");
  f.Make({{"size", "20;100"}, {"image", "handle"}});
  f.Slider->Enable(false);
  EXPECT_EQ(f.Paint(), (Calls{"StretchBltF (0, 90, 19, 99) handle (0, 0, 19, 9) 100 1"}));
}

TEST(YSkinSliderTest, HorizontalDraggingFromVerticalDraggingZero) {
  Fixture f;
  f.Make({{"size", "20;100"}, {"image", "handle"}});
  EXPECT_EQ(f.Slider->dragState & YDraggableValueControl::DragHorizontal, 0);
  f.Make({{"size", "100;20"}, {"image", "handle"}, {"verticaldragging", "0"}});
  EXPECT_NE(f.Slider->dragState & YDraggableValueControl::DragHorizontal, 0);
}

}  // namespace YSkinSliderTests
