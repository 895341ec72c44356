#pragma once
// What the per-element oscillator kernels share: the lane operations of every
// vector width the build has, the walk over falling block widths, the control-rate
// parameter rule and the two table reading steps. Include it from a kernel source
// only; everything lives in the build's namespace and is inlined.
//
// Walk: the AVX-512 build runs 16-lane blocks, then one 8-lane and one 4-lane
// block; the AVX2 build 8-lane blocks and one 4-lane block; the SSE2 build
// 4-lane blocks. So the last count mod 4 elements are single elements in every
// build, and those take the single-element forms.
//
// Table position: p = x * 8192, n = trunc(p) by the x86 rule (NaN and phases of
// 262144 or more give INT32_MIN), f = p - n, and every entry index the reading
// steps touch is reduced to its low 13 bits, so no phase reads outside the table,
// negative, huge and NaN phases included.

#include <cmath>
#include <cstdint>

#include "dsp/kernels/CurveEvaluation.h"
#include "dsp/kernels/KernelSimd.h"
#include "dsp/kernels/VectorMath.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace TARNWICK_KERNEL_NS {
namespace osc {

constexpr int32_t kTableSize = 8192;
constexpr int32_t kIndexMask = kTableSize - 1;

template <typename V>
using L = vecmath::Lanes<V>;

#define TARNWICK_OSC_INLINE __attribute__((always_inline))

// ---- lane operations beyond Lanes<V> and the curve sources' Mem<V> ----------------
//
// Min and Max are the processor's: the second operand when either is NaN.

template <typename V>
struct Ops;

template <>
struct Ops<__m128> : curve::Mem<__m128> {
  using I = __m128i;
  TARNWICK_SIMD static __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
  TARNWICK_SIMD static __m128 FlipSign(__m128 a) { return _mm_xor_ps(a, _mm_set1_ps(-0.0f)); }
  TARNWICK_SIMD static __m128 FlipWhere(__m128 m, __m128 a) { return _mm_xor_ps(a, _mm_and_ps(m, _mm_set1_ps(-0.0f))); }
#if TARNWICK_KERNEL_BUILD == 1
  TARNWICK_SIMD static __m128 Gather(const float* t, I index) {
    alignas(16) int32_t k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), index);
    return _mm_set_ps(t[k[3]], t[k[2]], t[k[1]], t[k[0]]);
  }
#else
  TARNWICK_SIMD static __m128 Gather(const float* t, I index) { return _mm_i32gather_ps(t, index, 4); }
#endif
};

