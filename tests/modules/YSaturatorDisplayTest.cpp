// The saturator's display: the transfer-curve graph against the waveshaper's
// reference outputs (tests/dsp/data/make_waveshaper_reference.py), its bars,
// fill and line switches, gradient and clip; the level item that the
// module's update refreshes while a display editor is attached.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CurveDrawer.h"
#include "dsp/data/WaveshaperReference.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSpectrumGraph.h"
#include "modules/YSaturator.h"
#include "modules/YSaturatorCurveGraph.h"
#include "plugin/EditorWindowTestSupport.h"

namespace YSaturatorDisplayTest {

using ModuleTest::CurveDrawer;

class CurveGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 400, 300);
    // 100 pixels across and 200 down: the input of column x is (x - 10) / 100.
    editor->PlotArea = Plot;
    graph.Unit = &unit;
    graph.Colour = YColor::FromValue(0xFF40A0E0u);
    editor->AddGraph(&graph, false);
  }
  void Shape(int32_t type, double hardness) { unit.Shaper.Configure(type, hardness, true, false); }
  CurveDrawer& Paint() {
    drawer = std::make_unique<CurveDrawer>();
    graph.Paint(editor, *drawer);
    return *drawer;
  }
  // The output a pixel row stands for.
  static double OutputAt(double y) { return (Plot.Bottom - y) / double(Plot.Bottom - Plot.Top); }

  static constexpr YRect Plot{10, 10, 110, 210};
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YSaturatorState unit;
  YSaturatorCurveGraph graph;
  std::unique_ptr<CurveDrawer> drawer;
};

TEST_F(CurveGraph, EveryReferenceInputOnTheAxisLiesOnTheCurve) {
  // The reference's plain cases (full wet, no asymmetry) with inputs 0..1:
  // soft, clipping and folding types, with and without a knee.
  int32_t checked = 0;
  for (const WaveshaperReferenceCase& c : WaveshaperReference) {
    if (c.Mix != 1.0 || c.Asymmetry != 0.0 || c.Input < 0.0 || c.Input > 1.0) continue;
    SCOPED_TRACE(c.Name);
    Shape(c.Type, c.Hardness);
    const CurveDrawer& d = Paint();
    EXPECT_EQ(d.Lines, 1);
    const double column = Plot.Left + c.Input * (Plot.Right - Plot.Left);
    const YPointFArray& points = graph.GetPoints();
    const YPointF* at = std::find_if(points.begin(), points.end(), [&](const YPointF& p) { return p.X == column; });
    ASSERT_NE(at, points.end());
    EXPECT_NEAR(OutputAt(at->Y), std::min(c.Output, 1.0), 2e-6);
    ++checked;
  }
  EXPECT_GE(checked, 10);
}

TEST_F(CurveGraph, OnePointPerColumnWithTheBareCurveWhateverTheUnitsMixAndAsymmetry) {
  Shape(4, 0.0);  // Clip 1
  unit.Shaper.Params.mix = 0.25f;
  unit.Shaper.Params.asymmetry = 1.0f;
  const CurveDrawer& d = Paint();
  ASSERT_EQ(graph.GetPoints().GetCount(), Plot.Right - Plot.Left + 1);
  YWaveshaper bare;
  bare.Configure(4, 0.0, true, false);
  YWaveshaperState state{};
  for (const YPointF& p : graph.GetPoints()) {
    const double input = (p.X - Plot.Left) / 100.0;
    EXPECT_NEAR(OutputAt(p.Y), std::clamp(double(bare.ProcessSample(state, float(input))), 0.0, 1.0), 1e-9) << p.X;
  }
  EXPECT_EQ(graph.GetShaper().GetType(), 4);
  EXPECT_FALSE(graph.GetShaper().IsAntialiased());
  // The fill from the base value 0 at the plot's bottom; the line at the
  // colour's alpha and width 2.
  EXPECT_EQ(d.Fills, 1);
  EXPECT_EQ(d.Baseline, Plot.Bottom);
  EXPECT_EQ(d.FillColor.Alpha, uint8_t(255 * 0.3f));
  EXPECT_EQ(d.Line.Color, YColor::FromValue(0xFF40A0E0u));
  EXPECT_EQ(d.Line.Width, 2);
}

TEST_F(CurveGraph, EightBarsShowTheMidInputsFromInputZeroTwoPixelsApart) {
  Shape(0, 0.0);
  graph.BarCount = 8;
  const CurveDrawer& d = Paint();
  ASSERT_EQ(d.Bars.size(), 8u);
  EXPECT_EQ(d.Fills + d.Lines, 0);
  int32_t left = Plot.Left;
  for (int32_t i = 1; i <= 8; ++i) {
    const YRect& bar = d.Bars[size_t(i - 1)];
    const double expected = std::sin(M_PI / 2 * (i - 0.5) / 8);  // Soft 1 without a knee
    EXPECT_EQ(bar.Left, left) << i;
    EXPECT_EQ(bar.Right, int32_t(Plot.Left + 100.0 * i / 8)) << i;
    EXPECT_EQ(bar.Bottom, Plot.Bottom) << i;
    EXPECT_EQ(bar.Top, int32_t(Plot.Bottom - 200.0 * float(expected))) << i;
    left = bar.Right + 2;
  }
}

