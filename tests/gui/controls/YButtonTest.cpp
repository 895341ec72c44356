// The button: switches with and without the toggle bit, radio rings with
// unswitchable members, SetSwitched in a group, presses that end outside or
// are interrupted, modal buttons closing their window after their handlers,
// Enter on the focus and on the default button, Ctrl+Alt presses, caption
// choice, the "nobackground" highlight, standard buttons, the state key and
// the description keys.

#include "gui/controls/YButton.h"

#include <gtest/gtest.h>

#include "core/YException.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/TextTestSupport.h"
#include "ControlTextSupport.h"
#include "gui/GuiTestSupport.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YButtonTest {

using ControlText::Text;
using ControlText::TextOf;
using GuiTest::World;
using Flag = YControl::Flag;
using Event = YControlEvent;

// An attribute's integer, or "none".
std::string Attribute(const YXmlNode& node, const char* key) {
  if (!node.HasAttribute(YHashedName(Text(key)))) return "none";
  return std::to_string(node.GetAttribute().GetInt());
}

// Records each click with whether the window was still open.
class Clicks : public YEventReceiver {
 public:
  void OnClick(YButtonClickArgs* args) {
    ++Count;
    WindowOpenSeen = args->Button->root->Has(Flag::WindowOpen);
    Point = args->Point;
    HadPoint = args->HasPoint;
  }
  void Watch(YButton& button) { button.onButtonClick.AddHandler(this, &Clicks::OnClick); }
  int32_t Count = 0;
  bool WindowOpenSeen = false;
  bool HadPoint = false;
  YPoint Point;
};

// A window with one button at (10, 10), 60 x 20, watched by the clicks.
struct Fixture {
  Fixture() : Window(world.MakeWindow("W")), Button(*new YButton(&Window, Text("B"), YCaptionRef(Text("Go"), 24))) {
    GuiTest::Place(Button, 10, 10, 60, 20);
    world.System.Name(&Button, "B");
    Watched.Watch(Button);
  }
  int32_t Send(int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    return World::Send(Window, World::Mouse(Window, type, x, y, input));
  }
  int32_t Key(int32_t type, int32_t key = 13) { return World::Send(Window, World::Key(Window, type, key)); }
  // A press and release at the window point; the queue runs afterwards.
  void ClickAt(int32_t x, int32_t y, uint8_t modifiers = 0) {
    Send(Event::LeftButtonDown, x, y, uint8_t(modifiers | Event::LeftButton));
    Send(Event::LeftButtonUp, x, y, modifiers);
    YEventQueue::GetGlobal().ExecuteAll();
  }

  World world;
  YControl& Window;
  YButton& Button;
  Clicks Watched;
};

TEST(YButtonTest, SwitchesToggleOnClickUnlessTheBitIsCleared) {
  Fixture f;
  f.Button.flagsA |= YButton::Switchable;
  f.ClickAt(20, 15);
  EXPECT_TRUE(f.Button.IsSwitched());
  f.Button.flagsA &= uint8_t(~YButton::TogglesOnClick);
  f.ClickAt(20, 15);
  EXPECT_TRUE(f.Button.IsSwitched());
  EXPECT_EQ(f.Watched.Count, 2);
  EXPECT_TRUE(f.Watched.HadPoint);
  EXPECT_EQ(f.Watched.Point, (YPoint{20, 15}));
}

TEST(YButtonTest, ABoolSwitchWritesItsTruthValue) {
  World world;
  YControl& window = world.MakeWindow("W");
  bool on = true;
  YButton button(&window, Text("S"), YCaptionRef(), &on);
  EXPECT_TRUE(button.IsSwitched());
  button.Click(nullptr);
  EXPECT_FALSE(on);
  button.Click(nullptr);
  EXPECT_TRUE(on);
}

// Three members switching 0, 1 and 2 into one integer, in one ring.
struct Radio {
  explicit Radio(Fixture& f) {
    for (int32_t i = 0; i < 3; ++i) {
      Members[i] = i == 0 ? &f.Button : new YButton(&f.Window, Text("R"), YCaptionRef());
      Members[i]->flagsA |= YButton::Switchable;
      Members[i]->SetSwitchedValue(i);
      Members[i]->SetRadioGroup(&Group);
      if (i > 0) Members[i]->JoinRing(Members[0]);
    }
  }
  int32_t Group = 0;
  YButton* Members[3] = {};
};

