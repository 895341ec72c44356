// The shape viewer in a window of the recording window system: what a paint
// draws at the smallest sizes, the curve against the generator's own table
// read at the phases of a Python model of the 32-bit accumulator, the
// position line and the depth text, the Phase edits by drag, wheel and
// double click, cursors, and the repaint on the generator's change event.

#include "gui/editors/YShapeViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ItemRecordingDrawer.h"
#include "ShellCommand.h"
#include "graphics/TextTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"
#include "generator/YSignalGenerator.h"

namespace yshapeviewer_test {

using GuiTest::World;
using Event = YControlEvent;

// Style colour 2 is the second colour; the curve points of the last polyline
// are kept as numbers.
class ViewerDrawer : public ItemRecordingDrawer {
 public:
  explicit ViewerDrawer(YFont* font) : ItemRecordingDrawer(font, 2) {}
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override {
    ItemRecordingDrawer::PaintHorizontalPolyLine(points, style, offset);
    Curve.assign(points.GetData(), points.GetData() + points.GetCount());
  }
  std::vector<YPointF> Curve;
};

class ShapeViewerTest : public TextTest::TextFontFixture {
 protected:
  void SetUp() override {
    TextTest::TextFontFixture::SetUp();
    window = &world.MakeWindow("W", 400, 300);
    viewer = new YShapeViewer(window, YString("Viewer"));
    viewer->Bind(&generator, &generator.EditedShapeSettings.Phase);
    Resize(300, 120);
  }
  void TearDown() override {
    YSignalGenerator::ShowHighlightPosition = true;
    TextTest::TextFontFixture::TearDown();
  }
  void Resize(int32_t width, int32_t height) { GuiTest::Place(*viewer, 10, 20, width, height); }
  std::unique_ptr<ViewerDrawer> Paint() {
    auto drawer = std::make_unique<ViewerDrawer>(&Font);
    viewer->PaintContent(*drawer);
    return drawer;
  }
  // An event at the viewer point (the viewer sits at 10, 20 in the window).
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t delta = 0) {
    YControlEvent event = World::Mouse(*window, type, x + 10, y + 20, input);
    event.Delta = delta;
    return viewer->OnEvent(&event);
  }
  double& Phase() { return generator.EditedShapeSettings.Phase; }

  World world;
  YControl* window = nullptr;
  YShapeViewer* viewer = nullptr;
  YSignalGenerator generator;
};

TEST_F(ShapeViewerTest, TheCurveNeedsTenInnerPixelsEachWay) {
  struct Case {
    int32_t Width, Height;
    size_t Points;
  };
  // Width 11: R - L - 1 = 9, one point; height 12: B - T - 1 = 10.
  const Case cases[] = {{9, 120, 0},     {10, 120, 0}, {11, 120, 1},  {12, 120, 2},
                        {300, 120, 290}, {300, 11, 0}, {300, 12, 290}};
  for (const Case& c : cases) {
    Resize(c.Width, c.Height);
    auto drawer = Paint();
    EXPECT_EQ(drawer->Curve.size(), c.Points) << c.Width << " x " << c.Height;
    EXPECT_EQ(drawer->Only("PaintHorizontalGraph").size(), c.Points > 0 ? 1u : 0u) << c.Width << " x " << c.Height;
    const int32_t mid = (c.Height - 1) / 2;
    const std::string centre = "Line (5, " + std::to_string(mid) + ") (" + std::to_string(c.Width - 6) + ", " +
                               std::to_string(mid) + ") 0x503060C0 w1 1";
    EXPECT_EQ(drawer->Only("Line"), (Calls{centre})) << c.Width;
  }
}

TEST_F(ShapeViewerTest, NothingForAnEmptyClient) {
  Resize(0, 120);
  EXPECT_TRUE(Paint()->DrawCalls().empty());
}

TEST_F(ShapeViewerTest, TheFillUsesTheFillAlphaAndTheCurveThreePixels) {
  auto drawer = Paint();
  const Calls fills = drawer->Only("PaintHorizontalGraph");
  ASSERT_EQ(fills.size(), 1u);
  // Baseline at the centre row, blend 1.
  EXPECT_NE(fills[0].find("] 59 ? 1 (0, 0)"), std::string::npos) << fills[0];
  const Calls curves = drawer->Only("PaintHorizontalPolyLine");
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_NE(curves[0].find("] 0xFF3060C0 w3 1 (0, 0)"), std::string::npos) << curves[0];
}

