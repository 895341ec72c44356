// The round shapes: their pixels and coverages (worked grids read through a
// recording sink and through the drawer in Copy), the pixels written twice,
// the blend modes, clipping, and geometric properties checked against the
// exact circle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ReportCapture.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YRoundShapes.h"

namespace {

// ---- shapes and the two ways of reading them ----

enum class Kind { Outline, Fill, Circle, Disc };

// A rounded rectangle (rect) or a circle (centre rect.Left, rect.Top).
struct Shape {
  Kind Of;
  YRect Rect;
  int32_t Radius;
};

Shape Outline(int32_t l, int32_t t, int32_t r, int32_t b, int32_t radius) {
  return {Kind::Outline, {l, t, r, b}, radius};
}
Shape Fill(int32_t l, int32_t t, int32_t r, int32_t b, int32_t radius) { return {Kind::Fill, {l, t, r, b}, radius}; }
Shape Circle(int32_t x, int32_t y, int32_t radius) { return {Kind::Circle, {x, y, x, y}, radius}; }
Shape Disc(int32_t x, int32_t y, int32_t radius) { return {Kind::Disc, {x, y, x, y}, radius}; }

struct Write {
  int32_t X, Y;
  uint32_t Coverage;
};

// Every write of the geometry, runs spread into pixels, in order.
struct Recorder {
  std::vector<Write> Writes;
  void Pixel(int32_t x, int32_t y, uint32_t coverage) { Writes.push_back({x, y, coverage}); }
  void Row(int32_t y, int32_t x1, int32_t x2) {
    for (int32_t x = x1; x <= x2; ++x) Writes.push_back({x, y, 255});
  }
  void Column(int32_t x, int32_t y1, int32_t y2) {
    for (int32_t y = y1; y <= y2; ++y) Writes.push_back({x, y, 255});
  }
};

template <class Sink>
void Walk(const Shape& s, const YRect& clip, Sink& sink) {
  YRect rect = s.Rect;
  if (rect.Left > rect.Right) std::swap(rect.Left, rect.Right);
  if (rect.Top > rect.Bottom) std::swap(rect.Top, rect.Bottom);
  const YPoint centre{s.Rect.Left, s.Rect.Top};
  switch (s.Of) {
    case Kind::Outline:
      YRoundShapes::RoundRectangleOutline(clip, rect, s.Radius, sink);
      break;
    case Kind::Fill:
      YRoundShapes::FillRoundRectangle(clip, rect, s.Radius, sink);
      break;
    case Kind::Circle:
      YRoundShapes::CircleOutline(clip, centre, s.Radius, sink);
      break;
    case Kind::Disc:
      YRoundShapes::FillCircle(clip, centre, s.Radius, sink);
      break;
  }
}

std::vector<Write> Record(const Shape& s, const YRect& clip = YRect{-100000, -100000, 100000, 100000}) {
  Recorder recorder;
  Walk(s, clip, recorder);
  return recorder.Writes;
}

void Draw(YDrawer& drawer, const Shape& s, YColor color, int32_t blend) {
  const YPoint centre{s.Rect.Left, s.Rect.Top};
  switch (s.Of) {
    case Kind::Outline:
      drawer.RoundRectangle(s.Rect, s.Radius, color, blend);
      break;
    case Kind::Fill:
      drawer.FillRoundRectangle(s.Rect, s.Radius, color, blend);
      break;
    case Kind::Circle:
      drawer.Circle(centre, s.Radius, color, blend);
      break;
    case Kind::Disc:
      drawer.FillCircle(centre, s.Radius, color, blend);
      break;
  }
}

// Rows of cells: the coverage, "*n" after it for a pixel written n > 1 times,
// "." for a pixel not written.
std::vector<std::string> Grid(const std::vector<Write>& writes, int32_t width, int32_t height) {
  std::map<std::pair<int32_t, int32_t>, std::pair<uint32_t, int32_t>> cells;
  for (const Write& w : writes) {
    auto& cell = cells[{w.X, w.Y}];
    cell = {w.Coverage, cell.second + 1};
  }
  std::vector<std::string> rows;
  for (int32_t y = 0; y < height; ++y) {
    std::string row;
    for (int32_t x = 0; x < width; ++x) {
      if (x > 0) row += ' ';
      const auto at = cells.find({x, y});
      if (at == cells.end()) {
        row += '.';
        continue;
      }
      row += std::to_string(at->second.first);
      if (at->second.second > 1) row += "*" + std::to_string(at->second.second);
    }
    rows.push_back(row);
  }
  return rows;
}

// The Copy probe: (7, 8, 9, 255) in Copy on a zeroed bitmap leaves the
// coverage in the alpha byte of every pixel it writes.
std::vector<std::string> Probe(const Shape& s, int32_t width, int32_t height) {
  YBitmap bitmap(width, height);
  bitmap.Fill(Q(0, 0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  Draw(drawer, s, Q(7, 8, 9, 255), BlendCopy);
  std::vector<Write> writes;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const YColor p = bitmap.GetPixel(x, y);
      if (p.Blue == 7) writes.push_back({x, y, p.Alpha});
    }
  }
  return Grid(writes, width, height);
}

std::vector<std::string> WithoutCounts(std::vector<std::string> rows) {
  for (std::string& row : rows) {
    for (size_t star = row.find('*'); star != std::string::npos; star = row.find('*')) {
      row.erase(star, row.find(' ', star) == std::string::npos ? std::string::npos : row.find(' ', star) - star);
    }
  }
  return rows;
}

// ---- the worked grids ----

struct GridCase {
  const char* Name;
  Shape Of;
  int32_t Width, Height;
  std::vector<std::string> Rows;
};

const GridCase GridCases[] = {
    {"outline radius 0", Outline(0, 0, 3, 2, 0), 4, 3, {"255*2 255 255 255*2", "255 . . 255", "255*2 255 255 255*2"}},
    {"outline radius 1",
     Outline(0, 0, 4, 4, 1),
     5,
     5,
     {"0 255 255 255 0", "255 . . . 255", "255 . . . 255", "255 . . . 255", "0 255 255 255 0"}},
    {"outline radius 2",
     Outline(0, 0, 6, 6, 2),
     7,
     7,
     {". 186 255 255 255 186 .", "186 69 . . . 69 186", "255 . . . . . 255", "255 . . . . . 255", "255 . . . . . 255",
      "186 69 . . . 69 186", ". 186 255 255 255 186 ."}},
    {"outline radius 4",
     Outline(0, 0, 9, 8, 4),
     10,
     9,
     {". . 118 222 255 255 222 118 . .", ". 164 137 33 . . 33 137 164 .", "118 137 . . . . . . 137 118",
      "222 33 . . . . . . 33 222", "255 . . . . . . . . 255", "222 33 . . . . . . 33 222",
      "118 137 . . . . . . 137 118", ". 164 137 33 . . 33 137 164 .", ". . 118 222 255 255 222 118 . ."}},
    {"outline radius 5",
     Outline(0, 0, 11, 10, 5),
     12,
     11,
     {". . 0 148 229 255 255 229 148 0 . .", ". 0 255 107 26 . . 26 107 255 0 .", "0 255 . . . . . . . . 255 0",
      "148 107 . . . . . . . . 107 148", "229 26 . . . . . . . . 26 229", "255 . . . . . . . . . . 255",
      "229 26 . . . . . . . . 26 229", "148 107 . . . . . . . . 107 148", "0 255 . . . . . . . . 255 0",
      ". 0 255 107 26 . . 26 107 255 0 .", ". . 0 148 229 255 255 229 148 0 . ."}},
    {"outline radius 100 limited to 3",
     Outline(10, 6, 0, 0, 100),
     11,
     7,
     {". 60 211 255 255 255 255 255 211 60 .", "60 195 44 . . . . . 44 195 60"}},
    {"fill 7 x 6 radius 2",
     Fill(0, 0, 7, 6, 2),
     8,
     7,
     {"44 195 255 255 255 255 195 44", "195 255 255 255 255 255 255 195", "255 255 255 255 255 255 255 255",
      "255 255 255 255 255 255 255 255", "255 255 255 255 255 255 255 255", "195 255 255 255 255 255 255 195",
      "44 195 255 255 255 255 195 44"}},
    {"fill 10 x 9 radius 3",
     Fill(0, 0, 9, 8, 3),
     10,
     9,
     {". 101 214 255 255 255 255 214 101 .", "101 255 255 255 255 255 255 255 255 101",
      "214 255 255 255 255 255 255 255 255 214", "255 255 255 255 255 255 255 255 255 255",
      "255 255 255 255 255 255 255 255 255 255", "255 255 255 255 255 255 255 255 255 255",
      "214 255 255 255 255 255 255 255 255 214", "101 255 255 255 255 255 255 255 255 101",
      ". 101 214 255 255 255 255 214 101 ."}},
    {"fill 12 x 11 radius 4",
     Fill(0, 0, 11, 10, 4),
     12,
     11,
     {". . 135 224 255 255 255 255 224 135 . .", "0 255 255 255 255 255 255 255 255 255 255 0",
      "135 255 255 255 255 255 255 255 255 255 255 135", "224 255 255 255 255 255 255 255 255 255 255 224",
      "255 255 255 255 255 255 255 255 255 255 255 255", "255 255 255 255 255 255 255 255 255 255 255 255",
      "255 255 255 255 255 255 255 255 255 255 255 255", "224 255 255 255 255 255 255 255 255 255 255 224",
      "135 255 255 255 255 255 255 255 255 255 255 135", "0 255 255 255 255 255 255 255 255 255 255 0",
      ". . 135 224 255 255 255 255 224 135 . ."}},
    {"fill 3 x 3", Fill(0, 0, 2, 2, 9), 3, 3, {"149 255 149", "255 255 255", "149 255 149"}},
    {"fill reversed radius 0", Fill(2, 1, 0, 0, 0), 4, 3, {"255 255 255 .", "255 255 255 .", ". . . ."}},
    {"fill radius -3",
     Fill(0, 0, 3, 3, -3),
     4,
     4,
     {"255 255 255 255", "255 255 255 255", "255 255 255 255", "255 255 255 255"}},
    {"circle radius 1", Circle(1, 1, 1), 3, 3, {"0 255 0", "255 . 255", "0 255 0"}},
    {"circle radius 2",
     Circle(2, 2, 2),
     5,
     5,
     {". 186 255 186 .", "186 69 . 69 186", "255 . . . 255", "186 69 . 69 186", ". 186 255 186 ."}},
    {"circle radius 3",
     Circle(3, 3, 3),
     7,
     7,
     {". 60 211 255 211 60 .", "60 195 44 . 44 195 60", "211 44 . . . 44 211", "255 . . . . . 255",
      "211 44 . . . 44 211", "60 195 44 . 44 195 60", ". 60 211 255 211 60 ."}},
    {"circle radius 5",
     Circle(5, 5, 5),
     11,
     11,
     {". . 0 148 229 255 229 148 0 . .", ". 0 255 107 26 . 26 107 255 0 .", "0 255 . . . . . . . 255 0",
      "148 107 . . . . . . . 107 148", "229 26 . . . . . . . 26 229", "255 . . . . . . . . . 255",
      "229 26 . . . . . . . 26 229", "148 107 . . . . . . . 107 148", "0 255 . . . . . . . 255 0",
      ". 0 255 107 26 . 26 107 255 0 .", ". . 0 148 229 255 229 148 0 . ."}},
    {"disc radius 1", Disc(1, 1, 1), 3, 3, {"149 255 149", "255 255 255", "149 255 149"}},
    {"disc radius 2",
     Disc(2, 2, 2),
     5,
     5,
     {". 195 255 195 .", "195 255 255 255 195", "255 255 255 255 255", "195 255 255 255 195", ". 195 255 195 ."}},
    {"disc radius 3",
     Disc(3, 3, 3),
     7,
     7,
     {". 101 214 255 214 101 .", "101 255 255 255 255 255 101", "214 255 255 255 255 255 214",
      "255 255 255 255 255 255 255", "214 255 255 255 255 255 214", "101 255 255 255 255 255 101",
      ". 101 214 255 214 101 ."}},
};

class WorkedGrid : public testing::TestWithParam<GridCase> {};

TEST_P(WorkedGrid, RecordedAndProbedCoveragesMatchTheTable) {
  const GridCase& c = GetParam();
  std::vector<std::string> recorded = Grid(Record(c.Of), c.Width, c.Height);
  std::vector<std::string> expected = c.Rows;
  // A partial table gives the top rows only.
  recorded.resize(expected.size());
  EXPECT_EQ(recorded, expected);
  std::vector<std::string> probed = Probe(c.Of, c.Width, c.Height);
  probed.resize(expected.size());
  EXPECT_EQ(probed, WithoutCounts(expected));
}

INSTANTIATE_TEST_SUITE_P(Shapes, WorkedGrid, testing::ValuesIn(GridCases),
                         [](const testing::TestParamInfo<GridCase>& info) { return TestName(info.param.Name); });

TEST(YRoundShapes, CircleWriteCountsAndLargeDiscCoverages) {
  EXPECT_EQ(Record(Circle(0, 0, 2)).size(), 16u);
  EXPECT_EQ(Record(Circle(0, 0, 3)).size(), 32u);
  EXPECT_EQ(Record(Circle(0, 0, 5)).size(), 56u);
  // Radius 10: the top row, and the ends of rows -9, -8 and 0.
  const std::vector<std::string> ten = Grid(Record(Disc(10, 10, 10)), 21, 21);
  EXPECT_EQ(ten[0], ". . . . . . . 143 205 242 255 242 205 143 . . . . . . .");
  EXPECT_EQ(ten[1], ". . . . . 180 255 255 255 255 255 255 255 255 255 180 . . . . .");
  EXPECT_EQ(ten[2], ". . . 94 255 255 255 255 255 255 255 255 255 255 255 255 255 94 . . .");
  EXPECT_EQ(ten[10].find_first_not_of("255 "), std::string::npos) << ten[10];
  // Radius 8: (cx + 4, cy - 7) is inside an ordinary row and drawn at 255
  // although its own coverage is 239; a clip at cx - 4 makes it a row end.
  const std::vector<std::string> eight = Grid(Record(Disc(8, 8, 8)), 17, 17);
  EXPECT_EQ(eight[1], ". . . 101 255 255 255 255 255 255 255 255 255 101 . . .");
  const YRect clip{4, 0, 16, 16};
  const std::vector<std::string> clipped = Grid(Record(Disc(8, 8, 8), clip), 17, 17);
  EXPECT_EQ(clipped[1], ". . . . 239 255 255 255 255 255 255 255 255 101 . . .");
  EXPECT_EQ(clipped[15], ". . . . 239 255 255 255 255 255 255 255 255 101 . . .");
  EXPECT_EQ(YRoundShapes::EdgeCoverage(8, 4 * 4 + 7 * 7), 239u);
}

TEST(YRoundShapes, ClippedDiscExamples) {
  // Clip bottom at cy - 1: that row is the last visible one, a cap row.
  const std::vector<std::string> above = Grid(Record(Disc(3, 3, 3), YRect{0, 0, 6, 2}), 7, 7);
  EXPECT_EQ(above, (std::vector<std::string>{". 101 214 255 214 101 .", "101 255 255 255 255 255 101",
                                             "214 255 255 255 255 255 214", ". . . . . . .", ". . . . . . .",
                                             ". . . . . . .", ". . . . . . ."}));
  // Clip top at cy: that row is ordinary; the only cap row is the last.
  const std::vector<std::string> below = Grid(Record(Disc(3, 3, 3), YRect{0, 3, 6, 6}), 7, 7);
  EXPECT_EQ(below, (std::vector<std::string>{". . . . . . .", ". . . . . . .", ". . . . . . .",
                                             "255 255 255 255 255 255 255", "214 255 255 255 255 255 214",
                                             "101 255 255 255 255 255 101", ". 101 214 255 214 101 ."}));
}

// ---- pixels written twice ----

// Runs of writes on one row, from a walk: the sweeps below reach radius 2000
// without spreading the runs into pixels.
struct RunRecorder {
  struct Run {
    int32_t Y, X1, X2;
    bool operator<(const Run& o) const { return Y != o.Y ? Y < o.Y : X1 < o.X1; }
  };
  std::vector<Run> Runs, Sorted;
  std::vector<size_t> Start, Next;
  void Pixel(int32_t x, int32_t y, uint32_t) { Runs.push_back({y, x, x}); }
  void Row(int32_t y, int32_t x1, int32_t x2) { Runs.push_back({y, x1, x2}); }
  void Column(int32_t x, int32_t y1, int32_t y2) {
    for (int32_t y = y1; y <= y2; ++y) Runs.push_back({y, x, x});
  }
  // The pixels covered by more than one write, each once. The runs are
  // bucketed by row first: a row holds only a few.
  std::vector<std::pair<int32_t, int32_t>> Twice() {
    std::vector<std::pair<int32_t, int32_t>> twice;
    if (Runs.empty()) return twice;
    int32_t top = Runs[0].Y, bottom = Runs[0].Y;
    for (const Run& run : Runs) top = std::min(top, run.Y), bottom = std::max(bottom, run.Y);
    Start.assign(size_t(bottom - top + 2), 0);
    for (const Run& run : Runs) ++Start[size_t(run.Y - top) + 1];
    for (size_t i = 1; i < Start.size(); ++i) Start[i] += Start[i - 1];
    Sorted.resize(Runs.size());
    Next.assign(Start.begin(), Start.end() - 1);
    for (const Run& run : Runs) Sorted[Next[size_t(run.Y - top)]++] = run;
    for (size_t row = 0; row + 1 < Start.size(); ++row) {
      const auto first = Sorted.begin() + std::ptrdiff_t(Start[row]),
                 last = Sorted.begin() + std::ptrdiff_t(Start[row + 1]);
      std::sort(first, last);
      for (auto b = first + (first != last); b < last; ++b) {
        for (int32_t x = b->X1; x <= std::min((b - 1)->X2, b->X2); ++x) twice.push_back({x, b->Y});
      }
    }
    std::sort(twice.begin(), twice.end());
    twice.erase(std::unique(twice.begin(), twice.end()), twice.end());
    return twice;
  }
};

std::vector<std::pair<int32_t, int32_t>> WrittenTwice(const Shape& s, const YRect& clip = YRect{-1 << 20, -1 << 20,
                                                                                                1 << 20, 1 << 20}) {
  // One recorder for every call: its buffers keep their capacity.
  static RunRecorder recorder;
  recorder.Runs.clear();
  Walk(s, clip, recorder);
  return recorder.Twice();
}

TEST(YRoundShapes, NoCirclePixelIsWrittenTwiceUpToRadius2000) {
  for (int32_t r = 1; r <= 2000; ++r) {
    ASSERT_TRUE(WrittenTwice(Circle(0, 0, r)).empty()) << "circle " << r;
    ASSERT_TRUE(WrittenTwice(Disc(0, 0, r)).empty()) << "disc " << r;
  }
}

// Square, wider and taller with odd sides, at the radius limit and below it;
// every small radius, then a sparser sweep.
TEST(YRoundShapes, NoRoundedRectanglePixelIsWrittenTwice) {
  for (int32_t r = 1; r <= 2000; r += r < 100 ? 1 : 17) {
    for (const YRect rect : {YRect{0, 0, 2 * r, 2 * r}, YRect{3, 0, 2 * r + 8, 4 * r + 1}}) {
      for (const int32_t radius : {r, r / 2 + 1}) {
        ASSERT_TRUE(WrittenTwice(Shape{Kind::Outline, rect, radius}).empty()) << "outline " << r << " " << radius;
        ASSERT_TRUE(WrittenTwice(Shape{Kind::Fill, rect, radius}).empty()) << "fill " << r << " " << radius;
      }
    }
  }
  // Clipped walks write a subset of the same pixels.
  ASSERT_TRUE(WrittenTwice(Disc(0, 0, 700), YRect{-5, -900, 300, 13}).empty());
  ASSERT_TRUE(WrittenTwice(Shape{Kind::Fill, YRect{0, 0, 500, 300}, 140}, YRect{-5, 20, 600, 290}).empty());
}

using Pixels = std::vector<std::pair<int32_t, int32_t>>;

TEST(YRoundShapes, DocumentedPixelsWrittenTwice) {
  // Radius 0: the four corners.
  EXPECT_EQ(WrittenTwice(Outline(0, 0, 5, 4, 0)), (Pixels{{0, 0}, {0, 4}, {5, 0}, {5, 4}}));
  EXPECT_EQ(WrittenTwice(Outline(0, 0, 5, 1, 7)), (Pixels{{0, 0}, {0, 1}, {5, 0}, {5, 1}})) << "limited to 0";
  // Left = Right: the whole column; Top = Bottom: the whole row.
  EXPECT_EQ(WrittenTwice(Outline(3, 0, 3, 3, 0)), (Pixels{{3, 0}, {3, 1}, {3, 2}, {3, 3}}));
  EXPECT_EQ(WrittenTwice(Outline(0, 3, 2, 3, 0)), (Pixels{{0, 3}, {1, 3}, {2, 3}}));
  // A one-pixel rectangle: four times.
  EXPECT_EQ(Grid(Record(Outline(1, 1, 1, 1, 5)), 3, 3), (std::vector<std::string>{". . .", ". 255*4 .", ". . ."}));
  // The three circle radii where the diagonal finish lands on the previous
  // column: four pixels, first at 255, then at 254.
  for (const int32_t r : {24765, 39610, 42973}) {
    const Pixels twice = WrittenTwice(Circle(0, 0, r));
    ASSERT_EQ(twice.size(), 4u) << r;
    const int32_t u = std::abs(twice[0].first), v = std::abs(twice[0].second);
    EXPECT_EQ(std::abs(u - v), 1) << r;
    for (const auto& [x, y] : twice) EXPECT_TRUE(std::abs(x) == u && std::abs(y) == v) << r;
    EXPECT_TRUE(WrittenTwice(Circle(0, 0, r - 1)).empty()) << r - 1;
  }
  const Pixels at24765 = WrittenTwice(Circle(0, 0, 24765));
  const Pixels expected{{-17512, -17511}, {-17512, 17511}, {17512, -17511}, {17512, 17511}};
  // Written as (dx, dy) with |dx| = 17512 or |dy| = 17512: the mirror decides.
  Pixels transposed;
  for (const auto& [x, y] : expected) transposed.push_back({y, x});
  std::sort(transposed.begin(), transposed.end());
  EXPECT_TRUE(at24765 == expected || at24765 == transposed);
  const YRect clip{17511, 17511, 17512, 17512};
  const std::vector<Write> corner = Record(Circle(0, 0, 24765), clip);
  std::vector<uint32_t> coverages;
  for (const Write& w : corner) {
    if (w.X == at24765.back().first && w.Y == at24765.back().second) coverages.push_back(w.Coverage);
  }
  EXPECT_EQ(coverages, (std::vector<uint32_t>{255, 254}));
}

// ---- blend modes: the drawer against "geometry, then operator" ----

// Opaque, translucent and transparent pixels, all different.
void Background(YBitmap& bitmap, int32_t side, uint32_t seed) {
  FillPattern(bitmap, side, side, seed);
  for (int32_t i = 0; i < side * side; ++i) {
    YColor& p = bitmap.GetPixels()[i];
    p.Alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : p.Alpha;
  }
}

const Shape ModeShapes[] = {Outline(1, 2, 17, 14, 5),
                            Outline(3, 3, 3, 9, 0),
                            Outline(-2, 4, 30, 8, 2),
                            Fill(1, 2, 17, 14, 5),
                            Fill(16, 3, 2, 5, 9),
                            Fill(-9, -3, 11, 25, 30),
                            Circle(9, 8, 7),
                            Circle(0, 12, 11),
                            Disc(9, 8, 7),
                            Disc(18, 2, 6)};

TEST(YRoundShapes, EveryModeAppliesItsOperatorOncePerWrite) {
  constexpr int32_t Side = 19;
  const YRect clips[] = {YRect{0, 0, Side - 1, Side - 1}, YRect{2, 4, 15, 11}};
  for (const YColor color : {Q(200, 90, 30, 255), Q(40, 160, 250, 150), Q(90, 90, 90, 0)}) {
    for (const YRect& clip : clips) {
      for (const Shape& shape : ModeShapes) {
        for (int32_t mode = 1; mode <= 26; ++mode) {
          YBitmap drawn, expected;
          Background(drawn, Side, uint32_t(mode));
          Background(expected, Side, uint32_t(mode));
          YDrawerToYBitmap drawer(&drawn);
          drawer.SetClipRect(clip);
          Draw(drawer, shape, color, mode);
          for (const Write& w : Record(shape, clip)) {
            YBlend::ApplyOperator(mode, expected.GetRow(w.Y)[w.X], color,
                                  YBlend::EffectiveAlpha(color.Alpha, w.Coverage));
          }
          ASSERT_EQ(PixelValues(drawn), PixelValues(expected))
              << "mode " << mode << " kind " << int(shape.Of) << " alpha " << int(color.Alpha);
        }
      }
    }
  }
}

// ---- clipping ----

// A clipped walk writes the unclipped walk's pixels inside the clip, in the
// same order with the same coverages; a disc's cap rows and clipped row ends
// take their own computed coverage instead of 255.
TEST(YRoundShapes, ClippedWalksAreTheUnclippedOnesRestrictedToTheClip) {
  Random random{7};
  const Shape shapes[] = {Outline(-3, 2, 40, 30, 9), Outline(5, 5, 9, 8, 1), Fill(-3, 2, 40, 30, 9),
                          Fill(4, 0, 12, 33, 20),    Circle(17, 15, 13),     Circle(3, 30, 4),
                          Disc(17, 15, 13),          Disc(30, 3, 9)};
  for (int32_t round = 0; round < 300; ++round) {
    const int32_t l = int32_t(random.Next() % 40) - 4, t = int32_t(random.Next() % 40) - 4;
    const YRect clip{l, t, l + int32_t(random.Next() % 20), t + int32_t(random.Next() % 20)};
    for (const Shape& shape : shapes) {
      std::vector<Write> whole;
      for (const Write& w : Record(shape)) {
        if (clip.Contains(w.X, w.Y)) whole.push_back(w);
      }
      const std::vector<Write> clipped = Record(shape, clip);
      ASSERT_EQ(clipped.size(), whole.size());
      const int32_t cx = shape.Rect.Left, cy = shape.Rect.Top, r = shape.Radius;
      const int32_t firstRow = std::max(cy - r, clip.Top), lastRow = std::min(cy + r, clip.Bottom);
      for (size_t i = 0; i < clipped.size(); ++i) {
        const Write& a = clipped[i];
        const Write& b = whole[i];
        ASSERT_TRUE(a.X == b.X && a.Y == b.Y) << round;
        if (a.Coverage == b.Coverage) continue;
        // Only a disc, only at a cut, and then the pixel's own coverage.
        ASSERT_EQ(shape.Of, Kind::Disc) << round;
        const bool cap = a.Y == lastRow || (a.Y == firstRow && a.Y < cy);
        ASSERT_TRUE(cap || a.X == clip.Left || a.X == clip.Right) << round;
        ASSERT_EQ(a.Coverage,
                  YRoundShapes::EdgeCoverage(r, int64_t(a.X - cx) * (a.X - cx) + int64_t(a.Y - cy) * (a.Y - cy)));
      }
    }
  }
}

TEST(YRoundShapes, EmptyOrDistantClipDrawsNothing) {
  for (const Shape& shape : ModeShapes) {
    EXPECT_TRUE(Record(shape, YRect{5, 5, 4, 20}).empty());
    EXPECT_TRUE(Record(shape, YRect{5, 5, 20, 4}).empty());
    EXPECT_TRUE(Record(shape, YRect{100, 100, 200, 200}).empty());
  }
}

// ---- the shapes against the exact circle ----

double Distance(const Write& w, int32_t cx, int32_t cy) { return std::hypot(double(w.X - cx), double(w.Y - cy)); }

// A disc's coverage, pixels within r full and fading to nothing at r + 1,
// adds up to about the area of the circle of radius r + 1/2: the fade is a
// ring of width 1 at half strength. Lattice counts and the full-strength
// pixels between a row's ends keep it within r of that area.
struct CoverageSum {
  double Total = 0, Farthest = 0, NearestPartial = 1e9;
  void Pixel(int32_t x, int32_t y, uint32_t coverage) {
    const double d = std::hypot(double(x), double(y));
    Total += coverage / 255.0;
    Farthest = std::max(Farthest, d);
    if (coverage < 255) NearestPartial = std::min(NearestPartial, d);
  }
  // A run at 255: its ends are its farthest pixels.
  void Row(int32_t y, int32_t x1, int32_t x2) {
    Total += x2 - x1 + 1;
    Farthest = std::max({Farthest, std::hypot(double(x1), double(y)), std::hypot(double(x2), double(y))});
  }
  void Column(int32_t, int32_t, int32_t) {}
};

TEST(YRoundShapes, DiscCoverageAddsUpToTheCircleArea) {
  const YRect clip{-1000, -1000, 1000, 1000};
  for (int32_t r = 1; r <= 200; ++r) {
    CoverageSum sum;
    YRoundShapes::FillCircle(clip, YPoint{0, 0}, r, sum);
    EXPECT_NEAR(sum.Total, std::numbers::pi * (r + 0.5) * (r + 0.5), r) << r;
    // Every pixel within r is full, every one from r + 1 on untouched.
    EXPECT_GT(sum.NearestPartial, r) << r;
    EXPECT_LT(sum.Farthest, r + 1.0) << r;
  }
}

// The outline shares each column's 255 between the two pixels that straddle
// the exact circle: its coverage-weighted radius is the circle's.
TEST(YRoundShapes, CircleOutlineLiesOnTheExactCircle) {
  for (int32_t r = 1; r <= 300; ++r) {
    double weight = 0, moment = 0;
    for (const Write& w : Record(Circle(0, 0, r))) {
      weight += w.Coverage;
      moment += w.Coverage * Distance(w, 0, 0);
      EXPECT_LE(std::abs(Distance(w, 0, 0) - r), 1.5) << r;
    }
    EXPECT_NEAR(moment / weight, r, 0.5) << r;
  }
}

// Coverage by position in a square of side 2 x half + 1 around (0, 0), -1
// where nothing is written.
struct Cells {
  int32_t Half;
  std::vector<int32_t> Values;
  Cells(const std::vector<Write>& writes, int32_t half)
      : Half(half), Values(size_t((2 * half + 1) * (2 * half + 1)), -1) {
    for (const Write& w : writes) Values[Index(w.X, w.Y)] = int32_t(w.Coverage);
  }
  size_t Index(int32_t x, int32_t y) const { return size_t((y + Half) * (2 * Half + 1) + x + Half); }
  int32_t At(int32_t x, int32_t y) const { return Values[Index(x, y)]; }
};

TEST(YRoundShapes, CirclesHaveEightfoldAndRoundedRectanglesFourfoldSymmetry) {
  for (int32_t r = 1; r <= 300; ++r) {
    const std::vector<Write> writes = Record(Circle(0, 0, r));
    const Cells circle(writes, r + 1);
    for (const Write& w : writes) {
      const int32_t x = w.X, y = w.Y, c = int32_t(w.Coverage);
      ASSERT_TRUE(c == circle.At(-x, y) && c == circle.At(x, -y) && c == circle.At(y, x) && c == circle.At(-y, -x))
          << r << ": " << x << ", " << y;
    }
  }
  for (int32_t r = 1; r <= 100; ++r) {
    const Cells disc(Record(Disc(0, 0, r)), r + 1);
    for (int32_t y = -r; y <= r; ++y) {
      for (int32_t x = -r; x <= r; ++x) {
        ASSERT_TRUE(disc.At(x, y) == disc.At(-x, y) && disc.At(x, y) == disc.At(x, -y)) << r << ": " << x << ", " << y;
      }
    }
  }
  // Rectangles around (0, 0), odd and even sides.
  for (int32_t r = 1; r <= 40; ++r) {
    for (const int32_t extra : {0, 1, 4, 7}) {
      const YRect rect{-r - extra, -r, r + extra, r + extra % 2};
      const int32_t half = r + extra + 1;
      for (const Kind kind : {Kind::Fill, Kind::Outline}) {
        const Cells cells(Record(Shape{kind, rect, r}), half);
        for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
          for (int32_t x = rect.Left; x <= rect.Right; ++x) {
            const int32_t c = cells.At(x, y);
            ASSERT_EQ(c, cells.At(rect.Left + rect.Right - x, y)) << r << " " << extra << ": " << x << ", " << y;
            ASSERT_EQ(c, cells.At(x, rect.Top + rect.Bottom - y)) << r << " " << extra << ": " << x << ", " << y;
          }
        }
      }
    }
  }
}

