#pragma once
// The scaled blit loops of the software drawer: a source rectangle stretched
// onto a destination (both axes, or one axis with the other tiled), turned
// about its centre, or stretched through a sector stencil, blended in one
// blend mode. Each loop is a template over the mode's operator
// (graphics/raster/YBlendOperators.h), so the mode is chosen once per call;
// each sample s is combined at w = ((s alpha + 1) x opacity) >> 8, as the
// unscaled blits do (graphics/raster/YBlitLoops.h). The bilinear loops given
// a table of row loops (graphics/raster/YRowLoopBuilds.h) sample and blend
// whole rows through it; without one they sample pixel by pixel, the
// reference the row loops are held to.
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
#include "graphics/raster/YRowLoopBuilds.h"
#include "graphics/raster/YRowScratch.h"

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

// ---- bilinear blits row by row ----------------------------------------------
// A bilinear sample mixes two source columns, then the two rows: per
// destination row that is the horizontal mix of two source rows (the same
// for every destination row, given the columns) mixed at the row's weight.
// So the row loops mix whole source rows once, keep the last two (an
// enlargement reads each pair for several destination rows), mix them
// vertically and blend the result as a source row. The pixels are those of
// YBitmap::GetPixelLinear at every position, to the bit.

// Per destination column: the first source column of its pair and the
// second's weight (0 to 256).
struct LinearColumns {
  int32_t Count;
  YRowScratch<int32_t, kScratchPixels> Index;
  YRowScratch<uint16_t, kScratchPixels> Weight;
  explicit LinearColumns(int32_t count) : Count(count), Index(size_t(count)), Weight(size_t(count)) {}
  void Set(int32_t i, float position, int32_t size) {
    Index[size_t(i)] = YStretchIndex::LinearIndex(position, size);
    Weight[size_t(i)] = uint16_t(YStretchIndex::LinearWeight(position, Index[size_t(i)]));
  }
};

// Rows left ... left + columns' count - 1 of target rows top ... bottom, row
// j sampled at source row position rowAt(j), blended through loops' source
// row of the operator's mode. The source is at least 2 x 2 pixels and is not
// the target. Returns whether a pixel was written.
template <class Operator, class RowAt>
bool BlendLinearRows(const YRowLoopTable& loops, YBitmap& target, const YBitmap& source, int32_t left, int32_t top,
                     int32_t bottom, const LinearColumns& columns, uint32_t opacity, RowAt rowAt) {
  const int32_t count = columns.Count, height = source.GetHeight();
  // Two horizontally mixed source rows and the vertical mix.
  YRowScratch<YColor, 3 * kScratchPixels> scratch(size_t(count) * 3);
  YColor* slot[2] = {scratch.data(), scratch.data() + count};
  YColor* mixed = scratch.data() + 2 * count;
  int32_t held[2] = {-1, -1};
  // The mixed source row line, computed unless held; keep is not evicted.
  auto rowOf = [&](int32_t line, int32_t keep) -> const YColor* {
    if (held[0] == line) return slot[0];
    if (held[1] == line) return slot[1];
    const int k = held[0] == keep ? 1 : 0;
    loops.StretchLinear(slot[k], source.GetRow(line), columns.Index.data(), columns.Weight.data(), count);
    held[k] = line;
    return slot[k];
  };
  const YRowLoopTable::SourceRow blend = loops.Source[Operator::Mode];
  bool written = false;
  for (int32_t j = top; j <= bottom; ++j) {
    const float sy = rowAt(j);
    const int32_t iy = YStretchIndex::LinearIndex(sy, height);
    const uint32_t fy = YStretchIndex::LinearWeight(sy, iy);
    const YColor* samples;
    if (fy == 0) {
      samples = rowOf(iy, iy + 1);
    } else if (fy >= 256) {
      samples = rowOf(iy + 1, iy);
    } else {
      const YColor* upper = rowOf(iy, iy + 1);
      loops.MixLinear(mixed, upper, rowOf(iy + 1, iy), count, fy);
      samples = mixed;
    }
    written |= blend(target.GetRow(j) + left, samples, count, opacity);
  }
  return written;
}

// Whether a blit from source onto target may take the row loops: 32-bit
// both and two bitmaps (a blit onto itself reads pixels it has written); the
// bilinear rows also need a source of at least 2 x 2 pixels (smaller ones
// sample the nearest pixel).
inline bool TakesRows(const YBitmap& target, const YBitmap& source) {
  return &target != &source && !target.IsPaletteMode() && !source.IsPaletteMode();
}
inline bool TakesLinearRows(const YBitmap& target, const YBitmap& source) {
  return TakesRows(target, source) && source.GetWidth() >= 2 && source.GetHeight() >= 2;
}

// BlendStretched with nearest sampling, through a table of row loops: each
// destination column's source column is found once per call, each source
// row the destination needs is gathered once (an enlargement repeats it for
// several destination rows) and blended as a source row of the mode. The
// samples are YBitmap::GetPixelNearest's, so the pixels are the per-pixel
// loop's.
template <class Operator>
bool BlendStretchedNearestRows(const YRowLoopTable& loops, YBitmap& target, YRect& dest, const YBitmap& source,
                               float x0, float y0, float x1, float y1, uint32_t opacity);