// The accumulator phases of a 290-point paint, as Python's integers give
// them: start 0, increment trunc(frac(1 / 290) x 4294967295), modulo 2^32.
std::vector<uint64_t> PythonPhases(int32_t count) {
  const std::string script =
      "import math\n"
      "n = " +
      std::to_string(count) +
      "\n"
      "inc = math.trunc((1.0 / n) * 4294967295.0) % 2**32\n"
      "print(\" \".join(str(i * inc % 2**32) for i in range(n)))\n";
  std::istringstream in(RunCommand("python3 -c '" + script + "'"));
  std::vector<uint64_t> phases;
  for (uint64_t p; in >> p;) phases.push_back(p);
  return phases;
}

TEST_F(ShapeViewerTest, TheCurveReadsTheGeneratorsTableAtTheAccumulatorsPhases) {
  for (const double shape : {5.0, 13.0, 2.4}) {
    generator.EditedShapeSettings.ShapePosition = shape;
    auto drawer = Paint();
    std::vector<float> table(YSignalGenerator::TableSize + 1);
    generator.RenderPreview(table.data());
    table[YSignalGenerator::TableSize] = table[0];
    const std::vector<uint64_t> phases = PythonPhases(290);
    ASSERT_EQ(phases.size(), 290u);
    ASSERT_EQ(drawer->Curve.size(), 290u);
    // Client 300 x 120: A = (119 - 9) / 2 = 55, Yc = 119 - 55 - 5 = 59.
    for (size_t i = 0; i < phases.size(); ++i) {
      const uint64_t index = phases[i] >> 19;
      const float fraction = float(double(phases[i] & 0x7FFFF) * 0x1p-19);
      const float v = table[index] + (table[index + 1] - table[index]) * fraction;
      EXPECT_DOUBLE_EQ(drawer->Curve[i].X, double(5 + i));
      EXPECT_NEAR(drawer->Curve[i].Y, 59.0 - double(v) * 55.0, 1e-4) << "shape " << shape << " point " << i;
    }
  }
}

TEST_F(ShapeViewerTest, ThePositionLine) {
  // Client 49 wide: R - L - 9 = 39; a quarter of it is 9.75, drawn at 5 + 10.
  Resize(49, 120);
  struct Case {
    double Position;
    bool Shown;
    Calls Expected;
  };
  const Case cases[] = {
      {2.25, true, {"FillRectangle (15, 1, 15, 118) 0x4E3060C0 1"}},
      {0.25, true, {"FillRectangle (15, 1, 15, 118) 0x4E3060C0 1"}},
      {0.0, true, {"FillRectangle (5, 1, 5, 118) 0x4E3060C0 1"}},
      {1.0, true, {"FillRectangle (44, 1, 44, 118) 0x4E3060C0 1"}},
      {-0.5, true, {}},
      {2.25, false, {}},
  };
  for (const Case& c : cases) {
    generator.HighlightPosition = c.Position;
    YSignalGenerator::ShowHighlightPosition = c.Shown;
    EXPECT_EQ(Paint()->Only("FillRectangle"), c.Expected) << c.Position << " " << c.Shown;
  }
}

TEST_F(ShapeViewerTest, TheDepthText) {
  struct Case {
    double Depth;
    Calls Expected;
  };
  const Case cases[] = {
      {0.0, {}},
      {1e-9, {}},
      {0.5, {"DrawAlignedText ? (1, 1, 298, 118) \"Custom sample depth: 50.0%\" 4 0xFF20C040 1"}},
      {0.25, {"DrawAlignedText ? (1, 1, 298, 118) \"Custom sample depth: 25.0%\" 4 0xFF20C040 1"}},
  };
  for (const Case& c : cases) {
    // Without a custom sample the render drops the depth.
    generator.CustomSampleLoaded = true;
    generator.EditedShapeSettings.CustomSampleDepth = c.Depth;
    EXPECT_EQ(Paint()->Only("DrawAlignedText"), c.Expected) << c.Depth;
  }
}

TEST_F(ShapeViewerTest, TheWheelStepsPhaseByHundredthsWithinMinusOneToOne) {
  struct Case {
    double Start;
    int32_t Delta;
    uint8_t Input;
    double Expected;
    int32_t Handled;
  };
  const Case cases[] = {
      {0.0, 120, 0, 0.01, 1},
      {0.0, 60, 0, 0.01, 1},
      {0.0, 360, 0, 0.03, 1},
      {0.0, -120, 0, -0.01, 1},
      {0.0, -1, 0, -0.01, 1},
      {0.0, 0, 0, 0.0, 1},
      {0.0, 239, 0, 0.01, 1},
      {0.995, 120, 0, 1.0, 1},
      {-0.995, -360, 0, -1.0, 1},
      {0.0, 120, Event::ControlKey, 0.0, 0},
      {0.0, 120, Event::ShiftKey, 0.0, 0},
  };
  for (const Case& c : cases) {
    Phase() = c.Start;
    EXPECT_EQ(Send(Event::MouseWheel, 50, 50, c.Input, c.Delta), c.Handled) << c.Delta;
    EXPECT_DOUBLE_EQ(Phase(), c.Expected) << c.Start << " " << c.Delta;
  }
}

