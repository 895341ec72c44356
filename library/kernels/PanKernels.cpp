// Stereo panorama: a 2x2 matrix applied to a left/right input pair, optionally
// after per-sample gains, stored into or added to the output pair. The matrix
// comes from a gain and a balance position (p = -1 left, 0 centre, +1 right):
//
//   p >= 0:  left out = g(1 - p) L            right out = g p L + g R
//   p <  0:  left out = g L - g p R           right out = g(1 + p) R
//
// with, optionally, a panorama-law factor 1 + (law - 1)|p| or a stereo-width
// matrix in front. All four products are always formed, so a NaN or infinite
// sample spoils both outputs of its element. The SSE2 build rounds every product
// and sum; the wider builds fuse the second product of each output with the sum.

#include <cmath>

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// c(left->left), c(right->left), c(left->right), c(right->right).
struct Matrix {
  float LeftToLeft, RightToLeft, LeftToRight, RightToRight;
};

// A NaN position takes the p >= 0 row.
Matrix PanMatrix(float gain, float pan) {
  if (pan < 0.0f) return {gain, -(gain * pan), 0.0f, gain * (1.0f + pan)};
  return {gain * (1.0f - pan), 0.0f, gain * pan, gain};
}

template <bool Accumulate, bool Gains>
TARNWICK_SIMD void ApplyMatrix(float* outLeft, float* outRight, const float* inLeft, const float* inRight,
                               int32_t count, const float* gains, const Matrix& m) {
  const VF ll = Splat(m.LeftToLeft), rl = Splat(m.RightToLeft), lr = Splat(m.LeftToRight), rr = Splat(m.RightToRight);
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    VF a = Load(inLeft + i), b = Load(inRight + i);
    if constexpr (Gains) {
      const VF g = Load(gains + i);
      a = Mul(a, g);
      b = Mul(b, g);
    }
    VF left = MulAdd(rl, b, Mul(ll, a));
    VF right = MulAdd(rr, b, Mul(lr, a));
    if constexpr (Accumulate) {
      left = Add(Load(outLeft + i), left);
      right = Add(Load(outRight + i), right);
    }
    Store(outLeft + i, left);
    Store(outRight + i, right);
  }
  for (; i < count; ++i) {
    float a = inLeft[i], b = inRight[i];
    if constexpr (Gains) {
      a *= gains[i];
      b *= gains[i];
    }
    float left = MulAdd(m.RightToLeft, b, m.LeftToLeft * a);
    float right = MulAdd(m.RightToRight, b, m.LeftToRight * a);
    if constexpr (Accumulate) {
      left = outLeft[i] + left;
      right = outRight[i] + right;
    }
    outLeft[i] = left;
    outRight[i] = right;
  }
}

void ApplyConstant(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                   bool accumulate, const float* gains, const Matrix& m) {
  if (count <= 0) return;
  if (accumulate) {
    if (gains)
      ApplyMatrix<true, true>(outLeft, outRight, inLeft, inRight, count, gains, m);
    else
      ApplyMatrix<true, false>(outLeft, outRight, inLeft, inRight, count, gains, m);
  } else {
    if (gains)
      ApplyMatrix<false, true>(outLeft, outRight, inLeft, inRight, count, gains, m);
    else
      ApplyMatrix<false, false>(outLeft, outRight, inLeft, inRight, count, gains, m);
  }
}

