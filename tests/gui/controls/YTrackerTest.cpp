// The tracker and the interval tracker on the recording window system, with
// a style whose track runs from x = 10 to 110 and whose handle is the eight
// pixels around the value: jumps and following, clamping off the track, the
// handle's text entry, the right button on the maximum and the exchange of
// a crossed interval, Alt on the keys, fine drags and their pointer warps,
// Backspace, the wheel, the cursor, the help lines and the registry's name.

#include "gui/controls/YTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YDraggableValueControl.h"
#include "params/YDoubleValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace YTrackerTest {

using ControlText::Text;
using ValueControls::AttributeText;
using ValueControls::ChangeCounter;
using ValueControls::HelpLines;
using ValueControls::TakeTextEntry;
using ValueControls::TextEntry;
using Event = YControlEvent;
using Drag = YDraggableValueControl;

constexpr YPoint Screen{100, 50};
// The tracker's place in the window.
constexpr int32_t Left = 10;
constexpr int32_t Top = 150;
constexpr int32_t Y = Top + 10;

class TrackStyle : public GuiTest::FrameStyle {
 public:
  double GetTrackerValueAt(YControl* /*control*/, int32_t x) override { return (x - 10) / 100.0; }
  YRect GetTrackerValueButtonRect(YControl* control) override {
    auto* tracker = dynamic_cast<YTracker*>(control);
    const int32_t at = 10 + int32_t(std::lround(100 * tracker->GetNormalizedValue(0)));
    return YRect{at - 4, 0, at + 4, 19};
  }
};

struct Fixture {
  Fixture(double low, YDoubleValue* maximum = nullptr)
      : Low(YValueStore::Own<double>(low), 0, 1),
        Window(World.MakeWindow("W", 400, 300, Screen)),
        Tracker(*new YTracker(&Window, Text("T"), &Low, false, maximum, false)),
        Changes(Tracker) {
    Window.style = &Style;
    GuiTest::Place(Tracker, Left, Top, 120, 20);
  }
  // At the control's x.
  int32_t Mouse(int32_t type, int32_t x, uint8_t input = 0, int32_t y = Y) {
    World.System.Pointer = YPoint{Screen.X + Left + x, Screen.Y + y};
    return GuiTest::World::Send(Window, GuiTest::World::Mouse(Window, type, Left + x, y, input));
  }
  int32_t Key(int32_t key, uint8_t input = 0) {
    Event down = GuiTest::World::Key(Window, Event::KeyDown, key, input);
    const int32_t handled = Tracker.OnEvent(&down);
    Event up = GuiTest::World::Key(Window, Event::KeyUp, key, input);
    Tracker.OnEvent(&up);
    return handled;
  }

  // The style and the value outlive the window's teardown, which asks for
  // the cursor.
  TrackStyle Style;
  YDoubleValue Low;
  GuiTest::World World;
  YControl& Window;
  YTracker& Tracker;
  ChangeCounter Changes;
};

TEST(YTrackerTest, AClickJumpsTheValueWhichFollowsAndClampsOffTheTrack) {
  Fixture f(0.2);
  f.Mouse(Event::LeftButtonDown, 90);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.8);
  struct Step {
    int32_t X;
    double Value;
  } steps[] = {{60, 0.5}, {-50, 0.0}, {35, 0.25}, {300, 1.0}};
  for (const Step& s : steps) {
    f.Mouse(Event::MouseMove, s.X);
    EXPECT_DOUBLE_EQ(f.Low.GetNumber(), s.Value) << s.X;
  }
  f.Mouse(Event::LeftButtonUp, 300);
  EXPECT_EQ(f.Tracker.trackState, 0);
  f.Mouse(Event::MouseMove, 40);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 1.0);
  // No pointer was moved for a position drag.
  EXPECT_TRUE(f.World.System.Warps.empty());
}

TEST(YTrackerTest, TheHandleOpensTextEntryOnItsReleaseAndDoesNotMove) {
  Fixture f(0.3);
  f.Mouse(Event::LeftButtonDown, 42);  // the handle spans 36..44
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.3);
  EXPECT_FALSE(TakeTextEntry(f.Tracker).Open);
  f.Mouse(Event::LeftButtonUp, 42);
  const TextEntry entry = TakeTextEntry(f.Tracker);
  EXPECT_TRUE(entry.Open);
  EXPECT_EQ(entry.WindowName, "ValueByText");
  // Off the handle the press jumps and the release opens nothing.
  f.Mouse(Event::LeftButtonDown, 70);
  f.Mouse(Event::LeftButtonUp, 70);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.6);
  EXPECT_FALSE(TakeTextEntry(f.Tracker).Open);
  // Shift anywhere, and the double click, open it too.
  f.Mouse(Event::LeftButtonDown, 20, Event::ShiftKey);
  f.Mouse(Event::LeftButtonUp, 20, Event::ShiftKey);
  EXPECT_TRUE(TakeTextEntry(f.Tracker).Open);
  f.Mouse(Event::LeftDoubleClick, 20);
  EXPECT_TRUE(TakeTextEntry(f.Tracker).Open);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.6);
}

