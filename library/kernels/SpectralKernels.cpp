// The element-wise loops of the spectral stages (windows, spectrum gains,
// overlap-add, magnitudes, gain fills) and the array logarithms and
// exponentials of its column detectors and column mapping, and the fused
// passes over the bins and columns: the smoothing convolution with its sums in
// registers over the taps, the gains spread onto the bins run by run, the
// rebuilt frame scaled and windowed into the overlap-add sums at once, the
// magnitudes of an averaged and scaled spectrum, and the column mapping's
// interpolation and bin means several columns at a time.
//
// The fused kernels round each product and sum exactly where the passes they
// replace did (the convolution's multiply-adds fused in the wider builds, as
// MultiplyAddFloat's), so they give the same bits.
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

// The pairs' magnitudes: ScaledMagnitudeFloat's pass with gains of 1, which
// multiply exactly.
void MagnitudeFloat(float* dst, const float* pairs, int32_t count) {
  ScaledMagnitudeFloat(dst, pairs, nullptr, count, 1.0f, 1.0f, 1.0f);
}

void FillFloat(float* dst, int32_t count, float value) {
  int32_t i = 0;
  const VF v = Splat(value);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, v);
  for (; i < count; ++i) dst[i] = value;
}

namespace {

// The magnitude of one pair of a spectrum (two summed when b is given),
// scaled as the kernel below scales its vectors.
TARNWICK_SIMD float ScaledPairMagnitude(const float* a, const float* b, int32_t k, float meanGain, float inputGain,
                                        float outputGain) {
  float re = a[2 * k], im = a[2 * k + 1];
  if (b != nullptr) {
    re = re + b[2 * k];
    im = im + b[2 * k + 1];
  }
  re = re * meanGain * inputGain;
  im = im * meanGain * inputGain;
  return std::sqrt(re * re + im * im) * outputGain;
}

// The interpolated value at fraction f between values k and k + 1, as
// YLogFrequencyMapper's scalar form computes it.
TARNWICK_SIMD float InterpolateBin(const float* values, int32_t valueCount, int32_t k, double f) {
  const double F = values[k];
  const double G = values[k + 1];
  if (k >= 1 && k < valueCount - 2) {
    const double I = values[k - 1];
    const double J = values[k + 2];
    if ((F > I && F > G) || (F < G && G > J))
      return float(F +
                   f * (0.5 * (G - I) + f * (I - 2.5 * F + 2.0 * G - 0.5 * J + 0.5 * f * (J - I + 3.0 * (F - G)))));
  }
  return float(F + f * (G - F));
}

// Double vectors of two and (in the wider builds) four lanes.
TARNWICK_SIMD __m128d AddD2(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
TARNWICK_SIMD __m128d SubD2(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
TARNWICK_SIMD __m128d MulD2(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
TARNWICK_SIMD __m128d SelectD2(__m128d bits, __m128d ifTrue, __m128d ifFalse) {
  return _mm_or_pd(_mm_and_pd(bits, ifTrue), _mm_andnot_pd(bits, ifFalse));
}
TARNWICK_SIMD __m128d SplatAs(__m128d, double x) { return _mm_set1_pd(x); }
#if TARNWICK_KERNEL_BUILD != 1
TARNWICK_SIMD __m256d AddD2(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
TARNWICK_SIMD __m256d SubD2(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
TARNWICK_SIMD __m256d MulD2(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
TARNWICK_SIMD __m256d SelectD2(__m256d bits, __m256d ifTrue, __m256d ifFalse) {
  return _mm256_blendv_pd(ifFalse, ifTrue, bits);
}
TARNWICK_SIMD __m256d SplatAs(__m256d, double x) { return _mm256_set1_pd(x); }
#endif

// Float vectors of four and (in the wider builds) eight lanes.
TARNWICK_SIMD __m128 LoadAs(__m128, const float* p) { return _mm_loadu_ps(p); }
TARNWICK_SIMD __m128 AddF2(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
TARNWICK_SIMD __m128 MulF2(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
#if TARNWICK_KERNEL_BUILD != 1
TARNWICK_SIMD __m256 LoadAs(__m256, const float* p) { return _mm256_loadu_ps(p); }
TARNWICK_SIMD __m256 AddF2(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
TARNWICK_SIMD __m256 MulF2(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
#endif

// One vector of ScaledPairMagnitude's pair values from float at on (of a,
// plus b's when b is not null), times meanGain m, times inputGain g, each
// step rounded as there.
template <typename V>
TARNWICK_SIMD V ScaledPairLanes(const float* a, const float* b, int32_t at, V m, V g) {
  V x = LoadAs(m, a + at);
  if (b != nullptr) x = AddF2(x, LoadAs(m, b + at));
  return MulF2(MulF2(x, m), g);
}

// The straight line and the cubic of a vector of columns from their four
// values and fractions t, the cubic's lanes where `cubic` has its bits set;
// each operation rounded as in InterpolateBin (no fused multiply-add).
template <typename D>
TARNWICK_SIMD D CubicOrLine(D F, D G, D I, D J, D t, D cubic) {
  const auto k = [&](double x) { return SplatAs(F, x); };
  const D line = AddD2(F, MulD2(t, SubD2(G, F)));
  const D inner = AddD2(SubD2(AddD2(SubD2(I, MulD2(k(2.5), F)), MulD2(k(2.0), G)), MulD2(k(0.5), J)),
                        MulD2(MulD2(k(0.5), t), AddD2(SubD2(J, I), MulD2(k(3.0), SubD2(F, G)))));
  const D curve = AddD2(F, MulD2(t, AddD2(MulD2(k(0.5), SubD2(G, I)), MulD2(t, inner))));
  return SelectD2(cubic, curve, line);
}

}  // namespace

// dst[j] = src[j] x taps[0], then MulAdd(src[j + i], taps[i], dst[j]) for each
// further tap: MultiplyAddFloat's passes, with four vectors of sums kept in
// registers over all the taps. src holds count + tapCount - 1 values.
void ConvolveTapsFloat(float* dst, const float* src, const float* taps, int32_t tapCount, int32_t count) {
  if (tapCount <= 0) return;
  int32_t j = 0;
  const VF first = Splat(taps[0]);
  for (; j + 4 * kLanes <= count; j += 4 * kLanes) {
    const float* s = src + j;
    VF a0 = Mul(Load(s), first), a1 = Mul(Load(s + kLanes), first);
    VF a2 = Mul(Load(s + 2 * kLanes), first), a3 = Mul(Load(s + 3 * kLanes), first);
    for (int32_t i = 1; i < tapCount; ++i) {
      const VF t = Splat(taps[i]);
      a0 = MulAdd(Load(s + i), t, a0);
      a1 = MulAdd(Load(s + i + kLanes), t, a1);
      a2 = MulAdd(Load(s + i + 2 * kLanes), t, a2);
      a3 = MulAdd(Load(s + i + 3 * kLanes), t, a3);
    }
    Store(dst + j, a0);
    Store(dst + j + kLanes, a1);
    Store(dst + j + 2 * kLanes, a2);
    Store(dst + j + 3 * kLanes, a3);
  }
  for (; j + kLanes <= count; j += kLanes) {
    VF a = Mul(Load(src + j), first);
    for (int32_t i = 1; i < tapCount; ++i) a = MulAdd(Load(src + j + i), Splat(taps[i]), a);
    Store(dst + j, a);
  }
  for (; j < count; ++j) {
    float a = src[j] * taps[0];
    for (int32_t i = 1; i < tapCount; ++i) a = MulAdd(src[j + i], taps[i], a);
    dst[j] = a;
  }
}

// Runs of one value each: run i takes values[i] from the end of the run before
// (start for the first) up to min(ends[i], limit); an end that does not pass
// the run before adds nothing. A run is stored whole vectors at a time, its
// last part shorter than a vector through a masked store (element by element
// in the SSE2 build).
void FillRunsFloat(float* dst, const float* values, const int32_t* ends, int32_t count, int32_t start, int32_t limit) {
#if TARNWICK_KERNEL_BUILD == 2
  // A sliding window of kLanes lanes over kLanes set and kLanes clear masks.
  alignas(64) static constexpr int32_t parts[2 * kLanes] = {-1, -1, -1, -1, -1, -1, -1, -1};
#endif
  int32_t r = start;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t end = ends[i] < limit ? ends[i] : limit;
    if (end <= r) continue;
    const float value = values[i];
    const VF v = Splat(value);
    int32_t p = r;
    for (; p + kLanes <= end; p += kLanes) Store(dst + p, v);
    if (p < end) {
#if TARNWICK_KERNEL_BUILD == 1
      for (; p < end; ++p) dst[p] = value;
#elif TARNWICK_KERNEL_BUILD == 2
      const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(parts + kLanes - (end - p)));
      _mm256_maskstore_ps(dst + p, mask, v);
#else
      _mm512_mask_storeu_ps(dst + p, __mmask16((1u << (end - p)) - 1u), v);
#endif
    }
    r = end;
  }
}

// dst[i] = float(double(src[i]) x gains[i]): a float array times double gains,
// each product formed in double and rounded once to float (the column
// slope's gains, whose running product GeometricGainFloat forms element after
// element, taken from a table made when the slope changes).
void MultiplyDoubleGainsFloat(float* dst, const float* src, const double* gains, int32_t count) {
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD == 1
  for (; i + 2 <= count; i += 2) {
    // Two floats in and out through 64-bit moves that need no alignment.
    const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadu_si64(src + i)));
    _mm_storeu_si64(dst + i, _mm_castps_si128(_mm_cvtpd_ps(_mm_mul_pd(x, _mm_loadu_pd(gains + i)))));
  }
#elif TARNWICK_KERNEL_BUILD == 2
  for (; i + 4 <= count; i += 4)
    _mm_storeu_ps(dst + i,
                  _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(src + i)), _mm256_loadu_pd(gains + i))));
#else
  for (; i + 8 <= count; i += 8)
    _mm256_storeu_ps(dst + i, _mm512_cvtpd_ps(_mm512_mul_pd(_mm512_cvtps_pd(_mm256_loadu_ps(src + i)),
                                                            _mm512_loadu_pd(gains + i))));
#endif
  for (; i < count; ++i) dst[i] = float(double(src[i]) * gains[i]);
}

// dst[i] = dst[i] + (a[i] x gain) x b[i]: ScaleFloat of a, then
// AddProductFloat, without storing the scaled a.
void AddScaledProductFloat(float* dst, const float* a, const float* b, int32_t count, float gain) {
  int32_t i = 0;
  const VF g = Splat(gain);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Add(Load(dst + i), Mul(Mul(Load(a + i), g), Load(b + i))));
  for (; i < count; ++i) dst[i] = dst[i] + a[i] * gain * b[i];
}

// The magnitudes of count pairs: each pair of a (plus the pair of b when b is
// not null), times meanGain, times inputGain, its magnitude times outputGain:
// the copy, sum, scalings, MagnitudeFloat and ScaleFloat of the column
// mapping's spectrum in one pass, each step rounded as those were.
void ScaledMagnitudeFloat(float* dst, const float* a, const float* b, int32_t count, float meanGain, float inputGain,
                          float outputGain) {
  int32_t k = 0;
#if TARNWICK_KERNEL_BUILD == 1
  const __m128 m = _mm_set1_ps(meanGain), g = _mm_set1_ps(inputGain), o = _mm_set1_ps(outputGain);
  for (; k + 4 <= count; k += 4) {
    const __m128 x = ScaledPairLanes(a, b, 2 * k, m, g), y = ScaledPairLanes(a, b, 2 * k + 4, m, g);
    const __m128 re = _mm_shuffle_ps(x, y, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 im = _mm_shuffle_ps(x, y, _MM_SHUFFLE(3, 1, 3, 1));
    _mm_storeu_ps(dst + k, _mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im))), o));
  }
