// Oscillator kernels that read the table again at a phase made from the level
// just read: the table as a transfer curve for its own output. The level range
// [-1, 1] maps onto the phases [0, 2k] by (level + 1) k.
//
// OscReshape and OscReshapeTwice map with k = 0.5 into one cycle and crossfade
// from the plain read (p = 0) to the reshaped one (p = 1), block by block with two
// 256-float scratch arrays. The drive kernels map with k = 8 p^2 + 0.5 (one pass)
// or 2 p^2 + 0.5 (two passes) and read in place over `out`.
//
// Clamps take the minimum first: min(v, upper), then max(., lower), so a NaN
// level maps to the upper end in every build and on every path. Each kernel reads
// `phases` only in its first read, so `out` may be `phases`.

#include "kernels/OscillatorFrame.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

template <typename T>
TARNWICK_SIMD T Clamp(T v, float lower, float upper) {
  return Max(Min(v, Splat<T>(upper)), Splat<T>(lower));
}

// clamp(0.5 w + 0.5, 0, 1).
template <typename T>
TARNWICK_SIMD T CycleOf(T w) {
  return Clamp(MulAdd(w, Splat<T>(0.5f), Splat<T>(0.5f)), 0.0f, 1.0f);
}

// (clamp(w, -1, 1) + 1) k with k = p^2 gain + 0.5: the AVX builds fuse k and
// (c k) + k; the SSE2 build rounds every step.
template <typename T>
TARNWICK_SIMD T Drive(T w, T p, float gain) {
  const T k = MulAdd(p * p, Splat<T>(gain), Splat<T>(0.5f));
  const T c = Clamp(w, -1.0f, 1.0f);
  if constexpr (simd::kFused)
    return MulAdd(c, k, k);
  else
    return (c + Splat<T>(1.0f)) * k;
}

// The crossfade kernels: out = T(x), then per block `passes` reads at the mapped
// level and w + (v - w) p.
void Reshape(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
             int32_t count, bool cubic, int passes) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  alignas(64) float mapped[kBlock];
  alignas(64) float second[kBlock];
  for (int32_t b = 0; b < count; b += kBlock) {
    const int32_t n = count - b < kBlock ? count - b : kBlock;
    float* y = out + b;
    const float* source = y;
    for (int pass = 0; pass < passes; ++pass) {
      ForBlocks(
          n,
          [&]<typename V>(V*, int32_t j)
              TARNWICK_OSC_INLINE { Mem<V>::Store(mapped + j, CycleOf(Mem<V>::Load(source + j))); },
          [&](int32_t j) TARNWICK_OSC_INLINE { mapped[j] = CycleOf(source[j]); });
      ReadTable(call.Table, second, mapped, n, cubic);
      source = second;
    }
    ForBlocks(
        n,
        [&]<typename V>(V*, int32_t j) TARNWICK_OSC_INLINE {
          const V w = Mem<V>::Load(y + j);
          Mem<V>::Store(y + j, MulAdd(Mem<V>::Load(second + j) - w, ParamsAt<V>(params, call.Shift, b + j), w));
        },
        [&](int32_t j)
            TARNWICK_OSC_INLINE { y[j] = MulAdd(second[j] - y[j], ParamAt(params, call.Shift, b + j), y[j]); });
  }
}

// The drive kernels: out = T(x), then `passes` times the mapping and a read in
// place; both passes use the same parameters.
void DriveKernel(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t count, bool cubic, int passes, float gain) {
  const ElementCall call(tableHolder, out, phases, params, shift, count, cubic);
  if (count <= 0) return;
  call.ReadPhases();
  for (int pass = 0; pass < passes; ++pass) {
    call.Shape([gain](auto w, auto, auto p) TARNWICK_OSC_INLINE { return Drive(w, p, gain); });
    call.ReadWarped();
  }
}

}  // namespace

void OscReshape(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
                int32_t count, bool cubic) {
  Reshape(tableHolder, out, phases, params, shift, count, cubic, 1);
}

void OscReshapeTwice(const float* const* tableHolder, float* out, const float* phases, const float* params,
                     int32_t shift, int32_t count, bool cubic) {
  Reshape(tableHolder, out, phases, params, shift, count, cubic, 2);
}

void OscReshapeDrive(const float* const* tableHolder, float* out, const float* phases, const float* params,
                     int32_t shift, int32_t count, bool cubic) {
  DriveKernel(tableHolder, out, phases, params, shift, count, cubic, 1, 8.0f);
}

void OscReshapeDriveTwice(const float* const* tableHolder, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t count, bool cubic) {
  DriveKernel(tableHolder, out, phases, params, shift, count, cubic, 2, 2.0f);
}

}  // namespace TARNWICK_KERNEL_NS
