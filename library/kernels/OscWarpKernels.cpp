// Phase-warp oscillator kernels: OscSkew moves the middle of the cycle, OscBend
// curves the phase by a power law and OscSqueeze plays the cycle within a
// fraction of the period and then holds the table's first entry. Each warps the
// phase of every element into `out` and reads the table there in place, so `out`
// may be `phases`.
//
// Full blocks divide by the reciprocal estimate refined once and take the bend's
// powers from the vector approximations (AVX2, AVX-512); single elements divide
// exactly and call exp2f and powf.

#include "kernels/OscillatorShapes.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

// c = 0.98w + 0.01 mapped to half a cycle: x' = 0.5x / c up to c, else
// 0.5 + 0.5 (x - c) / (1 - c). A NaN phase takes the upper branch.
template <typename T>
TARNWICK_SIMD T Skew(T x, T w) {
  const T half = Splat<T>(0.5f);
  if constexpr (kScalar<T>) {
    const float a = w * k098;
    const float c = a + k001;
    if (c >= x) return x * 0.5f / c;
    return (x - c) * 0.5f / (k099 - a) + 0.5f;
  } else {
    const T c = MulAdd(w, Splat<T>(k098), Splat<T>(k001));
    const T lower = Divide(half * x, c);
    const T upper = half + Divide((x - c) * half, Splat<T>(1.0f) - c);
    return IfLessEqual(x, c, lower, upper);
  }
}

// E = 2^(3 |2w - 1|); x^E from w = 0.5 on, else max(1 - (1 - x)^E, 0).
template <typename T>
TARNWICK_SIMD T Bend(T x, T w) {
  const T one = Splat<T>(1.0f);
  if constexpr (kScalar<T>) {
    if (0.5f > w) return simd::Max(1.0f - powf(1.0f - x, exp2f(3.0f - 6.0f * w)), 0.0f);
    return powf(x, exp2f(6.0f * w - 3.0f));
  } else {
    const T twice = w + w;
    const auto upper = L<T>::NotLess(w, Splat<T>(0.5f));  // NaN takes the upper branch, as single elements do
    const T d = L<T>::Select(upper, twice - one, one - twice);
    const T power = Pow(L<T>::Select(upper, x, one - x), PowerOfEight(d));
    return L<T>::Select(upper, power, Max(one - power, Splat<T>(0.0f)));
  }
}

// c = 0.99w + 0.01: x / c up to c, else (and for a NaN phase) 0.
template <typename T>
TARNWICK_SIMD T Squeeze(T x, T w) {
  const T c = MulAdd(w, Splat<T>(k099), Splat<T>(k001));
  return IfLessEqual(x, c, Divide(x, c), Splat<T>(0.0f));
}

}  // namespace

void OscSkew(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
             int32_t count, bool cubic) {
  WarpThenRead(ElementCall(tableHolder, out, phases, params, shift, count, cubic),
               [](auto x, auto w) TARNWICK_OSC_INLINE { return Skew(x, w); });
}

void OscBend(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
             int32_t count, bool cubic) {
  WarpThenRead(ElementCall(tableHolder, out, phases, params, shift, count, cubic),
               [](auto x, auto w) TARNWICK_OSC_INLINE { return Bend(x, w); });
}

void OscSqueeze(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                int32_t count, bool cubic) {
  WarpThenRead(ElementCall(tableHolder, out, phases, params, shift, count, cubic),
               [](auto x, auto w) TARNWICK_OSC_INLINE { return Squeeze(x, w); });
}

}  // namespace TARNWICK_KERNEL_NS
