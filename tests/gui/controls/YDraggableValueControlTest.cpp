// Knobs, value buttons and vertical sliders on the recording window system:
// drag distances against the display scale, Ctrl and the middle button, the
// remainder carried between moves, the pointer held by warps (and not in
// tablet mode, for touch or when refused), the wheel, the keys, Escape in a
// drag, the click-menu bit, text entry, the cursor, the help lines, the
// registry's names and the knob grids built in code.

#include "gui/controls/YDraggableValueControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YVariant.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGridLayout.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YValueMenu.h"
#include "params/YDoubleValue.h"
#include "platform/YPlatformClock.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

namespace YDraggableValueControlTest {

using ControlText::Text;
using ValueControls::AttributeText;
using ValueControls::ChangeCounter;
using ValueControls::HelpLines;
using ValueControls::Names;
using ValueControls::Numbered;
using ValueControls::TakeTextEntry;
using ValueControls::TextEntry;
using Event = YControlEvent;
using Drag = YDraggableValueControl;

// The window lies at (100, 50) on the screen; the control at (10, 150) in it.
constexpr YPoint Screen{100, 50};
constexpr int32_t PressX = 30;
constexpr int32_t PressY = 170;

// The vertical slider asks the style for its text area: none here.
class SliderStyle : public GuiTest::FrameStyle {
 public:
  YRect GetVTrackerValueButtonRect(YControl* /*control*/) override { return Area; }
  YRect Area = YRect::Empty();
};

struct Fixture {
  Fixture() : Window(World.MakeWindow("W", 400, 300, Screen)) { Window.style = &Style; }
  ~Fixture() { YWindows::SetTabletMode(false); }
  template <class T>
  T& Make(YValue* value) {
    auto* made = new T(&Window, Text("K"), value, false);
    GuiTest::Place(*made, 10, 150, 60, 40);
    Changes = std::make_unique<ChangeCounter>(*made);
    return *made;
  }
  // A mouse event at the window point; the pointer is there too.
  int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t input = 0, int32_t pointer = 0) {
    World.System.Pointer = YPoint{Screen.X + x, Screen.Y + y};
    return GuiTest::World::Send(Window, GuiTest::World::Mouse(Window, type, x, y, input, pointer));
  }
  int32_t Key(int32_t type, int32_t key, uint8_t input = 0) {
    YControl* focused = Window.focus != nullptr ? Window.focus : &Window;
    Event event = GuiTest::World::Key(Window, type, key, input);
    return focused->OnEvent(&event);
  }
  int32_t Wheel(int32_t delta, uint8_t input = 0) {
    Event event = GuiTest::World::Mouse(Window, Event::MouseWheel, PressX, PressY, input);
    event.Delta = delta;
    return GuiTest::World::Send(Window, event);
  }
  // A left press, then moves of dy pixels each (upward positive), each
  // measured from where the pointer was put back.
  void DragUp(const std::vector<int32_t>& moves, uint8_t input = 0, int32_t pointer = 0) {
    Mouse(Event::LeftButtonDown, PressX, PressY, input, pointer);
    int32_t y = PressY;
    for (int32_t dy : moves) {
      const int32_t from = World.System.Pointer.Y - Screen.Y;
      y = from - dy;
      Mouse(Event::MouseMove, PressX, y, input, pointer);
    }
  }

  SliderStyle Style;
  GuiTest::World World;
  YControl& Window;
  std::unique_ptr<ChangeCounter> Changes;
};

