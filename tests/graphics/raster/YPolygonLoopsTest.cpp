// The polygon filler: edge building, the sorts, the span rule and the walk,
// read through a recording operator; random contours against an independent
// point-in-polygon test.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "graphics/raster/CoverageRecorder.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YPolygonLoops.h"

namespace {

using Pixel = std::pair<int32_t, int32_t>;  // (x, y)
using Pixels = std::set<Pixel>;

YPolygonEdgeList ContourEdges(const std::vector<YPoint>& contour) {
  YPolygonEdgeList edges;
  AppendContour(edges, int32_t(contour.size()), [&](int32_t i) { return contour[size_t(i)]; });
  return edges;
}

// How often the filler hands each pixel to its operator.
std::map<Pixel, int32_t> Counts(YPolygonEdgeList& edges, YRect clip, int32_t width = 40, int32_t height = 40) {
  YBitmap bitmap(width, height);
  bitmap.SetClipRect(clip);
  std::map<Pixel, int32_t> counts;
  for (const Touch& t : RecordTouches(bitmap, [&] { FillPolygonEdges<CoverageRecorder>(bitmap, edges, Q(1, 2, 3)); }))
    ++counts[{t.Pixel.X, t.Pixel.Y}];
  return counts;
}

// The pixels painted, each checked to be painted once.
Pixels Painted(YPolygonEdgeList& edges, YRect clip = YRect{0, 0, 39, 39}, int32_t width = 40, int32_t height = 40) {
  Pixels pixels;
  for (const auto& [pixel, count] : Counts(edges, clip, width, height)) {
    EXPECT_EQ(count, 1) << "(" << pixel.first << ", " << pixel.second << ") painted more than once";
    pixels.insert(pixel);
  }
  return pixels;
}

Pixels Painted(const std::vector<YPoint>& contour, YRect clip = YRect{0, 0, 39, 39}) {
  YPolygonEdgeList edges = ContourEdges(contour);
  return Painted(edges, clip);
}

// Every pixel of the inclusive rectangle.
Pixels Block(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Pixels pixels;
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = left; x <= right; ++x) pixels.insert({x, y});
  return pixels;
}

std::vector<YPolygonEdge> Listed(const YPolygonEdgeList& edges) { return {edges.begin(), edges.end()}; }

// ---- edge building ----

TEST(YPolygonLoops, EdgesAreBuiltFromTheClosingSegmentOnAndHorizontalsAreDropped) {
  const YPolygonEdgeList edges = ContourEdges({{0, 0}, {4, 0}, {4, 4}, {-2, 9}});
  const std::vector<YPolygonEdge> expected = {{0, 0, 0, -2, 9, -1},  // (-2, 9) to (0, 0): upward
                                              {4 << 16, 4, 0, 4, 4,
                                               1},  // (4, 0) to (4, 4); (0, 0) to (4, 0) is horizontal
                                              {4 << 16, 4, 4, -2, 9, 1}};  // (4, 4) to (-2, 9)
  EXPECT_EQ(Listed(edges), expected);
  // A negative column keeps its 16-bit place in the fixed-point x.
  EXPECT_EQ(ContourEdges({{-3, 1}, {5, 2}})[0].XFixed, -3 * 65536);
  EXPECT_TRUE(ContourEdges({{1, 5}, {9, 5}, {3, 5}}).IsEmpty());
  EXPECT_TRUE(ContourEdges({}).IsEmpty());
}

TEST(YPolygonLoops, EdgeXIsExactFromTheEndPoints) {
  const YPolygonEdge edge{0, 3, 0, 4, 4, 1};
  EXPECT_EQ(PolygonEdgeX(edge, 0), 3 << 16);
  EXPECT_EQ(PolygonEdgeX(edge, 1), (3 << 16) + 16384);
  EXPECT_EQ(PolygonEdgeX(edge, 4), 4 << 16) << "the last line stands exactly on the bottom end";
  // Truncation toward zero on a leftward edge: 1/3 of -65536 is -21845.33.
  EXPECT_EQ(PolygonEdgeX(YPolygonEdge{0, 5, 0, 4, 3, 1}, 1), (5 << 16) - 21845);
  // An edge over nearly the whole 32-bit range of lines: the product needs
  // more than 64 bits and the quotient is still exact.
  const YPolygonEdge tall{0, -30000, INT32_MIN, 30000, INT32_MAX, 1};
  EXPECT_EQ(PolygonEdgeX(tall, INT32_MAX), 30000 << 16);
  EXPECT_EQ(PolygonEdgeX(tall, 0), int32_t(-30000 * 65536 + int64_t(60000) * 65536 * (int64_t(1) << 31) / 4294967295));
  // Columns beyond 16 bits wrap in the fixed-point x instead of overflowing.
  EXPECT_EQ(PolygonEdgeX(YPolygonEdge{0, 40000, 0, 40000, 2, 1}, 1), int32_t(uint32_t(40000) << 16));
}

