#include "gui/controls/YXYPad.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YVariant.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YFontFace.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YDraggableValueControl.h"
#include "params/YValue.h"
#include "params/YXYPadCorners.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

using Drag = YDraggableValueControl;

constexpr uint8_t PadCtrl = YControlEvent::ControlKey;
constexpr uint8_t PadAlt = YControlEvent::AltKey;
constexpr uint8_t PadShift = YControlEvent::ShiftKey;
constexpr uint8_t PadModifiers = PadCtrl | PadAlt | PadShift;
constexpr int32_t PadTypeDisplay = 5;
// A pad narrower (or lower) than this moves by 1/200 per pixel.
constexpr int32_t PadLeastScaleSize = 201;
constexpr double PadFallbackScaleSize = 200.0;
constexpr double PadFineFactor = 0.2;
constexpr double PadLeastWeight = 1e-10;
constexpr double PadLeastLineWeight = 1e-5;
constexpr int32_t PadNameInset = 2;
// X name: right, bottom, one line; Y-name mask: left, top.
constexpr uint8_t PadXNameAlignment = 0x16;
constexpr uint8_t PadYNameFit = FitLeft | FitTop;
// Value text: centred at the bottom, or at the top, of its box.
constexpr uint8_t PadTextAtBottom = 5;
constexpr uint8_t PadTextAtTop = 1;

YString PadText(const char* text) { return YString::FromCString(text); }

void PadAddHelpLine(YXmlNode& node, const char* text, bool withHalves) {
  YString line = PadText(text);
  if (withHalves) {
    line.Append(YString("If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. "
                        "If it is in the "
                        "upper/left half, only Y value will be edited.")
                    .View());
  }
  AddValueHelpLine(node, line);
}

YLineStyle PadPen(YColor color) { return YLineStyle{color, 1, BlendAlphaBlend}; }

YColor PadScaledAlpha(YColor color, int32_t factor) {
  return color.WithAlpha(uint8_t(((int32_t(color.Alpha) * factor + factor) >> 8) & 0xFF));
}

// The point pulled into the circle inscribed in the unit square.
YPointF PadIntoCircle(YPointF p) {
  double ux = 2.0 * p.X - 1.0;
  double uy = 2.0 * p.Y - 1.0;
  const double r2 = ux * ux + uy * uy;
  if (r2 > 1.0) {
    const double r = std::sqrt(r2);
    ux /= r;
    uy /= r;
  }
  return YPointF{0.5 * ux + 0.5, 0.5 * uy + 0.5};
}

// An arrow head of size k at the tip, opening toward (dx, dy).
void PadArrowHead(YDrawer& drawer, YPoint tip, int32_t dx, int32_t dy, int32_t k, YColor color) {
  if (dx == 0) {
    drawer.Line(YPoint{tip.X - k, tip.Y + dy * k}, tip, PadPen(color));
    drawer.Line(YPoint{tip.X + k, tip.Y + dy * k}, tip, PadPen(color));
  } else {
    drawer.Line(YPoint{tip.X + dx * k, tip.Y - k}, tip, PadPen(color));
    drawer.Line(YPoint{tip.X + dx * k, tip.Y + k}, tip, PadPen(color));
  }
}

int32_t PadLineHeightOf(YFont* font) {
  return font != nullptr && font->GetFace() != nullptr ? font->GetFace()->GetLineHeight() : 0;
}

}  // namespace

YXYPad::YXYPad(YControl* parent, const YString& name, const YString& xAxisName, YValue* xValue,
               const YString& yAxisName, YValue* yValue, bool ownsX, bool ownsY, int32_t cornerCount)
    : YValueControl(parent, name, xValue, ownsX, nullptr, false), xName(xAxisName), yName(yAxisName) {
  maxValue = yValue;
  // X and Y are two values, not an interval: never exchanged.
  valueFlags = uint8_t(valueFlags | FlagUnordered | (ownsY ? FlagOwnsMaximum : 0));
  UpdateValueText();
  controlType = PadTypeDisplay;
  layoutPlacement = 0;
  SetCornerCount(cornerCount);
}

