// The accumulating strokes of alpha masks: AddCircle beside the replacing
// FillCircle (both share one disc), and DrawLine's samples spread over four
// pixels, clipped and held at 255.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cstdint>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/YAlphaMask.h"

namespace YAlphaMaskStrokesTest {

// A mask filled with the value, its changed flag clear.
struct Blank : YAlphaMask {
  Blank(int32_t width, int32_t height, uint8_t value = 0) {
    Create(width, height);
    Fill(value);
    ClearChanged();
  }
};

uint8_t At(const YAlphaMask& mask, int32_t x, int32_t y) { return mask.GetRow(y)[x]; }

// What one sample at (x, y) adds to a pixel, from the weights
// (256 - fx or fx + 1) x (255 - fy or fy) of its four neighbours.
uint8_t SampleShare(double x, double y, int32_t dx, int32_t dy, uint8_t value) {
  const int32_t fx = int32_t((x - int32_t(x)) * 255.0), fy = int32_t((y - int32_t(y)) * 255.0);
  const int32_t wx = dx == 0 ? 256 - fx : fx + 1, wy = dy == 0 ? 255 - fy : fy;
  return uint8_t(((value + 1) * ((wx * wy) >> 8)) >> 8);
}

TEST(YAlphaMaskStrokes, AddedDiscOnAnEmptyMaskIsTheReplacingDisc) {
  for (const uint8_t value : {uint8_t(255), uint8_t(128), uint8_t(1)}) {
    Blank added(9, 9), replaced(9, 9);
    added.AddCircle({4, 4}, 3, value);
    replaced.FillCircle({4, 4}, 3, value);
    EXPECT_EQ(CoverageBytes(added), CoverageBytes(replaced)) << int32_t(value);
    EXPECT_TRUE(added.IsChanged());
  }
}

TEST(YAlphaMaskStrokes, AddedDiscAccumulatesWhereFillCircleReplaces) {
  Blank disc(9, 9);
  disc.FillCircle({4, 4}, 3, 100);
  Blank added(9, 9, 100), replaced(9, 9, 100);
  added.AddCircle({4, 4}, 3, 100);
  replaced.FillCircle({4, 4}, 3, 100);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      const uint8_t d = At(disc, x, y);
      EXPECT_EQ(At(added, x, y), d == 0 ? 100 : std::min(255, 100 + d)) << x << ", " << y;
      EXPECT_EQ(At(replaced, x, y), d == 0 ? 100 : d) << x << ", " << y;
    }
  // Twice over the interior: 100 + 100 + 100 held at 255.
  added.AddCircle({4, 4}, 3, 100);
  EXPECT_EQ(At(added, 4, 4), 255);
}

TEST(YAlphaMaskStrokes, AddedDiscWhoseSquareMissesTheClipChangesNothing) {
  for (const YPoint centre : {YPoint{-3, 4}, YPoint{11, 4}, YPoint{4, -3}, YPoint{4, 11}}) {
    Blank mask(9, 9, 7);
    mask.AddCircle(centre, 2, 255);
    EXPECT_EQ(CoverageBytes(mask), std::vector<uint8_t>(81, 7)) << centre.X << ", " << centre.Y;
    EXPECT_FALSE(mask.IsChanged());
  }
  // A square that reaches into the mask draws its part.
  Blank edge(9, 9);
  edge.AddCircle({-2, 4}, 2, 255);
  EXPECT_GT(At(edge, 0, 4), 0);
}

TEST(YAlphaMaskStrokes, LinesOnPixelCentresCoverTheirPixelsFully) {
  const struct {
    YPointF From, To;
    int32_t X0, Y0, X1, Y1;
  } cases[] = {
      {{1, 2}, {5, 2}, 1, 2, 5, 2},                                // along a row
      {{5, 2}, {1, 2}, 1, 2, 5, 2},                                // the same backwards
      {{3, 1}, {3, 5}, 3, 1, 3, 5},                                // along a column, walked by rows
      {{3, 5}, {3, 1}, 3, 1, 3, 5}, {{2, 2}, {2, 2}, 2, 2, 2, 2},  // a point: one sample
  };
  for (const auto& c : cases) {
    Blank mask(8, 8);
    mask.DrawLine(c.From, c.To, 255);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const bool on = x >= c.X0 && x <= c.X1 && y >= c.Y0 && y <= c.Y1;
        EXPECT_EQ(At(mask, x, y), on ? 255 : 0) << c.From.X << "," << c.From.Y << " at " << x << ", " << y;
      }
    EXPECT_TRUE(mask.IsChanged());
  }
}

