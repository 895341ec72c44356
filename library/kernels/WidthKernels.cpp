// Stereo width (constant or ramped), buffer swap and the geometric gain series.
// The width control scales the side signal of a pair by w:
//
//   left out  = L b + R a,   right out = L a + R b,   a = g (1 - w),  b = g (1 + w)
//
// with g = 0.5, or g = 0.5 / sqrt(w^2 / 2 + 1 / 2) when the loudness of two
// uncorrelated channels is to stay constant. The wider builds round the first
// product of each output and fuse the second with the sum.

#include <cmath>

#include "kernels/KernelSimd.h"
#include "platform/YVector.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// Widths closer to 1 than this are the identity (copied, not computed).
constexpr double kIdentityTolerance = 1e-10;

TARNWICK_SIMD void WidthElement(float* outLeft, float* outRight, float l, float r, float a, float b) {
  *outLeft = MulAdd(r, a, l * b);
  *outRight = MulAdd(r, b, l * a);
}

TARNWICK_SIMD void WidthVector(float* outLeft, float* outRight, VF l, VF r, VF a, VF b) {
  Store(outLeft, MulAdd(r, a, Mul(l, b)));
  Store(outRight, MulAdd(r, b, Mul(l, a)));
}

// 0.5 / sqrt(e) through the processor's reciprocal square root estimate y0 and
// one Newton-Raphson step: (y0 * -0.5) * 0.5 * (e * y0 * y0 - 3).
float CompensatedGain(float width) {
  const float e = (width * width) * 0.5f + 0.5f;
  const float y0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(e)));
  return ((y0 * -0.5f) * 0.5f) * ((e * y0) * y0 - 3.0f);
}

}  // namespace

void StereoWidthFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                      float width, bool compensate) {
  if (count <= 0) return;
  // A NaN width counts as 1.
  if (!(std::fabs(double(width - 1.0f)) >= kIdentityTolerance)) {
    if (outLeft != inLeft) YVector::Copy(inLeft, outLeft, count);
    if (outRight != inRight) YVector::Copy(inRight, outRight, count);
    return;
  }
  const float g = compensate ? CompensatedGain(width) : 0.5f;
  float a, b;
  if constexpr (kFused) {
    a = MulAdd(-g, width, g);
    b = MulAdd(g, width, g);
  } else {
    a = g * (1.0f - width);
    b = g * (1.0f + width);
  }
  const VF va = Splat(a), vb = Splat(b);
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes)
    WidthVector(outLeft + i, outRight + i, Load(inLeft + i), Load(inRight + i), va, vb);
  for (; i < count; ++i) WidthElement(outLeft + i, outRight + i, inLeft[i], inRight[i], a, b);
}

// The width of element i is start + i * step in double; both factors are formed
// in double and rounded to float per element.
void StereoWidthRampFloat(float* outLeft, float* outRight, const float* inLeft, const float* inRight, int32_t count,
                          double startWidth, double widthStep, bool compensate) {
  if (count <= 0) return;
  const VD half = SplatD(0.5), one = SplatD(1.0);
  // a and b from kLanesD widths.
  auto factors = [&](VD w, VD& a, VD& b) {
    if (compensate) {
      const VD c = DivD(half, SqrtD(AddD(MulD(MulD(w, w), half), half)));
      a = MulD(SubD(one, w), c);
      b = MulD(AddD(one, w), c);
    } else {
      a = SubD(half, MulD(half, w));
      b = AddD(half, MulD(half, w));
    }
  };
  int32_t i = 0;
  if (count >= kLanes) {
    DoubleRamp widths = DoubleRamp::Begin(startWidth, widthStep);
    const VD advance = SplatD(double(kLanes) * widthStep);
    for (; i + kLanes <= count; i += kLanes) {
      VD aLow, bLow, aHigh, bHigh;
      factors(widths.Low, aLow, bLow);
      factors(widths.High, aHigh, bHigh);
      WidthVector(outLeft + i, outRight + i, Load(inLeft + i), Load(inRight + i), ToFloat(aLow, aHigh),
                  ToFloat(bLow, bHigh));
      widths.Advance(advance);
    }
  }
  for (; i < count; ++i) {
    const double w = MulAdd(double(i), widthStep, startWidth);
    float a, b;
    if (compensate) {
      const double c = 0.5 / std::sqrt(w * w * 0.5 + 0.5);
      a = float((1.0 - w) * c);
      b = float((1.0 + w) * c);
    } else {
      a = float(0.5 - 0.5 * w);
      b = float(0.5 + 0.5 * w);
    }
    WidthElement(outLeft + i, outRight + i, inLeft[i], inRight[i], a, b);
  }
}

void SwapFloat(float* first, float* second, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF a = Load(first + i), b = Load(second + i);
    Store(first + i, b);
    Store(second + i, a);
  }
  for (; i < count; ++i) {
    const float a = first[i];
    first[i] = second[i];
    second[i] = a;
  }
}

// dst[i] = src[i] * factor^i with the power formed by repeated multiplication in
// double, in order: a recursion, the same in every build.
void GeometricGainFloat(float* dst, const float* src, int32_t count, double factor) {
  double gain = 1.0;
  for (int32_t i = 0; i < count; ++i) {
    dst[i] = float(double(src[i]) * gain);
    gain *= factor;
  }
}

}  // namespace TARNWICK_KERNEL_NS
