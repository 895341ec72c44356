#pragma once
// The frame every direct waveshaper kernel shares; included only by kernel
// sources. A shape supplies the magnitude m(a) of its curve for a = |x| (see
// Soft3ShaperKernels.cpp); the frame does the rest:
//
//   - the parameter block is copied once at entry, so a change during a call
//     does not reach it;
//   - the sign: s = -m for x < 0 (strictly: -0.0 gives +m), else m;
//   - the even term asymmetry * g * g with g = min(|s|, |s - x|), only when
//     (double)asymmetry > 1e-8; the choice is made once, between two loop bodies;
//   - the blend: x * (1 - mix) + (s + even) * mix;
//   - the steps: the build's widest lanes only (4 in the SSE2 build, 8 in the
//     AVX2 build, 16 in the AVX-512 build); the samples after the last whole
//     step take one more step on a zero-padded copy, so every sample is shaped
//     by the same arithmetic wherever it falls in a block (ShapeSteps). Steps
//     run in index order and load before they store, so processing in place
//     is exact.
//
// Lane types give one set of operations over 4, 8 and 16 floats, so a shape
// writes each formula once; MulAdd, NegMulAdd and MulSub are fused in the AVX
// builds and rounded twice in the SSE2 build.

#include <cstdint>
#include <cstring>

#include "kernels/KernelSimd.h"
#include "kernels/ShaperKernel.h"
#include "kernels/ShaperKernels.h"

