#pragma once
// The span loops: one colour blended into a straight run of pixels on one row
// or one column, in one blend mode, at the colour's own alpha. Rectangle
// outlines are drawn as two horizontal and two vertical spans.
//
// Both ends are inclusive and may come in either order. The fixed coordinate
// is tested and the run clipped against the bitmap's clip rectangle once,
// outside the pixel loop. Each loop returns whether it wrote any pixel, so
// its caller can mark the bitmap changed once per drawing call. A bitmap in
// palette mode takes nothing.

#include <algorithm>
#include <cstdint>

#include "graphics/YBitmap.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoopBuilds.h"
#include "graphics/raster/YRowLoops.h"

// Whether an operator built at weight e can change a pixel at all.
template <class Operator>
constexpr bool MayWrite(uint32_t e) {
  return !Operator::KeepsAtZero || e != 0;
}

// count pixels in the colour at weight e: a blend mode's operator through the
// processor's build of the mode's fill row, any other operator (a test's
// recorder) pixel by pixel.
template <class Operator>
void FillRun(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  if constexpr (requires { Operator::Mode; }) {
    RowLoops().Fill[Operator::Mode](pixel, count, color, e);
  } else {
    FillRowWith<Operator>(pixel, count, color, e);
  }
}

// Pixels (x, y) for x from min(x1, x2) to max(x1, x2), in the colour at
// weight e, through the processor's build of the mode's fill row.
template <class Operator>
bool PaintHorizontalSpan(YBitmap& bitmap, int32_t x1, int32_t y, int32_t x2, const YColor& color, uint32_t e) {
  const YRect& clip = bitmap.GetClipRect();
  if (bitmap.IsPaletteMode() || y < clip.Top || y > clip.Bottom) return false;
  const int32_t first = std::max(std::min(x1, x2), clip.Left);
  const int32_t last = std::min(std::max(x1, x2), clip.Right);
  if (first > last) return false;
  FillRun<Operator>(bitmap.GetRow(y) + first, last - first + 1, color, e);
  return true;
}

// Pixels (x, y) for y from min(y1, y2) to max(y1, y2), top to bottom.
template <class Operator>
bool PaintVerticalSpan(YBitmap& bitmap, int32_t x, int32_t y1, int32_t y2, const Operator& op) {
  const YRect& clip = bitmap.GetClipRect();
  if (bitmap.IsPaletteMode() || x < clip.Left || x > clip.Right) return false;
  const int32_t first = std::max(std::min(y1, y2), clip.Top);
  const int32_t last = std::min(std::max(y1, y2), clip.Bottom);
  if (first > last) return false;
  const int64_t stride = bitmap.GetWidth();
  YColor* pixel = bitmap.GetRow(first) + x;
  for (int32_t y = first; y <= last; ++y, pixel += stride) op(*pixel);
  return true;
}

// The same with the colour, at e = the colour's alpha.
template <class Operator>
bool PaintHorizontalSpan(YBitmap& bitmap, int32_t x1, int32_t y, int32_t x2, const YColor& color) {
  return PaintHorizontalSpan<Operator>(bitmap, x1, y, x2, color, color.Alpha);
}

template <class Operator>
bool PaintVerticalSpan(YBitmap& bitmap, int32_t x, int32_t y1, int32_t y2, const YColor& color) {
  return PaintVerticalSpan(bitmap, x, y1, y2, Operator(color, color.Alpha));
}

// The one-pixel outline of a normalised rectangle in the colour at weight e:
// the top and bottom rows (corners included), then the left and right columns
// strictly between them, only when they are at least two rows apart. A
// one-row rectangle paints its row twice, a one-column one its column between
// the rows twice. Returns whether any pixel was written.
template <class Operator>
bool OutlineRect(YBitmap& bitmap, const YRect& rect, const YColor& color, uint32_t e) {
  bool drawn = PaintHorizontalSpan<Operator>(bitmap, rect.Left, rect.Top, rect.Right, color, e);
  drawn |= PaintHorizontalSpan<Operator>(bitmap, rect.Left, rect.Bottom, rect.Right, color, e);
  if (int64_t(rect.Bottom) - rect.Top < 2) return drawn;
  const Operator op(color, e);
  drawn |= PaintVerticalSpan(bitmap, rect.Left, rect.Top + 1, rect.Bottom - 1, op);
  drawn |= PaintVerticalSpan(bitmap, rect.Right, rect.Top + 1, rect.Bottom - 1, op);
  return drawn;
}

// Every pixel of rect, clipped, in the colour at weight e, row by row through
// the processor's build of the mode's fill row. Returns whether any pixel was
// written.
template <class Operator>
bool BlendRect(YBitmap& bitmap, YRect rect, const YColor& color, uint32_t e) {
  if (bitmap.IsPaletteMode() || bitmap.ClipRect(rect)) return false;
  const int32_t width = int32_t(rect.GetWidth());
  const YRowLoopTable::FillRow fill = RowLoops().Fill[Operator::Mode];
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y) fill(bitmap.GetRow(y) + rect.Left, width, color, e);
  return true;
}
