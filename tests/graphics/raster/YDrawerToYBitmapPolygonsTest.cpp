// Triangles, polygons and horizontal graphs of the software drawer.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "Snapshot.h"
#include "graphics/GraphicsTestSupport.h"
#include "graphics/YGraphColorSource.h"
#include "graphics/raster/CoverageRecorder.h"
#include "graphics/raster/RasterScene.h"
#include "graphics/raster/RasterTestSupport.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YPolygonLoops.h"

namespace ydrawertoybitmappolygons_test {

namespace {

using RasterScene::Scene;

constexpr int32_t Side = 24;
const YColor Ink = Q(40, 90, 200, 160);
const YColor Background = Q(10, 20, 30, 255);

YPointArray Points(const std::vector<YPoint>& points) {
  YPointArray array;
  for (const YPoint& p : points) array.Add(p);
  return array;
}

YPointFArray PointsF(const std::vector<YPointF>& points) {
  YPointFArray array;
  for (const YPointF& p : points) array.Add(p);
  return array;
}

std::vector<YPointF> Listed(const YPointFArray& points) { return {points.begin(), points.end()}; }

// The bitmap after draw on a plain background.
template <class Draw>
std::vector<uint32_t> Drawn(Draw draw, int32_t side = Side) {
  YBitmap bitmap(side, side);
  bitmap.Fill(Background);
  YDrawerToYBitmap drawer(&bitmap);
  draw(drawer);
  return PixelValues(bitmap);
}

// ---- every mode: the filler's coverage, then the mode's operator ----

struct Polygon {
  std::vector<YPoint> Contour;
};

const Polygon ModePolygons[] = {
    {{{2, 1}, {17, 6}, {5, 16}}},                    // a triangle
    {{{9, 0}, {15, 17}, {0, 6}, {18, 6}, {3, 17}}},  // a self-crossing star
    {{{-6, -3}, {25, 4}, {12, 30}, {12, 9}}},        // reaching past the bitmap
    {{{4, 4}, {14, 4}, {14, 12}, {4, 12}, {4, 8}, {8, 8}, {8, 10}, {11, 10}, {11, 6}, {8, 6}, {8, 8}, {4, 8}}},
};

// Opaque, translucent and transparent pixels, all different.
void PatternBackground(YBitmap& bitmap, uint32_t seed) {
  FillPattern(bitmap, 19, 19, seed);
  for (int32_t i = 0; i < 19 * 19; ++i) {
    YColor& p = bitmap.GetPixels()[i];
    p.Alpha = i % 3 == 0 ? 0 : i % 3 == 1 ? 255 : p.Alpha;
  }
}

TEST(YDrawerToYBitmapPolygons, EveryModeAppliesItsOperatorOncePerCoveredPixel) {
  const YRect clips[] = {YRect{0, 0, 18, 18}, YRect{2, 4, 15, 11}};
  for (const YColor color : {Q(200, 90, 30, 255), Q(40, 160, 250, 150), Q(90, 90, 90, 0)}) {
    for (const YRect& clip : clips) {
      for (const Polygon& polygon : ModePolygons) {
        for (int32_t mode = 1; mode <= 26; ++mode) {
          YBitmap drawn, expected;
          PatternBackground(drawn, uint32_t(mode));
          PatternBackground(expected, uint32_t(mode));
          YDrawerToYBitmap drawer(&drawn);
          drawer.SetClipRect(clip);
          drawer.FillPolygon(Points(polygon.Contour), color, mode, YPoint{});
          expected.SetClipRect(clip);
          YPolygonEdgeList edges;
          AppendContour(edges, int32_t(polygon.Contour.size()), [&](int32_t i) { return polygon.Contour[size_t(i)]; });
          for (const Touch& t :
               RecordTouches(expected, [&] { FillPolygonEdges<CoverageRecorder>(expected, edges, color); }))
            YBlend::ApplyOperator(mode, expected.GetRow(t.Pixel.Y)[t.Pixel.X], color, color.Alpha);
          ASSERT_EQ(PixelValues(drawn), PixelValues(expected))
              << "mode " << mode << " alpha " << int(color.Alpha) << " clip left " << clip.Left;
        }
      }
    }
  }
}

TEST(YDrawerToYBitmapPolygons, TriangleAndPolygonOfTheSamePointsAgreeInEveryMode) {
  for (int32_t mode = 1; mode <= 26; ++mode) {
    const auto triangle = Drawn([&](YDrawerToYBitmap& d) { d.FillTriangle({3, 20}, {21, 2}, {9, 1}, Ink, mode); });
    const auto polygon = Drawn([&](YDrawerToYBitmap& d) {
      d.FillPolygon(Points({{3, 20}, {21, 2}, {9, 1}}), Ink, mode, YPoint{});
    });
    ASSERT_EQ(triangle, polygon) << mode;
  }
}

// Add with a weight-1 colour on black counts the paints of each pixel.
TEST(YDrawerToYBitmapPolygons, OverlappingContoursPaintEachPixelOnce) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(Q(0, 0, 0, 255));
  YDrawerToYBitmap drawer(&bitmap);
  drawer.FillPolygon(Points({{12, 0}, {19, 22}, {0, 8}, {23, 8}, {4, 22}}), Q(1, 1, 1, 255), BlendAdd, YPoint{});
  int32_t painted = 0;
  for (const uint32_t v : PixelValues(bitmap)) {
    EXPECT_TRUE(v == 0xFF000000u || v == 0xFF010101u);
    painted += v == 0xFF010101u;
  }
  EXPECT_EQ(bitmap.GetPixel(12, 13), Q(1, 1, 1, 255)) << "the centre, winding number 2";
  EXPECT_GT(painted, 150);
}

struct NothingCase {
  const char* Name;
  std::function<void(YDrawerToYBitmap&)> Draw;
};

const NothingCase NothingCases[] = {
    {"triangle mode 0",
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({1, 1}, {9, 2}, {3, 8}, Ink, 0);
     }},
    {"triangle mode 27",
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({1, 1}, {9, 2}, {3, 8}, Ink, 27);
     }},
    {"polygon mode -1",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{1, 1}, {9, 2}, {3, 8}}), Ink, -1, {});
     }},
    {"polygon F mode 27",
     [](YDrawerToYBitmap& d) {
       d.FillPolygonF(PointsF({{1, 1}, {9, 2}, {3, 8}}), Ink, 27, {});
     }},
    {"empty polygon", [](YDrawerToYBitmap& d) { d.FillPolygon(Points({}), Ink, BlendCopy, {}); }},
    {"one point",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{4, 4}}), Ink, BlendCopy, {});
     }},
    {"points on one row",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{1, 4}, {9, 4}, {5, 4}}), Ink, BlendCopy, {});
     }},
    {"three equal points",
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({5, 5}, {5, 5}, {5, 5}, Ink, BlendCopy);
     }},
    {"transparent AlphaBlend",
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({1, 1}, {20, 2}, {3, 18}, Q(9, 9, 9, 0), BlendAlphaBlend);
     }},
    {"outside the bitmap",
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({-9, -9}, {-1, -9}, {-5, 30}, Ink, BlendCopy);
     }},
};

