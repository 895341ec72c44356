#pragma once
// The vector layer of the kernel sources. Every kernel source is compiled three
// times with TARNWICK_KERNEL_BUILD set to 1 (SSE2, the x86-64 baseline), 2 (AVX2
// with FMA3 and BMI2) or 3 (AVX-512 F, BW and VL); this header then opens the
// matching namespace name TARNWICK_KERNEL_NS (sse2, avx2, avx512) and gives the
// kernels one set of operations over a float vector of kLanes lanes. The kernel
// tests compile some sources a fourth time, as the AVX-512 build with
// TARNWICK_KERNEL_EMULATED_AVX512 (namespace avx512emu): their AVX-512
// intrinsics then come from KernelSimdEmulation.h, which runs them on AVX2.
//
// Nothing defined here or in a kernel source may have linkage outside the build's
// namespace: an out-of-line copy of an AVX helper chosen by the linker for the
// baseline build would crash older processors. The build checks the objects.
//
// MulAdd is the one place where the builds differ in arithmetic: the AVX2 and
// AVX-512 builds fuse it (one rounding), the SSE2 build rounds the product and
// the sum. Kernels use it exactly where their fused form is wanted, and the
// one-element tails use the scalar forms below, so a result never depends on
// whether an element fell into a vector block.

#ifndef TARNWICK_KERNEL_BUILD
#error "kernel sources are compiled only through the kernel builds (TARNWICK_KERNEL_BUILD 1, 2 or 3)"
#endif

// GCC 12's AVX-512 headers start some intrinsics from a self-initialised
// "undefined" vector and then warn about it once inlined here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

#include "kernels/KernelBuilds.h"

#if TARNWICK_KERNEL_BUILD == 1
#define TARNWICK_KERNEL_NS sse2
#elif TARNWICK_KERNEL_BUILD == 2
#define TARNWICK_KERNEL_NS avx2
#if !defined(__AVX2__) || !defined(__FMA__) || !defined(__BMI2__)
#error "the AVX2 kernel build needs -mavx2 -mfma -mbmi2"
#endif
#elif TARNWICK_KERNEL_BUILD == 3 && defined(TARNWICK_KERNEL_EMULATED_AVX512)
// The AVX-512 bodies over SIMDe's AVX2 forms, for the kernel tests only.
#define TARNWICK_KERNEL_NS avx512emu
#elif TARNWICK_KERNEL_BUILD == 3
#define TARNWICK_KERNEL_NS avx512
#if !defined(__AVX512F__) || !defined(__AVX512BW__) || !defined(__AVX512VL__) || !defined(__FMA__)
#error "the AVX-512 kernel build needs -mavx512f -mavx512bw -mavx512vl -mavx2 -mfma -mbmi2"
#endif
#else
#error "unknown kernel build"
#endif

#define TARNWICK_SIMD [[gnu::always_inline]] inline

#ifdef TARNWICK_KERNEL_EMULATED_AVX512
#include "kernels/KernelSimdEmulation.h"
#endif

namespace TARNWICK_KERNEL_NS {
namespace simd {

// ---- scalar forms, used by the one-element tails ----------------------------

#if TARNWICK_KERNEL_BUILD == 1
constexpr bool kFused = false;
TARNWICK_SIMD float MulAdd(float a, float b, float c) { return a * b + c; }
TARNWICK_SIMD double MulAdd(double a, double b, double c) { return a * b + c; }
#else
constexpr bool kFused = true;
TARNWICK_SIMD float MulAdd(float a, float b, float c) { return __builtin_fmaf(a, b, c); }
TARNWICK_SIMD double MulAdd(double a, double b, double c) { return __builtin_fma(a, b, c); }
#endif

// The processor's min and max: the second operand when either is NaN or both are
// equal, as the vector forms below.
TARNWICK_SIMD float Min(float a, float b) { return a < b ? a : b; }
TARNWICK_SIMD float Max(float a, float b) { return a > b ? a : b; }

// Sign-bit operations, exact for zeros, infinities and NaN payloads.
TARNWICK_SIMD float FlipSign(float x) {
  return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) ^ 0x80000000u);
}
TARNWICK_SIMD float Magnitude(float x) {
  return __builtin_bit_cast(float, __builtin_bit_cast(uint32_t, x) & 0x7FFFFFFFu);
}

// ---- vectors -------------------------------------------------------------------

#if TARNWICK_KERNEL_BUILD == 1

constexpr int kLanes = 4;
using VF = __m128;
using VD = __m128d;  // half of a float vector's lanes, in double
using Mask = __m128;

