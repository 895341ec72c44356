#include "x11/YX11Input.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "platform/YPlatformUtf8.h"

namespace {

// X's modifier and button bits (X.h), named here so that the pure part needs
// no Xlib header.
constexpr uint32_t XShift = 1u << 0;
constexpr uint32_t XControl = 1u << 2;
constexpr uint32_t XMod1 = 1u << 3;  // Alt
constexpr uint32_t XButton1 = 1u << 8;
constexpr uint32_t XButton2 = 1u << 9;
constexpr uint32_t XButton3 = 1u << 10;

struct KeyEntry {
  uint32_t KeySym;
  int32_t Key;
};

// The keys outside the ranges X11KeySymToVirtualKey computes.
constexpr KeyEntry KeyTable[] = {
    {XK_BackSpace, 8},
    {XK_Tab, 9},
    {XK_ISO_Left_Tab, 9},
    {XK_Clear, 12},
    {XK_Return, 13},
    {XK_KP_Enter, 13},
    {XK_Shift_L, 16},
    {XK_Shift_R, 16},
    {XK_Control_L, 17},
    {XK_Control_R, 17},
    {XK_Alt_L, 18},
    {XK_Alt_R, 18},
    {XK_ISO_Level3_Shift, 18},
    {XK_Pause, 19},
    {XK_Caps_Lock, 20},
    {XK_Escape, 27},
    {XK_space, 32},
    {XK_Prior, 33},
    {XK_Next, 34},
    {XK_End, 35},
    {XK_Home, 36},
    {XK_Left, 37},
    {XK_Up, 38},
    {XK_Right, 39},
    {XK_Down, 40},
    {XK_Select, 41},
    {XK_Print, 44},
    {XK_Insert, 45},
    {XK_Delete, 46},
    {XK_Help, 47},
    {XK_Super_L, 91},
    {XK_Super_R, 92},
    {XK_Menu, 93},
    {XK_KP_Multiply, 106},
    {XK_KP_Add, 107},
    {XK_KP_Separator, 108},
    {XK_KP_Subtract, 109},
    {XK_KP_Decimal, 110},
    {XK_KP_Divide, 111},
    {XK_Num_Lock, 144},
    {XK_Scroll_Lock, 145},
    // The keypad without Num Lock gives the navigation keys.
    {XK_KP_Prior, 33},
    {XK_KP_Next, 34},
    {XK_KP_End, 35},
    {XK_KP_Home, 36},
    {XK_KP_Left, 37},
    {XK_KP_Up, 38},
    {XK_KP_Right, 39},
    {XK_KP_Down, 40},
    {XK_KP_Insert, 45},
    {XK_KP_Delete, 46},
    {XK_KP_Begin, 12},
    // The punctuation keys of a US layout, unshifted and shifted.
    {XK_semicolon, 186},
    {XK_colon, 186},
    {XK_equal, 187},
    {XK_plus, 187},
    {XK_comma, 188},
    {XK_less, 188},
    {XK_minus, 189},
    {XK_underscore, 189},
    {XK_period, 190},
    {XK_greater, 190},
    {XK_slash, 191},
    {XK_question, 191},
    {XK_grave, 192},
    {XK_asciitilde, 192},
    {XK_bracketleft, 219},
    {XK_braceleft, 219},
    {XK_backslash, 220},
    {XK_bar, 220},
    {XK_bracketright, 221},
    {XK_braceright, 221},
    {XK_apostrophe, 222},
    {XK_quotedbl, 222},
};

YControlEvent MakeEvent(int32_t type, int32_t x, int32_t y, uint8_t input) {
  YControlEvent event;
  event.Type = type;
  event.X = x;
  event.Y = y;
  event.Input = input;
  return event;
}

uint8_t ButtonBit(int32_t button) {
  return button == 1   ? YControlEvent::LeftButton
         : button == 2 ? YControlEvent::MiddleButton
                       : YControlEvent::RightButton;
}

// Left, middle and right in the order of the event types (0 left, 1 right,
// 2 middle).
int32_t ButtonIndex(int32_t button) { return button == 1 ? 0 : button == 3 ? 1 : 2; }

}  // namespace

uint8_t X11StateToInput(uint32_t state) {
  uint8_t input = 0;
  if (state & XButton1) input |= YControlEvent::LeftButton;
  if (state & XButton2) input |= YControlEvent::MiddleButton;
  if (state & XButton3) input |= YControlEvent::RightButton;
  if (state & XControl) input |= YControlEvent::ControlKey;
  if (state & XMod1) input |= YControlEvent::AltKey;
  if (state & XShift) input |= YControlEvent::ShiftKey;
  return input;
}

uint32_t X11KeypadKeySym(uint32_t first, uint32_t second, uint32_t state, uint32_t numLockMask) {
  const bool keypad = second >= XK_KP_Space && second <= XK_KP_Equal;
  if (!keypad || numLockMask == 0 || (state & numLockMask) == 0 || (state & XShift) != 0) return first;
  return second;
}

