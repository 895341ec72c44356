#include "x11/YX11Display.h"

#include <X11/Xutil.h>

#include "core/YException.h"
#include "core/YFormat.h"

// The innermost running trap. Traps nest on the GUI thread only.
static YX11ErrorTrap* CurrentTrap = nullptr;

int TrapErrorHandler(Display* display, XErrorEvent* error) {
  for (YX11ErrorTrap* trap = CurrentTrap; trap != nullptr; trap = trap->outer) {
    if (trap->display != display) continue;
    if (trap->firstError == 0) trap->firstError = error->error_code;
    return 0;
  }
  // Another connection's error (the host's own): its handler decides.
  YX11ErrorTrap* outermost = CurrentTrap;
  while (outermost != nullptr && outermost->outer != nullptr) outermost = outermost->outer;
  if (outermost != nullptr && outermost->previous != nullptr) return outermost->previous(display, error);
  return 0;
}

YX11Display::YX11Display(const char* name) {
  display = XOpenDisplay(name);
  if (display == nullptr) ThrowException(YFormat::FromLiteral("Could not open the display."));
  context = XUniqueContext();
}

YX11Display::~YX11Display() { XCloseDisplay(display); }

void YX11Display::SetControl(Window window, YControl* control) {
  XSaveContext(display, window, context, reinterpret_cast<XPointer>(control));
}

YControl* YX11Display::FindControl(Window window) const {
  XPointer found = nullptr;
  if (XFindContext(display, window, context, &found) != 0) return nullptr;
  return reinterpret_cast<YControl*>(found);
}

void YX11Display::ForgetControl(Window window) { XDeleteContext(display, window, context); }

namespace {

// Whether the server has answered the last request made through Xlib: a
// reply, event or error of it (or of a later one) has been read, so every
// error of the requests before it has been read and handled too.
bool AllAnswered(Display* display) { return XNextRequest(display) - 1 == XLastKnownRequestProcessed(display); }

}  // namespace

YX11ErrorTrap::YX11ErrorTrap(Display* display, Requests requests)
    : display(display), outer(CurrentTrap), xlibOnly(requests == XlibOnly) {
  // Errors of earlier requests belong to whoever made them.
  if (!xlibOnly || !AllAnswered(display)) XSync(display, False);
  previous = XSetErrorHandler(&TrapErrorHandler);
  CurrentTrap = this;
}

YX11ErrorTrap::~YX11ErrorTrap() { End(); }

int YX11ErrorTrap::End() {
  if (ended) return firstError;
  ended = true;
  if (!xlibOnly || !AllAnswered(display)) XSync(display, False);
  XSetErrorHandler(previous);
  CurrentTrap = outer;
  return firstError;
}