TARNWICK_SIMD VF Load(const float* p) { return _mm_loadu_ps(p); }
TARNWICK_SIMD void Store(float* p, VF v) { _mm_storeu_ps(p, v); }
TARNWICK_SIMD VF Splat(float x) { return _mm_set1_ps(x); }
TARNWICK_SIMD VF Add(VF a, VF b) { return _mm_add_ps(a, b); }
TARNWICK_SIMD VF Sub(VF a, VF b) { return _mm_sub_ps(a, b); }
TARNWICK_SIMD VF Mul(VF a, VF b) { return _mm_mul_ps(a, b); }
TARNWICK_SIMD VF MulAdd(VF a, VF b, VF c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
TARNWICK_SIMD VF Min(VF a, VF b) { return _mm_min_ps(a, b); }
TARNWICK_SIMD VF Max(VF a, VF b) { return _mm_max_ps(a, b); }
TARNWICK_SIMD VF FlipSign(VF a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
TARNWICK_SIMD VF Magnitude(VF a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
TARNWICK_SIMD Mask AtLeast(VF a, VF b) { return _mm_cmpge_ps(a, b); }  // false for NaN
TARNWICK_SIMD Mask IsNaN(VF a) { return _mm_cmpunord_ps(a, a); }
TARNWICK_SIMD bool Any(Mask m) { return _mm_movemask_ps(m) != 0; }
TARNWICK_SIMD VF Select(Mask m, VF ifTrue, VF ifFalse) {
  return _mm_or_ps(_mm_and_ps(m, ifTrue), _mm_andnot_ps(m, ifFalse));
}

TARNWICK_SIMD VD SplatD(double x) { return _mm_set1_pd(x); }
TARNWICK_SIMD VD LoadD(const double* p) { return _mm_loadu_pd(p); }
TARNWICK_SIMD VD AddD(VD a, VD b) { return _mm_add_pd(a, b); }
TARNWICK_SIMD VF ToFloat(VD lo, VD hi) { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }

// Pairs (x, y) in neighbouring lanes: (x, x), (y, y), (y, x).
TARNWICK_SIMD VF Xor(VF a, VF b) { return _mm_xor_ps(a, b); }
TARNWICK_SIMD VF DuplicateEven(VF a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 2, 0, 0)); }
TARNWICK_SIMD VF DuplicateOdd(VF a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 1, 1)); }
TARNWICK_SIMD VF SwapPairs(VF a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }

