// The analyzer's curve graph: the floor mapping of the drawn curve, rainbow
// alphas, bars of the view types, the fill and line switches, an empty clip;
// and its overlays: peak labels (flat, plateau, five equal peaks, a zoomed
// plot, frame and text colours by luminance), the palette and the colour
// strips.

#include "gui/editors/YSpectrumGraph.h"

#include <gtest/gtest.h>

#include <vector>

#include "ItemRecordingDrawer.h"
#include "SpectrumTestSupport.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphColorSources.h"
#include "gui/editors/YGraphEditor.h"

namespace YSpectrumGraphTest {

using SpectrumTest::Columns;
using SpectrumTest::FixedCurve;

// Records the shapes the curve graph draws, with their colours.
class ShapeDrawer : public ItemRecordingDrawer {
 public:
  explicit ShapeDrawer(YFont* font) : ItemRecordingDrawer(font, 1) {}
  struct Gradient {
    YRect Rect;
    YColor Top, Bottom;
  };
  struct Fill {
    YRect Rect;
    YColor Color;
  };
  struct Circle {
    YPoint Centre;
    YColor Color;
  };
  YColor GetColor(int32_t index) override {
    ItemRecordingDrawer::GetColor(index);
    return Style;
  }
  void FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) override {
    Gradients.push_back({rect, first, second});
    ItemRecordingDrawer::FillRectangleGradient(rect, first, second, direction, blend);
  }
  void FillRectangle(YRect rect, YColor color, int32_t blend) override {
    Fills.push_back({rect, color});
    ItemRecordingDrawer::FillRectangle(rect, color, blend);
  }
  void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) override {
    Circles.push_back({centre, color});
    ItemRecordingDrawer::FillCircle(centre, radius, color, blend);
  }
  void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                            YPoint offset) override {
    ++Graphs;
    GraphColor = colors.ColorAt(0.0);
    ItemRecordingDrawer::PaintHorizontalGraph(points, baseline, colors, blend, offset);
  }
  void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                       int32_t blend) override {
    TextColor = color;
    ItemRecordingDrawer::DrawAlignedText(font, rect, text, alignment, color, blend);
  }
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override {
    ++PolyLines;
    ItemRecordingDrawer::PaintHorizontalPolyLine(points, style, offset);
  }
  YColor Style = YColor::FromValue(0xFF3060C0u);
  std::vector<Gradient> Gradients;
  std::vector<Fill> Fills;
  std::vector<Circle> Circles;
  int32_t Graphs = 0;
  int32_t PolyLines = 0;
  YColor GraphColor;
  YColor TextColor;
};

class SpectrumGraphs : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    window = &world.MakeWindow("W", 600, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 600, 300);
    editor->PlotArea = Plot;
    analyzer.Setup(48000.0, true);
    SpectrumTest::SetFloor(analyzer, quiet, -60);
    curve.Source = &analyzer;
    curve.ShowColorValues = false;
    curve.FillOpacity = 0.3f;
    editor->AddGraph(&curve, false);
  }
  void TearDown() override {
    analyzer.DetachEditor(&quiet);
    TextTest::TextFontFixture::TearDown();
  }
  ShapeDrawer& Paint(YSpectrumGraph& item) {
    drawer = std::make_unique<ShapeDrawer>(&Font);
    drawer->Style = style;
    item.Paint(editor, *drawer);
    return *drawer;
  }
  // The line at a dB level everywhere, with peaks of the given levels (dB)
  // at the columns.
  void Level(YSpectrumGraph& item, double db, std::initializer_list<std::pair<int32_t, double>> peaks = {}) {
    std::fill(std::begin(item.Line), std::end(item.Line), SpectrumTest::FromDb(db));
    for (const auto& [column, level] : peaks) item.Line[column] = SpectrumTest::FromDb(level);
  }

  static constexpr YRect Plot{20, 10, 531, 209};
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YSpectrumAnalyzer analyzer;
  SpectrumTest::QuietEditor quiet;
  FixedCurve curve;
  YColor style = YColor::FromValue(0xFF3060C0u);
  std::unique_ptr<ShapeDrawer> drawer;
};