TEST(YTrackerTest, TheRightButtonDragsTheMaximumAndACrossedIntervalIsExchanged) {
  for (bool unordered : {false, true}) {
    YDoubleValue high(YValueStore::Own<double>(0.6), 0, 1);
    Fixture f(0.2, &high);
    if (unordered) f.Tracker.valueFlags |= YValueControl::FlagUnordered;
    f.Mouse(Event::RightButtonDown, 80);
    EXPECT_DOUBLE_EQ(high.GetNumber(), 0.7);
    f.Mouse(Event::MouseMove, 20);
    EXPECT_DOUBLE_EQ(unordered ? high.GetNumber() : f.Low.GetNumber(), 0.1) << unordered;
    EXPECT_DOUBLE_EQ(unordered ? f.Low.GetNumber() : high.GetNumber(), 0.2) << unordered;
    f.Mouse(Event::RightButtonUp, 20);
    EXPECT_EQ(f.Tracker.trackState, 0);
  }
  // Without a maximum the right button never drags: Ctrl resets.
  Fixture f(0.2);
  f.Low.SetDefault(0.5);
  f.Mouse(Event::RightButtonDown, 80, Event::ControlKey);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.5);
  f.Mouse(Event::MouseMove, 20, Event::ControlKey);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.5);
}

TEST(YTrackerTest, AltSendsTheKeysToTheMaximum) {
  YDoubleValue high(YValueStore::Own<double>(0.6), 0, 1);
  Fixture f(0.2, &high);
  EXPECT_EQ(f.Key(Drag::KeyEnd, Event::AltKey), 1);
  EXPECT_DOUBLE_EQ(high.GetNumber(), 1.0);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.2);
  EXPECT_EQ(f.Key(Drag::KeyEnd), 1);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 1.0);
  EXPECT_EQ(f.Key(Drag::KeyHome), 1);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.0);
  EXPECT_EQ(f.Key(Event::KeyArrowDown, Event::AltKey), 1);
  EXPECT_DOUBLE_EQ(high.GetNumber(), 1.0 - 10 / 4000.0);
  EXPECT_EQ(f.Key(Event::KeyArrowRight, Event::AltKey | Event::ControlKey), 1);
  EXPECT_DOUBLE_EQ(high.GetNumber(), 1.0 - 9 / 4000.0);
  EXPECT_EQ(f.Key(Event::KeyArrowUp), 1);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 10 / 4000.0);
}

TEST(YTrackerTest, AFineDragOf25PixelsSteps100IncrementsAndHoldsThePointer) {
  struct Case {
    const char* Name;
    int32_t Press;
    uint8_t Input;
    double Scale;
    int32_t Increments;
  } cases[] = {
      {"Ctrl + left", Event::LeftButtonDown, Event::ControlKey, 1.0, 100},
      {"middle", Event::MiddleButtonDown, 0, 1.0, 100},
      {"middle with Ctrl", Event::MiddleButtonDown, Event::ControlKey, 1.0, 100},
      {"middle at scale 2", Event::MiddleButtonDown, 0, 2.0, 50},
  };
  for (const Case& c : cases) {
    Fixture f(0.5);
    f.World.System.DisplayScale = c.Scale;
    f.Mouse(c.Press, 60, c.Input);
    EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.5) << c.Name;
    f.Mouse(Event::MouseMove, 60, c.Input, Y - 25);
    EXPECT_NEAR(f.Low.GetNumber(), 0.5 + c.Increments / 4000.0, 1e-12) << c.Name;
    EXPECT_EQ(f.World.System.Warps, (std::vector<YPoint>{{Screen.X + Left + 60, Screen.Y + Y}})) << c.Name;
  }
  // With Alt a fine drag moves the maximum.
  YDoubleValue high(YValueStore::Own<double>(0.6), 0, 1);
  Fixture f(0.2, &high);
  f.Mouse(Event::MiddleButtonDown, 60);
  f.Mouse(Event::MouseMove, 60, Event::AltKey, Y - 10);
  EXPECT_NEAR(high.GetNumber(), 0.61, 1e-12);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.2);
}

TEST(YTrackerTest, BackspaceInADragRestoresThePress) {
  Fixture f(0.3);
  f.Mouse(Event::LeftButtonDown, 90);
  f.Mouse(Event::MouseMove, 100);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.9);
  EXPECT_EQ(f.Key(Drag::KeyBackspace), 1);
  EXPECT_DOUBLE_EQ(f.Low.GetNumber(), 0.3);
  f.Mouse(Event::LeftButtonUp, 100);
  // Not dragging: Backspace is the window's.
  EXPECT_EQ(f.Key(Drag::KeyBackspace), 0);
}

