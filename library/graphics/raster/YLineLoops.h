#pragma once
// The line loops of the software drawer, one instance per blend operator.
//
// LineSegment draws a one-pixel line between whole-pixel end points. It steps
// along the major axis from the left end of the clipped segment; at each step
// the Bresenham error term splits a coverage of 255 between the pixel nearest
// the ideal line and its neighbour on the line's side. Both end points get
// 255, and each pixel is touched at most once.
//
// AntialiasedLine draws a one-pixel line between points with double
// coordinates: it walks the clipped segment in steps of one pixel length and
// spreads about 255 of coverage over the 2 x 2 pixels around each position.
// Neighbouring splats overlap and are blended one after the other.
//
// Both take the colour's alpha as the line's opacity: a pixel at coverage c
// is blended at weight ((A + 1) x c) >> 8. Each pixel is tested against the
// bitmap's clip rectangle on its own. They clip copies of the end points,
// never change the bitmap's line positions, and return whether they wrote a
// pixel. A bitmap in palette mode takes nothing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YSpanLoops.h"

namespace YLineDetail {

// Blends pixel (x, y) at coverage when it lies inside clip.
template <class Operator>
inline void Plot(YBitmap& bitmap, const YRect& clip, int32_t x, int32_t y, uint32_t coverage, const YColor& color) {
  if (clip.Contains(x, y)) PlotPixel<Operator>(color, bitmap, x, y, coverage);
}

}  // namespace YLineDetail

template <class Operator>
bool LineSegment(YBitmap& bitmap, YPoint start, YPoint end, const YColor& color) {
  if (bitmap.IsPaletteMode() || !MayWrite<Operator>(color.Alpha)) return false;
  const YRect clip = bitmap.GetClipRect();
  if (!clip.ClipLine(start, end)) return false;
  // Both ends lie in the clip rectangle now, so every difference fits 32 bits;
  // the error term and its scaled form need 64.
  const int64_t dx = int64_t(end.X) - start.X, dy = int64_t(end.Y) - start.Y;
  const int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  int32_t x = start.X, y = start.Y;
  if (adx > ady) {
    int64_t e = -adx;
    while (x != end.X) {
      // The ideal line's offset from the pixel centre in 1/256 pixel, toward sy.
      const int32_t b = int32_t(256 * (e + adx) / (2 * adx));
      YLineDetail::Plot<Operator>(bitmap, clip, x, y, uint32_t(255 - std::abs(b)), color);
      if (b > 0) YLineDetail::Plot<Operator>(bitmap, clip, x, y + sy, uint32_t(b), color);
      if (b < 0) YLineDetail::Plot<Operator>(bitmap, clip, x, y - sy, uint32_t(-b), color);
      e += 2 * ady;
      if (e >= 0) {
        e -= 2 * adx;
        y += sy;
      }
      x += sx;
    }
  } else if (start.Y != end.Y) {
    int64_t e = -ady;
    while (y != end.Y) {
      const int32_t b = int32_t(256 * (e + ady) / (2 * ady));
      YLineDetail::Plot<Operator>(bitmap, clip, x, y, uint32_t(255 - std::abs(b)), color);
      if (b > 0) YLineDetail::Plot<Operator>(bitmap, clip, x + sx, y, uint32_t(b), color);
      if (b < 0) YLineDetail::Plot<Operator>(bitmap, clip, x - sx, y, uint32_t(-b), color);
      e += 2 * adx;
      if (e >= 0) {
        e -= 2 * ady;
        x += sx;
      }
      y += sy;
    }
  }
  YLineDetail::Plot<Operator>(bitmap, clip, x, y, 255, color);
  return true;
}

// from and to are working storage: clipped in place and ordered by x.
template <class Operator>
bool AntialiasedLine(YBitmap& bitmap, YPointF& from, YPointF& to, const YColor& color) {
  if (bitmap.IsPaletteMode() || !MayWrite<Operator>(color.Alpha)) return false;
  const YRect clip = bitmap.GetClipRect();
  const YRectF area{double(clip.Left), double(clip.Top), double(clip.Right), double(clip.Bottom)};
  // The clip refuses end points that are not finite; huge finite ones can
  // still come out of its products as infinities or NaN, which never end a walk.
  if (!ClipSegmentToRect(area, from, to)) return false;
  if (!std::isfinite(from.X) || !std::isfinite(from.Y) || !std::isfinite(to.X) || !std::isfinite(to.Y)) return false;
  const double dx = to.X - from.X, dy = to.Y - from.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  double ux = 1.0, uy = 0.0;
  if (length != 0.0) {
    const double scale = 1.0 / length;
    ux = dx * scale;
    uy = dy * scale;
  }
  // The walk ends once the deciding coordinate passes the far end by more
  // than the smallest normal float.
  constexpr double Epsilon = double(1.2e-38f);
  // The walk makes floor(length) + 1 splats, give or take one for rounding;
  // the cap keeps it finite whatever the sums do.
  const int64_t cap = int64_t(std::floor(length)) + 2;
  double x = from.X, y = from.Y, limit = to.X + Epsilon;
  bool steep = std::fabs(ux) < 0.001;
  if (steep) {
    if (to.Y >= from.Y) {
      limit = to.Y + Epsilon;
    } else {
      // Walked from its upper end, so y always rises.
      x = to.X;
      y = to.Y;
      ux = -ux;
      uy = -uy;
      limit = from.Y + Epsilon;
    }
  }
  bool drawn = false;
  for (int64_t step = 0; step < cap; ++step) {
    const int32_t ix = int32_t(x), iy = int32_t(y);
    // 0 to 254 (the clamp only guards against rounding at the edges).
    const uint32_t fx = uint32_t(std::clamp(int32_t((x - ix) * 255), 0, 254));
    const uint32_t fy = uint32_t(std::clamp(int32_t((y - iy) * 255), 0, 254));
    const uint32_t weights[4] = {(fx + 1) * fy, (fx + 1) * (255 - fy), (256 - fx) * fy, (256 - fx) * (255 - fy)};
    const YPoint pixels[4] = {{ix + 1, iy + 1}, {ix + 1, iy}, {ix, iy + 1}, {ix, iy}};
    for (int32_t k = 0; k < 4; ++k) {
      const uint32_t coverage = weights[k] >> 8;
      if (coverage == 0 || !clip.Contains(pixels[k].X, pixels[k].Y)) continue;
      PlotPixel<Operator>(color, bitmap, pixels[k].X, pixels[k].Y, coverage);
      drawn = true;
    }
    x += ux;
    y += uy;
    if ((steep ? y : x) > limit) break;
  }
  return drawn;
}

// The Overlay and Add members by their own names: curve painters call them
// directly.
inline bool AntialiasedLineOverlay(YBitmap& bitmap, YPointF& from, YPointF& to, const YColor& color) {
  return AntialiasedLine<YBlend::Overlay>(bitmap, from, to, color);
}

inline bool AntialiasedLineAdd(YBitmap& bitmap, YPointF& from, YPointF& to, const YColor& color) {
  return AntialiasedLine<YBlend::Add>(bitmap, from, to, color);
}
