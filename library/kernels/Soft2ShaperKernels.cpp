// The direct kernels of Soft 2 and Folder 1 (shape types 1 and 7): the cubic
// c(u) = u - 0.15 u^2 - 0.15 u^3, which rises from slope 1 at 0 to its flat peak
// at u = 1.1941919, where the curve input scale puts the top of the curve
// region. Type 1 holds the ceiling from |x| = 1, type 7 folds instead; no
// division, library call or table.
//
// The steps form t = (u * u) * -0.15 and c = t * u + (t + u), fused in the
// wider builds. The wider builds fuse the thresholded bracket
// c * curveOutputScale + threshold too.

#include "kernels/ShaperFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace soft2 {
namespace {

template <class L>
TARNWICK_SIMD typename L::V Cubic(typename L::V u) {
  const auto t = L::Mul(L::Mul(u, u), L::Splat(-0.15f));
  return L::MulAdd(u, t, L::Add(t, u));
}

// (c * curveOutputScale + threshold) * gain.
template <class L>
TARNWICK_SIMD typename L::V AboveThreshold(typename L::V c, float outputScale, float threshold, float gain) {
  return L::Mul(L::MulAdd(c, L::Splat(outputScale), L::Splat(threshold)), L::Splat(gain));
}

struct Plain : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = L::Mul(L::Splat(k), Cubic<L>(L::Mul(a, L::Splat(inputScale))));
    return L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), m);
  }
};

struct Folding : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    return L::Mul(L::Splat(k), Cubic<L>(L::Mul(L::Fold(a), L::Splat(inputScale))));
  }
};

struct Thresholded : shaper::ThresholdedScales {
  using ThresholdedScales::ThresholdedScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto u = L::Mul(L::Sub(a, L::Splat(threshold)), L::Splat(inputScale));
    const auto m = AboveThreshold<L>(Cubic<L>(u), outputScale, threshold, gain);
    return shaper::ThresholdedRegions<L>(a, m, threshold, gain, ceiling);
  }
};

struct ThresholdedFolding : shaper::ThresholdedFoldingScales {
  using ThresholdedFoldingScales::ThresholdedFoldingScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = AboveThreshold<L>(Cubic<L>(FoldedArgument<L>(a)), outputScale, threshold, gain);
    return shaper::BelowThreshold<L>(a, m, threshold, gain);
  }
};

}  // namespace
}  // namespace soft2

TARNWICK_SHAPER_DEFINE_DIRECT(Soft2, soft2::Plain, soft2::Folding, soft2::Thresholded, soft2::ThresholdedFolding)

}  // namespace TARNWICK_KERNEL_NS