// ---- sorts ----

TEST(YPolygonLoops, SortsAreStableOnTheirKeys) {
  // Records 2 and 3 share every key, as where a contour runs back over itself.
  YPolygonEdgeList edges;
  for (const YPolygonEdge& e : std::vector<YPolygonEdge>{{5 << 16, 5, 2, 1, 9, 1},
                                                         {5 << 16, 5, 2, 0, 9, 1},
                                                         {1 << 16, 1, 2, 6, 9, -1},
                                                         {1 << 16, 1, 2, 6, 9, 1},
                                                         {0, 0, 7, 0, 8, 1},
                                                         {1 << 16, 1, 2, 6, 9, 7},
                                                         {5 << 16, 7, 2, 1, 9, 1},
                                                         {0, 0, 1, 0, 3, 1}})
    edges.Add(e);
  SortPolygonEdges(edges);
  const std::vector<YPolygonEdge> byEdgeKeys = {{0, 0, 1, 0, 3, 1},       {1 << 16, 1, 2, 6, 9, -1},
                                                {1 << 16, 1, 2, 6, 9, 1}, {1 << 16, 1, 2, 6, 9, 7},
                                                {5 << 16, 5, 2, 0, 9, 1}, {5 << 16, 5, 2, 1, 9, 1},
                                                {5 << 16, 7, 2, 1, 9, 1}, {0, 0, 7, 0, 8, 1}};
  EXPECT_EQ(Listed(edges), byEdgeKeys);
  SortActiveEdges(edges);
  const std::vector<YPolygonEdge> byX = {{0, 0, 1, 0, 3, 1},       {0, 0, 7, 0, 8, 1},       {1 << 16, 1, 2, 6, 9, -1},
                                         {1 << 16, 1, 2, 6, 9, 1}, {1 << 16, 1, 2, 6, 9, 7}, {5 << 16, 5, 2, 0, 9, 1},
                                         {5 << 16, 5, 2, 1, 9, 1}, {5 << 16, 7, 2, 1, 9, 1}};
  EXPECT_EQ(Listed(edges), byX);
}

TEST(YPolygonLoops, LargeSortsMatchTheStandardStableSort) {
  // Beyond the sort's stack scratch (thousands of edges), with many equal keys.
  Random random{11};
  YPolygonEdgeList edges;
  std::vector<YPolygonEdge> reference;
  for (int32_t i = 0; i < 9000; ++i) {
    const YPolygonEdge e{int32_t(random.Next() % 7) << 16,
                         int32_t(random.Next() % 3),
                         int32_t(random.Next() % 5),
                         int32_t(random.Next() % 3),
                         10,
                         i};
    edges.Add(e);
    reference.push_back(e);
  }
  SortPolygonEdges(edges);
  std::stable_sort(reference.begin(), reference.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) {
    return std::make_tuple(a.YTop, a.XFixed, a.XBottom, a.XTop) < std::make_tuple(b.YTop, b.XFixed, b.XBottom, b.XTop);
  });
  EXPECT_EQ(Listed(edges), reference);
  SortActiveEdges(edges);
  std::stable_sort(reference.begin(), reference.end(),
                   [](const YPolygonEdge& a, const YPolygonEdge& b) { return a.XFixed < b.XFixed; });
  EXPECT_EQ(Listed(edges), reference);
}