void YXYPad::SetCornerCount(int32_t n) {
  n = std::max(n, 0);
  if (n == GetCornerCount()) return;
  layout = uint8_t(n != 4 ? layout | LayoutCircular : layout & ~LayoutCircular);
  while (GetCornerCount() > n) cornerCaptions.pop_back();
  while (GetCornerCount() < n) {
    YCaptionRef fresh;
    fresh.Edit();
    cornerCaptions.push_back(fresh);
  }
  cornerColors.assign(size_t(n), YColor{});
  for (int32_t i = 0; i < n; ++i) {
    HsvToRgbFloat(cornerColors[size_t(i)], float(i) / float(n), 0.5f, 0.5f);
    cornerColors[size_t(i)].Alpha = 255;
  }
}

void YXYPad::UseBankCorners(int32_t n) {
  SetCornerCount(n);
  options = uint8_t((options & 0x47) | OptionCornerCaptions);
  layout = uint8_t(layout & ~LayoutAxes);
}

YString YXYPad::GetDescriptionText(bool forY) { return GetAxisName(forY ? 1 : 0); }

int32_t YXYPad::GetStyleMetric(int32_t n) {
  YStyleBase* windowStyle = GetStyle();
  return windowStyle != nullptr ? windowStyle->GetMetric(n) : 0;
}

int32_t YXYPad::ScaleLength(int32_t length) {
  YStyleBase* windowStyle = GetStyle();
  return windowStyle != nullptr ? windowStyle->ScaleX(length) : length;
}

YRect YXYPad::GetPadRectangle() {
  YRect pad = clientRect;
  if ((options & OptionAxisNames) != 0 && (options & OptionNamesOutside) != 0) {
    const int32_t strip = PadLineHeightOf(GetFont()) + GetStyleMetric(MetricNameGap);
    if (!yName.IsEmpty()) pad.Left += strip;
    if (!xName.IsEmpty()) pad.Bottom -= strip;
  }
  return pad;
}

bool YXYPad::IsInYHalf(YPoint point) {
  const YRect pad = GetPadRectangle();
  return int64_t(point.Y) - pad.Top < int64_t(pad.Right) - point.X;
}

YPointF YXYPad::GetNormalizedPoint() {
  if (!HasBothValues()) return YPointF{-1.0, -1.0};
  YPointF p{value->GetNormalized(), maxValue->GetNormalized()};
  if ((layout & LayoutYUp) != 0) p.Y = 1.0 - p.Y;
  if ((layout & LayoutCircular) != 0) p = PadIntoCircle(p);
  return p;
}

YPointF YXYPad::GetPointPosition() {
  if (!HasBothValues()) return YPointF{-1.0, -1.0};
  const YPointF p = GetNormalizedPoint();
  const YRect pad = GetPadRectangle();
  return YPointF{pad.Left + std::trunc(p.X * double(pad.GetWidth())),
                 pad.Top + std::trunc(p.Y * double(pad.GetHeight()))};
}

// ---- painting ----

void YXYPad::PaintGrid(YDrawer& drawer, YColor color, const YRect& rect) {
  const YColor c = color.WithAlpha(uint8_t(std::min((int32_t(color.Alpha) * 5 + 5) >> 5, 40)));
  const int32_t w = rect.Right - rect.Left;
  const int32_t h = rect.Bottom - rect.Top;
  for (int32_t x : {rect.Left, rect.Left + (w + 1) / 4, rect.Left + (2 * w + 2) / 4, rect.Left + (3 * w + 3) / 4,
                    rect.Right + 1}) {
    drawer.FillRectangle(YRect{x, rect.Top, x, rect.Bottom}, c, BlendAlphaBlend);
  }
  for (int32_t y : {rect.Bottom, rect.Bottom - (h + 1) / 4, rect.Bottom - (2 * h + 2) / 4,
                    rect.Bottom - (3 * h + 3) / 4, rect.Top - 1}) {
    drawer.FillRectangle(YRect{rect.Left, y, rect.Right, y}, c, BlendAlphaBlend);
  }
}

