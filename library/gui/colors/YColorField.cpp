#include "gui/colors/YColorField.h"

#include <algorithm>

#include "core/YColorConversion.h"
#include "graphics/YDrawer.h"
#include "gui/YControlEvent.h"

namespace {

constexpr int32_t FieldWidth = 312;
constexpr int32_t MarkLeftStart = 264;
constexpr int32_t MarkLeftEnd = 271;
constexpr int32_t MarkRightStart = 296;
constexpr int32_t MarkRightEnd = 304;
// Luma weights of the marker's contrast test (sum 65536) and its threshold:
// a pixel at or above half brightness gets a black circle.
constexpr int32_t LumaRed = 19595;
constexpr int32_t LumaGreen = 38469;
constexpr int32_t LumaBlue = 7471;
constexpr int32_t LumaHalf = 1 << 23;

YColor Hsv(uint8_t h, uint8_t s, uint8_t v) {
  YColor color{0, 0, 0, 255};
  HsvToRgb(color, h, s, v);
  return color;
}

}  // namespace

YColorField::YColorField(YControl* parent, const YString& name)
    : YControl(parent, name), square(SquareSize, SquareSize), strip(StripWidth, SquareSize) {
  controlType = LookNoBackground;
  Clear(Flag::TabStop);
  square.Fill(YColor::FromValue(0xFFFFFFFFu));
  strip.Fill(YColor::FromValue(0xFFFFFFFFu));
  FillStrip();
  FillField();
}

uint8_t& YColorField::XComponent() { return mode == 0 ? saturation : hue; }
uint8_t& YColorField::YComponent() { return mode == 2 ? saturation : value; }
uint8_t& YColorField::StripComponent() { return mode == 1 ? saturation : mode == 2 ? value : hue; }

void YColorField::FillStrip() {
  for (int32_t y = 0; y < SquareSize; ++y) {
    const uint8_t t = uint8_t(255 - y);
    const YColor color = mode == 1 ? Hsv(hue, t, value) : mode == 2 ? Hsv(hue, saturation, t) : Hsv(t, 255, 255);
    YColor* row = strip.GetRow(y);
    std::fill(row, row + StripWidth, color);
  }
  strip.SetChanged();
}

void YColorField::FillField() {
  for (int32_t y = 0; y < SquareSize; ++y) {
    const uint8_t down = uint8_t(255 - y);
    YColor* row = square.GetRow(y);
    for (int32_t x = 0; x < SquareSize; ++x) {
      const uint8_t across = uint8_t(x);
      row[x] = mode == 1   ? Hsv(across, saturation, down)
               : mode == 2 ? Hsv(across, down, value)
                           : Hsv(hue, across, down);
    }
  }
  square.SetChanged();
}

void YColorField::GetMinimalContentSize(int32_t& width, int32_t& height) {
  width = FieldWidth;
  height = SquareSize;
}

void YColorField::PaintContent(YDrawer& drawer) {
  const int32_t left = clientRect.Left;
  const int32_t top = clientRect.Top;
  drawer.BitBlt(YRect{left, top, left + SquareSize, top + SquareSize}, &square, YPoint{0, 0}, 255, BlendCopy);

  const int32_t x = XComponent();
  const int32_t y = 255 - YComponent();
  const YColor under = square.GetPixel(x, y);
  const int32_t luma = LumaRed * under.Red + LumaGreen * under.Green + LumaBlue * under.Blue;
  const uint8_t grey = luma >= LumaHalf ? 0 : 255;
  drawer.Circle(YPoint{left + x, top + y}, MarkerRadius, YColor{grey, grey, grey, under.Alpha}, BlendAlphaBlend);

  drawer.BitBlt(YRect{left + StripLeft, top, clientRect.Right, clientRect.Bottom}, &strip, YPoint{0, 0}, 255,
                BlendCopy);
  const int32_t markY = top + 255 - StripComponent();
  const YLineStyle mark{drawer.GetColor(1), 1, BlendAlphaBlend};
  drawer.Line(YPoint{left + MarkLeftStart, markY}, YPoint{left + MarkLeftEnd, markY}, mark);
  drawer.Line(YPoint{left + MarkRightStart, markY}, YPoint{left + MarkRightEnd, markY}, mark);
}

int32_t YColorField::OnEvent(YControlEvent* event) {
  if (event->Type != YControlEvent::LeftButtonDown && event->Type != YControlEvent::MouseMove)
    return YControl::OnEvent(event);
  if (!Has(Flag::LeftPressed)) return 1;
  const int32_t px = event->X - windowPosition.X;
  const int32_t py = event->Y - windowPosition.Y;
  const uint8_t t = uint8_t(255 - std::clamp(py, 0, 255));
  if (px > StripHitLeft) {
    StripComponent() = t;
    FillField();
  } else {
    XComponent() = uint8_t(std::clamp(px, 0, 255));
    YComponent() = t;
    FillStrip();
  }
  Invalidate();
  PostControlChange();
  return 1;
}