TEST(YPolygonLoops, TheCallerFindsItsEdgeListSorted) {
  YPolygonEdgeList edges = ContourEdges({{7, 7}, {2, 0}, {4, 0}, {5, 6}, {4, 0}, {1, 3}});
  std::vector<YPolygonEdge> expected = Listed(edges);
  std::stable_sort(expected.begin(), expected.end(), [](const YPolygonEdge& a, const YPolygonEdge& b) {
    return std::make_tuple(a.YTop, a.XFixed, a.XBottom, a.XTop) < std::make_tuple(b.YTop, b.XFixed, b.XBottom, b.XTop);
  });
  Painted(edges);
  EXPECT_EQ(Listed(edges), expected);
  // Also when nothing can be painted.
  YPolygonEdgeList clipped = ContourEdges({{7, 7}, {2, 0}, {4, 0}, {5, 6}, {4, 0}, {1, 3}});
  EXPECT_TRUE(Painted(clipped, YRect{5, 5, 4, 4}).empty());
  EXPECT_EQ(Listed(clipped), expected);
}

// ---- the worked shapes ----

struct ShapeCase {
  const char* Name;
  std::vector<YPoint> Contour;
  Pixels Expected;
};

Pixels Rows(const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>& rows) {
  Pixels pixels;
  for (const auto& [y, span] : rows)
    for (int32_t x = span.first; x <= span.second; ++x) pixels.insert({x, y});
  return pixels;
}

Pixels Triangle66() {
  Pixels pixels;
  for (int32_t y = 0; y <= 10; ++y)
    for (int32_t x = 0; x <= 10 - y; ++x) pixels.insert({x, y});
  return pixels;
}

const ShapeCase ShapeCases[] = {
    {"closed rectangle 0 0 10 10", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Block(0, 0, 10, 10)},
    {"triangle of 66 pixels", {{0, 0}, {10, 0}, {0, 10}}, Triangle66()},
    {"same triangle turned the other way", {{0, 10}, {10, 0}, {0, 0}}, Triangle66()},
    {"apex line paints the apex alone",
     {{5, 2}, {9, 6}, {1, 6}},
     Rows({{2, {5, 5}}, {3, {4, 6}}, {4, {3, 7}}, {5, {2, 8}}, {6, {1, 9}}})},
    {"span between 3.25 and 3.75 paints column 4",
     {{3, 0}, {6, 4}, {4, 4}},
     Rows({{0, {3, 3}}, {1, {4, 4}}, {2, {4, 4}}, {3, {4, 5}}, {4, {4, 6}}})},
    {"slanted line of three points",
     {{0, 0}, {5, 5}, {10, 10}},
     Rows({{0, {0, 0}},
           {1, {1, 1}},
           {2, {2, 2}},
           {3, {3, 3}},
           {4, {4, 4}},
           {5, {5, 5}},
           {6, {6, 6}},
           {7, {7, 7}},
           {8, {8, 8}},
           {9, {9, 9}},
           {10, {10, 10}}})},
    {"two equal points give the segment",
     {{4, 4}, {4, 4}, {12, 9}},
     {{4, 4}, {6, 5}, {8, 6}, {9, 7}, {11, 8}, {12, 9}}},
    {"three equal points", {{4, 4}, {4, 4}, {4, 4}}, {}},
    {"three points on one row", {{1, 4}, {9, 4}, {5, 4}}, {}},
    {"square of 25", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, Block(0, 0, 4, 4)},
};

class WorkedShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(WorkedShapes, PaintTheirPixelsOnce) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(Painted(c.Contour), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Filler, WorkedShapes, testing::ValuesIn(ShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return TestName(info.param.Name); });

TEST(YPolygonLoops, TheOrderOfCoincidentEdgesDecidesTheZeroWidthPixels) {
  // The contour runs back over its segment from (4, 0) to (5, 6).
  const std::vector<YPoint> contour = {{7, 7}, {2, 0}, {4, 0}, {5, 6}, {4, 0}};
  YPolygonEdgeList appended = ContourEdges(contour);
  YPolygonEdgeList reversed;
  for (int32_t i = appended.GetCount() - 1; i >= 0; --i) reversed.Add(appended[i]);
  const Pixels forward = Painted(appended);
  const Pixels backward = Painted(reversed);
  EXPECT_EQ(forward.size(), 18u);
  for (const Pixel& p : {Pixel{5, 0}, Pixel{5, 1}, Pixel{5, 2}, Pixel{6, 3}}) {
    EXPECT_TRUE(forward.count(p)) << p.first << ", " << p.second;
    EXPECT_FALSE(backward.count(p)) << p.first << ", " << p.second;
  }
  EXPECT_EQ(backward.size(), 14u);
  EXPECT_TRUE(std::includes(forward.begin(), forward.end(), backward.begin(), backward.end()));
}