namespace TARNWICK_KERNEL_NS {
namespace shaper {

// Triangle of period 2 from the int32 truncation n of w: fold(w) = w - n when n
// is even, 1 - (w - n) when odd. From 2^31 on the conversion overflows (it gives
// INT32_MIN); every float there is an even integer, so the fold is 0.
constexpr float kFoldIntegerLimit = 2147483648.0f;

struct Lane4 {
  static constexpr int kWidth = 4;
  using V = __m128;
  using M = __m128;
  static V Load(const float* p) { return _mm_loadu_ps(p); }
  static void Store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V Splat(float x) { return _mm_set1_ps(x); }
  static V Add(V a, V b) { return _mm_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm_mul_ps(a, b); }
#if TARNWICK_KERNEL_BUILD == 1
  static V MulAdd(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  static V NegMulAdd(V a, V b, V c) { return _mm_sub_ps(c, _mm_mul_ps(a, b)); }
  static V MulSub(V a, V b, V c) { return _mm_sub_ps(_mm_mul_ps(a, b), c); }
  static V Select(M m, V ifTrue, V ifFalse) { return _mm_or_ps(_mm_and_ps(m, ifTrue), _mm_andnot_ps(m, ifFalse)); }
#else
  static V MulAdd(V a, V b, V c) { return _mm_fmadd_ps(a, b, c); }
  static V NegMulAdd(V a, V b, V c) { return _mm_fnmadd_ps(a, b, c); }
  static V MulSub(V a, V b, V c) { return _mm_fmsub_ps(a, b, c); }
  static V Select(M m, V ifTrue, V ifFalse) { return _mm_blendv_ps(ifFalse, ifTrue, m); }
#endif
  static V Min(V a, V b) { return _mm_min_ps(a, b); }
  static V Abs(V a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a); }
  static V Negate(V a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
  static M Less(V a, V b) { return _mm_cmplt_ps(a, b); }
  static M AtLeast(V a, V b) { return _mm_cmpge_ps(a, b); }
  static V Fold(V w) {
    const __m128i n = _mm_cvttps_epi32(w);
    const V f = _mm_sub_ps(w, _mm_cvtepi32_ps(n));
    const __m128i one = _mm_set1_epi32(1);
    const M odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(n, one), one));
    return Select(AtLeast(w, Splat(kFoldIntegerLimit)), Splat(0.0f), Select(odd, _mm_sub_ps(_mm_set1_ps(1.0f), f), f));
  }
};

#if TARNWICK_KERNEL_BUILD >= 2
struct Lane8 {
  static constexpr int kWidth = 8;
  using V = __m256;
  using M = __m256;
  static V Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static V Splat(float x) { return _mm256_set1_ps(x); }
  static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  static V MulAdd(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
  static V NegMulAdd(V a, V b, V c) { return _mm256_fnmadd_ps(a, b, c); }
  static V MulSub(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }
  static V Min(V a, V b) { return _mm256_min_ps(a, b); }
  static V Abs(V a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
  static V Negate(V a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
  static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static M AtLeast(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static V Select(M m, V ifTrue, V ifFalse) { return _mm256_blendv_ps(ifFalse, ifTrue, m); }
  static V Fold(V w) {
    const __m256i n = _mm256_cvttps_epi32(w);
    const V f = _mm256_sub_ps(w, _mm256_cvtepi32_ps(n));
    const __m256i one = _mm256_set1_epi32(1);
    const M odd = _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(n, one), one));
    return Select(AtLeast(w, Splat(kFoldIntegerLimit)), Splat(0.0f),
                  Select(odd, _mm256_sub_ps(_mm256_set1_ps(1.0f), f), f));
  }
};
#endif

#if TARNWICK_KERNEL_BUILD == 3
struct Lane16 {
  static constexpr int kWidth = 16;
  using V = __m512;
  using M = __mmask16;
  static V Load(const float* p) { return _mm512_loadu_ps(p); }
  static void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
  static V Splat(float x) { return _mm512_set1_ps(x); }
  static V Add(V a, V b) { return _mm512_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
  static V MulAdd(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  static V NegMulAdd(V a, V b, V c) { return _mm512_fnmadd_ps(a, b, c); }
  static V MulSub(V a, V b, V c) { return _mm512_fmsub_ps(a, b, c); }
  static V Min(V a, V b) { return _mm512_min_ps(a, b); }
  static V Abs(V a) { return simd::Magnitude(a); }
  static V Negate(V a) { return simd::FlipSign(a); }
  static M Less(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  static M AtLeast(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GE_OQ); }
  static V Select(M m, V ifTrue, V ifFalse) { return _mm512_mask_blend_ps(m, ifFalse, ifTrue); }
  static V Fold(V w) {
    const __m512i n = _mm512_cvttps_epi32(w);
    const V f = _mm512_sub_ps(w, _mm512_cvtepi32_ps(n));
    const M odd = _mm512_test_epi32_mask(n, _mm512_set1_epi32(1));
    return Select(AtLeast(w, Splat(kFoldIntegerLimit)), Splat(0.0f),
                  Select(odd, _mm512_sub_ps(_mm512_set1_ps(1.0f), f), f));
  }
};
#endif

// What the kernels without a threshold read of the block: k = gain *
// curveOutputScale, the curve input scale and the ceiling (of the plain kernel).
struct CurveScales {
  float k, inputScale, ceiling;
  explicit CurveScales(const ShaperKernelParams& p)
      : k(p.gain * p.curveOutputScale), inputScale(p.curveInputScale), ceiling(p.ceiling) {}
};

// What a thresholded (non-folding) kernel reads of the block.
struct ThresholdedScales {
  float threshold, gain, inputScale, outputScale, ceiling;
  explicit ThresholdedScales(const ShaperKernelParams& p)
      : threshold(p.threshold),
        gain(p.gain),
        inputScale(p.curveInputScale),
        outputScale(p.curveOutputScale),
        ceiling(p.ceiling) {}
};

// What a thresholded folding kernel reads of the block, with the per-call
// span (1 - threshold) * curveInputScale (curveInputScale - threshold *
// curveInputScale in one rounding in the fused builds), and its curve argument
// fold((a - threshold) * drive) * span.
struct ThresholdedFoldingScales {
  float threshold, gain, outputScale, drive, spanScale;
  explicit ThresholdedFoldingScales(const ShaperKernelParams& p)
      : threshold(p.threshold),
        gain(p.gain),
        outputScale(p.curveOutputScale),
        drive(p.drive),
        spanScale(simd::kFused ? simd::MulAdd(-p.curveInputScale, p.threshold, p.curveInputScale)
                               : (1.0f - p.threshold) * p.curveInputScale) {}

  template <class L>
  TARNWICK_SIMD typename L::V FoldedArgument(typename L::V a) const {
    return L::Mul(L::Fold(L::Mul(L::Sub(a, L::Splat(threshold)), L::Splat(drive))), L::Splat(spanScale));
  }
};

// The regions of the thresholded kernels around the curve region's magnitude
// m: gain * a below the threshold, m from it up (to the ceiling from 1 on, when
// the kernel holds one).
template <class L>
TARNWICK_SIMD typename L::V BelowThreshold(typename L::V a, typename L::V m, float threshold, float gain) {
  return L::Select(L::Less(a, L::Splat(threshold)), L::Mul(L::Splat(gain), a), m);
}
template <class L>
TARNWICK_SIMD typename L::V ThresholdedRegions(typename L::V a, typename L::V m, float threshold, float gain,
                                               float ceiling) {
  return BelowThreshold<L>(a, L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), m), threshold, gain);
}

// Quotients without a division in the vector steps: the processor's reciprocal
// estimate r of the denominator (12 bits; 14 in the AVX-512 16-lane step) and
// one Newton step on q = h * r, in each build's association.
template <class L>
TARNWICK_SIMD typename L::V ReciprocalEstimate(typename L::V d) {
  if constexpr (L::kWidth == 4) return _mm_rcp_ps(d);
#if TARNWICK_KERNEL_BUILD >= 2
  else if constexpr (L::kWidth == 8)
    return _mm256_rcp_ps(d);
#endif
#if TARNWICK_KERNEL_BUILD == 3
  else if constexpr (L::kWidth == 16)
    return _mm512_rcp14_ps(d);
#endif
}

// h / d as the refined estimate.
template <class L>
TARNWICK_SIMD typename L::V Quotient(typename L::V h, typename L::V d) {
  const auto r = ReciprocalEstimate<L>(d);
  const auto q = L::Mul(h, r);
  if constexpr (simd::kFused)
    return L::NegMulAdd(r, L::MulSub(q, d, h), q);
  else
    return L::Add(L::Mul(L::Sub(h, L::Mul(d, q)), r), q);
}

// (h / d + threshold) * gain; the SSE2 vector steps add the threshold to q
// before the correction.
template <class L>
TARNWICK_SIMD typename L::V QuotientAboveThreshold(typename L::V h, typename L::V d, float threshold, float gain) {
  const auto vt = L::Splat(threshold), vg = L::Splat(gain);
  if constexpr (simd::kFused) {
    return L::Mul(L::Add(Quotient<L>(h, d), vt), vg);
  } else {
    const auto r = ReciprocalEstimate<L>(d);
    const auto q = L::Mul(h, r);
    return L::Mul(L::Add(L::Add(q, vt), L::Mul(L::Sub(h, L::Mul(d, q)), r)), vg);
  }
}

// A library function of one float on every lane, one call per lane.
template <class L, class F>
TARNWICK_SIMD typename L::V EachLane(typename L::V y, F f) {
  alignas(64) float lanes[L::kWidth];
  L::Store(lanes, y);
  for (float& lane : lanes) lane = f(lane);
  return L::Load(lanes);
}

// A curve that the library computes in the SSE2 build (one call per lane;
// Library is the single-precision function as a function object) and that
// Inline::Of<L> computes in the AVX2 and AVX-512 builds.
template <class Library, class Inline>
struct LibraryCurve {
  template <class L>
  TARNWICK_SIMD static typename L::V Of(typename L::V u) {
    if constexpr (!simd::kFused)
      return EachLane<L>(u, Library{});
    else
      return Inline::template Of<L>(u);
  }
};

// The four shapes of a curve c that the library computes (sine, arc tangent,
// hyperbolic tangent), with Curve::Of<L>(u) its value on every lane: k * c(a * curveInputScale) with
// the ceiling; k * c(fold(a) * curveInputScale); the thresholded forms
// (c * curveOutputScale + threshold) * gain, fused in the wider builds.

// (threshold + curveOutputScale * c) * gain.
template <class L>
TARNWICK_SIMD typename L::V CurveAboveThreshold(typename L::V curve, float outputScale, float threshold, float gain) {
  return L::Mul(L::MulAdd(L::Splat(outputScale), curve, L::Splat(threshold)), L::Splat(gain));
}

template <class Curve>
struct LibraryCurvePlain : CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = L::Mul(L::Splat(k), Curve::template Of<L>(L::Mul(L::Splat(inputScale), a)));
    return L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), m);
  }
};

