#pragma once
// The blit loops of the software drawer: a bitmap, a repeated tile of a
// bitmap, or a coverage mask in one colour, blended into a bitmap in one blend
// mode. Each loop is a template over the mode's operator
// (graphics/raster/YBlendOperators.h), so the mode is chosen once per call;
// the rows go through the processor's build of the mode's row loops
// (graphics/raster/YRowLoopBuilds.h).
//
// Bitmap and tile pixels are combined at w = ((source alpha + 1) x opacity)
// >> 8 with the source pixel as the colour; mask pixels at w = ((colour
// alpha + 1) x coverage) >> 8 with the colour. Copy writes the colour (or the
// source's blue, green and red) with alpha w, also where w is 0.
//
// Each loop clips once, against the target's clip rectangle and the source's
// size, and returns whether it wrote any pixel (a pixel at weight 0 in a mode
// that keeps it is not written), so its caller can mark the target changed
// once per drawing call. Neither target nor source may be in
// palette mode (the callers check).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoopBuilds.h"

// True when the two bitmaps' pixel blocks overlap (one bitmap, or two over
// one system bitmap).
inline bool SharesPixels(const YBitmap& a, const YBitmap& b) {
  const YColor* const aBegin = a.GetPixels();
  const YColor* const bBegin = b.GetPixels();
  const YColor* const aEnd = aBegin + int64_t(a.GetWidth()) * a.GetHeight();
  const YColor* const bEnd = bBegin + int64_t(b.GetWidth()) * b.GetHeight();
  return std::less<const YColor*>()(aBegin, bEnd) && std::less<const YColor*>()(bBegin, aEnd);
}

// The source's pixels from origin onwards into dest (clipped in place with
// ClipBlit), each at its own alpha times the opacity, through the rows of
// this processor's build unless another is given (the benchmark weighs each).
template <class Operator>
bool BlendBitmap(YBitmap& target, YRect dest, const YBitmap& source, YPoint origin, uint32_t opacity,
                 const YRowLoopTable& rows = RowLoops()) {
  if (Operator::KeepsAtZero && opacity == 0) return false;
  if (target.ClipBlit(dest, source, origin)) return false;
  const int32_t width = int32_t(dest.GetWidth());
  const YRowLoopTable::SourceRow blend = rows.Source[Operator::Mode];
  // Rows as wide as both bitmaps follow each other in memory on both sides:
  // one run instead of a call per row (a small blit is mostly calls).
  // Not where the two share pixels (a bitmap onto itself), whose rows a
  // longer run could read after writing them.
  const int64_t pixels = int64_t(width) * dest.GetHeight();
  if (width == target.GetWidth() && width == source.GetWidth() && pixels <= INT32_MAX && !SharesPixels(target, source))
    return blend(target.GetRow(dest.Top), source.GetRow(origin.Y), int32_t(pixels), opacity);
  bool written = false;
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y)
    written |=
        blend(target.GetRow(y) + dest.Left, source.GetRow(origin.Y + (y - dest.Top)) + origin.X, width, opacity);
  return written;
}

// The under bitmap's pixels from underOrigin onwards copied into copyDest,
// then the source's from origin onwards blended into dest as BlendBitmap
// does, row by row: the pixels of CopyRect followed by BlendBitmap, each
// rectangle clipped in place as that call clips it, but each target row is
// copied and blended while it is still in the first-level cache (one pass
// over the target's rows instead of two). Neither under nor source may share
// the target's pixels. Returns whether any pixel was written.
template <class Operator>
bool CopyThenBlendBitmap(YBitmap& target, YRect& copyDest, const YBitmap& under, YPoint underOrigin, YRect& dest,
                         const YBitmap& source, YPoint origin, uint32_t opacity,
                         const YRowLoopTable& rows = RowLoops()) {
  const bool copies = !target.ClipBlit(copyDest, under, underOrigin);
  const bool blends = !(Operator::KeepsAtZero && opacity == 0) && !target.ClipBlit(dest, source, origin);
  if (!copies) copyDest = YRect::Empty();
  if (!blends) dest = YRect::Empty();
  if (!copies && !blends) return false;
  const YRowLoopTable::SourceRow blend = rows.Source[Operator::Mode];
  const size_t copyBytes = copies ? size_t(copyDest.GetWidth()) * sizeof(YColor) : 0;
  const int32_t width = blends ? int32_t(dest.GetWidth()) : 0;
  const int32_t top = !copies ? dest.Top : !blends ? copyDest.Top : std::min(copyDest.Top, dest.Top);
  const int32_t bottom = !copies ? dest.Bottom : !blends ? copyDest.Bottom : std::max(copyDest.Bottom, dest.Bottom);
  bool written = copies;
  for (int32_t y = top; y <= bottom; ++y) {
    YColor* row = target.GetRow(y);
    if (copies && y >= copyDest.Top && y <= copyDest.Bottom)
      std::memcpy(row + copyDest.Left, under.GetRow(underOrigin.Y + (y - copyDest.Top)) + underOrigin.X, copyBytes);
    if (blends && y >= dest.Top && y <= dest.Bottom)
      written |= blend(row + dest.Left, source.GetRow(origin.Y + (y - dest.Top)) + origin.X, width, opacity);
  }
  return written;
}

