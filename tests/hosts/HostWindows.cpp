#include "hosts/HostWindows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "x11/X11TestSupport.h"
#include "x11/X11TestWindow.h"

namespace HostWindows {

namespace {

Display* Get(void* connection) { return static_cast<Display*>(connection); }

std::string Hex(uintptr_t id) {
  std::ostringstream text;
  text << "0x" << std::hex << id;
  return text.str();
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

HostDisplay::HostDisplay() { Connection = XOpenDisplay(nullptr); }

HostDisplay::~HostDisplay() {
  if (Connection != nullptr) XCloseDisplay(Get(Connection));
}

uintptr_t HostDisplay::CreateParent(int32_t left, int32_t top, int32_t width, int32_t height) {
  Display* x = Get(Connection);
  const Window window = X11Test::CreateTestWindow(x, left, top, unsigned(width), unsigned(height), ExposureMask);
  XSetWindowBackground(x, window, BlackPixel(x, DefaultScreen(x)));
  XClearWindow(x, window);
  XSync(x, False);
  Newest = window;
  return window;
}

void HostDisplay::DestroyWindow(uintptr_t window) {
  XDestroyWindow(Get(Connection), Window(window));
  XSync(Get(Connection), False);
}

uintptr_t HostDisplay::UnusedId() { return Newest + 1; }

int32_t HostDisplay::DistinctColours(uintptr_t window) {
  Display* x = Get(Connection);
  XSync(x, False);
  XWindowAttributes attributes;
  auto* previous = XSetErrorHandler(&IgnoreErrors);
  const bool known = XGetWindowAttributes(x, Window(window), &attributes) != 0;
  int32_t count = 0;
  if (known) {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(x, Window(window), DefaultRootWindow(x), 0, 0, &rootX, &rootY, &child);
    // The screen's pixels: what the window and everything inside it show.
    if (XImage* image = XGetImage(x, DefaultRootWindow(x), rootX, rootY, unsigned(attributes.width),
                                  unsigned(attributes.height), AllPlanes, ZPixmap)) {
      std::set<unsigned long> seen;
      for (int row = 0; row < image->height; row += 2)
        for (int column = 0; column < image->width; column += 2) seen.insert(XGetPixel(image, column, row));
      count = int32_t(seen.size());
      XDestroyImage(image);
    }
  }
  XSync(x, False);
  XSetErrorHandler(previous);
  return count;
}

namespace {

// The child ids in "xwininfo -children" output, and the viewable ones.
std::vector<uintptr_t> ListChildren(uintptr_t window, bool viewableOnly) {
  std::vector<uintptr_t> ids;
  std::istringstream lines(X11Test::Tool("xwininfo -children -id " + Hex(window) + " 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos || start < 5 || line.compare(start, 2, "0x") != 0) continue;
    const uintptr_t id = std::strtoull(line.c_str() + start, nullptr, 16);
    if (viewableOnly &&
        X11Test::Tool("xwininfo -id " + Hex(id) + " 2>/dev/null | grep -c 'Map State: IsViewable'") != "1")
      continue;
    ids.push_back(id);
  }
  return ids;
}

}  // namespace

std::vector<uintptr_t> Children(uintptr_t window) { return ListChildren(window, false); }

std::vector<uintptr_t> ViewableChildren(uintptr_t window) { return ListChildren(window, true); }

int32_t RootChildCount() {
  const std::string count = X11Test::Tool("xwininfo -root -children 2>/dev/null | grep -c '^ *0x'");
  return int32_t(std::strtol(count.c_str(), nullptr, 10));
}

}  // namespace HostWindows