// ---- the dispatchers ----

struct DispatchCase {
  const char* Name;
  Shape Of;
  YColor Color;
  int32_t Blend;
  bool Draws;
};

const DispatchCase DispatchCases[] = {
    {"outline mode 0", Outline(1, 1, 6, 5, 2), Q(9, 9, 9), 0, false},
    {"fill mode 27", Fill(1, 1, 6, 5, 2), Q(9, 9, 9), 27, false},
    {"circle mode -1", Circle(4, 3, 2), Q(9, 9, 9), -1, false},
    {"disc mode 0", Disc(4, 3, 2), Q(9, 9, 9), 0, false},
    {"disc AlphaBlend alpha 0", Disc(4, 3, 2), Q(9, 9, 9, 0), BlendAlphaBlend, false},
    {"outline Add alpha 0", Outline(1, 1, 6, 5, 2), Q(9, 9, 9, 0), BlendAdd, false},
    {"fill Copy alpha 0", Fill(1, 1, 6, 5, 2), Q(9, 9, 9, 0), BlendCopy, true},
    {"disc radius 0", Disc(4, 3, 0), Q(9, 9, 9), BlendCopy, false},
    {"disc radius -4", Disc(4, 3, -4), Q(9, 9, 9), BlendCopy, false},
    {"circle radius 0 mode 0", Circle(4, 3, 0), Q(9, 9, 9), 0, true},
    {"circle radius -7 mode 99 outside the clip", Circle(9, 3, -7), Q(9, 9, 9), 99, false},
    {"circle radius 46340", Circle(4, 46343, 46340), Q(9, 9, 9), BlendCopy, true},
    {"circle radius 46341", Circle(4, 46344, 46341), Q(9, 9, 9), BlendCopy, false},
    {"disc radius 46340", Disc(4, 46343, 46340), Q(9, 9, 9), BlendCopy, true},
    {"disc radius 46341", Disc(4, 46344, 46341), Q(9, 9, 9), BlendCopy, false},
    {"circle centre at the 32-bit edge", Circle(INT32_MAX, INT32_MIN, 46340), Q(9, 9, 9), BlendCopy, false},
    {"disc centre at the 32-bit edge", Disc(INT32_MIN, INT32_MAX, 46340), Q(9, 9, 9), BlendCopy, false},
    {"fill radius 32767", Fill(-32768, -32768, 32767, 32767, 40000), Q(9, 9, 9), BlendCopy, true},
    {"fill radius 32768", Fill(-32768, -32768, 32768, 32768, 40000), Q(9, 9, 9), BlendCopy, false},
    {"outline radius 32768", Outline(-32768, 0, 32768, 65536, 40000), Q(9, 9, 9), BlendCopy, false},
    {"outline across the 32-bit range", Outline(INT32_MIN, 0, INT32_MAX, 3, 1), Q(9, 9, 9), BlendCopy, true},
    {"fill across the 32-bit range", Fill(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1000), Q(9, 9, 9), BlendCopy,
     true},
};