TEST(YDraggableValueControlTest, ADragMovesFineIncrementsByDistanceScaleAndModifier) {
  struct Case {
    const char* Name;
    double Scale;
    uint8_t Input;
    bool Middle;
    int32_t Pixels;
    int32_t Increments;
  } cases[] = {
      {"100 px up at 96 DPI", 1.0, 0, false, 100, 1600},
      {"with Ctrl", 1.0, Event::ControlKey, false, 100, 400},
      {"with the middle button", 1.0, 0, true, 100, 400},
      {"at scale 2", 2.0, 0, false, 100, 800},
      {"at scale 2 with Ctrl", 2.0, Event::ControlKey, false, 100, 200},
      {"downward", 1.0, 0, false, -25, -400},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.World.System.DisplayScale = c.Scale;
    YDoubleValue gain(YValueStore::Own<double>(0.5), 0, 1);
    f.Make<YKnob>(&gain);
    const int32_t press = c.Middle ? Event::MiddleButtonDown : Event::LeftButtonDown;
    f.Mouse(press, PressX, PressY, c.Input);
    f.Mouse(Event::MouseMove, PressX, PressY - c.Pixels, c.Input);
    EXPECT_NEAR(gain.GetNumber(), 0.5 + c.Increments / 4000.0, 1e-12) << c.Name;
    EXPECT_EQ(f.Changes->Count, 1) << c.Name;
  }
}

TEST(YDraggableValueControlTest, TheRemainderCarriesBetweenMovesOnADiscreteValue) {
  Fixture f;
  Names positions(Numbered(10), 0);
  YKnob& knob = f.Make<YKnob>(&positions.Value());
  EXPECT_EQ(knob.dragDivisor, 100);
  f.Mouse(Event::LeftButtonDown, PressX, PressY);
  const int32_t remainders[] = {40, 80, 20};
  const int32_t indexes[] = {0, 0, 1};
  for (int32_t i = 0; i < 3; ++i) {
    f.Mouse(Event::MouseMove, PressX, PressY - 10);
    EXPECT_EQ(knob.dragRemainder, remainders[i]) << i;
    EXPECT_EQ(positions.Value().GetIndex(), indexes[i]) << i;
    // The pointer went back to where the press was.
    EXPECT_EQ(f.World.System.Pointer, (YPoint{Screen.X + PressX, Screen.Y + PressY})) << i;
  }
  EXPECT_EQ(knob.dragAnchor, (YPoint{PressX - 10, PressY - 150}));
  // No coarse factor for a divisor above 1: 20 more pixels and the 20 units
  // left make the next position.
  f.Mouse(Event::MouseMove, PressX, PressY - 20);
  EXPECT_EQ(positions.Value().GetIndex(), 2);
  EXPECT_EQ(knob.dragRemainder, 0);
}

TEST(YDraggableValueControlTest, TheDivisorFollowsTheStepCount) {
  struct Case {
    int32_t Steps;
    int32_t Divisor;
  } cases[] = {{10, 100}, {2, 500}, {400, 2}, {1000, 1}, {600, 1}};
  for (const Case& c : cases) {
    Names values(Numbered(c.Steps));
    EXPECT_EQ(Drag::DivisorFor(&values.Value()), c.Divisor) << c.Steps;
  }
  YDoubleValue continuous;
  EXPECT_EQ(Drag::DivisorFor(&continuous), 1);
  EXPECT_EQ(Drag::DivisorFor(nullptr), 1);
  // A value put in later takes its divisor; the vertical slider keeps 1.
  Fixture f;
  Names ten(Numbered(10));
  YKnob& knob = f.Make<YKnob>(nullptr);
  knob.SetValue(&ten.Value(), false);
  EXPECT_EQ(knob.dragDivisor, 100);
  YVerticalSlider& slider = f.Make<YVerticalSlider>(nullptr);
  slider.SetValue(&ten.Value(), false);
  EXPECT_EQ(slider.dragDivisor, 1);
}