void YXYPad::PaintAxes(YDrawer& drawer, YColor color, const YRect& pad) {
  const int32_t k = GetStyleMetric(MetricArrowHead);
  const int64_t width = pad.GetWidth();
  const int64_t height = pad.GetHeight();
  if (axesOrigin.X == 0.0 && axesOrigin.Y == 0.0) {
    drawer.FillRectangle(YRect{pad.Left, pad.Top, pad.Left, pad.Bottom}, color, BlendAlphaBlend);
    drawer.FillRectangle(YRect{pad.Left, pad.Bottom, pad.Right, pad.Bottom}, color, BlendAlphaBlend);
    PadArrowHead(drawer, YPoint{pad.Left, pad.Top}, 0, 1, k, color);
    PadArrowHead(drawer, YPoint{pad.Right, pad.Bottom}, -1, 0, k, color);
    return;
  }
  const int32_t ox = pad.Left + int32_t(std::lround(axesOrigin.X * double(width)));
  const int32_t oy = (layout & LayoutYUp) != 0 ? pad.Bottom - int32_t(std::lround(axesOrigin.Y * double(height)))
                                               : pad.Top + int32_t(std::lround(axesOrigin.Y * double(height)));
  drawer.FillRectangle(YRect{ox, pad.Top, ox, pad.Bottom}, color, BlendAlphaBlend);
  drawer.FillRectangle(YRect{pad.Left, oy, pad.Right, oy}, color, BlendAlphaBlend);
  PadArrowHead(drawer, YPoint{ox, pad.Top}, 0, 1, k, color);
  PadArrowHead(drawer, YPoint{ox, pad.Bottom}, 0, -1, k, color);
  PadArrowHead(drawer, YPoint{pad.Left, oy}, 1, 0, k, color);
  PadArrowHead(drawer, YPoint{pad.Right, oy}, -1, 0, k, color);
}

void YXYPad::PaintNames(YDrawer& drawer, YColor color, const YRect& pad) {
  YFont* font = drawer.GetFont(-1);
  if (!yName.IsEmpty() && (yNameMask.GetWidth() == 0 || yNameMask.GetHeight() == 0) && font != nullptr) {
    font->RenderToAlphaMask(yName, yNameMask, true);
    // The mask is painted at its pixel size.
    yNameMask.SetFlags(uint8_t(yNameMask.GetFlags() & ~YRaster::FlagScaled));
  }
  YRect xBox;
  YRect yBox;
  if ((options & OptionNamesOutside) != 0) {
    xBox = YRect{pad.Left, pad.Bottom, clientRect.Right, clientRect.Bottom};
    yBox = YRect{clientRect.Left, clientRect.Top, pad.Left, pad.Bottom};
  } else if (axesOrigin.X == 0.0 && axesOrigin.Y == 0.0) {
    xBox = yBox =
        YRect{pad.Left + PadNameInset, pad.Top + PadNameInset, pad.Right - PadNameInset, pad.Bottom - PadNameInset};
  } else {
    const int32_t ox = pad.Left + int32_t(std::lround(axesOrigin.X * double(pad.GetWidth())));
    const int32_t oy = (layout & LayoutYUp) != 0
                           ? pad.Bottom - int32_t(std::lround(axesOrigin.Y * double(pad.GetHeight())))
                           : pad.Top + int32_t(std::lround(axesOrigin.Y * double(pad.GetHeight())));
    xBox = yBox = YRect{ox + PadNameInset, pad.Top + PadNameInset, pad.Right - PadNameInset, oy - PadNameInset};
  }
  if (!xName.IsEmpty()) drawer.AlignedTextOut(font, xBox, xName, PadXNameAlignment, color, BlendAlphaBlend);
  if (!yName.IsEmpty() && yNameMask.GetWidth() > 0) {
    drawer.AlphaMaskFit(yBox, &yNameMask, YRect::FromSize(yNameMask.GetWidth(), yNameMask.GetHeight()), PadYNameFit,
                        color.WithAlpha(255), BlendAlphaBlend, YPoint{-1, -1});
  }
}

