// Modulation combining: a source (one value, or one value per element) applied
// in place to a buffer of values with a mode and an amount between 0 (no
// change) and 1 (the mode in full). The SSE2 build rounds every operation; the
// wider builds fuse the final multiply and add (the constant add and subtract
// excepted, which are identical in every build).

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// values[i] = combine(values[i], source) for every element, vector blocks first.
template <typename VectorOp, typename ScalarOp>
TARNWICK_SIMD void CombineConstant(float* values, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(values + i, vectorOp(Load(values + i)));
  for (; i < count; ++i) values[i] = scalarOp(values[i]);
}

template <typename VectorOp, typename ScalarOp>
TARNWICK_SIMD void CombineArray(float* values, const float* m, int32_t count, VectorOp vectorOp, ScalarOp scalarOp) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(values + i, vectorOp(Load(values + i), Load(m + i)));
  for (; i < count; ++i) values[i] = scalarOp(values[i], m[i]);
}

// x + amount * (target - x): the blend towards a maximum or minimum.
TARNWICK_SIMD VF Blend(VF x, VF target, VF amount) { return MulAdd(Sub(target, x), amount, x); }
TARNWICK_SIMD float Blend(float x, float target, float amount) { return MulAdd(target - x, amount, x); }

}  // namespace

void ModAddConstantFloat(float* values, int32_t count, float value, float amount) {
  const float p = value * amount;
  const VF vp = Splat(p);
  CombineConstant(
      values, count, [&](VF x) { return Add(x, vp); }, [&](float x) { return x + p; });
}

void ModSubtractConstantFloat(float* values, int32_t count, float value, float amount) {
  const float p = value * amount;
  const VF vp = Splat(p);
  CombineConstant(
      values, count, [&](VF x) { return Sub(x, vp); }, [&](float x) { return x - p; });
}

void ModMaxConstantFloat(float* values, int32_t count, float value, float amount) {
  const VF v = Splat(value), a = Splat(amount);
  CombineConstant(
      values, count, [&](VF x) { return Blend(x, Max(v, x), a); },
      [&](float x) { return Blend(x, Max(value, x), amount); });
}

void ModMinConstantFloat(float* values, int32_t count, float value, float amount) {
  const VF v = Splat(value), a = Splat(amount);
  CombineConstant(
      values, count, [&](VF x) { return Blend(x, Min(v, x), a); },
      [&](float x) { return Blend(x, Min(value, x), amount); });
}

// x scaled by 1 + amount (m - 1): (m x - x) amount + x in the SSE2 build,
// x - amount (x - m x) as two fused steps in the wider ones.
void ModMultiplyFloat(float* values, const float* m, int32_t count, float amount) {
  const VF a = Splat(amount), minusA = Splat(-amount);
  if constexpr (kFused) {
    CombineArray(
        values, m, count, [&](VF x, VF s) { return MulAdd(minusA, MulAdd(FlipSign(s), x, x), x); },
        [&](float x, float s) { return MulAdd(-amount, MulAdd(-s, x, x), x); });
  } else {
    CombineArray(
        values, m, count, [&](VF x, VF s) { return MulAdd(Sub(Mul(s, x), x), a, x); },
        [&](float x, float s) { return (s * x - x) * amount + x; });
  }
}

#if TARNWICK_KERNEL_BUILD == 1
// The wider builds of this slot are those of MultiplyAddFloat.
void ModAddFloat(float* values, const float* m, int32_t count, float amount) {
  const VF a = Splat(amount);
  CombineArray(
      values, m, count, [&](VF x, VF s) { return Add(x, Mul(s, a)); },
      [&](float x, float s) { return x + s * amount; });
}
#endif

void ModSubtractFloat(float* values, const float* m, int32_t count, float amount) {
  const VF a = Splat(amount);
  CombineArray(
      values, m, count, [&](VF x, VF s) { return MulAdd(FlipSign(s), a, x); },
      [&](float x, float s) { return MulAdd(-s, amount, x); });
}

void ModMaxFloat(float* values, const float* m, int32_t count, float amount) {
  const VF a = Splat(amount);
  CombineArray(
      values, m, count, [&](VF x, VF s) { return Blend(x, Max(s, x), a); },
      [&](float x, float s) { return Blend(x, Max(s, x), amount); });
}

void ModMinFloat(float* values, const float* m, int32_t count, float amount) {
  const VF a = Splat(amount);
  CombineArray(
      values, m, count, [&](VF x, VF s) { return Blend(x, Min(s, x), a); },
      [&](float x, float s) { return Blend(x, Min(s, x), amount); });
}

}  // namespace TARNWICK_KERNEL_NS
