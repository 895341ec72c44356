#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Snapshot.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/raster/CoverageRecorder.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/RasterScene.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YLineLoops.h"

namespace {

using RasterScene::Scene;

YLineStyle Pen(YColor color, int32_t mode, int32_t width = 1) { return YLineStyle{color, width, mode}; }

const YColor Ink = Q(40, 90, 200, 160);

// ---- the chains ----

enum class Op { LineTo, LineToF, End };

struct Step {
  Op Kind;
  YPointF Point;
  int32_t Mode = BlendAlphaBlend;
};

// A segment the chain must have drawn: integer or double ends.
struct Drawn {
  bool Float;
  YPointF From, To;
};

struct ChainCase {
  const char* Name;
  std::vector<Step> Steps;
  std::vector<Drawn> Segments;
  int32_t Count;
  YPoint Position;
  YPointF PositionF;
};

YPoint Whole(YPointF p) { return YPoint{int32_t(p.X), int32_t(p.Y)}; }

const ChainCase ChainCases[] = {
    {"first call only stores its point", {{Op::LineTo, {3, 4}}}, {}, 1, {3, 4}, {0, 0}},
    {"each later call draws on",
     {{Op::LineTo, {3, 4}}, {Op::LineTo, {20, 9}}, {Op::LineTo, {5, 25}}},
     {{false, {3, 4}, {20, 9}}, {false, {20, 9}, {5, 25}}},
     3,
     {5, 25},
     {0, 0}},
    {"EndLineTo starts a new chain",
     {{Op::LineTo, {3, 4}}, {Op::End, {}}, {Op::LineTo, {20, 9}}, {Op::LineTo, {22, 12}}},
     {{false, {20, 9}, {22, 12}}},
     2,
     {22, 12},
     {0, 0}},
    {"a bad mode counts and keeps the position",
     {{Op::LineTo, {3, 4}}, {Op::LineTo, {20, 9}, 0}, {Op::LineTo, {9, 20}, 27}, {Op::LineTo, {12, 2}}},
     {{false, {3, 4}, {12, 2}}},
     4,
     {12, 2},
     {0, 0}},
    {"the same point counts and draws nothing",
     {{Op::LineTo, {3, 4}}, {Op::LineTo, {3, 4}}, {Op::LineTo, {8, 4}}},
     {{false, {3, 4}, {8, 4}}},
     3,
     {8, 4},
     {0, 0}},
    {"a bad mode in the first call still stores", {{Op::LineTo, {6, 7}, 0}}, {}, 1, {6, 7}, {0, 0}},
    {"double chain",
     {{Op::LineToF, {1.5, 2.5}}, {Op::LineToF, {30.25, 17.75}}},
     {{true, {1.5, 2.5}, {30.25, 17.75}}},
     2,
     {0, 0},
     {30.25, 17.75}},
    {"within 1e-10 is the same point",
     {{Op::LineToF, {1.5, 2.5}}, {Op::LineToF, {1.5 + 5e-11, 2.5 - 5e-11}}, {Op::LineToF, {9.5, 2.5}}},
     {{true, {1.5, 2.5}, {9.5, 2.5}}},
     3,
     {0, 0},
     {9.5, 2.5}},
    // Both kinds count on one counter, each from its own position.
    {"the kinds share the counter, not the position",
     {{Op::LineTo, {3, 4}}, {Op::LineToF, {10.5, 30.5}}, {Op::LineTo, {25, 4}}, {Op::LineToF, {30.5, 20.5}}},
     {{true, {0, 0}, {10.5, 30.5}}, {false, {3, 4}, {25, 4}}, {true, {10.5, 30.5}, {30.5, 20.5}}},
     4,
     {25, 4},
     {30.5, 20.5}},
};

class Chain : public testing::TestWithParam<ChainCase> {};

TEST_P(Chain, DrawsFromTheStoredPositions) {
  const ChainCase& c = GetParam();
  YBitmap bitmap, expected;
  FillPattern(bitmap, 32, 32);
  FillPattern(expected, 32, 32);
  YDrawerToYBitmap drawer(&bitmap), reference(&expected);
  for (const Step& s : c.Steps) {
    switch (s.Kind) {
      case Op::LineTo:
        drawer.LineTo(Whole(s.Point), Pen(Ink, s.Mode));
        break;
      case Op::LineToF:
        drawer.LineToF(s.Point, Pen(Ink, s.Mode));
        break;
      case Op::End:
        drawer.EndLineTo();
        break;
    }
  }
  for (const Drawn& d : c.Segments) {
    if (d.Float) {
      reference.LineF(d.From, d.To, Pen(Ink, BlendAlphaBlend));
    } else {
      reference.Line(Whole(d.From), Whole(d.To), Pen(Ink, BlendAlphaBlend));
    }
  }
  EXPECT_EQ(PixelValues(bitmap), PixelValues(expected));
  EXPECT_EQ(drawer.GetLineToCount(), c.Count);
  EXPECT_EQ(bitmap.GetLinePosition(), c.Position);
  EXPECT_EQ(bitmap.GetLinePositionF(), c.PositionF);
}

INSTANTIATE_TEST_SUITE_P(Lines, Chain, testing::ValuesIn(ChainCases),
                         [](const testing::TestParamInfo<ChainCase>& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmapLines, PositionsBelongToTheBitmap) {
  YBitmap bitmap(16, 16);
  bitmap.Fill(Q(0, 0, 0));
  bitmap.SetLinePosition(YPoint{1, 1});
  YDrawerToYBitmap first(&bitmap);
  // A new drawer's first call only stores, whatever the bitmap held.
  first.LineTo(YPoint{5, 5}, Pen(Q(255, 255, 255), BlendCopy));
  EXPECT_EQ(bitmap.GetPixel(1, 1), Q(0, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(5, 5), Q(0, 0, 0));
  // A second drawer on the bitmap continues from the point the first stored.
  YDrawerToYBitmap second(&bitmap);
  second.LineTo(YPoint{9, 9}, Pen(Q(255, 255, 255), BlendCopy));
  second.LineTo(YPoint{9, 12}, Pen(Q(255, 255, 255), BlendCopy));
  EXPECT_EQ(bitmap.GetPixel(9, 9), Q(255, 255, 255));
  EXPECT_EQ(bitmap.GetPixel(7, 7), Q(0, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(9, 12), Q(255, 255, 255));
}

TEST(YDrawerToYBitmapLines, TranslucentJointsBlendTwice) {
  YBitmap bitmap(16, 16);
  bitmap.Fill(Q(0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  const YLineStyle pen = Pen(Q(100, 100, 100, 255), BlendAdd);
  for (YPoint p : {YPoint{2, 2}, YPoint{10, 2}, YPoint{10, 9}}) drawer.LineTo(p, pen);
  // Add's share of 100 at full weight: ((100 + 1) x 255) >> 8 = 100.
  EXPECT_EQ(bitmap.GetPixel(6, 2).Blue, 100);
  EXPECT_EQ(bitmap.GetPixel(10, 2).Blue, 200);
}

TEST(YDrawerToYBitmapLines, WidthChangesNothing) {
  YBitmap thin, wide;
  FillPattern(thin, 20, 20);
  FillPattern(wide, 20, 20);
  YDrawerToYBitmap a(&thin), b(&wide);
  a.Line(YPoint{1, 2}, YPoint{17, 11}, Pen(Ink, BlendScreen, 1));
  b.Line(YPoint{1, 2}, YPoint{17, 11}, Pen(Ink, BlendScreen, 5));
  a.LineF(YPointF{1.5, 2}, YPointF{7, 18.25}, Pen(Ink, BlendScreen, 1));
  b.LineF(YPointF{1.5, 2}, YPointF{7, 18.25}, Pen(Ink, BlendScreen, 5));
  EXPECT_EQ(PixelValues(thin), PixelValues(wide));
}

// ---- every mode: the loops' pixels and coverages, then the mode's operator ----

// What the drawing does in mode, worked out from the touches: each touched
// pixel gets the mode's operator at ((A + 1) x coverage) >> 8, in order.
template <class Draw>
YBitmap Expected(const YBitmap& start, int32_t mode, YColor color, Draw draw) {
  YBitmap probe(start.GetWidth(), start.GetHeight());
  const std::vector<Touch> touches = RecordTouches(probe, [&] { draw(probe); });
  YBitmap result(start.GetWidth(), start.GetHeight());
  std::memcpy(result.GetPixels(), start.GetPixels(), size_t(start.GetWidth() * start.GetHeight()) * 4);
  for (const Touch& t : touches) {
    YColor& pixel = result.GetRow(t.Pixel.Y)[t.Pixel.X];
    YBlend::ApplyOperator(mode, pixel, color, YBlend::EffectiveAlpha(color.Alpha, t.Coverage));
  }
  return result;
}

TEST(YDrawerToYBitmapLines, EveryModeIsItsOperatorOverTheCoverage) {
  const YColor colors[] = {Q(40, 90, 200, 160), Q(250, 10, 128, 255), Q(3, 200, 77, 0)};
  const YPoint a{-3, 2}, b{27, 17};
  const YPointF fa{2.3, 25.6}, fb{21.7, 1.2};
  for (int32_t mode = 1; mode <= 26; ++mode) {
    for (const YColor& color : colors) {
      YBitmap start;
      FillPattern(start, 24, 28, uint32_t(mode));
      const YBitmap integer = Expected(start, mode, color, [&](YBitmap& probe) {
        LineSegment<CoverageRecorder>(probe, a, b, Q(0, 0, 0, 255));
      });
      const YBitmap both = Expected(integer, mode, color, [&](YBitmap& probe) {
        YPointF from = fa, to = fb;
        AntialiasedLine<CoverageRecorder>(probe, from, to, Q(0, 0, 0, 255));
      });
      YBitmap bitmap;
      FillPattern(bitmap, 24, 28, uint32_t(mode));
      YDrawerToYBitmap drawer(&bitmap);
      drawer.Line(a, b, Pen(color, mode));
      EXPECT_EQ(PixelValues(bitmap), PixelValues(integer)) << "Line, mode " << mode;
      drawer.LineF(fa, fb, Pen(color, mode));
      EXPECT_EQ(PixelValues(bitmap), PixelValues(both)) << "LineF, mode " << mode;
    }
  }
}

TEST(YDrawerToYBitmapLines, OverlayAndAddKeepTheirNames) {
  for (int32_t mode : {BlendOverlay, BlendAdd}) {
    YBitmap named, generic;
    FillPattern(named, 20, 20);
    FillPattern(generic, 20, 20);
    YPointF a{1.5, 3.25}, b{18, 14.5}, c = a, d = b;
    if (mode == BlendOverlay) {
      AntialiasedLineOverlay(named, a, b, Ink);
      AntialiasedLine<YBlend::Overlay>(generic, c, d, Ink);
    } else {
      AntialiasedLineAdd(named, a, b, Ink);
      AntialiasedLine<YBlend::Add>(generic, c, d, Ink);
    }
    EXPECT_EQ(PixelValues(named), PixelValues(generic));
  }
}

// On a transparent bitmap an Overlay line leaves the colour, and alpha builds
// up where splats overlap.
TEST(YDrawerToYBitmapLines, OverlayLineBuildsAlpha) {
  YBitmap bitmap(12, 12);
  bitmap.Fill(Q(0, 0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  drawer.LineF(YPointF{3.5, 4.5}, YPointF{3.5, 4.5}, Pen(Q(10, 20, 30, 255), BlendOverlay));
  EXPECT_EQ(bitmap.GetPixel(4, 5), Q(10, 20, 30, 63));
  EXPECT_EQ(bitmap.GetPixel(3, 4), Q(10, 20, 30, 64));
  drawer.LineF(YPointF{3.5, 4.5}, YPointF{3.5, 4.5}, Pen(Q(10, 20, 30, 255), BlendOverlay));
  EXPECT_EQ(bitmap.GetPixel(3, 4).Alpha, 128);
}

// ---- the dispatcher ----

TEST(YDrawerToYBitmapLines, DrawsAndMarksOnlyWhenItWrites) {
  const struct {
    const char* Name;
    int32_t Mode;
    YColor Color;
    YPointF A, B;
    bool Draws;
  } cases[] = {
      {"mode 0", 0, Ink, {1, 1}, {9, 5}, false},
      {"mode 27", 27, Ink, {1, 1}, {9, 5}, false},
      {"outside the bitmap", BlendAdd, Ink, {30, 1}, {40, 5}, false},
      {"AlphaBlend alpha 0", BlendAlphaBlend, Q(9, 9, 9, 0), {1, 1}, {9, 5}, false},
      {"Copy alpha 0", BlendCopy, Q(9, 9, 9, 0), {1, 1}, {9, 5}, true},
      {"Min", BlendMin, Q(0, 0, 0), {1, 1}, {9, 5}, true},
  };
  for (const auto& c : cases) {
    for (bool antialiased : {false, true}) {
      YBitmap bitmap;
      FillPattern(bitmap, 12, 8);
      const std::vector<uint32_t> before = PixelValues(bitmap);
      bitmap.ClearChanged();
      YDrawerToYBitmap drawer(&bitmap);
      if (antialiased) {
        drawer.LineF(c.A, c.B, Pen(c.Color, c.Mode));
      } else {
        drawer.Line(Whole(c.A), Whole(c.B), Pen(c.Color, c.Mode));
      }
      EXPECT_EQ(PixelValues(bitmap) != before, c.Draws) << c.Name << antialiased;
      EXPECT_EQ(bitmap.IsChanged(), c.Draws) << c.Name << antialiased;
    }
  }
}

TEST(YDrawerToYBitmapLines, PaletteOrMissingTargetDrawsNothing) {
  YBitmap bitmap;
  MakePaletteTarget(bitmap);
  YDrawerToYBitmap drawer(&bitmap), none(nullptr);
  YPointArray points;
  points.Add(YPoint{0, 0});
  points.Add(YPoint{7, 5});
  YPointFArray pointsF;
  pointsF.Add(YPointF{0, 0});
  pointsF.Add(YPointF{7, 5});
  for (YDrawerToYBitmap* d : {&drawer, &none}) {
    for (int32_t mode = 1; mode <= 26; ++mode) {
      d->Line(YPoint{0, 0}, YPoint{7, 5}, Pen(Ink, mode));
      d->LineF(YPointF{0, 0}, YPointF{7, 5}, Pen(Ink, mode));
      d->LineTo(YPoint{0, 5}, Pen(Ink, mode));
      d->LineToF(YPointF{7, 0}, Pen(Ink, mode));
      d->PolyLine(points, Pen(Ink, mode), YPoint{});
      d->PolyLineF(pointsF, Pen(Ink, mode), YPoint{});
    }
  }
  EXPECT_TRUE(IsUntouchedPaletteTarget(bitmap));
}

// ---- polylines ----

TEST(YDrawerToYBitmapLines, PolyLineSkipsRepeatedPoints) {
  const struct {
    const char* Name;
    std::vector<YPointF> Points;
    YPoint Offset;
    int32_t Mode;
    std::vector<std::pair<YPointF, YPointF>> Segments;  // drawn, offset included
    bool MovesPen;
    YPointF Pen;
  } cases[] = {
      {"repeated point in the middle",
       {{2, 3}, {12, 5}, {12, 5}, {4, 14}},
       {0, 0},
       BlendAlphaBlend,
       {{{2, 3}, {12, 5}}, {{12, 5}, {4, 14}}},
       true,
       {4, 14}},
      {"all points equal", {{6, 6}, {6, 6}, {6, 6}}, {0, 0}, BlendAlphaBlend, {}, true, {6, 6}},
      {"offset moves every point", {{2, 3}, {12, 5}}, {3, 4}, BlendAlphaBlend, {{{5, 7}, {15, 9}}}, true, {15, 9}},
      {"one point", {{2, 3}}, {0, 0}, BlendAlphaBlend, {}, false, {}},
      {"mode 0", {{2, 3}, {12, 5}}, {0, 0}, 0, {}, false, {}},
      {"mode 27", {{2, 3}, {12, 5}}, {0, 0}, 27, {}, false, {}},
  };
  for (const auto& c : cases) {
    for (bool antialiased : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (antialiased ? " (double)" : " (integer)"));
      YBitmap bitmap, expected;
      FillPattern(bitmap, 20, 20);
      FillPattern(expected, 20, 20);
      bitmap.SetLinePosition(YPoint{19, 19});
      bitmap.SetLinePositionF(YPointF{19, 19});
      YDrawerToYBitmap drawer(&bitmap), reference(&expected);
      YPointArray points;
      YPointFArray pointsF;
      for (const YPointF& p : c.Points) {
        points.Add(Whole(p));
        pointsF.Add(p);
      }
      if (antialiased) {
        drawer.PolyLineF(pointsF, Pen(Ink, c.Mode, 5), c.Offset);
      } else {
        drawer.PolyLine(points, Pen(Ink, c.Mode, 5), c.Offset);
      }
      for (const auto& [from, to] : c.Segments) {
        if (antialiased) {
          reference.LineF(from, to, Pen(Ink, c.Mode));
        } else {
          reference.Line(Whole(from), Whole(to), Pen(Ink, c.Mode));
        }
      }
      EXPECT_EQ(PixelValues(bitmap), PixelValues(expected));
      const YPointF pen = c.MovesPen ? c.Pen : YPointF{19, 19};
      if (antialiased) {
        EXPECT_EQ(bitmap.GetLinePositionF(), pen);
        EXPECT_EQ(bitmap.GetLinePosition(), (YPoint{19, 19}));
      } else {
        EXPECT_EQ(bitmap.GetLinePosition(), Whole(pen));
        EXPECT_EQ(bitmap.GetLinePositionF(), (YPointF{19, 19}));
      }
      EXPECT_EQ(drawer.GetLineToCount(), 0);
    }
  }
}

TEST(YDrawerToYBitmapLines, PolyLineFSameWithin1e10) {
  YBitmap bitmap(20, 20);
  bitmap.Fill(Q(0, 0, 0));
  YDrawerToYBitmap drawer(&bitmap);
  // 1e-10 apart in one coordinate: a segment of one splat, drawn.
  YPointFArray apart;
  apart.Add(YPointF{0, 5});
  apart.Add(YPointF{1e-10, 5});
  drawer.PolyLineF(apart, Pen(Q(1, 1, 1), BlendAdd), YPoint{});
  EXPECT_EQ(bitmap.GetPixel(0, 5).Blue, 1);
  // 5e-11 apart in both: the same point, nothing drawn.
  YPointFArray same;
  same.Add(YPointF{8, 8});
  same.Add(YPointF{8 + 5e-11, 8 + 5e-11});
  drawer.PolyLineF(same, Pen(Q(1, 1, 1), BlendAdd), YPoint{});
  EXPECT_EQ(bitmap.GetPixel(8, 8).Blue, 0);
  EXPECT_EQ(bitmap.GetLinePositionF(), (YPointF{8, 8}));
}

TEST(YDrawerToYBitmapLines, LineToContinuesAfterAPolyLine) {
  YBitmap bitmap, expected;
  FillPattern(bitmap, 20, 20);
  FillPattern(expected, 20, 20);
  YDrawerToYBitmap drawer(&bitmap), reference(&expected);
  YPointArray points;
  for (YPoint p : {YPoint{1, 1}, YPoint{10, 4}, YPoint{14, 15}}) points.Add(p);
  drawer.PolyLine(points, Pen(Ink, BlendAdd), YPoint{});
  drawer.LineTo(YPoint{0, 0}, Pen(Ink, BlendAdd));  // the chain's first call: stores only
  drawer.LineTo(YPoint{3, 18}, Pen(Ink, BlendAdd));
  reference.Line(YPoint{1, 1}, YPoint{10, 4}, Pen(Ink, BlendAdd));
  reference.Line(YPoint{10, 4}, YPoint{14, 15}, Pen(Ink, BlendAdd));
  reference.Line(YPoint{0, 0}, YPoint{3, 18}, Pen(Ink, BlendAdd));
  EXPECT_EQ(PixelValues(bitmap), PixelValues(expected));
  // A chain already running continues from the polyline's last point.
  YBitmap chained, expected2;
  FillPattern(chained, 20, 20);
  FillPattern(expected2, 20, 20);
  YDrawerToYBitmap running(&chained), reference2(&expected2);
  running.LineTo(YPoint{2, 2}, Pen(Ink, BlendAdd));
  running.PolyLine(points, Pen(Ink, BlendAdd), YPoint{});
  running.LineTo(YPoint{3, 18}, Pen(Ink, BlendAdd));
  reference2.Line(YPoint{1, 1}, YPoint{10, 4}, Pen(Ink, BlendAdd));
  reference2.Line(YPoint{10, 4}, YPoint{14, 15}, Pen(Ink, BlendAdd));
  reference2.Line(YPoint{14, 15}, YPoint{3, 18}, Pen(Ink, BlendAdd));
  EXPECT_EQ(PixelValues(chained), PixelValues(expected2));
}

// ---- snapshot ----

// A star of eight integer lines from the tile's centre and eight anti-aliased
// ones between its corners, one reaching out of the tile.
TEST(YDrawerToYBitmapSnapshot, Lines) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    const YPoint centre{o.X + 11, o.Y + 11};
    const YPoint ends[] = {{21, 11}, {20, 3}, {11, 1}, {4, 2}, {1, 11}, {3, 20}, {11, 22}, {26, 29}};
    for (const YPoint& e : ends) drawer.Line(centre, YPoint{o.X + e.X, o.Y + e.Y}, Pen(Q(20, 220, 250, 200), mode));
    const YPointF a{o.X + 2.5, o.Y + 5.25}, b{o.X + 21.75, o.Y + 17.5};
    drawer.LineToF(a, Pen(Q(240, 40, 40, 255), mode));
    drawer.LineToF(b, Pen(Q(240, 40, 40, 255), mode));
    drawer.LineToF(YPointF{o.X + 5.5, o.Y + 21.1}, Pen(Q(240, 40, 40, 255), mode));
    drawer.LineToF(YPointF{o.X + 12.2, o.Y + 0.5}, Pen(Q(255, 255, 255, 128), mode));
    drawer.LineToF(a, Pen(Q(255, 255, 255, 128), mode));
    drawer.EndLineTo();
  });
  EXPECT_SNAPSHOT(scene, "lines");
}

}  // namespace
