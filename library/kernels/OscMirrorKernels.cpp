// Symmetric, mirrored and split phase warps, each a warp w(x, p) into `out`
// followed by the reading step in place (so `out` may be `phases`):
//
//   OscSymmetricBend  k = e^(8p - 4); 0.5 (2x)^k up to x = 0.5, else
//                     min(1 - 0.5 (2 - 2x)^k, 1): both halves bent about the
//                     fixed midpoint
//   OscPhaseOffset    x + p (OscPhaseOffsetWarp), read on into the next cycle
//   OscTwinCycle      c = 0.98p + 0.01; x / c below c, else 1 + (x - 1) / (1 - c):
//                     two table cycles per cycle
//   OscMirrorSkew     a = |2x - 1|; 0.5 a / c up to c, else
//                     0.5 + 0.5 (a - c) / (1 - c)
//   OscMirrorBend     a = |2x - 1|; k = 2^(3 |2p - 1|); min(a^k, 1) from p = 0.5
//                     on, else max(1 - (1 - a)^k, 0)
//   OscReverseTail    x below p, else max(1 - x, 0): forward to p, then backward
//
// Parameters outside [0, 1] are used as they come (the preview passes a constant
// parameter unclamped); the reading step keeps any phase they give inside the
// table. Where a min or max meets a NaN the processor's rule holds: the bound wins.

#include "kernels/OscillatorShapes.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

template <typename T>
TARNWICK_SIMD T SymmetricBend(T x, T p) {
  const T half = Splat<T>(0.5f), one = Splat<T>(1.0f);
  const T k = Exp(MulAdd(Splat<T>(8.0f), p, Splat<T>(-4.0f)));
  const T twice = x + x;
  const T power = Pow(IfLessEqual(x, half, twice, Splat<T>(2.0f) - twice), k);
  return IfLessEqual(x, half, half * power, Min(one - half * power, one));
}

// The split point c = 0.98p + 0.01 and the length of the part after it, 1 - c
// (0.99 - 0.98p for single elements).
template <typename T>
struct Split {
  T C, Rest;
  TARNWICK_SIMD explicit Split(T p) {
    if constexpr (kScalar<T>) {
      const float a = p * k098;
      C = a + k001;
      Rest = k099 - a;
    } else {
      C = MulAdd(p, Splat<T>(k098), Splat<T>(k001));
      Rest = Splat<T>(1.0f) - C;
    }
  }
};

template <typename T>
TARNWICK_SIMD T TwinCycle(T x, T p) {
  const Split<T> s(p);
  const T one = Splat<T>(1.0f);
  return IfLess(x, s.C, Divide(x, s.C), one + Divide(x - one, s.Rest));
}

template <typename T>
TARNWICK_SIMD T MirrorSkew(T x, T p) {
  const Split<T> s(p);
  const T half = Splat<T>(0.5f);
  const T a = Abs(MulAdd(Splat<T>(2.0f), x, Splat<T>(-1.0f)));
  return IfLessEqual(a, s.C, Divide(half * a, s.C), half + Divide((a - s.C) * half, s.Rest));
}

template <typename T>
TARNWICK_SIMD T MirrorBend(T x, T p) {
  const T one = Splat<T>(1.0f), zero = Splat<T>(0.0f);
  const T a = Abs(MulAdd(Splat<T>(2.0f), x, Splat<T>(-1.0f)));
  if constexpr (kScalar<T>) {
    if (p >= 0.5f) return simd::Min(powf(a, exp2f(6.0f * p - 3.0f)), 1.0f);
    return simd::Max(1.0f - powf(1.0f - a, exp2f(3.0f - 6.0f * p)), 0.0f);
  } else {
    const auto rising = L<T>::LessEqual(Splat<T>(0.5f), p);  // false for NaN, as single elements
    const T k = PowerOfEight(Abs(MulAdd(Splat<T>(2.0f), p, Splat<T>(-1.0f))));
    const T power = Pow(L<T>::Select(rising, a, one - a), k);
    return L<T>::Select(rising, Min(power, one), Max(one - power, zero));
  }
}

template <typename T>
TARNWICK_SIMD T ReverseTail(T x, T p) {
  return IfLess(x, p, x, Max(Splat<T>(1.0f) - x, Splat<T>(0.0f)));
}

#define TARNWICK_OSC_WARP_KERNEL(Name, Warp)                                                                      \
  void Name(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift, \
            int32_t count, bool cubic) {                                                                          \
    WarpThenRead(ElementCall(tableHolder, out, phases, params, shift, count, cubic),                              \
                 [](auto x, auto p) TARNWICK_OSC_INLINE { return Warp(x, p); });                                  \
  }

}  // namespace

void OscPhaseOffsetWarp(float* out, const float* phases, const float* params, int32_t first, int32_t shift,
                        int32_t count) {
  const uint32_t s = uint32_t(shift) & 31;
  for (int32_t i = 0; i < count; ++i) out[i] = phases[i] + params[uint32_t(first + i) >> s];
}

void OscPhaseOffset(const float* const* tableHolder, float* out, const float* phases, const float* params,
                    int32_t shift, int32_t count, bool cubic) {
  if (count <= 0) return;
  OscPhaseOffsetWarp(out, phases, params, 0, shift, count);
  ReadTable(*tableHolder, out, out, count, cubic);
}

TARNWICK_OSC_WARP_KERNEL(OscSymmetricBend, SymmetricBend)
TARNWICK_OSC_WARP_KERNEL(OscTwinCycle, TwinCycle)
TARNWICK_OSC_WARP_KERNEL(OscMirrorSkew, MirrorSkew)
TARNWICK_OSC_WARP_KERNEL(OscMirrorBend, MirrorBend)
TARNWICK_OSC_WARP_KERNEL(OscReverseTail, ReverseTail)

#undef TARNWICK_OSC_WARP_KERNEL

}  // namespace TARNWICK_KERNEL_NS