class DrawsNothing : public testing::TestWithParam<NothingCase> {};

TEST_P(DrawsNothing, LeavesTheBitmapAndItsChangedFlag) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(Background);
  bitmap.ClearChanged();
  YDrawerToYBitmap drawer(&bitmap);
  GetParam().Draw(drawer);
  EXPECT_EQ(PixelValues(bitmap), std::vector<uint32_t>(Side * Side, Background.GetValue()));
  EXPECT_FALSE(bitmap.IsChanged());
}

INSTANTIATE_TEST_SUITE_P(Polygons, DrawsNothing, testing::ValuesIn(NothingCases),
                         [](const testing::TestParamInfo<NothingCase>& info) { return TestName(info.param.Name); });

TEST(YDrawerToYBitmapPolygons, TransparentCopyStoresTheColourAndMarksTheBitmap) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(Background);
  bitmap.ClearChanged();
  YDrawerToYBitmap drawer(&bitmap);
  drawer.FillTriangle({0, 0}, {10, 0}, {0, 10}, Q(9, 8, 7, 0), BlendCopy);
  EXPECT_TRUE(bitmap.IsChanged());
  int32_t stored = 0;
  for (const uint32_t v : PixelValues(bitmap)) stored += v == Q(9, 8, 7, 0).GetValue();
  EXPECT_EQ(stored, 66);
}

