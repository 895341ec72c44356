// Level test, negation, clamps, affine maps, fractional part and fourth power
// over float arrays. Compiled once per kernel build (see KernelSimd.h).

#include <cmath>

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

// True at the first element whose magnitude reaches the threshold; NaN elements
// and a NaN threshold never count (ordered comparisons).
bool ExceedsThresholdFloat(const float* x, int32_t count, float threshold) {
  int32_t i = 0;
  const VF level = Splat(threshold);
  for (; i + kLanes <= count; i += kLanes)
    if (Any(AtLeast(Magnitude(Load(x + i)), level))) return true;
  for (; i < count; ++i)
    if (Magnitude(x[i]) >= threshold) return true;
  return false;
}

void NegateFloat(float* x, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(x + i, FlipSign(Load(x + i)));
  for (; i < count; ++i) x[i] = FlipSign(x[i]);
}

void FractionalPartFloat(float* dst, const float* src, int32_t count) {
#if TARNWICK_KERNEL_BUILD == 1
  for (int32_t i = 0; i < count; ++i) dst[i] = src[i] - floorf(src[i]);
#else
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF v = Load(src + i);
    Store(dst + i, Sub(v, Floor(v)));
  }
  for (; i < count; ++i) dst[i] = src[i] - Floor(src[i]);
#endif
}

void ConstantMinusFloat(float* dst, const float* src, int32_t count, float c) {
  int32_t i = 0;
  const VF k = Splat(c);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Sub(k, Load(src + i)));
  for (; i < count; ++i) dst[i] = c - src[i];
}

// Upper bound first, lower second, so lower wins when the bounds cross. The
// processor's min and max return their second operand for a NaN, so a NaN
// element becomes the bounds in the SSE2 build; the wider builds pass it through.
// Other values, signed zeros included, come out the same in every build.
namespace {
TARNWICK_SIMD VF ClampLanes(VF v, VF lower, VF upper) {
  const VF clamped = Max(Min(v, upper), lower);
#if TARNWICK_KERNEL_BUILD == 1
  return clamped;
#else
  return Select(IsNaN(v), v, clamped);
#endif
}
TARNWICK_SIMD float ClampOne(float v, float lower, float upper) {
#if TARNWICK_KERNEL_BUILD != 1
  if (v != v) return v;
#endif
  return Max(Min(v, upper), lower);
}
}  // namespace

void ClampFloat(float* dst, const float* src, int32_t count, float lower, float upper) {
  int32_t i = 0;
  const VF lo = Splat(lower), hi = Splat(upper);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, ClampLanes(Load(src + i), lo, hi));
  for (; i < count; ++i) dst[i] = ClampOne(src[i], lower, upper);
}

void OffsetScaleFloat(float* dst, const float* src, int32_t count, float offset, float scale) {
  int32_t i = 0;
  const VF o = Splat(offset), s = Splat(scale);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Mul(Add(Load(src + i), o), s));
  for (; i < count; ++i) dst[i] = (src[i] + offset) * scale;
}

void OffsetScaleClampFloat(float* dst, const float* src, int32_t count, float offset, float scale, float lower,
                           float upper) {
  int32_t i = 0;
  const VF o = Splat(offset), s = Splat(scale), lo = Splat(lower), hi = Splat(upper);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, ClampLanes(Mul(Add(Load(src + i), o), s), lo, hi));
  for (; i < count; ++i) dst[i] = ClampOne((src[i] + offset) * scale, lower, upper);
}

// Fused in the AVX2 and AVX-512 builds.
void ScaleOffsetFloat(float* dst, const float* src, int32_t count, float scale, float offset) {
  int32_t i = 0;
  const VF s = Splat(scale), o = Splat(offset);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, MulAdd(Load(src + i), s, o));
  for (; i < count; ++i) dst[i] = MulAdd(src[i], scale, offset);
}

void FourthPowerFloat(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF v = Load(src + i);
    const VF square = Mul(v, v);
    Store(dst + i, Mul(square, square));
  }
  for (; i < count; ++i) {
    const float square = src[i] * src[i];
    dst[i] = square * square;
  }
}

}  // namespace TARNWICK_KERNEL_NS