void YXYPad::PaintValueText(YDrawer& drawer, YColor color, const YRect& pad, YPoint point, int32_t handleRadius) {
  YString text;
  const YString xText = value->ToDisplayText();
  const YString yText = maxValue->ToDisplayText();
  const YTextView equals(" = ", 3);
  const YTextView lineFeed(u"\n", 1);
  if ((options & OptionNamesInText) != 0) {
    text.Append(xName.View());
    text.Append(equals);
  }
  text.Append(xText.View());
  text.Append(lineFeed);
  if ((options & OptionNamesInText) != 0) {
    text.Append(yName.View());
    text.Append(equals);
  }
  text.Append(yText.View());
  YFont* font = drawer.GetFont(-1);
  int32_t w = 0;
  int32_t h = 0;
  if (font != nullptr) font->GetTextSize(text, w, h);
  const int32_t mid = (pad.Top + pad.Bottom) / 2;
  const int32_t r = handleRadius;
  const YColor shown = PadScaledAlpha(color, 150);
  if (point.Y >= mid) {
    const YRect box{pad.Left, pad.Top, pad.Right, std::max(pad.Top + 5 * h / 4, mid - 4 * r)};
    drawer.AlignedTextOut(font, box, text, PadTextAtBottom, shown, BlendAlphaBlend);
  } else {
    const YRect box{pad.Left, std::min(mid + 4 * r, pad.Bottom - 5 * h / 4), pad.Right, pad.Bottom};
    drawer.AlignedTextOut(font, box, text, PadTextAtTop, shown, BlendAlphaBlend);
  }
}

YPoint YXYPad::PaintPad(YDrawer& drawer, YColor color, bool coloredLines, bool paintHandle) {
  const int32_t n = GetCornerCount();
  paintedCorners.clear();
  if (!HasBothValues() || n < 3) return YPoint{0, 0};
  const YRect pad = GetPadRectangle();
  const YPointF normal = GetNormalizedPoint();
  const YPointF at = GetPointPosition();
  const YPoint p{int32_t(at.X), int32_t(at.Y)};
  const double width = double(pad.GetWidth());
  const double height = double(pad.GetHeight());

  std::vector<double> weights(size_t(n), 0.0);
  std::vector<YCornerPoint> corners(static_cast<size_t>(n));
  ComputeCornerWeights(n, YCornerPoint{normal.X, normal.Y}, weights.data(), corners.data(), *exponentInUse);
  const double strongest = *std::max_element(weights.begin(), weights.end());
  if (strongest > PadLeastWeight) {
    for (double& w : weights) w /= strongest;
  }
  for (const YCornerPoint& c : corners) {
    paintedCorners.push_back(
        YPoint{int32_t(std::lround(pad.Left + width * c.X)), int32_t(std::lround(pad.Top + height * c.Y))});
  }

  if ((layout & LayoutCircular) == 0) {
    if ((layout & LayoutAxes) != 0) PaintAxes(drawer, color, pad);
    PaintGrid(drawer, color, pad);
    if ((options & OptionAxisNames) != 0) PaintNames(drawer, color, pad);
  }
  const int32_t radius = int32_t(std::min(pad.GetWidth(), pad.GetHeight()) / 2);
  if (n != 4) {
    const YPoint centre{int32_t((int64_t(pad.Left) + pad.Right) / 2), int32_t((int64_t(pad.Top) + pad.Bottom) / 2)};
    drawer.Circle(centre, radius, PadScaledAlpha(color, 50), BlendAlphaBlend);
  }
  const int32_t dot = GetStyleMetric(MetricCornerDot);
  for (int32_t i = 0; i < n; ++i) {
    const YColor own = cornerColors[size_t(i)];
    const YColor chosen = coloredLines && own.Alpha != 0 ? own : color;
    const YPoint c = paintedCorners[size_t(i)];
    const double w = weights[size_t(i)];
    if (n != 4) drawer.FillCircle(c, dot, chosen, BlendAlphaBlend);
    if (n == 4 && w < PadLeastLineWeight) continue;
    const int32_t alpha = int32_t(std::min(255.0, w * double(chosen.Alpha)));
    if (alpha <= 0) continue;
    drawer.Line(c, p, PadPen(chosen.WithAlpha(uint8_t(alpha))));
  }
  if (n == 4 && (options & OptionCornerCaptions) != 0) {
    for (int32_t i = 0; i < 4; ++i) {
      const YCaptionRef& shown = cornerCaptions[size_t(i)];
      const YCaption* caption = shown.Get();
      if (caption == nullptr) continue;
      int32_t w = 0;
      int32_t h = 0;
      caption->GetSize(shown, drawer, w, h);
      const int32_t left = (i & 1) == 0 ? pad.Left : pad.Right - w + 1;
      const int32_t top = (i & 2) == 0 ? pad.Top : pad.Bottom - h + 1;
      caption->Paint(shown, drawer, YRect{left, top, left + w - 1, top + h - 1}, nullptr, 255);
    }
  }
  const int32_t handle = GetStyleMetric(MetricHandleRadius);
  if (paintHandle) drawer.FillCircle(p, handle, color, BlendAlphaBlend);
  if ((options & OptionValueText) != 0) PaintValueText(drawer, color, pad, p, handle);
  return p;
}

