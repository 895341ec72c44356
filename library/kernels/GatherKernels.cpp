// Every stride-th element of a source, stored into or added to a dense
// destination (the oversampler's decimation). One loop per stride family; all
// builds give identical results.

#include "kernels/KernelSimd.h"
#include "platform/YVector.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

template <bool Accumulate>
TARNWICK_SIMD void Put(float* dst, int32_t i, float value) {
  dst[i] = Accumulate ? dst[i] + value : value;
}

template <bool Accumulate>
TARNWICK_SIMD void PutLanes(float* dst, int32_t i, VF value) {
  Store(dst + i, Accumulate ? Add(Load(dst + i), value) : value);
}

// Elements from..count-1, four per step, with 64-bit indices (any stride,
// zero and negative included).
template <bool Accumulate>
TARNWICK_SIMD void GatherGeneral(float* dst, const float* src, int32_t from, int32_t count, int32_t stride) {
  int32_t i = from;
  const int64_t s = stride;
  for (; i + 4 <= count; i += 4) {
    const int64_t base = int64_t(i) * s;
    const float a = src[base], b = src[base + s], c = src[base + 2 * s], d = src[base + 3 * s];
    Put<Accumulate>(dst, i, a);
    Put<Accumulate>(dst, i + 1, b);
    Put<Accumulate>(dst, i + 2, c);
    Put<Accumulate>(dst, i + 3, d);
  }
  for (; i < count; ++i) Put<Accumulate>(dst, i, src[int64_t(i) * s]);
}

// {p[0], p[s], p[2s], p[3s]} from four short loads; reads p[3s + 3] at most.
TARNWICK_SIMD __m128 PickFour(const float* p, int64_t s) {
  const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + s), c = _mm_loadu_ps(p + 2 * s), d = _mm_loadu_ps(p + 3 * s);
  return _mm_movelh_ps(_mm_unpacklo_ps(a, b), _mm_unpacklo_ps(c, d));
}

// kLanes elements p[k * s], for s of 4 or 8.
TARNWICK_SIMD VF PickLanes(const float* p, int64_t s) {
#if TARNWICK_KERNEL_BUILD == 1
  return PickFour(p, s);
#elif TARNWICK_KERNEL_BUILD == 2
  return _mm256_set_m128(PickFour(p + 4 * s, s), PickFour(p, s));
#else
  __m512 v = _mm512_castps128_ps512(PickFour(p, s));
  v = _mm512_insertf32x4(v, PickFour(p + 4 * s, s), 1);
  v = _mm512_insertf32x4(v, PickFour(p + 8 * s, s), 2);
  return _mm512_insertf32x4(v, PickFour(p + 12 * s, s), 3);
#endif
}

// Even members of 2 * kLanes consecutive floats.
TARNWICK_SIMD VF EvenLanes(const float* p) {
  const VF a = Load(p), b = Load(p + kLanes);
#if TARNWICK_KERNEL_BUILD == 1
  return _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
#elif TARNWICK_KERNEL_BUILD == 2
  return _mm256_castpd_ps(
      _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))), 0xD8));
#else
  const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  return _mm512_permutex2var_ps(a, evens, b);
#endif
}

bool IsWideStride(int32_t stride) {
  return stride == 16 || stride == 32 || stride == 64 || stride == 128 || stride == 256;
}

template <bool Accumulate>
TARNWICK_SIMD void Gather(float* dst, const float* src, int32_t count, int32_t stride) {
  if (count <= 0) return;
  int32_t i = 0;
  // The vector loops for strides 2, 4 and 8 leave at least the last element to
  // the tail, so their loads never reach past src[(count - 1) * stride].
  if (stride == 2) {
    for (; i + kLanes < count; i += kLanes) PutLanes<Accumulate>(dst, i, EvenLanes(src + 2 * int64_t(i)));
  } else if (stride == 4 || stride == 8) {
    for (; i + kLanes < count; i += kLanes) PutLanes<Accumulate>(dst, i, PickLanes(src + int64_t(i) * stride, stride));
  } else if (IsWideStride(stride)) {
#if TARNWICK_KERNEL_BUILD == 3
    // Hardware gathers read exactly the elements wanted.
    const __m512i offsets = _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                               _mm512_set1_epi32(stride));
    for (; i + kLanes <= count; i += kLanes)
      PutLanes<Accumulate>(dst, i, _mm512_i32gather_ps(offsets, src + int64_t(i) * stride, 4));
#endif
  }
  GatherGeneral<Accumulate>(dst, src, i, count, stride);
}

}  // namespace

void StridedGatherFloat(float* dst, const float* src, int32_t count, int32_t stride) {
  if (stride == 1) {
    YVector::Copy(src, dst, count);
    return;
  }
  Gather<false>(dst, src, count, stride);
}

void StridedGatherAddFloat(float* dst, const float* src, int32_t count, int32_t stride) {
  if (stride == 1) {
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) Store(dst + i, Add(Load(dst + i), Load(src + i)));
    for (; i < count; ++i) dst[i] = dst[i] + src[i];
    return;
  }
  Gather<true>(dst, src, count, stride);
}

}  // namespace TARNWICK_KERNEL_NS
