#pragma once
// The stretch and rotate loops: a source rectangle (float pixel-centre
// coordinates, inclusive) mapped onto a destination rectangle of a raster,
// clipped, sampled per destination pixel and handed to a per-pixel step. The
// unblended operations (YBitmap::StretchFrom, YAlphaMask::StretchFrom,
// YBitmap::RotatedStretchFrom) are the instances whose step writes the
// sample; the software drawer's blend modes are the instances whose step
// blends it. One geometry and one loop serve them all.
//
// No position that is not finite ever reaches a float-to-int conversion:
// geometry with a non-finite coordinate, step or angle draws nothing, and the
// samplers limit their indices to the source.

#include <cstdint>

#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"

// The clipped destination of a stretch and the source position of its
// top-left pixel; pixel (i, j) samples at ((i - Left) x StepX + X0,
// (j - Top) x StepY + Y0).
struct YStretchGeometry {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;
  float X0 = 0.0f;
  float Y0 = 0.0f;
  float StepX = 0.0f;
  float StepY = 0.0f;

  // Clips dest against clip and the source size (sourceWidth x sourceHeight)
  // and writes the clipped rectangle back into dest. False when nothing is drawn.
  bool Prepare(YRect& dest, const YRect& clip, int32_t sourceWidth, int32_t sourceHeight, float x0, float y0, float x1,
               float y1);

  // One axis of it: the edges low ... high clipped against clipLow ...
  // clipHigh and the source size, the source range a0 ... a1 moved with
  // them; the clipped start and step come back in start and step. The
  // one-axis blits use it for their stretched axis. False when nothing is drawn.
  static bool PrepareAxis(int32_t& low, int32_t& high, int32_t clipLow, int32_t clipHigh, int32_t sourceSize, float a0,
                          float a1, float& start, float& step);
};

// The clipped destination of a rotated stretch: pixel (i, j) is offset from the
// source centre by u = (i - Left) x SpanX / DestSpanX + OffsetX and
// v = (j - Top) x SpanY / DestSpanY + OffsetY, then turned by the angle.
struct YRotationGeometry {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;
  float X0 = 0.0f, Y0 = 0.0f, X1 = 0.0f, Y1 = 0.0f;
  float CentreX = 0.0f, CentreY = 0.0f;
  float SpanX = 0.0f, SpanY = 0.0f;          // x1 - x0, y1 - y0
  float DestSpanX = 0.0f, DestSpanY = 0.0f;  // r - l, b - t of the unclipped destination
  float Sin = 0.0f, Cos = 1.0f;

  // The spans are taken before dest is clipped (in place). A destination one
  // pixel wide or high draws nothing. False when nothing is drawn.
  bool Prepare(YRect& dest, const YRect& clip, float x0, float y0, float x1, float y1, float angle);
};

// Index helpers of the samplers, safe for any float (NaN counts as 0).
namespace YStretchIndex {
// round(position) (ties to even), limited to 0 ... size - 1.
int32_t Nearest(float position, int32_t size);
// truncate(position), limited to low ... high (low when below 0).
int32_t Truncated(float position, int32_t high);
// The bilinear sampler's first column (or row) of a pair: 0 below 0 (and for
// NaN); the last pair of a source of at least 2 pixels from size - 1 on.
// Inline: the turned blits take two per pixel.
inline int32_t LinearIndex(float position, int32_t size) {
  if (size < 2 || !(position >= 0.0f)) return 0;
  if (position >= float(size - 1)) return size - 2;
  return int32_t(position);
}
// The second pixel's weight at a position past LinearIndex's index:
// round(256 x fraction), limited to 0 ... 256.
inline uint32_t LinearWeight(float position, int32_t index) {
  const float fraction = position - float(index);
  if (!(fraction > 0.0f)) return 0;
  if (fraction >= 1.0f) return 256;
  // 256 x fraction is exact and lies in (0, 256): adding and taking away
  // 1.5 x 2^23 rounds it to the nearest whole number, ties to even, as the
  // processor's conversion does, without leaving the inline code.
  const float scaled = 256.0f * fraction;
  return uint32_t((scaled + 12582912.0f) - 12582912.0f);
}
}  // namespace YStretchIndex

