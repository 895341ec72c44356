// Oscillator kernels that multiply the waveform by a second read of itself: by a
// copy advanced by the parameter (a fraction of a cycle), and by its time-reversed
// copy, crossfaded in by the parameter. Both work in blocks of 256 elements with
// two scratch arrays on the stack (the second phases and the second read); each
// block forms its second phases before it writes `out`, so `out` may be `phases`.
// The element index counts on across blocks: element i uses params[i >> shift].

#include "kernels/OscillatorFrame.h"
#include "platform/YVector.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

// Runs body(block) over the calls of at most 256 elements that make up `call`,
// each with its own out and phases and the parameters counting on.
template <typename Body>
TARNWICK_SIMD void Blocks(const float* const* tableHolder, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t count, bool cubic, Body body) {
  for (int32_t b = 0; b < count; b += kBlock)
    body(b,
         ElementCall(tableHolder, out + b, phases + b, params, shift, count - b < kBlock ? count - b : kBlock, cubic));
}

}  // namespace

// T(x) T(x + p): the offset phases (the phase-offset warp with the block's first
// element as its running index), the read at x into `out`, the read at the
// offset phases, and their product through the vector layer's multiply.
void OscOffsetRing(const float* const* tableHolder, float* out, const float* phases, const float* params,
                   int32_t shift, int32_t count, bool cubic) {
  alignas(64) float offset[kBlock];
  alignas(64) float second[kBlock];
  Blocks(tableHolder, out, phases, params, shift, count, cubic,
         [&](int32_t b, const ElementCall& block) TARNWICK_OSC_INLINE {
           OscPhaseOffsetWarp(offset, block.Phases, params, b, shift, block.Count);
           block.ReadPhases();
           ReadTable(block.Table, second, offset, block.Count, cubic);
           YVector::MulInPlace(second, block.Out, block.Count);
         });
}

// w + p (w r - w) with w = T(x), r = T(max(1 - x, 0)): the AVX builds as
// w - (w - r w) p in two fused steps, the SSE2 build as ((r w) - w) p + w.
void OscReverseRing(const float* const* tableHolder, float* out, const float* phases, const float* params,
                    int32_t shift, int32_t count, bool cubic) {
  alignas(64) float reversed[kBlock];
  alignas(64) float second[kBlock];
  Blocks(tableHolder, out, phases, params, shift, count, cubic,
         [&](int32_t b, const ElementCall& block) TARNWICK_OSC_INLINE {
           ForBlocks(
               block.Count,
               [&]<typename V>(V*, int32_t j) TARNWICK_OSC_INLINE {
                 Mem<V>::Store(reversed + j, Max(Splat<V>(1.0f) - Mem<V>::Load(block.Phases + j), Splat<V>(0.0f)));
               },
               [&](int32_t j) TARNWICK_OSC_INLINE { reversed[j] = Max(1.0f - block.Phases[j], 0.0f); });
           block.ReadPhases();
           ReadTable(block.Table, second, reversed, block.Count, cubic);
           auto mix = [](auto w, auto r, auto p) TARNWICK_OSC_INLINE {
             if constexpr (simd::kFused)
               return MulAdd(-MulAdd(-r, w, w), p, w);
             else
               return ((r * w) - w) * p + w;
           };
           ForBlocks(
               block.Count,
               [&]<typename V>(V*, int32_t j) TARNWICK_OSC_INLINE {
                 Mem<V>::Store(block.Out + j, mix(Mem<V>::Load(block.Out + j), Mem<V>::Load(second + j),
                                                  ParamsAt<V>(params, block.Shift, b + j)));
               },
               [&](int32_t j) TARNWICK_OSC_INLINE {
                 block.Out[j] = mix(block.Out[j], second[j], ParamAt(params, block.Shift, b + j));
               });
         });
}

}  // namespace TARNWICK_KERNEL_NS