TEST(YDraggableValueControlTest, ThePointerIsWarpedBackUnlessTabletTouchOrRefused) {
  enum Mode { Warp, Tablet, Touch, Refused, Closed };
  struct Case {
    const char* Name;
    Mode How;
    size_t Warps;
    size_t Asked;
  } cases[] = {{"warped", Warp, 3, 3},
               {"tablet mode", Tablet, 0, 0},
               {"touch", Touch, 0, 0},
               {"refused", Refused, 0, 3},
               {"closed window", Closed, 0, 0}};
  for (const Case& c : cases) {
    Fixture f;
    YDoubleValue gain(YValueStore::Own<double>(0.0), 0, 1);
    YKnob& knob = f.Make<YKnob>(&gain);
    YWindows::SetTabletMode(c.How == Tablet);
    f.World.System.RefuseWarps = c.How == Refused;
    if (c.How == Closed) f.Window.Clear(YControl::Flag::HasNativeWindow);
    f.World.System.ClearLog();
    f.DragUp({5, 5, 5}, 0, c.How == Touch ? 1 : 0);
    EXPECT_EQ(f.World.System.Warps.size(), c.Warps) << c.Name;
    EXPECT_EQ(f.World.System.CallsOf("WarpCursor").size(), c.Asked) << c.Name;
    // Each move counted from where the last one left the anchor: 15 pixels.
    EXPECT_NEAR(gain.GetNumber(), 15 * 16 / 4000.0, 1e-12) << c.Name;
    const YPoint anchor = c.Warps != 0 ? YPoint{PressX - 10, PressY - 150} : YPoint{PressX - 10, PressY - 150 - 15};
    EXPECT_EQ(knob.dragAnchor, anchor) << c.Name;
  }
}

TEST(YDraggableValueControlTest, WheelAndKeys) {
  struct Case {
    const char* Name;
    int32_t Delta;
    int32_t Key;
    uint8_t Input;
    double After;
  } cases[] = {
      {"wheel 240", 240, 0, 0, 0.5 + 8 / 4000.0},
      {"high-resolution wheel 30", 30, 0, 0, 0.5 + 4 / 4000.0},
      {"wheel -120", -120, 0, 0, 0.5 - 4 / 4000.0},
      {"End", 0, Drag::KeyEnd, 0, 1.0},
      {"Home", 0, Drag::KeyHome, 0, 0.0},
      {"Up", 0, Event::KeyArrowUp, 0, 0.5 + 10 / 4000.0},
      {"Right with Ctrl", 0, Event::KeyArrowRight, Event::ControlKey, 0.5 + 1 / 4000.0},
      {"Down", 0, Event::KeyArrowDown, 0, 0.5 - 10 / 4000.0},
      {"Left with Ctrl", 0, Event::KeyArrowLeft, Event::ControlKey, 0.5 - 1 / 4000.0},
  };
  for (const Case& c : cases) {
    Fixture f;
    YDoubleValue gain(YValueStore::Own<double>(0.5), 0, 1);
    YValueButton& button = f.Make<YValueButton>(&gain);
    if (c.Key != 0) {
      Event down = GuiTest::World::Key(f.Window, Event::KeyDown, c.Key, c.Input);
      EXPECT_EQ(button.OnEvent(&down), 1) << c.Name;
      Event up = GuiTest::World::Key(f.Window, Event::KeyUp, c.Key, c.Input);
      EXPECT_EQ(button.OnEvent(&up), 1) << c.Name;
    } else {
      EXPECT_EQ(f.Wheel(c.Delta), 1) << c.Name;
    }
    EXPECT_NEAR(gain.GetNumber(), c.After, 1e-12) << c.Name;
  }
  // With a modifier the wheel is not the control's.
  Fixture f;
  YDoubleValue gain(YValueStore::Own<double>(0.5), 0, 1);
  f.Make<YValueButton>(&gain);
  f.Wheel(120, Event::ShiftKey);
  EXPECT_DOUBLE_EQ(gain.GetNumber(), 0.5);
}

