#pragma once
// What the curve evaluator sources share: loads and stores of every vector width
// the build has, the position sources (an input array or a ramp x0 + i * step),
// and the loops that run one formula over a block. Include it from a kernel
// source only; everything lives in the build's namespace and is inlined.
//
// A formula is one generic lambda over its operand type, so the vector lanes and
// the one-element tails compute the same expression: float or double for a tail,
// a float or double vector for a block. MulAdd is fused in the AVX2 and AVX-512
// builds, tails included.

#include <cmath>
#include <type_traits>

#include "kernels/CurveCoefficients.h"
#include "kernels/KernelSimd.h"
#include "kernels/KernelTable.h"
#include "kernels/VectorMath.h"
#include "platform/YVector.h"

// Mem<V> is keyed by vector types, whose attributes do not carry into a template
// argument (harmless for a key).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace TARNWICK_KERNEL_NS {
namespace curve {

template <typename V>
using L = vecmath::Lanes<V>;

// The formulas are lambdas; this keeps each one inside its loop like the
// always-inline helpers it calls (GCC otherwise leaves the large vector power
// bodies out of line, one call per block).
#define TARNWICK_CURVE_INLINE __attribute__((always_inline))

// ---- vector memory and the operations Lanes<V> lacks ------------------------------
//
// Trunc gives the x86 truncating conversion to int32 (NaN and |u| >= 2^31 give
// INT32_MIN), back in the vector's own type; Parity gives its lowest bit (0 or 1).

template <typename V>
struct Mem;

template <>
struct Mem<__m128> {
  static constexpr int kCount = 4;
  TARNWICK_SIMD static __m128 Load(const float* p) { return _mm_loadu_ps(p); }
  TARNWICK_SIMD static void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }
  TARNWICK_SIMD static __m128 Max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
  TARNWICK_SIMD static __m128 Trunc(__m128 a) { return _mm_cvtepi32_ps(_mm_cvttps_epi32(a)); }
  TARNWICK_SIMD static __m128 Parity(__m128 a) {
    return _mm_cvtepi32_ps(_mm_and_si128(_mm_cvttps_epi32(a), _mm_set1_epi32(1)));
  }
#if TARNWICK_KERNEL_BUILD == 1
  // The baseline has no rounding instruction: the standard floor per lane.
  TARNWICK_SIMD static __m128 Floor(__m128 a) {
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, a);
    for (float& x : lanes) x = floorf(x);
    return _mm_load_ps(lanes);
  }
#else
  TARNWICK_SIMD static __m128 Floor(__m128 a) { return _mm_floor_ps(a); }
#endif
};

template <>
struct Mem<__m128d> {
  static constexpr int kCount = 2;
  TARNWICK_SIMD static __m128d Load(const double* p) { return _mm_loadu_pd(p); }
  TARNWICK_SIMD static void Store(double* p, __m128d v) { _mm_storeu_pd(p, v); }
  TARNWICK_SIMD static __m128d LoadWidened(const float* p) {
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }
  TARNWICK_SIMD static void StoreNarrowed(float* p, __m128d v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
  }
  TARNWICK_SIMD static __m128d Index() { return _mm_set_pd(1.0, 0.0); }
  TARNWICK_SIMD static __m128d Max(__m128d a, __m128d b) { return _mm_max_pd(a, b); }
  TARNWICK_SIMD static __m128d Sqrt(__m128d a) { return _mm_sqrt_pd(a); }
  TARNWICK_SIMD static __m128d Trunc(__m128d a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
  TARNWICK_SIMD static __m128d Parity(__m128d a) {
    return _mm_cvtepi32_pd(_mm_and_si128(_mm_cvttpd_epi32(a), _mm_set1_epi32(1)));
  }
#if TARNWICK_KERNEL_BUILD == 1
  TARNWICK_SIMD static __m128d Floor(__m128d a) {
    alignas(16) double lanes[2];
    _mm_store_pd(lanes, a);
    for (double& x : lanes) x = std::floor(x);
    return _mm_load_pd(lanes);
  }
#else
  TARNWICK_SIMD static __m128d Floor(__m128d a) { return _mm_floor_pd(a); }
#endif
};

#if TARNWICK_KERNEL_BUILD >= 2
template <>
struct Mem<__m256> {
  static constexpr int kCount = 8;
  TARNWICK_SIMD static __m256 Load(const float* p) { return _mm256_loadu_ps(p); }
  TARNWICK_SIMD static void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
  TARNWICK_SIMD static __m256 Max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
  TARNWICK_SIMD static __m256 Trunc(__m256 a) { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(a)); }
  TARNWICK_SIMD static __m256 Parity(__m256 a) {
    return _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_cvttps_epi32(a), _mm256_set1_epi32(1)));
  }
  TARNWICK_SIMD static __m256 Floor(__m256 a) { return _mm256_floor_ps(a); }
};