TEST_F(CurveGraph, FillAndLineSwitchOffAtTheThreshold) {
  Shape(2, 0.0);
  graph.FillAlpha = 1e-11f;
  CurveDrawer& lineOnly = Paint();
  EXPECT_EQ(lineOnly.Fills, 0);
  EXPECT_EQ(lineOnly.Lines, 1);
  graph.FillAlpha = 0.3f;
  graph.LineAlpha = 0.0f;
  CurveDrawer& fillOnly = Paint();
  EXPECT_EQ(fillOnly.Fills, 1);
  EXPECT_EQ(fillOnly.Lines, 0);
}

TEST_F(CurveGraph, TheGradientTakesTheNineStopsAtTheGradientOpacity) {
  Shape(0, 0.0);
  graph.Gradient = true;
  graph.GradientAlpha = 0.5f;
  graph.BarCount = 9;
  const CurveDrawer& d = Paint();
  ASSERT_EQ(d.BarColors.size(), 9u);
  for (size_t k = 0; k < 9; ++k)
    EXPECT_EQ(d.BarColors[k], YColor::FromValue(YSpectrumGraph::RainbowColors[k]).WithAlpha(127)) << k;
}

TEST_F(CurveGraph, AClipMissDrawsNothingAndAGraphWithoutAUnitNothingEither) {
  Shape(0, 0.0);
  drawer = std::make_unique<CurveDrawer>();
  const YRect outside{200, 220, 300, 260};
  drawer->SetClipRect(outside);
  graph.Paint(editor, *drawer);
  EXPECT_EQ(drawer->Fills + drawer->Lines + int32_t(drawer->Bars.size()), 0);
  EXPECT_EQ(drawer->GetClipRect(), outside);
  YSaturatorCurveGraph alone;
  editor->AddGraph(&alone, false);
  drawer = std::make_unique<CurveDrawer>();
  alone.Paint(editor, *drawer);
  EXPECT_EQ(drawer->Fills + drawer->Lines, 0);
}

TEST_F(CurveGraph, TheAxesFollowTheEditorsZoom) {
  Shape(0, 0.0);
  editor->ZoomXStart = 0.5;
  editor->ZoomXEnd = 1.0;
  graph.UpdateTransform(editor);
  EXPECT_DOUBLE_EQ(graph.GetTransform().ToValueX(Plot.Left), 0.5);
  graph.Flags = uint8_t(graph.Flags & ~YGraph::FlagZoomX);
  graph.UpdateTransform(editor);
  EXPECT_DOUBLE_EQ(graph.GetTransform().ToValueX(Plot.Left), 0.0);
}

// ---- the module's display ----

YPluginCreationInfo Creation() { return YPluginCreationInfo(YString("SaturatorDisplay"), YString("Test")); }

TEST(SaturatorDisplay, TheModuleOwnsItsCurveAndRefreshesTheLevelOnlyWithAnEditor) {
  GuiTest::World world;
  std::unique_ptr<YAudioPlugin> plugin = YSaturator::Create(Creation());
  YSaturator& m = static_cast<YSaturator&>(*plugin);
  m.Initialize();
  m.HostSampleRate = m.InternalSampleRate = 48000.0;
  m.HostChannels = m.ProcessedChannels = m.ProcessedChannelCount = m.BufferChannelCount = 1;
  m.MaxBlockLength = 256;
  m.Setup();
  ASSERT_TRUE(m.GetVariant().ShowGraph);
  EXPECT_EQ(m.CurveGraph.Unit, &m.GetState());
  EXPECT_EQ(m.LevelGraph.Colour, YColor::FromValue(0xFFFFFFFFu));

  FakeEditorWindow window;
  m.BorrowedEditorWindow = &window;
  std::vector<float> in(256, 0.5f);
  float* out = in.data();
  m.ProcessBasicPlugin(&out, &out, 256);
  const double level = m.GetDisplayLevel();
  EXPECT_GT(level, 0.0);

  // No display editor: the update leaves the item alone.
  m.ProcessUpdate();
  EXPECT_EQ(*m.LevelGraph.Value, 0.0);

  YControl& host = world.MakeWindow("W", 300, 200);
  {
    YGraphEditor editor(&host, YString("display"));
    GuiTest::Place(editor, 0, 0, 300, 200);
    editor.PlotArea = YRect{0, 0, 200, 100};
    m.AttachDisplay(editor);
    m.AttachDisplay(editor);  // once only
    ASSERT_EQ(editor.GetGraphCount(), 2);
    EXPECT_EQ(editor.GetGraph(0), &m.CurveGraph);
    EXPECT_EQ(editor.GetGraph(1), &m.LevelGraph);
    EXPECT_EQ(m.GetDisplayEditor(), &editor);
    // The refresh recomputes the item's mapping for the editor's new plot.
    editor.PlotArea = YRect{0, 0, 250, 150};
    m.ProcessUpdate();
    EXPECT_EQ(*m.LevelGraph.Value, level);
    EXPECT_DOUBLE_EQ(m.LevelGraph.Transform.ToPixelX(1.0), 250.0);
  }
  // The editor is gone: so is the module's link to it.
  EXPECT_EQ(m.GetDisplayEditor(), nullptr);
  m.ProcessUpdate();
  m.BorrowedEditorWindow = nullptr;
}

}  // namespace YSaturatorDisplayTest
