#pragma once
// YControlDrawer: one control in its window. It forwards every drawing
// operation to the window's drawer with the control's position as origin (as
// YOffsetDrawer does) and answers the style queries itself, bound to the
// control, its visual state and the style of its window. The window painter
// builds one on the stack for each control it paints, and hands one out
// without a parent for measuring; it passes the control's font index, which
// GetFont(-1) then asks for.

#include "graphics/YOffsetDrawer.h"

class YControlDrawer : public YOffsetDrawer {
 public:
  // The control is handed through to the style; none of them is owned.
  YControlDrawer(YDrawer* parent, YPoint origin, int32_t width, int32_t height, YControl* control, uint8_t state,
                 YStyleBase* style, uint8_t textShadowStrength, int32_t controlFont = 0)
      : YOffsetDrawer(parent, origin, width, height) {
    BindStyle(control, state, style, controlFont);
    SetTextShadowStrength(textShadowStrength);
  }
};