// The ramped matrix of one element (or one vector of elements): the row is
// chosen by p >= 0, so a NaN position takes the p < 0 row; with a law the two
// sums are scaled by 1 + (law - 1)|p|.
template <bool Law, bool Accumulate, bool Gains>
TARNWICK_SIMD void ApplyRamp(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                             float gain, float gainStep, float pan, float panStep, float law, float lawStep,
                             const float* gains) {
  int32_t i = 0;
  if (count >= kLanes) {
    VF g = FloatRampLanes(gain, gainStep), p = FloatRampLanes(pan, panStep), w = FloatRampLanes(law, lawStep);
    const VF dg = Splat(float(kLanes) * gainStep), dp = Splat(float(kLanes) * panStep),
             dw = Splat(float(kLanes) * lawStep);
    const VF zero = Splat(0.0f), one = Splat(1.0f);
    for (; i + kLanes <= count; i += kLanes) {
      VF a = Load(inLeft + i), b = Load(inRight + i);
      if constexpr (Gains) {
        const VF s = Load(gains + i);
        a = Mul(a, s);
        b = Mul(b, s);
      }
      const Mask right = AtLeast(p, zero);
      const VF gp = Mul(g, p);
      const VF ll = Select(right, Mul(g, Sub(one, p)), g);
      const VF rl = Select(right, zero, FlipSign(gp));
      const VF lr = Select(right, gp, zero);
      const VF rr = Select(right, g, Mul(g, Add(one, p)));
      VF left = MulAdd(rl, b, Mul(ll, a));
      VF rightOut = MulAdd(rr, b, Mul(lr, a));
      if constexpr (Law) {
        const VF k = MulAdd(Sub(w, one), Magnitude(p), one);
        left = Mul(left, k);
        rightOut = Mul(rightOut, k);
      }
      if constexpr (Accumulate) {
        left = Add(Load(outLeft + i), left);
        rightOut = Add(Load(outRight + i), rightOut);
      }
      Store(outLeft + i, left);
      Store(outRight + i, rightOut);
      g = Add(g, dg);
      p = Add(p, dp);
      if constexpr (Law) w = Add(w, dw);
    }
  }
  // The rest restarts the ramps at start + i * step.
  float g = gain, p = pan, w = law;
  if (i > 0) {
    g = MulAdd(float(i), gainStep, gain);
    p = MulAdd(float(i), panStep, pan);
    w = MulAdd(float(i), lawStep, law);
  }
  for (; i < count; ++i) {
    float a = inLeft[i], b = inRight[i];
    if constexpr (Gains) {
      a *= gains[i];
      b *= gains[i];
    }
    const bool right = p >= 0.0f;
    const float gp = g * p;
    const float ll = right ? g * (1.0f - p) : g;
    const float rl = right ? 0.0f : FlipSign(gp);
    const float lr = right ? gp : 0.0f;
    const float rr = right ? g : g * (1.0f + p);
    float left = MulAdd(rl, b, ll * a);
    float rightOut = MulAdd(rr, b, lr * a);
    if constexpr (Law) {
      const float k = MulAdd(w - 1.0f, Magnitude(p), 1.0f);
      left *= k;
      rightOut *= k;
    }
    if constexpr (Accumulate) {
      left = outLeft[i] + left;
      rightOut = outRight[i] + rightOut;
    }
    outLeft[i] = left;
    outRight[i] = rightOut;
    g += gainStep;
    p += panStep;
    w += lawStep;
  }
}

template <bool Law>
void ApplyRampVariant(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float gain, float gainStep, float pan, float panStep, float law, float lawStep, bool accumulate,
                      const float* gains) {
  if (count <= 0) return;
  if (accumulate) {
    if (gains)
      ApplyRamp<Law, true, true>(outLeft, outRight, inLeft, inRight, count, gain, gainStep, pan, panStep, law, lawStep,
                                 gains);
    else
      ApplyRamp<Law, true, false>(outLeft, outRight, inLeft, inRight, count, gain, gainStep, pan, panStep, law,
                                  lawStep, gains);
  } else {
    if (gains)
      ApplyRamp<Law, false, true>(outLeft, outRight, inLeft, inRight, count, gain, gainStep, pan, panStep, law,
                                  lawStep, gains);
    else
      ApplyRamp<Law, false, false>(outLeft, outRight, inLeft, inRight, count, gain, gainStep, pan, panStep, law,
                                   lawStep, gains);
  }
}

}  // namespace

void StereoPanFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                    float gain, float pan, bool accumulate, const float* gains) {
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, accumulate, gains, PanMatrix(gain, pan));
}

void StereoPanRampFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                        float gain, float gainStep, float pan, float panStep, bool accumulate, const float* gains) {
  ApplyRampVariant<false>(outLeft, outRight, inLeft, inRight, count, gain, gainStep, pan, panStep, 1.0f, 0.0f,
                          accumulate, gains);
}

void StereoPanLawFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                       float gain, float pan, float law, bool accumulate, const float* gains) {
  Matrix m = PanMatrix(gain, pan);
  const float k = (law - 1.0f) * std::fabs(pan) + 1.0f;
  m = {m.LeftToLeft * k, m.RightToLeft * k, m.LeftToRight * k, m.RightToRight * k};
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, accumulate, gains, m);
}

void StereoPanLawRampFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                           float gain, float gainStep, float pan, float panStep, float law, float lawStep,
                           bool accumulate, const float* gains) {
  ApplyRampVariant<true>(outLeft, outRight, inLeft, inRight, count, gain, gainStep, pan, panStep, law, lawStep,
                         accumulate, gains);
}

// The width matrix (u(1 + w), u(1 - w); u(1 - w), u(1 + w)) with u = 0.5 / sqrt(r),
// r = 0.5 w^2 + 0.5, from the reciprocal-square-root estimate and one
// Newton-Raphson step, folded into the panorama matrix before the loop.
void StereoPanWidthFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                         float gain, float pan, float width, bool accumulate, const float* gains) {
  if (count <= 0) return;
  const float r = 0.5f * (width * width) + 0.5f;
  const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(r)));
  const float u = ((y0 * -0.5f) * 0.5f) * ((r * y0) * y0 - 3.0f);
  const float same = u * (1.0f + width), cross = u * (1.0f - width);
  const Matrix p = PanMatrix(gain, pan);
  const Matrix m = {p.LeftToLeft * same + p.RightToLeft * cross, p.LeftToLeft * cross + p.RightToLeft * same,
                    p.LeftToRight * same + p.RightToRight * cross, p.LeftToRight * cross + p.RightToRight * same};
  ApplyConstant(outLeft, outRight, inLeft, inRight, count, accumulate, gains, m);
}

}  // namespace TARNWICK_KERNEL_NS