int32_t X11KeySymToVirtualKey(uint32_t keySym) {
  if (keySym >= XK_a && keySym <= XK_z) return int32_t(keySym - XK_a) + 65;
  if (keySym >= XK_A && keySym <= XK_Z) return int32_t(keySym - XK_A) + 65;
  if (keySym >= XK_0 && keySym <= XK_9) return int32_t(keySym - XK_0) + 48;
  if (keySym >= XK_F1 && keySym <= XK_F24) return int32_t(keySym - XK_F1) + 112;
  if (keySym >= XK_KP_0 && keySym <= XK_KP_9) return int32_t(keySym - XK_KP_0) + 96;
  for (const KeyEntry& entry : KeyTable)
    if (entry.KeySym == keySym) return entry.Key;
  return 0;
}

uint32_t YX11InputTranslator::KeySymOfPressed(const YX11InputRecord& record) {
  if (record.KeyCode == 0 || record.KeyCode >= std::size(pressedKeySyms)) return record.KeySym;
  uint32_t& pressed = pressedKeySyms[record.KeyCode];
  if (record.Type == YX11InputRecord::KeyDown) {
    // An auto-repeated press keeps the first press's KeySym.
    if (pressed == 0) pressed = record.KeySym;
    return pressed;
  }
  const uint32_t keySym = pressed != 0 ? pressed : record.KeySym;
  pressed = 0;
  return keySym;
}

std::vector<YControlEvent> YX11InputTranslator::Translate(const YX11InputRecord& record) {
  std::vector<YControlEvent> events;
  uint8_t input = X11StateToInput(record.State);
  switch (record.Type) {
    case YX11InputRecord::ButtonDown: {
      if (record.Button == 4 || record.Button == 5) {
        YControlEvent wheel = MakeEvent(YControlEvent::MouseWheel, record.X, record.Y, input);
        wheel.Delta = record.Button == 4 ? WheelNotch : -WheelNotch;
        events.push_back(wheel);
        break;
      }
      if (record.Button < 1 || record.Button > 3) break;
      input |= ButtonBit(record.Button);
      const bool isDouble = record.Button == lastButton && record.Time - lastPressTime <= DoubleClickTime &&
                            std::abs(record.X - lastX) <= DoubleClickDistance &&
                            std::abs(record.Y - lastY) <= DoubleClickDistance;
      const int32_t index = ButtonIndex(record.Button);
      events.push_back(
          MakeEvent(isDouble ? YControlEvent::LeftDoubleClick + index : YControlEvent::LeftButtonDown + index,
                    record.X, record.Y, input));
      // A double click ends the sequence: a third press starts a new one.
      lastButton = isDouble ? 0 : record.Button;
      lastPressTime = record.Time;
      lastX = record.X;
      lastY = record.Y;
      break;
    }
    case YX11InputRecord::ButtonUp:
      if (record.Button < 1 || record.Button > 3) break;
      input &= uint8_t(~ButtonBit(record.Button));
      events.push_back(MakeEvent(YControlEvent::LeftButtonUp + ButtonIndex(record.Button), record.X, record.Y, input));
      break;
    case YX11InputRecord::Motion:
      events.push_back(MakeEvent(YControlEvent::MouseMove, record.X, record.Y, input));
      break;
    case YX11InputRecord::KeyDown:
    case YX11InputRecord::KeyUp: {
      const bool press = record.Type == YX11InputRecord::KeyDown;
      if (const int32_t key = X11KeySymToVirtualKey(KeySymOfPressed(record))) {
        YControlEvent event =
            MakeEvent(press ? YControlEvent::KeyDown : YControlEvent::KeyUp, record.X, record.Y, input);
        event.Key = key;
        events.push_back(event);
      }
      // Delete gives the character 127 in X; the native keyboard gives none.
      if (!press || record.KeySym == XK_Delete || record.KeySym == XK_KP_Delete) break;
      for (const char16_t unit : PlatformFromUtf8(record.Text)) {
        YControlEvent event = MakeEvent(YControlEvent::Char, record.X, record.Y, input);
        event.Character = unit;
        events.push_back(event);
      }
      break;
    }
    case YX11InputRecord::Leave:
      events.push_back(MakeEvent(YControlEvent::MouseLeave, record.X, record.Y, input));
      break;
    case YX11InputRecord::FocusGained:
    case YX11InputRecord::FocusLost: {
      // Keys held across a focus change may give their release elsewhere.
      std::fill(std::begin(pressedKeySyms), std::end(pressedKeySyms), 0u);
      YControlEvent event = MakeEvent(YControlEvent::WindowActivation, 0, 0, 0);
      event.Active = record.Type == YX11InputRecord::FocusGained ? 1 : 0;
      events.push_back(event);
      break;
    }
  }
  return events;
}

