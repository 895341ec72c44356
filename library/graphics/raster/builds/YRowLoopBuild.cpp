// One build of the row loops: compiled three times, with TARNWICK_KERNEL_BUILD
// 1, 2 and 3, into the namespaces sse2, avx2 and avx512. Everything the loops
// inline (the blend operators included) is opened inside the build's
// namespace, so no code compiled for a wider instruction set can be picked by
// the linker for another build's callers.

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "dsp/kernels/KernelSimd.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorConversion.h"
#include "graphics/YDrawer.h"
#include "graphics/YGraphicsTypes.h"
#include "graphics/raster/YRowLoopBuilds.h"

namespace TARNWICK_KERNEL_NS {

#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoops.h"

namespace {

template <class Operator>
void FillRow(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  FillRowWith<Operator>(pixel, count, color, e);
}

template <class Operator>
bool SourceRow(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  return BlendSourceRowWith<Operator>(pixel, from, count, opacity);
}

template <class Operator>
bool MaskRow(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color) {
  return BlendMaskRowWith<Operator>(pixel, coverage, count, color);
}

// The table of this build, built at compile time from the one mode switch.
consteval YRowLoopTable MakeTable() {
  YRowLoopTable table{};
#if TARNWICK_KERNEL_BUILD == 1
  table.Name = "sse2";
#elif TARNWICK_KERNEL_BUILD == 2
  table.Name = "avx2";
#else
  table.Name = "avx512";
#endif
  for (int32_t mode = 1; mode < YRowLoopTable::kModes; ++mode) {
    YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
      table.Fill[mode] = &FillRow<Operator>;
      table.Source[mode] = &SourceRow<Operator>;
      table.Mask[mode] = &MaskRow<Operator>;
    });
  }
  return table;
}

}  // namespace

constinit const YRowLoopTable kRowLoops = MakeTable();

}  // namespace TARNWICK_KERNEL_NS