TEST(YDrawerToYBitmapPolygons, PaletteOrMissingTargetDrawsNothing) {
  YBitmap bitmap;
  MakePaletteTarget(bitmap);
  YDrawerToYBitmap drawer(&bitmap);
  YDrawerToYBitmap none(nullptr);
  for (YDrawerToYBitmap* d : {&drawer, &none}) {
    d->FillTriangle({0, 0}, {7, 0}, {0, 5}, Ink, BlendCopy);
    d->FillPolygon(Points({{0, 0}, {7, 0}, {0, 5}}), Ink, BlendCopy, {});
    d->FillPolygonF(PointsF({{0, 0}, {7, 0}, {0, 5}}), Ink, BlendCopy, {});
  }
  EXPECT_TRUE(IsUntouchedPaletteTarget(bitmap));
}

// ---- the point lists ----

struct SamePixelsCase {
  const char* Name;
  std::function<void(YDrawerToYBitmap&)> Draw;
  std::function<void(YDrawerToYBitmap&)> Same;
};

const SamePixelsCase SamePixelsCases[] = {
    {"offset moves every point",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{1, 2}, {12, -3}, {9, 14}, {-4, 9}}), Ink, 1, {5, 4});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{6, 6}, {17, 1}, {14, 18}, {1, 13}}), Ink, 1, {});
     }},
    {"reversed convex contour",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{2, 3}, {20, 1}, {22, 15}, {9, 21}}), Ink, 1, {});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{9, 21}, {22, 15}, {20, 1}, {2, 3}}), Ink, 1, {});
     }},
    {"first point repeated at the end",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{2, 3}, {20, 1}, {22, 15}, {9, 21}, {2, 3}}), Ink, 1, {});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{2, 3}, {20, 1}, {22, 15}, {9, 21}}), Ink, 1, {});
     }},
    {"point repeated after itself",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{2, 3}, {20, 1}, {20, 1}, {22, 15}, {9, 21}}), Ink, 1, {});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{2, 3}, {20, 1}, {22, 15}, {9, 21}}), Ink, 1, {});
     }},
    {"reversed triangle",
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({1, 1}, {20, 7}, {6, 22}, Ink, 4);
     },
     [](YDrawerToYBitmap& d) {
       d.FillTriangle({6, 22}, {20, 7}, {1, 1}, Ink, 4);
     }},
    {"doubles truncated toward zero",
     [](YDrawerToYBitmap& d) {
       d.FillPolygonF(PointsF({{0.9, 0.9}, {4.9, 0.9}, {4.9, 4.9}, {0.9, 4.9}}), Ink, 1, {});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{0, 0}, {4, 0}, {4, 4}, {0, 4}}), Ink, 1, {});
     }},
    {"-0.9 gives 0",
     [](YDrawerToYBitmap& d) {
       d.FillPolygonF(PointsF({{-0.9, 2.5}, {15.2, 9.99}, {3.7, 20.0}}), Ink, 1, {});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{0, 2}, {15, 9}, {3, 20}}), Ink, 1, {});
     }},
    {"the offset is added before the truncation",
     [](YDrawerToYBitmap& d) {
       d.FillPolygonF(PointsF({{-0.9, 2.5}, {5.2, 9.99}, {-6.3, 20.0}}), Ink, 1, {10, 0});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{9, 2}, {15, 9}, {3, 20}}), Ink, 1, {});
     }},
    {"NaN and huge doubles are held at the 32-bit range",
     [](YDrawerToYBitmap& d) {
       d.FillPolygonF(
           PointsF({{std::nan(""), 3}, {12, 1e300}, {-1e300, 9}, {16, -std::numeric_limits<double>::infinity()}}), Ink,
           1, {});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{INT32_MIN, 3}, {12, INT32_MAX}, {INT32_MIN, 9}, {16, INT32_MIN}}), Ink, 1, {});
     }},
    {"integer offsets are held at the 32-bit range",
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{3, INT32_MAX}, {20, 2}, {8, 2}}), Ink, 1, {0, 10});
     },
     [](YDrawerToYBitmap& d) {
       d.FillPolygon(Points({{3, INT32_MAX}, {20, 12}, {8, 12}}), Ink, 1, {});
     }},
};

class SamePixels : public testing::TestWithParam<SamePixelsCase> {};

TEST_P(SamePixels, AsTheEquivalentCall) {
  const SamePixelsCase& c = GetParam();
  const auto drawn = Drawn(c.Draw);
  EXPECT_EQ(drawn, Drawn(c.Same));
  EXPECT_NE(drawn, Drawn([](YDrawerToYBitmap&) {})) << "something is drawn";
}

