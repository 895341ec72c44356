#include "gui/editors/YMarkerGraph.h"

#include <algorithm>
#include <cmath>

#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YTextLayout.h"
#include "gui/YControlEvent.h"
#include "gui/editors/YGraphEditor.h"
#include "platform/YPlatformNumbers.h"

namespace {

// Text on a tag: white on dark colours, black on light ones, with the tag's
// alpha. Luminance 0.299 R + 0.587 G + 0.114 B in 16-bit fixed point.
YColor TagTextColour(YColor tag) {
  const uint32_t luminance = (19595u * tag.Red + 38469u * tag.Green + 7471u * tag.Blue) >> 16;
  return (luminance < 128 ? YColor::FromValue(0x00FFFFFFu) : YColor::FromValue(0)).WithAlpha(tag.Alpha);
}

// Where a tag of the length starts along a line from first to last (inclusive
// pixels): at the start for position 0, ending at the end for 1, else centred
// at the proportional place.
int32_t PlaceAlong(double position, int32_t first, int32_t last, int32_t length) {
  if (position <= 0.0) return first;
  if (position >= 1.0) return last - length + 1;
  return first + PlatformRoundToInt32(position * (double(last) - first + 1.0)) - length / 2;
}

// Where a tag of the length starts across the line at pixel line: centred on
// it for side 0, ending on it for the low side (left of a vertical line, or
// above a horizontal one), starting on it for the other.
int32_t PlaceAcross(int32_t line, int32_t length, bool lowSide, int8_t side) {
  if (side == 0) return line - length / 2;
  return lowSide ? line - length + 1 : line;
}

}  // namespace

double YMarkerGraph::LinePixel() {
  const double axis = ValueToAxis(*Value);
  return Vertical ? Transform.ToPixelX(axis) : Transform.ToPixelY(axis);
}

bool YMarkerGraph::Hits(YGraphEditor* editor, YPoint point) {
  if (LabelRect.Contains(point.X, point.Y)) return true;
  const double distance = std::fabs(LinePixel() - (Vertical ? point.X : point.Y));
  return distance < editor->ScalePixels(GrabDistance);
}

void YMarkerGraph::Paint(YGraphEditor* editor, YDrawer& drawer) {
  if (Value == nullptr || editor == nullptr || !Transform.Valid) return;
  const YRect plot = editor->PlotArea;
  YClipGuard guard(drawer, plot, true);
  if (guard.IsEmpty()) return;
  const double at = LinePixel();
  // A value that the marker's conversion cannot place.
  if (!std::isfinite(at)) return;
  const YColor colour = GetColour(editor, drawer);
  const YLineStyle style{colour, ThickLine ? drawer.ScaleX(3) : 1, BlendAlphaBlend};
  if (Vertical) {
    drawer.LineF(YPointF{at, double(plot.Top)}, YPointF{at, double(plot.Bottom)}, style);
  } else {
    drawer.LineF(YPointF{double(plot.Left), at}, YPointF{double(plot.Right), at}, style);
  }
  if (ActivePointer != -1 && TooltipWhileDragging) {
    YString text;
    FormatValue(text, editor, *Value);
    editor->SetTooltip(text, YColor::FromValue(0xFFFFFFFFu));
  }
  PaintLabel(editor, drawer, PlatformRoundToInt32(at), colour);
}