TEST_F(SpectrumGraphs, CurveRowsFollowTheFloorMapping) {
  for (const auto& [db, row] : {std::pair{-60.0, 209.0}, std::pair{-30.0, 109.5}, std::pair{6.0, 10.0}}) {
    Level(curve, db);
    Paint(curve);
    ASSERT_EQ(curve.Points.GetCount(), Plot.Right - Plot.Left + 1);
    EXPECT_NEAR(curve.Points[0].Y, row, 1e-3) << db;
    EXPECT_NEAR(curve.Points[300].Y, row, 1e-3) << db;
    EXPECT_EQ(curve.Points[0].X, 20.0);
  }
}

TEST_F(SpectrumGraphs, RainbowStopsAndBarTopsTakeTheRainbowOpacity) {
  curve.Rainbow = true;
  curve.RainbowOpacity = 0.6f;
  curve.FillOpacity = 1.0f;
  Level(curve, -20.0);
  ShapeDrawer& d = Paint(curve);
  ASSERT_EQ(d.Graphs, 1);
  EXPECT_EQ(d.GraphColor.Alpha, 153);
  int32_t viewType = 1;
  curve.Processor.ViewType = &viewType;
  ShapeDrawer& bars = Paint(curve);
  ASSERT_EQ(bars.Gradients.size(), 30u);
  EXPECT_EQ(bars.Gradients[0].Top.Alpha, 91);
  EXPECT_EQ(bars.Gradients[0].Bottom.Alpha, ((91 + 1) * 100) >> 8);
  EXPECT_EQ(bars.Gradients[0].Top.GetValue() & 0xFFFFFF, YSpectrumGraph::RainbowColors[0] & 0xFFFFFF);
}

TEST_F(SpectrumGraphs, ViewTypesDrawThirtyOrTenBarsOnePixelApartWithoutOverlays) {
  *curve.Peaks = true;
  curve.ShowColorValues = true;
  for (const auto& [viewType, bars] : {std::pair{1, 30}, std::pair{2, 10}}) {
    // One band raised where its middle is sampled.
    const int32_t band = bars / 2;
    const auto middle = int32_t((band + 0.5) / bars * 1023.0);
    Level(curve, -80.0, {{middle, -6.0}, {middle + 1, -6.0}});
    int32_t type = viewType;
    curve.Processor.ViewType = &type;
    ShapeDrawer& d = Paint(curve);
    ASSERT_EQ(int32_t(d.Gradients.size()), bars);
    EXPECT_TRUE(d.Circles.empty());
    EXPECT_TRUE(d.Fills.empty());
    EXPECT_EQ(d.Gradients[0].Rect.Left, Plot.Left);
    for (int32_t i = 1; i < bars; ++i) EXPECT_EQ(d.Gradients[i].Rect.Left, d.Gradients[i - 1].Rect.Right + 2);
    EXPECT_EQ(d.Gradients.back().Rect.Right, Plot.Right);
    for (int32_t i = 0; i < bars; ++i) {
      EXPECT_EQ(d.Gradients[i].Rect.Bottom, Plot.Bottom);
      // -6 dB of a -60 dB floor: 0.9 of the height.
      EXPECT_EQ(d.Gradients[i].Rect.Top, i == band ? int32_t(209 - 0.9 * 199) : Plot.Bottom) << i;
    }
  }
}

TEST_F(SpectrumGraphs, BarBottomAlphaIsAHundredOf256) {
  int32_t type = 2;
  curve.Processor.ViewType = &type;
  Level(curve, -10.0);
  for (const auto& [alpha, bottom] : {std::pair{255, 100}, std::pair{1, 0}}) {
    style = YColor::FromValue(0x003060C0u | (uint32_t(alpha) << 24));
    ShapeDrawer& d = Paint(curve);
    ASSERT_FALSE(d.Gradients.empty());
    EXPECT_EQ(d.Gradients[0].Top.Alpha, alpha);
    EXPECT_EQ(d.Gradients[0].Bottom.Alpha, bottom);
  }
}

