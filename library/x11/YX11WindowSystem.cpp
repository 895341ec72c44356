#include "x11/YX11WindowSystem.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/YException.h"
#include "core/YGuard.h"
#include "core/YFormat.h"
#include "graphics/YBitmap.h"
#include "platform/YPlatformUtf8.h"
#include "x11/YDrawerOpenGL.h"
#include "x11/YX11Clipboard.h"
#include "x11/YX11Cursors.h"
#include "x11/YX11Compose.h"
#include "x11/YX11Display.h"
#include "x11/YX11DropTarget.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WarningBox.h"
#include "system/YGpuSettings.h"
#include "windows/YWindows.h"

namespace {

YRect FromXywh(long x, long y, long width, long height) {
  return YRect{int32_t(x), int32_t(y), int32_t(x + width - 1), int32_t(y + height - 1)};
}

YRect Intersect(const YRect& a, const YRect& b) {
  const YRect cut{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
  return cut.Right < cut.Left || cut.Bottom < cut.Top ? YRect::Empty() : cut;
}

// Squared distance from the point to the rectangle (0 inside).
int64_t DistanceSquared(const YRect& area, YPoint point) {
  const int64_t dx = point.X < area.Left ? area.Left - point.X : point.X > area.Right ? point.X - area.Right : 0;
  const int64_t dy = point.Y < area.Top ? area.Top - point.Y : point.Y > area.Bottom ? point.Y - area.Bottom : 0;
  return dx * dx + dy * dy;
}

// A property of 32-bit items of the window; empty when it has none.
std::vector<long> ReadCardinals(Display* display, Window window, const char* name) {
  std::vector<long> values;
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_CARDINAL && format == 32 && data != nullptr) {
    const long* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

// The resource database's "Xft.dpi" as the root window holds it now (the
// connection's copy is from when it opened); 0 when it is not set.
double ReadXftDpi(Display* display) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  double dpi = 0.0;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, 0, 1 << 20, False, XA_STRING, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8) {
    XrmInitialize();
    if (XrmDatabase database = XrmGetStringDatabase(reinterpret_cast<const char*>(data))) {
      char* kind = nullptr;
      XrmValue value;
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &kind, &value) && value.addr != nullptr) {
        // The resource is a number in the "C" form whatever the locale.
        const YString text = YString::FromCString(value.addr);
        dpi = text.ToDouble();
      }
      XrmDestroyDatabase(database);
    }
  }
  if (data != nullptr) XFree(data);
  return dpi;
}

}  // namespace

YX11WindowSystem::YX11WindowSystem(YX11EventLoop& loop) : loop(loop) {}

YX11WindowSystem::~YX11WindowSystem() {
  // What still waits for a window's answer unwinds while the windows and
  // their stacks are there.
  YGuard("YX11WindowSystem::EndModalLoops", [&] { EndModalLoopsOf(nullptr); });
  // The selection is given up while the connection is still open.
  clipboard.reset();
  cursors.reset();
  dropTarget.reset();
  warningBox.reset();
  // The global OpenGL context lives on this connection: it goes first.
  if (display) YDrawerOpenGL::ReleaseGlobalOpenGLOf(display->Get());
  if (display) loop.AttachDisplay(nullptr, {});
}

void YX11WindowSystem::GetInfo(YWindowSystemInfo& info) { info.Name = YString(InfoName); }