template <class Curve>
struct LibraryCurveFolding : CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto curve = Curve::template Of<L>(L::Mul(L::Splat(inputScale), L::Fold(a)));
    return L::Mul(L::Splat(k), curve);
  }
};

template <class Curve>
struct LibraryCurveThresholded : ThresholdedScales {
  using ThresholdedScales::ThresholdedScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto curve = Curve::template Of<L>(L::Mul(L::Splat(inputScale), L::Sub(a, L::Splat(threshold))));
    const auto m = CurveAboveThreshold<L>(curve, outputScale, threshold, gain);
    return ThresholdedRegions<L>(a, m, threshold, gain, ceiling);
  }
};

template <class Curve>
struct LibraryCurveThresholdedFolding : ThresholdedFoldingScales {
  using ThresholdedFoldingScales::ThresholdedFoldingScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = CurveAboveThreshold<L>(Curve::template Of<L>(FoldedArgument<L>(a)), outputScale, threshold, gain);
    return BelowThreshold<L>(a, m, threshold, gain);
  }
};

// The per-call blend constants.
struct Blend {
  float mix, oneMinusMix, asymmetry;
  explicit Blend(const ShaperKernelParams& p) : mix(p.mix), oneMinusMix(1.0f - p.mix), asymmetry(p.asymmetry) {}
};