INSTANTIATE_TEST_SUITE_P(Polygons, SamePixels, testing::ValuesIn(SamePixelsCases),
                         [](const testing::TestParamInfo<SamePixelsCase>& info) { return TestName(info.param.Name); });

// ---- horizontal graphs ----

// Two colours, remembering the positions it was asked for.
class TwoColors : public YGraphColorSource {
 public:
  TwoColors(YColor curve, YColor base) : Curve(curve), Base(base) {}
  bool IsUniform() override { return Curve.GetValue() == Base.GetValue(); }
  YColor ColorAt(double) override { return Curve; }
  YColor BaseColor(double position) override {
    Asked.push_back(position);
    if (Fails) throw std::runtime_error("colour");
    return Base;
  }
  void ScaleAlpha(float) override {}

  YColor Curve, Base;
  std::vector<double> Asked;
  bool Fails = false;
};

enum class Failure { None, Framework, Foreign };

// A drawer that records the lists its own FillPolygonF and PolyLineF receive,
// and can make the fill fail.
class ProbeDrawer : public YDrawerToYBitmap {
 public:
  using YDrawerToYBitmap::YDrawerToYBitmap;
  void FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) override {
    Fills.push_back(Listed(points));
    FillColors.push_back(color);
    if (Fails == Failure::Framework) throw YException(YString(""), YString("quiet"), 0);
    if (Fails == Failure::Foreign) throw std::runtime_error("fill");
    YDrawerToYBitmap::FillPolygonF(points, color, blend, offset);
  }
  void PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) override {
    PolyLines.push_back(Listed(points));
    YDrawerToYBitmap::PolyLineF(points, style, offset);
  }

  Failure Fails = Failure::None;
  std::vector<std::vector<YPointF>> Fills;
  std::vector<YColor> FillColors;
  std::vector<std::vector<YPointF>> PolyLines;
};

const std::vector<YPointF> Curve = {{1.5, 9.25}, {6.0, 3.5}, {11.2, 12.0}, {16.9, 5.75}, {21.0, 8.0}};
const std::vector<YPointF> Lower = {{2.0, 15.5},  {9.0, 18.0},  {14.5, 16.25}, {20.0, 19.0},
                                    {22.0, 14.0}, {22.5, 13.0}, {23.0, 12.5}};

TEST(YDrawerToYBitmapGraphs, GraphFillsTheCurveClosedAtTheBaseLineInTheBaseColour) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(Background);
  ProbeDrawer drawer(&bitmap);
  YPointFArray points = PointsF(Curve);
  TwoColors colors(Q(0, 0, 255), Ink);
  drawer.PaintHorizontalGraph(points, 20, colors, BlendScreen, YPoint{1, -2});
  std::vector<YPointF> closed = Curve;
  closed.push_back({21.0, 20.0});
  closed.push_back({1.5, 20.0});
  ASSERT_EQ(drawer.Fills, (std::vector<std::vector<YPointF>>{closed}));
  EXPECT_EQ(drawer.FillColors[0], Ink);
  EXPECT_EQ(colors.Asked, (std::vector<double>{0.0}));
  EXPECT_EQ(Listed(points), Curve);
  EXPECT_EQ(PixelValues(bitmap), Drawn([&](YDrawerToYBitmap& d) {
              d.FillPolygonF(PointsF(closed), Ink, BlendScreen, YPoint{1, -2});
            }));
}

TEST(YDrawerToYBitmapGraphs, BaseLineAboveTheCurveFillsBetweenThemJustTheSame) {
  TwoColors colors(Ink, Ink);
  const auto above = Drawn([&](YDrawerToYBitmap& d) {
    YPointFArray points = PointsF({{2, 15}, {20, 20}});
    d.PaintHorizontalGraph(points, 3, colors, BlendAlphaBlend, {});
  });
  // The trapezoid between the two points and the base line, as a polygon.
  EXPECT_EQ(above, Drawn([&](YDrawerToYBitmap& d) {
              d.FillPolygon(Points({{20, 3}, {2, 3}, {2, 15}, {20, 20}}), Ink, BlendAlphaBlend, {});
            }));
}