#else
  // MagnitudeFloat's order: squares summed pairwise, then permuted back.
  const __m256 m = _mm256_set1_ps(meanGain), g = _mm256_set1_ps(inputGain), o = _mm256_set1_ps(outputGain);
  for (; k + 8 <= count; k += 8) {
    const __m256 x = ScaledPairLanes(a, b, 2 * k, m, g), y = ScaledPairLanes(a, b, 2 * k + 8, m, g);
    const __m256 sums = _mm256_hadd_ps(_mm256_mul_ps(x, x), _mm256_mul_ps(y, y));
    const __m256 ordered = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(sums), _MM_SHUFFLE(3, 1, 2, 0)));
    _mm256_storeu_ps(dst + k, _mm256_mul_ps(_mm256_sqrt_ps(ordered), o));
  }
#endif
  for (; k < count; ++k) dst[k] = ScaledPairMagnitude(a, b, k, meanGain, inputGain, outputGain);
}

// out[i]: the value at fraction fractions[i] between values indices[i] and
// indices[i] + 1 (of valueCount values), YLogFrequencyMapper's interpolation
// (the Catmull-Rom cubic at a local peak, else the straight line), several
// columns at a time: the wider builds gather eight columns' values at once.
void InterpolateBinsFloat(float* out, const float* values, const int32_t* indices, const double* fractions,
                          int32_t count, int32_t valueCount) {
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD == 1
  for (; i + kLanes <= count; i += kLanes) {
    alignas(16) double F[kLanes], G[kLanes], I[kLanes], J[kLanes];
    alignas(16) uint64_t cubic[kLanes];
    for (int32_t l = 0; l < kLanes; ++l) {
      const int32_t k = indices[i + l];
      const bool inside = k >= 1 && k < valueCount - 2;
      const float vf = values[k], vg = values[k + 1];
      const float vi = values[inside ? k - 1 : k], vj = values[inside ? k + 2 : k];
      F[l] = vf;
      G[l] = vg;
      I[l] = vi;
      J[l] = vj;
      const bool peak = (vf > vi && vf > vg) || (vf < vg && vg > vj);
      cubic[l] = inside && peak ? ~uint64_t(0) : 0;
    }
    const auto lanes = [&](int32_t l) {
      return CubicOrLine(LoadD(F + l), LoadD(G + l), LoadD(I + l), LoadD(J + l), LoadD(fractions + i + l),
                         LoadD(reinterpret_cast<const double*>(cubic + l)));
    };
    Store(out + i, ToFloat(lanes(0), lanes(kLanesD)));
  }
#else
  const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
  const __m256i top = _mm256_set1_epi32(valueCount - 2);
  for (; i + 8 <= count; i += 8) {
    const __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(indices + i));
    // 1 <= k < valueCount - 2: the four values around k exist.
    const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(k, zero), _mm256_cmpgt_epi32(top, k));
    const __m256 F = _mm256_i32gather_ps(values, k, 4);
    const __m256 G = _mm256_i32gather_ps(values + 1, k, 4);
    const __m256 I = _mm256_i32gather_ps(values, _mm256_sub_epi32(k, _mm256_and_si256(inside, one)), 4);
    const __m256 J = _mm256_i32gather_ps(values, _mm256_add_epi32(k, _mm256_and_si256(inside, two)), 4);
    const __m256 peak = _mm256_or_ps(_mm256_and_ps(_mm256_cmp_ps(F, I, _CMP_GT_OQ), _mm256_cmp_ps(F, G, _CMP_GT_OQ)),
                                     _mm256_and_ps(_mm256_cmp_ps(F, G, _CMP_LT_OQ), _mm256_cmp_ps(G, J, _CMP_GT_OQ)));
    const __m256i cubic = _mm256_and_si256(inside, _mm256_castps_si256(peak));
    const auto half = [&](int h) {
      const auto wide = [&](__m256 v) {
        return _mm256_cvtps_pd(h == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1));
      };
      const __m128i bits = h == 0 ? _mm256_castsi256_si128(cubic) : _mm256_extracti128_si256(cubic, 1);
      return _mm256_cvtpd_ps(CubicOrLine(wide(F), wide(G), wide(I), wide(J), _mm256_loadu_pd(fractions + i + 4 * h),
                                         _mm256_castsi256_pd(_mm256_cvtepi32_epi64(bits))));
    };
    _mm256_storeu_ps(out + i, _mm256_set_m128(half(1), half(0)));
  }