void YMarkerGraph::PaintLabel(YGraphEditor* editor, YDrawer& drawer, int32_t line, YColor colour) {
  LabelRect = YRect{0, 0, -1, -1};
  if ((Flags & FlagShowLabel) == 0 || Label.IsEmpty()) return;
  YFont* font = drawer.GetFont(-1);
  int32_t textWidth = 0, textHeight = 0;
  if (font != nullptr) font->GetTextSize(Label, textWidth, textHeight);
  const YRect& plot = editor->PlotArea;
  YRect tag;
  if (Vertical) {
    const int32_t width = textWidth + 2, height = textHeight + 8;
    const int32_t left = PlaceAcross(line, width, LabelSide < 0, LabelSide);
    const int32_t top = PlaceAlong(LabelPosition, plot.Top, plot.Bottom, height);
    tag = YRect{left, top, left + width - 1, top + height - 1};
    LabelRect = YRect{tag.Left - 2, tag.Top - 1, tag.Right + 2, tag.Bottom + 1};
    drawer.FillRectangle(LabelRect, colour, BlendAlphaBlend);
  } else {
    const int32_t width = textWidth + 8, height = textHeight + 2;
    const int32_t top = PlaceAcross(line, height, LabelSide > 0, LabelSide);
    const int32_t left = PlaceAlong(LabelPosition, plot.Left, plot.Right, width);
    tag = YRect{left, top, left + width - 1, top + height - 1};
    LabelRect = tag;
    // The tag points along the line: a tip of half its height on the side
    // away from the plot's edge (both sides between the edges), level with
    // the line.
    const int32_t tip = height / 2;
    const int32_t tipY = LabelSide == 0 ? tag.Top + height / 2 : (LabelSide > 0 ? tag.Bottom : tag.Top);
    const bool tipLeft = LabelPosition > 0.0;
    const bool tipRight = LabelPosition < 1.0;
    // Clockwise from the left tip; a corner in line with a tip is left out.
    YPointArray points;
    if (tipLeft) points.Add(YPoint{tag.Left - tip, tipY});
    if (!(tipLeft && tipY == tag.Top)) points.Add(YPoint{tag.Left, tag.Top});
    if (!(tipRight && tipY == tag.Top)) points.Add(YPoint{tag.Right, tag.Top});
    if (tipRight) points.Add(YPoint{tag.Right + tip, tipY});
    if (!(tipRight && tipY == tag.Bottom)) points.Add(YPoint{tag.Right, tag.Bottom});
    if (!(tipLeft && tipY == tag.Bottom)) points.Add(YPoint{tag.Left, tag.Bottom});
    drawer.FillPolygon(points, colour, BlendAlphaBlend, YPoint{});
  }
  if (font != nullptr) {
    const uint8_t alignment = YTextLayout::SingleLine | YTextLayout::AlignCentre | YTextLayout::AlignMiddle;
    drawer.AlignedTextOut(font, tag, Label, alignment, TagTextColour(colour), BlendAlphaBlend);
  }
}

int32_t YMarkerGraph::OnEvent(YGraphEditor* editor, YControlEvent* event) {
  if (Value == nullptr || editor == nullptr || !Transform.Valid) return 0;
  const YPoint offset = editor->GetWindowOffset();
  const YPoint point{event->X - offset.X, event->Y - offset.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      if (!Hits(editor, point)) return 0;
      LastDragPoint = point;
      GrabOffset = PlatformRoundToInt32(LinePixel()) - (Vertical ? point.X : point.Y);
      ActivePointer = event->Pointer;
      return 1;
    case YControlEvent::LeftButtonUp:
      if (ActivePointer == -1 || event->Pointer != ActivePointer) return 0;
      ActivePointer = -1;
      return 1;
    case YControlEvent::MouseMove:
      if (ActivePointer == -1 || event->Pointer != ActivePointer) return 0;
      break;
    default:
      return 0;
  }
  if ((event->Input & YControlEvent::ControlKey) != 0) {
    // Fine mode: the value creeps while the pointer is put back where it was.
    const int32_t moved = Vertical ? point.X - LastDragPoint.X : LastDragPoint.Y - point.Y;
    const double axis = std::min(1.0, std::max(0.0, ValueToAxis(*Value) + moved * FineStep));
    *Value = AxisToValue(axis);
    if (point.X != LastDragPoint.X || point.Y != LastDragPoint.Y) {
      LastDragPoint = editor->MoveMousePointer(LastDragPoint, point, false);
    }
  } else {
    double axis;
    if (Vertical) {
      axis = Transform.ToValueX(point.X + GrabOffset);
      axis = std::min(std::max(axis, std::min(ClampMinX, ClampMaxX)), std::max(ClampMinX, ClampMaxX));
    } else {
      axis = Transform.ToValueY(point.Y + GrabOffset);
      axis = std::min(std::max(axis, std::min(ClampMinY, ClampMaxY)), std::max(ClampMinY, ClampMaxY));
    }
    *Value = AxisToValue(axis);
    LastDragPoint = point;
  }
  editor->Invalidate();
  YEventArgs args;
  args.Sender = this;
  ValueChanged.ExecuteImmediately(args);
  return 1;
}

int32_t YMarkerGraph::GetCursor(YGraphEditor* editor, YPoint point) {
  if (Value == nullptr || editor == nullptr) return -1;
  const int32_t sizing = Vertical ? YControl::CursorHorizontal : YControl::CursorVertical;
  if (ActivePointer != -1) return editor->IsControlKeyDown() ? CursorNone : sizing;
  if (!Transform.Valid) return -1;
  return Hits(editor, point) ? sizing : -1;
}
