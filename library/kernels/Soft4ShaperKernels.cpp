// The direct kernels of Soft 4 (shape type 3): the rational curve
// c(u) = u / (1 + u^2), slope 1 at 0 and flat at its peak 1/2 at u = 1. The
// kernels write gain * curveOutputScale * c(k * v) as G * v / (1 + (k * v)^2)
// (curveOutputScale * curveInputScale is 1 for this curve), so they read no
// curveOutputScale; k = curveInputScale stands only in the denominator.
//
// The steps never divide: the processor's reciprocal estimate r of the
// denominator d (12 bits; 14 in the AVX-512 16-lane step) and one Newton step
// refine the quotient q = h * r to q + r * (h - d * q), in the association of
// each build. The wider builds fuse the denominator fma(k * v, k * v, 1).

#include "kernels/ShaperFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace soft4 {
namespace {

// 1 + (k * v)^2.
template <class L>
TARNWICK_SIMD typename L::V Denominator(typename L::V v, float k) {
  const auto kv = L::Mul(L::Splat(k), v);
  return L::MulAdd(kv, kv, L::Splat(1.0f));
}

struct Plain {
  float gain, inputScale, ceiling;
  explicit Plain(const ShaperKernelParams& p) : gain(p.gain), inputScale(p.curveInputScale), ceiling(p.ceiling) {}

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = shaper::Quotient<L>(L::Mul(L::Splat(gain), a), Denominator<L>(a, inputScale));
    return L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), m);
  }
};

struct Folding {
  float gain, inputScale;
  explicit Folding(const ShaperKernelParams& p) : gain(p.gain), inputScale(p.curveInputScale) {}

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto v = L::Fold(a);
    return shaper::Quotient<L>(L::Mul(L::Splat(gain), v), Denominator<L>(v, inputScale));
  }
};

struct Thresholded : shaper::ThresholdedScales {
  using ThresholdedScales::ThresholdedScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto e = L::Sub(a, L::Splat(threshold));
    const auto m = shaper::QuotientAboveThreshold<L>(e, Denominator<L>(e, inputScale), threshold, gain);
    return shaper::ThresholdedRegions<L>(a, m, threshold, gain, ceiling);
  }
};

struct ThresholdedFolding {
  float threshold, gain, inputScale, drive, span;
  explicit ThresholdedFolding(const ShaperKernelParams& p)
      : threshold(p.threshold),
        gain(p.gain),
        inputScale(p.curveInputScale),
        drive(p.drive),
        span(1.0f - p.threshold) {}

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto folded = L::Fold(L::Mul(L::Sub(a, L::Splat(threshold)), L::Splat(drive)));
    const auto v = L::Mul(folded, L::Splat(span));
    const auto m = shaper::QuotientAboveThreshold<L>(v, Denominator<L>(v, inputScale), threshold, gain);
    return shaper::BelowThreshold<L>(a, m, threshold, gain);
  }
};

}  // namespace
}  // namespace soft4

TARNWICK_SHAPER_DEFINE_DIRECT(Soft4, soft4::Plain, soft4::Folding, soft4::Thresholded, soft4::ThresholdedFolding)

}  // namespace TARNWICK_KERNEL_NS
