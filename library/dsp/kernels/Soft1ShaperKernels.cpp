// The direct kernels of Soft 1 (shape type 0): a quarter period of the sine,
// sin(u) for the arguments 0 to pi/2, scaled to reach 1 at |x| = 1.
//
// The SSE2 build and every tail take the library's single-precision sine (four
// calls per SSE2 step); the AVX2 and AVX-512 vector steps the vector maths'
// sine on all lanes, within 1.5 units in the last place on 0 to pi/2. The
// shapes are the frame's for library curves; their thresholded folding kernel
// folds in the tail as in the vector steps, so a capped drive gives a sample the
// same value at any place in the block.

#include <cmath>

#include "dsp/kernels/ShaperFrame.h"
#include "dsp/kernels/VectorMath.h"

namespace TARNWICK_KERNEL_NS {

namespace {

struct SineCurve {
  template <class L>
  TARNWICK_SIMD static typename L::V Of(typename L::V u) {
    if constexpr (L::kWidth == 1) return std::sin(u);
    else if constexpr (!simd::kFused) return shaper::EachLane<L>(u, [](float lane) { return std::sin(lane); });
    else return VecSinFloat(u);
  }
};

}  // namespace

TARNWICK_SHAPER_DEFINE_DIRECT(Soft1, shaper::LibraryCurvePlain<SineCurve>, shaper::LibraryCurveFolding<SineCurve>,
                              shaper::LibraryCurveThresholded<SineCurve>,
                              shaper::LibraryCurveThresholdedFolding<SineCurve>)

}  // namespace TARNWICK_KERNEL_NS