#endif
  for (; i < count; ++i) out[i] = InterpolateBin(values, valueCount, indices[i], fractions[i]);
}

// out[i] = the mean of values[edges[i]] .. values[edges[i + 1] - 1] (edges
// rising), summed in double in order and rounded once, then divided in float:
// YVector::Sum over the range divided by its length, several columns at a
// time (a column's lane adds 0 once its range has ended; the wider builds
// gather four columns' next values at once).
void BinMeansFloat(float* out, const float* values, const int32_t* edges, int32_t count) {
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD == 1
  for (; i + kLanesD <= count; i += kLanesD) {
    int32_t first[kLanesD], length[kLanesD];
    int32_t shortest = edges[i + 1] - edges[i], longest = shortest;
    for (int32_t l = 0; l < kLanesD; ++l) {
      first[l] = edges[i + l];
      length[l] = edges[i + l + 1] - first[l];
      shortest = length[l] < shortest ? length[l] : shortest;
      longest = length[l] > longest ? length[l] : longest;
    }
    alignas(16) double lanes[kLanesD];
    VD sum = SplatD(0.0);
    int32_t t = 0;
    for (; t < shortest; ++t) {
      for (int32_t l = 0; l < kLanesD; ++l) lanes[l] = values[first[l] + t];
      sum = AddD(sum, LoadD(lanes));
    }
    for (; t < longest; ++t) {
      for (int32_t l = 0; l < kLanesD; ++l) lanes[l] = t < length[l] ? double(values[first[l] + t]) : 0.0;
      sum = AddD(sum, LoadD(lanes));
    }
    StoreD(lanes, sum);
    for (int32_t l = 0; l < kLanesD; ++l) out[i + l] = float(lanes[l]) / float(length[l]);
  }
#else
  const __m128i one = _mm_set1_epi32(1);
  for (; i + 4 <= count; i += 4) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(edges + i));
    const __m128i length = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(edges + i + 1)), first);
    int32_t shortest = edges[i + 1] - edges[i], longest = shortest;
    for (int32_t l = 1; l < 4; ++l) {
      const int32_t n = edges[i + l + 1] - edges[i + l];
      shortest = n < shortest ? n : shortest;
      longest = n > longest ? n : longest;
    }
    __m256d sum = _mm256_setzero_pd();
    __m128i at = first;
    int32_t t = 0;
    for (; t < shortest; ++t, at = _mm_add_epi32(at, one))
      sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm_i32gather_ps(values, at, 4)));
    for (; t < longest; ++t, at = _mm_add_epi32(at, one)) {
      const __m128 live = _mm_castsi128_ps(_mm_cmpgt_epi32(length, _mm_set1_epi32(t)));
      sum = _mm256_add_pd(sum, _mm256_cvtps_pd(_mm_mask_i32gather_ps(_mm_setzero_ps(), values, at, live, 4)));
    }
    _mm_storeu_ps(out + i, _mm_div_ps(_mm256_cvtpd_ps(sum), _mm_cvtepi32_ps(length)));
  }
#endif
  for (; i < count; ++i) {
    double sum = 0.0;
    for (int32_t b = edges[i]; b < edges[i + 1]; ++b) sum += values[b];
    out[i] = float(sum) / float(edges[i + 1] - edges[i]);
  }
}

// The smallest of start and the elements, as a scan m = x < m ? x : m takes
// it (a NaN is never taken), a vector of running minima at a time, folded in
// lane order at the end: the same value as the scan's, but for the sign of a
// zero that ties with another zero.
float SmallestFloat(const float* src, int32_t count, float start) {
  int32_t i = 0;
  VF m = Splat(start);
  for (; i + kLanes <= count; i += kLanes) m = Min(Load(src + i), m);
  alignas(64) float lanes[kLanes];
  Store(lanes, m);
  float smallest = start;
  for (int32_t l = 0; l < kLanes; ++l) smallest = lanes[l] < smallest ? lanes[l] : smallest;
  for (; i < count; ++i) smallest = src[i] < smallest ? src[i] : smallest;
  return smallest;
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
