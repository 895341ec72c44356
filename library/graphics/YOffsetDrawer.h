#pragma once
// YOffsetDrawer: a drawer that passes every operation on to its parent drawer
// with its origin added to every coordinate, so a view paints sub-items in
// coordinates of their own. Nested forwarding drawers add up their origins,
// text included. Style queries go on to the parent unchanged, so a sub-item
// sees the style binding of the control that contains it.
//
// The caller's arguments are never changed: rectangles and points are moved
// in the drawer's own copies, and point lists are passed on untouched with the
// origin added to their offset. Forwarding allocates nothing. Without a parent
// (a drawer made only for style questions) drawing does nothing and the clip
// rectangle is empty.

#include "graphics/YDrawer.h"

class YOffsetDrawer : public YDrawer {
 public:
  // Size 0 means derived from the parent.
  explicit YOffsetDrawer(YDrawer* parent, YPoint origin = {}, int32_t width = 0, int32_t height = 0)
      : YDrawer(parent) {
    Origin = origin;
    SetSize(width, height);
  }

  using YDrawer::StretchBlt;

  YRect GetClipRect() override;
  void SetClipRect(YRect rect) override;

  void PatBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void BitBlt(YRect dest, YBitmap* bitmap, YPoint source, uint8_t opacity, int32_t blend) override;
  void AlphaMask(YRect dest, YAlphaMask* mask, YPoint source, YColor color, int32_t blend) override;
  void StretchBlt(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBlt(const YRectF& dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBltH(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void StretchBltV(YRect dest, YBitmap* bitmap, YRect source, uint8_t opacity, int32_t blend) override;
  void RotatedBlt(YRect dest, YBitmap* bitmap, YRect source, float angle, uint8_t opacity, int32_t blend) override;
  void StretchBltArc(YRect dest, YBitmap* bitmap, YRect source, double angle1, double angle2, uint8_t opacity,
                     int32_t blend) override;

  void DrawAlignedText(YFont* font, YRect rect, const YString& text, uint8_t alignment, YColor color,
                       int32_t blend) override;

  void LineTo(YPoint point, const YLineStyle& style) override;
  void Line(YPoint a, YPoint b, const YLineStyle& style) override;
  void LineToF(YPointF point, const YLineStyle& style) override;
  void LineF(YPointF a, YPointF b, const YLineStyle& style) override;
  void EndLineTo() override;

  void Rectangle(YRect rect, YColor color, int32_t blend) override;
  void FillRectangle(YRect rect, YColor color, int32_t blend) override;
  void FillRectangleGradient(YRect rect, YColor first, YColor second, int32_t direction, int32_t blend) override;
  void RoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override;
  void FillRoundRectangle(YRect rect, int32_t radius, YColor color, int32_t blend) override;
  void Circle(YPoint centre, int32_t radius, YColor color, int32_t blend) override;
  void FillCircle(YPoint centre, int32_t radius, YColor color, int32_t blend) override;
  void FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) override;

  void PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) override;
  void PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) override;
  void FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) override;
  void FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) override;
  void PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) override;
  void PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors, int32_t blend,
                            YPoint offset) override;
  void PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color, int32_t blend,
                                    YPoint offset) override;
  void SetPixel(YPoint point, YColor color) override;

 private:
  YRect Move(YRect rect) const { return MoveRect(rect, Origin.X, Origin.Y); }
  YPoint Move(YPoint point) const { return MovePoint(point, Origin.X, Origin.Y); }
  YPointF Move(YPointF point) const { return YPointF{point.X + Origin.X, point.Y + Origin.Y}; }
  YRectF Move(const YRectF& rect) const {
    return YRectF{rect.Left + Origin.X, rect.Top + Origin.Y, rect.Right + Origin.X, rect.Bottom + Origin.Y};
  }
};
