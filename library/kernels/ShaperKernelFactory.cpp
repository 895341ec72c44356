// The waveshaper kernel factory of each build (kernel-table slot 144): the
// anti-aliased kernel of the type's group, or one of its four direct kernels by
// (thresholded, folder). Types 7 and 8 share the kernels of types 1 and 6; a type
// outside 0 to 8 (compared unsigned, so negative ones too) gives null.

#include "kernels/KernelSimd.h"
#include "kernels/ShaperKernels.h"

namespace TARNWICK_KERNEL_NS {

namespace {

// The AVX-512 level has no anti-aliased kernels of its own for Soft 1 and
// Soft 4: it runs the AVX2 ones.
#if TARNWICK_KERNEL_BUILD == 3
#define TARNWICK_ANTIALIASED_SOFT1_SOFT4 avx2::
#else
#define TARNWICK_ANTIALIASED_SOFT1_SOFT4
#endif

constexpr ShaperKernel kAntialiased[kShaperGroupCount] = {
    &TARNWICK_ANTIALIASED_SOFT1_SOFT4 AntialiasedSoft1Shaper,
    &AntialiasedSoft2Shaper,
    &AntialiasedSoft3Shaper,
    &TARNWICK_ANTIALIASED_SOFT1_SOFT4 AntialiasedSoft4Shaper,
    &AntialiasedClip1Shaper,
    &AntialiasedClip2Shaper,
    &AntialiasedClip3Shaper,
};

#undef TARNWICK_ANTIALIASED_SOFT1_SOFT4

// By group, then by (thresholded, folder) as 2 * thresholded + folder.
constexpr ShaperKernel kDirect[kShaperGroupCount][4] = {
    TARNWICK_SHAPER_DIRECT_ROW(Soft1), TARNWICK_SHAPER_DIRECT_ROW(Soft2), TARNWICK_SHAPER_DIRECT_ROW(Soft3),
    TARNWICK_SHAPER_DIRECT_ROW(Soft4), TARNWICK_SHAPER_DIRECT_ROW(Clip1), TARNWICK_SHAPER_DIRECT_ROW(Clip2),
    TARNWICK_SHAPER_DIRECT_ROW(Clip3),
};

}  // namespace

ShaperKernel ShaperKernelFactory(uint8_t antialiased, uint8_t thresholded, uint8_t folder, int32_t type) {
  if (uint32_t(type) >= uint32_t(kShaperTypeCount)) return nullptr;
  const int32_t group = ShaperGroupOf(type);
  if (antialiased != 0) return kAntialiased[group];
  return kDirect[group][(thresholded != 0 ? 2 : 0) + (folder != 0 ? 1 : 0)];
}

}  // namespace TARNWICK_KERNEL_NS