// dest (clipped in place) tiled with the pattern's tile, a rectangle inside
// the pattern. The tiling is anchored at (anchorX, anchorY), the unclipped
// destination's top-left corner, which takes the tile's top-left pixel, so a
// clipped fill shows the same tiles as an unclipped one.
template <class Operator>
bool BlendPattern(YBitmap& target, YRect dest, const YBitmap& pattern, const YRect& tile, int32_t anchorX,
                  int32_t anchorY, uint32_t opacity) {
  if (Operator::KeepsAtZero && opacity == 0) return false;
  if (tile.IsEmpty() || target.ClipRect(dest)) return false;
  const int64_t tileWidth = tile.GetWidth(), tileHeight = tile.GetHeight();
  // The clip only moves the edges inward, so these offsets are not negative;
  // the remainder is taken once per call, never per pixel.
  const int32_t firstColumn = tile.Left + int32_t((int64_t(dest.Left) - anchorX) % tileWidth);
  int32_t row = tile.Top + int32_t((int64_t(dest.Top) - anchorY) % tileHeight);
  const int32_t width = int32_t(dest.GetWidth());
  const YRowLoopTable::SourceRow blend = RowLoops().Source[Operator::Mode];
  bool written = false;
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y) {
    YColor* pixel = target.GetRow(y) + dest.Left;
    const YColor* from = pattern.GetRow(row);
    // The row in pieces: the rest of the first tile, then whole tiles.
    int32_t column = firstColumn;
    for (int32_t x = 0; x < width;) {
      const int32_t piece = int32_t(std::min<int64_t>(int64_t(tile.Right) - column + 1, width - x));
      written |= blend(pixel + x, from + column, piece, opacity);
      x += piece;
      column = tile.Left;
    }
    row = row < tile.Bottom ? row + 1 : tile.Top;
  }
  return written;
}

// The mask from source onwards into dest (clipped in place with ClipBlit), in
// the colour. A mask with a span list is read only along its spans when the
// mode leaves a pixel alone at weight 0; Copy, Overlay and Average write
// pixels of coverage 0 too and read every byte.
template <class Operator>
bool BlendAlphaMask(YBitmap& target, YRect dest, const YAlphaMask& mask, YPoint source, const YColor& color) {
  if (Operator::KeepsAtZero && color.Alpha == 0) return false;
  if (target.ClipBlit(dest, mask, source)) return false;
  const YRowLoopTable::MaskRow blend = RowLoops().Mask[Operator::Mode];
  bool written = false;
  const std::vector<YMaskSpan>* spans = mask.GetSpans();
  if (Operator::KeepsAtZero && spans != nullptr) {
    const int32_t lastRow = source.Y + (dest.Bottom - dest.Top);
    const int32_t lastColumn = source.X + (dest.Right - dest.Left);
    auto span = std::lower_bound(spans->begin(), spans->end(), source.Y,
                                 [](const YMaskSpan& s, int32_t row) { return s.Row < row; });
    for (; span != spans->end() && span->Row <= lastRow; ++span) {
      if (span->Row < source.Y) continue;  // a list out of order is read safely, if not in full
      const int32_t first = std::max(span->First, source.X);
      const int32_t last = std::min(span->Last, lastColumn);
      if (first > last) continue;
      written |= blend(target.GetRow(dest.Top + (span->Row - source.Y)) + dest.Left + (first - source.X),
                       mask.GetRow(span->Row) + first, last - first + 1, color);
    }
    return written;
  }
  const int32_t width = int32_t(dest.GetWidth());
  for (int32_t y = dest.Top; y <= dest.Bottom; ++y)
    written |= blend(target.GetRow(y) + dest.Left, mask.GetRow(source.Y + (y - dest.Top)) + source.X, width, color);
  return written;
}

// Copy's mask routine: every pixel of the clipped box becomes the colour with
// alpha ((A + 1) x coverage) >> 8.
inline bool CopyAlphaMask(YBitmap& target, const YRect& dest, const YAlphaMask& mask, YPoint source,
                          const YColor& color) {
  return BlendAlphaMask<YBlend::Copy>(target, dest, mask, source, color);
}
