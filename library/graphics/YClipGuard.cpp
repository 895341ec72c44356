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

namespace {

int OutCode(const YPointF& p, const YRectF& r) {
  return (p.X < r.Left ? 1 : 0) | (p.X > r.Right ? 2 : 0) | (p.Y < r.Top ? 4 : 0) | (p.Y > r.Bottom ? 8 : 0);
}

// The point of the line through a and b at x (a.X != b.X).
YPointF AtX(const YPointF& a, const YPointF& b, double x) {
  return YPointF{x, a.Y + (b.Y - a.Y) * (x - a.X) / (b.X - a.X)};
}

// The point of the line through a and b at y (a.Y != b.Y).
YPointF AtY(const YPointF& a, const YPointF& b, double y) {
  return YPointF{a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y), y};
}

}  // namespace

bool ClipSegmentToRect(const YRectF& rect, YPointF& a, YPointF& b) {
  if (!(rect.Right > rect.Left + 1e-10) || !(rect.Bottom > rect.Top + 1e-10)) return false;
  // Not-finite coordinates would turn into NaN end points that the rasteriser
  // converts to pixels.
  if (!std::isfinite(a.X) || !std::isfinite(a.Y) || !std::isfinite(b.X) || !std::isfinite(b.Y)) return false;
  if (!std::isfinite(rect.Left) || !std::isfinite(rect.Top) || !std::isfinite(rect.Right) ||
      !std::isfinite(rect.Bottom)) {
    return false;
  }
  if (a.X > b.X) std::swap(a, b);
  if ((OutCode(a, rect) & OutCode(b, rect)) != 0) return false;
  // a.X < Left and b.X > Right each imply a.X < b.X, so the divisions are safe.
  if (a.X < rect.Left) a = AtX(a, b, rect.Left);
  if (b.X > rect.Right) b = AtX(a, b, rect.Right);
  if ((OutCode(a, rect) & OutCode(b, rect)) != 0) return false;
  // A point above (below) the rectangle with the other not above (below) it:
  // their y differ.
  if (a.Y < rect.Top) a = AtY(a, b, rect.Top);
  if (b.Y < rect.Top) b = AtY(a, b, rect.Top);
  if (a.Y > rect.Bottom) a = AtY(a, b, rect.Bottom);
  if (b.Y > rect.Bottom) b = AtY(a, b, rect.Bottom);
  return true;
}