TEST(YDrawerToYBitmapGraphs, FewerThanTwoPointsDrawNothingAndKeepTheList) {
  YBitmap bitmap(Side, Side);
  ProbeDrawer drawer(&bitmap);
  TwoColors colors(Ink, Ink);
  YPointFArray one = PointsF({{3, 4}});
  YPointFArray none;
  drawer.PaintHorizontalGraph(one, 20, colors, BlendCopy, {});
  drawer.PaintHorizontalIntervalGraph(one, PointsF(Lower), Ink, BlendCopy, {});
  drawer.PaintHorizontalIntervalGraph(none, PointsF(Lower), Ink, BlendCopy, {});
  EXPECT_TRUE(drawer.Fills.empty());
  EXPECT_TRUE(colors.Asked.empty());
  EXPECT_EQ(Listed(one), (std::vector<YPointF>{{3, 4}}));
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(YDrawerToYBitmapGraphs, IntervalGraphJoinsTheLowerCurveBackwardsAndRestoresTheUpperCount) {
  // The lists differ in length: the upper one gets its own count back.
  for (const size_t lowerCount : {size_t(7), size_t(2), size_t(0)}) {
    YBitmap bitmap(Side, Side);
    ProbeDrawer drawer(&bitmap);
    YPointFArray upper = PointsF(Curve);
    const std::vector<YPointF> lowerPoints(Lower.begin(), Lower.begin() + ptrdiff_t(lowerCount));
    const YPointFArray lower = PointsF(lowerPoints);
    drawer.PaintHorizontalIntervalGraph(upper, lower, Ink, BlendAdd, YPoint{0, 1});
    std::vector<YPointF> joined = Curve;
    joined.insert(joined.end(), lowerPoints.rbegin(), lowerPoints.rend());
    EXPECT_EQ(drawer.Fills, (std::vector<std::vector<YPointF>>{joined})) << lowerCount;
    EXPECT_EQ(Listed(upper), Curve) << lowerCount;
    EXPECT_EQ(Listed(lower), lowerPoints);
  }
}

TEST(YDrawerToYBitmapGraphs, CrossingCurvesFillBothLobes) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(Q(0, 0, 0, 255));
  YDrawerToYBitmap drawer(&bitmap);
  YPointFArray upper = PointsF({{1, 2}, {22, 20}});
  drawer.PaintHorizontalIntervalGraph(upper, PointsF({{1, 20}, {22, 2}}), Q(1, 1, 1, 255), BlendAdd, {});
  EXPECT_EQ(bitmap.GetPixel(2, 11), Q(1, 1, 1, 255)) << "left lobe";
  EXPECT_EQ(bitmap.GetPixel(21, 11), Q(1, 1, 1, 255)) << "right lobe";
  EXPECT_EQ(bitmap.GetPixel(11, 4), Q(0, 0, 0, 255)) << "between the curves above the crossing";
  for (const uint32_t v : PixelValues(bitmap)) EXPECT_TRUE(v == 0xFF000000u || v == 0xFF010101u);
}

// The list comes back whole when the fill (or the colour source) throws, and
// the guard reports only foreign exceptions, under the operation's name.
TEST(YDrawerToYBitmapGraphs, FailingFillsLeaveTheCallersListsAsTheyWere) {
  struct Case {
    Failure Fill;
    bool ColorFails;
    std::vector<std::string> Reports;
  };
  const Case cases[] = {
      {Failure::Framework, false, {}},
      {Failure::Foreign,
       false,
       {"SYSTEM EXCEPTION! YDrawerToYBitmap::PaintHorizontalGraph",
        "SYSTEM EXCEPTION! YDrawerToYBitmap::PaintHorizontalIntervalGraph"}},
      {Failure::None, true, {"SYSTEM EXCEPTION! YDrawerToYBitmap::PaintHorizontalGraph"}},
  };
  for (const Case& c : cases) {
    ReportCapture reports;
    YBitmap bitmap(Side, Side);
    ProbeDrawer drawer(&bitmap);
    drawer.Fails = c.Fill;
    TwoColors colors(Ink, Ink);
    colors.Fails = c.ColorFails;
    // Forty points: the appended ones take the list past its inline room.
    std::vector<YPointF> many;
    for (int32_t i = 0; i < 40; ++i) many.push_back({0.5 * i, 3.0 + i % 5});
    YPointFArray points = PointsF(many);
    drawer.PaintHorizontalGraph(points, 20, colors, BlendAlphaBlend, {});
    EXPECT_EQ(Listed(points), many);
    if (!c.ColorFails) {
      drawer.PaintHorizontalIntervalGraph(points, PointsF(Lower), Ink, BlendAlphaBlend, {});
      EXPECT_EQ(Listed(points), many);
    }
    EXPECT_EQ(ReportCapture::Get(), c.Reports);
  }
}

