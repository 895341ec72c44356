// Oscillator kernels that do more than warp and read: the chirp read under a Hann
// window, the forward/backward crossfade, and three shapers of the level read at
// the plain phase (sign flip past a split point, inversion of the top band, floor
// clip). The level shapers map the parameter onto the level range by t = 2p - 1.
//
// Every element's value depends only on its own phase and parameter; a vector
// block and a single element differ only in rounding (the window's cosine: the
// vector cosine or cosf on blocks, the double cos on the last elements). NaN
// comparisons are treated alike on blocks and single elements.

#include "kernels/OscillatorShapes.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

// The reverse phase max(1 - x, 0): 0 for NaN.
template <typename T>
TARNWICK_SIMD T Reverse(T x) {
  return Max(Splat<T>(1.0f) - x, Splat<T>(0.0f));
}

template <typename T>
TARNWICK_SIMD T FlipSign(T x) {
  if constexpr (kScalar<T>)
    return simd::FlipSign(x);
  else
    return L<T>::FromBits(L<T>::IntXor(L<T>::Bits(x), L<T>::IntSplat(int32_t(0x80000000u))));
}

// p >= x ? y : -y; a NaN fails the test and flips.
template <typename T>
TARNWICK_SIMD T FlipPast(T y, T x, T p) {
  if constexpr (kScalar<T>)
    return p >= x ? y : FlipSign(y);
  else
    return L<T>::Select(L<T>::NotGreaterEqual(p, x), FlipSign(y), y);
}

}  // namespace

// Reads `phases` again after the read into `out`: the two must be distinct.
void OscChirpHann(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                  int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  WarpThenRead(call, [](auto x, auto w) TARNWICK_OSC_INLINE { return ChirpWarp(x, w); });
  call.Shape([](auto y, auto x, auto) TARNWICK_OSC_INLINE { return y * Hann(x); });
}

// A + (B - A) p with A = T(x), B = T(max(1 - x, 0)), in blocks of 256 with the
// reversed phases and their read on the stack; each block forms its reversed
// phases before it writes `out`, so `out` may be `phases`.
void OscReverseMix(const float* const* tableHolder, float* out, const float* phases, const float* params,
                   int32_t shift, int32_t count, bool cubic) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  alignas(64) float reversed[kBlock];
  alignas(64) float backward[kBlock];
  for (int32_t b = 0; b < count; b += kBlock) {
    const int32_t n = count - b < kBlock ? count - b : kBlock;
    const ElementCall block(tableHolder, out + b, phases + b, params, shift, n, cubic);
    ForBlocks(
        n,
        [&]<typename V>(V*, int32_t j)
            TARNWICK_OSC_INLINE { Mem<V>::Store(reversed + j, Reverse(Mem<V>::Load(phases + b + j))); },
        [&](int32_t j) TARNWICK_OSC_INLINE { reversed[j] = Reverse(phases[b + j]); });
    block.ReadPhases();
    ReadTable(t, backward, reversed, n, cubic);
    ForBlocks(
        n,
        [&]<typename V>(V*, int32_t j) TARNWICK_OSC_INLINE {
          const V forward = Mem<V>::Load(out + b + j);
          const V p = ParamsAt<V>(params, block.Shift, b + j);
          Mem<V>::Store(out + b + j, MulAdd(Mem<V>::Load(backward + j) - forward, p, forward));
        },
        [&](int32_t j) TARNWICK_OSC_INLINE {
          out[b + j] = MulAdd(backward[j] - out[b + j], ParamAt(params, block.Shift, b + j), out[b + j]);
        });
  }
}

// The sign flips where the test p >= x fails: past the split point, and for NaN.
// Reads `phases` after the read into `out`: the two must be distinct.
void OscSignFlip(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  call.Shape([](auto y, auto x, auto p) TARNWICK_OSC_INLINE { return FlipPast(y, x, p); });
}

// Levels at or above t = 2p - 1 turn over within [t, 1]: y becomes t + 1 - y,
// as (1 - y) + t on blocks and 2p - y on single elements.
void OscInvertTop(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                  int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  call.Shape([](auto y, auto, auto p) TARNWICK_OSC_INLINE {
    using T = decltype(y);
    const T top = MulAdd(p, Splat<T>(2.0f), Splat<T>(-1.0f));
    if constexpr (kScalar<T>)
      return y < top ? y : (p + p) - y;
    else
      return IfLess(y, top, y, (Splat<T>(1.0f) - y) + top);
  });
}

// max(t, y) with t = 2p - 1: the level passes where either is NaN.
void OscClipLow(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                int32_t count, bool cubic) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  call.Shape([](auto y, auto, auto p) TARNWICK_OSC_INLINE {
    using T = decltype(y);
    return Max(MulAdd(p, Splat<T>(2.0f), Splat<T>(-1.0f)), y);
  });
}

}  // namespace TARNWICK_KERNEL_NS
