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

// Whether an operator built at weight e can change a pixel at all.
template <class Operator>
constexpr bool MayWrite(uint32_t e) {
  return !Operator::KeepsAtZero || e != 0;
}

// Pixels (x, y) for x from min(x1, x2) to max(x1, x2), with a built operator.
template <class Operator>
bool PaintHorizontalSpan(YBitmap& bitmap, int32_t x1, int32_t y, int32_t x2, const Operator& op) {
  const YRect& clip = bitmap.GetClipRect();
  if (bitmap.IsPaletteMode() || y < clip.Top || y > clip.Bottom) return false;
  const int32_t first = std::max(std::min(x1, x2), clip.Left);
  const int32_t last = std::min(std::max(x1, x2), clip.Right);
  if (first > last) return false;
  YColor* pixel = bitmap.GetRow(y) + first;
  for (int32_t x = first; x <= last; ++x, ++pixel) op(*pixel);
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
  return PaintHorizontalSpan(bitmap, x1, y, x2, Operator(color, color.Alpha));
}

template <class Operator>
bool PaintVerticalSpan(YBitmap& bitmap, int32_t x, int32_t y1, int32_t y2, const YColor& color) {
  return PaintVerticalSpan(bitmap, x, y1, y2, Operator(color, color.Alpha));
}

// The one-pixel outline of a normalised rectangle: the top and bottom rows
// (corners included), then the left and right columns strictly between them,
// only when they are at least two rows apart. A one-row rectangle paints its
// row twice, a one-column one its column between the rows twice. Returns
// whether any pixel was written.
template <class Operator>
bool OutlineRect(YBitmap& bitmap, const YRect& rect, const Operator& op) {
  bool drawn = PaintHorizontalSpan(bitmap, rect.Left, rect.Top, rect.Right, op);
  drawn |= PaintHorizontalSpan(bitmap, rect.Left, rect.Bottom, rect.Right, op);
  if (int64_t(rect.Bottom) - rect.Top < 2) return drawn;
  drawn |= PaintVerticalSpan(bitmap, rect.Left, rect.Top + 1, rect.Bottom - 1, op);
  drawn |= PaintVerticalSpan(bitmap, rect.Right, rect.Top + 1, rect.Bottom - 1, op);
  return drawn;
}

// Every pixel of rect, clipped, row by row. Returns whether any pixel was
// written.
template <class Operator>
bool BlendRect(YBitmap& bitmap, YRect rect, const Operator& op) {
  if (bitmap.IsPaletteMode() || bitmap.ClipRect(rect)) return false;
  const int32_t width = int32_t(rect.GetWidth());
  for (int32_t y = rect.Top; y <= rect.Bottom; ++y) {
    YColor* pixel = bitmap.GetRow(y) + rect.Left;
    for (int32_t x = 0; x < width; ++x) op(pixel[x]);
  }
  return true;
}