TEST_F(SpectrumGraphs, FillAndLineSwitches) {
  Level(curve, -10.0);
  curve.FillOpacity = 0.0f;
  ShapeDrawer& lineOnly = Paint(curve);
  EXPECT_EQ(lineOnly.Graphs, 0);
  EXPECT_EQ(lineOnly.PolyLines, 1);
  curve.FillOpacity = 0.3f;
  curve.LineOpacity = 0.0f;
  ShapeDrawer& fillOnly = Paint(curve);
  EXPECT_EQ(fillOnly.Graphs, 1);
  EXPECT_EQ(fillOnly.PolyLines, 0);
}

TEST_F(SpectrumGraphs, EmptyClipDrawsNothingAndKeepsTheClip) {
  Level(curve, -10.0);
  drawer = std::make_unique<ShapeDrawer>(&Font);
  const YRect outside{540, 0, 590, 5};
  drawer->SetClipRect(outside);
  curve.PaintCurve(editor, *drawer);
  EXPECT_EQ(drawer->Graphs + drawer->PolyLines, 0);
  EXPECT_EQ(drawer->GetClipRect(), outside);
  // A clip that meets the plot is given back too.
  drawer->SetClipRect(YRect{0, 0, 100, 100});
  curve.PaintCurve(editor, *drawer);
  EXPECT_EQ(drawer->Graphs, 1);
  EXPECT_EQ(drawer->GetClipRect(), (YRect{0, 0, 100, 100}));
}

TEST_F(SpectrumGraphs, ItemWithoutSourceDrawsNoOverlays) {
  FixedCurve alone;
  *alone.Peaks = true;
  alone.ShowColorValues = true;
  Level(alone, -6.0, {{500, 0.0}});
  ShapeDrawer& d = Paint(alone);
  EXPECT_TRUE(d.Circles.empty());
  EXPECT_TRUE(d.Fills.empty());
  EXPECT_EQ(d.Graphs, 1);
}

// ---- peak labels ----

TEST_F(SpectrumGraphs, FlatCurvesAndPlateausHaveNoPeaks) {
  YSpectrumGraph::Peak peaks[Columns];
  Level(curve, -200.0);
  curve.PrepareDisplayCopy(*editor);
  EXPECT_EQ(curve.FindPeaks(peaks), 0);
  Level(curve, -30.0);
  for (int32_t c = 400; c < 410; ++c) curve.Line[c] = 1.0f;
  curve.PrepareDisplayCopy(*editor);
  EXPECT_EQ(curve.FindPeaks(peaks), 0);
  // Peaks in the outer two columns of each end are never found.
  Level(curve, -60.0, {{0, 0.0}, {1, -1.0}, {1022, -1.0}, {1023, 0.0}});
  curve.PrepareDisplayCopy(*editor);
  EXPECT_EQ(curve.FindPeaks(peaks), 0);
}

TEST_F(SpectrumGraphs, FiveEqualPeaksLabelTheFourLeftmostTheLeftmostBrightest) {
  *curve.Peaks = true;
  Level(curve, -60.0, {{200, -6.0}, {300, -6.0}, {400, -6.0}, {500, -6.0}, {600, -6.0}});
  ShapeDrawer& d = Paint(curve);
  ASSERT_EQ(d.Circles.size(), 4u);
  // Drawn from the fourth-highest to the highest: 500, 400, 300, 200.
  const auto x = [&](int32_t column) { return int32_t(Plot.Left + column / 1023.0 * (Plot.Right - Plot.Left)); };
  EXPECT_NEAR(d.Circles[0].Centre.X, x(500), 1);
  EXPECT_NEAR(d.Circles[3].Centre.X, x(200), 1);
  const int32_t t = d.Style.Alpha;
  EXPECT_EQ(d.Circles[3].Color.Alpha, (255 * (t + 1)) >> 8);
  EXPECT_EQ(d.Circles[2].Color.Alpha, (224 * (t + 1)) >> 8);
  EXPECT_EQ(d.Circles[0].Color.Alpha, (162 * (t + 1)) >> 8);
}

TEST_F(SpectrumGraphs, SortKeepsColumnOrderForTiesAndFallsByLevel) {
  YSpectrumGraph::Peak peaks[] = {{10, 0.5f}, {20, 0.9f}, {30, 0.5f}, {40, 0.9f + 5e-11f}, {50, 0.7f}};
  SortPeaksByLevel(peaks, 5);
  const int32_t order[] = {20, 40, 50, 10, 30};
  for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(peaks[k].Column, order[k]) << k;
}

