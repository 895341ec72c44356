// The position marker in an editor whose plot runs from x 100 to 300: the
// count switch (the before-paint event runs either way), the zoom window's
// bounds, the fading trail, fractional lines and the position source.

#include "gui/editors/YPositionMarkerGraph.h"

#include <gtest/gtest.h>

#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace YPositionMarkerGraphTest {

class OpaqueDrawer : public RecordingDrawer {
 public:
  YColor GetColor(int32_t /*index*/) override { return YColor::FromValue(0xFF000000u); }
};

class Counter : public YEventReceiver {
 public:
  void OnPaint(YEventArgs* args) {
    ++Count;
    Sender = args->Sender;
  }
  int32_t Count = 0;
  void* Sender = nullptr;
};

class PositionMarker : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &world.MakeWindow("W", 400, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 400, 300);
    editor->PlotArea = YRect{100, 10, 300, 210};
    marker.Colour = YColor::FromValue(0xFF3060C0u);
    editor->AddGraph(&marker, false);
  }
  Calls Paint() {
    OpaqueDrawer drawer;
    marker.Paint(editor, drawer);
    return drawer.DrawCalls();
  }

  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
  YPositionMarkerGraph marker;
};

TEST_F(PositionMarker, CountZeroDrawsNothingButStillAsksTheOwner) {
  Counter counter;
  marker.BeforePaint.AddHandler(&counter, &Counter::OnPaint);
  marker.Count = 0;
  marker.StoredPosition = 0.5;
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(counter.Sender, &marker);
}

TEST_F(PositionMarker, OnlyPositionsInsideTheZoomWindowAreDrawn) {
  editor->ZoomXStart = 0.25;
  editor->ZoomXEnd = 0.75;
  const struct {
    double Position;
    Calls Expected;
  } cases[] = {
      {0.2, {}},
      {0.8, {}},
      {0.25, {"Line (100, 210) (100, 10) 0xFF3060C0 w1 1"}},
      {0.75, {"Line (300, 210) (300, 10) 0xFF3060C0 w1 1"}},
      {0.5, {"Line (200, 210) (200, 10) 0xFF3060C0 w1 1"}},
  };
  for (const auto& c : cases) {
    marker.StoredPosition = c.Position;
    EXPECT_EQ(Paint(), c.Expected) << c.Position;
  }
}

TEST_F(PositionMarker, TrailLinesFadeByTheirDistance) {
  marker.StoredPosition = 0.5;
  marker.TrailBefore = 4;
  marker.TrailAfter = 2;
  EXPECT_EQ(Paint(), (Calls{"Line (200, 210) (200, 10) 0xFF3060C0 w1 1", "Line (199, 210) (199, 10) 0x7F3060C0 w1 1",
                            "Line (198, 210) (198, 10) 0x553060C0 w1 1", "Line (197, 210) (197, 10) 0x3F3060C0 w1 1",
                            "Line (201, 210) (201, 10) 0x7F3060C0 w1 1"}));
}

TEST_F(PositionMarker, FractionalLinesAndTheThickPen) {
  marker.StoredPosition = 0.5025;  // x = 200.5
  marker.WholePixels = false;
  marker.Thick = true;
  marker.TrailAfter = 2;
  EXPECT_EQ(Paint(), (Calls{"LineF (200.5, 210) (200.5, 10) 0xFF3060C0 w3 1",
                            "LineF (201.5, 210) (201.5, 10) 0x7F3060C0 w1 1"}));
}

TEST_F(PositionMarker, APositionSourceOverridesTheStoredValue) {
  marker.StoredPosition = 0.25;
  double playing = 1.0;
  marker.PositionSource = &playing;
  EXPECT_EQ(Paint(), (Calls{"Line (300, 210) (300, 10) 0xFF3060C0 w1 1"}));
  marker.PositionSource = nullptr;
  EXPECT_EQ(Paint(), (Calls{"Line (150, 210) (150, 10) 0xFF3060C0 w1 1"}));
}

TEST_F(PositionMarker, AnEmptyZoomWindowDrawsNothing) {
  editor->ZoomXStart = 0.5;
  editor->ZoomXEnd = 0.5;
  marker.StoredPosition = 0.5;
  EXPECT_TRUE(Paint().empty());
}

}  // namespace YPositionMarkerGraphTest
