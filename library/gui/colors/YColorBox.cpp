#include "gui/colors/YColorBox.h"

#include "graphics/YDrawer.h"

YColorBox::YColorBox(YControl* parent, const YString& name) : YCaptionControl(parent, name, YCaptionRef()) {
  controlType = LookNoBackground;
  Clear(Flag::TabStop);
}

void YColorBox::PaintContent(YDrawer& drawer) { drawer.FillRectangle(clientRect, color, BlendAlphaBlend); }

int32_t YColorBox::GetCursor(YPoint point, YStyleCursor*& cursor) {
  if (clickable) return CursorClickable;
  return YCaptionControl::GetCursor(point, cursor);
}

void YColorBox::SetColor(YColor value) {
  if (value == color) return;
  color = value;
  Invalidate();
}