TEST(YButtonTest, RadioMembers) {
  Fixture f;
  Radio radio(f);
  YButton& first = *radio.Members[0];
  YButton& second = *radio.Members[1];
  // A click on the selected member changes nothing.
  f.ClickAt(20, 15);
  EXPECT_EQ(radio.Group, 0);
  // Another member takes the group whatever SetSwitched asks.
  second.SetSwitched(false);
  EXPECT_EQ(radio.Group, 1);
  EXPECT_FALSE(first.IsSwitched());
  // An unswitchable member gives the group its unswitched value when clicked
  // while selected: no member shows as switched.
  first.flagsA |= YButton::Unswitchable;
  f.ClickAt(20, 15);
  EXPECT_EQ(radio.Group, 0);
  f.ClickAt(20, 15);
  EXPECT_EQ(radio.Group, -1);
  for (YButton* member : radio.Members) EXPECT_FALSE(member->IsSwitched());
  // The state key: a member reads "switched" by taking the group.
  YXmlNode state;
  second.SaveState(state);
  EXPECT_EQ(Attribute(state, "switched"), "0");
  state.SetAttribute(YHashedName(Text("switched")), YVariant(true));
  second.LoadState(state);
  EXPECT_EQ(radio.Group, 1);
}

TEST(YButtonTest, AMemberLeavesTheRingWhenDestroyed) {
  Fixture f;
  Radio radio(f);
  delete radio.Members[1];
  EXPECT_EQ(radio.Members[0]->nextInRing, radio.Members[2]);
  EXPECT_EQ(radio.Members[2]->nextInRing, radio.Members[0]);
  delete radio.Members[2];
  EXPECT_EQ(radio.Members[0]->nextInRing, nullptr);
}

TEST(YButtonTest, PressesThatDoNotClick) {
  {
    // Released outside the visible part.
    Fixture f;
    f.Send(Event::LeftButtonDown, 20, 15, Event::LeftButton);
    f.Send(Event::LeftButtonUp, 200, 150);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(f.Watched.Count, 0);
  }
  {
    // Interrupted by a move: the marks are gone, the release clicks nothing.
    Fixture f;
    f.Send(Event::LeftButtonDown, 20, 15, Event::LeftButton);
    uint8_t state = 0;
    f.Button.GetVisualState(state);
    EXPECT_NE(state & YControl::StatePressed, 0);
    f.Button.UpdateRectangles();
    EXPECT_EQ(f.Button.flagsA & (YButton::PressedByMouse | YButton::PressedByKey), 0);
    f.Send(Event::LeftButtonUp, 20, 15);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(f.Watched.Count, 0);
  }
  {
    // Ctrl+Alt makes a press do nothing; with Shift as well it clicks.
    Fixture f;
    f.ClickAt(20, 15, Event::ControlKey | Event::AltKey);
    EXPECT_EQ(f.Watched.Count, 0);
    f.ClickAt(20, 15, Event::ControlKey | Event::AltKey | Event::ShiftKey);
    EXPECT_EQ(f.Watched.Count, 1);
  }
}

TEST(YButtonTest, AModalButtonClosesItsWindowAfterItsHandlers) {
  Fixture f;
  f.Window.Set(Flag::WindowOpen);
  f.Button.modalValue = YButton::ResultYes;
  f.world.System.ClearLog();
  f.Send(Event::LeftButtonDown, 20, 15, Event::LeftButton);
  f.Send(Event::LeftButtonUp, 20, 15);
  // The handlers ran at once, before the queue, with the window open.
  EXPECT_EQ(f.Watched.Count, 1);
  EXPECT_TRUE(f.Watched.WindowOpenSeen);
  EXPECT_EQ(f.world.System.CallsOf("EndModalLoop"), (Calls{"EndModalLoop W 3"}));
  EXPECT_EQ(f.Window.GetWindowResult(), 3);
}

