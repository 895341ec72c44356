// Array loops over the vector approximations of one kernel build (see
// ../VectorMathBuilds.h).

#include "kernels/VectorMath.h"

#include "../VectorMathBuilds.h"

// Vector types as template arguments (see VectorMath.h).
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace TARNWICK_KERNEL_NS {

namespace {

TARNWICK_SIMD __m128 LoadAs(const float* p, __m128) { return _mm_loadu_ps(p); }
TARNWICK_SIMD __m128d LoadAs(const double* p, __m128d) { return _mm_loadu_pd(p); }
TARNWICK_SIMD void StoreTo(float* p, __m128 v) { _mm_storeu_ps(p, v); }
TARNWICK_SIMD void StoreTo(double* p, __m128d v) { _mm_storeu_pd(p, v); }
#if TARNWICK_KERNEL_BUILD >= 2
TARNWICK_SIMD __m256 LoadAs(const float* p, __m256) { return _mm256_loadu_ps(p); }
TARNWICK_SIMD __m256d LoadAs(const double* p, __m256d) { return _mm256_loadu_pd(p); }
TARNWICK_SIMD void StoreTo(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
TARNWICK_SIMD void StoreTo(double* p, __m256d v) { _mm256_storeu_pd(p, v); }
#endif
#if TARNWICK_KERNEL_BUILD == 3
TARNWICK_SIMD __m512 LoadAs(const float* p, __m512) { return _mm512_loadu_ps(p); }
TARNWICK_SIMD __m512d LoadAs(const double* p, __m512d) { return _mm512_loadu_pd(p); }
TARNWICK_SIMD void StoreTo(float* p, __m512 v) { _mm512_storeu_ps(p, v); }
TARNWICK_SIMD void StoreTo(double* p, __m512d v) { _mm512_storeu_pd(p, v); }
#endif

template <typename V, typename T, typename F>
void Loop(T* out, const T* x, const T* p, int32_t count, F f) {
  constexpr int32_t width = int32_t(sizeof(V) / sizeof(T));
  for (int32_t i = 0; i + width <= count; i += width) StoreTo(out + i, f(LoadAs(x + i, V{}), LoadAs(p + i, V{})));
}

template <typename V>
bool FloatLoop(VecFunction f, float* out, const float* x, const float* p, int32_t count) {
  switch (f) {
    case VecFunction::Log:
      Loop<V>(out, x, p, count, [](V a, V) { return VecLogFloat(a); });
      return true;
    case VecFunction::Exp:
      Loop<V>(out, x, p, count, [](V a, V) { return VecExpFloat(a); });
      return true;
    case VecFunction::Pow:
      Loop<V>(out, x, p, count, [](V a, V b) { return VecPowFloat(a, b); });
      return true;
    case VecFunction::Sin:
      Loop<V>(out, x, p, count, [](V a, V) { return VecSinFloat(a); });
      return true;
    case VecFunction::Cos:
      Loop<V>(out, x, p, count, [](V a, V) { return VecCosFloat(a); });
      return true;
    case VecFunction::Tanh:
      Loop<V>(out, x, p, count, [](V a, V) { return VectorTanh(a); });
      return true;
  }
  return false;
}

template <typename V>
bool DoubleLoop(VecFunction f, double* out, const double* x, const double* p, int32_t count) {
  switch (f) {
    case VecFunction::Log:
      Loop<V>(out, x, p, count, [](V a, V) { return VecLogDouble(a); });
      return true;
    case VecFunction::Exp:
      Loop<V>(out, x, p, count, [](V a, V) { return VecExpDouble(a); });
      return true;
    case VecFunction::Pow:
      Loop<V>(out, x, p, count, [](V a, V b) { return VecPowDouble(a, b); });
      return true;
    case VecFunction::Sin:
      Loop<V>(out, x, p, count, [](V a, V) { return VecSinDouble(a); });
      return true;
    case VecFunction::Cos:
    case VecFunction::Tanh:
      return false;
  }
  return false;
}

}  // namespace

bool VecFloatArray(VecFunction f, int32_t width, float* out, const float* x, const float* p, int32_t count) {
  switch (width) {
    case 4:
      return FloatLoop<__m128>(f, out, x, p, count);
#if TARNWICK_KERNEL_BUILD >= 2
    case 8:
      return FloatLoop<__m256>(f, out, x, p, count);
#endif
#if TARNWICK_KERNEL_BUILD == 3
    case 16:
      return FloatLoop<__m512>(f, out, x, p, count);
#endif
  }
  return false;
}

bool VecDoubleArray(VecFunction f, int32_t width, double* out, const double* x, const double* p, int32_t count) {
  switch (width) {
    case 2:
      return DoubleLoop<__m128d>(f, out, x, p, count);
#if TARNWICK_KERNEL_BUILD >= 2
    case 4:
      return DoubleLoop<__m256d>(f, out, x, p, count);
#endif
#if TARNWICK_KERNEL_BUILD == 3
    case 8:
      return DoubleLoop<__m512d>(f, out, x, p, count);
#endif
  }
  return false;
}

}  // namespace TARNWICK_KERNEL_NS
