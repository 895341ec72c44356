#include "platform/YVector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace YVector {

void Copy(const float* src, float* dst, int32_t length) {
  if (length <= 0 || src == dst) return;
  std::memmove(dst, src, size_t(length) * sizeof(float));
}

void Copy(const double* src, double* dst, int32_t length) {
  if (length <= 0 || src == dst) return;
  std::memmove(dst, src, size_t(length) * sizeof(double));
}

void Set(float value, float* __restrict dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = value;
}

void Set(double value, double* __restrict dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = value;
}

void Zero(float* dst, int32_t length) { Set(0.0f, dst, length); }
void Zero(double* dst, int32_t length) { Set(0.0, dst, length); }

void Convert(const float* __restrict src, double* __restrict dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = src[i];
}

void Convert(const double* __restrict src, float* __restrict dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = float(src[i]);
}

// The in-place forms deliberately take no __restrict on the array they read and
// write: an element is read before its result is stored, which is all they need.
void Add(const float* a, const float* b, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = a[i] + b[i];
}

void AddInPlace(const float* src, float* srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] + src[i];
}

void SubInPlace(const float* src, float* srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] - src[i];
}

void Mul(const float* a, const float* b, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = a[i] * b[i];
}

void MulInPlace(const float* src, float* srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] * src[i];
}

void AddConstantInPlace(float value, float* __restrict srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] + value;
}

void MulConstant(const float* src, float value, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = src[i] * value;
}

void MulConstantInPlace(float value, float* __restrict srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] * value;
}

void Sqr(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = src[i] * src[i];
}

void SqrInPlace(float* __restrict srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] * srcDst[i];
}

void AddProduct(const float* a, const float* b, float* srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] + a[i] * b[i];
}

void Abs(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = std::fabs(src[i]);
}

void AbsInPlace(float* __restrict srcDst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = std::fabs(srcDst[i]);
}

void ThresholdLessThanInPlace(float* __restrict srcDst, int32_t length, float level) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] < level ? level : srcDst[i];
}

void FiniteClampInPlace(float* __restrict srcDst, int32_t length, float limit) {
  int32_t i = 0;
#if defined(__SSE2__)
  // Lanes that fail |x| <= FLT_MAX (NaN, infinities) are masked to +0; the
  // others go through MAXPS and MINPS, which keep -0 as the branches do.
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 largest = _mm_set1_ps(FLT_MAX);
  const __m128 upper = _mm_set1_ps(limit);
  const __m128 lower = _mm_set1_ps(-limit);
  for (; i + 4 <= length; i += 4) {
    const __m128 x = _mm_loadu_ps(srcDst + i);
    const __m128 finite = _mm_cmple_ps(_mm_and_ps(x, magnitude), largest);
    const __m128 bounded = _mm_min_ps(_mm_max_ps(x, lower), upper);
    _mm_storeu_ps(srcDst + i, _mm_and_ps(finite, bounded));
  }
#endif
  for (; i < length; ++i) {
    const float x = srcDst[i];
    srcDst[i] = !(std::fabs(x) <= FLT_MAX) ? 0.0f : x > limit ? limit : x < -limit ? -limit : x;
  }
}

void ThresholdGreaterThanInPlace(float* __restrict srcDst, int32_t length, float level) {
  for (int32_t i = 0; i < length; ++i) srcDst[i] = srcDst[i] > level ? level : srcDst[i];
}

void Exp(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = std::exp(src[i]);
}

void Ln(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = std::log(src[i]);
}

void Sin(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = std::sin(src[i]);
}

void Cos(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = std::cos(src[i]);
}

void Sqrt(const float* src, float* dst, int32_t length) {
  for (int32_t i = 0; i < length; ++i) dst[i] = std::sqrt(src[i]);
}

void Magnitude(const float* pairs, float* dst, int32_t count) {
  for (int32_t k = 0; k < count; ++k) {
    const float re = pairs[2 * k], im = pairs[2 * k + 1];
    dst[k] = std::sqrt(re * re + im * im);
  }
}

float Sum(const float* __restrict src, int32_t length) {
  double sum = 0.0;
  for (int32_t i = 0; i < length; ++i) sum += src[i];
  return float(sum);
}

float Max(const float* __restrict src, int32_t length) {
  if (length <= 0) return 0.0f;
  float best = -INFINITY;
  bool any = false;
  for (int32_t i = 0; i < length; ++i) {
    if (src[i] != src[i]) continue;
    if (!any || src[i] > best) best = src[i];
    any = true;
  }
  return any ? best : NAN;
}

float Min(const float* __restrict src, int32_t length) {
  if (length <= 0) return 0.0f;
  float best = INFINITY;
  bool any = false;
  for (int32_t i = 0; i < length; ++i) {
    if (src[i] != src[i]) continue;
    if (!any || src[i] < best) best = src[i];
    any = true;
  }
  return any ? best : NAN;
}

void MinMax(const float* __restrict src, int32_t length, float& min, float& max) {
  if (length <= 0) {
    min = max = 0.0f;
    return;
  }
  float low = INFINITY, high = -INFINITY;
  bool any = false;
  for (int32_t i = 0; i < length; ++i) {
    const float x = src[i];
    if (x != x) continue;
    low = std::min(low, x);
    high = std::max(high, x);
    any = true;
  }
  min = any ? low : NAN;
  max = any ? high : NAN;
}

float MaxAbs(const float* __restrict src, int32_t length) {
  float best = 0.0f;
  int32_t i = 0;
#if defined(__SSE2__)
  // Lane by lane the same rule as the loop below (a NaN never wins, since
  // MAXPS keeps its second operand then); the lanes' maxima are then exact.
  if (length >= 4) {
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 lanes = _mm_setzero_ps();
    for (; i + 4 <= length; i += 4) lanes = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(src + i), magnitude), lanes);
    alignas(16) float kept[4];
    _mm_store_ps(kept, lanes);
    for (const float m : kept) best = m > best ? m : best;
  }
#endif
  for (; i < length; ++i) {
    const float m = std::fabs(src[i]);
    if (m > best) best = m;
  }
  return best;
}

void CopyRectC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = size_t(width) * 4;
  // Rectangles of one image may overlap: rows move as through a temporary,
  // from the bottom up when the destination lies after the source.
  if (reinterpret_cast<uintptr_t>(dst) > reinterpret_cast<uintptr_t>(src)) {
    for (int32_t y = height - 1; y >= 0; --y)
      std::memmove(dst + ptrdiff_t(y) * dstStep, src + ptrdiff_t(y) * srcStep, rowBytes);
  } else {
    for (int32_t y = 0; y < height; ++y)
      std::memmove(dst + ptrdiff_t(y) * dstStep, src + ptrdiff_t(y) * srcStep, rowBytes);
  }
}

void SetRectC4(const uint8_t value[4], uint8_t* dst, int32_t dstStep, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  const uint8_t v0 = value[0], v1 = value[1], v2 = value[2], v3 = value[3];
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* __restrict row = dst + ptrdiff_t(y) * dstStep;
    for (int32_t x = 0; x < width; ++x) {
      row[4 * x] = v0;
      row[4 * x + 1] = v1;
      row[4 * x + 2] = v2;
      row[4 * x + 3] = v3;
    }
  }
}

}  // namespace YVector
