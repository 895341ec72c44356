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
// level maps to the upper end in every build and every path.

#include "dsp/kernels/OscillatorSteps.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

constexpr int32_t kBlock = 256;

// clamp(0.5 w + 0.5, 0, 1).
template <typename V>
TARNWICK_SIMD V CycleOfLanes(V w) {
  using LV = L<V>;
  const V u = LV::Fma(w, LV::Splat(0.5f), LV::Splat(0.5f));
  return Ops<V>::Max(Ops<V>::Min(u, LV::Splat(1.0f)), LV::Splat(0.0f));
}
TARNWICK_SIMD float CycleOfOne(float w) { return Max(Min(MulAdd(w, 0.5f, 0.5f), 1.0f), 0.0f); }

// (clamp(w, -1, 1) + 1) k with k = p^2 gain + 0.5: the AVX builds fuse k and the
// product ((c k) + k); the SSE2 build rounds every step.
template <typename V>
TARNWICK_SIMD V DriveLanes(V w, V p, float gain) {
  using LV = L<V>;
  const V k = LV::Fma(LV::Mul(p, p), LV::Splat(gain), LV::Splat(0.5f));
  const V c = Ops<V>::Max(Ops<V>::Min(w, LV::Splat(1.0f)), LV::Splat(-1.0f));
  if constexpr (simd::kFused) return LV::Fma(c, k, k);
  else return LV::Mul(LV::Add(c, LV::Splat(1.0f)), k);
}
TARNWICK_SIMD float DriveOne(float w, float p, float gain) {
  const float k = MulAdd(p * p, gain, 0.5f);
  const float c = Max(Min(w, 1.0f), -1.0f);
  if constexpr (simd::kFused) return MulAdd(c, k, k);
  else return (c + 1.0f) * k;
}

// The crossfade kernels: out = T(x), then per block `passes` reads at the mapped
// level and w + (v - w) p.
TARNWICK_SIMD void Reshape(const float* const* tableHolder, float* out, const float* phases, const float* params,
                           int32_t shift, int32_t count, bool cubic, int passes) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  Read(t, out, phases, count, cubic);
  alignas(64) float mapped[kBlock];
  alignas(64) float second[kBlock];
  for (int32_t b = 0; b < count; b += kBlock) {
    const int32_t n = count - b < kBlock ? count - b : kBlock;
    float* y = out + b;
    const float* source = y;
    for (int pass = 0; pass < passes; ++pass) {
      Each(n,
           [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE { Ops<V>::Store(mapped + j, CycleOfLanes(Ops<V>::Load(source + j))); },
           [&](int32_t j) TARNWICK_OSC_INLINE { mapped[j] = CycleOfOne(source[j]); });
      Read(t, second, mapped, n, cubic);
      source = second;
    }
    Each(n,
         [&]<typename V>(V, int32_t j) TARNWICK_OSC_INLINE {
           const V w = Ops<V>::Load(y + j);
           const V mix = L<V>::Fma(L<V>::Sub(Ops<V>::Load(second + j), w), ParamsAt<V>(params, shift, b + j), w);
           Ops<V>::Store(y + j, mix);
         },
         [&](int32_t j) TARNWICK_OSC_INLINE { y[j] = MulAdd(second[j] - y[j], ParamAt(params, shift, b + j), y[j]); });
  }
}

// The drive kernels: out = T(x), then `passes` times the mapping and a read in place.
TARNWICK_SIMD void Drive(const float* const* tableHolder, float* out, const float* phases, const float* params,
                         int32_t shift, int32_t count, bool cubic, int passes, float gain) {
  if (count <= 0) return;
  const float* t = *tableHolder;
  Read(t, out, phases, count, cubic);
  for (int pass = 0; pass < passes; ++pass) {
    Each(count,
         [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE {
           Ops<V>::Store(out + i, DriveLanes(Ops<V>::Load(out + i), ParamsAt<V>(params, shift, i), gain));
         },
         [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = DriveOne(out[i], ParamAt(params, shift, i), gain); });
    Read(t, out, out, count, cubic);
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
  Drive(tableHolder, out, phases, params, shift, count, cubic, 1, 8.0f);
}

void OscReshapeDriveTwice(const float* const* tableHolder, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t count, bool cubic) {
  Drive(tableHolder, out, phases, params, shift, count, cubic, 2, 2.0f);
}

}  // namespace TARNWICK_KERNEL_NS
