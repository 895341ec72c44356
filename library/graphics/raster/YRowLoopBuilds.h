#pragma once
// The row loops of every blend mode in three instruction-set builds: the
// templates of YRowLoops.h compiled once per build (builds/YRowLoopBuild.cpp)
// into the namespaces sse2, avx2 and avx512, each collected in one table.
// A build keeps its own loop only where it measured faster than the scalar
// loop; its other entries are the scalar templates compiled with the library
// (YScalarRowLoops). The arithmetic is integer, so every build writes exactly
// the pixels of the templates. The build is chosen once per process from the
// processor level, as the DSP kernel table chooses its builds:
//
//   RowLoops().Fill[BlendAdd](pixel, count, color, e);

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "graphics/YDrawer.h"

struct YRowLoopTable {
  using FillRow = void (*)(YColor* pixel, int32_t count, const YColor& color, uint32_t e);
  using SourceRow = bool (*)(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity);
  using MaskRow = bool (*)(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color);
  using StretchRow = void (*)(YColor* out, const YColor* row, const int32_t* column, const uint16_t* weight,
                              int32_t count);
  using MixRows = void (*)(YColor* out, const YColor* top, const YColor* bottom, int32_t count, uint32_t weight);
  using SampleRow = void (*)(YColor* out, const YColor* pixels, int32_t stride, const int32_t* offset,
                             const uint16_t* weightX, const uint16_t* weightY, int32_t count);
  static constexpr int32_t kModes = BlendDarkenByContrast + 1;

  const char* Name;  // "sse2", "avx2" or "avx512"
  // Indexed by blend mode (1 to 26); entry 0 is null.
  FillRow Fill[kModes];
  SourceRow Source[kModes];
  MaskRow Mask[kModes];
  // The bilinear samples, one set for every mode (StretchRowLinear,
  // MixRowsLinear and SampleRowLinear of YRowLoops.h).
  StretchRow StretchLinear;
  MixRows MixLinear;
  SampleRow SampleLinear;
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
