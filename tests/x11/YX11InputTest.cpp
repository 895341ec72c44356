// The translation of X input into control events, fed with synthetic records
// (no display): mouse buttons, wheel, synthesised double clicks, keys and
// their characters, the mouse gate (inactive windows, the blackout after
// hiding, disabled input) and the touch gestures.

#include <X11/keysym.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "x11/YX11Input.h"

namespace yx11input_test {

using R = YX11InputRecord;
using E = YControlEvent;

constexpr uint32_t Button1Mask = 1u << 8;
constexpr uint32_t ControlMask = 1u << 2;
constexpr uint32_t ShiftMask = 1u << 0;

std::string Types(const std::vector<E>& events) {
  std::string out;
  for (const E& e : events) out += (out.empty() ? "" : ",") + std::to_string(e.Type);
  return out;
}

TEST(X11Input, MouseButtonsAndWheel) {
  struct Case {
    R::Kind Kind;
    int32_t Button;
    uint32_t State;
    std::string Types;
    uint8_t Input;
    int32_t Delta;
  };
  const Case cases[] = {
      {R::ButtonDown, 1, 0, "0", E::LeftButton, 0},
      {R::ButtonDown, 3, ControlMask, "1", E::RightButton | E::ControlKey, 0},
      {R::ButtonDown, 2, ShiftMask, "2", E::MiddleButton | E::ShiftKey, 0},
      // The release takes its own button out of the state X reports.
      {R::ButtonUp, 1, Button1Mask, "3", 0, 0},
      {R::ButtonUp, 3, Button1Mask | (1u << 10), "4", E::LeftButton, 0},
      {R::ButtonUp, 2, 1u << 9, "5", 0, 0},
      {R::ButtonDown, 4, 0, "10", 0, 120},
      {R::ButtonDown, 5, 0, "10", 0, -120},
      // Wheel releases, the horizontal wheel and extra buttons: nothing.
      {R::ButtonUp, 4, 0, "", 0, 0},
      {R::ButtonDown, 6, 0, "", 0, 0},
      {R::ButtonDown, 7, 0, "", 0, 0},
      {R::ButtonDown, 8, 0, "", 0, 0},
      {R::Motion, 0, Button1Mask, "9", E::LeftButton, 0},
      {R::Leave, 0, 0, "12", 0, 0},
  };
  for (const Case& c : cases) {
    YX11InputTranslator translator;
    R record;
    record.Type = c.Kind;
    record.Button = c.Button;
    record.State = c.State;
    record.X = 7;
    record.Y = -3;
    const std::vector<E> events = translator.Translate(record);
    SCOPED_TRACE(c.Types);
    ASSERT_EQ(Types(events), c.Types);
    if (events.empty()) continue;
    EXPECT_EQ(events[0].Input, c.Input);
    EXPECT_EQ(events[0].Delta, c.Delta);
    EXPECT_EQ(events[0].X, 7);
    EXPECT_EQ(events[0].Y, -3);
  }
}

// Presses in sequence: (button, time, x, y) and the types they make.
TEST(X11Input, SynthesisedDoubleClicks) {
  struct Press {
    int32_t Button;
    uint32_t Time;
    int32_t X;
  };
  struct Case {
    const char* Name;
    std::vector<Press> Presses;
    std::string Types;
  };
  const Case cases[] = {
      {"double", {{1, 1000, 10}, {1, 1300, 12}}, "0,3,6,3"},
      {"at the limits", {{3, 1000, 10}, {3, 1500, 14}}, "1,4,7,4"},
      {"too late", {{1, 1000, 10}, {1, 1501, 10}}, "0,3,0,3"},
      {"too far", {{1, 1000, 10}, {1, 1100, 15}}, "0,3,0,3"},
      {"other button", {{1, 1000, 10}, {2, 1100, 10}}, "0,3,2,5"},
      {"third press starts anew", {{2, 1000, 10}, {2, 1100, 10}, {2, 1200, 10}}, "2,5,8,5,2,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YX11InputTranslator translator;
    std::vector<E> all;
    for (const Press& p : c.Presses) {
      for (R::Kind kind : {R::ButtonDown, R::ButtonUp}) {
        R record;
        record.Type = kind;
        record.Button = p.Button;
        record.Time = p.Time + (kind == R::ButtonUp ? 50 : 0);
        record.X = p.X;
        for (const E& e : translator.Translate(record)) all.push_back(e);
      }
    }
    EXPECT_EQ(Types(all), c.Types);
  }
}

TEST(X11Input, KeySymsToVirtualKeys) {
  const std::pair<uint32_t, int32_t> cases[] = {
      {XK_a, 65},        {XK_Z, 90},         {XK_0, 48},         {XK_9, 57},
      {XK_F1, 112},      {XK_F12, 123},      {XK_Left, 37},      {XK_Up, 38},
      {XK_Right, 39},    {XK_Down, 40},      {XK_Return, 13},    {XK_Escape, 27},
      {XK_BackSpace, 8}, {XK_Tab, 9},        {XK_space, 32},     {XK_Delete, 46},
      {XK_Home, 36},     {XK_Next, 34},      {XK_KP_0, 96},      {XK_KP_Add, 107},
      {XK_Shift_L, 16},  {XK_Control_R, 17}, {XK_Alt_L, 18},     {XK_comma, 188},
      {XK_minus, 189},   {XK_KP_Left, 37},   {XK_udiaeresis, 0}, {0, 0},
  };
  for (const auto& [keySym, key] : cases) {
    EXPECT_EQ(X11KeySymToVirtualKey(keySym), key) << std::hex << keySym;
  }
}

// The keypad's keys carry the navigation key first and the digit second;
// Num Lock (here Mod2) without Shift takes the digit.
TEST(X11Input, TheKeypadFollowsNumLock) {
  constexpr uint32_t Mod2 = 1u << 4;
  struct Case {
    uint32_t First, Second, State, NumLockMask;
    uint32_t KeySym;
  };
  const Case cases[] = {
      {XK_KP_End, XK_KP_1, 0, Mod2, XK_KP_End},
      {XK_KP_End, XK_KP_1, Mod2, Mod2, XK_KP_1},
      {XK_KP_End, XK_KP_1, Mod2 | ShiftMask, Mod2, XK_KP_End},
      {XK_KP_End, XK_KP_1, ShiftMask, Mod2, XK_KP_End},
      {XK_KP_Insert, XK_KP_0, Mod2 | ControlMask, Mod2, XK_KP_0},
      {XK_KP_Delete, XK_KP_Decimal, Mod2, Mod2, XK_KP_Decimal},
      // Another modifier is not Num Lock; without one nothing is.
      {XK_KP_Up, XK_KP_8, Mod2, 1u << 5, XK_KP_Up},
      {XK_KP_Up, XK_KP_8, Mod2, 0, XK_KP_Up},
      // Keys off the keypad keep their first KeySym.
      {XK_a, XK_A, Mod2, Mod2, XK_a},
      {XK_1, XK_exclam, Mod2, Mod2, XK_1},
  };
  for (const Case& c : cases) {
    const uint32_t keySym = X11KeypadKeySym(c.First, c.Second, c.State, c.NumLockMask);
    EXPECT_EQ(keySym, c.KeySym) << std::hex << c.First << " state " << c.State;
  }
  EXPECT_EQ(X11KeySymToVirtualKey(XK_KP_1), 97);
  EXPECT_EQ(X11KeySymToVirtualKey(XK_KP_End), 35);
}

// A key's release gives its press's code: Shift let go before a keypad key
// with Num Lock on reads the digit at the release; a focus change forgets.
TEST(X11Input, AKeysReleaseGivesItsPresssCode) {
  YX11InputTranslator translator;
  auto key = [&](R::Kind type, uint32_t keySym, uint32_t keyCode) {
    R record;
    record.Type = type;
    record.KeySym = keySym;
    record.KeyCode = keyCode;
    std::string out;
    for (const E& e : translator.Translate(record)) out += std::to_string(e.Type) + "k" + std::to_string(e.Key) + " ";
    return out;
  };
  EXPECT_EQ(key(R::KeyDown, XK_KP_Home, 79), "13k36 ");
  EXPECT_EQ(key(R::KeyDown, XK_KP_Home, 79), "13k36 ");
  EXPECT_EQ(key(R::KeyUp, XK_KP_7, 79), "14k36 ");
  EXPECT_EQ(key(R::KeyUp, XK_KP_7, 79), "14k103 ");
  EXPECT_EQ(key(R::KeyDown, XK_KP_Home, 79), "13k36 ");
  R focus;
  focus.Type = R::FocusLost;
  translator.Translate(focus);
  EXPECT_EQ(key(R::KeyUp, XK_KP_7, 79), "14k103 ");
  // Records without a key code are read as they come.
  EXPECT_EQ(key(R::KeyDown, XK_a, 0), "13k65 ");
  EXPECT_EQ(key(R::KeyUp, XK_b, 0), "14k66 ");
}

TEST(X11Input, KeysAndCharacters) {
  struct Case {
    R::Kind Kind;
    uint32_t KeySym;
    uint32_t State;
    std::string Text;
    std::string Types;
    std::u16string Characters;
  };
  const Case cases[] = {
      {R::KeyDown, XK_a, 0, "a", "13,15", u"a"},
      {R::KeyUp, XK_a, 0, "a", "14", u""},
      {R::KeyDown, XK_F1, 0, "", "13", u""},
      // Ctrl+H: Xlib gives the control character, as the native keyboard does.
      {R::KeyDown, XK_h, ControlMask, "\b", "13,15", u"\b"},
      {R::KeyDown, XK_Left, 0, "", "13", u""},
      {R::KeyDown, XK_Delete, 0, "\x7f", "13", u""},
      // A key without a virtual key still types its text; a character beyond
      // the BMP arrives as two units.
      {R::KeyDown, XK_udiaeresis, 0, "\xc3\xbc", "15", u"\u00fc"},
      {R::KeyDown, 0x10f600, 0, "\xf0\x9f\x98\x80", "15,15", u"\U0001F600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Types);
    YX11InputTranslator translator;
    R record;
    record.Type = c.Kind;
    record.KeySym = c.KeySym;
    record.State = c.State;
    record.Text = c.Text;
    const std::vector<E> events = translator.Translate(record);
    EXPECT_EQ(Types(events), c.Types);
    std::u16string characters;
    for (const E& e : events) {
      if (e.Type == E::Char) {
        characters += e.Character;
      } else {
        EXPECT_EQ(e.Key, X11KeySymToVirtualKey(c.KeySym));
      }
      EXPECT_EQ(e.Input, X11StateToInput(c.State));
    }
    EXPECT_EQ(characters, c.Characters);
  }
}

// A window that closes on deactivation loses the focus to the window that
// opened a modal loop just after the loop started: within 100 ms no
// deactivation goes (it would close the window the loop is for); after them,
// or for any other window, it does. The clock may wrap between the two.
TEST(X11Input, FocusLossSoonAfterAModalLoopStarts) {
  struct Case {
    bool Open, Closes;
    uint32_t Now, Start;
    bool Sends;
  };
  const Case cases[] = {
      {true, true, 5000, 5000, false},      {true, true, 5099, 5000, false},      {true, true, 5100, 5000, true},
      {true, true, 40, 0xFFFFFFF0u, false}, {true, true, 200, 0xFFFFFFF0u, true}, {false, true, 5050, 5000, true},
      {true, false, 5050, 5000, true},      {false, false, 5050, 5000, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendsFocusLoss(c.Open, c.Closes, c.Now, c.Start), c.Sends)
        << c.Open << c.Closes << " " << c.Now << " after " << c.Start;
}

TEST(X11Input, MouseGate) {
  using G = YMouseGateResult;
  struct Case {
    const char* Name;
    YMouseGateInput Input;
    G::Action Do;
    bool Disarm;
  };
  auto make = [](int32_t type) {
    YMouseGateInput input;
    input.Type = type;
    return input;
  };
  YMouseGateInput inactiveMove = make(E::MouseMove);
  inactiveMove.WindowActive = false;
  YMouseGateInput inactiveDown = make(E::LeftButtonDown);
  inactiveDown.WindowActive = false;
  YMouseGateInput inactiveHosted = inactiveMove;
  inactiveHosted.GateInactive = false;
  YMouseGateInput inactiveTaker = inactiveMove;
  inactiveTaker.ControlTakesInactive = true;
  YMouseGateInput inactiveAnyClick = make(E::LeftButtonUp);
  inactiveAnyClick.WindowActive = false;
  inactiveAnyClick.ActivateOnAnyClick = true;
  YMouseGateInput disabled = make(E::LeftButtonDown);
  disabled.MouseEnabled = false;
  YMouseGateInput blocked = make(E::LeftButtonDown);
  blocked.InputWindow = false;
  auto blackout = [&](int32_t type, uint32_t now) {
    YMouseGateInput input = make(type);
    input.BlackoutArmed = true;
    input.BlackoutStart = 1000;
    input.BlackoutEnd = 1100;
    input.Now = now;
    return input;
  };
  const Case cases[] = {
      {"active move", make(E::MouseMove), G::Dispatch, false},
      {"inactive move", inactiveMove, G::UpdateCursorOnly, false},
      {"inactive click activates", inactiveDown, G::ActivateAndDispatch, false},
      {"inactive hosted window", inactiveHosted, G::Dispatch, false},
      {"control takes inactive input", inactiveTaker, G::Dispatch, false},
      {"activate on any click", inactiveAnyClick, G::ActivateAndDispatch, false},
      {"mouse input off", disabled, G::UpdateCursorOnly, false},
      {"modal window elsewhere", blocked, G::UpdateCursorOnly, false},
      {"blackout start", blackout(E::LeftButtonDown, 1000), G::Swallow, false},
      {"blackout wheel", blackout(E::MouseWheel, 1099), G::Swallow, false},
      {"blackout move passes", blackout(E::MouseMove, 1050), G::Dispatch, false},
      {"blackout over", blackout(E::LeftButtonUp, 1100), G::Dispatch, true},
      {"before the blackout", blackout(E::LeftButtonUp, 999), G::Dispatch, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const G result = GateMouseEvent(c.Input);
    EXPECT_EQ(result.Do, c.Do);
    EXPECT_EQ(result.DisarmBlackout, c.Disarm);
  }
}

// Touch: contacts on a fake control (only its address is used).
class TouchTest : public ::testing::Test {
 protected:
  YControl* Target = reinterpret_cast<YControl*>(&Storage);
  YTouchTracker Tracker;
  int Storage = 0;

  std::vector<YTouchTracker::Outgoing> Contact(YTouchTracker::Contact::Kind kind, int64_t id, int32_t x, uint32_t now,
                                               bool inContact = true) {
    YTouchTracker::Contact contact;
    contact.Type = kind;
    contact.Identifier = id;
    contact.X = x;
    contact.Y = 20;
    contact.Now = now;
    contact.InContact = inContact;
    contact.Target = Target;
    return Tracker.Handle(contact);
  }
  static std::string Of(const std::vector<YTouchTracker::Outgoing>& out) {
    std::string text;
    for (const auto& item : out) text += (text.empty() ? "" : ",") + std::to_string(item.Event.Type);
    return text;
  }
};

TEST_F(TouchTest, TapsCloseTogetherMakeADoubleClick) {
  using C = YTouchTracker::Contact;
  EXPECT_EQ(Of(Contact(C::Down, 1, 100, 1000)), "0");
  EXPECT_EQ(Of(Contact(C::Up, 1, 100, 1050)), "3");
  const auto second = Contact(C::Down, 2, 110, 1300);
  ASSERT_EQ(Of(second), "6,0");
  EXPECT_FALSE(second[0].OnlyIfUnhandled);
  EXPECT_TRUE(second[1].OnlyIfUnhandled);
}

TEST_F(TouchTest, TapsFarApartInTimeMakeTwoDowns) {
  using C = YTouchTracker::Contact;
  EXPECT_EQ(Of(Contact(C::Down, 1, 100, 1000)), "0");
  EXPECT_EQ(Of(Contact(C::Up, 1, 100, 1050)), "3");
  EXPECT_EQ(Of(Contact(C::Down, 2, 110, 1450)), "0");
}

TEST_F(TouchTest, SecondFingerSoonMakesARightClick) {
  using C = YTouchTracker::Contact;
  EXPECT_EQ(Of(Contact(C::Down, 1, 100, 1000)), "0");
  const auto second = Contact(C::Down, 2, 140, 1199);
  ASSERT_EQ(Of(second), "3,1");
  EXPECT_EQ(second[1].Event.X, 100);
  EXPECT_FALSE(second[1].RedispatchFromRoot);
  EXPECT_EQ(Of(Contact(C::Up, 2, 140, 1250)), "");
  EXPECT_EQ(Of(Contact(C::Up, 1, 100, 1300)), "4");
}

TEST_F(TouchTest, SecondFingerLateIsASecondContact) {
  using C = YTouchTracker::Contact;
  Contact(C::Down, 1, 100, 1000);
  const auto second = Contact(C::Down, 2, 140, 1200);
  ASSERT_EQ(Of(second), "0");
  EXPECT_EQ(second[0].Event.Pointer, 2);
  EXPECT_FALSE(second[0].RedispatchFromRoot);
}

TEST_F(TouchTest, SixteenthContactFreesAllSlots) {
  for (int64_t id = 0; id < YTouchTracker::SlotCount; ++id) EXPECT_EQ(Tracker.FindSlot(100 + id, true), id);
  EXPECT_EQ(Tracker.GetSlotsInUse(), 15);
  EXPECT_EQ(Tracker.FindSlot(999, true), 0);
  EXPECT_EQ(Tracker.GetSlotsInUse(), 1);
  EXPECT_EQ(Tracker.GetSlotIdentifier(0), 999);
}

TEST_F(TouchTest, HoveringPenSendsNothing) {
  using C = YTouchTracker::Contact;
  EXPECT_EQ(Of(Contact(C::Update, 1, 100, 1000, false)), "");
  EXPECT_EQ(Of(Contact(C::Down, 1, 100, 1000, false)), "");
  EXPECT_EQ(Tracker.GetSlotsInUse(), 0);
}

}  // namespace yx11input_test