TARNWICK_SIMD void StoreD(double* p, VD v) { _mm_storeu_pd(p, v); }
TARNWICK_SIMD VD SubD(VD a, VD b) { return _mm_sub_pd(a, b); }
TARNWICK_SIMD VD MulD(VD a, VD b) { return _mm_mul_pd(a, b); }
TARNWICK_SIMD VD DivD(VD a, VD b) { return _mm_div_pd(a, b); }
TARNWICK_SIMD VD SqrtD(VD a) { return _mm_sqrt_pd(a); }
TARNWICK_SIMD VD MulAddD(VD a, VD b, VD c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
TARNWICK_SIMD VD MinD(VD a, VD b) { return _mm_min_pd(a, b); }
TARNWICK_SIMD VD MaxD(VD a, VD b) { return _mm_max_pd(a, b); }
TARNWICK_SIMD VD XorD(VD a, VD b) { return _mm_xor_pd(a, b); }
TARNWICK_SIMD VD SwapPairsD(VD a) { return _mm_shuffle_pd(a, a, 1); }
TARNWICK_SIMD VD DuplicateEvenD(VD a) { return _mm_unpacklo_pd(a, a); }

#elif TARNWICK_KERNEL_BUILD == 2

constexpr int kLanes = 8;
using VF = __m256;
using VD = __m256d;
using Mask = __m256;

TARNWICK_SIMD VF Load(const float* p) { return _mm256_loadu_ps(p); }
TARNWICK_SIMD void Store(float* p, VF v) { _mm256_storeu_ps(p, v); }
TARNWICK_SIMD VF Splat(float x) { return _mm256_set1_ps(x); }
TARNWICK_SIMD VF Add(VF a, VF b) { return _mm256_add_ps(a, b); }
TARNWICK_SIMD VF Sub(VF a, VF b) { return _mm256_sub_ps(a, b); }
TARNWICK_SIMD VF Mul(VF a, VF b) { return _mm256_mul_ps(a, b); }
TARNWICK_SIMD VF MulAdd(VF a, VF b, VF c) { return _mm256_fmadd_ps(a, b, c); }
TARNWICK_SIMD VF Min(VF a, VF b) { return _mm256_min_ps(a, b); }
TARNWICK_SIMD VF Max(VF a, VF b) { return _mm256_max_ps(a, b); }
TARNWICK_SIMD VF FlipSign(VF a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
TARNWICK_SIMD VF Magnitude(VF a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
TARNWICK_SIMD VF Floor(VF a) { return _mm256_floor_ps(a); }
TARNWICK_SIMD Mask AtLeast(VF a, VF b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
TARNWICK_SIMD Mask IsNaN(VF a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
TARNWICK_SIMD bool Any(Mask m) { return _mm256_movemask_ps(m) != 0; }
TARNWICK_SIMD VF Select(Mask m, VF ifTrue, VF ifFalse) { return _mm256_blendv_ps(ifFalse, ifTrue, m); }

TARNWICK_SIMD VD SplatD(double x) { return _mm256_set1_pd(x); }
TARNWICK_SIMD VD LoadD(const double* p) { return _mm256_loadu_pd(p); }
TARNWICK_SIMD VD AddD(VD a, VD b) { return _mm256_add_pd(a, b); }
TARNWICK_SIMD VF ToFloat(VD lo, VD hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }

TARNWICK_SIMD VF Xor(VF a, VF b) { return _mm256_xor_ps(a, b); }
TARNWICK_SIMD VF DuplicateEven(VF a) { return _mm256_moveldup_ps(a); }
TARNWICK_SIMD VF DuplicateOdd(VF a) { return _mm256_movehdup_ps(a); }
TARNWICK_SIMD VF SwapPairs(VF a) { return _mm256_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }

TARNWICK_SIMD void StoreD(double* p, VD v) { _mm256_storeu_pd(p, v); }
TARNWICK_SIMD VD SubD(VD a, VD b) { return _mm256_sub_pd(a, b); }
TARNWICK_SIMD VD MulD(VD a, VD b) { return _mm256_mul_pd(a, b); }
TARNWICK_SIMD VD DivD(VD a, VD b) { return _mm256_div_pd(a, b); }
TARNWICK_SIMD VD SqrtD(VD a) { return _mm256_sqrt_pd(a); }
TARNWICK_SIMD VD MulAddD(VD a, VD b, VD c) { return _mm256_fmadd_pd(a, b, c); }
TARNWICK_SIMD VD MinD(VD a, VD b) { return _mm256_min_pd(a, b); }
TARNWICK_SIMD VD MaxD(VD a, VD b) { return _mm256_max_pd(a, b); }
TARNWICK_SIMD VD XorD(VD a, VD b) { return _mm256_xor_pd(a, b); }
TARNWICK_SIMD VD SwapPairsD(VD a) { return _mm256_permute_pd(a, 0x5); }
TARNWICK_SIMD VD DuplicateEvenD(VD a) { return _mm256_movedup_pd(a); }

#else

constexpr int kLanes = 16;
using VF = __m512;
using VD = __m512d;
using Mask = __mmask16;

TARNWICK_SIMD VF Load(const float* p) { return _mm512_loadu_ps(p); }
TARNWICK_SIMD void Store(float* p, VF v) { _mm512_storeu_ps(p, v); }
TARNWICK_SIMD VF Splat(float x) { return _mm512_set1_ps(x); }
TARNWICK_SIMD VF Add(VF a, VF b) { return _mm512_add_ps(a, b); }
TARNWICK_SIMD VF Sub(VF a, VF b) { return _mm512_sub_ps(a, b); }
TARNWICK_SIMD VF Mul(VF a, VF b) { return _mm512_mul_ps(a, b); }
TARNWICK_SIMD VF MulAdd(VF a, VF b, VF c) { return _mm512_fmadd_ps(a, b, c); }
TARNWICK_SIMD VF Min(VF a, VF b) { return _mm512_min_ps(a, b); }
TARNWICK_SIMD VF Max(VF a, VF b) { return _mm512_max_ps(a, b); }
TARNWICK_SIMD VF FlipSign(VF a) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_set1_epi32(int32_t(0x80000000u))));
}
TARNWICK_SIMD VF Magnitude(VF a) {
  return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_set1_epi32(0x7FFFFFFF)));
}
TARNWICK_SIMD VF Floor(VF a) { return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
TARNWICK_SIMD Mask AtLeast(VF a, VF b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
TARNWICK_SIMD Mask IsNaN(VF a) { return _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q); }
TARNWICK_SIMD bool Any(Mask m) { return m != 0; }
TARNWICK_SIMD VF Select(Mask m, VF ifTrue, VF ifFalse) { return _mm512_mask_blend_ps(m, ifFalse, ifTrue); }

TARNWICK_SIMD VD SplatD(double x) { return _mm512_set1_pd(x); }
TARNWICK_SIMD VD LoadD(const double* p) { return _mm512_loadu_pd(p); }
TARNWICK_SIMD VD AddD(VD a, VD b) { return _mm512_add_pd(a, b); }
TARNWICK_SIMD VF ToFloat(VD lo, VD hi) {
  const __m512d joined = _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps(lo))),
                                            _mm256_castps_pd(_mm512_cvtpd_ps(hi)), 1);
  return _mm512_castpd_ps(joined);
}

