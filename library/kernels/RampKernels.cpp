// Linear ramps and gain ramps over float arrays. The ramp runs in double
// precision and is rounded to float once per element; it advances by vector
// additions rather than a multiplication per element.

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// Smallest count that takes the vector path: two vectors in the SSE2 build.
constexpr int32_t kRampBlock = TARNWICK_KERNEL_BUILD == 1 ? 2 * kLanes : kLanes;

// Calls vectorStep(i, gains) for each vector of elements and scalarStep(i, gain)
// for the rest, the gain being start + i * step rounded to float. The vector lanes
// start at start + k * step and advance by kLanes * step; the elements after the
// last full block restart at m * step + start and advance by step. Returns the
// ramp after the last element.
template <int32_t Block, typename VectorStep, typename ScalarStep>
TARNWICK_SIMD double RunRamp(int32_t count, double start, double step, VectorStep vectorStep, ScalarStep scalarStep) {
  int32_t i = 0;
  double value = start;
  if (count >= Block) {
    const int32_t blocks = count - count % Block;
    DoubleRamp lanes = DoubleRamp::Begin(start, step);
    const VD advance = SplatD(double(kLanes) * step);
    for (; i < blocks; i += kLanes) {
      vectorStep(i, lanes.AsFloat());
      lanes.Advance(advance);
    }
    value = MulAdd(double(blocks), step, start);
  }
  for (; i < count; ++i) {
    scalarStep(i, float(value));
    value += step;
  }
  return value;
}

}  // namespace

double RampFloat(float* dst, int32_t count, double start, double step) {
  return RunRamp<kRampBlock>(
      count, start, step, [&](int32_t i, VF g) { Store(dst + i, g); }, [&](int32_t i, float g) { dst[i] = g; });
}

double GainRampFloat(float* dst, const float* src, int32_t count, double start, double step) {
  return RunRamp<kRampBlock>(
      count, start, step, [&](int32_t i, VF g) { Store(dst + i, Mul(g, Load(src + i))); },
      [&](int32_t i, float g) { dst[i] = g * src[i]; });
}

// dst + gain * src, fused in the AVX2 and AVX-512 builds.
void GainRampAddFloat(float* dst, const float* src, int32_t count, double start, double step) {
  RunRamp<kRampBlock>(
      count, start, step, [&](int32_t i, VF g) { Store(dst + i, MulAdd(g, Load(src + i), Load(dst + i))); },
      [&](int32_t i, float g) { dst[i] = MulAdd(g, src[i], dst[i]); });
}

// gA * srcA rounded, then gB * srcB added (fused in the AVX2 and AVX-512 builds).
void CrossfadeRampFloat(float* dst, const float* srcA, const float* srcB, int32_t count, double startA, double stepA,
                        double startB, double stepB) {
  int32_t i = 0;
  double valueA = startA, valueB = startB;
  if (count >= kLanes) {
    const int32_t blocks = count - count % kLanes;
    DoubleRamp lanesA = DoubleRamp::Begin(startA, stepA);
    DoubleRamp lanesB = DoubleRamp::Begin(startB, stepB);
    const VD advanceA = SplatD(double(kLanes) * stepA), advanceB = SplatD(double(kLanes) * stepB);
    for (; i < blocks; i += kLanes) {
      const VF a = Mul(lanesA.AsFloat(), Load(srcA + i));
      Store(dst + i, MulAdd(lanesB.AsFloat(), Load(srcB + i), a));
      lanesA.Advance(advanceA);
      lanesB.Advance(advanceB);
    }
    valueA = MulAdd(double(blocks), stepA, startA);
    valueB = MulAdd(double(blocks), stepB, startB);
  }
  for (; i < count; ++i) {
    const float a = float(valueA) * srcA[i];
    dst[i] = MulAdd(float(valueB), srcB[i], a);
    valueA += stepA;
    valueB += stepB;
  }
}

}  // namespace TARNWICK_KERNEL_NS
