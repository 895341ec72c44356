// The spectral dynamics module's spectrum curves: the level scale (1.0 at the
// top, 0.0001 and below at the bottom), the columns per pixel at the editor's
// zoom and how neighbouring columns combine, the fill and line, two-sided
// fills, bars, an empty clip, and the copy under the owner's processing lock.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CurveDrawer.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "modules/YSpectralDynamics.h"
#include "modules/YSpectralDynamicsGraphs.h"

namespace YSpectralDynamicsGraphsTest {

using ModuleTest::CurveDrawer;

class SpectrumCurves : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 1200, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 1200, 300);
    editor->PlotArea = Plot;
    source.assign(1024, 0.0f);
    graph.Source = source.data();
    graph.Colour = YColor::FromValue(0xFF40A0E0u);
    editor->AddGraph(&graph, false);
  }
  CurveDrawer& Paint() {
    drawer = std::make_unique<CurveDrawer>();
    graph.Paint(editor, *drawer);
    return *drawer;
  }
  // The level a pixel row stands for, 0..1.
  static double LevelAt(double y) { return (Plot.Bottom - y) / double(Plot.Bottom - Plot.Top); }
  void Zoom(double from, double to) {
    editor->ZoomXStart = from;
    editor->ZoomXEnd = to;
    graph.UpdateTransform(editor);
  }
  // A plot of the width, the same height.
  void Width(int32_t pixels) {
    editor->PlotArea = YRect{Plot.Left, Plot.Top, Plot.Left + pixels - 1, Plot.Bottom};
    graph.UpdateTransform(editor);
  }

  // 1024 pixels across: one column per pixel without zoom.
  static constexpr YRect Plot{10, 10, 1033, 210};
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  std::vector<float> source;
  YSpectralDynamicsGraph graph;
  std::unique_ptr<CurveDrawer> drawer;
};

TEST_F(SpectrumCurves, TheLevelScaleRunsFromMinus80DbToZero) {
  struct Row {
    float Amplitude;
    double Display;
  };
  const Row rows[] = {{1.0f, 1.0},
                      {0.1f, 0.75},
                      {0.01f, 0.5},
                      {0.001f, 0.25},
                      {0.0001f, 20.0 * std::log10(double(0.0001f)) / 80.0 + 1.0},
                      {0.00009f, 0.0},
                      {-200.0f, 0.0}};
  for (const Row& r : rows) EXPECT_NEAR(YSpectrumCurveGraph::ToDisplay(r.Amplitude), r.Display, 1e-6) << r.Amplitude;
  // On the plot: 1.0 at the top row, 0.0001 at the bottom.
  source.assign(1024, 1.0f);
  Paint();
  for (const YPointF& p : graph.Points) ASSERT_NEAR(p.Y, Plot.Top, 1e-4);
  source.assign(1024, 0.0001f);
  Paint();
  for (const YPointF& p : graph.Points) ASSERT_NEAR(p.Y, Plot.Bottom, 0.01);
}

TEST_F(SpectrumCurves, ColumnsPerPixelChooseHowNeighboursCombine) {
  struct Row {
    int32_t Pixels;
    double Span;
    int32_t Width;
  };
  // One column per pixel or fewer interpolates, up to 3 take the larger
  // neighbour, just above 3 the largest within 1 each side, 4 within 2, 10
  // within 5.
  const Row rows[] = {{1024, 1.0, -1}, {1024, 0.5, -1},  {512, 1.0, 0}, {342, 1.0, 0}, {341, 1.0, 1},
                      {256, 1.0, 2},   {1024, 0.25, -1}, {103, 1.0, 4}, {100, 1.0, 5}};
  for (const Row& r : rows) {
    Width(r.Pixels);
    Zoom(0.0, r.Span);
    Paint();
    EXPECT_EQ(graph.SmoothWidth, r.Width) << r.Pixels << " " << r.Span;
  }
}

TEST_F(SpectrumCurves, ZoomedInTheCurveInterpolatesZoomedOutItTakesTheWindowsMaximum) {
  source.assign(1024, 0.00001f);
  source[100] = 1.0f;  // display 1, its neighbours 0
  // A quarter of the axis over the plot: four pixels per column.
  Zoom(0.0, 0.25);
  CurveDrawer& zoomed = Paint();
  ASSERT_EQ(graph.SmoothWidth, -1);
  EXPECT_EQ(zoomed.Lines, 1);
  for (double t : {99.5, 100.0, 100.25, 100.75}) {
    const double expected = t <= 100.0 ? t - 99.0 : 101.0 - t;
    EXPECT_NEAR(graph.ValueAt(t), expected, 1e-6) << t;
  }
  // The column 100.5 sits at pixel 10 + 100.5 / 1023 x 4 x 1023 = 412: half way down.
  const YPointF& middle = graph.Points[412 - Plot.Left];
  EXPECT_NEAR(LevelAt(middle.Y), 1.0 - (graph.GetTransform().ToValueX(412) * 1023.0 - 100.0), 1e-6);
  // The whole axis on 256 pixels, 4 columns per pixel: the peak shows from 2
  // columns off.
  Zoom(0.0, 1.0);
  Width(256);
  Paint();
  ASSERT_EQ(graph.SmoothWidth, 2);
  EXPECT_EQ(graph.ValueAt(98.0), 1.0);
  EXPECT_EQ(graph.ValueAt(102.0), 1.0);
  EXPECT_EQ(graph.ValueAt(97.0), 0.0);
  EXPECT_EQ(graph.ValueAt(103.0), 0.0);
  // Without smoothing the larger of the two neighbours.
  graph.SmoothWidth = 0;
  EXPECT_EQ(graph.ValueAt(99.0), 1.0);
  EXPECT_EQ(graph.ValueAt(98.0), 0.0);
  EXPECT_EQ(graph.ValueAt(2000.0), 0.0);  // held at the last pair
}