TEST(YButtonTest, EnterClicks) {
  {
    // Released on the focused button that never saw it go down.
    Fixture f;
    f.Button.SetFocus();
    f.Key(Event::KeyUp);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(f.Watched.Count, 1);
  }
  {
    // The default button hears Enter that no control took.
    Fixture f;
    GuiTest::LoggingControl& other = f.world.MakeChild(f.Window, "O", 100, 100, 20, 20);
    other.SetFocus();
    f.Button.MakeDefault();
    EXPECT_EQ(f.Button.font, 1);
    f.Key(Event::KeyDown);
    EXPECT_NE(f.Button.flagsA & YButton::PressedByKey, 0);
    f.Key(Event::KeyUp);
    YEventQueue::GetGlobal().ExecuteAll();
    EXPECT_EQ(f.Watched.Count, 1);
    EXPECT_EQ(f.Button.flagsA & YButton::PressedByKey, 0);
  }
}

TEST(YButtonTest, NoBackgroundHighlight) {
  struct Case {
    const char* Name;
    bool Hot;
    bool Pressed;
    Calls Expected;
  };
  // The recording style's colour 1 is 0xFF000001: hovered 30 of 255 (12 %);
  // pressed 230 (90 %) of the colour normalised to 0x0000FF.
  const Case cases[] = {
      {"idle", false, false, {}},
      {"hovered", true, false, {"FillRectangle (0, 0, 59, 19) 0x1E000001 1"}},
      {"pressed", false, true, {"FillRectangle (0, 0, 59, 19) 0xE60000FF 1"}},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.Button.SetShowBackground(false);
    EXPECT_EQ(f.Button.controlType, YButton::LookNoBackground);
    f.Button.Set(Flag::Hot, c.Hot);
    if (c.Pressed) f.Button.flagsA |= YButton::PressedByMouse;
    RecordingDrawer drawer(100, 100);
    drawer.BindStyle(&f.Button, 1, &f.world.Style);
    EXPECT_TRUE(f.Button.Paint(drawer));
    EXPECT_EQ(drawer.DrawCalls(), c.Expected) << c.Name;
  }
}

TEST(YButtonTest, ColoredSwitchesAreGreenWhileSwitched) {
  Fixture f;
  f.Button.flagsA |= YButton::Switchable;
  f.Button.flagsB |= YButton::Colored;
  // The colour is set before the style paints; the recording style has no
  // backgrounds to paint and says so.
  RecordingDrawer drawer(100, 100);
  auto paint = [&] { EXPECT_THROW(f.Button.Paint(drawer), YException); };
  paint();
  EXPECT_EQ(f.Button.colorize.GetValue(), 0xFFFF0000u);
  f.Button.SetSwitched(true);
  paint();
  EXPECT_EQ(f.Button.colorize.GetValue(), 0xFF00FF00u);
}

TEST(YButtonTest, StandardButtons) {
  struct Case {
    YButton::Kind Kind;
    const char* Caption;
    int32_t ModalValue;
  };
  const Case cases[] = {
      {YButton::KindOk, "Ok", 1},   {YButton::KindCancel, "Cancel", 2}, {YButton::KindClose, "Close", 2},
      {YButton::KindYes, "Yes", 3}, {YButton::KindNo, "No", 4},         {YButton::KindProcess, "Process", 0},
      {YButton::Kind(9), "", 0},
  };
  for (const Case& c : cases) {
    World world;
    YControl& window = world.MakeWindow("W");
    YButton button(&window, Text("S"), c.Kind);
    EXPECT_EQ(TextOf(button.caption), c.Caption);
    EXPECT_EQ(button.modalValue, c.ModalValue) << c.Caption;
    EXPECT_EQ(button.minClientSize.Y, 24);
    // Captions are centred.
    EXPECT_EQ(button.caption.Get()->BlockAlignment, 0);
  }
}

