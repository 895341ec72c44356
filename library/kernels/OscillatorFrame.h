#pragma once
// What the oscillator kernel sources share: the table reading steps over a
// WaveTable (WaveTable.h), the block structure, the per-element argument
// conventions and the lane operations the warps are written with. Include it
// from a kernel source only; everything lives in the build's namespace and is
// inlined.
//
// Per-element kernels (slots 5 to 33) take
//   (tableHolder, out, phases, params, shift, count, cubic)
// - element i uses the shape parameter params[i >> (shift mod 32)]: shift 0 gives
//   one parameter per element, shift 30 one value for a whole call;
// - `cubic` is one byte, any non-zero value choosing the cubic reading step;
// - a count of 0 or less writes nothing;
// - `out` doubles as the scratch array of the warped phases; a kernel that reads
//   `phases` after writing `out` needs the two distinct, the others run in place;
//   `params` never overlaps `out`.
//
// A kernel is written once as a formula over an operand type T: float for the
// single elements, or a float vector (__m128, __m256, __m512) for full blocks.
// ForBlocks runs the blocks in falling widths (AVX-512: 16-lane blocks, one 8,
// one 4; AVX2: 8-lane blocks, one 4; SSE2: 4-lane blocks) and then the last
// count mod 4 elements singly, so every build takes the same elements through
// the single-element forms. MulAdd is fused in the AVX2 and AVX-512 builds.
//
// Reading steps. Position p = x * 8192 (exact), n = the x86 truncation of p to
// int32 (NaN and |p| >= 2^31 give INT32_MIN), f = p - n, and every entry index
// (n - 1, n, n + 1, n + 2) is reduced to its low 13 bits. So a negative phase
// extrapolates from t[n & 8191] with its fraction in (-1, 0], and no phase, not
// even NaN or one of 262144 and above, reads outside the table.

#include <cmath>
#include <type_traits>

