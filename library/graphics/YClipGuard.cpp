#include "graphics/YClipGuard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "graphics/YDrawer.h"

YClipGuard::YClipGuard(YDrawer& drawer, YRect rect, bool intersect) : Drawer(drawer), Saved(drawer.GetClipRect()) {
  Set(rect, intersect);
}

bool YClipGuard::Set(YRect rect, bool intersect) {
  const YRect clip = intersect ? IntersectRects(rect, Saved) : rect;
  Empty = clip.IsEmpty();
  if (Empty) return false;
  Armed = true;
  Drawer.SetClipRect(clip);
  return true;
}

void YClipGuard::Restore() {
  if (!Armed) return;
  Armed = false;
  Drawer.SetClipRect(Saved);
}

YRect IntersectRects(const YRect& a, const YRect& b) {
  return YRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

YRect UniteRects(const YRect& a, const YRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return YRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

namespace {

// The out-code clip shared by the integer and the double segment: order the
// ends by x, reject a segment beyond one edge, move the ends onto the left and
// right edges, test again, then onto the top and bottom edges. Each move is
// taken from the end that moves, with the other as the far point, so both
// forms follow the same steps; Arithmetic supplies the product and quotient
// (64-bit integers truncating toward zero, or doubles).
template <class Point, class Rect, class Arithmetic>
bool ClipSegment(const Rect& r, Point& a, Point& b) {
  using W = typename Arithmetic::Wide;
  const auto code = [&r](const Point& p) {
    return (p.X < r.Left ? 1 : 0) | (p.X > r.Right ? 2 : 0) | (p.Y < r.Top ? 4 : 0) | (p.Y > r.Bottom ? 8 : 0);
  };
  if (b.X < a.X) std::swap(a, b);
  int ca = code(a), cb = code(b);
  if ((ca & cb) != 0) return false;
  int u = ca | cb;
  // a.X < Left and b.X > Right each imply a.X < b.X: no division by zero.
  if ((u & 1) != 0) {
    a.Y = Arithmetic::Along(a.Y, W(b.Y) - a.Y, W(r.Left) - a.X, W(b.X) - a.X);
    a.X = r.Left;
  }
  if ((u & 2) != 0) {
    b.Y = Arithmetic::Along(b.Y, W(b.Y) - a.Y, W(r.Right) - b.X, W(b.X) - a.X);
    b.X = r.Right;
  }
  ca = code(a);
  cb = code(b);
  if ((ca & cb) != 0) return false;
  u = ca | cb;
  // One end above (below) the rectangle and the other not: their y differ.
  if ((u & 4) != 0) {
    Point& p = a.Y < r.Top ? a : b;
    p.X = Arithmetic::Along(p.X, W(b.X) - a.X, W(r.Top) - p.Y, W(b.Y) - a.Y);
    p.Y = r.Top;
  }
  if ((u & 8) != 0) {
    Point& p = a.Y > r.Bottom ? a : b;
    p.X = Arithmetic::Along(p.X, W(b.X) - a.X, W(r.Bottom) - p.Y, W(b.Y) - a.Y);
    p.Y = r.Bottom;
  }
  return true;
}

// Along (from, delta, step, span) = from + delta x step / span: the end moved
// by step along one axis, delta / span being the segment's slope.
struct IntegerArithmetic {
  using Wide = int64_t;
  // A product of two coordinate differences needs 64 bits past 46 340, and a
  // little more than 64 for differences across the whole 32-bit range. |step|
  // never exceeds |span|, so the quotient lies between the segment's ends and
  // fits 32 bits again.
  static int32_t Along(int64_t from, int64_t delta, int64_t step, int64_t span) {
    return int32_t(from + int64_t(__int128(delta) * step / span));
  }
};

struct DoubleArithmetic {
  using Wide = double;
  static double Along(double from, double delta, double step, double span) { return from + delta * step / span; }
};

}  // namespace

bool YRect::ClipLine(YPoint& a, YPoint& b) const {
  if (IsEmpty()) return false;
  return ClipSegment<YPoint, YRect, IntegerArithmetic>(*this, a, b);
}

bool ClipSegmentToRect(const YRectF& rect, YPointF& a, YPointF& b) {
  if (!(rect.Right > rect.Left + 1e-10) || !(rect.Bottom > rect.Top + 1e-10)) return false;
  // Not-finite coordinates would turn into NaN end points that the rasteriser
  // converts to pixels.
  if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y)) return false;
  if (!std::isfinite(rect.Left) || !std::isfinite(rect.Top) || !std::isfinite(rect.Right) ||
      !std::isfinite(rect.Bottom)) {
    return false;
  }
  return ClipSegment<YPointF, YRectF, DoubleArithmetic>(rect, a, b);
}
