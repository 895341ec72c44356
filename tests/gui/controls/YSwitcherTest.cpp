// The switcher: steps by buttons, keys and wheel that stop at the ends
// without notifying, the high-resolution wheel, a held arrow button on the
// recording window system's clock, the Ctrl+right reset at the default,
// Enter and the left click opening the list of values, the cursor, the help
// lines and the registry's switcher.

#include "gui/controls/YSwitcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YEventQueue.h"
#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YRepeaterButton.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YSwitcherTest {

using ControlText::Text;
using ValueControls::ChangeCounter;
using ValueControls::Names;
using ValueControls::Numbered;
using Event = YControlEvent;
using Flag = YControl::Flag;

struct Fixture {
  explicit Fixture(int32_t count = 3, int32_t index = 0, int32_t defaultIndex = 0)
      : Window(World.MakeWindow("W")),
        Values(Numbered(count), index, defaultIndex),
        Switcher(*new YSwitcher(&Window, Text("S"), &Values.Value(), false, true)),
        Changes(Switcher) {
    GuiTest::Place(Switcher, 10, 10, 100, 20);
  }
  ~Fixture() { YEventQueue::GetGlobal().ExecuteAll(); }
  int32_t Key(int32_t type, int32_t key) {
    Event event = GuiTest::World::Key(Window, type, key);
    return Switcher.OnEvent(&event);
  }
  int32_t Mouse(int32_t type, uint8_t input = 0, int32_t x = 20, int32_t y = 15) {
    Event event = GuiTest::World::Mouse(Window, type, x, y, input);
    return Switcher.OnEvent(&event);
  }
  int32_t Wheel(int32_t delta, uint8_t input = 0) {
    Event event = GuiTest::World::Mouse(Window, Event::MouseWheel, 20, 15, input);
    event.Delta = delta;
    return Switcher.OnEvent(&event);
  }
  int32_t Index() { return Values.Value().GetIndex(); }

  GuiTest::World World;
  YControl& Window;
  Names Values;
  YSwitcher& Switcher;
  ChangeCounter Changes;
};

TEST(YSwitcherTest, StepsStopAtTheEndsWithoutNotifying) {
  enum Input { RightButton, LeftButton, Up, Down, WheelUp, WheelDown };
  struct Case {
    const char* Name;
    Input By;
    int32_t From;
    int32_t To;
  } cases[] = {
      {"Right at the last", RightButton, 2, 2},
      {"Up at the last", Up, 2, 2},
      {"wheel up at the last", WheelUp, 2, 2},
      {"Left at the first", LeftButton, 0, 0},
      {"Down at the first", Down, 0, 0},
      {"wheel down at the first", WheelDown, 0, 0},
      {"Right", RightButton, 1, 2},
      {"Left", LeftButton, 1, 0},
      {"Up", Up, 1, 2},
      {"Down", Down, 1, 0},
      {"wheel up", WheelUp, 1, 2},
      {"wheel down", WheelDown, 1, 0},
  };
  for (const Case& c : cases) {
    Fixture f(3, c.From);
    switch (c.By) {
      case RightButton:
        f.Switcher.rightButton->Click(nullptr);
        YEventQueue::GetGlobal().ExecuteAll();
        break;
      case LeftButton:
        f.Switcher.leftButton->Click(nullptr);
        YEventQueue::GetGlobal().ExecuteAll();
        break;
      case Up:
        EXPECT_EQ(f.Key(Event::KeyDown, Event::KeyArrowUp), 1) << c.Name;
        EXPECT_EQ(f.Key(Event::KeyUp, Event::KeyArrowUp), 1) << c.Name;
        break;
      case Down:
        EXPECT_EQ(f.Key(Event::KeyDown, Event::KeyArrowDown), 1) << c.Name;
        break;
      case WheelUp:
        EXPECT_EQ(f.Wheel(120), 1) << c.Name;
        break;
      case WheelDown:
        EXPECT_EQ(f.Wheel(-120), 1) << c.Name;
        break;
    }
    EXPECT_EQ(f.Index(), c.To) << c.Name;
    EXPECT_EQ(f.Changes.Count, c.From == c.To ? 0 : 1) << c.Name;
  }
}

TEST(YSwitcherTest, AHighResolutionWheelStepsOnceInItsDirection) {
  struct Case {
    int32_t Delta;
    int32_t To;
  } cases[] = {{120, 3}, {30, 3}, {1, 3}, {-30, 1}, {-119, 1}, {0, 2}};
  for (const Case& c : cases) {
    Fixture f(5, 2);
    EXPECT_EQ(f.Wheel(c.Delta), 1);
    EXPECT_EQ(f.Index(), c.To) << c.Delta;
  }
  // With a modifier the wheel is not the switcher's.
  Fixture f(5, 2);
  f.Wheel(120, Event::ControlKey);
  EXPECT_EQ(f.Index(), 2);
}

TEST(YSwitcherTest, HoldingRightStepsToTheLastEntryAndStops) {
  Fixture f(6, 0);
  f.Switcher.rightButton->OnPressStart(nullptr);
  // Each click is posted; the queue runs on every tick.
  for (int32_t ms = 0; ms < 3000; ++ms) {
    f.World.System.Advance(1);
    YEventQueue::GetGlobal().ExecuteAll();
  }
  EXPECT_TRUE(f.Switcher.rightButton->IsRepeating());
  f.Switcher.rightButton->OnPressEnd(nullptr);
  EXPECT_EQ(f.Index(), 5);
  EXPECT_EQ(f.Changes.Count, 5);
}