// One step of L::kWidth samples.
template <class L, bool Even, class Shape>
TARNWICK_SIMD void ShapeStep(const Shape& shape, const Blend& blend, const float* in, float* out) {
  using V = typename L::V;
  const V x = L::Load(in);
  const V m = shape.template Magnitude<L>(L::Abs(x));
  const V s = L::Select(L::Less(x, L::Splat(0.0f)), L::Negate(m), m);
  const V dry = L::Mul(x, L::Splat(blend.oneMinusMix));
  V y;
  if constexpr (Even) {
    const V g = L::Min(L::Abs(s), L::Abs(L::Sub(s, x)));
    y = L::MulAdd(L::MulAdd(L::Mul(g, g), L::Splat(blend.asymmetry), s), L::Splat(blend.mix), dry);
  } else {
    y = L::MulAdd(s, L::Splat(blend.mix), dry);
  }
  L::Store(out, y);
}

// The block in steps of the build's widest lanes; the samples after the last
// whole step go through one more step of the same lanes, padded with zeros.
// Every sample is thus shaped by the same arithmetic wherever it falls in a
// block, so the output does not depend on how the host cuts its blocks
// (narrower steps, or a step of one sample, would round differently).
template <bool Even, class Shape>
TARNWICK_SIMD void ShapeSteps(const Shape& shape, const Blend& blend, const float* in, float* out, int32_t count) {
#if TARNWICK_KERNEL_BUILD == 1
  using L = Lane4;
#elif TARNWICK_KERNEL_BUILD == 3
  using L = Lane16;
#else
  using L = Lane8;
#endif
  int32_t i = 0;
  for (; count - i >= L::kWidth; i += L::kWidth) ShapeStep<L, Even>(shape, blend, in + i, out + i);
  if (i < count) {
    alignas(64) float lanes[L::kWidth] = {};
    const size_t bytes = size_t(count - i) * sizeof(float);
    std::memcpy(lanes, in + i, bytes);
    ShapeStep<L, Even>(shape, blend, lanes, lanes);
    std::memcpy(out + i, lanes, bytes);
  }
}

// A direct kernel: Shape is constructed from the copied parameter block and
// forms its per-call products there.
template <class Shape>
TARNWICK_SIMD void RunDirectShaper(const ShaperKernelParams* params, const float* in, float* out, int32_t count) {
  if (count <= 0) return;
  const ShaperKernelParams p = *params;
  const Shape shape(p);
  const Blend blend(p);
  if (double(p.asymmetry) > 1e-8)
    ShapeSteps<true>(shape, blend, in, out, count);
  else
    ShapeSteps<false>(shape, blend, in, out, count);
}

}  // namespace shaper
}  // namespace TARNWICK_KERNEL_NS

// Defines the four direct kernels of Group from the library-curve shapes of Curve.
#define TARNWICK_SHAPER_DEFINE_LIBRARY_CURVE(Group, Curve)                                                   \
  TARNWICK_SHAPER_DEFINE_DIRECT(Group, shaper::LibraryCurvePlain<Curve>, shaper::LibraryCurveFolding<Curve>, \
                                shaper::LibraryCurveThresholded<Curve>,                                      \
                                shaper::LibraryCurveThresholdedFolding<Curve>)

// Defines the four direct kernels of Group from its four shapes.
#define TARNWICK_SHAPER_DEFINE_DIRECT(Group, Plain, Folding, Thresholded, ThresholdedFolding) \
  void Group##Shaper TARNWICK_SHAPER_KERNEL_PARAMS {                                          \
    (void)state;                                                                              \
    shaper::RunDirectShaper<Plain>(params, in, out, count);                                   \
  }                                                                                           \
  void Group##FoldingShaper TARNWICK_SHAPER_KERNEL_PARAMS {                                   \
    (void)state;                                                                              \
    shaper::RunDirectShaper<Folding>(params, in, out, count);                                 \
  }                                                                                           \
  void Group##ThresholdedShaper TARNWICK_SHAPER_KERNEL_PARAMS {                               \
    (void)state;                                                                              \
    shaper::RunDirectShaper<Thresholded>(params, in, out, count);                             \
  }                                                                                           \
  void Group##ThresholdedFoldingShaper TARNWICK_SHAPER_KERNEL_PARAMS {                        \
    (void)state;                                                                              \
    shaper::RunDirectShaper<ThresholdedFolding>(params, in, out, count);                      \
  }
