#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GraphicsTestSupport.h"
#include "RecordingDrawer.h"
#include "core/YException.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"

namespace {

class YDrawerBitmaps : public ::testing::Test {
 protected:
  YDrawerBitmaps() {
    Wide.Create(32, 16);
    Tall.Create(16, 32);
    Small.Create(20, 10);
    Nine.Create(9, 9);
    Drawer.Name(&Wide, "W");
    Drawer.Name(&Tall, "T");
    Drawer.Name(&Small, "S");
    Drawer.Name(&Nine, "N");
    Drawer.Name(&Empty, "E");
  }

  RecordingDrawer Drawer;
  YBitmap Wide, Tall, Small, Nine, Empty;
};

// ---- fitting ----

TEST_F(YDrawerBitmaps, BitBltFitPlacesByTheFlagsAndNeverEnlarges) {
  const YRect wide{0, 0, 31, 15};
  const struct {
    const char* Label;
    YBitmap* Bitmap;
    YRect Source;
    YRect Box;
    uint8_t Flags;
    YPoint Size;
    YRect Out;
    const char* Call;  // nullptr: nothing drawn
  } cases[] = {
      {"shrunk with the aspect kept, centred",
       &Wide,
       wide,
       {0, 0, 19, 19},
       0,
       {-1, 0},
       {0, 5, 19, 14},
       "StretchBlt (0, 5, 19, 14) W (0, 0, 31, 15) 200 1"},
      {"tall shrunk",
       &Tall,
       {0, 0, 15, 31},
       {0, 0, 19, 19},
       0,
       {-1, 0},
       {5, 0, 14, 19},
       "StretchBlt (5, 0, 14, 19) T (0, 0, 15, 31) 200 1"},
      {"left and top: its own size",
       &Wide,
       wide,
       {0, 0, 99, 99},
       FitLeft | FitTop,
       {-1, 0},
       {0, 0, 31, 15},
       "BitBltExact (0, 0, 31, 15) W (0, 0) 200 1"},
      {"centred at its own size",
       &Wide,
       wide,
       {0, 0, 99, 99},
       0,
       {-1, 0},
       {34, 42, 65, 57},
       "BitBltExact (34, 42, 65, 57) W (0, 0) 200 1"},
      {"right and bottom",
       &Wide,
       wide,
       {0, 0, 99, 99},
       FitRight | FitBottom,
       {-1, 0},
       {68, 84, 99, 99},
       "BitBltExact (68, 84, 99, 99) W (0, 0) 200 1"},
      {"left wins over right, top over bottom",
       &Wide,
       wide,
       {10, 10, 99, 99},
       FitLeft | FitRight | FitTop | FitBottom,
       {-1, 0},
       {10, 10, 41, 25},
       "BitBltExact (10, 10, 41, 25) W (0, 0) 200 1"},
      {"stretch wins and ignores the aspect",
       &Wide,
       wide,
       {0, 0, 99, 99},
       FitStretchWidth | FitStretchHeight | FitLeft | FitBottom,
       {-1, 0},
       {0, 0, 99, 99},
       "StretchBlt (0, 0, 99, 99) W (0, 0, 31, 15) 200 1"},
      {"a size of its own stretches",
       &Wide,
       wide,
       {0, 0, 99, 99},
       0,
       {10, 5},
       {45, 48, 54, 52},
       "StretchBlt (45, 48, 54, 52) W (0, 0, 31, 15) 200 1"},
      {"source part from inside the bitmap",
       &Wide,
       {4, 2, 13, 11},
       {0, 0, 99, 99},
       FitLeft | FitTop,
       {-1, 0},
       {0, 0, 9, 9},
       "BitBltExact (0, 0, 9, 9) W (4, 2) 200 1"},
      {"a box one pixel wide", &Wide, wide, {5, 0, 5, 99}, 0, {-1, 0}, {0, 0, -1, -1}, nullptr},
      {"an image one pixel high has no span",
       &Wide,
       {0, 0, 31, 0},
       {0, 0, 99, 99},
       0,
       {-1, 0},
       {0, 0, -1, -1},
       nullptr},
      {"a null bitmap is placed but not drawn",
       nullptr,
       wide,
       {0, 0, 99, 99},
       FitLeft | FitTop,
       {-1, 0},
       {0, 0, 31, 15},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    Drawer.Clear();
    EXPECT_EQ(Drawer.BitBltFit(c.Box, c.Bitmap, c.Source, c.Flags, 200, BlendAlphaBlend, c.Size), c.Out);
    EXPECT_EQ(Drawer.DrawCalls(), c.Call ? Calls{c.Call} : Calls{});
  }
}

TEST_F(YDrawerBitmaps, AlphaMaskFitDrawsExactOrThroughTheColouredBitmap) {
  YAlphaMask mask;
  mask.Create(32, 16);
  mask.Fill(200);
  const YColor colour = YColor::FromValue(0xC0336699);
  Drawer.Name(&mask, "M");
  Drawer.Name(mask.GetColoredBitmap(colour), "Coloured");
  EXPECT_EQ(Drawer.AlphaMaskFit(YRect{0, 0, 99, 99}, &mask, YRect{0, 0, 31, 15}, FitLeft | FitTop, colour, 3,
                                YPoint{-1, 0}),
            (YRect{0, 0, 31, 15}));
  EXPECT_EQ(Drawer.AlphaMaskFit(YRect{0, 0, 19, 19}, &mask, YRect{0, 0, 31, 15}, 0, colour, 3, YPoint{-1, 0}),
            (YRect{0, 5, 19, 14}));
  EXPECT_EQ(Drawer.DrawCalls(), (Calls{"AlphaMaskExact (0, 0, 31, 15) M (0, 0) 0xC0336699 3",
                                       "StretchBlt (0, 5, 19, 14) Coloured (0, 0, 31, 15) 255 3"}));
  Drawer.Clear();
  EXPECT_EQ(Drawer.AlphaMaskFit(YRect{0, 0, 19, 19}, nullptr, YRect{0, 0, 31, 15}, 0, colour, 3, YPoint{-1, 0}),
            (YRect{0, 5, 19, 14}));
  EXPECT_TRUE(Drawer.DrawCalls().empty());
}

// ---- centred and fitted to the width ----

TEST_F(YDrawerBitmaps, PaintBitmapCenteredStretchesTheWholeBitmapAroundThePoint) {
  Drawer.PaintBitmapCentered(YPoint{10, 10}, &Small, YPoint{5, 4}, 90, 2);
  Drawer.PaintBitmapCentered(YPoint{-3, -3}, &Small, YPoint{5, 5}, 90, 2);
  Drawer.PaintBitmapCentered(YPoint{0, 0}, nullptr, YPoint{5, 5}, 90, 2);
  EXPECT_EQ(Drawer.DrawCalls(), (Calls{"StretchBlt (8, 8, 12, 11) S (0, 0, 19, 9) 90 2",
                                       "StretchBlt (-5, -5, -1, -1) S (0, 0, 19, 9) 90 2"}));
}

TEST_F(YDrawerBitmaps, PaintBitmapFitWidthFillsBelowWithKeptRowsOrTheColour) {
  // Small is 20 x 10: at 40 pixels wide it is 20 high.
  const struct {
    const char* Label;
    YBitmap* Bitmap;
    YRect Rect;
    int32_t Kept;
    uint32_t Colour;
    Calls Expected;
  } cases[] = {
      {"the colour below, alpha times opacity",
       &Small,
       {0, 0, 39, 99},
       0,
       0x80FF0000,
       {"StretchBlt (0, 0, 39, 19) S (0, 0, 19, 9) 128 1", "FillRectangle (0, 20, 39, 99) 0x40FF0000 1"}},
      {"an invisible colour fills nothing",
       &Small,
       {0, 0, 39, 99},
       0,
       0x00FF0000,
       {"StretchBlt (0, 0, 39, 19) S (0, 0, 19, 9) 128 1"}},
      {"two kept rows stretched below",
       &Small,
       {0, 0, 39, 99},
       2,
       0x80FF0000,
       {"StretchBlt (0, 0, 39, 15) S (0, 0, 19, 7) 128 1", "StretchBlt (0, 16, 39, 99) S (0, 8, 19, 9) 128 1"}},
      {"nothing left below",
       &Small,
       {0, 0, 39, 19},
       0,
       0xFFFFFFFF,
       {"StretchBlt (0, 0, 39, 19) S (0, 0, 19, 9) 128 1"}},
      // A bitmap without pixels would divide by its width.
      {"empty bitmap", &Empty, {0, 0, 39, 99}, 0, 0xFFFFFFFF, {}},
      {"null bitmap", nullptr, {0, 0, 39, 99}, 0, 0xFFFFFFFF, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    Drawer.Clear();
    Drawer.PaintBitmapFitWidth(c.Rect, c.Bitmap, c.Kept, YColor::FromValue(c.Colour), 128, BlendAlphaBlend);
    EXPECT_EQ(Drawer.DrawCalls(), c.Expected);
  }
}

// ---- layouts ----

TEST_F(YDrawerBitmaps, PaintBitmapLayoutChoosesTheBlitByLayout) {
  const YRect rect{1, 2, 30, 40};
  const YRect source{0, 0, 8, 8};
  const struct {
    uint8_t Layout;
    const char* Call;
  } cases[] = {
      {LayoutStretch, "StretchBlt (1, 2, 30, 40) N (0, 0, 8, 8) 255 4"},
      {LayoutHPattern, "StretchBltV (1, 2, 30, 40) N (0, 0, 8, 8) 255 4"},
      {LayoutVPattern, "StretchBltH (1, 2, 30, 40) N (0, 0, 8, 8) 255 4"},
      {LayoutPattern, "PatBlt (1, 2, 30, 40) N (0, 0, 8, 8) 255 4"},
      {4, nullptr},
      {5, nullptr},
      {6, nullptr},
      {7, nullptr},
      {0x1C, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Layout));
    Drawer.Clear();
    Drawer.PaintBitmapLayout(rect, &Nine, source, c.Layout, 255, BlendScreen);
    EXPECT_EQ(Drawer.DrawCalls(), c.Call ? Calls{c.Call} : Calls{});
  }
}

TEST_F(YDrawerBitmaps, AnUnknownLayoutRaisesItsMessage) {
  for (const uint8_t layout : {uint8_t(8), uint8_t(0x20), uint8_t(0xFF & ~4)}) {
    SCOPED_TRACE(int(layout));
    try {
      Drawer.PaintBitmapLayout(YRect{0, 0, 9, 9}, &Nine, YRect{0, 0, 8, 8}, layout, 255, 1);
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      EXPECT_EQ(e.GetMessage(), YString("Invalid bitmap layout flags specified for processing."));
    }
  }
  // An empty bitmap is refused before the layout is looked at.
  Drawer.PaintBitmapLayout(YRect{0, 0, 9, 9}, &Empty, YRect{0, 0, 8, 8}, 8, 255, 1);
  EXPECT_TRUE(Drawer.DrawCalls().empty());
}

// ---- nine pieces ----

TEST_F(YDrawerBitmaps, PaintBitmapBordersDrawsNinePieces) {
  const struct {
    const char* Label;
    YRect Dest;
    YPoint Borders;
    double Scale;
    double Used;
    Calls Expected;
  } cases[] = {
      {"borders 6 on a 9 x 9 bitmap are 4: corners 1:1",
       {0, 0, 29, 19},
       {6, 6},
       1.0,
       1.0,
       {"StretchBltV (4, 0, 25, 3) N (4, 0, 4, 3) 99 5", "StretchBltV (4, 16, 25, 19) N (4, 5, 4, 8) 99 5",
        "BitBlt (0, 0, 3, 3) N (0, 0) 99 5", "BitBlt (0, 16, 3, 19) N (0, 5) 99 5",
        "BitBlt (26, 0, 29, 3) N (5, 0) 99 5", "BitBlt (26, 16, 29, 19) N (5, 5) 99 5",
        "StretchBltH (0, 4, 3, 15) N (0, 4, 3, 4) 99 5", "StretchBltH (26, 4, 29, 15) N (5, 4, 8, 4) 99 5",
        "PatBlt (4, 4, 25, 15) N (4, 4, 4, 4) 99 5"}},
      {"six pixels wide with border 4: scale 5 / 8, corners of 2",
       {0, 0, 5, 19},
       {4, 4},
       1.0,
       0.625,
       {"StretchBltV (2, 0, 3, 1) N (4, 0, 4, 3) 99 5", "StretchBltV (2, 18, 3, 19) N (4, 5, 4, 8) 99 5",
        "StretchBlt (0, 0, 1, 1) N (0, 0, 3, 3) 99 5", "StretchBlt (0, 18, 1, 19) N (0, 5, 3, 8) 99 5",
        "StretchBlt (4, 0, 5, 1) N (5, 0, 8, 3) 99 5", "StretchBlt (4, 18, 5, 19) N (5, 5, 8, 8) 99 5",
        "StretchBltH (0, 2, 1, 17) N (0, 4, 3, 4) 99 5", "StretchBltH (4, 2, 5, 17) N (5, 4, 8, 4) 99 5",
        "PatBlt (2, 2, 3, 17) N (4, 4, 4, 4) 99 5"}},
      {"a scale asked for scales the corners",
       {0, 0, 99, 49},
       {2, 4},
       1.5,
       1.5,
       {"StretchBltV (3, 0, 96, 5) N (2, 0, 6, 3) 99 5", "StretchBltV (3, 44, 96, 49) N (2, 5, 6, 8) 99 5",
        "StretchBlt (0, 0, 2, 5) N (0, 0, 1, 3) 99 5", "StretchBlt (0, 44, 2, 49) N (0, 5, 1, 8) 99 5",
        "StretchBlt (97, 0, 99, 5) N (7, 0, 8, 3) 99 5", "StretchBlt (97, 44, 99, 49) N (7, 5, 8, 8) 99 5",
        "StretchBltH (0, 6, 2, 43) N (0, 4, 1, 4) 99 5", "StretchBltH (97, 6, 99, 43) N (7, 4, 8, 4) 99 5",
        "PatBlt (3, 6, 96, 43) N (2, 4, 6, 4) 99 5"}},
      {"equal spans unscaled: one blit",
       {10, 10, 18, 18},
       {4, 4},
       1.0,
       1.0,
       {"BitBlt (10, 10, 18, 18) N (0, 0) 99 5"}},
      {"equal spans without borders: one blit whatever the scale",
       {10, 10, 18, 18},
       {0, 0},
       3.0,
       1.0,
       {"BitBlt (10, 10, 18, 18) N (0, 0) 99 5"}},
      {"no borders: the centre layout alone",
       {0, 0, 29, 19},
       {0, -2},
       1.0,
       1.0,
       {"PatBlt (0, 0, 29, 19) N (0, 0, 8, 8) 99 5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    Drawer.Clear();
    const double used = Drawer.PaintBitmapBorders(c.Dest, &Nine, YRect{0, 0, 8, 8}, c.Borders, LayoutPattern,
                                                  LayoutHPattern, LayoutVPattern, 99, BlendModulateScreen, c.Scale);
    EXPECT_DOUBLE_EQ(used, c.Used);
    EXPECT_EQ(Drawer.DrawCalls(), c.Expected);
  }
}

TEST_F(YDrawerBitmaps, PaintBitmapBordersOfNothingDrawsNothing) {
  EXPECT_EQ(Drawer.PaintBitmapBorders(YRect{0, 0, 9, 9}, &Empty, YRect{0, 0, 8, 8}, YPoint{2, 2}, 0, 0, 0, 255, 1,
                                      2.0),
            1.0);
  EXPECT_EQ(Drawer.PaintBitmapBorders(YRect{0, 0, 9, 9}, nullptr, YRect{0, 0, 8, 8}, YPoint{2, 2}, 0, 0, 0, 255, 1,
                                      2.0),
            1.0);
  EXPECT_TRUE(Drawer.DrawCalls().empty());
}

}  // namespace
