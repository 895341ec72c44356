// The repeater button on the recording window system's clock: one click for a
// short press, the repeat times and their floor, a minimum above the first
// delay, releases outside, Enter held, Ctrl+Alt presses, the end of a repeat
// when the button moves, hides or goes, the null point of ticks while the
// window is closed, and the standard icon caption.

#include "gui/controls/YRepeaterButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/YTimer.h"

namespace YRepeaterButtonTest {

using GuiTest::World;
using Flag = YControl::Flag;
using Event = YControlEvent;

// Logs the clock time of each click, and whether it had a point.
class LoggingRepeater : public YRepeaterButton {
 public:
  LoggingRepeater(YControl* parent, World* world)
      : YRepeaterButton(parent, YString("R"), YCaptionRef()), Owner(world) {}
  void Click(const YPoint* point) override {
    Times.push_back(int32_t(Owner->System.Clock));
    Points.push_back(point != nullptr);
    YRepeaterButton::Click(point);
  }
  World* Owner;
  std::vector<int32_t> Times;
  std::vector<bool> Points;
};

struct Fixture {
  Fixture() : Window(world.MakeWindow("W")), Button(*new LoggingRepeater(&Window, &world)) {
    GuiTest::Place(Button, 10, 10, 30, 20);
  }
  ~Fixture() { YEventQueue::GetGlobal().ExecuteAll(); }
  void Press(uint8_t modifiers = 0) {
    World::Send(Window, World::Mouse(Window, Event::LeftButtonDown, 20, 15, uint8_t(modifiers | Event::LeftButton)));
  }
  void Release(int32_t x = 20, int32_t y = 15) {
    World::Send(Window, World::Mouse(Window, Event::LeftButtonUp, x, y));
  }
  // Moves the clock in 1 ms steps.
  void Hold(uint32_t milliseconds) {
    for (uint32_t i = 0; i < milliseconds; ++i) world.System.Advance(1);
  }

  World world;
  YControl& Window;
  LoggingRepeater& Button;
};

TEST(YRepeaterButtonTest, AShortPressClicksOnce) {
  Fixture f;
  f.Press();
  f.Hold(499);
  f.Release();
  f.Hold(2000);
  EXPECT_EQ(f.Button.Times, (std::vector<int32_t>{0}));
  EXPECT_FALSE(f.Button.IsRepeating());
}

TEST(YRepeaterButtonTest, HoldingOneSecondClicksAtZero500And950) {
  Fixture f;
  f.Press();
  f.Hold(1000);
  f.Release();
  f.Hold(1000);
  EXPECT_EQ(f.Button.Times, (std::vector<int32_t>{0, 500, 950}));
}

TEST(YRepeaterButtonTest, TheIntervalsShrinkToTheFloor) {
  Fixture f;
  f.Press();
  f.Hold(5000);
  std::vector<int32_t> intervals;
  for (size_t i = 1; i < f.Button.Times.size() && intervals.size() < 26; ++i)
    intervals.push_back(f.Button.Times[i] - f.Button.Times[i - 1]);
  EXPECT_EQ(intervals, (std::vector<int32_t>{500, 450, 405, 364, 327, 294, 264, 237, 213, 191, 171, 153, 137,
                                             123, 110, 99,  89,  80,  72,  64,  57,  51,  45,  40,  40,  40}));
}

TEST(YRepeaterButtonTest, AMinimumAboveTheFirstDelay) {
  Fixture f;
  f.Button.minimumInterval = 700;
  f.Press();
  f.Hold(2000);
  EXPECT_EQ(f.Button.Times, (std::vector<int32_t>{0, 500, 1200, 1900}));
}

TEST(YRepeaterButtonTest, AReleaseOutsideAddsNoClick) {
  Fixture f;
  f.Press();
  f.Hold(600);
  f.Release(300, 200);
  f.Hold(1000);
  EXPECT_EQ(f.Button.Times, (std::vector<int32_t>{0, 500}));
}

TEST(YRepeaterButtonTest, EnterHeldRepeats) {
  Fixture f;
  f.Button.SetFocus();
  World::Send(f.Window, World::Key(f.Window, Event::KeyDown, 13));
  f.Hold(1000);
  World::Send(f.Window, World::Key(f.Window, Event::KeyUp, 13));
  f.Hold(1000);
  EXPECT_EQ(f.Button.Times, (std::vector<int32_t>{0, 500, 950}));
}

TEST(YRepeaterButtonTest, CtrlAltWithoutShiftPressesNothing) {
  Fixture f;
  f.Press(Event::ControlKey | Event::AltKey);
  f.Hold(1000);
  EXPECT_TRUE(f.Button.Times.empty());
  EXPECT_FALSE(f.Button.IsRepeating());
}

TEST(YRepeaterButtonTest, TicksWhileTheWindowIsClosedHaveNoPoint) {
  Fixture f;
  f.Press();
  f.Hold(500);
  f.Window.Set(Flag::WindowOpen);
  f.Hold(450);
  EXPECT_EQ(f.Button.Points, (std::vector<bool>{true, false, true}));
}

TEST(YRepeaterButtonTest, MovingOrHidingTheButtonEndsTheRepeat) {
  struct Case {
    const char* Name;
    void (*End)(YRepeaterButton& button);
  };
  const Case cases[] = {
      {"moved", [](YRepeaterButton& button) { button.UpdateRectangles(); }},
      {"hidden", [](YRepeaterButton& button) { button.SetVisible(false); }},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Press();
    f.Hold(600);
    c.End(f.Button);
    EXPECT_FALSE(f.Button.IsRepeating()) << c.Name;
    f.Hold(1000);
    EXPECT_EQ(f.Button.Times.size(), 2u) << c.Name;
    EXPECT_EQ(YTimer::GetRunningCount(), 0) << c.Name;
  }
}

TEST(YRepeaterButtonTest, ADestroyedButtonGetsNoTick) {
  // Under ASan: a tick after the button went would reach freed memory.
  Fixture f;
  f.Press();
  f.Hold(100);
  delete &f.Button;
  EXPECT_EQ(YTimer::GetTimerCount(), 0);
  f.Hold(1000);
}

TEST(YRepeaterButtonTest, StandardIconCaptions) {
  const YCaptionRef caption = MakeStdIconCaption(8, 0);
  ASSERT_NE(caption.Get(), nullptr);
  EXPECT_EQ(caption.Get()->ImageKind, YCaption::ImageStyleIcon);
  EXPECT_EQ(caption.Get()->ImageIndex, 8);
  EXPECT_EQ(caption.Get()->ImageFitFlags, 0);
  EXPECT_EQ(caption.GetShareCount(), 1);
  EXPECT_EQ(MakeStdIconCaption(112, 0x21).Get()->ImageFitFlags, 0x21);
}

}  // namespace YRepeaterButtonTest
