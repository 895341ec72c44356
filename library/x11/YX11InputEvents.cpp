// Reading X input events into YX11InputRecord. The controls' event header
// comes before Xlib, whose macros (None, KeyPress, ...) would break it.

#include "x11/YX11Input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/YPlatformUtf8.h"
#include "x11/YX11Compose.h"

namespace {

// A code point as UTF-8.
std::string CodePointToUtf8(uint32_t c) {
  std::u16string units;
  if (c >= 0x10000) {
    units.push_back(char16_t(0xd800 + ((c - 0x10000) >> 10)));
    units.push_back(char16_t(0xdc00 + ((c - 0x10000) & 0x3ff)));
  } else {
    units.push_back(char16_t(c));
  }
  return PlatformToUtf8(units.data(), int32_t(units.size()));
}

// A press's text after the compose state saw its KeySym: unchanged, none
// (inside a sequence), or the sequence's result.
void ComposeText(YX11Compose& compose, uint32_t keySym, std::string& text) {
  std::string composed;
  switch (compose.Feed(keySym, composed)) {
    case YX11Compose::Step::Pass:
      break;
    case YX11Compose::Step::Swallow:
      text.clear();
      break;
    case YX11Compose::Step::Composed:
      text = composed;
      break;
  }
}

}  // namespace

uint32_t ReadX11NumLockMask(Display* display) {
  if (display == nullptr) return 0;
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  uint32_t mask = 0;
  for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
    for (int k = 0; k < map->max_keypermod; ++k)
      if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask |= 1u << modifier;
  XFreeModifiermap(map);
  return mask;
}

bool ReadX11InputRecord(const XEvent& event, YX11InputRecord& record, YX11Compose* compose, uint32_t numLockMask) {
  record = YX11InputRecord{};
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      record.Type = event.type == ButtonPress ? YX11InputRecord::ButtonDown : YX11InputRecord::ButtonUp;
      record.Button = int32_t(event.xbutton.button);
      record.X = event.xbutton.x;
      record.Y = event.xbutton.y;
      record.State = event.xbutton.state;
      record.Time = uint32_t(event.xbutton.time);
      return true;
    case MotionNotify:
      record.Type = YX11InputRecord::Motion;
      record.X = event.xmotion.x;
      record.Y = event.xmotion.y;
      record.State = event.xmotion.state;
      record.Time = uint32_t(event.xmotion.time);
      return true;
    case KeyPress:
    case KeyRelease: {
      record.Type = event.type == KeyPress ? YX11InputRecord::KeyDown : YX11InputRecord::KeyUp;
      record.X = event.xkey.x;
      record.Y = event.xkey.y;
      record.State = event.xkey.state;
      record.Time = uint32_t(event.xkey.time);
      record.KeyCode = event.xkey.keycode;
      XKeyEvent key = event.xkey;
      // The keypad's digits follow Num Lock; XLookupKeysym's level 0 is
      // always the navigation key.
      record.KeySym =
          X11KeypadKeySym(uint32_t(XLookupKeysym(&key, 0)), uint32_t(XLookupKeysym(&key, 1)), key.state, numLockMask);
      char latin1[32];
      KeySym typed = NoSymbol;
      const int count = XLookupString(&key, latin1, sizeof latin1, &typed, nullptr);
      if (record.KeySym == NoSymbol) record.KeySym = uint32_t(typed);
      if (typed >= 0x1000100 && typed <= 0x110ffff) {
        record.Text = CodePointToUtf8(uint32_t(typed - 0x1000000));
      } else {
        for (int i = 0; i < count; ++i) record.Text += CodePointToUtf8(static_cast<unsigned char>(latin1[i]));
      }
      if (compose != nullptr && event.type == KeyPress) ComposeText(*compose, uint32_t(typed), record.Text);
      return true;
    }
    case LeaveNotify:
      record.Type = YX11InputRecord::Leave;
      record.X = event.xcrossing.x;
      record.Y = event.xcrossing.y;
      record.State = event.xcrossing.state;
      return true;
    case FocusIn:
    case FocusOut:
      record.Type = event.type == FocusIn ? YX11InputRecord::FocusGained : YX11InputRecord::FocusLost;
      if (compose != nullptr) compose->Reset();
      return true;
    case MappingNotify: {
      // Tools that type other characters remap a spare key first; the
      // connection's copy of the key map must follow.
      XMappingEvent mapping = event.xmapping;
      XRefreshKeyboardMapping(&mapping);
      return false;
    }
    default:
      return false;
  }
}
