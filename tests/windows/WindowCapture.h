#pragma once
// A mapped window's pixels as the X server holds them, read back with
// XGetImage into a YBitmap (WindowSnapshot.h compares them with goldens; the
// editor screenshot tool saves them). Without the test framework, so that
// tools may use it too.
//
// Include it after the framework's headers: it brings Xlib, whose macros
// (None, Window, Status, ...) break them.

#include "graphics/YBitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace WindowSnapshot {

// The window's pixels as the server has them, opaque; false when the window
// cannot be read (unmapped, gone).
inline bool Capture(Display* x, Window window, YBitmap& bitmap) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
  XImage* image =
      XGetImage(x, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bitmap.Create(attributes.width, attributes.height);
  const Visual* visual = attributes.visual;
  for (int y = 0; y < attributes.height; ++y) {
    for (int i = 0; i < attributes.width; ++i) {
      const unsigned long pixel = XGetPixel(image, i, y);
      // Read through the visual's masks, so that the check does not assume
      // the layout the window system writes.
      auto channel = [pixel](unsigned long mask) {
        int shift = 0;
        while (mask != 0 && ((mask >> shift) & 1) == 0) ++shift;
        return uint8_t((pixel & mask) >> shift);
      };
      bitmap.SetPixel(i, y,
                      YColor::FromRgba(channel(visual->red_mask), channel(visual->green_mask),
                                       channel(visual->blue_mask), 255));
    }
  }
  XDestroyImage(image);
  return true;
}

}  // namespace WindowSnapshot