void YX11WindowSystem::Initialize() {
  if (!display) display = std::make_unique<YX11Display>();
  guiThread = std::this_thread::get_id();
  char name[32];
  std::snprintf(name, sizeof name, "YWindow%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
  className = YString::FromCString(name);
  defaultScale = 1.0;
  if (YGpuSettings::Get(YGpuSettings::HDPI) != 0) defaultScale = std::max(ReadXftDpi(display->Get()) / 96.0, 1.0);
  YWindows::SetDisplayScale(defaultScale);
  if (!warningBox) warningBox = std::make_unique<YX11WarningBox>(loop);
  if (!windowIcon) SetWindowIcon(nullptr);
  // Held keys repeat as presses only, as the native keyboard reports them.
  XkbSetDetectableAutoRepeat(display->Get(), True, nullptr);
  QueryTouch();
  loop.AttachDisplay(display->Get(), [this](XEvent& event) { HandleEvent(event); });
  // Mesa's start (its driver, the contexts, the first buffers) runs beside
  // the building of the first window, and no longer before its first frame.
  // Any mode but 0 takes the OpenGL visual, so it needs the start.
  if (YGpuSettings::Get(YGpuSettings::Enable) != 0 && contextHooks.Create)
    YDrawerOpenGL::StartOpenGLAhead(display->Get());
}

std::vector<YX11WindowSystem::Monitor> YX11WindowSystem::GetMonitors() {
  Display* x = display->Get();
  const Window root = display->GetRoot();
  std::vector<Monitor> monitors;
  int count = 0;
  int eventBase = 0, errorBase = 0;
  if (XRRQueryExtension(x, &eventBase, &errorBase)) {
    if (XRRMonitorInfo* infos = XRRGetMonitors(x, root, True, &count)) {
      // The primary first: the one marked so, else the one at the origin.
      int primary = -1;
      for (int i = 0; i < count && primary < 0; ++i) {
        if (infos[i].primary) primary = i;
      }
      for (int i = 0; i < count && primary < 0; ++i) {
        if (infos[i].x <= 0 && infos[i].y <= 0 && infos[i].x + infos[i].width > 0 && infos[i].y + infos[i].height > 0)
          primary = i;
      }
      for (int i = 0; i < count; ++i) {
        const Monitor monitor{FromXywh(infos[i].x, infos[i].y, infos[i].width, infos[i].height), YRect::Empty()};
        if (i == primary)
          monitors.insert(monitors.begin(), monitor);
        else
          monitors.push_back(monitor);
      }
      XRRFreeMonitors(infos);
    }
  }
  if (monitors.empty()) {
    const int screen = DefaultScreen(x);
    monitors.push_back({FromXywh(0, 0, DisplayWidth(x, screen), DisplayHeight(x, screen)), YRect::Empty()});
  }
  // The work area of the current desktop, as the window manager publishes it.
  const std::vector<long> workAreas = ReadCardinals(x, root, "_NET_WORKAREA");
  const std::vector<long> desktop = ReadCardinals(x, root, "_NET_CURRENT_DESKTOP");
  size_t at = desktop.empty() ? 0 : size_t(desktop[0]) * 4;
  if (at + 4 > workAreas.size()) at = 0;
  for (Monitor& monitor : monitors) {
    monitor.WorkArea = monitor.Area;
    if (workAreas.size() < 4) continue;
    const YRect cut =
        Intersect(monitor.Area, FromXywh(workAreas[at], workAreas[at + 1], workAreas[at + 2], workAreas[at + 3]));
    if (!cut.IsEmpty()) monitor.WorkArea = cut;
  }
  return monitors;
}

YRect YX11WindowSystem::GetWorkArea(const YPoint* point) {
  const std::vector<Monitor> monitors = GetMonitors();
  if (point == nullptr) return monitors.front().WorkArea;
  const Monitor* nearest = &monitors.front();
  for (const Monitor& monitor : monitors) {
    if (DistanceSquared(monitor.Area, *point) < DistanceSquared(nearest->Area, *point)) nearest = &monitor;
  }
  return nearest->WorkArea;
}

YRect YX11WindowSystem::GetWindowWorkArea(YControl* window) {
  const YRect area = GetWindowRectangle(window);
  if (area.IsEmpty()) return GetWorkArea(nullptr);
  const YPoint centre{(area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2};
  return GetWorkArea(&centre);
}

void YX11WindowSystem::EnableInput(bool mouse, bool keyboard) {
  mouseInput = mouse;
  keyboardInput = keyboard;
}

double YX11WindowSystem::GetScale(YControl* window) {
  if (YGpuSettings::Get(YGpuSettings::HDPI) == 0) return 1.0;
  return window != nullptr ? YWindows::GetWindowDisplayScale(window) : defaultScale;
}

void YX11WindowSystem::CheckScale(YControl* window) {
  const YNativeHandle native = GetNativeHandle(window);
  if (native != 0) UpdateWindowScale(window, Window(native));
}

void YX11WindowSystem::UpdateWindowScale(YControl* window, YX11Window native) {
  if (YGpuSettings::Get(YGpuSettings::HDPI) == 0) return;
  Display* x = display->Get();
  XWindowAttributes attributes;
  int rootX = 0, rootY = 0;
  Window child = None;
  YX11ErrorTrap trap(x);
  const bool known = XGetWindowAttributes(x, native, &attributes) != 0 &&
                     XTranslateCoordinates(x, native, display->GetRoot(), attributes.width / 2, attributes.height / 2,
                                           &rootX, &rootY, &child) != 0;
  if (trap.End() != 0 || !known) return;
  // Every monitor shares the one DPI of the resources: the monitor under the
  // window gives the default scale.
  const double scale = defaultScale;
  if (std::abs(YWindows::GetWindowDisplayScale(window) - scale) >= 1e-10)
    YWindows::SetWindowDisplayScale(window, scale);
}

void YX11WindowSystem::ActivateNativeWindow(YControl* window) {
  const YNativeHandle native = GetNativeHandle(window);
  if (native != 0) ActivateWindow(Window(native), keyboardInput);
}

void YX11WindowSystem::ActivateWindow(YX11Window native, bool takeFocus) {
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  // The mouse capture ends; an open popup keeps its grab, which is how a
  // click outside it is seen.
  if (grabbingPopup == 0) {
    XUngrabPointer(x, CurrentTime);
    captureWindow = nullptr;
  }
  // A window manager moves the window forward on this request; without one
  // the raise does.
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = native;
  message.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;  // from an application
  message.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, display->GetRoot(), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XRaiseWindow(x, native);
  if (takeFocus) XSetInputFocus(x, native, RevertToParent, CurrentTime);
  trap.End();
}

YControl* YX11WindowSystem::GetForegroundControl() {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display->Get(), &focus, &revert);
  return focus != None && focus != PointerRoot ? display->FindControl(focus) : nullptr;
}


YPoint YX11WindowSystem::GetCursorPosition() {
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(display->Get(), display->GetRoot(), &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  return YPoint{rootX, rootY};
}

YPoint YX11WindowSystem::GetCursorPositionInWindow(YControl* window) {
  const YNativeHandle native = GetNativeHandle(window);
  if (native == 0) return YPoint{};
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  YX11ErrorTrap trap(display->Get());
  XQueryPointer(display->Get(), Window(native), &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  return trap.End() == 0 ? YPoint{windowX, windowY} : YPoint{};
}

bool YX11WindowSystem::WarpCursor(YControl* window, YPoint point) {
  const YNativeHandle native = GetNativeHandle(window);
  if (native == 0 || !warpAllowed) return false;
  Display* x = display->Get();
  int rootX = 0, rootY = 0;
  Window child = None;
  YX11ErrorTrap trap(x);
  const bool translated =
      XTranslateCoordinates(x, Window(native), display->GetRoot(), point.X, point.Y, &rootX, &rootY, &child) != 0;
  if (trap.End() != 0 || !translated) return false;
  return WarpPointer(YPoint{rootX, rootY});
}

bool YX11WindowSystem::WarpPointer(YPoint screenPoint) {
  if (!warpAllowed) return false;
  if (GetCursorPosition() == screenPoint) return true;
  Display* x = display->Get();
  YX11ErrorTrap trap(x);
  XWarpPointer(x, None, display->GetRoot(), 0, 0, 0, 0, screenPoint.X, screenPoint.Y);
  if (trap.End() != 0) return false;
  // The jump is no move of the user's.
  XEvent motion;
  while (XCheckTypedEvent(x, MotionNotify, &motion)) {
  }
  return GetCursorPosition() == screenPoint;
}

YControl* YX11WindowSystem::GetWindowUnderPointer(YPoint& pointInWindow) {
  Display* x = display->Get();
  YControl* found = nullptr;
  YX11ErrorTrap trap(x);
  // Down the window tree along the pointer; a window may go meanwhile.
  for (Window window = display->GetRoot(); window != None;) {
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(x, window, &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask)) break;
    if (YControl* control = display->FindControl(window)) {
      found = control;
      pointInWindow = YPoint{windowX, windowY};
    }
    window = child;
  }
  if (trap.End() != 0) return nullptr;
  return found;
}

uint8_t YX11WindowSystem::GetInputState() {
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  XQueryPointer(display->Get(), display->GetRoot(), &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask);
  uint8_t state = 0;
  if (mask & Button1Mask) state |= 0x01;
  if (mask & Button2Mask) state |= 0x02;
  if (mask & Button3Mask) state |= 0x04;
  if (mask & ControlMask) state |= 0x10;
  if (mask & Mod1Mask) state |= 0x20;
  if (mask & ShiftMask) state |= 0x40;
  return state;
}

YX11Window YX11WindowSystem::CreateBackgroundWindow() {
  Display* x = display->Get();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  YX11ErrorTrap trap(x);
  const Window window = XCreateWindow(x, display->GetRoot(), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
  if (trap.End() != 0 || window == None)
    ThrowException(YFormat::FromLiteral("Could not create temporary background window."));
  // Named by the class, so tools (and tests) can tell it apart.
  const std::string name = PlatformToUtf8(className.WideChars(), className.GetLength());
  XClassHint hint{const_cast<char*>(name.c_str()), const_cast<char*>(name.c_str())};
  XSetClassHint(x, window, &hint);
  XFlush(x);
  return window;
}

void YX11WindowSystem::DestroyBackgroundWindow(YX11Window window) {
  if (window == None) return;
  YX11ErrorTrap trap(display->Get());
  XDestroyWindow(display->Get(), window);
  trap.End();
}

void YX11WindowSystem::HandleEvent(XEvent& event) {
  if (clipboard && clipboard->HandleEvent(event)) return;
  if (dropTarget && dropTarget->HandleEvent(event)) return;
  if (event.type == GenericEvent) {
    // XInput's events carry their data in a cookie of the connection.
    if (event.xcookie.extension == touchOpcode && XGetEventData(display->Get(), &event.xcookie)) {
      HandleTouchEvent(event);
      XFreeEventData(display->Get(), &event.xcookie);
    }
    return;
  }
  if (event.type == MappingNotify) {
    // Sent to every client, for no window: the connection's key map and the
    // modifier that Num Lock sets are read again.
    XRefreshKeyboardMapping(&event.xmapping);
    numLockMaskRead = false;
    return;
  }
  // The host's windows above a hosted one are watched for their mapping only.
  if (FollowHostVisibility(event)) return;
  HandleWindowEvent(event);
}

YClipboardBackend* YX11WindowSystem::GetClipboard() {
  if (!display) return nullptr;
  if (!clipboard)
    clipboard = std::make_unique<YX11Clipboard>(display->Get(), CreateBackgroundWindow(),
                                                [this](XEvent& event) { HandleEvent(event); });
  return clipboard.get();
}

void YX11WindowSystem::SetCursor(YControl* window, YStyleCursor* cursor, int32_t cursorId) {
  YMessageLoopCounter enter(loopCount, false);
  const YNativeHandle native = GetNativeHandle(window);
  if (native != 0) DefineCursor(native, cursor, cursorId);
}

void YX11WindowSystem::DefineCursor(YX11Window native, YStyleCursor* cursor, int32_t cursorId) {
  if (!display) return;
  if (!cursors) cursors = std::make_unique<YX11Cursors>(display->Get());
  const Cursor shown = cursors->GetCursor(cursor, cursorId);
  YX11ErrorTrap trap(display->Get());
  XDefineCursor(display->Get(), native, shown);
  XFlush(display->Get());
  trap.End();
}

YX11DropTarget& YX11WindowSystem::GetDropTarget() {
  if (!dropTarget)
    dropTarget =
        std::make_unique<YX11DropTarget>(display->Get(), [this](Window window, const std::vector<YString>& files,
                                                                int32_t x, int32_t y) {
          return dropHandler && dropHandler(window, files, x, y);
        });
  return *dropTarget;
}
