// A knob dragged by xdotool under Xvfb: the value moves by the distance and
// the pointer, as xdotool reads it back, stands where the press was (the
// knob warps it back through the X11 window system); in tablet mode the
// pointer stays where xdotool left it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "X11GuiTestSupport.h"
#include "gui/controls/YDraggableValueControl.h"
#include "params/YDoubleValue.h"
#include "windows/YWindows.h"

namespace YX11KnobDragTest {

using X11Test::Tool;

class KnobDragTest : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("KnobOwner", 300, 200)) return;
    Knob = new YKnob(Window.get(), YString("Knob"), &Gain, false);
    GuiTest::Place(*Knob, 20, 20, 100, 40);
    ShowOwner();
  }
  void TearDown() override {
    YWindows::SetTabletMode(false);
    GuiWindowTest::TearDown();
  }
  // The pointer as xdotool reads it: "X Y".
  static std::string Pointer() {
    return Tool("xdotool getmouselocation --shell | grep -E '^(X|Y)=' | cut -d= -f2 | paste -sd' '");
  }

  YDoubleValue Gain{YValueStore::Own<double>(0.25), 0.0, 1.0};
  YKnob* Knob = nullptr;
};

TEST_F(KnobDragTest, TheValueMovesAndThePointerGoesBackToThePress) {
  X11_TEST_NEEDS_DISPLAY();
  // The knob spans screen x 120..219, y 120..159.
  Tool("xdotool mousemove 150 140 mousedown 1");
  ASSERT_TRUE(RunUntil([&] { return Knob->IsDragging(); }));
  Tool("xdotool mousemove 150 115");
  // 25 pixels up: 100 units, four times as many fine increments of 1/4000.
  ASSERT_TRUE(RunUntil([&] { return Gain.GetNumber() != 0.25; }));
  EXPECT_NEAR(Gain.GetNumber(), 0.25 + 400 / 4000.0, 1e-12);
  ASSERT_TRUE(RunUntil([&] { return Pointer() == "150 140"; })) << Pointer();
  Settle();
  EXPECT_NEAR(Gain.GetNumber(), 0.35, 1e-12);
  Tool("xdotool mouseup 1");
  ASSERT_TRUE(RunUntil([&] { return !Knob->IsDragging(); }));
}

TEST_F(KnobDragTest, InTabletModeThePointerStays) {
  X11_TEST_NEEDS_DISPLAY();
  YWindows::SetTabletMode(true);
  Tool("xdotool mousemove 150 140 mousedown 1");
  ASSERT_TRUE(RunUntil([&] { return Knob->IsDragging(); }));
  Tool("xdotool mousemove 150 115");
  ASSERT_TRUE(RunUntil([&] { return Gain.GetNumber() != 0.25; }));
  Settle();
  EXPECT_EQ(Pointer(), "150 115");
  EXPECT_NEAR(Gain.GetNumber(), 0.35, 1e-12);
  Tool("xdotool mouseup 1");
  ASSERT_TRUE(RunUntil([&] { return !Knob->IsDragging(); }));
}

}  // namespace YX11KnobDragTest