TEST(YPolygonLoops, AStarIsFilledWithItsCentreOnce) {
  // A five-pointed star as one self-crossing contour: its centre has winding
  // number 2.
  const std::vector<YPoint> star = {{20, 1}, {31, 35}, {2, 14}, {38, 14}, {9, 35}};
  const Pixels pixels = Painted(star);
  EXPECT_TRUE(pixels.count({20, 20}));
  EXPECT_TRUE(pixels.count({20, 14}) && pixels.count({14, 22}) && pixels.count({26, 22}));
  EXPECT_FALSE(pixels.count({20, 33})) << "between the two lower points";
}

TEST(YPolygonLoops, HolesByOrientation) {
  const std::vector<YPoint> outer = {{2, 2}, {29, 2}, {29, 21}, {2, 21}};
  const std::vector<YPoint> innerOpposite = {{10, 8}, {10, 15}, {20, 15}, {20, 8}};
  const std::vector<YPoint> innerSame = {{10, 8}, {20, 8}, {20, 15}, {10, 15}};
  for (const bool opposite : {true, false}) {
    YPolygonEdgeList edges = ContourEdges(outer);
    for (const YPolygonEdge& e : ContourEdges(opposite ? innerOpposite : innerSame)) edges.Add(e);
    Pixels expected = Block(2, 2, 29, 21);
    if (opposite) {
      for (const Pixel& p : Block(11, 9, 19, 14)) expected.erase(p);
    }
    EXPECT_EQ(Painted(edges), expected) << (opposite ? "opposite" : "same");
  }
}

// ---- clipping and the walk ----

TEST(YPolygonLoops, PaintsOnlyInsideTheClip) {
  const std::vector<YPoint> shape = {{-5, -7}, {30, 2}, {12, 45}};
  const Pixels whole = Painted(shape, YRect{0, 0, 39, 39});
  for (const YRect clip : {YRect{3, 4, 20, 18}, YRect{0, 10, 39, 10}, YRect{25, 0, 25, 39}, YRect{0, 39, 39, 39}}) {
    Pixels expected;
    for (const Pixel& p : whole)
      if (clip.Contains(p.first, p.second)) expected.insert(p);
    EXPECT_EQ(Painted(shape, clip), expected);
  }
  EXPECT_TRUE(Painted(shape, YRect{20, 0, 19, 39}).empty()) << "right < left";
  EXPECT_TRUE(Painted(shape, YRect{0, 20, 39, 19}).empty()) << "bottom < top";
}

// Two contours with lines without edges between them: the fill ends at the gap.
TEST(YPolygonLoops, AGapBetweenContoursEndsTheFill) {
  YPolygonEdgeList edges = ContourEdges({{1, 8}, {5, 8}, {5, 12}, {1, 12}});
  for (const YPolygonEdge& e : ContourEdges({{1, 1}, {5, 1}, {5, 3}, {1, 3}})) edges.Add(e);
  EXPECT_EQ(Painted(edges), Block(1, 1, 5, 3));
}

TEST(YPolygonLoops, EmptyListPaintsNothing) {
  YPolygonEdgeList edges;
  EXPECT_TRUE(Painted(edges).empty());
}

// Edges that do not close: every line still ends at the last active edge and
// paints inside the clip.
TEST(YPolygonLoops, OpenContoursStayInsideTheActiveListAndTheClip) {
  YPolygonEdgeList single;
  AppendPolygonEdge(single, YPoint{2, 1}, YPoint{6, 5});
  EXPECT_EQ(Painted(single), (Pixels{{2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}}));
  YPolygonEdgeList three;
  AppendPolygonEdge(three, YPoint{2, 0}, YPoint{2, 9});
  AppendPolygonEdge(three, YPoint{5, 0}, YPoint{5, 9});
  AppendPolygonEdge(three, YPoint{50, 0}, YPoint{50, 9});
  EXPECT_EQ(Painted(three, YRect{0, 0, 39, 3}), Block(2, 0, 39, 3));
}

// A vertex far above the bitmap: the lines above the clip top are skipped,
// and the visible part is what the same shape moved into reach paints.
TEST(YPolygonLoops, FarAwayVerticesAreSkippedNotWalked) {
  const std::vector<YPoint> far = {{0, INT32_MIN}, {30, 39}, {-20, 39}};
  const Pixels pixels = Painted(far);
  EXPECT_FALSE(pixels.empty());
  for (const Pixel& p : pixels) EXPECT_GE(p.first, 0);
  EXPECT_TRUE(pixels.count({0, 0}) && pixels.count({29, 39}) && pixels.count({0, 39}));
  const Pixels tall = Painted(std::vector<YPoint>{{-20000, INT32_MIN}, {20000, INT32_MIN}, {0, INT32_MAX}});
  EXPECT_EQ(tall.size(), 40u * 40u);
}

