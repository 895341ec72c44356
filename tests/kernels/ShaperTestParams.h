#pragma once
// Parameter blocks of the waveshaper kernels for tests and benchmarks, as the
// waveshaper's configuration makes them.

#include <algorithm>
#include <cmath>

#include "kernels/ShaperKernel.h"

namespace kerneltest {

// A direct kernel's block at threshold t, as the waveshaper makes it: the curve
// input scale inputConstant / (1 - t) and output scale outputConstant * (1 - t)
// (the bare constants at t <= 1e-8), drive 1 / (1 - t) capped at 1e5, and the
// gain that takes the top of the curve region, curve(u) at |x| = 1, to 1.
template <class Curve>
inline ShaperKernelParams DirectShaperParams(int32_t type, double t, float mix, float asymmetry, float inputConstant,
                                             float outputConstant, Curve curve) {
  ShaperKernelParams p{};
  p.mix = mix;
  p.asymmetry = asymmetry;
  p.type = type;
  p.normalized = 1;
  p.threshold = float(t);
  const bool thresholded = t > 1e-8;
  const float q = thresholded && t < 0.9999999999 ? float(1.0 / (1.0 - t)) : 1.0f;
  p.drive = std::min(q, 100000.0f);
  p.curveInputScale = inputConstant * q;
  p.curveOutputScale = thresholded ? float(1.0 - t) * outputConstant : outputConstant;
  const float u = (1.0f - p.threshold) * p.curveInputScale;
  p.curveTop = p.curveOutputScale * curve(u);
  p.gain = 1.0f / (p.threshold + p.curveTop);
  p.ceiling = 1.0f;
  return p;
}

// Soft 3: the parabola 1 - (u - 1)^2, at its peak at u = 1.
inline ShaperKernelParams Soft3Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperSoft3, t, mix, asymmetry, 1.0f, 0.5f,
                            [](float u) { return 1.0f - (u - 1.0f) * (u - 1.0f); });
}

// Soft 2 / Folder 1: u - 0.15 u^2 - 0.15 u^3, at its peak at u = 1.1941919.
inline ShaperKernelParams Soft2Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperSoft2, t, mix, asymmetry, 1.1941919f, 0.83738637f,
                            [](float u) { return u - 0.15f * u * u - 0.15f * u * u * u; });
}

// Soft 4: u / (1 + u^2), at its peak 1/2 at u = 1.
inline ShaperKernelParams Soft4Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperSoft4, t, mix, asymmetry, 1.0f, 1.0f, [](float u) { return u / (1.0f + u * u); });
}

// Clip 2: u (u^2 + 27) / (9 u^2 + 27), at 1 with slope 0 at u = 3.
inline ShaperKernelParams Clip2Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperClip2, t, mix, asymmetry, 3.0f, 0.33333334f,
                            [](float u) { return u * (u * u + 27.0f) / (9.0f * u * u + 27.0f); });
}

// Clip 3 / Folder 2: atan(u), 2 pi at |x| = 1.
inline ShaperKernelParams Clip3Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperClip3, t, mix, asymmetry, 6.2831855f, 0.15915494f,
                            [](float u) { return std::atan(u); });
}

// Soft 1: sin(u), at its peak at u = pi/2.
inline ShaperKernelParams Soft1Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperSoft1, t, mix, asymmetry, 1.5707964f, 0.63661975f,
                            [](float u) { return std::sin(u); });
}

// Clip 1: tanh(u), pi at |x| = 1.
inline ShaperKernelParams Clip1Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  return DirectShaperParams(kShaperClip1, t, mix, asymmetry, 3.1415927f, 0.31830987f,
                            [](float u) { return std::tanh(u); });
}

// The block an anti-aliased kernel reads: its gain (the curve's end value times
// it is 1) and the blend.
inline ShaperKernelParams AntialiasedParams(float gain, float mix = 1.0f, float asymmetry = 0.0f) {
  ShaperKernelParams p{};
  p.mix = mix;
  p.asymmetry = asymmetry;
  p.gain = gain;
  p.antialiased = 1;
  p.normalized = 1;
  p.ceiling = 1.0f;
  return p;
}

}  // namespace kerneltest
