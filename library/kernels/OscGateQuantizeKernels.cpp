// Oscillator kernels that gate or bend the level read at the plain phase, and the
// one that quantises the phase into equal steps before reading (a sample-and-hold
// of the waveform at s = 100 p^2 + 2 points per cycle).
//
// The power shape raises |y| to c = 20^(2p - 1) and keeps the sign. The SSE2
// build and the last count mod 4 elements call exp2f and powf; the AVX builds'
// blocks use the vector exponential and logarithm (a few units in the last place
// apart; a zero level gives exactly 0 there, and +-1 stay +-1).
//
// Every kernel here reads an element's phase before it writes the element, so
// `out` may be `phases`.

#include "kernels/OscillatorFrame.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

constexpr float kLog2Of20 = 4.321928f;       // 0x408A4D3C
constexpr float kTwiceLog2Of20 = 8.643856f;  // 0x410A4D3C
constexpr float kLnOf20 = 2.9957323f;        // 0x403FBA14

// The exponent c = 20^(2p - 1): exp2f of p * 2 log2 20 - log2 20 on single
// elements, of ((p + p) - 1) log2 20 on SSE2 blocks, and the vector exp of
// (2p - 1) ln 20 on AVX blocks.
template <typename T>
TARNWICK_SIMD T PowerOf(T p) {
  if constexpr (kScalar<T>) return exp2f(MulAdd(p, kTwiceLog2Of20, -kLog2Of20));
#if TARNWICK_KERNEL_BUILD == 1
  else
    return Exp2(((p + p) - Splat<T>(1.0f)) * Splat<T>(kLog2Of20));
#else
  else
    return Exp(MulAdd(p, Splat<T>(2.0f), Splat<T>(-1.0f)) * Splat<T>(kLnOf20));
#endif
}

// sign(y) |y|^c.
template <typename T>
TARNWICK_SIMD T PowerShape(T y, T p) {
  const T r = Pow(Max(y, Splat<T>(0.0f) - y), PowerOf(p));
  return IfLess(y, Splat<T>(0.0f), Splat<T>(0.0f) - r, r);
}

// floor(x s) / s with s = 100 p^2 + 2 (at least 2 for every finite p); blocks
// divide through the reciprocal estimate with one refinement, single elements
// exactly.
template <typename T>
TARNWICK_SIMD T Quantize(T x, T p) {
  const T s = MulAdd(p * p, Splat<T>(100.0f), Splat<T>(2.0f));
  return Divide(curve::Floor(x * s), s);
}

}  // namespace

// Levels with |y| < p become 0 (a NaN level or parameter too); |y| = p stays.
void OscGate(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
             int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  call.Shape([](auto y, auto, auto p) TARNWICK_OSC_INLINE {
    using T = decltype(y);
    if constexpr (kScalar<T>)
      return Abs(y) >= p ? y : 0.0f;
    else
      return L<T>::Select(L<T>::NotGreaterEqual(Abs(y), p), Splat<T>(0.0f), y);
  });
}

void OscPowerShape(const float* const* tableHolder, float* out, const float* phases, const float* params,
                   int32_t shift, int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  call.Shape([](auto y, auto, auto p) TARNWICK_OSC_INLINE { return PowerShape(y, p); });
}

void OscQuantize(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  WarpThenRead(call, [](auto x, auto p) TARNWICK_OSC_INLINE { return Quantize(x, p); });
}

}  // namespace TARNWICK_KERNEL_NS
