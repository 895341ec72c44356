#pragma once
// The builds behind the kernel table's slots: every kernel that the library
// contains, declared once in each of the namespaces sse2, avx2 and avx512. Each
// kernel source is compiled three times, once per namespace and instruction set
// (see KernelSimd.h). Only the resolvers and tests name the builds; everyone else
// calls through gKernelTable.

#include <cstdint>

#include "dsp/kernels/KernelSlots.h"

#define TARNWICK_KERNEL_DECLARE_1(Name, R, P) R Name P;
#define TARNWICK_KERNEL_DECLARE_0(Name, R, P)
#define TARNWICK_KERNEL_DECLARE(n, Name, R, P, Builds, Present) TARNWICK_KERNEL_DECLARE_##Present(Name, R, P)

namespace sse2 {
TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_DECLARE)
}
namespace avx2 {
TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_DECLARE)
}
namespace avx512 {
TARNWICK_KERNEL_SLOTS(TARNWICK_KERNEL_DECLARE)
}

#undef TARNWICK_KERNEL_DECLARE
#undef TARNWICK_KERNEL_DECLARE_0
#undef TARNWICK_KERNEL_DECLARE_1