TEST(YDraggableValueControlTest, EscapeInADragRestoresTheStartAndTheDragGoesOn) {
  for (int32_t key : {int32_t(Event::KeyEscape), Drag::KeyBackspace}) {
    Fixture f;
    YDoubleValue gain(YValueStore::Own<double>(0.25), 0, 1);
    YKnob& knob = f.Make<YKnob>(&gain);
    f.DragUp({50});
    EXPECT_NEAR(gain.GetNumber(), 0.45, 1e-12);
    Event down = GuiTest::World::Key(f.Window, Event::KeyDown, key);
    EXPECT_EQ(knob.OnEvent(&down), 1);
    EXPECT_DOUBLE_EQ(gain.GetNumber(), 0.25);
    EXPECT_TRUE(knob.IsDragging());
    Event up = GuiTest::World::Key(f.Window, Event::KeyUp, key);
    EXPECT_EQ(knob.OnEvent(&up), 1);
    f.Mouse(Event::MouseMove, PressX, PressY - 10);
    EXPECT_NEAR(gain.GetNumber(), 0.29, 1e-12);
    // The release ends the drag; Backspace then is not the knob's.
    f.Mouse(Event::LeftButtonUp, PressX, PressY - 10);
    EXPECT_FALSE(knob.IsDragging());
    if (key == Drag::KeyBackspace) {
      EXPECT_EQ(knob.OnEvent(&down), 0);
    }
    EXPECT_NEAR(gain.GetNumber(), 0.29, 1e-12);
  }
}

TEST(YDraggableValueControlTest, TheClickMenuBitOpensTheValuesOfADiscreteValueOnly) {
  Fixture f;
  Names modes({"Soft", "Hard", "Fold"}, 0);
  YValueButton& discrete = f.Make<YValueButton>(&modes.Value());
  discrete.dragState |= Drag::DragClickMenu;
  f.Mouse(Event::LeftButtonDown, PressX, PressY);
  EXPECT_FALSE(discrete.IsDragging());
  f.Mouse(Event::MouseMove, PressX, PressY - 40);
  EXPECT_EQ(modes.Value().GetIndex(), 0);
  f.Mouse(Event::LeftButtonUp, PressX, PressY - 40);
  EXPECT_NE(dynamic_cast<YValuePopupMenu*>(discrete.valueMenu.get()), nullptr);
  delete &discrete;

  YDoubleValue gain(YValueStore::Own<double>(0.5), 0, 1);
  YValueButton& continuous = f.Make<YValueButton>(&gain);
  continuous.dragState |= Drag::DragClickMenu;
  f.Mouse(Event::LeftButtonDown, PressX, PressY);
  f.Mouse(Event::LeftButtonUp, PressX, PressY);
  EXPECT_EQ(continuous.valueMenu, nullptr);
  EXPECT_DOUBLE_EQ(gain.GetNumber(), 0.5);
  delete &continuous;

  // A double that reports settings is still no discrete value.
  struct DoubleWithSettings : YDoubleValue {
    using YDoubleValue::YDoubleValue;
    int32_t GetStepCount() const override { return 3; }
  } stepped(YValueStore::Own<double>(0.5), 0, 1);
  YValueButton& points = f.Make<YValueButton>(&stepped);
  points.dragState |= Drag::DragClickMenu;
  f.Mouse(Event::LeftButtonDown, PressX, PressY);
  f.Mouse(Event::LeftButtonUp, PressX, PressY);
  EXPECT_EQ(points.valueMenu, nullptr);
  EXPECT_DOUBLE_EQ(stepped.GetNumber(), 0.5);
}

TEST(YDraggableValueControlTest, TheClickCycleBitStepsAroundWithCtrlRightGoingBack) {
  Fixture f;
  Names modes({"Soft", "Hard", "Fold"}, 2);
  YValueButton& button = f.Make<YValueButton>(&modes.Value());
  button.dragState |= Drag::DragClickCycle;
  f.Mouse(Event::LeftButtonDown, PressX, PressY);
  f.Mouse(Event::LeftButtonUp, PressX, PressY);
  EXPECT_EQ(modes.Value().GetIndex(), 0);
  f.Mouse(Event::RightButtonDown, PressX, PressY, Event::ControlKey);
  EXPECT_EQ(modes.Value().GetIndex(), 2);
}