template <>
struct Mem<__m256d> {
  static constexpr int kCount = 4;
  TARNWICK_SIMD static __m256d Load(const double* p) { return _mm256_loadu_pd(p); }
  TARNWICK_SIMD static void Store(double* p, __m256d v) { _mm256_storeu_pd(p, v); }
  TARNWICK_SIMD static __m256d LoadWidened(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }
  TARNWICK_SIMD static void StoreNarrowed(float* p, __m256d v) { _mm_storeu_ps(p, _mm256_cvtpd_ps(v)); }
  TARNWICK_SIMD static __m256d Index() { return _mm256_set_pd(3.0, 2.0, 1.0, 0.0); }
  TARNWICK_SIMD static __m256d Max(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
  TARNWICK_SIMD static __m256d Sqrt(__m256d a) { return _mm256_sqrt_pd(a); }
  TARNWICK_SIMD static __m256d Trunc(__m256d a) { return _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(a)); }
  TARNWICK_SIMD static __m256d Parity(__m256d a) {
    return _mm256_cvtepi32_pd(_mm_and_si128(_mm256_cvttpd_epi32(a), _mm_set1_epi32(1)));
  }
  TARNWICK_SIMD static __m256d Floor(__m256d a) { return _mm256_floor_pd(a); }
};
#endif

#if TARNWICK_KERNEL_BUILD == 3
template <>
struct Mem<__m512> {
  static constexpr int kCount = 16;
  TARNWICK_SIMD static __m512 Load(const float* p) { return _mm512_loadu_ps(p); }
  TARNWICK_SIMD static void Store(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
  TARNWICK_SIMD static __m512 Max(__m512 a, __m512 b) { return _mm512_max_ps(a, b); }
  TARNWICK_SIMD static __m512 Trunc(__m512 a) { return _mm512_cvtepi32_ps(_mm512_cvttps_epi32(a)); }
  TARNWICK_SIMD static __m512 Parity(__m512 a) {
    return _mm512_cvtepi32_ps(_mm512_and_si512(_mm512_cvttps_epi32(a), _mm512_set1_epi32(1)));
  }
  TARNWICK_SIMD static __m512 Floor(__m512 a) {
    return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  }
};

template <>
struct Mem<__m512d> {
  static constexpr int kCount = 8;
  TARNWICK_SIMD static __m512d Load(const double* p) { return _mm512_loadu_pd(p); }
  TARNWICK_SIMD static void Store(double* p, __m512d v) { _mm512_storeu_pd(p, v); }
  TARNWICK_SIMD static __m512d LoadWidened(const float* p) { return _mm512_cvtps_pd(_mm256_loadu_ps(p)); }
  TARNWICK_SIMD static void StoreNarrowed(float* p, __m512d v) { _mm256_storeu_ps(p, _mm512_cvtpd_ps(v)); }
  TARNWICK_SIMD static __m512d Index() { return _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0); }
  TARNWICK_SIMD static __m512d Max(__m512d a, __m512d b) { return _mm512_max_pd(a, b); }
  TARNWICK_SIMD static __m512d Sqrt(__m512d a) { return _mm512_sqrt_pd(a); }
  TARNWICK_SIMD static __m512d Trunc(__m512d a) { return _mm512_cvtepi32_pd(_mm512_cvttpd_epi32(a)); }
  TARNWICK_SIMD static __m512d Parity(__m512d a) {
    return _mm512_cvtepi32_pd(_mm256_and_si256(_mm512_cvttpd_epi32(a), _mm256_set1_epi32(1)));
  }
  TARNWICK_SIMD static __m512d Floor(__m512d a) {
    return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
  }
};
#endif

// ---- one expression for scalars and vectors ---------------------------------------

template <typename T>
constexpr bool kScalar = std::is_floating_point_v<T>;

// A constant in the operand type T (a broadcast for vectors).
template <typename T, typename S>
TARNWICK_SIMD T Splat(S value) {
  if constexpr (kScalar<T>)
    return T(value);
  else
    return L<T>::Splat(value);
}

