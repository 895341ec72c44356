// Vector kernels over double arrays: ramp, clamp, affine maps, powers, and the
// interleaved (x, y) pair kernels that turn polyline directions into normals.

#include <cmath>

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

// The lanes start at start + k * step and advance by running sums; the elements
// after the last vector restart at i * step + start and advance by step.
double RampDouble(double* out, int32_t count, double start, double step) {
  int32_t i = 0;
  if (count >= kLanesD) {
    double lanes[kLanesD];
    for (int k = 0; k < kLanesD; ++k) lanes[k] = MulAdd(double(k), step, start);
    VD v = LoadD(lanes);
    const VD advance = SplatD(double(kLanesD) * step);
    for (; i + kLanesD <= count; i += kLanesD) {
      StoreD(out + i, v);
      v = AddD(v, advance);
    }
  }
  double value = i == 0 ? start : MulAdd(double(i), step, start);
  for (; i < count; ++i) {
    out[i] = value;
    value += step;
  }
  return count > 0 ? value : start;
}

// The minimum with hi first, then the maximum with lo, so lo wins when lo > hi.
// A NaN element becomes hi in the SSE2 build and stays NaN in the wider ones.
void ClampDouble(double* dst, const double* src, int32_t count, double lo, double hi) {
  const VD low = SplatD(lo), high = SplatD(hi);
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) {
    const VD x = LoadD(src + i);
    // The processor's min and max answer their second operand for a NaN.
    const VD upper = kFused ? MinD(high, x) : MinD(x, high);
    StoreD(dst + i, kFused ? MaxD(low, upper) : MaxD(upper, low));
  }
  for (; i < count; ++i) {
    const double x = src[i];
    const double upper = kFused ? (hi < x ? hi : x) : (x < hi ? x : hi);
    dst[i] = kFused ? (lo > upper ? lo : upper) : (upper > lo ? upper : lo);
  }
}

void OffsetScaleDouble(double* dst, const double* src, int32_t count, double offset, double scale) {
  const VD o = SplatD(offset), s = SplatD(scale);
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) StoreD(dst + i, MulD(AddD(LoadD(src + i), o), s));
  for (; i < count; ++i) dst[i] = (src[i] + offset) * scale;
}

void ScaleOffsetDouble(double* dst, const double* src, int32_t count, double scale, double offset) {
  const VD o = SplatD(offset), s = SplatD(scale);
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) StoreD(dst + i, MulAddD(LoadD(src + i), s, o));
  for (; i < count; ++i) dst[i] = MulAdd(src[i], scale, offset);
}

// (x, y) / sqrt(max(y * y + x * x, 1e-10)): a true square root and division.
// The length is formed once per pair (in its x lane) and shared by both members.
void NormalizePairsDouble(double* dst, const double* src, int32_t pairCount) {
  constexpr double kFloor = 1e-10;
  const int32_t count = pairCount > 0 ? 2 * pairCount : 0;
  const VD floor = SplatD(kFloor), one = SplatD(1.0);
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) {
    const VD v = LoadD(src + i);
    const VD swapped = SwapPairsD(v);
    const VD square = DuplicateEvenD(MulAddD(swapped, swapped, MulD(v, v)));
    const VD gain = DivD(one, SqrtD(MaxD(square, floor)));
    StoreD(dst + i, MulD(v, gain));
  }
  for (; i < count; i += 2) {
    const double x = src[i], y = src[i + 1];
    double square = MulAdd(y, y, x * x);
    square = square > kFloor ? square : kFloor;
    const double gain = 1.0 / std::sqrt(square);
    dst[i] = x * gain;
    dst[i + 1] = y * gain;
  }
}

// (x, y) becomes (-y, x); the sign flip is a bit operation.
void RotatePairsDouble(double* dst, const double* src, int32_t pairCount) {
  const int32_t count = pairCount > 0 ? 2 * pairCount : 0;
  const VD flipX = SplatPairD(-0.0, 0.0);
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) StoreD(dst + i, XorD(SwapPairsD(LoadD(src + i)), flipX));
  for (; i < count; i += 2) {
    const double x = src[i], y = src[i + 1];
    dst[i] = __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, y) ^ 0x8000000000000000ull);
    dst[i + 1] = x;
  }
}

void CubeDouble(double* dst, const double* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) {
    const VD x = LoadD(src + i);
    StoreD(dst + i, MulD(MulD(x, x), x));
  }
  for (; i < count; ++i) dst[i] = (src[i] * src[i]) * src[i];
}

void FourthPowerDouble(double* dst, const double* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) {
    const VD x = LoadD(src + i);
    const VD square = MulD(x, x);
    StoreD(dst + i, MulD(square, square));
  }
  for (; i < count; ++i) {
    const double square = src[i] * src[i];
    dst[i] = square * square;
  }
}

}  // namespace TARNWICK_KERNEL_NS
