// Touch through XInput 2.2: each native window selects the touch events of
// every master device when the server offers them, and the window system
// hands each contact to the window's YTouchTracker, whose gestures (a double
// tap, a two-finger tap as a right click) go to the controls the contacts
// concern. A window that selects touch events gets no pointer events
// emulated from them, as the native window procedure takes the pointer
// messages without making mouse messages of them.

#include <cmath>

#include "gui/YControl.h"
#include "windows/YWindows.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Input.h"
#include "x11/YX11NativeWindow.h"
#include "x11/YX11WindowSystem.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include "x11/YX11Display.h"

bool ReadX11TouchContact(const XEvent& cookieEvent, int touchOpcode, YTouchTracker::Contact& contact) {
  const XGenericEventCookie& cookie = cookieEvent.xcookie;
  if (cookie.type != GenericEvent || touchOpcode < 0 || cookie.extension != touchOpcode || cookie.data == nullptr)
    return false;
  const auto* device = static_cast<const XIDeviceEvent*>(cookie.data);
  switch (cookie.evtype) {
    case XI_TouchBegin:
      contact.Type = YTouchTracker::Contact::Down;
      break;
    case XI_TouchUpdate:
      contact.Type = YTouchTracker::Contact::Update;
      break;
    case XI_TouchEnd:
      contact.Type = YTouchTracker::Contact::Up;
      break;
    default:
      return false;
  }
  // A touch is always in contact (the server reports no hovering touches);
  // every contact is the left button.
  contact.Identifier = device->detail;
  contact.X = int32_t(std::lround(device->event_x));
  contact.Y = int32_t(std::lround(device->event_y));
  contact.InContact = true;
  contact.Button = 0;
  contact.Input = X11StateToInput(uint32_t(device->mods.effective));
  contact.Now = uint32_t(device->time);
  contact.Target = nullptr;
  return true;
}

void YX11WindowSystem::QueryTouch() {
  touchOpcode = -1;
  Display* x = display->Get();
  int opcode = 0, eventBase = 0, errorBase = 0;
  if (!XQueryExtension(x, "XInputExtension", &opcode, &eventBase, &errorBase)) return;
  int major = 2, minor = 2;
  if (XIQueryVersion(x, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2)) return;
  touchOpcode = opcode;
}

void YX11WindowSystem::SelectTouchEvents(YX11Window native) {
  if (touchOpcode < 0 || native == 0) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_TouchBegin);
  XISetMask(bits, XI_TouchUpdate);
  XISetMask(bits, XI_TouchEnd);
  XIEventMask mask{};
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = int(sizeof bits);
  mask.mask = bits;
  XISelectEvents(display->Get(), native, &mask, 1);
}

bool YX11WindowSystem::HandleTouchEvent(XEvent& cookieEvent) {
  YTouchTracker::Contact contact;
  if (!ReadX11TouchContact(cookieEvent, touchOpcode, contact)) return false;
  const auto* device = static_cast<const XIDeviceEvent*>(cookieEvent.xcookie.data);
  YControl* window = display->FindControl(device->event);
  if (window == nullptr) return false;
  YNativeWindow* record = GetNativeWindow(window);
  if (record == nullptr || record->Native != device->event) return true;
  const YControl* exclusive = YWindows::GetExclusiveWindow();
  if (exclusive != nullptr && exclusive != window) return true;
  // The blackout after a window hides swallows touches as it does clicks.
  uint32_t start = 0, end = 0;
  if (YWindows::GetMouseBlackout(start, end)) {
    const uint32_t now = loop.GetTime();
    if (now >= start && now < end) return true;
  }
  if (!mouseInput || !YControl::IsInputWindow(window)) return true;
  if (contact.Type == YTouchTracker::Contact::Down)
    contact.Target = window->GetControlAt(YPoint{contact.X, contact.Y}, true);
  const std::vector<YTouchTracker::Outgoing> outgoing =
      record->Touch.Handle(contact, YWindows::GetWindowDisplayScale(window));
  // A single contact going down brings the mouse pointer to it; no warp
  // happens while the events are handled, whatever they do.
  if (contact.Type == YTouchTracker::Contact::Down && contact.Target != nullptr && record->Touch.GetSlotsInUse() < 2)
    window->MoveMousePointer(YPoint{contact.X, contact.Y}, YPoint{contact.X, contact.Y}, false);
  struct WarpScope {
    YX11WindowSystem& System;
    bool Before;
    ~WarpScope() { System.SetWarpAllowed(Before); }
  } warp{*this, warpAllowed};
  warpAllowed = false;
  const Window native = record->Native;
  int32_t handled = 0;
  for (YTouchTracker::Outgoing item : outgoing) {
    if (item.OnlyIfUnhandled && handled != 0) continue;
    try {
      YMessageLoopCounter enter(loopCount, true);
      handled = YControl::ProcessEvent(item.Event.Window, &item.Event, item.RedispatchFromRoot);
    } catch (const YException&) {
      continue;
    }
    // The event may have closed and destroyed the window.
    if (display->FindControl(native) != window) break;
  }
  return true;
}
