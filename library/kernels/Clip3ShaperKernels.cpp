// The direct kernels of Clip 3 and Folder 2 (shape types 6 and 8): the arc
// tangent over the arguments 0 to 2 pi, scaled to reach 1 at |x| = 1. Type 6
// holds the ceiling from 1 on, type 8 folds instead.
//
// The SSE2 build takes the library's single-precision arc tangent (four calls
// per step). The AVX2 and AVX-512 builds compute
// it inline: the reduction of |y| at tan(pi/8) and tan(3pi/8) to h, (h - 1) /
// (h + 1) or -1/h, the quotient by the frame's reciprocal estimate and Newton
// step, a degree-9 odd polynomial in fused steps, then pi/4 or pi/2 added back
// and the sign restored; about 2e-7 relative to the exact arc tangent.
//
// The wider builds fuse threshold + curveOutputScale * atan(...); the folding
// kernels take (gain * curveOutputScale) * atan(...).

#include <cmath>

#include "kernels/ShaperFrame.h"

namespace TARNWICK_KERNEL_NS {

namespace {

struct ArcTangent {
  float operator()(float y) const { return std::atan(y); }
};

struct InlineArcTangent {
  template <class L>
  TARNWICK_SIMD static typename L::V Of(typename L::V y) {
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
};

using ArcTangentCurve = shaper::LibraryCurve<ArcTangent, InlineArcTangent>;

}  // namespace

TARNWICK_SHAPER_DEFINE_LIBRARY_CURVE(Clip3, ArcTangentCurve)

}  // namespace TARNWICK_KERNEL_NS