TEST(YButtonTest, DescriptionKeys) {
  struct Case {
    const char* Xml;
    int32_t ModalValue;
    int32_t Look;
    uint8_t FlagsA;
  };
  const Case cases[] = {
      {"<button modalvalue=\"cancel\"/>", 2, YButton::LookButton, YButton::TogglesOnClick},
      {"<button modalvalue=\"sometimes\"/>", 0, YButton::LookButton, YButton::TogglesOnClick},
      {"<button showbackground=\"0\" switchable=\"1\" unswitchable=\"1\"/>", 0, YButton::LookNoBackground,
       YButton::TogglesOnClick | YButton::Switchable | YButton::Unswitchable},
      {"<button switchable=\"1\" switched=\"1\"/>", 0, YButton::LookButton,
       YButton::TogglesOnClick | YButton::Switchable},
  };
  for (const Case& c : cases) {
    World world;
    YControl& window = world.MakeWindow("W");
    YButton button(&window, Text("D"), YCaptionRef());
    YXmlNode node;
    LoadXmlTextFromString(node, Text(c.Xml));
    button.LoadDescription(node);
    EXPECT_EQ(button.modalValue, c.ModalValue) << c.Xml;
    EXPECT_EQ(button.controlType, c.Look) << c.Xml;
    EXPECT_EQ(button.flagsA, c.FlagsA) << c.Xml;
  }
}

TEST(YButtonTest, ASwitchableButtonKeepsItsStateWithoutTheKey) {
  Fixture f;
  f.Button.flagsA |= YButton::Switchable;
  f.Button.SetSwitched(true);
  YXmlNode state;
  f.Button.SaveState(state);
  EXPECT_EQ(Attribute(state, "switched"), "1");
  f.Button.LoadState(YXmlNode());
  EXPECT_TRUE(f.Button.IsSwitched());
  state.SetAttribute(YHashedName(Text("switched")), YVariant(false));
  f.Button.LoadState(state);
  EXPECT_FALSE(f.Button.IsSwitched());
}

TEST(YButtonTest, ResetAndFireEvents) {
  Fixture f;
  EXPECT_FALSE(f.Button.FireClick(7));
  struct Listener : YEventReceiver {
    void OnReset(YEventArgs* /*args*/) { ++Resets; }
    void OnFire(YValueEventArgs* args) { Fired = args->Value.GetNumber(); }
    int32_t Resets = 0;
    int64_t Fired = 0;
  } listener;
  f.Button.onReset.AddHandler(&listener, &Listener::OnReset);
  f.Button.onFire.AddHandler(&listener, &Listener::OnFire);
  f.Button.ResetToDefaults();
  EXPECT_EQ(listener.Resets, 1);
  EXPECT_TRUE(f.Button.FireClick(7));
  EXPECT_EQ(listener.Fired, 7);
}

class CaptionChoice : public TextTest::TextFontFixture {};

TEST_F(CaptionChoice, AWideCaptionThatDoesNotFitFallsBack) {
  World world;
  world.Style.Font = &Font;
  YControl& window = world.MakeWindow("W");
  YButton button(&window, Text("C"), YCaptionRef(Text("Normal"), 24));
  button.SetWideCaption(YCaptionRef(Text("A rather wide caption"), 24));
  button.SetSwitchedCaption(YCaptionRef(Text("Switched"), 24));
  button.SetAlternateCaption(YCaptionRef(Text("Alternate"), 24));
  button.flagsA |= YButton::WideCaptionEnabled | YButton::Switchable;
  RecordingDrawer drawer(400, 400);
  drawer.BindStyle(&button, 1, &world.Style);
  const YPoint roomy{400, 100};
  const YPoint narrow{20, 100};
  EXPECT_EQ(TextOf(button.ChooseCaption(&drawer, roomy)), "A rather wide caption");
  EXPECT_EQ(TextOf(button.ChooseCaption(nullptr, roomy)), "Normal");
  EXPECT_EQ(TextOf(button.ChooseCaption(&drawer, narrow)), "Normal");
  button.SetSwitched(true);
  EXPECT_EQ(TextOf(button.ChooseCaption(&drawer, narrow)), "Switched");
  button.alternate.Put(1);
  EXPECT_EQ(TextOf(button.ChooseCaption(&drawer, narrow)), "Alternate");
  button.ClearSwitchedCaption();
  button.alternate.Put(0);
  EXPECT_EQ(TextOf(button.ChooseCaption(&drawer, narrow)), "Normal");
}

}  // namespace YButtonTest
