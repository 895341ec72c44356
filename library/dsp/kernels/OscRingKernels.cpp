// Oscillator kernels that multiply the waveform by a second read of itself: by a
// copy advanced by the parameter (a fraction of a cycle), and by its time-reversed
// copy, crossfaded in by the parameter. Both work in blocks of 256 elements with
// two scratch arrays on the stack (the second phases and the second read); each
// block forms its second phases before it writes `out`, so `out` may be `phases`.
// The element index counts on across blocks: element i uses params[i >> shift].

#include "dsp/kernels/OscillatorSteps.h"
#include "platform/YVector.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

constexpr int32_t kBlock = 256;

// out[j] = phases[j] + params[(first + j) >> shift]: the offset warp with a
// running element index.
TARNWICK_SIMD void OffsetPhases(float* out, const float* phases, const float* params, int32_t first, int32_t shift,
                                int32_t count) {
  Each(count,
       [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE {
         Ops<V>::Store(out + j, L<V>::Add(Ops<V>::Load(phases + j), ParamsAt<V>(params, shift, first + j)));
       },
       [&](int32_t j) TARNWICK_OSC_INLINE { out[j] = phases[j] + ParamAt(params, shift, first + j); });
}

// Runs body(b, n) over blocks of at most 256 elements.
template <typename Body>
TARNWICK_SIMD void Blocks(int32_t count, Body body) {
  for (int32_t b = 0; b < count; b += kBlock) body(b, count - b < kBlock ? count - b : kBlock);
}

}  // namespace

// T(x) T(x + p).
void OscOffsetRing(const float* const* tableHolder, float* out, const float* phases, const float* params,
                   int32_t shift, int32_t count, bool cubic) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  alignas(64) float offset[kBlock];
  alignas(64) float second[kBlock];
  Blocks(count, [&](int32_t b, int32_t n) TARNWICK_OSC_INLINE {
    OffsetPhases(offset, phases + b, params, b, shift, n);
    Read(t, out + b, phases + b, n, cubic);
    Read(t, second, offset, n, cubic);
    YVector::MulInPlace(second, out + b, n);
  });
}

// w + p (w r - w) with w = T(x), r = T(max(1 - x, 0)): the AVX builds as
// w - (w - r w) p in two fused steps, the SSE2 build as ((r w) - w) p + w.
void OscReverseRing(const float* const* tableHolder, float* out, const float* phases, const float* params,
                    int32_t shift, int32_t count, bool cubic) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  alignas(64) float reversed[kBlock];
  alignas(64) float second[kBlock];
  Blocks(count, [&](int32_t b, int32_t n) TARNWICK_OSC_INLINE {
    const float* x = phases + b;
    float* y = out + b;
    Each(n,
         [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE {
           Ops<V>::Store(reversed + j, Ops<V>::Max(L<V>::Sub(L<V>::Splat(1.0f), Ops<V>::Load(x + j)), L<V>::Splat(0.0f)));
         },
         [&](int32_t j) TARNWICK_OSC_INLINE { reversed[j] = Max(1.0f - x[j], 0.0f); });
    Read(t, y, x, n, cubic);
    Read(t, second, reversed, n, cubic);
    Each(n,
         [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE {
           using LV = L<V>;
           const V w = Ops<V>::Load(y + j), r = Ops<V>::Load(second + j);
           const V p = ParamsAt<V>(params, shift, b + j);
           if constexpr (simd::kFused) {
             const V u = LV::Fma(Ops<V>::FlipSign(r), w, w);
             Ops<V>::Store(y + j, LV::Fma(Ops<V>::FlipSign(u), p, w));
           } else {
             Ops<V>::Store(y + j, LV::Add(LV::Mul(LV::Sub(LV::Mul(r, w), w), p), w));
           }
         },
         [&](int32_t j) TARNWICK_OSC_INLINE {
           const float w = y[j], r = second[j], p = ParamAt(params, shift, b + j);
           if constexpr (simd::kFused) y[j] = MulAdd(-MulAdd(-r, w, w), p, w);
           else y[j] = ((r * w) - w) * p + w;
         });
  });
}

}  // namespace TARNWICK_KERNEL_NS
