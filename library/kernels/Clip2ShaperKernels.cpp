// The direct kernels of Clip 2 (shape type 5): the rational clipper
// c(u) = u (u^2 + 27) / (9 u^2 + 27), which leaves 0 with slope 1 and reaches 1
// with slope 0 at u = 3, where the curve input scale puts |x| = 1. The output
// scale (and, without a threshold, the gain) enters the numerator before the
// division: n = (u * k) * (u^2 + 27), d = 9 u^2 + 27 (u^2 * 9 + 27 fused in the
// wider builds), d at least 27.
//
// The steps divide with the reciprocal estimate and one Newton step of the
// frame.

#include "kernels/ShaperFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace clip2 {
namespace {

template <class L>
struct Fraction {
  typename L::V n, d;
};

// The curve of argument u with the scale k in its numerator.
template <class L>
TARNWICK_SIMD Fraction<L> Curve(typename L::V u, float k) {
  const auto uu = L::Mul(u, u);
  return {L::Mul(L::Mul(u, L::Splat(k)), L::Add(uu, L::Splat(27.0f))), L::MulAdd(uu, L::Splat(9.0f), L::Splat(27.0f))};
}

struct Plain : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto c = Curve<L>(L::Mul(a, L::Splat(inputScale)), k);
    return L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), shaper::Quotient<L>(c.n, c.d));
  }
};

struct Folding : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto c = Curve<L>(L::Mul(L::Fold(a), L::Splat(inputScale)), k);
    return shaper::Quotient<L>(c.n, c.d);
  }
};

struct Thresholded : shaper::ThresholdedScales {
  using ThresholdedScales::ThresholdedScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto c = Curve<L>(L::Mul(L::Sub(a, L::Splat(threshold)), L::Splat(inputScale)), outputScale);
    const auto m = shaper::QuotientAboveThreshold<L>(c.n, c.d, threshold, gain);
    return shaper::ThresholdedRegions<L>(a, m, threshold, gain, ceiling);
  }
};

struct ThresholdedFolding : shaper::ThresholdedFoldingScales {
  using ThresholdedFoldingScales::ThresholdedFoldingScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto c = Curve<L>(FoldedArgument<L>(a), outputScale);
    const auto m = shaper::QuotientAboveThreshold<L>(c.n, c.d, threshold, gain);
    return shaper::BelowThreshold<L>(a, m, threshold, gain);
  }
};

}  // namespace
}  // namespace clip2

TARNWICK_SHAPER_DEFINE_DIRECT(Clip2, clip2::Plain, clip2::Folding, clip2::Thresholded, clip2::ThresholdedFolding)

}  // namespace TARNWICK_KERNEL_NS
