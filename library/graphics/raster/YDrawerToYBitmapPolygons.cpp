// Triangles, polygons and horizontal graphs of the software drawer, all filled
// by the polygon filler (graphics/raster/YPolygonLoops.h).

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/YGuard.h"
#include "graphics/YGraphColorSource.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "graphics/raster/YPolygonLoops.h"

namespace {

// A double coordinate plus the offset, truncated toward zero. NaN and sums
// outside the 32-bit range, which have no defined conversion, are held at the
// range's ends (NaN at the lower one, as the processor's conversion gives).
int32_t TruncateCoordinate(double value, int32_t offset) {
  const double sum = value + double(offset);
  if (std::isnan(sum) || sum <= double(INT32_MIN)) return INT32_MIN;
  if (sum >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(sum);
}

// Builds the edges of the contour and fills them in blend's mode on target;
// nothing for a blend mode outside 1 to 26. Marks the target changed when a
// pixel was written.
template <class PointAt>
void FillContour(YBitmap* target, int32_t count, PointAt&& point, const YColor& color, int32_t blend) {
  if (target == nullptr || !IsDrawingBlendMode(blend)) return;
  YPolygonEdgeList edges;
  AppendContour(edges, count, point);
  YBlend::WithOperator(blend, [&]<class Operator>(std::type_identity<Operator>) {
    if (FillPolygonEdges<Operator>(*target, edges, color)) target->SetChanged();
  });
}

// Cuts a point list back to the count it had when the guard was made, on
// every way out of a graph operation.
class PointCountGuard {
 public:
  explicit PointCountGuard(YPointFArray& points) : Points(points), Count(points.GetCount()) {}
  PointCountGuard(const PointCountGuard&) = delete;
  PointCountGuard& operator=(const PointCountGuard&) = delete;
  ~PointCountGuard() {
    while (Points.GetCount() > Count) Points.RemoveAt(Points.GetCount() - 1, false, false);
  }

 private:
  YPointFArray& Points;
  const int32_t Count;
};

}  // namespace

void YDrawerToYBitmap::FillTriangle(YPoint a, YPoint b, YPoint c, YColor color, int32_t blend) {
  YGuard("YDrawerToYBitmap::FillTriangle", [&] {
    const YPoint points[3] = {a, b, c};
    FillContour(
        DrawTarget(), 3, [&](int32_t i) { return points[i]; }, color, blend);
  });
}

void YDrawerToYBitmap::FillPolygon(const YPointArray& points, YColor color, int32_t blend, YPoint offset) {
  YGuard("YDrawerToYBitmap::FillPolygon", [&] {
    const YPoint* p = points.GetData();
    FillContour(
        DrawTarget(), points.GetCount(), [&](int32_t i) { return MovePoint(p[i], offset.X, offset.Y); }, color, blend);
  });
}

// Reports under the name of the integer form.
void YDrawerToYBitmap::FillPolygonF(const YPointFArray& points, YColor color, int32_t blend, YPoint offset) {
  YGuard("YDrawerToYBitmap::FillPolygon", [&] {
    const YPointF* p = points.GetData();
    FillContour(
        DrawTarget(), points.GetCount(),
        [&](int32_t i) {
          return YPoint{TruncateCoordinate(p[i].X, offset.X), TruncateCoordinate(p[i].Y, offset.Y)};
        },
        color, blend);
  });
}

// The curve of a graph is a polyline; the guard is PolyLineF's.
void YDrawerToYBitmap::PaintHorizontalPolyLine(const YPointFArray& points, const YLineStyle& style, YPoint offset) {
  PolyLineF(points, style, offset);
}

// The curve closed at the base line: (last x, base line), then (first x, base
// line), filled through the drawer's own FillPolygonF in the source's base
// colour. The base line takes the offset with the points.
void YDrawerToYBitmap::PaintHorizontalGraph(YPointFArray& points, int32_t baseline, YGraphColorSource& colors,
                                            int32_t blend, YPoint offset) {
  YGuard("YDrawerToYBitmap::PaintHorizontalGraph", [&] {
    if (points.GetCount() < 2) return;
    const PointCountGuard restore(points);
    const double base = double(baseline);
    points.Add(YPointF{points.GetLast().X, base});
    points.Add(YPointF{points[0].X, base});
    const YColor fill = colors.BaseColor(0.0);
    FillPolygonF(points, fill, blend, offset);
  });
}

// The upper curve, then the lower one backwards, filled as one contour. The
// upper list gets its own count back, whatever the lower list's count.
void YDrawerToYBitmap::PaintHorizontalIntervalGraph(YPointFArray& upper, const YPointFArray& lower, YColor color,
                                                    int32_t blend, YPoint offset) {
  YGuard("YDrawerToYBitmap::PaintHorizontalIntervalGraph", [&] {
    if (upper.GetCount() < 2) return;
    const PointCountGuard restore(upper);
    for (int32_t i = lower.GetCount() - 1; i >= 0; --i) upper.Add(lower[i]);
    FillPolygonF(upper, color, blend, offset);
  });
}