class RoundDispatcher : public testing::TestWithParam<DispatchCase> {};

// Whether the call drew decides both the pixels and the changed flag.
TEST_P(RoundDispatcher, DrawsAndMarksTheBitmapOnlyWhenItWrites) {
  const DispatchCase& c = GetParam();
  YBitmap bitmap;
  FillPattern(bitmap, 8, 6);
  const std::vector<uint32_t> before = PixelValues(bitmap);
  bitmap.ClearChanged();
  YDrawerToYBitmap drawer(&bitmap);
  Draw(drawer, c.Of, c.Color, c.Blend);
  EXPECT_EQ(PixelValues(bitmap) != before, c.Draws);
  EXPECT_EQ(bitmap.IsChanged(), c.Draws);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundDispatcher, testing::ValuesIn(DispatchCases),
                         [](const testing::TestParamInfo<DispatchCase>& info) { return TestName(info.param.Name); });

TEST(YRoundShapes, LargeShapesDrawTheirVisibleParts) {
  YBitmap bitmap(8, 6);
  bitmap.Fill(Q(0, 0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  // The top edge of an outline spanning the whole 32-bit range.
  drawer.RoundRectangle(YRect{INT32_MIN, 0, INT32_MAX, 3}, 1, Q(1, 2, 3), BlendCopy);
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(bitmap.GetPixel(x, 0), Q(1, 2, 3)) << x;
  EXPECT_EQ(bitmap.GetPixel(3, 1), Q(0, 0, 0, 0));
  // A fill whose corners lie far away covers the whole bitmap at 255.
  drawer.FillRoundRectangle(YRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 1000, Q(4, 5, 6), BlendCopy);
  for (const YColor p : std::vector<YColor>(bitmap.GetPixels(), bitmap.GetPixels() + 48)) EXPECT_EQ(p, Q(4, 5, 6));
  // The rim of the largest circle at the bitmap's top row.
  bitmap.Fill(Q(0, 0, 0, 0));
  drawer.Circle(YPoint{4, 46340 + 2}, 46340, Q(7, 8, 9), BlendCopy);
  EXPECT_EQ(bitmap.GetPixel(4, 2), Q(7, 8, 9)) << "axis pixel";
}

// A negative radius is drawn as radius 0: the plain outline, corners twice.
TEST(YRoundShapes, NegativeOutlineRadiusIsZero) {
  EXPECT_EQ(Grid(Record(Outline(0, 0, 3, 2, -5)), 4, 3), Grid(Record(Outline(0, 0, 3, 2, 0)), 4, 3));
  EXPECT_EQ(Grid(Record(Outline(0, 0, 3, 2, INT32_MIN)), 4, 3), Grid(Record(Outline(0, 0, 3, 2, 0)), 4, 3));
}

TEST(YRoundShapes, PaletteOrMissingTargetDrawsNothing) {
  YBitmap bitmap;
  MakePaletteTarget(bitmap);
  YDrawerToYBitmap drawer(&bitmap);
  YDrawerToYBitmap none(nullptr);
  for (const Shape& shape :
       {Outline(0, 0, 7, 5, 2), Fill(0, 0, 7, 5, 2), Circle(3, 3, 2), Disc(3, 3, 2), Circle(3, 3, 0)}) {
    for (int32_t blend = 1; blend <= 26; ++blend) {
      Draw(drawer, shape, Q(1, 2, 3), blend);
      Draw(none, shape, Q(1, 2, 3), blend);
    }
  }
  drawer.SetPixel(YPoint{1, 1}, Q(1, 2, 3));
  none.SetPixel(YPoint{1, 1}, Q(1, 2, 3));
  EXPECT_TRUE(IsUntouchedPaletteTarget(bitmap));
}

// ---- SetPixel and the circle's centre pixel ----

TEST(YRoundShapes, SetPixelStoresTheColourInsideTheClipOnly) {
  YBitmap bitmap(8, 6);
  bitmap.Fill(Q(50, 50, 50));
  YDrawerToYBitmap drawer(&bitmap);
  drawer.SetClipRect(YRect{1, 1, 5, 4});
  bitmap.ClearChanged();
  drawer.SetPixel(YPoint{6, 4}, Q(1, 2, 3, 4));
  drawer.SetPixel(YPoint{5, 5}, Q(1, 2, 3, 4));
  drawer.SetPixel(YPoint{0, 1}, Q(1, 2, 3, 4));
  EXPECT_FALSE(bitmap.IsChanged()) << "one beyond the clip";
  drawer.SetPixel(YPoint{5, 4}, Q(1, 2, 3, 0));
  EXPECT_EQ(bitmap.GetPixel(5, 4), Q(1, 2, 3, 0)) << "unblended, alpha 0 stored";
  EXPECT_TRUE(bitmap.IsChanged());
  // A circle without a radius stores its centre the same way, in any mode.
  for (const int32_t blend : {int32_t(BlendAdd), 0, 27, -1}) {
    drawer.Circle(YPoint{2, 2}, 0, Q(10, 20, 30, 40), blend);
    EXPECT_EQ(bitmap.GetPixel(2, 2), Q(10, 20, 30, 40)) << blend;
    bitmap.SetPixel(2, 2, Q(50, 50, 50));
  }
  drawer.Circle(YPoint{3, 3}, -9, Q(10, 20, 30, 40), BlendAverage);
  EXPECT_EQ(bitmap.GetPixel(3, 3), Q(10, 20, 30, 40));
  EXPECT_EQ(bitmap.GetPixel(3, 2), Q(50, 50, 50));
}

// A drawer whose SetPixel fails, to see the circle's guard at work.
class FailingPixelDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  bool RaiseYException = false;
  void SetPixel(YPoint, YColor) override {
    if (RaiseYException) throw YException(YString(""), YString("quiet"), 0);
    throw std::runtime_error("pixel");
  }
};

TEST(YRoundShapes, CircleGuardReportsForeignExceptionsUnderItsName) {
  for (const bool quiet : {false, true}) {
    ReportCapture reports;
    YBitmap bitmap(3, 3);
    FailingPixelDrawer drawer(&bitmap);
    drawer.RaiseYException = quiet;
    drawer.Circle(YPoint{1, 1}, 0, Q(1, 2, 3), BlendCopy);
    if (quiet) {
      EXPECT_TRUE(ReportCapture::Get().empty());
    } else {
      EXPECT_EQ(ReportCapture::Get(), (std::vector<std::string>{"SYSTEM EXCEPTION! YDrawerToYBitmap::Circle"}));
    }
  }
}

// ---- what the modes make of the geometry ----

struct ModeCase {
  const char* Name;
  Shape Of;
  int32_t Blend;
  YColor Color, Background;
  // Pixels and what they become.
  std::vector<std::pair<YPoint, YColor>> Expected;
};

const ModeCase ModeCases[] = {
    // Radius 0: the corners are written twice, the edges once.
    {"outline Overlay corners twice",
     Outline(0, 0, 4, 3, 0),
     BlendOverlay,
     Q(200, 100, 50, 128),
     Q(0, 0, 0, 0),
     {{{2, 0}, Q(200, 100, 50, 128)}, {{0, 0}, Q(199, 99, 49, 255)}, {{4, 3}, Q(199, 99, 49, 255)}}},
    {"outline Add corners twice",
     Outline(0, 0, 4, 3, 0),
     BlendAdd,
     Q(100, 100, 100),
     Q(0, 0, 0),
     {{{0, 2}, Q(100, 100, 100)}, {{4, 0}, Q(200, 200, 200)}, {{0, 3}, Q(200, 200, 200)}}},
    {"outline Invert corners twice",
     Outline(0, 0, 4, 3, 0),
     BlendInvert,
     Q(1, 2, 3),
     Q(10, 20, 30),
     {{{1, 3}, Q(245, 235, 225)}, {{0, 0}, Q(10, 20, 30)}, {{4, 3}, Q(10, 20, 30)}}},
    // Copy carries the coverage in the alpha byte alone.
    {"outline Copy radius 2 alpha 128",
     Outline(0, 0, 6, 6, 2),
     BlendCopy,
     Q(10, 20, 30, 128),
     Q(0, 0, 0, 0),
     {{{3, 0}, Q(10, 20, 30, 128)},
      {{1, 0}, Q(10, 20, 30, 93)},
      {{1, 1}, Q(10, 20, 30, 34)},
      {{0, 0}, Q(0, 0, 0, 0)}}},
    {"outline Copy radius 1 corners",
     Outline(0, 0, 4, 4, 1),
     BlendCopy,
     Q(10, 20, 30),
     Q(90, 90, 90),
     {{{0, 0}, Q(10, 20, 30, 0)}, {{4, 4}, Q(10, 20, 30, 0)}, {{1, 0}, Q(10, 20, 30)}}},
    // Radius 4: the outermost pixel of the second row has coverage 0.
    {"fill Copy coverage 0",
     Fill(0, 0, 11, 10, 4),
     BlendCopy,
     Q(10, 20, 30),
     Q(90, 90, 90),
     {{{0, 1}, Q(10, 20, 30, 0)}, {{11, 9}, Q(10, 20, 30, 0)}, {{0, 0}, Q(90, 90, 90)}}},
    {"fill AlphaBlend coverage 0",
     Fill(0, 0, 11, 10, 4),
     BlendAlphaBlend,
     Q(10, 20, 30),
     Q(90, 90, 90),
     {{{0, 1}, Q(90, 90, 90)}, {{1, 1}, Q(10, 20, 30, 255)}}},
    {"circle Copy radius 1 corners",
     Circle(1, 1, 1),
     BlendCopy,
     Q(10, 20, 30),
     Q(90, 90, 90),
     {{{0, 0}, Q(10, 20, 30, 0)}, {{1, 1}, Q(90, 90, 90)}, {{1, 0}, Q(10, 20, 30)}}},
    // DarkenByContrast: opaque black darkens the inside fully, the rim (coverage
    // 195: k = 195) by (d - k) x 255 / (255 - k); white changes nothing.
    {"disc DarkenByContrast black",
     Disc(2, 2, 2),
     BlendDarkenByContrast,
     Q(0, 0, 0),
     Q(200, 150, 100),
     {{{2, 2}, Q(0, 0, 0)}, {{0, 1}, Q(21, 0, 0)}}},
    {"disc DarkenByContrast white",
     Disc(2, 2, 2),
     BlendDarkenByContrast,
     Q(255, 255, 255),
     Q(200, 150, 100),
     {{{2, 2}, Q(200, 150, 100)}, {{0, 1}, Q(200, 150, 100)}}},
};

class RoundModes : public testing::TestWithParam<ModeCase> {};

TEST_P(RoundModes, GiveTheDescribedPixels) {
  const ModeCase& c = GetParam();
  YBitmap bitmap(12, 11);
  bitmap.Fill(c.Background);
  YDrawerToYBitmap drawer(&bitmap);
  Draw(drawer, c.Of, c.Color, c.Blend);
  for (const auto& [at, expected] : c.Expected)
    EXPECT_EQ(bitmap.GetPixel(at.X, at.Y), expected) << at.X << ", " << at.Y;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundModes, testing::ValuesIn(ModeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) { return TestName(info.param.Name); });

}  // namespace