TEST(YTrackerTest, TheWheelStepsFourIncrementsANotch) {
  Fixture f(0.5);
  for (int32_t delta : {240, 30, -120}) {
    Event event = GuiTest::World::Mouse(f.Window, Event::MouseWheel, Left + 50, Y);
    event.Delta = delta;
    EXPECT_EQ(GuiTest::World::Send(f.Window, event), 1);
  }
  EXPECT_NEAR(f.Low.GetNumber(), 0.5 + 8 / 4000.0, 1e-12);
}

TEST(YTrackerTest, TheCursor) {
  Fixture f(0.3);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Tracker.GetCursor(YPoint{40, 10}, cursor), YControl::CursorClickable);
  EXPECT_EQ(f.Tracker.GetCursor(YPoint{80, 10}, cursor), YControl::CursorDefault);
  f.Tracker.trackState = YTracker::TrackFine;
  EXPECT_EQ(f.Tracker.GetCursor(YPoint{80, 10}, cursor), Drag::CursorHidden);
  f.World.System.InputBits = Event::ShiftKey;
  EXPECT_EQ(f.Tracker.GetCursor(YPoint{80, 10}, cursor), YControl::CursorClickable);
}

TEST(YTrackerTest, HelpLinesOfBothKinds) {
  const std::string description =
      "Slider is an alternative to knob control, which is used by dragging the handle horizontally. This way it is "
      "quicker to set the value roughly, but fine tuning is needed to get higher accuracy.";
  const std::vector<std::string> tracker = {
      "<control>Click and drag using the left mouse button</control> to change the value.",
      "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> "
      "to select the default value.",
      "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
      "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
      "precisely.",
      "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
      "setups the maximal one.",
      "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
      "dragging.",
      "<control>Shift + left mouse button or double-click</control> lets you edit the value as text. You can use the "
      "virtual keyboard or type on your computer keyboard.",
      "<control>Alt + press then release</control> measures the time between the press and the release and applies "
      "it as a time/frequency tap. Usable only for certain values of course.",
  };
  const std::vector<std::string> interval = {
      "<control>Click and drag using the left mouse button</control> to change the bottom limit.",
      "<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as text. You can "
      "use the virtual keyboard or type on your computer keyboard.",
      "<control>Click and drag using the right mouse button</control> to change the top limit.",
      "<control>Shift + right mouse button or double-click</control> lets you edit the top value as text. You can use "
      "the virtual keyboard or type on your computer keyboard.",
      "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
      "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the bottom limit "
      "more precisely.",
      "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
      "dragging.",
      "<control>Home key</control> configures the minimal possible value, conversely <control>End key</control> sets "
      "the maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top limit.",
      "<control>Alt + press then release</control> measures the time between the press and the release and applies "
      "it as time/frequency tap. Usable only for certain values of course.",
  };
  Fixture plain(0.2);
  YXmlNode node(Text("help"));
  plain.Tracker.StoreInfo(node);
  EXPECT_EQ(HelpLines(node), tracker);
  EXPECT_EQ(AttributeText(node, "controlname"), "Tracker");
  EXPECT_EQ(AttributeText(node, "control"), description);

  YDoubleValue high(YValueStore::Own<double>(0.6), 0, 1);
  Fixture both(0.2, &high);
  for (bool text : {true, false}) {
    if (!text) both.Tracker.valueFlags &= uint8_t(~YValueControl::FlagTextEntry);
    YXmlNode help(Text("help"));
    both.Tracker.StoreInfo(help);
    std::vector<std::string> expected = interval;
    if (!text) {
      expected.erase(expected.begin() + 3);
      expected.erase(expected.begin() + 1);
    }
    EXPECT_EQ(HelpLines(help), expected) << text;
    EXPECT_EQ(AttributeText(help, "controlname"), "Interval tracker");
  }
}

TEST(YTrackerTest, TheRegistrysTracker) {
  RegisterStandardControlMakers();
  TrackStyle style;
  GuiTest::World world;
  YControl& window = world.MakeWindow("W");
  window.style = &style;
  YXmlNode description(Text("panel"));
  description.AddSubItem(Text("tracker"));
  CreateDescriptionElements(&window, description, false);
  auto* made = dynamic_cast<YTracker*>(window.children.GetLast());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->controlType, YTracker::LookTracker);
  EXPECT_EQ(made->value, nullptr);
  EXPECT_EQ(made->textAlphaIndex, 45);
  EXPECT_EQ(made->textMixIndex, 49);
  EXPECT_EQ(made->layoutRatio.Y, 0);
  EXPECT_TRUE(made->Has(YControl::Flag::HoverHighlight));
  EXPECT_TRUE(made->WantsValueButton());
  EXPECT_EQ(made->GetResizeFlags(), 1);
}

}  // namespace YTrackerTest