YMouseGateResult GateMouseEvent(const YMouseGateInput& input) {
  YMouseGateResult result;
  if (!input.MouseEnabled || !input.InputWindow) {
    result.Do = YMouseGateResult::UpdateCursorOnly;
    return result;
  }
  const bool buttonDown =
      input.Type == YControlEvent::LeftButtonDown || input.Type == YControlEvent::RightButtonDown ||
      input.Type == YControlEvent::MiddleButtonDown ||
      (input.Type >= YControlEvent::LeftDoubleClick && input.Type <= YControlEvent::MiddleDoubleClick);
  if (!input.WindowActive && input.GateInactive && !input.ControlTakesInactive) {
    if (!buttonDown && !input.ActivateOnAnyClick) {
      result.Do = YMouseGateResult::UpdateCursorOnly;
      return result;
    }
    result.Do = YMouseGateResult::ActivateAndDispatch;
  }
  if (input.Type != YControlEvent::MouseMove && input.BlackoutArmed) {
    if (input.Now >= input.BlackoutStart && input.Now < input.BlackoutEnd) {
      result.Do = YMouseGateResult::Swallow;
      return result;
    }
    result.DisarmBlackout = true;
  }
  return result;
}

bool SendsFocusLoss(bool windowOpen, bool closesOnDeactivation, uint32_t now, uint32_t modalLoopStart) {
  return !(windowOpen && closesOnDeactivation && now - modalLoopStart < ModalFocusGrace);
}

YTouchTracker::YTouchTracker() = default;

int32_t YTouchTracker::FindSlot(int64_t identifier, bool allocate) {
  for (int32_t i = 0; i < SlotCount; ++i)
    if (slots[i].Identifier == identifier) return i;
  if (!allocate) return -1;
  for (int32_t i = 0; i < SlotCount; ++i) {
    if (slots[i].Identifier == -1) {
      slots[i].Identifier = identifier;
      return i;
    }
  }
  for (Slot& slot : slots) slot = Slot{};
  slots[0].Identifier = identifier;
  return 0;
}

int32_t YTouchTracker::GetSlotsInUse() const {
  int32_t used = 0;
  for (const Slot& slot : slots) used += slot.Identifier != -1 ? 1 : 0;
  return used;
}

std::vector<YTouchTracker::Outgoing> YTouchTracker::Handle(const Contact& contact, double scale) {
  std::vector<Outgoing> out;
  // A hovering pen moves without contact: nothing.
  if (contact.Type != Contact::Up && !contact.InContact) return out;
  const int32_t slot = FindSlot(contact.Identifier, true);
  const bool single = GetSlotsInUse() < 2;
  auto send = [&](YControl* target, int32_t type, int32_t x, int32_t y, bool root, bool onlyIfUnhandled = false) {
    Outgoing item;
    item.Event = MakeEvent(type, x, y, contact.Input);
    item.Event.Window = target;
    item.Event.Pointer = slot + 1;
    item.RedispatchFromRoot = root;
    item.OnlyIfUnhandled = onlyIfUnhandled;
    out.push_back(item);
  };
  switch (contact.Type) {
    case Contact::Down: {
      YControl* target = contact.Target;
      slots[slot].Control = target;
      rightEmulation = false;
      if (target == nullptr) break;
      const uint32_t elapsed = contact.Now >= lastTime ? contact.Now - lastTime : lastTime - contact.Now;
      const double distance = std::hypot(double(contact.X - lastX), double(contact.Y - lastY));
      int32_t held = -1;
      for (int32_t i = 0; i < SlotCount; ++i)
        if (lastIdentifier != -1 && slots[i].Identifier == lastIdentifier && i != slot) held = i;
      if (elapsed <= DoubleTapTime && distance < TapDistance * scale && held < 0) {
        send(target, YControlEvent::LeftDoubleClick + contact.Button, contact.X, contact.Y, single);
        send(target, YControlEvent::LeftButtonDown + contact.Button, contact.X, contact.Y, single, true);
        lastTime = 0;
      } else if (elapsed <= TwoFingerTime && distance < TwoFingerDistance * scale && held >= 0) {
        send(target, YControlEvent::LeftButtonUp, lastX, lastY, false);
        slots[slot].Control = nullptr;
        rightEmulation = true;
        send(target, YControlEvent::RightButtonDown, lastX, lastY, false);
        lastTime = 0;
      } else {
        lastIdentifier = contact.Identifier;
        lastX = contact.X;
        lastY = contact.Y;
        lastTime = contact.Now;
        send(target, YControlEvent::LeftButtonDown + contact.Button, contact.X, contact.Y, single);
      }
      break;
    }
    case Contact::Update:
      if (slots[slot].Control != nullptr)
        send(slots[slot].Control, YControlEvent::MouseMove, contact.X, contact.Y, single);
      break;
    case Contact::Up: {
      YControl* control = slots[slot].Control;
      slots[slot] = Slot{};
      if (control != nullptr)
        send(control, rightEmulation ? YControlEvent::RightButtonUp : YControlEvent::LeftButtonUp + contact.Button,
             contact.X, contact.Y, single);
      break;
    }
  }
  return out;
}
