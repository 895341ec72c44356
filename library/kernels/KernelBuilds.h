#pragma once
// The builds behind the kernel table's slots: every kernel that the library
// contains, declared once in each of the namespaces sse2, avx2 and avx512. Each
// kernel source is compiled three times, once per namespace and instruction set
// (see KernelSimd.h). Only the resolvers and tests name the builds; everyone else
// calls through gKernelTable.

#include <cstdint>

#include "kernels/KernelSlots.h"

#define TARNWICK_KERNEL_DECLARE_1(Name, R, P) R Name P;
#define TARNWICK_KERNEL_DECLARE_0(Name, R, P)
#define TARNWICK_KERNEL_DECLARE(n, Name, R, P, Builds, Present) TARNWICK_KERNEL_DECLARE_##Present(Name, R, P)

// Routines of a build that kernels of other families call, besides the slots:
// - OscPhaseOffsetWarp: out[i] = phases[i] + params[(first + i) >> (shift mod
//   32)], the phase-offset warp, with `first` the index of element 0 in the
//   caller's whole array (a kernel working block by block passes each block's
//   first element).
#define TARNWICK_KERNEL_ROUTINES                                                                              \
  void OscPhaseOffsetWarp(float* out, const float* phases, const float* params, int32_t first, int32_t shift, \
                          int32_t count);

namespace sse2 {
TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_DECLARE)
TARNWICK_KERNEL_ROUTINES
}
namespace avx2 {
TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_DECLARE)
TARNWICK_KERNEL_ROUTINES
}
namespace avx512 {
TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_DECLARE)
TARNWICK_KERNEL_ROUTINES
}

#undef TARNWICK_KERNEL_ROUTINES
#undef TARNWICK_KERNEL_DECLARE
#undef TARNWICK_KERNEL_DECLARE_0
#undef TARNWICK_KERNEL_DECLARE_1