TEST(YDraggableValueControlTest, ShiftOrTheTextAreaOpensTextEntryOnTheRelease) {
  int32_t opened = 0;
  std::string title;
  // Counts and closes the control's text-entry dialog.
  const auto took = [&](YValueControl& control) {
    const TextEntry entry = TakeTextEntry(control);
    if (!entry.Open) return;
    ++opened;
    EXPECT_EQ(entry.WindowName, "ValueByText");
    title = entry.Title;
  };
  Fixture f;
  YDoubleValue gain(YValueStore::Own<double>(0.5), 0, 1);
  YKnob& knob = f.Make<YKnob>(&gain);
  // The label names the value in the text entry.
  knob.SetLabel(YCaptionRef(Text("Drive"), 0));
  // The face is the control's height square at the left; right of it is text.
  EXPECT_FALSE(knob.IsTextEntryPoint(YPoint{39, 10}));
  EXPECT_TRUE(knob.IsTextEntryPoint(YPoint{41, 10}));
  f.Mouse(Event::LeftButtonDown, 10 + 50, PressY);
  EXPECT_FALSE(knob.IsDragging());
  f.Mouse(Event::LeftButtonUp, 10 + 50, PressY);
  took(knob);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(title, "Enter new value : Drive");
  f.Mouse(Event::LeftButtonDown, PressX, PressY, Event::ShiftKey);
  f.Mouse(Event::LeftButtonUp, PressX, PressY, Event::ShiftKey);
  took(knob);
  EXPECT_EQ(opened, 2);
  f.Mouse(Event::LeftDoubleClick, PressX, PressY);
  took(knob);
  EXPECT_EQ(opened, 3);
  // Without text entry the same press drags.
  knob.valueFlags &= uint8_t(~YValueControl::FlagTextEntry);
  f.Mouse(Event::LeftButtonDown, 10 + 50, PressY);
  EXPECT_TRUE(knob.IsDragging());
  took(knob);
  EXPECT_EQ(opened, 3);
  f.Mouse(Event::LeftButtonUp, 10 + 50, PressY);
  delete &knob;

  // The vertical slider's area is the style's value button of the track; a
  // discrete value with a divisor of 2 or more shows its menu there.
  f.Style.Area = YRect{0, 30, 59, 39};
  Names modes({"Soft", "Hard", "Fold"}, 0);
  YVerticalSlider& slider = f.Make<YVerticalSlider>(&gain);
  EXPECT_TRUE(slider.IsTextEntryPoint(YPoint{5, 35}));
  EXPECT_FALSE(slider.IsTextEntryPoint(YPoint{5, 25}));
  f.Mouse(Event::LeftButtonDown, PressX, 150 + 35);
  f.Mouse(Event::LeftButtonUp, PressX, 150 + 35);
  took(slider);
  EXPECT_EQ(opened, 4);
  delete &slider;
  YValueButton& button = f.Make<YValueButton>(&modes.Value());
  f.Mouse(Event::LeftButtonDown, PressX, PressY, Event::ShiftKey);
  f.Mouse(Event::LeftButtonUp, PressX, PressY, Event::ShiftKey);
  took(button);
  EXPECT_EQ(opened, 4);
  EXPECT_NE(dynamic_cast<YValuePopupMenu*>(button.valueMenu.get()), nullptr);
}