TARNWICK_SIMD float MulAdd(float a, float b, float c) { return simd::MulAdd(a, b, c); }
TARNWICK_SIMD double MulAdd(double a, double b, double c) { return simd::MulAdd(a, b, c); }
template <typename V>
TARNWICK_SIMD V MulAdd(V a, V b, V c) {
  return L<V>::Fma(a, b, c);
}

// a < b ? ifLess : otherwise, lane by lane (NaN compares false).
template <typename T>
TARNWICK_SIMD T IfLess(T a, T b, T ifLess, T otherwise) {
  if constexpr (kScalar<T>)
    return a < b ? ifLess : otherwise;
  else
    return L<T>::Select(L<T>::Less(a, b), ifLess, otherwise);
}

// max(0, x) that keeps a NaN: 0 > x ? 0 : x (the processor's max with 0 first).
template <typename T>
TARNWICK_SIMD T AtLeastZero(T x) {
  if constexpr (kScalar<T>)
    return T(0) > x ? T(0) : x;
  else
    return Mem<T>::Max(Splat<T>(0.0), x);
}

template <typename T>
TARNWICK_SIMD T Sqrt(T x) {
  if constexpr (kScalar<T>)
    return std::sqrt(x);
  else
    return Mem<T>::Sqrt(x);
}

template <typename T>
TARNWICK_SIMD T Floor(T x) {
  if constexpr (std::is_same_v<T, float>) {
#if TARNWICK_KERNEL_BUILD == 1
    return floorf(x);
#else
    return simd::Floor(x);
#endif
  } else if constexpr (std::is_same_v<T, double>) {
    return std::floor(x);
  } else {
    return Mem<T>::Floor(x);
  }
}

// The x86 truncating conversion to int32 (INT32_MIN for NaN and |u| >= 2^31), the
// same rule as the platform's conversions, without undefined behaviour.
TARNWICK_SIMD int32_t TruncateToInt32(float u) { return _mm_cvttss_si32(_mm_set_ss(u)); }
TARNWICK_SIMD int32_t TruncateToInt32(double u) { return _mm_cvttsd_si32(_mm_set_sd(u)); }

// trunc(u) in the operand type, and its lowest bit (0 or 1).
template <typename T>
TARNWICK_SIMD T Trunc(T u) {
  if constexpr (kScalar<T>)
    return T(TruncateToInt32(u));
  else
    return Mem<T>::Trunc(u);
}
template <typename T>
TARNWICK_SIMD T Parity(T u) {
  if constexpr (kScalar<T>)
    return T(TruncateToInt32(u) & 1);
  else
    return Mem<T>::Parity(u);
}

// a == b ? ifEqual : otherwise, lane by lane.
template <typename T>
TARNWICK_SIMD T IfEqual(T a, T b, T ifEqual, T otherwise) {
  if constexpr (kScalar<T>)
    return a == b ? ifEqual : otherwise;
  else
    return L<T>::Select(L<T>::Equal(a, b), ifEqual, otherwise);
}

// ---- positions --------------------------------------------------------------------

using simd::kLanes;
using simd::kLanesD;
using simd::VD;
using simd::VF;

// The elements of an input array.
struct FloatInput {
  const float* In;
  TARNWICK_SIMD VF Floats(int32_t i) const { return Mem<VF>::Load(In + i); }
  TARNWICK_SIMD float FloatAt(int32_t i) const { return In[i]; }
  TARNWICK_SIMD VD Doubles(int32_t i) const { return Mem<VD>::LoadWidened(In + i); }
  TARNWICK_SIMD double DoubleAt(int32_t i) const { return double(In[i]); }
};
struct DoubleInput {
  const double* In;
  TARNWICK_SIMD VD Doubles(int32_t i) const { return Mem<VD>::Load(In + i); }
  TARNWICK_SIMD double DoubleAt(int32_t i) const { return In[i]; }
};

// Ramp positions x0 + i * step, each a product and a sum in double (fused in the
// AVX2 and AVX-512 builds); the float forms round them to float.
struct RampInput {
  double X0;
  double Step;
  TARNWICK_SIMD VD Doubles(int32_t i) const {
    return L<VD>::Fma(L<VD>::Add(Mem<VD>::Index(), L<VD>::Splat(double(i))), L<VD>::Splat(Step), L<VD>::Splat(X0));
  }
  TARNWICK_SIMD double DoubleAt(int32_t i) const { return simd::MulAdd(double(i), Step, X0); }
  TARNWICK_SIMD VF Floats(int32_t i) const { return simd::ToFloat(Doubles(i), Doubles(i + kLanesD)); }
  TARNWICK_SIMD float FloatAt(int32_t i) const { return float(DoubleAt(i)); }
};

