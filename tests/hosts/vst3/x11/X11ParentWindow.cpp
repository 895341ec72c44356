// The host's parent window (X11ParentWindow.h). Reads Xlib: compiled on its
// own.

#include "X11ParentWindow.h"

#include "windows/WindowCapture.h"

X11ParentWindow::X11ParentWindow(int32_t width, int32_t height) {
  Display* x = XOpenDisplay(nullptr);
  display = x;
  if (x == nullptr) return;
  const int screen = DefaultScreen(x);
  window = XCreateSimpleWindow(x, RootWindow(x, screen), 0, 0, unsigned(width), unsigned(height), 0,
                               BlackPixel(x, screen), WhitePixel(x, screen));
  XMapWindow(x, Window(window));
  XSync(x, False);
}

X11ParentWindow::~X11ParentWindow() {
  Destroy();
  if (display != nullptr) XCloseDisplay(static_cast<Display*>(display));
}

void X11ParentWindow::Resize(int32_t width, int32_t height) {
  if (display == nullptr || window == 0) return;
  XResizeWindow(static_cast<Display*>(display), Window(window), unsigned(width), unsigned(height));
  XSync(static_cast<Display*>(display), False);
}

void X11ParentWindow::Move(int32_t left, int32_t top) {
  if (display == nullptr || window == 0) return;
  XMoveWindow(static_cast<Display*>(display), Window(window), left, top);
  XSync(static_cast<Display*>(display), False);
}

void X11ParentWindow::Hide() {
  if (display == nullptr || window == 0) return;
  XUnmapWindow(static_cast<Display*>(display), Window(window));
  XSync(static_cast<Display*>(display), False);
}

void X11ParentWindow::Show() {
  if (display == nullptr || window == 0) return;
  XMapWindow(static_cast<Display*>(display), Window(window));
  XSync(static_cast<Display*>(display), False);
}

void X11ParentWindow::Destroy() {
  if (display == nullptr || window == 0) return;
  XDestroyWindow(static_cast<Display*>(display), Window(window));
  XSync(static_cast<Display*>(display), False);
  window = 0;
}

void X11ParentWindow::Drain() {
  if (display == nullptr) return;
  Display* x = static_cast<Display*>(display);
  while (XPending(x) > 0) {
    XEvent event;
    XNextEvent(x, &event);
  }
}

bool X11ParentWindow::Capture(YBitmap& bitmap) {
  if (display == nullptr || window == 0) return false;
  XSync(static_cast<Display*>(display), False);
  return WindowSnapshot::Capture(static_cast<Display*>(display), Window(window), bitmap);
}
