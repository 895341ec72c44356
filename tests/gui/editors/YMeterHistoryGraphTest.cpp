// The meter history graph on the recording drawer: histories too short to
// draw, spreading and cutting to the plot width, clamping, baseline dots,
// silent styles, interval mode; and the rings unrolled into time order.

#include "gui/editors/YMeterHistoryGraph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YMeterSource.h"

namespace YMeterHistoryGraphTest {

std::vector<float> Unrolled(const YAlignedVector<float>& values) {
  return std::vector<float>(values.Data(), values.Data() + values.Count());
}

TEST(MeterSourceRings, UnrollFromTheWritePosition) {
  const std::vector<float> ring{10, 11, 12, 13, 14};
  const std::vector<float> second{1, 2};
  YMeterSource::Rings rings;
  rings.RingA = ring.data();
  rings.CountA = 5;
  rings.WriteA = 2;
  rings.RingB = second.data();
  rings.CountB = 2;
  rings.WriteB = 1;
  rings.HasB = true;
  YAlignedVector<float> a, b;
  YMeterSource::UnrollRings(rings, a, b);
  EXPECT_EQ(Unrolled(a), (std::vector<float>{12, 13, 14, 10, 11}));
  EXPECT_EQ(Unrolled(b), (std::vector<float>{2, 1}));
}

TEST(MeterSourceRings, AnEmptyRingAGivesOneZeroAndLeavesB) {
  const std::vector<float> second{1, 2};
  YMeterSource::Rings rings;
  rings.RingB = second.data();
  rings.CountB = 2;
  rings.HasB = true;
  YAlignedVector<float> a, b;
  b.Resize(3, true);
  b[0] = 7.0f;
  YMeterSource::UnrollRings(rings, a, b);
  EXPECT_EQ(Unrolled(a), (std::vector<float>{0}));
  EXPECT_EQ(a.Capacity(), 1);
  EXPECT_EQ(b.Count(), 3);
  EXPECT_EQ(b[0], 7.0f);
}

TEST(MeterSourceRings, WithoutRingBArrayBStays) {
  const std::vector<float> ring{1, 2, 3};
  YMeterSource::Rings rings;
  rings.RingA = ring.data();
  rings.CountA = 3;
  YAlignedVector<float> a, b;
  b.Resize(1, true);
  b[0] = 5.0f;
  YMeterSource::UnrollRings(rings, a, b);
  EXPECT_EQ(Unrolled(a), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(Unrolled(b), (std::vector<float>{5}));
}

// Opaque style colours: an item's own colour keeps its alpha.
class OpaqueDrawer : public RecordingDrawer {
 public:
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFFFFFFFFu); }
};

struct Plot {
  GuiTest::World World;
  YControl& Window = World.MakeWindow("W");
  YGraphEditor& Editor = *new YGraphEditor(&Window, YString("display"));
  YMeterHistoryGraph Graph;
  std::vector<float> Ring;
  OpaqueDrawer Drawer;

  Plot() {
    GuiTest::Place(Editor, 0, 0, 200, 100);
    Editor.PlotArea = YRect{10, 10, 109, 59};
    Graph.Colour = YColor::FromValue(0xFF4080C0u);
    Editor.AddGraph(&Graph, true);
  }
  // Paints the values (oldest first) and answers the drawing calls.
  Calls Paint(const std::vector<float>& values) {
    Ring = values;
    Graph.SetPrimarySource(&Ring, 0);
    Graph.CopyFromSources();
    Graph.UpdateTransform(&Editor);
    Drawer.Clear();
    Graph.Paint(&Editor, Drawer);
    Calls drawing;
    for (const std::string& call : Drawer.DrawCalls()) {
      if (call.rfind("SetClipRect", 0) != 0) drawing.push_back(call);
    }
    return drawing;
  }
  static bool Starts(const std::string& call, const char* name) { return call.rfind(name, 0) == 0; }
};

TEST(MeterHistoryGraph, EmptyAndSingleHistoriesDrawNothing) {
  Plot plot;
  EXPECT_TRUE(plot.Paint({}).empty());
  EXPECT_EQ(plot.Graph.Primary.Count(), 1);
  EXPECT_TRUE(plot.Paint({0.5f}).empty());
  EXPECT_EQ(plot.Paint({0.5f, 0.25f}).size(), 2u);
}