TARNWICK_SIMD VF Xor(VF a, VF b) {
  return _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
}
TARNWICK_SIMD VF DuplicateEven(VF a) { return _mm512_moveldup_ps(a); }
TARNWICK_SIMD VF DuplicateOdd(VF a) { return _mm512_movehdup_ps(a); }
TARNWICK_SIMD VF SwapPairs(VF a) { return _mm512_permute_ps(a, _MM_SHUFFLE(2, 3, 0, 1)); }

TARNWICK_SIMD void StoreD(double* p, VD v) { _mm512_storeu_pd(p, v); }
TARNWICK_SIMD VD SubD(VD a, VD b) { return _mm512_sub_pd(a, b); }
TARNWICK_SIMD VD MulD(VD a, VD b) { return _mm512_mul_pd(a, b); }
TARNWICK_SIMD VD DivD(VD a, VD b) { return _mm512_div_pd(a, b); }
TARNWICK_SIMD VD SqrtD(VD a) { return _mm512_sqrt_pd(a); }
TARNWICK_SIMD VD MulAddD(VD a, VD b, VD c) { return _mm512_fmadd_pd(a, b, c); }
TARNWICK_SIMD VD MinD(VD a, VD b) { return _mm512_min_pd(a, b); }
TARNWICK_SIMD VD MaxD(VD a, VD b) { return _mm512_max_pd(a, b); }
TARNWICK_SIMD VD XorD(VD a, VD b) {
  return _mm512_castsi512_pd(_mm512_xor_si512(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
}
TARNWICK_SIMD VD SwapPairsD(VD a) { return _mm512_permute_pd(a, 0x55); }
TARNWICK_SIMD VD DuplicateEvenD(VD a) { return _mm512_movedup_pd(a); }

#endif

// Double vectors hold half as many lanes as float vectors.
constexpr int kLanesD = kLanes / 2;
// Lanes of alternating values a, b, a, b, ... (a pair pattern).
TARNWICK_SIMD VF SplatPair(float a, float b) {
  float lanes[kLanes];
  for (int k = 0; k < kLanes; k += 2) lanes[k] = a, lanes[k + 1] = b;
  return Load(lanes);
}
TARNWICK_SIMD VD SplatPairD(double a, double b) {
  double lanes[kLanesD];
  for (int k = 0; k < kLanesD; k += 2) lanes[k] = a, lanes[k + 1] = b;
  return LoadD(lanes);
}
// Rounds toward minus infinity with the processor's round instruction (wider builds).
#if TARNWICK_KERNEL_BUILD != 1
TARNWICK_SIMD float Floor(float x) { return _mm_cvtss_f32(_mm_floor_ss(_mm_setzero_ps(), _mm_set_ss(x))); }
#endif

// ---- ramps ------------------------------------------------------------------------

// kLanes consecutive values of a double ramp, kept in two double vectors.
struct DoubleRamp {
  VD Low, High;

  // Lanes start + k * step: product then sum in the SSE2 build, fused in the others.
  TARNWICK_SIMD static DoubleRamp Begin(double start, double step) {
    double lanes[kLanes];
    for (int k = 0; k < kLanes; ++k) lanes[k] = MulAdd(double(k), step, start);
    return {LoadD(lanes), LoadD(lanes + kLanes / 2)};
  }
  TARNWICK_SIMD VF AsFloat() const { return ToFloat(Low, High); }
  TARNWICK_SIMD void Advance(VD delta) {
    Low = AddD(Low, delta);
    High = AddD(High, delta);
  }
};

// kLanes consecutive values start + k * step of a float ramp (single-precision
// multiply-add of the lane index).
TARNWICK_SIMD VF FloatRampLanes(float start, float step) {
  float lanes[kLanes];
  for (int k = 0; k < kLanes; ++k) lanes[k] = MulAdd(float(k), step, start);
  return Load(lanes);
}

}  // namespace simd
}  // namespace TARNWICK_KERNEL_NS