#include "kernels/CurveEvaluation.h"
#include "kernels/WaveTable.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace TARNWICK_KERNEL_NS {
namespace osc {

using curve::kScalar;
using curve::L;
using curve::Mem;
using curve::MulAdd;
using curve::Splat;
using curve::TruncateToInt32;

#define TARNWICK_OSC_INLINE __attribute__((always_inline))

// ---- blocks ------------------------------------------------------------------------

// block(V* tag, i) over full vector blocks of falling widths, then one(i) over the
// last count mod 4 elements, in element order.
template <typename Block, typename One>
TARNWICK_SIMD void ForBlocks(int32_t count, Block block, One one) {
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD == 3
  for (; i + 16 <= count; i += 16) block(static_cast<__m512*>(nullptr), i);
  if (i + 8 <= count) block(static_cast<__m256*>(nullptr), i), i += 8;
  if (i + 4 <= count) block(static_cast<__m128*>(nullptr), i), i += 4;
#elif TARNWICK_KERNEL_BUILD == 2
  for (; i + 8 <= count; i += 8) block(static_cast<__m256*>(nullptr), i);
  if (i + 4 <= count) block(static_cast<__m128*>(nullptr), i), i += 4;
#else
  for (; i + 4 <= count; i += 4) block(static_cast<__m128*>(nullptr), i);
#endif
  for (; i < count; ++i) one(i);
}

// ---- lanes the vector math layer lacks ---------------------------------------------------
//
// Wide<V>: integer loads, table gathers, min and max (the processor's: the second
// operand when either is NaN), and the build's reciprocal estimate.
//
// Table gathers: the AVX-512 build uses the gather instructions at every width;
// the SSE2 and AVX2 builds load the lanes one by one. The emulated Haswell that
// runs the AVX2 build in the tests (Debian's qemu 7.2) decodes a gather whose
// index register is number 4 as one without an index, so every lane read entry 0
// there; lane loads give the same values on every processor and emulator.

template <typename V>
struct Wide;

template <>
struct Wide<__m128> {
  using I = __m128i;
  TARNWICK_SIMD static I LoadInt(const int32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  TARNWICK_SIMD static __m128 Gather(const float* t, I j) {
#if TARNWICK_KERNEL_BUILD == 3
    return _mm_i32gather_ps(t, j, 4);
#else
    alignas(16) int32_t k[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), j);
    return _mm_setr_ps(t[k[0]], t[k[1]], t[k[2]], t[k[3]]);
#endif
  }
  TARNWICK_SIMD static __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
  TARNWICK_SIMD static __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
};

#if TARNWICK_KERNEL_BUILD >= 2
template <>
struct Wide<__m256> {
  using I = __m256i;
  TARNWICK_SIMD static I LoadInt(const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  TARNWICK_SIMD static __m256 Gather(const float* t, I j) {
#if TARNWICK_KERNEL_BUILD == 3
    return _mm256_i32gather_ps(t, j, 4);
#else
    alignas(32) int32_t k[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(k), j);
    return _mm256_setr_ps(t[k[0]], t[k[1]], t[k[2]], t[k[3]], t[k[4]], t[k[5]], t[k[6]], t[k[7]]);
#endif
  }
  TARNWICK_SIMD static __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
  TARNWICK_SIMD static __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
};
#endif

#if TARNWICK_KERNEL_BUILD == 3
template <>
struct Wide<__m512> {
  using I = __m512i;
  TARNWICK_SIMD static I LoadInt(const int32_t* p) { return _mm512_loadu_si512(p); }
  TARNWICK_SIMD static __m512 Gather(const float* t, I j) { return _mm512_i32gather_ps(j, t, 4); }
  TARNWICK_SIMD static __m512 Min(__m512 a, __m512 b) { return _mm512_min_ps(a, b); }
  TARNWICK_SIMD static __m512 Max(__m512 a, __m512 b) { return _mm512_max_ps(a, b); }
};
#endif

// ---- one expression for single elements and vectors -----------------------------------

template <typename T>
TARNWICK_SIMD T Min(T a, T b) {
  if constexpr (kScalar<T>)
    return simd::Min(a, b);
  else
    return Wide<T>::Min(a, b);
}
template <typename T>
TARNWICK_SIMD T Max(T a, T b) {
  if constexpr (kScalar<T>)
    return simd::Max(a, b);
  else
    return Wide<T>::Max(a, b);
}
template <typename T>
TARNWICK_SIMD T Abs(T x) {
  if constexpr (kScalar<T>)
    return simd::Magnitude(x);
  else
    return L<T>::FromBits(L<T>::IntAnd(L<T>::Bits(x), L<T>::IntSplat(0x7FFFFFFF)));
}

// a <= b ? ifTrue : otherwise, and a < b ? ifTrue : otherwise, lane by lane; a
// NaN compares false.
template <typename T>
TARNWICK_SIMD T IfLessEqual(T a, T b, T ifTrue, T otherwise) {
  if constexpr (kScalar<T>)
    return a <= b ? ifTrue : otherwise;
  else
    return L<T>::Select(L<T>::LessEqual(a, b), ifTrue, otherwise);
}
template <typename T>
TARNWICK_SIMD T IfLess(T a, T b, T ifTrue, T otherwise) {
  if constexpr (kScalar<T>)
    return a < b ? ifTrue : otherwise;
  else
    return L<T>::Select(L<T>::Less(a, b), ifTrue, otherwise);
}

// n / d: true division for single elements; in vector blocks the reciprocal
// estimate r of d refined once, q0 = n r, q = q0 + (n - d q0) r.
template <typename T>
TARNWICK_SIMD T Divide(T n, T d) {
  if constexpr (kScalar<T>) {
    return n / d;
  } else {
    const T r = L<T>::Reciprocal(d);
    const T q0 = n * r;
    return MulAdd(MulAdd(-d, q0, n), r, q0);
  }
}

// The standard single-precision function on every lane of an SSE2 vector.
template <typename F>
TARNWICK_SIMD __m128 EachLane(__m128 x, F f) {
  alignas(16) float lanes[4];
  _mm_store_ps(lanes, x);
  for (float& v : lanes) v = f(v);
  return _mm_load_ps(lanes);
}
template <typename F>
TARNWICK_SIMD __m128 EachLane(__m128 x, __m128 y, F f) {
  alignas(16) float a[4], b[4];
  _mm_store_ps(a, x);
  _mm_store_ps(b, y);
  for (int k = 0; k < 4; ++k) a[k] = f(a[k], b[k]);
  return _mm_load_ps(a);
}

// sin, cos, exp, exp2 and pow: the standard single-precision functions for
// single elements and in the SSE2 build's blocks; the vector approximations in the
// blocks of the AVX2 and AVX-512 builds.
#if TARNWICK_KERNEL_BUILD == 1
#define TARNWICK_OSC_MATH1(Name, standard, vector)           \
  TARNWICK_SIMD float Name(float x) { return standard(x); }  \
  TARNWICK_SIMD __m128 Name(__m128 x) {                      \
    return EachLane(x, [](float v) { return standard(v); }); \
  }
#else
#define TARNWICK_OSC_MATH1(Name, standard, vector)          \
  TARNWICK_SIMD float Name(float x) { return standard(x); } \
  template <typename V>                                     \
  TARNWICK_SIMD V Name(V x) {                               \
    return vector;                                          \
  }
#endif
TARNWICK_OSC_MATH1(Sin, sinf, VecSinFloat(x))
TARNWICK_OSC_MATH1(Cos, cosf, VecCosFloat(x))
TARNWICK_OSC_MATH1(Exp, expf, VecExpFloat(x))
// 2^x as exp(x ln 2) in the vector approximations.
TARNWICK_OSC_MATH1(Exp2, exp2f, VecExpFloat(x* Splat<V>(0.693147182f)))
#undef TARNWICK_OSC_MATH1

TARNWICK_SIMD float Pow(float x, float k) { return powf(x, k); }
#if TARNWICK_KERNEL_BUILD == 1
TARNWICK_SIMD __m128 Pow(__m128 x, __m128 k) {
  return EachLane(x, k, [](float a, float b) { return powf(a, b); });
}
#else
// exp(k ln x) with the exponent varying per lane.
template <typename V>
TARNWICK_SIMD V Pow(V x, V k) {
  return VecPowFloat(x, k);
}
#endif

// ---- the table ----------------------------------------------------------------------

constexpr float kTablePositions = float(wavetable::kSize);
constexpr int32_t kMask = wavetable::kIndexMask;

// Kernels that run two passes over their output do so in blocks of this many
// elements held on the stack.
constexpr int32_t kBlock = 256;

// A phase's entry index (13 bits) and fraction.
template <typename V>
struct Position {
  typename Wide<V>::I J;
  V F;
};
template <>
struct Position<float> {
  int32_t J;
  float F;
};

template <typename T>
TARNWICK_SIMD Position<T> PositionOf(T x) {
  if constexpr (kScalar<T>) {
    const float p = x * kTablePositions;
    const int32_t n = TruncateToInt32(p);
    return {n & kMask, p - float(n)};
  } else {
    const T p = x * Splat<T>(kTablePositions);
    const auto n = L<T>::Truncate(p);
    return {L<T>::IntAnd(n, L<T>::IntSplat(kMask)), p - L<T>::IntToFloat(n)};
  }
}

// t[(j + offset) & 8191] for each lane's j.
template <typename T, typename J>
TARNWICK_SIMD T EntryAt(const float* t, J j, int32_t offset) {
  if constexpr (kScalar<T>)
    return t[(j + offset) & kMask];
  else
    return Wide<T>::Gather(t, L<T>::IntAnd(L<T>::IntAdd(j, L<T>::IntSplat(offset)), L<T>::IntSplat(kMask)));
}

// Linear step between a = t[j] and b = t[j + 1].
template <typename T>
TARNWICK_SIMD T LinearStep(T a, T b, T f) {
  return MulAdd(b - a, f, a);
}

// The 4-point cubic (Catmull-Rom) through ym = t[j - 1], y0 = t[j], y1 = t[j + 1],
// y2 = t[j + 2] at fraction f, half = f / 2:
//   y0 + f (c1 + f (g + (f/2) d)), c1 = (y1 - ym) / 2, d = (y2 - ym) + 3 (y0 - y1),
//   g = (ym + 2 y1) - (5 y0 + y2) / 2.
// Vector blocks form g first; single elements group the quadratic term as
// (ym + 2 y1) + (f d - (5 y0 + y2)) / 2. The two differ in the last bit only.
template <typename T>
TARNWICK_SIMD T CubicStep(T ym, T y0, T y1, T y2, T f, T half) {
  const T d = MulAdd(Splat<T>(3.0f), y0 - y1, y2 - ym);
  const T e = MulAdd(Splat<T>(5.0f), y0, y2);
  const T outer = MulAdd(Splat<T>(2.0f), y1, ym);
  const T c1 = (y1 - ym) * Splat<T>(0.5f);
  T r;
  if constexpr (kScalar<T>)
    r = MulAdd(0.5f, MulAdd(f, d, -e), outer);
  else
    r = MulAdd(half, d, MulAdd(Splat<T>(-0.5f), e, outer));
  r = MulAdd(r, f, c1);
  return MulAdd(r, f, y0);
}

template <typename T>
TARNWICK_SIMD T ReadLinearAt(const float* t, T x) {
  const Position<T> at = PositionOf(x);
  return LinearStep(EntryAt<T>(t, at.J, 0), EntryAt<T>(t, at.J, 1), at.F);
}
template <typename T>
TARNWICK_SIMD T ReadCubicAt(const float* t, T x) {
  const Position<T> at = PositionOf(x);
  return CubicStep(EntryAt<T>(t, at.J, -1), EntryAt<T>(t, at.J, 0), EntryAt<T>(t, at.J, 1), EntryAt<T>(t, at.J, 2),
                   at.F, at.F * Splat<T>(0.5f));
}

// out[i] = the table read at phases[i]; `out` may be `phases`.
TARNWICK_SIMD void ReadLinear(const float* t, float* out, const float* phases, int32_t count) {
  ForBlocks(
      count,
      [&]<typename V>(V*, int32_t i)
          TARNWICK_OSC_INLINE { Mem<V>::Store(out + i, ReadLinearAt(t, Mem<V>::Load(phases + i))); },
      [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = ReadLinearAt(t, phases[i]); });
}
TARNWICK_SIMD void ReadCubic(const float* t, float* out, const float* phases, int32_t count) {
  ForBlocks(
      count,
      [&]<typename V>(V*, int32_t i)
          TARNWICK_OSC_INLINE { Mem<V>::Store(out + i, ReadCubicAt(t, Mem<V>::Load(phases + i))); },
      [&](int32_t i) TARNWICK_OSC_INLINE { out[i] = ReadCubicAt(t, phases[i]); });
}
// The reading step of the per-element kernels.
TARNWICK_SIMD void ReadTable(const float* t, float* out, const float* phases, int32_t count, bool cubic) {
  if (cubic)
    ReadCubic(t, out, phases, count);
  else
    ReadLinear(t, out, phases, count);
}

// ---- per-element kernels ------------------------------------------------------------

// The shape parameters of elements i to i + width - 1 (shift already taken mod 32).
TARNWICK_SIMD float ParamAt(const float* params, int32_t shift, int32_t i) { return params[uint32_t(i) >> shift]; }
template <typename V>
TARNWICK_SIMD V ParamsAt(const float* params, int32_t shift, int32_t i) {
  if (shift == 0) return Mem<V>::Load(params + i);
  alignas(64) float lanes[Mem<V>::kCount];
  for (int k = 0; k < Mem<V>::kCount; ++k) lanes[k] = params[uint32_t(i + k) >> shift];
  return Mem<V>::Load(lanes);
}

// The arguments every per-element kernel takes, with the table pointer loaded
// and the shift reduced mod 32.
struct ElementCall {
  const float* Table;
  float* Out;
  const float* Phases;
  const float* Params;
  int32_t Shift;
  int32_t Count;
  bool Cubic;

