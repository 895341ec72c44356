// The element-wise loops of the spectral stages (windows, spectrum gains,
// overlap-add, magnitudes, gain fills) and the array logarithms and
// exponentials of its column detectors and column mapping.
//
// The element-wise kernels round every product and sum as the scalar loops do
// (no fused multiply-add), so every build gives the same bits. The logarithms
// and exponentials of the SSE2 build are the C library's, element by element;
// the AVX2 and AVX-512 builds use VectorMath.h's polynomials on whole vectors.
// A remainder shorter than a vector goes through one padded vector, so that an
// element's result never depends on where in the array it lies.

#include <cmath>

#include "kernels/KernelTable.h"
#include "kernels/VectorMath.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

void MultiplyFloat(float* dst, const float* a, const float* b, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Mul(Load(a + i), Load(b + i)));
  for (; i < count; ++i) dst[i] = a[i] * b[i];
}

void ScaleFloat(float* dst, const float* src, int32_t count, float gain) {
  int32_t i = 0;
  const VF g = Splat(gain);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Mul(Load(src + i), g));
  for (; i < count; ++i) dst[i] = src[i] * gain;
}

void AddProductFloat(float* dst, const float* a, const float* b, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Add(Load(dst + i), Mul(Load(a + i), Load(b + i))));
  for (; i < count; ++i) dst[i] = dst[i] + a[i] * b[i];
}

void MagnitudeFloat(float* dst, const float* pairs, int32_t count) {
  int32_t k = 0;
#if TARNWICK_KERNEL_BUILD == 1
  for (; k + 4 <= count; k += 4) {
    const __m128 a = _mm_loadu_ps(pairs + 2 * k), b = _mm_loadu_ps(pairs + 2 * k + 4);
    const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    _mm_storeu_ps(dst + k, _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))));
  }
#else
  // Squares of the pairs' halves, summed pairwise, come out in the order
  // 0 1 4 5 2 3 6 7 per 128-bit half; the permute puts them back.
  for (; k + 8 <= count; k += 8) {
    const __m256 a = _mm256_loadu_ps(pairs + 2 * k), b = _mm256_loadu_ps(pairs + 2 * k + 8);
    const __m256 sums = _mm256_hadd_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
    const __m256 ordered = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(sums), _MM_SHUFFLE(3, 1, 2, 0)));
    _mm256_storeu_ps(dst + k, _mm256_sqrt_ps(ordered));
  }
#endif
  for (; k < count; ++k) {
    const float re = pairs[2 * k], im = pairs[2 * k + 1];
    dst[k] = std::sqrt(re * re + im * im);
  }
}

void FillFloat(float* dst, int32_t count, float value) {
  int32_t i = 0;
  const VF v = Splat(value);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, v);
  for (; i < count; ++i) dst[i] = value;
}

#if TARNWICK_KERNEL_BUILD == 1

void LogArrayDouble(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::log(src[i]);
}

void ExpArrayDouble(double* dst, const double* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::exp(src[i]);
}

void LogArrayFloat(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::log(src[i]);
}

void ExpArrayFloat(float* dst, const float* src, int32_t count) {
  for (int32_t i = 0; i < count; ++i) dst[i] = std::exp(src[i]);
}

#else

namespace {

// Runs F::Apply over whole vectors of src, then over the remainder padded with 1.
template <typename F, typename T, int Lanes>
TARNWICK_SIMD void ApplyLanes(T* dst, const T* src, int32_t count) {
  int32_t i = 0;
  for (; i + Lanes <= count; i += Lanes) F::Store(dst + i, F::Apply(F::Load(src + i)));
  if (i == count) return;
  T lanes[Lanes];
  const int32_t rest = count - i;
  for (int32_t k = 0; k < Lanes; ++k) lanes[k] = k < rest ? src[i + k] : T(1);
  F::Store(lanes, F::Apply(F::Load(lanes)));
  for (int32_t k = 0; k < rest; ++k) dst[i + k] = lanes[k];
}

struct DoubleLanes {
  TARNWICK_SIMD static VD Load(const double* p) { return LoadD(p); }
  TARNWICK_SIMD static void Store(double* p, VD v) { StoreD(p, v); }
};
struct FloatLanes {
  TARNWICK_SIMD static VF Load(const float* p) { return simd::Load(p); }
  TARNWICK_SIMD static void Store(float* p, VF v) { simd::Store(p, v); }
};
struct LogDouble : DoubleLanes {
  TARNWICK_SIMD static VD Apply(VD x) { return VecLogDouble(x); }
};
struct ExpDouble : DoubleLanes {
  TARNWICK_SIMD static VD Apply(VD x) { return VecExpDouble(x); }
};
struct LogFloat : FloatLanes {
  TARNWICK_SIMD static VF Apply(VF x) { return VecLogFloat(x); }
};
struct ExpFloat : FloatLanes {
  TARNWICK_SIMD static VF Apply(VF x) { return VecExpFloat(x); }
};

}  // namespace

void LogArrayDouble(double* dst, const double* src, int32_t count) {
  ApplyLanes<LogDouble, double, kLanesD>(dst, src, count);
}

void ExpArrayDouble(double* dst, const double* src, int32_t count) {
  ApplyLanes<ExpDouble, double, kLanesD>(dst, src, count);
}

void LogArrayFloat(float* dst, const float* src, int32_t count) {
  ApplyLanes<LogFloat, float, kLanes>(dst, src, count);
}

void ExpArrayFloat(float* dst, const float* src, int32_t count) {
  ApplyLanes<ExpFloat, float, kLanes>(dst, src, count);
}

#endif

}  // namespace TARNWICK_KERNEL_NS
