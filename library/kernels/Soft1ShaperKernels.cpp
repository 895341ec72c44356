// The direct kernels of Soft 1 (shape type 0): a quarter period of the sine,
// sin(u) for the arguments 0 to pi/2, scaled to reach 1 at |x| = 1.
//
// The SSE2 build takes the library's single-precision sine (four calls per
// step); the AVX2 and AVX-512 builds the vector maths' sine on all lanes,
// within 1.5 units in the last place on 0 to pi/2. The shapes are the frame's
// for library curves.

#include <cmath>

#include "kernels/ShaperFrame.h"
#include "kernels/VectorMath.h"

namespace TARNWICK_KERNEL_NS {

namespace {

struct Sine {
  float operator()(float u) const { return std::sin(u); }
};
struct VectorSine {
  template <class L>
  TARNWICK_SIMD static typename L::V Of(typename L::V u) {
    return VecSinFloat(u);
  }
};
using SineCurve = shaper::LibraryCurve<Sine, VectorSine>;

}  // namespace

TARNWICK_SHAPER_DEFINE_LIBRARY_CURVE(Soft1, SineCurve)

}  // namespace TARNWICK_KERNEL_NS