  ElementCall(const float* const* tableHolder, float* out, const float* phases, const float* params, int32_t shift,
              int32_t count, bool cubic)
      : Table(count > 0 ? *tableHolder : nullptr),
        Out(out),
        Phases(phases),
        Params(params),
        Shift(shift & 31),
        Count(count),
        Cubic(cubic) {}

  // out[i] = f(phases[i], p_i) for every element (the warp step). In place is
  // fine: each element's phase is read before it is written.
  template <typename F>
  TARNWICK_SIMD void Warp(F f) const {
    ForBlocks(
        Count,
        [&]<typename V>(V*, int32_t i) TARNWICK_OSC_INLINE {
          Mem<V>::Store(Out + i, f(Mem<V>::Load(Phases + i), ParamsAt<V>(Params, Shift, i)));
        },
        [&](int32_t i) TARNWICK_OSC_INLINE { Out[i] = f(Phases[i], ParamAt(Params, Shift, i)); });
  }
  // The reading step over `out` in place.
  TARNWICK_SIMD void ReadWarped() const { ReadTable(Table, Out, Out, Count, Cubic); }
  // The reading step at the unwarped phases.
  TARNWICK_SIMD void ReadPhases() const { ReadTable(Table, Out, Phases, Count, Cubic); }
  // out[i] = f(out[i], phases[i], p_i) for every element (a step after the read).
  template <typename F>
  TARNWICK_SIMD void Shape(F f) const {
    ForBlocks(
        Count,
        [&]<typename V>(V*, int32_t i) TARNWICK_OSC_INLINE {
          Mem<V>::Store(Out + i, f(Mem<V>::Load(Out + i), Mem<V>::Load(Phases + i), ParamsAt<V>(Params, Shift, i)));
        },
        [&](int32_t i) TARNWICK_OSC_INLINE { Out[i] = f(Out[i], Phases[i], ParamAt(Params, Shift, i)); });
  }
};

// The common warp-then-read kernel: the warp into `out`, then the reading step
// over `out` in place.
template <typename F>
TARNWICK_SIMD void WarpThenRead(const ElementCall& call, F warp) {
  if (call.Count <= 0) return;
  call.Warp(warp);
  call.ReadWarped();
}

}  // namespace osc
}  // namespace TARNWICK_KERNEL_NS

#pragma GCC diagnostic pop