TEST(MeterHistoryGraph, AShortHistoryIsSpreadOverThePlot) {
  Plot plot;
  const Calls calls = plot.Paint({0.0f, 0.25f, 0.5f, 1.0f});
  ASSERT_EQ(plot.Graph.Points.GetCount(), 4);
  for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(plot.Graph.Points[i].X, 10.0 + 25.0 * i);
  // Fill to the baseline (value 0) and the line, in this order.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(Plot::Starts(calls[0], "PaintHorizontalGraph"));
  EXPECT_NE(calls[0].find(" " + std::to_string(int32_t(plot.Graph.Transform.ToPixelY(0.0))) + " "), std::string::npos);
  EXPECT_TRUE(Plot::Starts(calls[1], "PaintHorizontalPolyLine"));
  // Line alpha 1 of the opaque colour; width 2 (not scaled without a style).
  EXPECT_NE(calls[1].find("0xFF4080C0 w2 1"), std::string::npos) << calls[1];
}

TEST(MeterHistoryGraph, ALongHistoryDrawsItsFirstWidthValues) {
  Plot plot;
  std::vector<float> values(300);
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i) / 300.0f;
  plot.Paint(values);
  ASSERT_EQ(plot.Graph.Points.GetCount(), 100);
  EXPECT_DOUBLE_EQ(plot.Graph.Points[99].X, 109.0);
  EXPECT_DOUBLE_EQ(plot.Graph.Points[99].Y, plot.Graph.Transform.ToPixelY(99.0f / 300.0f));
}

TEST(MeterHistoryGraph, ValuesOutsideTheRangeAreClamped) {
  Plot plot;
  plot.Paint({-3.0f, 0.5f, 7.0f});
  EXPECT_DOUBLE_EQ(plot.Graph.Points[0].Y, plot.Graph.Transform.ToPixelY(0.0));
  EXPECT_DOUBLE_EQ(plot.Graph.Points[2].Y, plot.Graph.Transform.ToPixelY(1.0));
}

TEST(MeterHistoryGraph, NoDotsOnTheBaseline) {
  Plot plot;
  plot.Graph.Style.DotAlpha = 1.0f;
  plot.Graph.Style.DotRadius = 3;
  const Calls calls = plot.Paint({0.0f, 0.5f, 0.0f, 1.0f});
  int32_t dots = 0;
  for (const std::string& call : calls) dots += Plot::Starts(call, "FillCircle") ? 1 : 0;
  EXPECT_EQ(dots, 2);
  ASSERT_EQ(plot.Graph.Dots.size(), 2u);
  EXPECT_EQ(plot.Graph.Dots[0].X, 35);
  EXPECT_EQ(plot.Graph.Dots[1].X, 85);
}

TEST(MeterHistoryGraph, AllAlphasZeroDrawNothing) {
  Plot plot;
  plot.Graph.Style.FillAlpha = 0.0f;
  plot.Graph.Style.LineAlpha = 0.0f;
  plot.Graph.Style.DotAlpha = 0.0f;
  EXPECT_TRUE(plot.Paint({0.1f, 0.5f, 0.9f}).empty());
}

TEST(MeterHistoryGraph, IntervalModeFillsBetweenTwoCurves) {
  Plot plot;
  std::vector<float> lower{0.1f, 0.2f, 0.3f};
  plot.Graph.SetSecondarySource(&lower, 1);
  plot.Graph.Style.Flags |= YGraphLineStyle::IntervalMode;
  const Calls calls = plot.Paint({0.5f, 0.6f, 0.7f});
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(Plot::Starts(calls[0], "PaintHorizontalIntervalGraph"));
  EXPECT_TRUE(Plot::Starts(calls[1], "PaintHorizontalPolyLine"));
  EXPECT_TRUE(Plot::Starts(calls[2], "PaintHorizontalPolyLine"));
  // The second curve unrolled from its write position, two pixels higher.
  EXPECT_NEAR(plot.Graph.SecondPoints[0].Y, plot.Graph.Transform.ToPixelY(0.2) - 2.0, 1e-5);
}

}  // namespace YMeterHistoryGraphTest