TEST(YDrawerToYBitmapGraphs, HorizontalPolyLineIsPolyLineF) {
  YBitmap bitmap(Side, Side);
  bitmap.Fill(Background);
  ProbeDrawer drawer(&bitmap);
  const YPointFArray points = PointsF(Curve);
  drawer.PaintHorizontalPolyLine(points, YLineStyle{Ink, 3, BlendOverlay}, YPoint{1, 2});
  EXPECT_EQ(drawer.PolyLines, (std::vector<std::vector<YPointF>>{Curve})) << "through the drawer interface";
  EXPECT_EQ(PixelValues(bitmap), Drawn([&](YDrawerToYBitmap& d) {
              d.PolyLineF(points, YLineStyle{Ink, 1, BlendOverlay}, YPoint{1, 2});
            }));
}

// ---- snapshots, one tile per mode ----

// Scene points: a contour at the tile's origin.
YPointArray At(YPoint o, const std::vector<YPoint>& points) {
  YPointArray array;
  for (const YPoint& p : points) array.Add(YPoint{o.X + p.X, o.Y + p.Y});
  return array;
}

TEST(YDrawerToYBitmapSnapshot, Stars) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    drawer.FillPolygon(At(o, {{11, 0}, {18, 21}, {0, 7}, {22, 7}, {4, 21}}), Q(200, 60, 30, 160), mode, YPoint{});
    drawer.FillTriangle({o.X + 14, o.Y + 10}, {o.X + 30, o.Y + 22}, {o.X + 8, o.Y + 27}, Q(40, 200, 90), mode);
  });
  EXPECT_SNAPSHOT(scene, "stars");
}

TEST(YDrawerToYBitmapSnapshot, PolygonsWithHoles) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    // One contour: the outer square, a bridge in, the inner square the other
    // way round, and back out.
    drawer.FillPolygon(At(o, {{2, 2},
                              {21, 2},
                              {21, 21},
                              {2, 21},
                              {2, 12},
                              {7, 12},
                              {7, 17},
                              {16, 17},
                              {16, 7},
                              {7, 7},
                              {7, 12},
                              {2, 12}}),
                       Q(30, 140, 240, 200), mode, YPoint{});
    YPointFArray ring = PointsF({{12.5, 4.2},
                                 {19.8, 12.0},
                                 {12.5, 19.9},
                                 {5.1, 12.0},
                                 {12.5, 4.2},
                                 {12.5, 9.0},
                                 {9.0, 12.0},
                                 {12.5, 15.0},
                                 {16.0, 12.0},
                                 {12.5, 9.0}});
    drawer.FillPolygonF(ring, Q(250, 250, 250, 110), mode, o);
  });
  EXPECT_SNAPSHOT(scene, "polygons_with_holes");
}

// Two wavy curves across a tile, the second crossing the first.
struct Waves {
  YPointFArray Upper, Lower;
  Waves(double upperMiddle, double lowerMiddle) {
    for (int32_t i = 0; i <= 12; ++i) {
      const double x = 0.5 + i * 1.9;
      Upper.Add(YPointF{x, upperMiddle + 6.0 * std::sin(x / 3.5)});
      Lower.Add(YPointF{x, lowerMiddle - 5.0 * std::sin(x / 4.0)});
    }
  }
};

TEST(YDrawerToYBitmapSnapshot, HorizontalGraphs) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    Waves waves(9.0, 12.0);
    TwoColors colors(Q(0, 0, 255), Q(200, 60, 30, 150));
    drawer.PaintHorizontalGraph(waves.Upper, 21, colors, mode, o);
    drawer.PaintHorizontalPolyLine(waves.Upper, YLineStyle{Q(255, 255, 255, 220), 1, mode}, o);
  });
  EXPECT_SNAPSHOT(scene, "horizontal_graphs");
}

TEST(YDrawerToYBitmapSnapshot, HorizontalIntervalGraphs) {
  const YBitmap scene = Scene([](YDrawerToYBitmap& drawer, int32_t mode, YPoint o) {
    Waves waves(8.0, 13.0);
    drawer.PaintHorizontalIntervalGraph(waves.Upper, waves.Lower, Q(40, 200, 90, 180), mode, o);
  });
  EXPECT_SNAPSHOT(scene, "horizontal_interval_graphs");
}

}  // namespace

}  // namespace ydrawertoybitmappolygons_test
