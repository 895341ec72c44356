#pragma once
// The scaled blit loops of the software drawer: a source rectangle stretched
// onto a destination (both axes, or one axis with the other tiled), turned
// about its centre, or stretched through a sector stencil, blended in one
// blend mode. Each loop is a template over the mode's operator
// (graphics/raster/YBlendOperators.h), so the mode is chosen once per call;
// each sample s is combined at w = ((s alpha + 1) x opacity) >> 8, as the
// unscaled blits do (graphics/raster/YBlitLoops.h).
//
// The geometry is computed once per call in single precision; every sample
// position is taken afresh from the pixel's offset to an edge, never
// accumulated. Each loop returns whether it wrote a pixel. Neither bitmap may
// be in palette mode or empty (the callers check).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "graphics/YBitmap.h"
#include "graphics/YStretch.h"
#include "graphics/raster/YBlendOperators.h"

// The per-pixel step of the scaled blits: sample s at its own alpha times the
// opacity, through the mode's operator.
template <class Operator>
struct StretchBlendStep {
  uint32_t Opacity;
  bool Written = false;
  void operator()(YColor& pixel, const YColor& s) {
    const uint32_t w = YBlend::EffectiveAlpha(s.Alpha, Opacity);
    if (Operator::KeepsAtZero && w == 0) return;
    Operator(s, w)(pixel);
    Written = true;
  }
};

// The source rectangle x0, y0 ... x1, y1 (inclusive ends onto inclusive ends)
// stretched onto dest, sampled by quality (YRaster::SampleNearest, Linear or
// Cubic; nearest whenever the source is narrower or lower than 2 pixels).
// dest is the loop's own copy: it ends as the clipped range.
template <class Operator>
bool BlendStretched(YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                    uint32_t opacity, int32_t quality) {
  YStretchGeometry geometry;
  if (!geometry.Prepare(dest, target.GetClipRect(), source.GetWidth(), source.GetHeight(), x0, y0, x1, y1))
    return false;
  StretchBlendStep<Operator> step{opacity};
  StretchBitmapLoop(target, source, geometry, quality, std::ref(step));
  return step.Written;
}

// One axis stretched, the other tiled: Horizontal stretches x0 ... x1 across
// and repeats the rows tileFirst ... tileLast downwards; otherwise y0 ... y1
// is stretched down and the columns tileFirst ... tileLast repeat across. The
// tiling is anchored at the unclipped top (left) edge, so a clipped blit shows
// the same rows (columns) as an unclipped one. The stretched axis samples
// bilinearly, or the nearest pixel when the source is narrower or lower than 2.
template <class Operator, bool Horizontal>
bool BlendStretchedAxis(YBitmap& target, YRect& dest, const YBitmap& source, float a0, float a1, int32_t tileFirst,
                        int32_t tileLast, uint32_t opacity) {
  if (!std::isfinite(a0) || !std::isfinite(a1)) return false;
  if (dest.IsEmpty() || a0 > a1 || tileFirst > tileLast) return false;
  const YRect clip = target.GetClipRect();
  const int32_t width = source.GetWidth(), height = source.GetHeight();
  // The stretched axis clips with its source range; the tiled one plainly.
  int32_t& low = Horizontal ? dest.Left : dest.Top;
  int32_t& high = Horizontal ? dest.Right : dest.Bottom;
  int32_t& tileLow = Horizontal ? dest.Top : dest.Left;
  int32_t& tileHigh = Horizontal ? dest.Bottom : dest.Right;
  const int64_t anchor = tileLow;
  tileLow = std::max(tileLow, Horizontal ? clip.Top : clip.Left);
  tileHigh = std::min(tileHigh, Horizontal ? clip.Bottom : clip.Right);
  if (tileHigh < tileLow) return false;
  float start = 0.0f, step = 0.0f;
  if (!YStretchGeometry::PrepareAxis(low, high, Horizontal ? clip.Left : clip.Top,
                                     Horizontal ? clip.Right : clip.Bottom, Horizontal ? width : height, a0, a1, start,
                                     step))
    return false;
  // Only the lines that exist repeat; a tile wholly outside draws nothing.
  const int32_t first = std::max(tileFirst, 0);
  const int64_t lines = int64_t(std::min(tileLast, (Horizontal ? height : width) - 1)) - first + 1;
  if (lines <= 0) return false;
  const bool nearest = width < 2 || height < 2;
  const int32_t stretchedSize = Horizontal ? width : height;
  StretchBlendStep<Operator> blend{opacity};
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y) {
    YColor* row = target.GetRow(y);
    const int32_t rowLine = Horizontal ? first + int32_t((y - anchor) % lines) : 0;
    const float sy = Horizontal ? 0.0f : float(y - dest.Top) * step + start;
    for (int32_t x = dest.Left; x <= dest.Right; ++x) {
      YColor s;
      if constexpr (Horizontal) {
        const float sx = float(x - dest.Left) * step + start;
        s = nearest ? source.GetPixel(YStretchIndex::Nearest(sx, stretchedSize), rowLine)
                    : source.GetPixelLinear(sx, float(rowLine));
      } else {
        const int32_t column = first + int32_t((x - anchor) % lines);
        s = nearest ? source.GetPixel(column, YStretchIndex::Nearest(sy, stretchedSize))
                    : source.GetPixelLinear(float(column), sy);
      }
      blend(row[x], s);
    }
  }
  return blend.Written;
}