TEST(YDraggableValueControlTest, ARightPressEndsTheDragAndCtrlRightResets) {
  Fixture f;
  YDoubleValue gain(YValueStore::Own<double>(0.25), 0, 1);
  YKnob& knob = f.Make<YKnob>(&gain);
  f.DragUp({10});
  f.Mouse(Event::RightButtonDown, PressX, PressY);
  EXPECT_FALSE(knob.IsDragging());
  f.Mouse(Event::RightButtonUp, PressX, PressY, Event::ControlKey);
  EXPECT_DOUBLE_EQ(gain.GetNumber(), 0.25);
  gain.SetNumber(0.7);
  f.Mouse(Event::RightButtonDown, PressX, PressY, Event::ControlKey);
  f.Mouse(Event::RightButtonUp, PressX, PressY, Event::ControlKey);
  EXPECT_DOUBLE_EQ(gain.GetNumber(), 0.25);
}

uint32_t Now = 0;
uint32_t TestClock() { return Now; }

TEST(YDraggableValueControlTest, AltPressAndReleaseTapTheTime) {
  PlatformSetTestClock(&TestClock);
  Fixture f;
  YTimeValue time(YValueStore::Own<double>(0.1), 0, 10);
  YKnob& knob = f.Make<YKnob>(&time);
  Now = 2000;
  f.Mouse(Event::LeftButtonDown, PressX, PressY, Event::AltKey);
  EXPECT_FALSE(knob.IsDragging());
  Now = 2750;
  f.Mouse(Event::LeftButtonUp, PressX, PressY, Event::AltKey);
  EXPECT_DOUBLE_EQ(time.GetNumber(), 0.75);
  PlatformSetTestClock(nullptr);
}

TEST(YDraggableValueControlTest, TheCursorShowsWhatAClickDoes) {
  Fixture f;
  YDoubleValue gain(YValueStore::Own<double>(0.5), 0, 1);
  YKnob& knob = f.Make<YKnob>(&gain);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(knob.GetCursor(YPoint{10, 10}, cursor), YControl::CursorVertical);
  EXPECT_EQ(knob.GetCursor(YPoint{50, 10}, cursor), YControl::CursorClickable);
  f.World.System.InputBits = Event::ShiftKey;
  EXPECT_EQ(knob.GetCursor(YPoint{10, 10}, cursor), YControl::CursorClickable);
  f.World.System.InputBits = 0;
  knob.dragState |= Drag::DragHorizontal;
  EXPECT_EQ(knob.GetCursor(YPoint{10, 10}, cursor), YControl::CursorHorizontal);
  knob.dragState |= Drag::DragActive;
  EXPECT_EQ(knob.GetCursor(YPoint{10, 10}, cursor), Drag::CursorHidden);
  knob.dragState |= Drag::DragClickMenu;
  EXPECT_EQ(knob.GetCursor(YPoint{10, 10}, cursor), YControl::CursorClickable);
}

TEST(YDraggableValueControlTest, TheSevenHelpLinesAndTheFamilyNames) {
  const std::vector<std::string> lines = {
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
      "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets "
      "you edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In some cases "
      "this shows a menu with all possible values instead.",
      "<control>Alt + press then release</control> measures the time between the press and the release and applies "
      "it as time/frequency tap. Usable only for certain values of course.",
  };
  Fixture f;
  struct Case {
    Drag* Control;
    const char* Name;
    const char* Description;
  } cases[] = {
      {&f.Make<YKnob>(nullptr), "Knob", "Knob simulates physical knobs used to edit various values."},
      {&f.Make<YValueButton>(nullptr), "Value button",
       "Value button is an alternative to the knobs and its main advantage is that it is very small. In some cases "
       "the button simply serves as a clickable item and a menu is shown when clicked. However the mouse wheel and "
       "other controls still do work."},
      {&f.Make<YVerticalSlider>(nullptr), "Value button",
       "Vertical slider is used in special cases, where the value has vertical meaning. It's operated the same way "
       "as knobs and value buttons, mainly using vertical dragging."},
  };
  for (const Case& c : cases) {
    YXmlNode node(Text("help"));
    c.Control->StoreInfo(node);
    EXPECT_EQ(HelpLines(node), lines) << c.Name;
    EXPECT_EQ(AttributeText(node, "controlname"), c.Name);
    EXPECT_EQ(AttributeText(node, "control"), c.Description);
    EXPECT_TRUE(c.Control->QueryTraitB());
  }
  // Without text entry the sixth line is left out.
  Drag& knob = *cases[0].Control;
  knob.valueFlags &= uint8_t(~YValueControl::FlagTextEntry);
  YXmlNode node(Text("help"));
  knob.StoreInfo(node);
  std::vector<std::string> without = lines;
  without.erase(without.begin() + 5);
  EXPECT_EQ(HelpLines(node), without);
}

