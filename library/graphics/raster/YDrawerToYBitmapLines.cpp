// Lines and polylines of the software drawer: the integer and the double
// chains, single segments, and point lists.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/YGuard.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YLineLoops.h"

namespace {

// Both points of a double segment count as one within this distance per axis.
constexpr double SamePointTolerance = 1e-10;

bool SamePoint(const YPointF& a, const YPointF& b) {
  return std::fabs(a.X - b.X) < SamePointTolerance && std::fabs(a.Y - b.Y) < SamePointTolerance;
}

// A point moved by the offset, held at the 32-bit range: such points lie far
// outside every bitmap, where the clip cuts their segments anyway.
YPoint Offset(YPoint p, YPoint offset) {
  const auto add = [](int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
  };
  return YPoint{add(p.X, offset.X), add(p.Y, offset.Y)};
}

YPointF Offset(YPointF p, YPoint offset) { return YPointF{p.X + double(offset.X), p.Y + double(offset.Y)}; }

// The integer segment of mode from start to end on target; false for a mode
// outside 1 to 26. Marks the target changed when it wrote a pixel.
bool DrawSegment(YBitmap& target, YPoint start, YPoint end, YColor color, int32_t mode) {
  return YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    if (LineSegment<Operator>(target, start, end, color)) target.SetChanged();
  });
}

// The anti-aliased segment on copies of the points.
bool DrawSegment(YBitmap& target, YPointF from, YPointF to, YColor color, int32_t mode) {
  return YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
    if (AntialiasedLine<Operator>(target, from, to, color)) target.SetChanged();
  });
}

// The line position of one kind on a bitmap.
YPoint GetPosition(const YBitmap& bitmap, YPoint) { return bitmap.GetLinePosition(); }
YPointF GetPosition(const YBitmap& bitmap, YPointF) { return bitmap.GetLinePositionF(); }
void SetPosition(YBitmap& bitmap, YPoint p) { bitmap.SetLinePosition(p); }
void SetPosition(YBitmap& bitmap, YPointF p) { bitmap.SetLinePositionF(p); }
bool SamePoint(const YPoint& a, const YPoint& b) { return a == b; }

// One step of a chain of either kind. Nothing changes when it throws.
template <class Point>
void ChainTo(YBitmap* bitmap, YBitmap* drawTarget, int32_t& count, Point point, const YLineStyle& style) {
  if (count > 0 && IsDrawingBlendMode(style.BlendMode) && bitmap != nullptr) {
    const Point position = GetPosition(*bitmap, point);
    if (SamePoint(position, point)) {
      ++count;
      return;
    }
    if (drawTarget != nullptr) DrawSegment(*drawTarget, position, point, style.Color, style.BlendMode);
  }
  // The first call only stores its point; a call in a bad mode keeps the old one.
  if (bitmap != nullptr && (count <= 0 || IsDrawingBlendMode(style.BlendMode))) SetPosition(*bitmap, point);
  ++count;
}

template <class Point, class Array>
void Poly(YBitmap* bitmap, YBitmap* drawTarget, const Array& points, const YLineStyle& style, YPoint offset) {
  if (bitmap == nullptr || !IsDrawingBlendMode(style.BlendMode) || points.GetCount() < 2) return;
  Point previous = Offset(points[0], offset);
  SetPosition(*bitmap, previous);
  for (int32_t i = 1; i < points.GetCount(); ++i) {
    const Point p = Offset(points[i], offset);
    if (SamePoint(p, previous)) continue;
    if (drawTarget != nullptr) DrawSegment(*drawTarget, previous, p, style.Color, style.BlendMode);
    SetPosition(*bitmap, p);
    previous = p;
  }
}

}  // namespace

void YDrawerToYBitmap::LineTo(YPoint point, const YLineStyle& style) {
  YGuard("YDrawerToYBitmap::LineTo", [&] { ChainTo(Target, DrawTarget(), LineToCount, point, style); });
}

void YDrawerToYBitmap::LineToF(YPointF point, const YLineStyle& style) {
  YGuard("YDrawerToYBitmap::LineToF", [&] { ChainTo(Target, DrawTarget(), LineToCount, point, style); });
}

void YDrawerToYBitmap::Line(YPoint a, YPoint b, const YLineStyle& style) {
  YGuard("YDrawerToYBitmap::Line", [&] {
    if (YBitmap* target = DrawTarget()) DrawSegment(*target, a, b, style.Color, style.BlendMode);
  });
}

// Reports under the name of the integer form.
void YDrawerToYBitmap::LineF(YPointF a, YPointF b, const YLineStyle& style) {
  YGuard("YDrawerToYBitmap::Line", [&] {
    if (YBitmap* target = DrawTarget()) DrawSegment(*target, a, b, style.Color, style.BlendMode);
  });
}

void YDrawerToYBitmap::EndLineTo() { LineToCount = 0; }

void YDrawerToYBitmap::PolyLine(const YPointArray& points, const YLineStyle& style, YPoint offset) {
  YGuard("YDrawerToYBitmap::PolyLine", [&] { Poly<YPoint>(Target, DrawTarget(), points, style, offset); });
}

// Reports under the name of the integer form.
void YDrawerToYBitmap::PolyLineF(const YPointFArray& points, const YLineStyle& style, YPoint offset) {
  YGuard("YDrawerToYBitmap::PolyLine", [&] { Poly<YPointF>(Target, DrawTarget(), points, style, offset); });
}
