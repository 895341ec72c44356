// The direct kernels of Soft 3 (shape type 2): the parabola c(u) = 1 - (u - 1)^2,
// which leaves 0 with slope 2 and meets 1 with slope 0 at u = 1. The kernels
// form d = u - 1 straight from the input (d = a * curveInputScale - 1 and the
// like) and shape with 1 - d * d; no division, library call or table.
//
// The SSE2 build rounds every operation. The wider builds fuse the curve
// argument (a * curveInputScale - 1), the plain kernel's k - (d * d) * k, the
// folding kernel's 1 - d * d (except in the AVX-512 16-lane step, which forms
// k - (d * d) * k like the plain kernel), and in the thresholded kernels
// d * d - 1 and threshold - (d * d - 1) * curveOutputScale.
//
// Every sample takes the build's widest step, those after the last whole step
// included (ShaperFrame.h), so a sample's value does not depend on its place
// in the block.

#include "kernels/ShaperFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace soft3 {
namespace {

// The shaped magnitude (1 - d * d) * k, with k = curveOutputScale * gain.
template <class L, bool SquareTimesK>
TARNWICK_SIMD typename L::V PeakScaled(typename L::V d, float k) {
  const auto one = L::Splat(1.0f), vk = L::Splat(k);
  if constexpr (!simd::kFused)
    return L::Mul(L::Sub(one, L::Mul(d, d)), vk);
  else if constexpr (SquareTimesK)
    return L::NegMulAdd(L::Mul(d, d), vk, vk);
  else
    return L::Mul(L::NegMulAdd(d, d, one), vk);
}

// The curve region of the thresholded kernels: ((1 - d * d) * curveOutputScale + threshold) * gain.
template <class L>
TARNWICK_SIMD typename L::V AboveThreshold(typename L::V d, float outputScale, float threshold, float gain) {
  const auto one = L::Splat(1.0f), vt = L::Splat(threshold), vo = L::Splat(outputScale);
  typename L::V m;
  if constexpr (simd::kFused)
    m = L::NegMulAdd(L::MulSub(d, d, one), vo, vt);
  else
    m = L::MulAdd(L::Sub(one, L::Mul(d, d)), vo, vt);
  return L::Mul(m, L::Splat(gain));
}

struct Plain : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto d = L::MulAdd(a, L::Splat(inputScale), L::Splat(-1.0f));
    return L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), PeakScaled<L, true>(d, k));
  }
};

struct Folding : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto u = L::Fold(a);
    const auto d = L::MulAdd(u, L::Splat(inputScale), L::Splat(-1.0f));
    return PeakScaled<L, L::kWidth == 16>(d, k);
  }
};

struct Thresholded : shaper::ThresholdedScales {
  using ThresholdedScales::ThresholdedScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto d = L::MulAdd(L::Sub(a, L::Splat(threshold)), L::Splat(inputScale), L::Splat(-1.0f));
    const auto m = AboveThreshold<L>(d, outputScale, threshold, gain);
    return shaper::ThresholdedRegions<L>(a, m, threshold, gain, ceiling);
  }
};

struct ThresholdedFolding {
  float threshold, gain, inputScale, outputScale, drive, span, spanScale;
  explicit ThresholdedFolding(const ShaperKernelParams& p)
      : threshold(p.threshold),
        gain(p.gain),
        inputScale(p.curveInputScale),
        outputScale(p.curveOutputScale),
        drive(p.drive),
        span(1.0f - p.threshold),
        spanScale((1.0f - p.threshold) * p.curveInputScale) {}

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto minusOne = L::Splat(-1.0f);
    const auto folded = L::Fold(L::Mul(L::Sub(a, L::Splat(threshold)), L::Splat(drive)));
    typename L::V d;
    if constexpr (simd::kFused)
      d = L::MulAdd(L::Mul(folded, L::Splat(span)), L::Splat(inputScale), minusOne);
    else
      d = L::MulAdd(folded, L::Splat(spanScale), minusOne);
    const auto m = AboveThreshold<L>(d, outputScale, threshold, gain);
    return shaper::BelowThreshold<L>(a, m, threshold, gain);
  }
};

}  // namespace
}  // namespace soft3

TARNWICK_SHAPER_DEFINE_DIRECT(Soft3, soft3::Plain, soft3::Folding, soft3::Thresholded, soft3::ThresholdedFolding)

}  // namespace TARNWICK_KERNEL_NS
