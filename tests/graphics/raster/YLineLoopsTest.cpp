#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/CoverageRecorder.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YLineLoops.h"

namespace ylineloops_test {

namespace {

// The pixels a loop touches, in order, on a bitmap of width x height.
template <class Draw>
std::vector<Touch> Touches(Draw draw, int32_t width = 40, int32_t height = 40, YRect clip = YRect{0, 0, 39, 39}) {
  YBitmap bitmap(width, height);
  bitmap.SetClipRect(clip);
  return RecordTouches(bitmap, [&] { draw(bitmap); });
}

const YColor Opaque = Q(10, 20, 30, 255);

std::vector<Touch> Segment(YPoint a, YPoint b, YRect clip = YRect{0, 0, 39, 39}) {
  return Touches([&](YBitmap& bitmap) { LineSegment<CoverageRecorder>(bitmap, a, b, Opaque); }, 40, 40, clip);
}

std::vector<Touch> Antialiased(YPointF a, YPointF b, YRect clip = YRect{0, 0, 39, 39}) {
  const int32_t height = clip.Bottom + 1;
  return Touches([&](YBitmap& bitmap) { AntialiasedLine<CoverageRecorder>(bitmap, a, b, Opaque); }, 40, height, clip);
}

// Coverage per pixel, summed over every touch.
std::map<std::pair<int32_t, int32_t>, uint32_t> Sum(const std::vector<Touch>& touches) {
  std::map<std::pair<int32_t, int32_t>, uint32_t> sums;
  for (const Touch& t : touches) sums[{t.Pixel.X, t.Pixel.Y}] += t.Coverage;
  return sums;
}

// ---- integer segments ----

struct SegmentCase {
  const char* Name;
  YPoint A, B;
  YRect Clip;
  std::vector<Touch> Expected;
};

const YRect Whole{0, 0, 39, 39};

const SegmentCase SegmentCases[] = {
    {"two by one", {0, 0}, {2, 1}, Whole, {{{0, 0}, 255}, {{1, 1}, 127}, {{1, 0}, 128}, {{2, 1}, 255}}},
    {"three by one",
     {0, 0},
     {3, 1},
     Whole,
     {{{0, 0}, 255}, {{1, 0}, 170}, {{1, 1}, 85}, {{2, 1}, 170}, {{2, 0}, 85}, {{3, 1}, 255}}},
    {"one by three, y-major",
     {0, 0},
     {1, 3},
     Whole,
     {{{0, 0}, 255}, {{0, 1}, 170}, {{1, 1}, 85}, {{1, 2}, 170}, {{0, 2}, 85}, {{1, 3}, 255}}},
    {"horizontal", {2, 5}, {5, 5}, Whole, {{{2, 5}, 255}, {{3, 5}, 255}, {{4, 5}, 255}, {{5, 5}, 255}}},
    {"single point", {7, 7}, {7, 7}, Whole, {{{7, 7}, 255}}},
    {"empty clip", {0, 0}, {5, 5}, YRect{3, 3, 2, 9}, {}},
    // Clipped at x = 2: the walk starts anew at the boundary point (2, 1).
    {"clipped start",
     {-2, -1},
     {4, 2},
     YRect{2, 0, 39, 39},
     {{{2, 1}, 255}, {{3, 2}, 127}, {{3, 1}, 128}, {{4, 2}, 255}}},
    // Cut at x = 4, where y = 2: the clipped end gets full coverage.
    {"clipped end",
     {0, 0},
     {10, 5},
     YRect{0, 0, 4, 39},
     {{{0, 0}, 255}, {{1, 1}, 127}, {{1, 0}, 128}, {{2, 1}, 255}, {{3, 2}, 127}, {{3, 1}, 128}, {{4, 2}, 255}}},
};

class IntegerSegment : public testing::TestWithParam<SegmentCase> {};

TEST_P(IntegerSegment, CoversAsTabled) {
  const SegmentCase& c = GetParam();
  EXPECT_EQ(Segment(c.A, c.B, c.Clip), c.Expected);
  // Swapped ends give the same pixels at the same coverages.
  EXPECT_EQ(Sum(Segment(c.B, c.A, c.Clip)), Sum(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, IntegerSegment, testing::ValuesIn(SegmentCases),
                         [](const testing::TestParamInfo<SegmentCase>& info) { return TestName(info.param.Name); });

// Geometry of random segments: in every column of an x-major line (row of a
// y-major one) the shares add to 255 and their weighted centre lies within
// half a pixel of the ideal line; every pixel is touched once; both ends get 255.
TEST(IntegerSegment, SplitsEachStepAroundTheIdealLine) {
  Random random{3};
  for (int32_t i = 0; i < 400; ++i) {
    const YPoint a{int32_t(random.Next() % 40), int32_t(random.Next() % 40)};
    const YPoint b{int32_t(random.Next() % 40), int32_t(random.Next() % 40)};
    if (a == b) continue;
    const std::vector<Touch> touches = Segment(a, b);
    const auto sums = Sum(touches);
    ASSERT_EQ(sums.size(), touches.size()) << "a pixel touched twice";
    EXPECT_EQ(sums.at({a.X, a.Y}), 255u);
    EXPECT_EQ(sums.at({b.X, b.Y}), 255u);
    const bool xMajor = std::abs(b.X - a.X) > std::abs(b.Y - a.Y);
    std::map<int32_t, std::pair<uint32_t, double>> lines;  // major coordinate -> (total, weighted minor)
    for (const Touch& t : touches) {
      const int32_t major = xMajor ? t.Pixel.X : t.Pixel.Y, minor = xMajor ? t.Pixel.Y : t.Pixel.X;
      lines[major].first += t.Coverage;
      lines[major].second += double(minor) * t.Coverage;
    }
    const int32_t majorA = xMajor ? a.X : a.Y, majorB = xMajor ? b.X : b.Y;
    ASSERT_EQ(lines.size(), size_t(std::abs(majorB - majorA) + 1));
    for (const auto& [major, line] : lines) {
      EXPECT_EQ(line.first, 255u) << "segment " << i << " at " << major;
      const double t = double(major - majorA) / (majorB - majorA);
      const double ideal = xMajor ? a.Y + t * (b.Y - a.Y) : a.X + t * (b.X - a.X);
      EXPECT_LE(std::fabs(line.second / line.first - ideal), 0.5) << "segment " << i << " at " << major;
    }
  }
}

// ---- anti-aliased segments ----

TEST(AntialiasedSegment, SplatsIntegerWeights) {
  const struct {
    const char* Name;
    YPointF Point;
    std::vector<Touch> Expected;
  } cases[] = {
      {"whole pixel", {3, 4}, {{{3, 4}, 255}}},
      {"pixel corner", {3.5, 4.5}, {{{4, 5}, 63}, {{4, 4}, 64}, {{3, 5}, 63}, {{3, 4}, 64}}},
      {"a quarter right", {3.25, 4}, {{{4, 4}, 63}, {{3, 4}, 192}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Antialiased(c.Point, c.Point), c.Expected) << c.Name;
  }
}

TEST(AntialiasedSegment, WalksOnePixelLengthPerSplat) {
  // From (2, 3) to (7, 3): whole pixels 2 to 7, nothing else.
  const std::vector<Touch> whole = Antialiased({2, 3}, {7, 3});
  ASSERT_EQ(whole.size(), 6u);
  for (int32_t x = 2; x <= 7; ++x) EXPECT_EQ(whole[size_t(x - 2)], (Touch{{x, 3}, 255}));
  // The far end is splatted only when the length is whole.
  EXPECT_EQ(Antialiased({2, 3}, {7.5, 3}), whole);
  // Walked from the left end either way.
  EXPECT_EQ(Antialiased({9.7, 3.6}, {2.3, 3.6}), Antialiased({2.3, 3.6}, {9.7, 3.6}));
}

TEST(AntialiasedSegment, SteepSegmentsWalkDownFromTheirUpperEnd) {
  // |ux| = 0.05 / 59 < 0.001: y decides the walk.
  const YRect tall{0, 0, 39, 63};
  const std::vector<Touch> up = Antialiased({10, 60}, {10.05, 1}, tall);
  const std::vector<Touch> down = Antialiased({10.05, 1}, {10, 60}, tall);
  EXPECT_EQ(up, down);
  // The first splat at (10.05, 1): fx = 12, fy = 0.
  ASSERT_GE(up.size(), 2u);
  EXPECT_EQ(up[0], (Touch{{11, 1}, 12}));
  EXPECT_EQ(up[1], (Touch{{10, 1}, 243}));
  int32_t lowest = 0;
  for (const Touch& t : up) lowest = std::max(lowest, t.Pixel.Y);
  EXPECT_EQ(lowest, 60);
}

TEST(AntialiasedSegment, TotalCoverageFollowsTheLength) {
  // Each splat gives 252 to 255 in all (four truncated shares of 65535 / 256),
  // and a segment of length L makes floor(L) + 1 splats, one more or fewer
  // where rounding decides: L x 255 within 2 x 255 + 4 L.
  Random random{11};
  for (int32_t i = 0; i < 300; ++i) {
    const auto coordinate = [&random] { return 2.0 + (random.Next() % 3500) / 100.0; };
    YPointF a{coordinate(), coordinate()}, b{coordinate(), coordinate()};
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    const std::vector<Touch> forward = Antialiased(a, b);
    uint32_t total = 0;
    for (const Touch& t : forward) total += t.Coverage;
    EXPECT_NEAR(double(total), length * 255, 2 * 255 + 4 * length) << i;
    // Swapping the ends changes no pixel, not even the order of the blends.
    EXPECT_EQ(Antialiased(b, a), forward) << i;
  }
}

TEST(AntialiasedSegment, StaysInsideTheClip) {
  // A clip one pixel wide or high draws nothing.
  EXPECT_TRUE(Antialiased({0, 5}, {39, 5}, YRect{0, 5, 39, 5}).empty());
  EXPECT_TRUE(Antialiased({5, 0}, {5, 39}, YRect{5, 0, 5, 39}).empty());
  // A vertical segment on the clip's right column never reaches the next one.
  for (const Touch& t : Antialiased({20, 2.5}, {20, 30.5}, YRect{0, 0, 20, 39})) EXPECT_EQ(t.Pixel.X, 20);
  const YRect clip{5, 6, 30, 25};
  const std::vector<Touch> crossing = Antialiased({-20, -7.3}, {60, 51.1}, clip);
  EXPECT_FALSE(crossing.empty());
  for (const Touch& t : crossing) EXPECT_TRUE(clip.Contains(t.Pixel.X, t.Pixel.Y)) << t.Pixel.X << ", " << t.Pixel.Y;
}

TEST(AntialiasedSegment, EndsForAnyInput) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double huge = std::numeric_limits<double>::max();
  EXPECT_TRUE(Antialiased({nan, 3}, {7, 3}).empty());
  EXPECT_TRUE(Antialiased({2, 3}, {inf, 3}).empty());
  EXPECT_TRUE(Antialiased({-inf, -inf}, {inf, inf}).empty());
  // Differences of huge finite ends overflow inside the clip; nothing is drawn
  // from the NaN that gives, and the call returns.
  EXPECT_TRUE(Antialiased({-huge, -huge}, {huge, huge}).empty());
  // Large but sound ends are clipped and drawn.
  EXPECT_FALSE(Antialiased({-1e300, 20}, {1e300, 20}).empty());
}

}  // namespace

}  // namespace ylineloops_test
