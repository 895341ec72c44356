#pragma once
// Snapshots of real windows for the display tests: what the X server holds
// for a mapped window, read back with XGetImage into a YBitmap and compared
// exactly with a committed PNG through Snapshot.h (the software path puts the
// drawer's pixels on the screen unchanged).
//
//   EXPECT_WINDOW_SNAPSHOT(display, window, "embedded-tree");
//
// A fake host stands for a plug-in host's editor window: a plain X window
// whose id goes to SetHostWindow.
//
// Include it after the framework's headers: it brings Xlib, whose macros
// (None, Window, Status, ...) break them.

#include "Snapshot.h"
#include "WindowCapture.h"
#include "graphics/YBitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace WindowSnapshot {

// A mapped override-redirect window standing in for a host's window. With
// visual and depth it is made with that visual (and a colormap of its own),
// so that a guest of another visual can be embedded in it.
inline Window CreateFakeHost(Display* x, int left, int top, unsigned width, unsigned height, Visual* visual = nullptr,
                             int depth = 0) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  unsigned long mask = CWOverrideRedirect | CWBackPixel | CWBorderPixel;
  if (visual != nullptr) {
    attributes.colormap = XCreateColormap(x, DefaultRootWindow(x), visual, AllocNone);
    mask |= CWColormap;
  }
  const Window host = XCreateWindow(x, DefaultRootWindow(x), left, top, width, height, 0,
                                    visual != nullptr ? depth : CopyFromParent, InputOutput,
                                    visual != nullptr ? visual : CopyFromParent, mask, &attributes);
  XMapRaised(x, host);
  XSync(x, False);
  return host;
}

}  // namespace WindowSnapshot

#define EXPECT_WINDOW_SNAPSHOT(display, window, name)                     \
  do {                                                                    \
    YBitmap captured_;                                                    \
    ASSERT_TRUE(WindowSnapshot::Capture((display), (window), captured_)); \
    EXPECT_TRUE(SnapshotDetail::Check(captured_, (name), __FILE__));      \
  } while (false)