TEST(YDraggableValueControlTest, TheRegistryNamesBuildTheFamily) {
  RegisterStandardControlMakers();
  Fixture f;
  struct Case {
    const char* Element;
    int32_t Type;
    int32_t Font;
  } cases[] = {{"knob", YKnob::LookKnob, 0},
               {"rotator", YKnob::LookRotator, 4},
               {"valuebutton", YValueButton::LookValue, 0},
               {"vtracker", YVerticalSlider::LookVTracker, 0}};
  for (const Case& c : cases) {
    YXmlNode description(Text("panel"));
    description.AddSubItem(Text(c.Element)).SetAttribute(YHashedName(Text("label")), YVariant(Text("Drive")));
    const int32_t before = f.Window.children.GetCount();
    CreateDescriptionElements(&f.Window, description, false);
    ASSERT_EQ(f.Window.children.GetCount(), before + 1) << c.Element;
    auto* made = dynamic_cast<Drag*>(f.Window.children.GetLast());
    ASSERT_NE(made, nullptr) << c.Element;
    EXPECT_EQ(made->controlType, c.Type) << c.Element;
    EXPECT_EQ(made->font, c.Font) << c.Element;
    EXPECT_EQ(made->dragState, 0) << c.Element;
    if (auto* knob = dynamic_cast<YKnob*>(made)) {
      YString label;
      knob->label.GetText(label);
      EXPECT_EQ(label, Text("Drive"));
      EXPECT_EQ(knob->label.Get()->TextLayoutFlags, YKnob::LabelTextFlags);
      EXPECT_EQ(knob->layoutRatio, (YPoint{100, 0}));
    }
  }
}

TEST(YDraggableValueControlTest, AddKnobMakesOneTwoColumnGridWithAKnobPerRow) {
  Fixture f;
  YControl& panel = f.World.MakeChild(f.Window, "P", 0, 0, 200, 200);
  YDoubleValue a;
  YDoubleValue b;
  YKnob* first = AddKnob(&panel, YCaptionRef(Text("Attack"), 0), Text("A"), &a, false);
  YKnob* second = AddKnob(&panel, YCaptionRef(Text("Release"), 0), Text("B"), &b, false);
  ASSERT_EQ(panel.layouts.GetCount(), 1);
  auto* grid = dynamic_cast<YGridLayout*>(panel.layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 2);
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(first->ownerLayout, grid);
  EXPECT_EQ(second->ownerLayout, grid);
  EXPECT_EQ(second->name, Text("B"));
  EXPECT_EQ(second->label.Get()->TextLayoutFlags, YKnob::LabelTextFlags);

  // AddKnobToLastLayout uses the last layout and makes none.
  YControl& bare = f.World.MakeChild(f.Window, "Q", 0, 0, 200, 200);
  YKnob* loose = AddKnobToLastLayout(&bare, Text("Mix"), nullptr, false);
  EXPECT_TRUE(bare.layouts.IsEmpty());
  EXPECT_EQ(loose->ownerLayout, nullptr);
  auto* row = new YSideLayout(&bare, YSideLayout::Left);
  YKnob* placed = AddKnobToLastLayout(&bare, Text("Mix"), nullptr, false);
  EXPECT_EQ(placed->ownerLayout, row);
  YString label;
  placed->label.GetText(label);
  EXPECT_EQ(label, Text("Mix"));
}

}  // namespace YDraggableValueControlTest