// The touches of the contour's fill on a bitmap 12 x 400 clipped from line top.
std::vector<Touch> TallTouches(const std::vector<YPoint>& contour, int32_t top) {
  YBitmap bitmap(12, 400);
  bitmap.SetClipRect(YRect{0, top, 11, 399});
  YPolygonEdgeList edges = ContourEdges(contour);
  return RecordTouches(bitmap, [&] { FillPolygonEdges<CoverageRecorder>(bitmap, edges, Q(1, 2, 3)); });
}

// Stepping down to the clip top and starting the walk just above it paint the
// same pixels in the same order: contours drawn once through a clip far below
// their top and once with every line walked. The contours are narrow, so that
// edges often meet at equal x, where the order the walk gives them matters.
TEST(YPolygonLoops, SkippingToTheClipTopPaintsWhatSteppingPaints) {
  Random random{5};
  std::vector<std::pair<std::vector<YPoint>, int32_t>> cases = {
      // Edges meeting at the clip top in another order than the sorted list's.
      {{{2, 0}, {2, 210}, {0, 206}, {1, 82}, {4, 122}, {2, 359}, {2, 92}, {3, 226}, {0, 22}, {4, 280}}, 210}};
  for (int32_t round = 0; round < 200; ++round) {
    std::vector<YPoint> contour;
    const int32_t count = 3 + int32_t(random.Next() % 9);
    for (int32_t i = 0; i < count; ++i)
      contour.push_back(YPoint{int32_t(random.Next() % 5), int32_t(random.Next() % 400)});
    contour[0].Y = 0;
    cases.push_back({contour, 150 + int32_t(random.Next() % 200)});
  }
  for (const auto& [contour, top] : cases) {
    std::vector<Touch> expected = TallTouches(contour, 0);
    std::erase_if(expected, [&](const Touch& t) { return t.Pixel.Y < top; });
    ASSERT_EQ(TallTouches(contour, top), expected) << "top " << top << " first x " << contour[1].X;
  }
}

// ---- against an independent point-in-polygon test ----

// The winding number of the closed contour around (x, y): upward crossings
// right of the point count +1, downward ones -1.
int32_t WindingNumber(const std::vector<YPoint>& contour, double x, double y) {
  int32_t winding = 0;
  for (size_t i = 0; i < contour.size(); ++i) {
    const YPoint a = contour[i];
    const YPoint b = contour[(i + 1) % contour.size()];
    const double side = double(b.X - a.X) * (y - a.Y) - (x - a.X) * double(b.Y - a.Y);
    if (a.Y <= y && b.Y > y && side > 0) ++winding;
    if (a.Y > y && b.Y <= y && side < 0) --winding;
  }
  return winding;
}

// Whether the segment a-b meets the closed square of half-side 1 around (x, y).
bool SegmentNearPixel(YPoint a, YPoint b, int32_t x, int32_t y) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - (x - 1.0), (x + 1.0) - a.X, a.Y - (y - 1.0), (y + 1.0) - a.Y};
  for (int32_t i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  return t0 <= t1;
}

TEST(YPolygonLoops, RandomContoursFollowTheNonZeroWindingRule) {
  Random random{3};
  int32_t checked = 0;
  for (int32_t round = 0; round < 400; ++round) {
    std::vector<YPoint> contour;
    const int32_t count = 3 + int32_t(random.Next() % 10);
    for (int32_t i = 0; i < count; ++i)
      contour.push_back(YPoint{int32_t(random.Next() % 56) - 8, int32_t(random.Next() % 56) - 8});
    const Pixels pixels = Painted(contour);
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 40; ++x) {
        bool near = false;
        for (size_t i = 0; i < contour.size() && !near; ++i)
          near = SegmentNearPixel(contour[i], contour[(i + 1) % contour.size()], x, y);
        if (near) continue;
        ++checked;
        ASSERT_EQ(pixels.count({x, y}) == 1, WindingNumber(contour, x, y) != 0)
            << "round " << round << " pixel (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_GT(checked, 200000);
}

}  // namespace