TEST(YAlphaMaskStrokes, SamplesBetweenRowsSplitBetweenTheTwo) {
  for (const uint8_t value : {uint8_t(255), uint8_t(127)}) {
    Blank mask(8, 8);
    mask.DrawLine({1, 2.5}, {5, 2.5}, value);
    for (int32_t x = 1; x <= 5; ++x) {
      EXPECT_EQ(At(mask, x, 2), SampleShare(x, 2.5, 0, 0, value)) << x;
      EXPECT_EQ(At(mask, x, 3), SampleShare(x, 2.5, 0, 1, value)) << x;
    }
    EXPECT_EQ(At(mask, 1, 2), value == 255 ? 128 : 64);
    EXPECT_EQ(At(mask, 1, 3), value == 255 ? 127 : 63);
    EXPECT_EQ(At(mask, 6, 2), 0);
  }
}

TEST(YAlphaMaskStrokes, ASampleInsideAPixelFeedsItsThreeNeighbours) {
  // A point at (2.4, 3.6): all four pixels get their share.
  Blank mask(6, 6);
  mask.DrawLine({2.4, 3.6}, {2.4, 3.6}, 255);
  for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
    EXPECT_EQ(At(mask, 2 + dx, 3 + dy), SampleShare(2.4, 3.6, dx, dy, 255)) << dx << ", " << dy;
  // 2.4 - 2 and 3.6 - 3 scale to 101 and 153 (truncated): 155 x 102 and
  // 102 x 153 over 256.
  EXPECT_EQ(At(mask, 2, 3), 61);
  EXPECT_EQ(At(mask, 3, 4), 60);
}

TEST(YAlphaMaskStrokes, LinesAreClippedToTheMask) {
  Blank mask(6, 6);
  mask.DrawLine({-10, 2}, {20, 2}, 255);
  for (int32_t x = 0; x < 6; ++x) EXPECT_EQ(At(mask, x, 2), 255) << x;
  const std::vector<uint8_t> bytes = CoverageBytes(mask);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 255), 6);

  Blank outside(6, 6, 9);
  outside.DrawLine({-10, -2}, {20, -2}, 255);
  outside.DrawLine({8, 0}, {8, 5}, 255);
  EXPECT_EQ(CoverageBytes(outside), std::vector<uint8_t>(36, 9));
  EXPECT_FALSE(outside.IsChanged());

  YAlphaMask empty;
  empty.DrawLine({0, 0}, {3, 3}, 255);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(YAlphaMaskStrokes, StrokesMeetingSaturateAt255) {
  Blank disc(12, 12), line(12, 12), both(12, 12);
  disc.AddCircle({5, 5}, 2, 255);
  line.DrawLine({0, 4.5}, {11, 4.5}, 255);
  both.AddCircle({5, 5}, 2, 255);
  both.DrawLine({0, 4.5}, {11, 4.5}, 255);
  int32_t saturated = 0;
  for (int32_t y = 0; y < 12; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const int32_t sum = At(disc, x, y) + At(line, x, y);
      EXPECT_EQ(At(both, x, y), std::min(255, sum)) << x << ", " << y;
      saturated += sum > 255 ? 1 : 0;
    }
  EXPECT_GT(saturated, 0);
  // The same line twice: every touched byte at least doubles, none wraps.
  line.DrawLine({0, 4.5}, {11, 4.5}, 255);
  EXPECT_EQ(At(line, 3, 4), 255);
  EXPECT_EQ(At(line, 3, 5), 254);
}

}  // namespace YAlphaMaskStrokesTest
