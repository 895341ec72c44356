// The anti-aliased waveshaper kernels, one per shape group: first-order
// antiderivative anti-aliasing. Instead of the curve f at each sample they output
// the mean of f over the segment the signal crossed since the previous sample,
// (F(d) - F(dPrev)) / (d - dPrev), which folds far less energy back below the
// Nyquist frequency than the curve itself. The argument d = x * K, the
// antiderivative F and the quotient are double; the blend is float.
//
// Each sample depends on the one before, so the loop is scalar in every build;
// the wider builds differ only in their fused multiply-adds (ShaperCurves.h and
// the blend). The channel state carries d, F and the quotient across calls, so a
// buffer gives the same output however it is split.
//
// Two cases the plain quotient handles badly:
//  - Successive arguments within 1e-10 of each other leave no quotient to form.
//    The slope there is the curve at the midpoint, so steady input gives the
//    curve's value and silence gives exactly 0; that slope is kept as the held one.
//  - A sample that is not finite would make d and F non-finite for good (every
//    later difference NaN). It counts as 0 for the state and gives 0 out.

#include <cmath>

#include "kernels/KernelSimd.h"
#include "kernels/ShaperCurves.h"
#include "kernels/ShaperKernels.h"

namespace TARNWICK_KERNEL_NS {

namespace {

constexpr double kHeldDifference = 1e-10;

template <int32_t Group>
TARNWICK_SIMD void RunAntialiased(const ShaperKernelParams* params, ShaperChannelState* state, const float* in,
                                  float* out, int32_t count) {
  using Curve = ShaperCurve<Group>;
  double dPrev = state->previousArgument, fPrev = state->previousAntiderivative, slope = state->previousSlope;
  for (int32_t i = 0; i < count; ++i) {
    float x = in[i];
    const bool finite = std::isfinite(x);
    if (!finite) x = 0.0f;
    const double xd = x;
    const double d = Curve::Argument(xd);
    const double f = std::fabs(xd) > 1.0 ? Curve::template Continuation<simd::kFused>(std::fabs(d))
                                         : Curve::template Antiderivative<simd::kFused>(d);
    const double diff = d - dPrev;
    if (std::fabs(diff) > kHeldDifference)
      slope = (f - fPrev) / diff;
    else
      slope = ShaperCurveValue<Group>((d + dPrev) * 0.5);
    dPrev = d;
    fPrev = f;
    // The blend reads the block anew for every sample.
    const float s = float(slope) * params->gain;
    const float mix = params->mix, asymmetry = params->asymmetry;
    const float wet = s - x;
    const float g = simd::Min(simd::Magnitude(s), simd::Magnitude(wet));
    float y;
    if constexpr (simd::kFused)
      y = std::fmaf(std::fmaf(g * g, asymmetry, wet), mix, x);
    else
      y = (wet + asymmetry * g * g) * mix + x;
    out[i] = finite ? y : 0.0f;
  }
  state->previousArgument = dPrev;
  state->previousAntiderivative = fPrev;
  state->previousSlope = slope;
}

}  // namespace

#define TARNWICK_DEFINE_ANTIALIASED(Name, Group) \
  void Name TARNWICK_SHAPER_KERNEL_PARAMS { RunAntialiased<Group>(params, state, in, out, count); }

// The AVX-512 level runs the AVX2 kernels of Soft 1 and Soft 4 (see the factory).
#if TARNWICK_KERNEL_BUILD != 3
TARNWICK_DEFINE_ANTIALIASED(AntialiasedSoft1Shaper, 0)
TARNWICK_DEFINE_ANTIALIASED(AntialiasedSoft4Shaper, 3)
#endif
TARNWICK_DEFINE_ANTIALIASED(AntialiasedSoft2Shaper, 1)
TARNWICK_DEFINE_ANTIALIASED(AntialiasedSoft3Shaper, 2)
TARNWICK_DEFINE_ANTIALIASED(AntialiasedClip1Shaper, 4)
TARNWICK_DEFINE_ANTIALIASED(AntialiasedClip2Shaper, 5)
TARNWICK_DEFINE_ANTIALIASED(AntialiasedClip3Shaper, 6)

}  // namespace TARNWICK_KERNEL_NS
