#pragma once
// Pictures of controls: a window of the world drawn by the software drawer
// into a bitmap through the window's own paint pass, in the given style,
// without a size grip; and a window that is open (a dialog held by a modal
// script) painted as it is.

#include <cstdint>

#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/styles/YTexturedStyle.h"

namespace ControlPaint {

inline YControl& MakePaintedWindow(GuiTest::World& world, YDrawerToYBitmap& target, YTexturedStyle& style,
                                   int32_t width, int32_t height) {
  world.System.Drawer = &target;
  world.System.Recording = false;
  YControl& window = world.MakeWindow("W", width, height, {0, 0});
  window.style = &style;
  window.controlType = YControl::TypeWindow;
  window.SetWindowPainter(new YWindowPainter);
  window.Set(YControl::Flag::FullRepaint);
  window.Clear(YControl::Flag::ResizableX);
  window.Clear(YControl::Flag::ResizableY);
  window.Clear(YControl::Flag::ResizeFrameSwitch);
  return window;
}

// The window painted in full by its own paint pass into a picture of its size
// (transparent where nothing paints).
inline void PaintOpenWindow(GuiTest::World& world, YControl& window, YBitmap& picture) {
  picture.Create(window.size.X, window.size.Y);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  world.System.Drawer = &target;
  window.Set(YControl::Flag::FullRepaint);
  window.PerformPaintDispatch();
  world.System.Drawer = nullptr;
}

}  // namespace ControlPaint
