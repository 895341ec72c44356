// Oscillator kernels that gate or bend the level read at the plain phase, and the
// one that quantises the phase into equal steps before reading (a sample-and-hold
// of the waveform at s = 100 p^2 + 2 points per cycle).
//
// The power shape raises |y| to c = 20^(2p - 1) and keeps the sign. The SSE2
// build and the last count mod 4 elements call exp2f and powf; the AVX builds'
// blocks use the vector exponential and logarithm (a few units in the last place
// apart; a zero level gives exactly 0 there, and +-1 stay +-1).

#include "dsp/kernels/OscillatorSteps.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

constexpr float kLog2Of20 = 4.321928f;         // 0x408A4D3C
constexpr float kTwiceLog2Of20 = 8.643856f;    // 0x410A4D3C
constexpr float kLnOf20 = 2.9957323f;          // 0x403FBA14

// The exponent c = 20^(2p - 1) of single elements (and of every SSE2 element).
TARNWICK_SIMD float PowerOf(float p) { return exp2f(MulAdd(p, kTwiceLog2Of20, -kLog2Of20)); }

// sign(y) |y|^c by the standard library.
TARNWICK_SIMD float PowerShapeOne(float y, float c) { return y < 0.0f ? -powf(-y, c) : powf(y, c); }

template <typename V>
TARNWICK_SIMD V PowerShapeLanes(V y, V p) {
#if TARNWICK_KERNEL_BUILD == 1
  // The baseline calls the standard functions for every element.
  alignas(16) float levels[4], params[4];
  Ops<V>::Store(levels, y);
  Ops<V>::Store(params, p);
  for (int k = 0; k < 4; ++k) levels[k] = PowerShapeOne(levels[k], exp2f(((params[k] + params[k]) - 1.0f) * kLog2Of20));
  return Ops<V>::Load(levels);
#else
  using LV = L<V>;
  const V d = LV::Fma(p, LV::Splat(2.0f), LV::Splat(-1.0f));
  const V c = VecExpFloat(LV::Mul(d, LV::Splat(kLnOf20)));
  const V magnitude = Ops<V>::Max(y, Ops<V>::FlipSign(y));
  const V r = VecExpFloat(LV::Mul(c, VecLogFloat(magnitude)));
  return Ops<V>::FlipWhere(LV::Less(y, LV::Splat(0.0f)), r);
#endif
}

// s = 100 p^2 + 2 steps per cycle.
TARNWICK_SIMD float StepsOf(float p) { return MulAdd(p * p, 100.0f, 2.0f); }

// floor(x s) / s; blocks divide through the reciprocal estimate with one
// Newton-Raphson step, single elements exactly.
template <typename V>
TARNWICK_SIMD V QuantizeLanes(V x, V p) {
  using LV = L<V>;
  const V s = LV::Fma(LV::Mul(p, p), LV::Splat(100.0f), LV::Splat(2.0f));
  const V n = Ops<V>::Floor(LV::Mul(x, s));
  const V r = LV::Reciprocal(s);
  const V q0 = LV::Mul(n, r);
  if constexpr (simd::kFused) return LV::Fma(LV::Fma(LV::Sub(LV::Splat(0.0f), s), q0, n), r, q0);
  else return LV::Add(q0, LV::Mul(LV::Sub(n, LV::Mul(s, q0)), r));
}
TARNWICK_SIMD float QuantizeOne(float x, float p) {
  const float s = StepsOf(p);
  return floorf(x * s) / s;
}

}  // namespace

// Levels with |y| < p become 0 (a NaN level or parameter too); |y| = p stays.
void OscGate(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
             int32_t count, bool cubic) {
  if (count <= 0) return;
  Read(*tableHolder, out, phases, count, cubic);
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         const V y = Ops<V>::Load(out + i);
         const V magnitude = Ops<V>::Max(y, Ops<V>::FlipSign(y));
         const auto below = L<V>::NotGreaterEqual(magnitude, ParamsAt<V>(params, shift, i));  // true for NaN
         Ops<V>::Store(out + i, L<V>::Select(below, L<V>::Splat(0.0f), y));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE {
         const float y = out[i];
         if (!(simd::Magnitude(y) >= ParamAt(params, shift, i))) out[i] = 0.0f;
       });
}

void OscPowerShape(const float* const* tableHolder, float* out, const float* phases, const float* params,
                   int32_t shift, int32_t count, bool cubic) {
  if (count <= 0) return;
  Read(*tableHolder, out, phases, count, cubic);
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         Ops<V>::Store(out + i, PowerShapeLanes(Ops<V>::Load(out + i), ParamsAt<V>(params, shift, i)));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = PowerShapeOne(out[i], PowerOf(ParamAt(params, shift, i))); });
}

void OscQuantize(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t count, bool cubic) {
  if (count <= 0) return;
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         Ops<V>::Store(out + i, QuantizeLanes(Ops<V>::Load(phases + i), ParamsAt<V>(params, shift, i)));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = QuantizeOne(phases[i], ParamAt(params, shift, i)); });
  Read(*tableHolder, out, out, count, cubic);
}

}  // namespace TARNWICK_KERNEL_NS