// BlendStretched bilinear, through a table of row loops.
template <class Operator>
bool BlendStretchedRows(const YRowLoopTable& loops, YBitmap& target, YRect& dest, const YBitmap& source, float x0,
                        float y0, float x1, float y1, uint32_t opacity);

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

template <class Operator>
bool BlendStretchedNearestRows(const YRowLoopTable& loops, YBitmap& target, YRect& dest, const YBitmap& source,
                               float x0, float y0, float x1, float y1, uint32_t opacity) {
  if (!TakesRows(target, source))
    return BlendStretched<Operator>(target, dest, source, x0, y0, x1, y1, opacity, YRaster::SampleNearest);
  YStretchGeometry g;
  if (!g.Prepare(dest, target.GetClipRect(), source.GetWidth(), source.GetHeight(), x0, y0, x1, y1)) return false;
  const int32_t count = g.Right - g.Left + 1, width = source.GetWidth(), height = source.GetHeight();
  YRowScratch<int32_t, kScratchPixels> column{size_t(count)};
  for (int32_t i = 0; i < count; ++i) column[size_t(i)] = YStretchIndex::Nearest(float(i) * g.StepX + g.X0, width);
  YRowScratch<YColor, kScratchPixels> samples{size_t(count)};
  const YRowLoopTable::SourceRow blend = loops.Source[Operator::Mode];
  int32_t held = -1;
  bool written = false;
  for (int32_t j = g.Top; j <= g.Bottom; ++j) {
    const int32_t line = YStretchIndex::Nearest(float(j - g.Top) * g.StepY + g.Y0, height);
    if (line != held) {
      loops.GatherNearest(samples.data(), source.GetRow(line), column.data(), count);
      held = line;
    }
    written |= blend(target.GetRow(j) + g.Left, samples.data(), count, opacity);
  }
  return written;
}

template <class Operator>
bool BlendStretchedRows(const YRowLoopTable& loops, YBitmap& target, YRect& dest, const YBitmap& source, float x0,
                        float y0, float x1, float y1, uint32_t opacity) {
  if (!TakesLinearRows(target, source)) {
    // A source narrower or lower than 2 pixels samples the nearest pixel.
    if (TakesRows(target, source))
      return BlendStretchedNearestRows<Operator>(loops, target, dest, source, x0, y0, x1, y1, opacity);
    return BlendStretched<Operator>(target, dest, source, x0, y0, x1, y1, opacity, YRaster::SampleLinear);
  }
  YStretchGeometry g;
  if (!g.Prepare(dest, target.GetClipRect(), source.GetWidth(), source.GetHeight(), x0, y0, x1, y1)) return false;
  LinearColumns columns(g.Right - g.Left + 1);
  for (int32_t i = g.Left; i <= g.Right; ++i)
    columns.Set(i - g.Left, float(i - g.Left) * g.StepX + g.X0, source.GetWidth());
  return BlendLinearRows<Operator>(loops, target, source, g.Left, g.Top, g.Bottom, columns, opacity,
                                   [&](int32_t j) { return float(j - g.Top) * g.StepY + g.Y0; });
}

