// The direct kernels of Clip 3 and Folder 2 (shape types 6 and 8): the arc
// tangent over the arguments 0 to 2 pi, scaled to reach 1 at |x| = 1. Type 6
// holds the ceiling from 1 on, type 8 folds instead.
//
// The SSE2 build and every tail take the library's single-precision arc
// tangent (four calls per SSE2 step). The AVX2 and AVX-512 vector steps compute
// it inline: the reduction of |y| at tan(pi/8) and tan(3pi/8) to h, (h - 1) /
// (h + 1) or -1/h, the quotient by the frame's reciprocal estimate and Newton
// step, a degree-9 odd polynomial in fused steps, then pi/4 or pi/2 added back
// and the sign restored; about 2e-7 relative to the exact arc tangent.
//
// The wider builds fuse threshold + curveOutputScale * atan(...), and their
// folding tails form gain * (curveOutputScale * atan(...)) where the vector
// steps and the SSE2 tail take (gain * curveOutputScale) * atan(...). The
// thresholded folding kernel folds (|x| - threshold) * drive in its tail as in
// its vector steps, so a capped drive gives a sample the same value at any
// place in the block.

#include <cmath>

#include "dsp/kernels/ShaperFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace {

template <class L>
TARNWICK_SIMD typename L::V ArcTangent(typename L::V y) {
  if constexpr (L::kWidth == 1) {
    return std::atan(y);
  } else if constexpr (!simd::kFused) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, y);
    for (float& lane : lanes) lane = std::atan(lane);
    return _mm_load_ps(lanes);
  } else {
    const auto zero = L::Splat(0.0f);
    const auto h = L::Abs(y);
    const auto lo = L::AtLeast(h, L::Splat(0.41421357f));
    const auto mid = L::AtLeast(L::Splat(2.4142137f), h);
    const auto num = L::Add(L::Select(mid, h, zero), L::Select(lo, L::Splat(-1.0f), zero));
    const auto den = L::Add(L::Select(mid, L::Splat(1.0f), zero), L::Select(lo, h, zero));
    const auto q = shaper::Quotient<L>(num, den);
    const auto z = L::Mul(q, q), z2 = L::Mul(z, z);
    const auto p = L::MulAdd(L::MulAdd(L::Splat(0.080537446f), z, L::Splat(-0.13877685f)), z2,
                             L::MulAdd(L::Splat(0.19977711f), z, L::Splat(-0.3333295f)));
    auto t = L::MulAdd(L::Mul(z, q), p, q);
    t = L::Add(t, L::Select(lo, L::Select(mid, L::Splat(0.7853982f), L::Splat(1.5707964f)), zero));
    return L::Select(L::Less(y, zero), L::Negate(t), t);
  }
}

// (threshold + curveOutputScale * atan) * gain.
template <class L>
TARNWICK_SIMD typename L::V AboveThreshold(typename L::V arcTangent, float outputScale, float threshold, float gain) {
  return L::Mul(L::MulAdd(L::Splat(outputScale), arcTangent, L::Splat(threshold)), L::Splat(gain));
}

struct Plain : shaper::CurveScales {
  using CurveScales::CurveScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = L::Mul(L::Splat(k), ArcTangent<L>(L::Mul(L::Splat(inputScale), a)));
    return L::Select(L::AtLeast(a, L::Splat(1.0f)), L::Splat(ceiling), m);
  }
};

struct Folding : shaper::CurveScales {
  float gain, outputScale;
  explicit Folding(const ShaperKernelParams& p) : CurveScales(p), gain(p.gain), outputScale(p.curveOutputScale) {}

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto arcTangent = ArcTangent<L>(L::Mul(L::Splat(inputScale), L::Fold(a)));
    if constexpr (L::kWidth == 1 && simd::kFused) return gain * (outputScale * arcTangent);
    else return L::Mul(L::Splat(k), arcTangent);
  }
};

struct Thresholded : shaper::ThresholdedScales {
  using ThresholdedScales::ThresholdedScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto arcTangent = ArcTangent<L>(L::Mul(L::Splat(inputScale), L::Sub(a, L::Splat(threshold))));
    const auto m = AboveThreshold<L>(arcTangent, outputScale, threshold, gain);
    return shaper::ThresholdedRegions<L>(a, m, threshold, gain, ceiling);
  }
};

struct ThresholdedFolding : shaper::ThresholdedFoldingScales {
  using ThresholdedFoldingScales::ThresholdedFoldingScales;

  template <class L>
  TARNWICK_SIMD typename L::V Magnitude(typename L::V a) const {
    const auto m = AboveThreshold<L>(ArcTangent<L>(FoldedArgument<L>(a)), outputScale, threshold, gain);
    return shaper::BelowThreshold<L>(a, m, threshold, gain);
  }
};

}  // namespace

TARNWICK_SHAPER_DEFINE_DIRECT(Clip3, Plain, Folding, Thresholded, ThresholdedFolding)

}  // namespace TARNWICK_KERNEL_NS