TEST(YSwitcherTest, CtrlRightClickResetsAndNotifiesEvenAtTheDefault) {
  for (int32_t from : {1, 2}) {
    Fixture f(3, from, 1);
    EXPECT_EQ(f.Mouse(Event::RightButtonUp, Event::ControlKey), 1);
    EXPECT_EQ(f.Index(), 1);
    EXPECT_EQ(f.Changes.Count, 1) << from;
  }
}

TEST(YSwitcherTest, EnterAndALeftClickOpenTheListOfValues) {
  Fixture f;
  EXPECT_EQ(f.Key(Event::KeyDown, 13), 1);
  ASSERT_NE(f.Switcher.valueMenu, nullptr);
  EXPECT_EQ(f.Key(Event::KeyUp, 13), 1);
  f.Switcher.valueMenu.reset();
  EXPECT_EQ(f.Mouse(Event::LeftButtonDown, Event::LeftButton), 1);
  EXPECT_EQ(f.Switcher.valueMenu, nullptr);
  EXPECT_EQ(f.Mouse(Event::LeftButtonUp), 1);
  EXPECT_NE(f.Switcher.valueMenu, nullptr);
  // Outside the control a release opens nothing.
  f.Switcher.valueMenu.reset();
  f.Mouse(Event::LeftButtonUp, 0, 300, 200);
  EXPECT_EQ(f.Switcher.valueMenu, nullptr);
}

TEST(YSwitcherTest, WithoutAValueKeysAndWheelChangeNothingAndEnterIsNotTaken) {
  Fixture f;
  f.Switcher.value = nullptr;
  EXPECT_EQ(f.Key(Event::KeyDown, Event::KeyArrowUp), 1);
  EXPECT_EQ(f.Wheel(120), 1);
  f.Switcher.rightButton->Click(nullptr);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(f.Key(Event::KeyDown, 13), 0);
  EXPECT_EQ(f.Switcher.valueMenu, nullptr);
  EXPECT_EQ(f.Changes.Count, 0);
  EXPECT_EQ(f.Index(), 0);
}

TEST(YSwitcherTest, TheHandOverASwitcherWithAValue) {
  Fixture f;
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Switcher.GetCursor(YPoint{5, 5}, cursor), YControl::CursorClickable);
  f.Switcher.value = nullptr;
  EXPECT_NE(f.Switcher.GetCursor(YPoint{5, 5}, cursor), YControl::CursorClickable);
}

TEST(YSwitcherTest, TheHelpLines) {
  Fixture f;
  YXmlNode node(Text("S"));
  f.Switcher.StoreInfo(node);
  ASSERT_TRUE(node.HasAttribute(YHashedName(Text("controlname"))));
  EXPECT_EQ(NarrowAscii(node.GetAttribute().ToString()), "Switcher");
  ASSERT_TRUE(node.HasAttribute(YHashedName(Text("control"))));
  EXPECT_EQ(NarrowAscii(node.GetAttribute().ToString()),
            "Switcher is an alternative to a tracker or knob control, but it has a limited set of values.");
  std::vector<std::string> lines;
  for (const YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (item->GetName() == Text("controlitem")) lines.push_back(NarrowAscii(item->GetValue().ToString()));
  }
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "<control>Left mouse button</control> shows a menu with list of all possible values. This function "
                "might be unavailable in certain cases when the number of possible values is too high.",
                "<control>Right mouse button</control> shows a menu with additional options. Hold "
                "<control>ctrl/cmd</control> to select the default value.",
                "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the "
                "control and <control>mouse-wheel</control> increase or decrease the value."}));
}

TEST(YSwitcherTest, TheRegistrysSwitcherHasItsArrowsOnTheRight) {
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  auto* made = dynamic_cast<YSwitcher*>(YSwitcher::MakeDescribed(&window));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value, nullptr);
  EXPECT_EQ(made->controlType, YSwitcher::LookSwitcher);
  EXPECT_TRUE(made->Has(Flag::TabStop));
  EXPECT_EQ(made->GetResizeFlags(), 1);
  EXPECT_TRUE(made->QueryTraitB());
  EXPECT_EQ(made->layoutRatio.Y, 0);
  ASSERT_EQ(made->layouts.GetCount(), 2);
  const YRepeaterButton* arrows[] = {made->rightButton, made->leftButton};
  for (int32_t i = 0; i < 2; ++i) {
    auto* side = dynamic_cast<YSideLayout*>(made->layouts[i]);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->side, YSideLayout::Right);
    ASSERT_EQ(side->controls.GetCount(), 1);
    EXPECT_EQ(side->controls[0], arrows[i]);
    EXPECT_EQ(arrows[i]->controlType, YButton::LookNoBackground);
    EXPECT_TRUE(arrows[i]->Has(Flag::UseParentHelp));
  }
  EXPECT_EQ(made->rightButton->name, Text("Right"));
  EXPECT_EQ(made->leftButton->name, Text("Left"));
}

}  // namespace YSwitcherTest