// One axis stretched, the other tiled: Horizontal stretches x0 ... x1 across
// and repeats the rows tileFirst ... tileLast downwards; otherwise y0 ... y1
// is stretched down and the columns tileFirst ... tileLast repeat across. The
// tiling is anchored at the unclipped top (left) edge, so a clipped blit shows
// the same rows (columns) as an unclipped one. The stretched axis samples
// bilinearly, or the nearest pixel when the source is narrower or lower than 2.
// With loops, the bilinear rows go through that table; without, each pixel
// is sampled on its own (the reference the row loops are held to).
template <class Operator, bool Horizontal>
bool BlendStretchedAxis(YBitmap& target, YRect& dest, const YBitmap& source, float a0, float a1, int32_t tileFirst,
                        int32_t tileLast, uint32_t opacity, const YRowLoopTable* loops) {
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
  if (loops != nullptr && TakesLinearRows(target, source)) {
    // The tiled axis samples whole pixels: a bilinear position on a pixel
    // takes that pixel exactly.
    LinearColumns columns(dest.Right - dest.Left + 1);
    for (int32_t x = dest.Left; x <= dest.Right; ++x)
      columns.Set(x - dest.Left,
                  Horizontal ? float(x - dest.Left) * step + start : float(first + int32_t((x - anchor) % lines)),
                  width);
    return BlendLinearRows<Operator>(*loops, target, source, dest.Left, dest.Top, dest.Bottom, columns, opacity,
                                     [&](int32_t y) {
                                       return Horizontal ? float(first + int32_t((y - anchor) % lines))
                                                         : float(y - dest.Top) * step + start;
                                     });
  }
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

// BlendRotated's bilinear rows through a table: each row's sample places
// worked out by the table's TurnLinear, its runs of pixels inside the turned
// source sampled by the table's sampler and blended as source rows of mode.
// The same for every mode, so compiled once (YDrawerToYBitmapStretch.cpp).
bool BlendTurnedRows(const YRowLoopTable& loops, int32_t mode, YBitmap& target, const YRect& dest,
                     const YBitmap& source, const YTurn& turn, uint32_t opacity);

// The source rectangle x0, y0 ... x1, y1 scaled onto dest and turned by angle
// (radians; counter-clockwise on the screen) about dest's centre, sampled
// bilinearly. The mapping is taken from the unclipped dest, so clipping never
// moves the picture; a pixel is drawn only when its turned position lies in
// the source rectangle (ends included, no tolerance). A dest one pixel wide
// (high) has scale 0 on that axis and shows the source's left (top) edge
// turned. dest is the loop's own copy: it ends as the clipped range. With
// loops, each row's samples go through that table's bilinear sampler and
// are blended run by run as source rows; without, pixel by pixel (the
// reference the row loops are held to).
template <class Operator>
bool BlendRotated(YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                  float angle, uint32_t opacity, const YRowLoopTable* loops) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(angle))
    return false;
  const float sn = std::sin(angle), cs = std::cos(angle);
  const int64_t left0 = dest.Left, top0 = dest.Top;
  const int64_t spanX = int64_t(dest.Right) - dest.Left, spanY = int64_t(dest.Bottom) - dest.Top;
  const YRect clip = target.GetClipRect();
  dest = YRect{std::max(dest.Left, clip.Left), std::max(dest.Top, clip.Top), std::min(dest.Right, clip.Right),
               std::min(dest.Bottom, clip.Bottom)};
  if (dest.IsEmpty()) return false;
  const YTurn turn(x0, y0, x1, y1, sn, cs, left0, top0, spanX, spanY);
  if (loops != nullptr && TakesLinearRows(target, source))
    return BlendTurnedRows(*loops, Operator::Mode, target, dest, source, turn, opacity);
  StretchBlendStep<Operator> blend{opacity};
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y) {
    const float v = turn.V(y);
    YColor* row = target.GetRow(y);
    for (int32_t x = dest.Left; x <= dest.Right; ++x) {
      const float u = turn.U(x);
      const float sx = turn.X(u, v);
      if (sx < x0 || sx > x1) continue;
      const float sy = turn.Y(u, v);
      if (sy < y0 || sy > y1) continue;
      blend(row[x], source.GetPixelLinear(sx, sy));
    }
  }
  return blend.Written;
}

// A pixel's direction seen from (cx, cy), measured clockwise on the screen
// from straight down, in (0, 2 pi]: left pi/2, up pi, right 3 pi/2, down
// exactly 2 pi; the centre itself counts as 3 pi/2. The constants are chosen
// so that straight down, atan2(1, 0) + 3 pi/2, comes out as 2 pi exactly.
inline double ArcAngle(double dx, double dy) {
  const double m = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10 ? 0.0 : std::atan2(dy, dx);
  const double n = m + 4.71238898038469;
  return n > 6.283185307179586 ? m - 1.5707963267948966 : n;
}

// The source rectangle stretched onto dest with truncating nearest sampling
// (clipped as BlendStretched clips), drawn only where a pixel's ArcAngle about
// the unclipped dest's centre lies between the two angles (either order,
// ends included, never wrapped). dest is the loop's own copy.
template <class Operator>
bool BlendStretchedArc(YBitmap& target, YRect& dest, const YBitmap& source, float x0, float y0, float x1, float y1,
                       double angle1, double angle2, uint32_t opacity) {
  if (!std::isfinite(angle1) || !std::isfinite(angle2)) return false;
  const double cx = (double(dest.Left) + double(dest.Right)) * 0.5;
  const double cy = (double(dest.Top) + double(dest.Bottom)) * 0.5;
  YStretchGeometry g;
  if (!g.Prepare(dest, target.GetClipRect(), source.GetWidth(), source.GetHeight(), x0, y0, x1, y1)) return false;
  const double lo = std::min(angle1, angle2), hi = std::max(angle1, angle2);
  StretchBlendStep<Operator> blend{opacity};
  for (int32_t y = g.Top; y <= g.Bottom; ++y) {
    const double dy = double(y) - cy;
    const YColor* from = nullptr;
    YColor* row = target.GetRow(y);
    for (int32_t x = g.Left; x <= g.Right; ++x) {
      const double n = ArcAngle(double(x) - cx, dy);
      if (n < lo || n > hi) continue;
      if (from == nullptr)
        from = source.GetRow(YStretchIndex::Truncated(float(y - g.Top) * g.StepY + g.Y0, source.GetHeight() - 1));
      blend(row[x], from[YStretchIndex::Truncated(float(x - g.Left) * g.StepX + g.X0, source.GetWidth() - 1)]);
    }
  }
  return blend.Written;
}
