// The test binary's own GLX connection, opened with the first display test
// and kept to the end (X11TestSupport.h says why). Reads GLX, and so Xlib:
// compiled on its own.

#include <GL/glx.h>

#include "x11/X11TestSupport.h"

void X11Test::KeepOpenGLDriverLoaded() {
  static Display* resident = [] {
    Display* x = XOpenDisplay(nullptr);
    int count = 0;
    if (x != nullptr) XFree(glXChooseFBConfig(x, DefaultScreen(x), nullptr, &count));
    return x;
  }();
  (void)resident;
}