class ChangeCounter : public YEventReceiver {
 public:
  void On(YEventArgs*) { ++Count; }
  int32_t Count = 0;
};

TEST_F(ShapeViewerTest, DraggingMovesPhaseByTheWidthAndStaysInRange) {
  ChangeCounter changes;
  viewer->onChange.AddHandler(&changes, &ChangeCounter::On);
  Phase() = 0.0;
  EXPECT_EQ(Send(Event::LeftButtonDown, 100, 50), 1);
  EXPECT_TRUE(viewer->Dragging);
  // 300 pixels are one unit of Phase.
  EXPECT_EQ(Send(Event::MouseMove, 130, 50), 1);
  EXPECT_DOUBLE_EQ(Phase(), 0.1);
  // The pointer was put back: the next move counts from the first point.
  EXPECT_EQ(viewer->LastPointer.X, 100);
  Send(Event::MouseMove, 100 + 3000, 50);
  EXPECT_DOUBLE_EQ(Phase(), 1.0);
  Send(Event::MouseMove, 100 - 9000, 50);
  EXPECT_DOUBLE_EQ(Phase(), -1.0);
  EXPECT_EQ(changes.Count, 3);
  EXPECT_EQ(Send(Event::LeftButtonUp, 0, 50), 1);
  EXPECT_FALSE(viewer->Dragging);
  // A move without the button pressed leaves Phase alone.
  Send(Event::MouseMove, 200, 50);
  EXPECT_DOUBLE_EQ(Phase(), -1.0);
}

TEST_F(ShapeViewerTest, ADoubleClickSetsPhaseToExactlyZero) {
  ChangeCounter changes;
  viewer->onChange.AddHandler(&changes, &ChangeCounter::On);
  for (const double start : {0.37, -1.0, 1e-300}) {
    Phase() = start;
    EXPECT_EQ(Send(Event::LeftDoubleClick, 10, 10), 1);
    EXPECT_EQ(Phase(), 0.0);
    EXPECT_FALSE(std::signbit(Phase()));
  }
  EXPECT_EQ(changes.Count, 3);
}

TEST_F(ShapeViewerTest, WithoutAPhaseTheViewerOnlyShows) {
  viewer->Bind(&generator, nullptr);
  Phase() = 0.5;
  EXPECT_EQ(Send(Event::MouseWheel, 50, 50, 0, 120), 0);
  EXPECT_EQ(Send(Event::LeftDoubleClick, 50, 50), 0);
  EXPECT_DOUBLE_EQ(Phase(), 0.5);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(viewer->GetCursor(YPoint{5, 5}, cursor), YControl::CursorDefault);
}

TEST_F(ShapeViewerTest, Cursors) {
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(viewer->GetCursor(YPoint{5, 5}, cursor), 12);
  Send(Event::LeftButtonDown, 5, 5);
  EXPECT_EQ(viewer->GetCursor(YPoint{5, 5}, cursor), 13);
}

TEST_F(ShapeViewerTest, TheMinimalHeightIsTheStylesScaledNinetyTwo) {
  int32_t width = 0, height = 0;
  viewer->GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 92);
  world.Style.Scale = 1.5;
  viewer->GetMinimalContentSize(width, height);
  EXPECT_EQ(height, 138);
  EXPECT_EQ(viewer->GetResizeFlags(), 3);
}

TEST_F(ShapeViewerTest, TheGeneratorsChangeEventRepaintsTheViewer) {
  struct CountingViewer : YShapeViewer {
    using YShapeViewer::YShapeViewer;
    void Invalidate(const YRect* rect) override {
      ++Count;
      YShapeViewer::Invalidate(rect);
    }
    int32_t Count = 0;
  };
  auto* counting = new CountingViewer(window, YString("Viewer"));
  counting->Bind(&generator, nullptr);
  counting->Bind(&generator, nullptr);  // one handler, however often bound
  generator.PostSettingsChanged();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(counting->Count, 1);
  // Another generator: the first one no longer repaints it.
  YSignalGenerator other;
  counting->Bind(&other, nullptr);
  generator.PostSettingsChanged();
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(counting->Count, 1);
}

}  // namespace yshapeviewer_test
