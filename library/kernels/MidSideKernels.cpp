// Mid/side encoding and decoding of a channel pair, and the splitting of
// interleaved sample pairs. Identical results in every build.

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

// In place is allowed: each pair is loaded before either output is stored.
void LeftRightToMidSideFloat(float* mid, float* side, const float* left, const float* right, int32_t count) {
  int32_t i = 0;
  const VF half = Splat(0.5f);
  for (; i + kLanes <= count; i += kLanes) {
    const VF l = Load(left + i), r = Load(right + i);
    Store(mid + i, Mul(Add(l, r), half));
    Store(side + i, Mul(Sub(l, r), half));
  }
  for (; i < count; ++i) {
    const float l = left[i], r = right[i];
    mid[i] = (l + r) * 0.5f;
    side[i] = (l - r) * 0.5f;
  }
}

void MidSideToLeftRightFloat(float* left, float* right, const float* mid, const float* side, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF m = Load(mid + i), s = Load(side + i);
    Store(left + i, Add(m, s));
    Store(right + i, Sub(m, s));
  }
  for (; i < count; ++i) {
    const float m = mid[i], s = side[i];
    left[i] = m + s;
    right[i] = m - s;
  }
}

namespace {
// Splits 2 * kLanes interleaved floats into their even and odd members.
TARNWICK_SIMD void SplitPairs(const float* p, VF& even, VF& odd) {
  const VF a = Load(p), b = Load(p + kLanes);
#if TARNWICK_KERNEL_BUILD == 1
  even = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
  odd = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
#elif TARNWICK_KERNEL_BUILD == 2
  // Shuffles stay within 128-bit halves; the 64-bit permute puts the halves in order.
  even = _mm256_castpd_ps(
      _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 0xD8));
  odd = _mm256_castpd_ps(
      _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))), 0xD8));
#else
  const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odds = _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
  even = _mm512_permutex2var_ps(a, evens, b);
  odd = _mm512_permutex2var_ps(a, odds, b);
#endif
}
}  // namespace

// count is the number of interleaved floats; a last odd float is ignored.
void DeinterleavePairFloat(float* first, float* second, const float* interleaved, int32_t count) {
  if (count < 2) return;
  const int32_t frames = count / 2;
  int32_t f = 0;
  for (; f + kLanes <= frames; f += kLanes) {
    VF even, odd;
    SplitPairs(interleaved + 2 * f, even, odd);
    Store(first + f, even);
    Store(second + f, odd);
  }
  for (; f < frames; ++f) {
    first[f] = interleaved[2 * f];
    second[f] = interleaved[2 * f + 1];
  }
}

}  // namespace TARNWICK_KERNEL_NS