TEST_F(SpectrumCurves, FillLineTwoSidedAndOpacity) {
  source.assign(1024, 0.01f);
  graph.BaseLevel = 0.25;
  CurveDrawer& d = Paint();
  EXPECT_EQ(d.Fills, 1);
  EXPECT_EQ(d.Baseline, int32_t(std::lround(Plot.Bottom - 0.25 * 200)));
  EXPECT_EQ(d.FillColor.Alpha, uint8_t(255 * 0.3f));
  EXPECT_EQ(d.Lines, 1);
  EXPECT_EQ(d.Line.Color.Alpha, 255);
  ASSERT_EQ(graph.Points.GetCount(), Plot.Right - Plot.Left + 1);
  graph.CurveFlags = YSpectrumCurveGraph::TwoSided;
  graph.Opacity = 0.5f;
  graph.LineOpacity = 0.0f;
  CurveDrawer& two = Paint();
  EXPECT_EQ(two.Fills, 0);
  EXPECT_EQ(two.Bands, 1);
  EXPECT_EQ(two.Lines, 0);
  EXPECT_EQ(two.FillColor.Alpha, uint8_t(127 * 0.3f));
  for (const YPointF& p : graph.GetLowerPoints()) ASSERT_EQ(p.Y, Plot.Bottom);
  graph.Opacity = 0.001f;  // an alpha below 2 is 1
  graph.FillOpacity = 1.0f;
  EXPECT_EQ(Paint().FillColor.Alpha, 1);
}

YColor Ramp(double position) { return YColor::FromValue(0xFF000000u | uint32_t(position * 255.0)); }

TEST_F(SpectrumCurves, BarsTakeTheMidColumnsAndTheColourFunction) {
  for (int32_t i = 0; i < 1024; ++i) source[size_t(i)] = i < 512 ? 1.0f : 0.01f;
  graph.BarCount = 4;
  CurveDrawer& d = Paint();
  ASSERT_EQ(d.Bars.size(), 4u);
  EXPECT_EQ(d.Fills + d.Lines, 0);
  int32_t left = Plot.Left;
  for (int32_t j = 1; j <= 4; ++j) {
    const YRect& bar = d.Bars[size_t(j - 1)];
    EXPECT_EQ(bar.Left, left);
    EXPECT_EQ(bar.Right, int32_t(Plot.Left + 1023.0 * j / 4));
    EXPECT_EQ(bar.Top, j <= 2 ? Plot.Top : int32_t(Plot.Bottom - 0.5 * 200));
    EXPECT_EQ(bar.Bottom, Plot.Bottom);
    EXPECT_EQ(d.BarColors[size_t(j - 1)], YColor::FromValue(0xFF40A0E0u));
    left = bar.Right + 2;
  }
  graph.UseColourFunction = true;
  graph.ColourFunction = Ramp;
  graph.Opacity = 0.5f;
  CurveDrawer& coloured = Paint();
  for (int32_t j = 1; j <= 4; ++j)
    EXPECT_EQ(coloured.BarColors[size_t(j - 1)], Ramp((j - 1) / 4.0).WithAlpha(127)) << j;
}

TEST_F(SpectrumCurves, AnEmptyClipDrawsNothingAndCopiesNothing) {
  source.assign(1024, 1.0f);
  drawer = std::make_unique<CurveDrawer>();
  const YRect outside{1100, 250, 1150, 290};
  drawer->SetClipRect(outside);
  graph.Paint(editor, *drawer);
  EXPECT_EQ(drawer->Fills + drawer->Lines, 0);
  EXPECT_EQ(drawer->GetClipRect(), outside);
  EXPECT_EQ(graph.Values[0], YSpectrumValuesGraph::EmptyValue);
}

TEST(SpectrumCurveCopy, TheCopyUnderTheOwnersProcessingLockReleasesIt) {
  GuiTest::World world;
  std::unique_ptr<YAudioPlugin> module =
      std::make_unique<YSpectralDynamics>(YPluginCreationInfo(YString("SpectralGraphs"), YString("Test")));
  std::vector<float> source(1024, 0.1f);
  YSpectrumCurveGraph graph;
  graph.Owner = module.get();
  graph.Source = source.data();
  RecordingDrawer drawer;
  graph.Paint(nullptr, drawer);
  EXPECT_NEAR(graph.Values[7], 0.75, 1e-6);
  EXPECT_FALSE(module->GetProcessingLock().IsHeldByCurrentThread());
}

}  // namespace YSpectralDynamicsGraphsTest