#if TARNWICK_KERNEL_BUILD >= 2
template <>
struct Ops<__m256> : curve::Mem<__m256> {
  using I = __m256i;
  TARNWICK_SIMD static __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
  TARNWICK_SIMD static __m256 FlipSign(__m256 a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
  TARNWICK_SIMD static __m256 FlipWhere(__m256 m, __m256 a) {
    return _mm256_xor_ps(a, _mm256_and_ps(m, _mm256_set1_ps(-0.0f)));
  }
  TARNWICK_SIMD static __m256 Gather(const float* t, I index) { return _mm256_i32gather_ps(t, index, 4); }
};
#endif

#if TARNWICK_KERNEL_BUILD == 3
template <>
struct Ops<__m512> : curve::Mem<__m512> {
  using I = __m512i;
  TARNWICK_SIMD static __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
  TARNWICK_SIMD static __m512 FlipSign(__m512 a) {
    return L<__m512>::FromBits(L<__m512>::IntXor(L<__m512>::Bits(a), _mm512_set1_epi32(int32_t(0x80000000u))));
  }
  TARNWICK_SIMD static __m512 FlipWhere(__mmask16 m, __m512 a) { return _mm512_mask_blend_ps(m, a, FlipSign(a)); }
  TARNWICK_SIMD static __m512 Gather(const float* t, I index) { return _mm512_i32gather_ps(index, t, 4); }
};
#endif

// ---- the walk ----------------------------------------------------------------------

// Runs vector(V{}, i) over full blocks of falling widths from element `first`,
// then one(i) for the last elements; returns nothing. `vector` gets a value of
// the lane type only to carry it.
template <typename Vector, typename One>
TARNWICK_SIMD void Walk(int32_t first, int32_t count, Vector vector, One one) {
  int32_t i = first;
#if TARNWICK_KERNEL_BUILD == 3
  for (; i + 16 <= count; i += 16) vector(__m512{}, i);
  if (i + 8 <= count) vector(__m256{}, i), i += 8;
  if (i + 4 <= count) vector(__m128{}, i), i += 4;
#elif TARNWICK_KERNEL_BUILD == 2
  for (; i + 8 <= count; i += 8) vector(__m256{}, i);
  if (i + 4 <= count) vector(__m128{}, i), i += 4;
#else
  for (; i + 4 <= count; i += 4) vector(__m128{}, i);
#endif
  for (; i < count; ++i) one(i);
}

// The parameter of element i: params[i >> (shift mod 32)].
TARNWICK_SIMD float ParamAt(const float* params, int32_t shift, int32_t i) {
  return params[uint32_t(i) >> (uint32_t(shift) & 31u)];
}

// The parameters of the elements i .. i + lanes - 1.
template <typename V>
TARNWICK_SIMD V ParamsAt(const float* params, int32_t shift, int32_t i) {
  const uint32_t s = uint32_t(shift) & 31u;
  if (s == 0) return Ops<V>::Load(params + i);
  alignas(64) float lanes[Ops<V>::kCount];
  for (int k = 0; k < Ops<V>::kCount; ++k) lanes[k] = params[uint32_t(i + k) >> s];
  return Ops<V>::Load(lanes);
}

// ---- scalar helpers ------------------------------------------------------------------

// Fused in the AVX2 and AVX-512 builds, scalars and vectors alike.
using curve::MulAdd;
// The processor's min and max on single elements: the second operand when either
// is NaN, as the vector forms.
TARNWICK_SIMD float Min(float a, float b) { return a < b ? a : b; }
TARNWICK_SIMD float Max(float a, float b) { return a > b ? a : b; }

// The x86 truncating conversion (INT32_MIN for NaN and out of range), and the
// float rounding of a double that cannot overflow into undefined behaviour.
using curve::TruncateToInt32;
TARNWICK_SIMD float ToFloat(double u) { return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(u))); }

// ---- the reading steps ------------------------------------------------------------------

// Index and fraction of one element: position in double, fraction rounded to float.
struct Position {
  uint32_t N;
  float F;
};
TARNWICK_SIMD Position PositionOf(float x) {
  const double p = double(x) * 8192.0;
  const int32_t n = TruncateToInt32(p);
  return {uint32_t(n), ToFloat(p - double(n))};
}
TARNWICK_SIMD float At(const float* t, uint32_t n) { return t[n & uint32_t(kIndexMask)]; }

TARNWICK_SIMD float LinearOne(const float* t, float x) {
  const Position at = PositionOf(x);
  const float a = At(t, at.N), b = At(t, at.N + 1);
  return MulAdd(at.F, b - a, a);
}

// Catmull-Rom through a = t[j-1], b = t[j], c = t[j+1], d = t[j+2].
TARNWICK_SIMD float CubicOne(const float* t, float x) {
  const Position at = PositionOf(x);
  const float a = At(t, at.N - 1), b = At(t, at.N), c = At(t, at.N + 1), d = At(t, at.N + 2);
  const float f = at.F;
  if constexpr (simd::kFused) {
    const float slope = (c - a) * 0.5f;
    const float bend = MulAdd(3.0f, b - c, d - a);
    const float h = MulAdd(f, bend, -MulAdd(5.0f, b, d));
    float r = MulAdd(0.5f, h, MulAdd(2.0f, c, a));
    r = MulAdd(r, f, slope);
    return MulAdd(r, f, b);
  } else {
    const float quadratic = (c + c + a) + 0.5f * ((-5.0f * b - d) + f * (3.0f * (b - c) + d - a));
    return (quadratic * f + (c - a) * 0.5f) * f + b;
  }
}

