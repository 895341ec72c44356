#pragma once
// A mapped, raised override-redirect window of the tests' own (no window
// manager places it), taking the given events.

#include <X11/Xlib.h>

namespace X11Test {

inline Window CreateTestWindow(Display* x, int left, int top, unsigned width, unsigned height, long eventMask = 0) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = eventMask;
  const Window window = XCreateWindow(x, DefaultRootWindow(x), left, top, width, height, 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapRaised(x, window);
  XSync(x, False);
  return window;
}

}  // namespace X11Test
