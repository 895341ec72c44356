#pragma once
// The host's side of the display in the editor tests: a connection of the
// host's own, the parent windows it gives plug-ins, and what is on the screen
// inside them. Kept apart from the framework's headers (Xlib's macros).

#include <cstdint>
#include <string>
#include <vector>

namespace HostWindows {

class HostDisplay {
 public:
  // Opens $DISPLAY; IsOpen is false when there is none.
  HostDisplay();
  ~HostDisplay();
  HostDisplay(const HostDisplay&) = delete;
  HostDisplay& operator=(const HostDisplay&) = delete;
  bool IsOpen() const { return Connection != nullptr; }

  // A mapped top-level window of the host's (no window manager places it).
  uintptr_t CreateParent(int32_t left, int32_t top, int32_t width, int32_t height);
  void DestroyWindow(uintptr_t window);
  // An id that names no window: one past the host's newest.
  uintptr_t UnusedId();
  // The number of pixel values seen in the window's area of the screen (1
  // for a plain fill).
  int32_t DistinctColours(uintptr_t window);

 private:
  void* Connection = nullptr;
  uintptr_t Newest = 0;
};

// What xwininfo reports: the ids of a window's children, and whether a
// window is viewable (mapped with its ancestors).
std::vector<uintptr_t> Children(uintptr_t window);
std::vector<uintptr_t> ViewableChildren(uintptr_t window);
int32_t RootChildCount();

}  // namespace HostWindows
