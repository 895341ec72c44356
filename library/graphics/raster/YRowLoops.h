#pragma once
// The three hot row loops of the rasteriser, as templates over a blend
// operator (graphics/raster/YBlendOperators.h): a run of pixels filled with
// one colour, a source row blended pixel by pixel, and a colour blended
// through a row of coverage bytes; and the bilinear samples the stretched and
// turned blits blend as their source rows, with the turned blit's sample
// places. The span, fill and blit
// loops call them for every row; the same templates are compiled into the SSE2, AVX2 and
// AVX-512 builds of YRowLoopBuilds.h, which they serve as the reference for.
//
// The header has no namespace of its own, so a build source can include it
// inside its build's namespace (see builds/YRowLoopBuild.cpp).

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YStretch.h"
#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoopBuilds.h"

// count pixels from pixel onwards, each through the operator built once at
// weight e. The caller has checked that the operator may write at e.
template <class Operator>
inline void FillRowWith(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  const Operator op(color, e);
  for (int32_t i = 0; i < count; ++i) op(pixel[i]);
}

// count source pixels onto count pixels, each at its own alpha times the
// opacity, with the source pixel as the colour. Returns whether any pixel was
// written (a pixel at weight 0 in a mode that keeps it is not).
template <class Operator>
inline bool BlendSourceRowWith(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  bool written = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t w = YBlend::EffectiveAlpha(from[i].Alpha, opacity);
    if (Operator::KeepsAtZero && w == 0) continue;
    Operator(from[i], w)(pixel[i]);
    written = true;
  }
  return written;
}

// count coverage bytes onto count pixels in the colour, each at ((colour
// alpha + 1) x coverage) >> 8. The operator is rebuilt only when the weight
// changes (a glyph's inside is one weight throughout). Returns whether any
// pixel was written.
template <class Operator>
inline bool BlendMaskRowWith(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color) {
  Operator current(color, 0);
  uint32_t weight = 0;
  bool written = false;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t w = YBlend::EffectiveAlpha(color.Alpha, coverage[i]);
    if (Operator::KeepsAtZero && w == 0) continue;
    if (w != weight) {
      current = Operator(color, w);
      weight = w;
    }
    current(pixel[i]);
    written = true;
  }
  return written;
}

// One channel of the bilinear mix, rounded to the nearest:
// (a x (256 - w) + b x w + 128) >> 8 for w 0 to 256 (0 gives a, 256 gives b).
inline uint8_t MixLinearChannel(uint32_t a, uint32_t b, uint32_t w) {
  return uint8_t((a * (256 - w) + b * w + 128) >> 8);
}

inline YColor MixLinear(const YColor& a, const YColor& b, uint32_t w) {
  return YColor{MixLinearChannel(a.Blue, b.Blue, w), MixLinearChannel(a.Green, b.Green, w),
                MixLinearChannel(a.Red, b.Red, w), MixLinearChannel(a.Alpha, b.Alpha, w)};
}

// The horizontal half of a bilinear row: out[i] mixes row[column[i]] and the
// pixel after it at weight[i] (0 to 256).
inline void StretchRowLinear(YColor* out, const YColor* row, const int32_t* column, const uint16_t* weight,
                             int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = MixLinear(row[column[i]], row[column[i] + 1], weight[i]);
}

// The vertical half: count pixels of top and bottom mixed at one weight (0 to
// 256) into out.
inline void MixRowsLinear(YColor* out, const YColor* top, const YColor* bottom, int32_t count, uint32_t weight) {
  for (int32_t i = 0; i < count; ++i) out[i] = MixLinear(top[i], bottom[i], weight);
}

// A bilinear sample at each pixel's own place: out[i] mixes the pair at
// pixels + offset[i] and the pair a row (stride pixels) below it across at
// weightX[i], then the two down at weightY[i].
inline void SampleRowLinear(YColor* out, const YColor* pixels, int32_t stride, const int32_t* offset,
                            const uint16_t* weightX, const uint16_t* weightY, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const YColor* p = pixels + offset[i];
    out[i] = MixLinear(MixLinear(p[0], p[1], weightX[i]), MixLinear(p[stride], p[stride + 1], weightX[i]), weightY[i]);
  }
}

// The nearest samples of a row: out[i] is row[column[i]].
inline void GatherRowNearest(YColor* out, const YColor* row, const int32_t* column, int32_t count) {
  for (int32_t i = 0; i < count; ++i) out[i] = row[column[i]];
}

// The sample places of count pixels of a turned blit's row, from column x at
// row position v (turn.V of the row): each pixel's pair offset into a source
// of width x height pixels (row x stride + column) and its two weights, as
// SampleRowLinear takes them, and in inside 1 where its turned position lies
// in the source rectangle, else 0. Every pixel gets its places, inside or not.
inline void TurnRowLinear(const YTurn& turn, float v, int32_t x, int32_t count, int32_t width, int32_t height,
                          int32_t stride, int32_t* offset, uint16_t* weightX, uint16_t* weightY, uint8_t* inside) {
  for (int32_t i = 0; i < count; ++i) {
    const float u = turn.U(x + i);
    const float sx = turn.X(u, v), sy = turn.Y(u, v);
    inside[i] = uint8_t(!(sx < turn.X0 || sx > turn.X1 || sy < turn.Y0 || sy > turn.Y1));
    const int32_t ix = YStretchIndex::LinearIndex(sx, width), iy = YStretchIndex::LinearIndex(sy, height);
    offset[i] = iy * stride + ix;
    weightX[i] = uint16_t(YStretchIndex::LinearWeight(sx, ix));
    weightY[i] = uint16_t(YStretchIndex::LinearWeight(sy, iy));
  }
}
