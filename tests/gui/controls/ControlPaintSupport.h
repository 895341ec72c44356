#pragma once
// Pictures of controls: a window of the world drawn by the software drawer
// into a bitmap through the window's own paint pass, in the given style,
// without a size grip.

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

}  // namespace ControlPaint
