// Oscillator kernels that do more than warp and read: the chirp read under a Hann
// window, the forward/backward crossfade, and three shapers of the level read at
// the plain phase (sign flip past a split point, inversion of the top band, floor
// clip). The level range [-1, 1] maps onto the parameter by t = 2p - 1.
//
// Every element's value depends only on its own phase and parameter; where a
// result differs between a vector block and a single element, only rounding
// differs (the window's cosine: the vector cosine or cosf on blocks, the double
// cos on the last elements). NaN comparisons are treated alike in every path.

#include "dsp/kernels/OscillatorSteps.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

constexpr float kTwoPi = 6.2831855f;                // 0x40C90FDB
constexpr double kTwoPiDouble = 6.283185307179586;
constexpr int32_t kBlock = 256;

// The chirp warp x + 15 w x^2: the AVX builds fuse x + ((x * 15) * w) * x; the
// SSE2 build evaluates ((x * x) * 15) * w + x on blocks and (x * x) * (w * 15) + x
// on the last elements.
template <typename V>
TARNWICK_SIMD V ChirpLanes(V x, V w) {
  using LV = L<V>;
  if constexpr (simd::kFused) return LV::Fma(LV::Mul(LV::Mul(x, LV::Splat(15.0f)), w), x, x);
  else return LV::Add(LV::Mul(LV::Mul(LV::Mul(x, x), LV::Splat(15.0f)), w), x);
}
TARNWICK_SIMD float ChirpOne(float x, float w) {
  if constexpr (simd::kFused) return MulAdd((x * 15.0f) * w, x, x);
  else return (x * x) * (w * 15.0f) + x;
}

// Hann(x) = 0.5 - 0.5 cos(2 pi x).
template <typename V>
TARNWICK_SIMD V HannLanes(V x) {
  using LV = L<V>;
  const V angle = LV::Mul(x, LV::Splat(kTwoPi));
#if TARNWICK_KERNEL_BUILD == 1
  alignas(16) float lanes[4];
  Ops<V>::Store(lanes, angle);
  for (float& a : lanes) a = cosf(a);
  const V c = Ops<V>::Load(lanes);
#else
  const V c = VecCosFloat(angle);
#endif
  return LV::Fma(LV::Splat(-0.5f), c, LV::Splat(0.5f));
}
TARNWICK_SIMD float HannOne(float x) {
  return float(simd::MulAdd(-0.5, std::cos(double(x) * kTwoPiDouble), 0.5));
}

// The reverse phase max(1 - x, 0): 0 for NaN.
template <typename V>
TARNWICK_SIMD V ReverseLanes(V x) {
  return Ops<V>::Max(L<V>::Sub(L<V>::Splat(1.0f), x), L<V>::Splat(0.0f));
}
TARNWICK_SIMD float ReverseOne(float x) { return Max(1.0f - x, 0.0f); }

}  // namespace

void OscChirpHann(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                  int32_t count, bool cubic) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         Ops<V>::Store(out + i, ChirpLanes(Ops<V>::Load(phases + i), ParamsAt<V>(params, shift, i)));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = ChirpOne(phases[i], ParamAt(params, shift, i)); });
  Read(t, out, out, count, cubic);
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         Ops<V>::Store(out + i, L<V>::Mul(Ops<V>::Load(out + i), HannLanes(Ops<V>::Load(phases + i))));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = out[i] * HannOne(phases[i]); });
}

void OscReverseMix(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                   int32_t count, bool cubic) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  alignas(64) float reversed[kBlock];
  alignas(64) float backward[kBlock];
  for (int32_t b = 0; b < count; b += kBlock) {
    const int32_t n = count - b < kBlock ? count - b : kBlock;
    const float* x = phases + b;
    float* y = out + b;
    Each(n, [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE { Ops<V>::Store(reversed + j, ReverseLanes(Ops<V>::Load(x + j))); },
         [&](int32_t j) TARNWICK_OSC_INLINE { reversed[j] = ReverseOne(x[j]); });
    Read(t, y, x, n, cubic);
    Read(t, backward, reversed, n, cubic);
    Each(n,
         [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE {
           const V forward = Ops<V>::Load(y + j);
           const V p = ParamsAt<V>(params, shift, b + j);
           Ops<V>::Store(y + j, L<V>::Fma(L<V>::Sub(Ops<V>::Load(backward + j), forward), p, forward));
         },
         [&](int32_t j) TARNWICK_OSC_INLINE { y[j] = MulAdd(backward[j] - y[j], ParamAt(params, shift, b + j), y[j]); });
  }
}

// The sign flips where the test p >= x fails: past the split point, and for NaN.
void OscSignFlip(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t count, bool cubic) {
  if (count <= 0) return;
  Read(*tableHolder, out, phases, count, cubic);
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         const auto passed = L<V>::NotGreaterEqual(ParamsAt<V>(params, shift, i), Ops<V>::Load(phases + i));
         Ops<V>::Store(out + i, Ops<V>::FlipWhere(passed, Ops<V>::Load(out + i)));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE {
         if (!(ParamAt(params, shift, i) >= phases[i])) out[i] = simd::FlipSign(out[i]);
       });
}

// Levels at or above t = 2p - 1 turn over within [t, 1]: y becomes t + 1 - y,
// (1 - y) + t on blocks and 2p - y on single elements.
void OscInvertTop(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                  int32_t count, bool cubic) {
  if (count <= 0) return;
  Read(*tableHolder, out, phases, count, cubic);
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         using LV = L<V>;
         const V y = Ops<V>::Load(out + i);
         const V top = LV::Fma(ParamsAt<V>(params, shift, i), LV::Splat(2.0f), LV::Splat(-1.0f));
         const V turned = LV::Add(LV::Sub(LV::Splat(1.0f), y), top);
         Ops<V>::Store(out + i, LV::Select(LV::Less(y, top), y, turned));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE {
         const float p = ParamAt(params, shift, i), y = out[i];
         if (!(y < MulAdd(p, 2.0f, -1.0f))) out[i] = (p + p) - y;
       });
}

// max(t, y) with t = 2p - 1: the level passes where either is NaN.
void OscClipLow(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                int32_t count, bool cubic) {
  if (count <= 0) return;
  Read(*tableHolder, out, phases, count, cubic);
  Each(count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
         const V floor = L<V>::Fma(ParamsAt<V>(params, shift, i), L<V>::Splat(2.0f), L<V>::Splat(-1.0f));
         Ops<V>::Store(out + i, Ops<V>::Max(floor, Ops<V>::Load(out + i)));
       },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = Max(MulAdd(ParamAt(params, shift, i), 2.0f, -1.0f), out[i]); });
}

}  // namespace TARNWICK_KERNEL_NS