template <typename V>
struct VectorPosition {
  typename Ops<V>::I N;
  V F;
};
template <typename V>
TARNWICK_SIMD VectorPosition<V> PositionsOf(V x) {
  const V p = L<V>::Mul(x, L<V>::Splat(8192.0f));
  const auto n = L<V>::Truncate(p);
  return {n, L<V>::Sub(p, L<V>::IntToFloat(n))};
}
template <typename V>
TARNWICK_SIMD V GatherAt(const float* t, typename Ops<V>::I n, int32_t offset) {
  return Ops<V>::Gather(t, L<V>::IntAnd(L<V>::IntAdd(n, L<V>::IntSplat(offset)), L<V>::IntSplat(kIndexMask)));
}

template <typename V>
TARNWICK_SIMD V LinearLanes(const float* t, V x) {
  const auto at = PositionsOf(x);
  const V a = GatherAt<V>(t, at.N, 0), b = GatherAt<V>(t, at.N, 1);
  return L<V>::Fma(at.F, L<V>::Sub(b, a), a);
}

template <typename V>
TARNWICK_SIMD V CubicLanes(const float* t, V x) {
  using LV = L<V>;
  const auto at = PositionsOf(x);
  const V a = GatherAt<V>(t, at.N, -1), b = GatherAt<V>(t, at.N, 0);
  const V c = GatherAt<V>(t, at.N, 1), d = GatherAt<V>(t, at.N, 2);
  const V f = at.F, half = LV::Splat(0.5f);
  const V slope = LV::Mul(LV::Sub(c, a), half);
  if constexpr (simd::kFused) {
    const V bend = LV::Fma(LV::Splat(3.0f), LV::Sub(b, c), LV::Sub(d, a));
    const V e = LV::Fma(LV::Splat(5.0f), b, d);
    const V g = LV::Fma(LV::Splat(-0.5f), e, LV::Fma(LV::Splat(2.0f), c, a));
    V r = LV::Fma(LV::Mul(half, f), bend, g);
    r = LV::Fma(r, f, slope);
    return LV::Fma(r, f, b);
  } else {
    const V bend = LV::Add(LV::Sub(LV::Mul(LV::Sub(b, c), LV::Splat(3.0f)), a), d);
    const V g = LV::Add(LV::Mul(LV::Add(LV::Mul(b, LV::Splat(5.0f)), d), LV::Splat(-0.5f)), LV::Add(LV::Add(c, c), a));
    const V r = LV::Add(LV::Mul(LV::Mul(f, half), bend), g);
    return LV::Add(LV::Mul(LV::Add(LV::Mul(r, f), slope), f), b);
  }
}

// out[i] = the table read at phases[i], linear or cubic; out may be phases.
TARNWICK_SIMD void ReadLinear(const float* t, float* out, const float* phases, int32_t count) {
  Walk(0, count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE { Ops<V>::Store(out + i, LinearLanes(t, Ops<V>::Load(phases + i))); },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = LinearOne(t, phases[i]); });
}
TARNWICK_SIMD void ReadCubic(const float* t, float* out, const float* phases, int32_t count) {
  Walk(0, count,
       [&]<typename V>(V, int32_t i) TARNWICK_OSC_INLINE { Ops<V>::Store(out + i, CubicLanes(t, Ops<V>::Load(phases + i))); },
       [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = CubicOne(t, phases[i]); });
}
TARNWICK_SIMD void Read(const float* t, float* out, const float* phases, int32_t count, bool cubic) {
  if (cubic) ReadCubic(t, out, phases, count);
  else ReadLinear(t, out, phases, count);
}

// Runs shape(V{}, i) or shapeOne(i) over every element: the element-wise passes
// that follow a read.
template <typename Vector, typename One>
TARNWICK_SIMD void Each(int32_t count, Vector vector, One one) {
  Walk(0, count, vector, one);
}

}  // namespace osc
}  // namespace TARNWICK_KERNEL_NS

#pragma GCC diagnostic pop
