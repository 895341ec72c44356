#pragma once
// The row loops of every blend mode in three instruction-set builds: the
// templates of YRowLoops.h compiled once per build (builds/YRowLoopBuild.cpp)
// into the namespaces sse2, avx2 and avx512, each collected in one table.
// A build keeps its own loop only where it measured faster than the scalar
// loop; its other entries are the scalar templates compiled with the library
// (YScalarRowLoops). The arithmetic is integer (the turned blit's places: the
// same single-float operations in the same order, never fused), so every
// build writes exactly the pixels of the templates. The build is chosen once per process from the
// processor level, as the DSP kernel table chooses its builds:
//
//   RowLoops().Fill[BlendAdd](pixel, count, color, e);

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YDrawer.h"

// The mapping of a turned blit, worked out once per call: pixel (x, y) sits
// at u = U(x), v = V(y) from the source rectangle's centre before the turn,
// and samples at (X(u, v), Y(u, v)).
struct YTurn {
  float X0, Y0, X1, Y1;
  float Sin, Cos, CentreX, CentreY, OffsetX, OffsetY, SpanX, SpanY, InverseX, InverseY;
  int64_t Left, Top;
  YTurn(float x0, float y0, float x1, float y1, float sn, float cs, int64_t left, int64_t top, int64_t destSpanX,
        int64_t destSpanY)
      : X0(x0),
        Y0(y0),
        X1(x1),
        Y1(y1),
        Sin(sn),
        Cos(cs),
        CentreX((x1 + x0) * 0.5f),
        CentreY((y1 + y0) * 0.5f),
        OffsetX(x0 - CentreX),
        OffsetY(y0 - CentreY),
        SpanX(x1 - x0),
        SpanY(y1 - y0),
        InverseX(destSpanX != 0 ? 1.0f / float(destSpanX) : 0.0f),
        InverseY(destSpanY != 0 ? 1.0f / float(destSpanY) : 0.0f),
        Left(left),
        Top(top) {}
  float U(int32_t x) const { return (float(x - Left) * SpanX) * InverseX + OffsetX; }
  float V(int32_t y) const { return (float(y - Top) * SpanY) * InverseY + OffsetY; }
  float X(float u, float v) const { return (u * Cos + CentreX) - v * Sin; }
  float Y(float u, float v) const { return v * Cos + (u * Sin + CentreY); }
};

struct YRowLoopTable {
  using FillRow = void (*)(YColor* pixel, int32_t count, const YColor& color, uint32_t e);
  using SourceRow = bool (*)(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity);
  using MaskRow = bool (*)(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color);
  using StretchRow = void (*)(YColor* out, const YColor* row, const int32_t* column, const uint16_t* weight,
                              int32_t count);
  using MixRows = void (*)(YColor* out, const YColor* top, const YColor* bottom, int32_t count, uint32_t weight);
  using GatherRow = void (*)(YColor* out, const YColor* row, const int32_t* column, int32_t count);
  using SampleRow = void (*)(YColor* out, const YColor* pixels, int32_t stride, const int32_t* offset,
                             const uint16_t* weightX, const uint16_t* weightY, int32_t count);
  using TurnRow = void (*)(const YTurn& turn, float v, int32_t x, int32_t count, int32_t width, int32_t height,
                           int32_t stride, int32_t* offset, uint16_t* weightX, uint16_t* weightY, uint8_t* inside);
  static constexpr int32_t kModes = BlendDarkenByContrast + 1;

  const char* Name;  // "sse2", "avx2" or "avx512"
  // Indexed by blend mode (1 to 26); entry 0 is null.
  FillRow Fill[kModes];
  SourceRow Source[kModes];
  MaskRow Mask[kModes];
  // The bilinear samples, one set for every mode (StretchRowLinear,
  // MixRowsLinear and SampleRowLinear of YRowLoops.h), and the sample places
  // of a turned blit's row (TurnRowLinear); and the nearest samples of a row
  // (GatherRowNearest).
  StretchRow StretchLinear;
  MixRows MixLinear;
  SampleRow SampleLinear;
  TurnRow TurnLinear;
  GatherRow GatherNearest;
};

// The scalar templates of one mode, compiled with the rest of the library at
// the baseline instruction set (YRowLoopBuilds.cpp instantiates every mode):
// the loops a build takes where its own instruction set gains nothing.
template <int32_t Mode>
struct YScalarRowLoops {
  static void Fill(YColor* pixel, int32_t count, const YColor& color, uint32_t e);
  static bool Source(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity);
  static bool Mask(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color);
};

// The scalar loops of every mode in one table (named "scalar").
extern const YRowLoopTable kScalarRowLoops;

namespace sse2 {
extern const YRowLoopTable kRowLoops;
}
namespace avx2 {
extern const YRowLoopTable kRowLoops;
}
namespace avx512 {
extern const YRowLoopTable kRowLoops;
}

// The table a process at processor level `level` (GetCpuLevel's scale, 0 to
// 9) uses: AVX-512 above 8, AVX2 at 8, SSE2 below.
const YRowLoopTable& RowLoopsForLevel(int level);

// The table of this processor, chosen on the first call and kept.
const YRowLoopTable& RowLoops();
