// The direct kernels of Clip 1 (shape type 4): the hyperbolic tangent over the
// arguments 0 to pi, scaled to reach 1 at |x| = 1.
//
// The SSE2 build takes the library's single-precision tanh (four calls per
// step). The AVX2 and AVX-512 builds take VectorTanh of the
// vector maths on all lanes, each lane's region chosen by mask; a step whose
// lanes all lie on one side of 0.625 skips the other half of it. VectorTanh is
// within 2 units in the last place on 0 to pi (1.4 in the AVX-512 16-lane
// steps, whose reciprocal estimate has 14 bits).
//
// The shapes are the frame's for library curves: the wider builds fuse
// threshold + curveOutputScale * tanh(...).

#include <cmath>

#include "kernels/ShaperFrame.h"
#include "kernels/VectorMath.h"

namespace TARNWICK_KERNEL_NS {

namespace {

struct Tanh {
  float operator()(float u) const { return std::tanh(u); }
};
struct InlineTanh {
  template <class L>
  TARNWICK_SIMD static typename L::V Of(typename L::V u) {
    return VectorTanh(u);
  }
};
using TanhCurve = shaper::LibraryCurve<Tanh, InlineTanh>;

}  // namespace

TARNWICK_SHAPER_DEFINE_LIBRARY_CURVE(Clip1, TanhCurve)

}  // namespace TARNWICK_KERNEL_NS
