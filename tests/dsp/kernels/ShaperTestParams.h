#pragma once
// Parameter blocks of the waveshaper kernels for tests and benchmarks, as the
// waveshaper's configuration makes them.

#include <algorithm>

#include "dsp/kernels/ShaperKernel.h"

namespace kerneltest {

// Soft 3 at hardness t (normalised; threshold t), with the given blend.
inline ShaperKernelParams Soft3Params(double t, float mix = 1.0f, float asymmetry = 0.0f) {
  ShaperKernelParams p{};
  p.mix = mix;
  p.asymmetry = asymmetry;
  p.type = kShaperSoft3;
  p.normalized = 1;
  p.threshold = float(t);
  const bool thresholded = t > 1e-8;
  const float q = thresholded && t < 0.9999999999 ? float(1.0 / (1.0 - t)) : 1.0f;
  p.drive = std::min(q, 100000.0f);
  p.curveInputScale = q;
  p.curveOutputScale = thresholded ? float(1.0 - t) * 0.5f : 0.5f;
  const float u = (1.0f - p.threshold) * p.curveInputScale;
  p.curveTop = p.curveOutputScale * (1.0f - (u - 1.0f) * (u - 1.0f));
  p.gain = 1.0f / (p.threshold + p.curveTop);
  p.ceiling = 1.0f;
  return p;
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
