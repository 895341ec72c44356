#pragma once
// The AVX-512 bodies of FFTKernels.cpp and DetectorColumnKernels.cpp compiled
// once more for the kernel tests, with their AVX-512 intrinsics taken from
// SIMDe's AVX2 forms (kernels/KernelSimdEmulation.h), in the namespace
// avx512emu: they run wherever the AVX2 build runs, so a processor without
// AVX-512 tests the sixteen-lane code too. The other kernel sources have no
// emulated build.

#include <cstdint>

// A program built without them (TARNWICK_NO_EMULATED_AVX512: a tree whose
// kernel tests only run under qemu) has weak, null references; the tests of
// the emulated build then skip.
#ifdef TARNWICK_NO_EMULATED_AVX512
#define TARNWICK_EMULATED_AVX512_DECLARATION [[gnu::weak]]
constexpr bool kEmulatedAvx512Built = false;
#else
#define TARNWICK_EMULATED_AVX512_DECLARATION
constexpr bool kEmulatedAvx512Built = true;
#endif

struct FFTPlan;
struct DetectorColumnStep;
struct DetectorColumnGains;
struct DetectorColumnBank;

namespace avx512emu {
TARNWICK_EMULATED_AVX512_DECLARATION void FFTForward(const FFTPlan* plan, float* data, float* work);
TARNWICK_EMULATED_AVX512_DECLARATION void FFTForwardWindowed(const FFTPlan* plan, const float* in, const float* window,
                                                             float* out, float* work);
TARNWICK_EMULATED_AVX512_DECLARATION void FFTInverse(const FFTPlan* plan, float* data, float* work);
TARNWICK_EMULATED_AVX512_DECLARATION void DetectorColumnSteps(const DetectorColumnStep* step, int32_t count);
TARNWICK_EMULATED_AVX512_DECLARATION void DetectorColumnLogGains(const DetectorColumnGains* gains, int32_t count);
// The name of the first of the emulation's own intrinsic forms whose lanes
// differ from the AVX2 instructions' (or their definition's), or null.
TARNWICK_EMULATED_AVX512_DECLARATION const char* FirstWrongEmulatedIntrinsic();
TARNWICK_EMULATED_AVX512_DECLARATION void DetectorColumnBankSteps(const DetectorColumnBank* bank, int32_t first,
                                                                  int32_t count);
}  // namespace avx512emu