void YXYPad::PaintContent(YDrawer& drawer) { PaintPad(drawer, drawer.GetColor(1), true, true); }

void YXYPad::ReleaseStyleData() {
  YValueControl::ReleaseStyleData();
  yNameMask.Free();
}

// ---- input ----

void YXYPad::DragTo(const YControlEvent& event, YPoint position) {
  double dx = double(lastPointer.X - position.X);
  double dy = double(lastPointer.Y - position.Y);
  if ((event.Input & PadCtrl) != 0 || Has(Flag::MiddlePressed)) {
    dx *= PadFineFactor;
    dy *= PadFineFactor;
  }
  const YRect pad = GetPadRectangle();
  double sx = double(pad.GetWidth());
  double sy = double(pad.GetHeight());
  if (sx < PadLeastScaleSize) sx = PadFallbackScaleSize;
  if (sy < PadLeastScaleSize) sy = PadFallbackScaleSize;
  YPointF next{value->GetNormalized(), maxValue->GetNormalized()};
  if ((options & OptionXLocked) == 0) next.X -= dx / sx;
  if ((options & OptionYLocked) == 0) next.Y += (layout & LayoutYUp) != 0 ? dy / sy : -dy / sy;
  if ((layout & LayoutCircular) != 0) next = PadIntoCircle(next);
  SetNormalizedValue(next.X, false);
  SetNormalizedValue(next.Y, true);
  lastPointer = HoldPointerAt(*this, event, lastPointer, position);
}

int32_t YXYPad::OnKeyDown(YControlEvent& event, YPoint position) {
  const int32_t step = (event.Input & PadCtrl) != 0 ? 1 : 10;
  switch (event.Key) {
    case Drag::KeyBackspace:
    case YControlEvent::KeyEscape:
      if (!IsDragging()) break;
      value->SetNormalized(dragStartX);
      RestoreDragStart(*this, maxValue, dragStartY);
      return 1;
    case Drag::KeyEnd:
      SetNormalizedValue(1.0, IsInYHalf(position));
      return 1;
    case Drag::KeyHome:
      SetNormalizedValue(0.0, IsInYHalf(position));
      return 1;
    case YControlEvent::KeyArrowLeft:
      StepValue(-step, false);
      return 1;
    case YControlEvent::KeyArrowRight:
      StepValue(step, false);
      return 1;
    case YControlEvent::KeyArrowUp:
      StepValue(step, true);
      return 1;
    case YControlEvent::KeyArrowDown:
      StepValue(-step, true);
      return 1;
    default:
      break;
  }
  return YControl::OnEvent(&event);
}

