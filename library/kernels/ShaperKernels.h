#pragma once
// The waveshaper kernels of each build. Callers get them from the factory of
// kernel-table slot 144 (ShaperKernelFactory); only the builds' factories and the
// tests name them.
//
// Every shape group has one anti-aliased kernel and four direct kernels, one per
// (thresholded, folder) combination: <Group>Shaper (clear, clear),
// <Group>FoldingShaper (clear, set), <Group>ThresholdedShaper (set, clear) and
// <Group>ThresholdedFoldingShaper (set, set).

#include <cstdint>

#include "kernels/ShaperKernel.h"

#define TARNWICK_SHAPER_KERNEL_PARAMS \
  (const ShaperKernelParams* params, ShaperChannelState* state, const float* in, float* out, int32_t count)

#define TARNWICK_SHAPER_DECLARE_DIRECT(Group)                  \
  void Group##Shaper TARNWICK_SHAPER_KERNEL_PARAMS;            \
  void Group##FoldingShaper TARNWICK_SHAPER_KERNEL_PARAMS;     \
  void Group##ThresholdedShaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  void Group##ThresholdedFoldingShaper TARNWICK_SHAPER_KERNEL_PARAMS;

// The direct kernels of a group in the factory's order (thresholded, folder) =
// (clear, clear), (clear, set), (set, clear), (set, set).
#define TARNWICK_SHAPER_DIRECT_ROW(Group) \
  { &Group##Shaper, &Group##FoldingShaper, &Group##ThresholdedShaper, &Group##ThresholdedFoldingShaper }

// The anti-aliased kernels of every group but Soft 1 and Soft 4, whose AVX2
// kernels serve the AVX-512 level too.
#define TARNWICK_SHAPER_DECLARE_COMMON                       \
  void AntialiasedSoft2Shaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  void AntialiasedSoft3Shaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  void AntialiasedClip1Shaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  void AntialiasedClip2Shaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  void AntialiasedClip3Shaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  TARNWICK_SHAPER_DECLARE_DIRECT(Soft1)                      \
  TARNWICK_SHAPER_DECLARE_DIRECT(Soft2)                      \
  TARNWICK_SHAPER_DECLARE_DIRECT(Soft3)                      \
  TARNWICK_SHAPER_DECLARE_DIRECT(Soft4)                      \
  TARNWICK_SHAPER_DECLARE_DIRECT(Clip1)                      \
  TARNWICK_SHAPER_DECLARE_DIRECT(Clip2)                      \
  TARNWICK_SHAPER_DECLARE_DIRECT(Clip3)

#define TARNWICK_SHAPER_DECLARE_OWN_SOFT1_SOFT4              \
  void AntialiasedSoft1Shaper TARNWICK_SHAPER_KERNEL_PARAMS; \
  void AntialiasedSoft4Shaper TARNWICK_SHAPER_KERNEL_PARAMS;

namespace sse2 {
TARNWICK_SHAPER_DECLARE_COMMON
TARNWICK_SHAPER_DECLARE_OWN_SOFT1_SOFT4
}  // namespace sse2
namespace avx2 {
TARNWICK_SHAPER_DECLARE_COMMON
TARNWICK_SHAPER_DECLARE_OWN_SOFT1_SOFT4
}  // namespace avx2
namespace avx512 {
TARNWICK_SHAPER_DECLARE_COMMON
}  // namespace avx512

#undef TARNWICK_SHAPER_DECLARE_COMMON
#undef TARNWICK_SHAPER_DECLARE_OWN_SOFT1_SOFT4