// The mask's bilinear sample (both filtering modes) at a stretch position.
uint8_t SampleMaskLinear(const YAlphaMask& source, float sx, float sy);

// Calls step(YColor& destination, YColor sample) for every pixel of the
// geometry, sampling source by mode (nearest when the source is narrower or
// lower than 2 pixels). An unknown mode or a palette-mode bitmap draws nothing.
template <class Step>
void StretchBitmapLoop(YBitmap& target, const YBitmap& source, const YStretchGeometry& g, int32_t mode, Step step) {
  if (target.IsPaletteMode() || source.IsPaletteMode()) return;
  if (mode < YRaster::SampleNearest || mode > YRaster::SampleCubic) return;
  if (source.GetWidth() < 2 || source.GetHeight() < 2) mode = YRaster::SampleNearest;
  auto run = [&](auto sample) {
    for (int32_t j = g.Top; j <= g.Bottom; ++j) {
      const float sy = float(j - g.Top) * g.StepY + g.Y0;
      YColor* row = target.GetRow(j);
      for (int32_t i = g.Left; i <= g.Right; ++i) step(row[i], sample(float(i - g.Left) * g.StepX + g.X0, sy));
    }
  };
  switch (mode) {
    case YRaster::SampleNearest:
      run([&](float sx, float sy) { return source.GetPixelNearest(sx, sy); });
      break;
    case YRaster::SampleLinear:
      run([&](float sx, float sy) { return source.GetPixelLinear(sx, sy); });
      break;
    default:
      run([&](float sx, float sy) { return source.GetPixelCubic(sx, sy); });
      break;
  }
}

// The same for masks: step(uint8_t& destination, uint8_t sample); modes 1 and
// 2 both sample bilinearly.
template <class Step>
void StretchMaskLoop(YAlphaMask& target, const YAlphaMask& source, const YStretchGeometry& g, int32_t mode,
                     Step step) {
  if (mode < YRaster::SampleNearest || mode > YRaster::SampleCubic) return;
  const bool nearest = mode == YRaster::SampleNearest || source.GetWidth() < 2 || source.GetHeight() < 2;
  for (int32_t j = g.Top; j <= g.Bottom; ++j) {
    const float sy = float(j - g.Top) * g.StepY + g.Y0;
    uint8_t* row = target.GetRow(j);
    if (nearest) {
      const uint8_t* sourceRow = source.GetRow(YStretchIndex::Nearest(sy, source.GetHeight()));
      for (int32_t i = g.Left; i <= g.Right; ++i)
        step(row[i], sourceRow[YStretchIndex::Nearest(float(i - g.Left) * g.StepX + g.X0, source.GetWidth())]);
    } else {
      for (int32_t i = g.Left; i <= g.Right; ++i)
        step(row[i], SampleMaskLinear(source, float(i - g.Left) * g.StepX + g.X0, sy));
    }
  }
}

// Calls step(YColor& destination, YColor sample) for every pixel of the
// geometry whose turned position lies inside the source rectangle, with the
// bilinear sample there. A palette-mode bitmap draws nothing.
template <class Step>
void RotatedStretchLoop(YBitmap& target, const YBitmap& source, const YRotationGeometry& g, Step step) {
  if (target.IsPaletteMode() || source.IsPaletteMode()) return;
  for (int32_t j = g.Top; j <= g.Bottom; ++j) {
    const float v = float(j - g.Top) * g.SpanY / g.DestSpanY + (g.Y0 - g.CentreY);
    YColor* row = target.GetRow(j);
    for (int32_t i = g.Left; i <= g.Right; ++i) {
      const float u = float(i - g.Left) * g.SpanX / g.DestSpanX + (g.X0 - g.CentreX);
      const float px = u * g.Cos - v * g.Sin + g.CentreX;
      const float py = u * g.Sin + v * g.Cos + g.CentreY;
      if (px >= g.X0 && px <= g.X1 && py >= g.Y0 && py <= g.Y1) step(row[i], source.GetPixelLinear(px, py));
    }
  }
}