TEST_F(SpectrumGraphs, PeakOutsideTheZoomIsSkippedAndNotReplaced) {
  *curve.Peaks = true;
  editor->ZoomXStart = 0.5;
  Level(curve, -60.0, {{100, -3.0}, {600, -6.0}, {700, -9.0}, {800, -12.0}, {900, -15.0}});
  ShapeDrawer& d = Paint(curve);
  // The highest lies left of the zoomed plot: three labels, not four.
  EXPECT_EQ(d.Circles.size(), 3u);
}

TEST_F(SpectrumGraphs, FrameAndTextColoursByLuminance) {
  *curve.Peaks = true;
  Level(curve, -60.0, {{500, -6.0}});
  for (const auto& [colour, frame] : {std::pair{0xFF800000u, 255}, std::pair{0xFFFFFF00u, 0}}) {
    style = YColor::FromValue(colour);
    ShapeDrawer& d = Paint(curve);
    ASSERT_EQ(d.Circles.size(), 1u);
    EXPECT_EQ(d.Circles[0].Color.Red, frame);
    EXPECT_EQ(d.Circles[0].Color.Green, frame);
    // The label text is the opposite grey.
    EXPECT_EQ(d.TextColor.Red, 255 - frame);
  }
}

TEST(SpectrumPalette, LevelsOfTheDefaultPalette) {
  const uint32_t* p = YSpectrumAnalyzer::DefaultPalette;
  EXPECT_EQ(SpectrumPaletteColor(p, 0.0).GetValue(), 0x00000000u);
  EXPECT_EQ(SpectrumPaletteColor(p, 0.2).GetValue(), p[1]);
  const YColor mixed = SpectrumPaletteColor(p, 0.5);
  const YColor c2 = YColor::FromValue(p[2]), c3 = YColor::FromValue(p[3]);
  EXPECT_EQ(mixed.Red, (c3.Red * 128 + c2.Red * 127) >> 8);
  EXPECT_EQ(mixed.Green, (c3.Green * 128 + c2.Green * 127) >> 8);
  EXPECT_EQ(mixed.Alpha, (255 * 128 + 255 * 127) >> 8);
  EXPECT_EQ(SpectrumPaletteColor(p, 0.8).GetValue(), 0xFFFFFFFFu);
  EXPECT_EQ(SpectrumPaletteColor(p, 3.0).GetValue(), 0xFFFFFFFFu);
  // A quarter of the way from P1 to P2 (t = 1.25).
  const YColor q = SpectrumPaletteColor(p, 0.25), c1 = YColor::FromValue(p[1]);
  EXPECT_EQ(q.Red, (c2.Red * 64 + c1.Red * 191) >> 8);
}

TEST_F(SpectrumGraphs, TwoCurvesDrawTwoStripsOneAboveTheOther) {
  FixedCurve second;
  second.Source = &analyzer;
  for (FixedCurve* item : {&curve, &second}) {
    item->ShowColorValues = true;
    Level(*item, -30.0);
  }
  second.ColorStripIndex = 1;
  const std::vector<ShapeDrawer::Fill> first = Paint(curve).Fills;
  ASSERT_EQ(int32_t(first.size()), Plot.Right - Plot.Left + 1);
  EXPECT_EQ(first[0].Rect, (YRect{Plot.Left, Plot.Bottom - 10, Plot.Left, Plot.Bottom}));
  const std::vector<ShapeDrawer::Fill> upper = Paint(second).Fills;
  ASSERT_FALSE(upper.empty());
  EXPECT_EQ(upper[0].Rect, (YRect{Plot.Left, Plot.Bottom - 20, Plot.Left, Plot.Bottom - 10}));
  // Level 0.5 mixes P2 and P3; the strip's alpha is the curve's.
  const YColor expected = SpectrumPaletteColor(analyzer.Palette, 0.5);
  EXPECT_EQ(first[0].Color.Red, expected.Red);
  EXPECT_EQ(first[0].Color.Alpha, ((expected.Alpha + 1) * 255) >> 8);
}

}  // namespace YSpectrumGraphTest