int32_t YXYPad::OnEvent(YControlEvent* event) {
  if (!HasBothValues()) return YControl::OnEvent(event);
  YPoint position{event->X - windowPosition.X, event->Y - windowPosition.Y};
  if (event->IsKeyboard()) position = GetLocalMousePosition();
  const uint8_t input = event->Input;
  const bool shiftForText = TextEntryAllowed() && (input & PadShift) != 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      options = uint8_t(options & ~OptionDragging);
      if (shiftForText) return 1;
      options = uint8_t((options | OptionDragging) & ~(OptionXLocked | OptionYLocked));
      lastPointer = position;
      dragStartX = value->GetNormalized();
      dragStartY = maxValue->GetNormalized();
      if ((input & PadAlt) != 0) options |= IsInYHalf(position) ? OptionXLocked : OptionYLocked;
      return 1;
    case YControlEvent::RightButtonDown:
    case YControlEvent::RightDoubleClick:
      return 1;
    case YControlEvent::MouseMove:
      if (!IsDragging()) break;
      DragTo(*event, position);
      return 1;
    case YControlEvent::LeftButtonUp:
      MoveMousePointer(position, position, event->Pointer != 0);
      if (IsDragging()) {
        options = uint8_t(options & ~OptionDragging);
      } else if (shiftForText) {
        EditValueAsText(IsInYHalf(position));
      }
      return 1;
    case YControlEvent::LeftDoubleClick:
      options = uint8_t(options & ~OptionDragging);
      if (!TextEntryAllowed()) break;
      EditValueAsText(IsInYHalf(position));
      return 1;
    case YControlEvent::RightButtonUp:
      options = uint8_t(options & ~OptionDragging);
      if ((input & PadCtrl) != 0) {
        if ((input & PadAlt) == 0) {
          value->ResetToDefault();
          maxValue->ResetToDefault();
        } else {
          GetTarget(IsInYHalf(position))->ResetToDefault();
        }
      }
      ExecuteOnChange();
      Refresh();
      return 1;
    case YControlEvent::MouseWheel:
      if ((input & PadModifiers) != 0) break;
      StepValue(4 * WheelNotches(event->Delta), IsInYHalf(position));
      return 1;
    case YControlEvent::KeyDown:
      return OnKeyDown(*event, position);
    case YControlEvent::KeyUp:
      if (IsValueMoveKey(event->Key)) return 1;
      if (IsRestoreKey(event->Key) && IsDragging()) return 1;
      break;
    case YControlEvent::FocusLost:
      options = uint8_t(options & ~OptionDragging);
      break;
    default:
      break;
  }
  return YControl::OnEvent(event);
}

int32_t YXYPad::GetCursor(YPoint /*point*/, YStyleCursor*& /*cursor*/) {
  if (TextEntryAllowed() && IsShiftHeldNow(*this)) return CursorClickable;
  return IsDragging() ? Drag::CursorHidden : Drag::CursorMove;
}

void YXYPad::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(YHashedName(PadText("control")),
                    YVariant(PadText("XY pad lets you edit 2 values at once using the 2 dimensions of the screen.")));
  PadAddHelpLine(node, "<control>Click and drag using the left mouse button</control> to change the values.", false);
  PadAddHelpLine(
      node,
      "<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the "
      "values. ",
      true);
  PadAddHelpLine(node,
                 "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
                 "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
                 false);
  PadAddHelpLine(node, "<control>Click using the right mouse button</control> the select the default values.", false);
  PadAddHelpLine(node,
                 "<control>Hold Alt and click using the right mouse button</control> the select the default value for "
                 "one of the coordinates. ",
                 true);
  PadAddHelpLine(node,
                 "<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> "
                 "sets the maximal one. ",
                 true);
  PadAddHelpLine(node,
                 "<control>Esc or Backspace keys</control> restore the original value when either one is pressed "
                 "during dragging.",
                 false);
  if (TextEntryAllowed()) {
    PadAddHelpLine(node,
                   "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                   "button</control> lets you edit the values as text. You can use the virtual keyboard or type on "
                   "your computer keyboard. ",
                   true);
  }
}
