#pragma once
// The round shapes of the software drawer as geometry alone: rounded-rectangle
// outlines and fills, circle outlines and discs. Each walks its pixels in a
// fixed order and hands them to a sink, which applies a blend mode (the
// drawer's BlendSink) or records them (the tests). The sink sees only pixels
// inside the clip rectangle:
//
//   sink.Pixel(x, y, coverage)   one pixel at coverage 0 to 255
//   sink.Row(y, x1, x2)          x1 <= x2, every pixel at 255
//   sink.Column(x, y1, y2)       y1 <= y2, every pixel at 255
//
// Coverage is computed in single precision in a fixed order of operations, so
// every build gives the same bytes (these sources are compiled without
// contraction into fused multiply-adds). All coordinates are worked out in 64
// bits: shapes near the 32-bit limits draw their visible parts. Radii above
// MaxCircleRadius (circles) or MaxCornerRadius (rounded rectangles, after the
// limit to the rectangle) draw nothing: beyond them the distances leave the
// range the single-precision steps were made for.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/YGraphicsTypes.h"

namespace YRoundShapes {

constexpr int32_t MaxCircleRadius = 46340;
constexpr int32_t MaxCornerRadius = 32767;

// Coverage of a pixel at squared distance d2 from the centre of a round edge
// of radius r: 255 up to r, fading to 0 at r + 1, rounded half to even.
inline uint32_t EdgeCoverage(int64_t r, int64_t d2) {
  float c = float(r) - std::sqrt(float(d2)) + 1.0f;
  c = std::min(c, 1.0f);
  if (c < 0.0f) return 0;
  return uint32_t(std::nearbyint(c * 255.0f));
}

// One column of a quarter arc of radius a at offset k: the arc's height lies
// between Outer - 1 and Outer, and the pixel at Outer gets OuterCoverage, the
// one below it the rest of 255.
struct ArcColumn {
  int64_t Outer;
  uint32_t OuterCoverage;
};

inline ArcColumn ArcAt(int64_t a, int64_t k) {
  const float height = std::sqrt(float((a + k) * (a - k)));
  const int64_t outer = int64_t(height + 1.0f);
  const float beyond = std::fabs(float(outer) - height);
  return ArcColumn{outer, uint32_t(int64_t(255.0f - beyond * 255.0f)) & 0xFF};
}

// Pixel writes with the per-pixel clip test.
template <class Sink>
struct Clipped {
  const YRect& Clip;
  Sink& Out;
  void Plot(int64_t x, int64_t y, uint32_t coverage) const {
    if (x >= Clip.Left && x <= Clip.Right && y >= Clip.Top && y <= Clip.Bottom)
      Out.Pixel(int32_t(x), int32_t(y), coverage);
  }
  void Row(int64_t y, int64_t x1, int64_t x2) const {
    if (y < Clip.Top || y > Clip.Bottom) return;
    x1 = std::max<int64_t>(x1, Clip.Left);
    x2 = std::min<int64_t>(x2, Clip.Right);
    if (x1 <= x2) Out.Row(int32_t(y), int32_t(x1), int32_t(x2));
  }
  void Column(int64_t x, int64_t y1, int64_t y2) const {
    if (x < Clip.Left || x > Clip.Right) return;
    y1 = std::max<int64_t>(y1, Clip.Top);
    y2 = std::min<int64_t>(y2, Clip.Bottom);
    if (y1 <= y2) Out.Column(int32_t(x), int32_t(y1), int32_t(y2));
  }
};

// Four quarter arcs of radius a >= 1 around the centres (right, bottom),
// (right, top), (left, bottom), (left, top). Each column k writes the outer
// and inner pixel of the arc in both of its octants, mirrored into the four
// quarters; the last column closes the diagonal. The pixels on the axes
// (offset 0) are the caller's.
template <class Sink>
void QuarterArcs(const Clipped<Sink>& out, int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t a) {
  // (u, v) in offsets from each centre, bottom-right first.
  const auto quad = [&](int64_t u, int64_t v, uint32_t coverage) {
    out.Plot(right + u, bottom + v, coverage);
    out.Plot(right + u, top - v, coverage);
    out.Plot(left - u, bottom + v, coverage);
    out.Plot(left - u, top - v, coverage);
  };
  for (int64_t k = 1;; ++k) {
    const ArcColumn column = ArcAt(a, k);
    const int64_t j = column.Outer;
    const uint32_t outer = column.OuterCoverage;
    const uint32_t inner = 255 - outer;
    if (k + 1 < j) {
      quad(k, j, outer);
      quad(j, k, outer);
      if (outer != 255) {
        quad(k, j - 1, inner);
        quad(j - 1, k, inner);
      }
      continue;
    }
    if (k < j) {
      quad(k, j, outer);
      quad(j, k, outer);
      if (outer != 255) quad(k, k, inner);
    } else {
      quad(k, j, outer);
    }
    return;
  }
}

// The one-pixel outline of a normalised rectangle with quarter-circle corners
// of the given radius, limited to half the smaller side; a negative radius
// counts as 0. The straight edges run from corner centre to corner centre at
// 255; at radius 0 the four corner pixels are written twice.
template <class Sink>
void RoundRectangleOutline(const YRect& clip, const YRect& rect, int32_t radius, Sink& sink) {
  const int64_t l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  const int64_t a = std::max<int64_t>(0, std::min({int64_t(radius), (r - l) / 2, (b - t) / 2}));
  if (a > MaxCornerRadius) return;
  const Clipped<Sink> out{clip, sink};
  out.Row(t, l + a, r - a - 1);
  out.Row(b, l + a, r - a - 1);
  out.Column(l, t + a, b - a - 1);
  out.Column(r, t + a, b - a - 1);
  out.Plot(r - a, b, 255);
  out.Plot(r - a, t, 255);
  out.Plot(r, b - a, 255);
  out.Plot(l, b - a, 255);
  if (a >= 1) QuarterArcs(out, l + a, t + a, r - a, b - a, a);
}

// Half-width of the filled run of a corner row k rows from its centre row.
inline int64_t CornerHalfWidth(int64_t r, int64_t k) {
  const float inner = float(k < 0 ? -k : k) - 0.5f;
  return int64_t(std::sqrt(float(r * r) - inner * inner) + 0.99f);
}

// A normalised rectangle filled with quarter-circle corners. The radius is
// limited to half the smaller side; below 1 the whole rectangle is filled at
// 255. Three bands at 255, then the corner rows, top to bottom, with their rim
// pixels anti-aliased. No pixel is written twice.
template <class Sink>
void FillRoundRectangle(const YRect& clip, const YRect& rect, int32_t radius, Sink& sink) {
  const int64_t left = rect.Left, top = rect.Top, right = rect.Right, bottom = rect.Bottom;
  const int64_t r = std::min({int64_t(radius), (right - left) / 2, (bottom - top) / 2});
  const Clipped<Sink> out{clip, sink};
  if (r < 1) {
    for (int64_t y = std::max<int64_t>(top, clip.Top); y <= std::min<int64_t>(bottom, clip.Bottom); ++y)
      out.Row(y, left, right);
    return;
  }
  if (r > MaxCornerRadius) return;
  const int64_t cl = left + r, cr = right - r, ct = top + r, cb = bottom - r;
  const int64_t clipTop = clip.Top, clipBottom = clip.Bottom;
  const auto rows = [&](int64_t y1, int64_t y2, int64_t x1, int64_t x2) {
    for (int64_t y = std::max(y1, clipTop); y <= std::min(y2, clipBottom); ++y) out.Row(y, x1, x2);
  };
  rows(top, ct - 1, cl, cr - 1);
  rows(cb, bottom, cl, cr - 1);
  rows(ct, cb - 1, left, right);

  // The top and bottom rows: every corner pixel by its own distance.
  const auto edgeRow = [&](int64_t y) {
    if (y < clipTop || y > clipBottom) return;
    const int64_t n = CornerHalfWidth(r, r);
    for (int64_t x = cl - n; x <= cl - 1; ++x) out.Plot(x, y, EdgeCoverage(r, (x - cl) * (x - cl) + r * r));
    for (int64_t x = cr; x <= cr + n; ++x) out.Plot(x, y, EdgeCoverage(r, (x - cr) * (x - cr) + r * r));
  };
  // An arc row: a run at 255 with one rim pixel at each end.
  const auto arcRow = [&](int64_t y, int64_t k) {
    if (y < clipTop || y > clipBottom) return;
    const int64_t n = CornerHalfWidth(r, k);
    const uint32_t rim = EdgeCoverage(r, n * n + k * k);
    out.Plot(cl - n, y, rim);
    out.Row(y, cl - n + 1, cl - 1);
    out.Row(y, cr, cr + n - 1);
    out.Plot(cr + n, y, rim);
  };
  edgeRow(top);
  for (int64_t y = std::max(top + 1, clipTop); y <= std::min(ct - 1, clipBottom); ++y) arcRow(y, ct - y);
  for (int64_t y = std::max(cb, clipTop); y <= std::min(bottom - 1, clipBottom); ++y) arcRow(y, y - cb);
  edgeRow(bottom);
}

// Wu's anti-aliased circle outline of radius r >= 1: the four axis pixels at
// 255, then the quarter arcs around the one centre. The walk covers the whole
// octant whatever the clip.
template <class Sink>
void CircleOutline(const YRect& clip, YPoint centre, int32_t radius, Sink& sink) {
  const int64_t cx = centre.X, cy = centre.Y, r = radius;
  if (r < 1 || r > MaxCircleRadius) return;
  if (cx - r > clip.Right || cx + r < clip.Left || cy - r > clip.Bottom || cy + r < clip.Top) return;
  const Clipped<Sink> out{clip, sink};
  out.Plot(cx, cy + r, 255);
  out.Plot(cx, cy - r, 255);
  out.Plot(cx + r, cy, 255);
  out.Plot(cx - r, cy, 255);
  QuarterArcs(out, cx, cy, cx, cy, r);
}

// Half-width of the disc's row dy, measured at the row's edge nearer the
// centre.
inline int64_t DiscHalfWidth(int64_t r, int64_t dy) {
  const double inner = double(float(dy < 0 ? -dy : dy)) - 0.5;
  const float square = float(double(r * r) - inner * inner);
  return int64_t(std::sqrt(square) + 0.5f);
}

// The anti-aliased disc of radius r >= 1, row by row, each row cut to the clip
// once. The end pixels of a row get their computed coverage and the run
// between them 255; the first visible row above the centre and the last
// visible row compute every pixel.
template <class Sink>
void FillCircle(const YRect& clip, YPoint centre, int32_t radius, Sink& sink) {
  const int64_t cx = centre.X, cy = centre.Y, r = radius;
  if (r < 1 || r > MaxCircleRadius) return;
  if (cx - r > clip.Right || cx + r < clip.Left || cy - r > clip.Bottom || cy + r < clip.Top) return;
  const int64_t first = std::max<int64_t>(-r, clip.Top - cy);
  const int64_t last = std::min<int64_t>(r, clip.Bottom - cy);
  if (first > last) return;
  const Clipped<Sink> out{clip, sink};
  const auto row = [&](int64_t dy, bool cap) {
    const int64_t w = DiscHalfWidth(r, dy);
    const int64_t xl = std::max<int64_t>(-w, clip.Left - cx);
    const int64_t xr = std::min<int64_t>(w, clip.Right - cx);
    if (xl > xr) return;
    const auto plot = [&](int64_t dx) { out.Plot(cx + dx, cy + dy, EdgeCoverage(r, dx * dx + dy * dy)); };
    if (cap) {
      for (int64_t dx = xl; dx <= xr; ++dx) plot(dx);
      return;
    }
    plot(xl);
    out.Row(cy + dy, cx + xl + 1, cx + xr - 1);
    if (xr > xl) plot(xr);
  };
  int64_t dy = first;
  if (first < 0) row(dy++, true);
  for (; dy < last; ++dy) row(dy, false);
  if (dy == last) row(dy, true);
}

}  // namespace YRoundShapes
