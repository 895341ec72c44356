// The table readers and the 32-bit phase accumulator of the oscillator kernels:
// OscReadLinear and OscReadCubic read a WaveTable at an array of phases (in place
// allowed); OscPhaseRamp writes the accumulator's phases; OscRenderLinear and
// OscRenderCubic read the table straight from the accumulator.
//
// The accumulator counts 2^32 units per cycle in principle, but converts with the
// factor 4294967295 (not 2^32): a phase or increment v becomes
// trunc((v - trunc(v)) * 4294967295) kept mod 2^32 (0.5 gives 2147483647, and a
// negative fraction wraps: -0.25 gives 3221225473). Its table index is the top 13
// bits, its fraction the low 19 bits times 2^-19. OscPhaseRamp returns its next
// phase in single-precision resolution (the rounded accumulator times 2^-32); the
// render kernels return the accumulator times 1/4294967295 in double.

#include <bit>
#include <cmath>

#include "kernels/OscillatorFrame.h"
#include "platform/YPlatformNumbers.h"

namespace TARNWICK_KERNEL_NS {

using namespace osc;

namespace {

constexpr double kAccumulatorUnits = 4294967295.0;
// The double nearest 1 / 4294967295.
constexpr double kPhasePerUnit = 1.0 / kAccumulatorUnits;
static_assert(std::bit_cast<uint64_t>(kPhasePerUnit) == 0x3DF0000000100000u);
constexpr int kFractionBits = 19;
constexpr int32_t kFractionMask = (1 << kFractionBits) - 1;
constexpr float kFractionScale = 0x1p-19f;
constexpr float kHalfFractionScale = 0x1p-20f;

// The fractional part times 4294967295, truncated toward zero to 64 bits by the
// x86 rule (NaN and infinities give 0 here), kept mod 2^32.
TARNWICK_SIMD uint32_t ToAccumulator(double v) {
  return uint32_t(uint64_t(PlatformTruncateToInt64((v - std::trunc(v)) * kAccumulatorUnits)));
}

TARNWICK_SIMD double RenderResult(uint32_t acc) { return double(acc) * kPhasePerUnit; }

// One sample read straight from the accumulator.
template <bool Cubic>
TARNWICK_SIMD float ReadAccumulator(const float* t, uint32_t acc) {
  const int32_t j = int32_t(acc >> kFractionBits);
  const int32_t fraction = int32_t(acc & uint32_t(kFractionMask));
  const float f = float(fraction) * kFractionScale;
  if constexpr (Cubic) {
    return CubicStep(EntryAt<float>(t, j, -1), t[j], EntryAt<float>(t, j, 1), EntryAt<float>(t, j, 2), f,
                     float(fraction) * kHalfFractionScale);
  } else {
    return LinearStep(t[j], EntryAt<float>(t, j, 1), f);
  }
}

// The lanes of one block read from accumulators acc + k * inc; 32-bit lane sums
// wrap as the accumulator does.
template <bool Cubic, typename V>
TARNWICK_SIMD V ReadAccumulatorLanes(const float* t, typename Wide<V>::I acc) {
  using Lv = L<V>;
  const auto j = Lv::template ShiftRight<kFractionBits>(acc);
  const V fraction = Lv::IntToFloat(Lv::IntAnd(acc, Lv::IntSplat(kFractionMask)));
  const V f = fraction * Splat<V>(kFractionScale);
  if constexpr (Cubic) {
    return CubicStep(EntryAt<V>(t, j, -1), Wide<V>::Gather(t, j), EntryAt<V>(t, j, 1), EntryAt<V>(t, j, 2), f,
                     fraction * Splat<V>(kHalfFractionScale));
  } else {
    return LinearStep(Wide<V>::Gather(t, j), EntryAt<V>(t, j, 1), f);
  }
}

template <bool Cubic>
TARNWICK_SIMD double Render(const float* const* tableHolder, float* out, double phase, double increment,
                            int32_t count) {
  uint32_t acc = ToAccumulator(phase);
  if (count <= 0) return RenderResult(acc);
  const uint32_t inc = ToAccumulator(increment);
  const float* t = *tableHolder;
  // Lane k starts at k * inc; every block then adds its start.
  alignas(64) int32_t laneOffsets[16];
  for (int k = 0; k < 16; ++k) laneOffsets[k] = int32_t(uint32_t(k) * inc);
  ForBlocks(
      count,
      [&]<typename V>(V*, int32_t i) TARNWICK_OSC_INLINE {
        using Lv = L<V>;
        const auto lanes = Lv::IntAdd(Wide<V>::LoadInt(laneOffsets), Lv::IntSplat(int32_t(acc)));
        Mem<V>::Store(out + i, ReadAccumulatorLanes<Cubic, V>(t, lanes));
        acc += uint32_t(Mem<V>::kCount) * inc;
      },
      [&](int32_t i) TARNWICK_OSC_INLINE {
        out[i] = ReadAccumulator<Cubic>(t, acc);
        acc += inc;
      });
  return RenderResult(acc);
}

}  // namespace

void OscReadLinear(const float* const* tableHolder, float* out, const float* phases, int32_t count) {
  if (count <= 0) return;
  ReadLinear(*tableHolder, out, phases, count);
}

void OscReadCubic(const float* const* tableHolder, float* out, const float* phases, int32_t count) {
  if (count <= 0) return;
  ReadCubic(*tableHolder, out, phases, count);
}

// Every build computes the same values: one exact conversion of the accumulator
// to double, one double product, one rounding to float.
double OscPhaseRamp(float* out, double phase, double increment, int32_t count) {
  const uint32_t acc = ToAccumulator(phase);
  if (count <= 0) return double(float(acc) * 0x1p-32f);
  const uint32_t inc = ToAccumulator(increment);
  for (int32_t i = 0; i < count; ++i) out[i] = float(double(acc + uint32_t(i) * inc) * kPhasePerUnit);
  const uint32_t next = acc + uint32_t(count) * inc;
  return double(float(next) * 0x1p-32f);
}

double OscRenderLinear(const float* const* tableHolder, float* out, double phase, double increment, int32_t count) {
  return Render<false>(tableHolder, out, phase, increment, count);
}

double OscRenderCubic(const float* const* tableHolder, float* out, double phase, double increment, int32_t count) {
  return Render<true>(tableHolder, out, phase, increment, count);
}

}  // namespace TARNWICK_KERNEL_NS