// ---- loops ---------------------------------------------------------------------------

TARNWICK_SIMD void StoreLanes(double* p, VD v) { Mem<VD>::Store(p, v); }
TARNWICK_SIMD void StoreLanes(float* p, VD v) { Mem<VD>::StoreNarrowed(p, v); }

// out[i] = f(position i) computed in double; a float output is rounded once.
template <typename Out, typename Source, typename F>
TARNWICK_SIMD void EvaluateInDouble(Out* out, const Source& source, int32_t count, F f) {
  int32_t i = 0;
  for (; i + kLanesD <= count; i += kLanesD) StoreLanes(out + i, f(source.Doubles(i)));
  for (; i < count; ++i) out[i] = Out(f(source.DoubleAt(i)));
}

// out[i] = f(position i) computed in single precision.
template <typename Source, typename F>
TARNWICK_SIMD void EvaluateInFloat(float* out, const Source& source, int32_t count, F f) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Mem<VF>::Store(out + i, f(source.Floats(i)));
  for (; i < count; ++i) out[i] = f(source.FloatAt(i));
}

// The same over a source of the output's element type.
template <typename Source, typename F>
TARNWICK_SIMD void EvaluateIn(float* out, const Source& source, int32_t count, F f) {
  EvaluateInFloat(out, source, count, f);
}
template <typename Source, typename F>
TARNWICK_SIMD void EvaluateIn(double* out, const Source& source, int32_t count, F f) {
  EvaluateInDouble(out, source, count, f);
}

// The ramp forms of the stairs, pow-bend and sine kinds: the positions first,
// then the array evaluation in place. A step below 1e-10 in magnitude (or NaN)
// writes x0 everywhere, so every value is f(x0).
TARNWICK_SIMD void WritePositions(float* out, double x0, double step, int32_t count) {
  if (std::fabs(step) >= 1e-10)
    gKernelTable.RampFloat(out, count, x0, step);
  else
    YVector::Set(float(x0), out, count);
}
TARNWICK_SIMD void WritePositions(double* out, double x0, double step, int32_t count) {
  if (std::fabs(step) >= 1e-10)
    gKernelTable.RampDouble(out, count, x0, step);
  else
    YVector::Set(x0, out, count);
}

// Full vector blocks of falling widths, then single elements: in the AVX-512
// build 16-float blocks, one 8 and one 4 (doubles 8, 4, 2), in the AVX2 build
// 8-float blocks and one 4 (doubles 4, 2); the SSE2 build runs every element
// through `one`. So the last count mod 4 floats (count mod 2 doubles) are
// single elements in every build.
template <typename T, typename Vector, typename One>
TARNWICK_SIMD void EvaluateByBlocks(T* out, const T* in, int32_t count, Vector vector, One one) {
  int32_t i = 0;
  [[maybe_unused]] auto block = [&]<typename V>(V*)
                                    TARNWICK_CURVE_INLINE { Mem<V>::Store(out + i, vector(Mem<V>::Load(in + i))); };
#if TARNWICK_KERNEL_BUILD >= 2
  if constexpr (std::is_same_v<T, float>) {
#if TARNWICK_KERNEL_BUILD == 3
    for (; i + 16 <= count; i += 16) block((__m512*)nullptr);
    if (i + 8 <= count) block((__m256*)nullptr), i += 8;
#else
    for (; i + 8 <= count; i += 8) block((__m256*)nullptr);
#endif
    if (i + 4 <= count) block((__m128*)nullptr), i += 4;
  } else {
#if TARNWICK_KERNEL_BUILD == 3
    for (; i + 8 <= count; i += 8) block((__m512d*)nullptr);
    if (i + 4 <= count) block((__m256d*)nullptr), i += 4;
#else
    for (; i + 4 <= count; i += 4) block((__m256d*)nullptr);
#endif
    if (i + 2 <= count) block((__m128d*)nullptr), i += 2;
  }
#endif
  for (; i < count; ++i) out[i] = one(in[i]);
}

}  // namespace curve
}  // namespace TARNWICK_KERNEL_NS

#pragma GCC diagnostic pop
