#include "graphics/YOffsetDrawer.h"

// Every operation: adjust the coordinates, then the same operation of the parent.

YRect YOffsetDrawer::GetClipRect() {
  if (Parent == nullptr) return YRect::Empty();
  return MoveRect(Parent->GetClipRect(), -int64_t(Origin.X), -int64_t(Origin.Y));
}

void YOffsetDrawer::SetClipRect(YRect rect) {
  if (Parent != nullptr) Parent->SetClipRect(Move(rect));
}

void YOffsetDrawer::PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->PatBlt(Move(dest), bitmap, source, opacity, blend);
}

void YOffsetDrawer::BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->BitBlt(Move(dest), bitmap, source, opacity, blend);
}

void YOffsetDrawer::AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->AlphaMask(Move(dest), mask, source, color, blend);
}

void YOffsetDrawer::StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->StretchBlt(Move(dest), bitmap, source, opacity, blend);
}

void YOffsetDrawer::StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->StretchBlt(Move(dest), bitmap, source, opacity, blend);
}

void YOffsetDrawer::StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->StretchBltH(Move(dest), bitmap, source, opacity, blend);
}

void YOffsetDrawer::StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->StretchBltV(Move(dest), bitmap, source, opacity, blend);
}

void YOffsetDrawer::RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity,
                               int32_t blend) {
  if (Parent != nullptr) Parent->RotatedBlt(Move(dest), bitmap, source, angle, opacity, blend);
}

void YOffsetDrawer::StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2,
                                  uint8_t opacity, int32_t blend) {
  if (Parent != nullptr) Parent->StretchBltArc(Move(dest), bitmap, source, angle1, angle2, opacity, blend);
}

void YOffsetDrawer::DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                                    int32_t blend) {
  if (Parent != nullptr) Parent->DrawAlignedText(font, Move(rect), text, alignment, color, blend);
}

void YOffsetDrawer::LineTo(YPoint point, const YLineStyle& style) {
  if (Parent != nullptr) Parent->LineTo(Move(point), style);
}

void YOffsetDrawer::Line(YPoint a, YPoint b, const YLineStyle& style) {
  if (Parent != nullptr) Parent->Line(Move(a), Move(b), style);
}

void YOffsetDrawer::LineToF(YPointF point, const YLineStyle& style) {
  if (Parent != nullptr) Parent->LineToF(Move(point), style);
}

void YOffsetDrawer::LineF(YPointF a, YPointF b, const YLineStyle& style) {
  if (Parent != nullptr) Parent->LineF(Move(a), Move(b), style);
}

void YOffsetDrawer::EndLineTo() {
  if (Parent != nullptr) Parent->EndLineTo();
}

void YOffsetDrawer::Rectangle(YRect rect, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->Rectangle(Move(rect), color, blend);
}

void YOffsetDrawer::FillRectangle(YRect rect, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->FillRectangle(Move(rect), color, blend);
}

void YOffsetDrawer::FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) {
  if (Parent != nullptr) Parent->FillRectangleGradient(Move(rect), first, second, direction, blend);
}

void YOffsetDrawer::RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->RoundRectangle(Move(rect), radius, color, blend);
}

void YOffsetDrawer::FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->FillRoundRectangle(Move(rect), radius, color, blend);
}

void YOffsetDrawer::Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->Circle(Move(centre), radius, color, blend);
}

void YOffsetDrawer::FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->FillCircle(Move(centre), radius, color, blend);
}

void YOffsetDrawer::FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) {
  if (Parent != nullptr) Parent->FillTriangle(Move(a), Move(b), Move(c), color, blend);
}

void YOffsetDrawer::PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) {
  if (Parent != nullptr) Parent->PolyLine(points, style, Move(offset));
}

void YOffsetDrawer::PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) {
  if (Parent != nullptr) Parent->PolyLineF(points, style, Move(offset));
}

void YOffsetDrawer::FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) {
  if (Parent != nullptr) Parent->FillPolygon(points, color, blend, Move(offset));
}

void YOffsetDrawer::FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) {
  if (Parent != nullptr) Parent->FillPolygonF(points, color, blend, Move(offset));
}

void YOffsetDrawer::PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) {
  if (Parent != nullptr) Parent->PaintHorizontalPolyLine(points, style, Move(offset));
}

void YOffsetDrawer::PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors,
                                         int32_t blend, YPoint offset) {
  if (Parent != nullptr) Parent->PaintHorizontalGraph(points, baseline, colors, blend, Move(offset));
}

void YOffsetDrawer::PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color,
                                                 int32_t blend, YPoint offset) {
  if (Parent != nullptr) Parent->PaintHorizontalIntervalGraph(upper, lower, color, blend, Move(offset));
}

void YOffsetDrawer::SetPixel(YPoint point, YColor color) {
  if (Parent != nullptr) Parent->SetPixel(Move(point), color);
}
