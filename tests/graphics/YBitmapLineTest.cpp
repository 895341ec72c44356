// The waveform's own line and averaging plot: the Bresenham weights of a
// shallow line worked out by hand, the end point at full weight, clipping,
// and the averaging of a second plot over a first.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "graphics/YBitmap.h"

namespace {

constexpr YColor Red{0, 0, 255, 255};

// The alpha of every pixel that is not transparent.
std::map<std::pair<int32_t, int32_t>, int32_t> Touched(const YBitmap& bitmap) {
  std::map<std::pair<int32_t, int32_t>, int32_t> touched;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
      if (bitmap.GetPixel(x, y).Alpha != 0) touched[{x, y}] = bitmap.GetPixel(x, y).Alpha;
  return touched;
}

TEST(BitmapLine, ShallowLineWeights) {
  // (0, 0) to (4, 2): the error term alternates between the pixel on the line
  // and a share of 128 for its neighbour above; the end point is plotted last
  // at full weight. Alphas on a transparent bitmap are the weights (the floor
  // of 240 scaled by the same weight stays below them).
  YBitmap bitmap(8, 4);
  bitmap.Fill(YColor{});
  bitmap.DrawLine(YPoint{0, 0}, YPoint{4, 2}, YLineColor{Red, 240});
  const std::map<std::pair<int32_t, int32_t>, int32_t> expected = {
      {{0, 0}, 255}, {{1, 1}, 127}, {{1, 0}, 128}, {{2, 1}, 255}, {{3, 2}, 127}, {{3, 1}, 128}, {{4, 2}, 255},
  };
  EXPECT_EQ(Touched(bitmap), expected);
  EXPECT_EQ(bitmap.GetPixel(1, 1), Red.WithAlpha(127));
  EXPECT_TRUE(bitmap.IsChanged());

  // Drawn backwards, the walk starts at the other end.
  YBitmap backwards(8, 4);
  backwards.Fill(YColor{});
  backwards.DrawLine(YPoint{4, 2}, YPoint{0, 0}, YLineColor{Red, 240});
  EXPECT_EQ(Touched(backwards).size(), 7u);
}

TEST(BitmapLine, ClippedAndDegenerate) {
  YBitmap bitmap(10, 10);
  bitmap.Fill(YColor{});
  bitmap.SetClipRect(YRect{2, 2, 7, 7});
  bitmap.DrawLine(YPoint{-5, 4}, YPoint{20, 4}, YLineColor{Red, 240});
  const auto touched = Touched(bitmap);
  ASSERT_EQ(touched.size(), 6u);
  EXPECT_EQ(touched.begin()->first, std::make_pair(2, 4));
  EXPECT_EQ(touched.rbegin()->first, std::make_pair(7, 4));

  YBitmap point(4, 4);
  point.Fill(YColor{});
  point.DrawLine(YPoint{1, 1}, YPoint{1, 1}, YLineColor{Red.WithAlpha(100), 240});
  // Only the end point: alpha (100 x 255 + 255) / 256 = 100, raised to the floor of 240.
  EXPECT_EQ(Touched(point), (std::map<std::pair<int32_t, int32_t>, int32_t>{{{1, 1}, 240}}));

  YBitmap outside(4, 4);
  outside.Fill(YColor{});
  outside.DrawLine(YPoint{10, 10}, YPoint{20, 12}, YLineColor{Red, 240});
  EXPECT_TRUE(Touched(outside).empty());
}

TEST(BitmapLine, AveragingPlot) {
  YBitmap bitmap(1, 1);
  struct Case {
    YColor Pixel;
    YColor Color;
    uint32_t Alpha;
    uint32_t Floor;
    YColor Result;
  } const cases[] = {
      // A transparent pixel takes the colour with the plot's alpha.
      {{10, 20, 30, 0}, {100, 110, 120, 255}, 77, 240, {100, 110, 120, 240}},
      // Opaque plots average the colour channels.
      {{10, 20, 31, 200}, {100, 110, 120, 255}, 255, 240, {55, 65, 75, 240}},
      // Alpha 0 changes only the alpha floor.
      {{10, 20, 30, 250}, {100, 110, 120, 255}, 0, 240, {10, 20, 30, 250}},
      // Partial: ((c + d) / 2 x a + d x (255 - a)) / 256.
      {{10, 20, 30, 100},
       {100, 110, 120, 255},
       128,
       0,
       {uint8_t((55 * 128 + 10 * 127) / 256), uint8_t((65 * 128 + 20 * 127) / 256),
        uint8_t((75 * 128 + 30 * 127) / 256), 100}},
  };
  for (const Case& c : cases) {
    bitmap.SetPixel(0, 0, c.Pixel);
    bitmap.PlotAverage(0, 0, c.Color, c.Alpha, c.Floor);
    EXPECT_EQ(bitmap.GetPixel(0, 0), c.Result) << c.Alpha;
  }
}

}  // namespace
