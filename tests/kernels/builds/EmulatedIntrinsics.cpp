// The emulated AVX-512 build's own forms of the intrinsics SIMDe lacks
// (kernels/KernelSimdEmulation.h) against the processor's AVX2 instructions
// of the same operation on each half (or, for the mantissa, exponent and
// reciprocal forms, their definitions on the bits), over lanes with zeros,
// infinities, NaN, subnormals and integers out of the int32 range. Compiled
// only into the emulated build (see ../EmulatedAvx512.h).

#include <cstring>

#include "kernels/KernelSimd.h"

#include "../EmulatedAvx512.h"

namespace TARNWICK_KERNEL_NS {

namespace {

template <typename V>
bool SameBits(V a, V b) {
  return std::memcmp(&a, &b, sizeof(V)) == 0;
}

// The 512-bit vector of two 256-bit halves, and its halves.
__m512 Join(__m256 lo, __m256 hi) {
  __m512 r;
  std::memcpy(&r, &lo, 32), std::memcpy(reinterpret_cast<char*>(&r) + 32, &hi, 32);
  return r;
}
__m512d Join(__m256d lo, __m256d hi) {
  __m512d r;
  std::memcpy(&r, &lo, 32), std::memcpy(reinterpret_cast<char*>(&r) + 32, &hi, 32);
  return r;
}
__m512i Join(__m256i lo, __m256i hi) {
  __m512i r;
  std::memcpy(&r, &lo, 32), std::memcpy(reinterpret_cast<char*>(&r) + 32, &hi, 32);
  return r;
}
template <typename H, typename V>
H Half(V v, int h) {
  H r;
  std::memcpy(&r, reinterpret_cast<const char*>(&v) + 32 * h, 32);
  return r;
}

const float kFloats[16] = {1.5f,
                           -2.25f,
                           __builtin_nanf(""),
                           __builtin_inff(),
                           -__builtin_inff(),
                           0.0f,
                           -0.0f,
                           3e9f,
                           -3e9f,
                           2147483520.0f,
                           1e-40f,
                           7.0f,
                           -0.5f,
                           123456.7f,
                           -1e30f,
                           0.1f};
const double kDoubles[8] = {1.5, -2.25e300, __builtin_nan(""), -__builtin_inf(), -0.0, 3e9, 1e-310, 0.7};
const int32_t kInts[16] = {0,          1,  -1, INT32_MIN, INT32_MAX, 5,   -7, 1 << 24, (1 << 24) + 1,
                           -123456789, 42, 3,  8,         -8,        100, 2};

}  // namespace

const char* FirstWrongEmulatedIntrinsic() {
  __m512 f;
  __m512d d;
  __m512i n, m;
  // Through memory the compiler cannot see: it folds conversions of constants
  // by its own rules (saturating, NaN to 0), not the instructions'.
  float floats[16];
  double doubles[8];
  int32_t ints[16];
  std::memcpy(floats, kFloats, 64), std::memcpy(doubles, kDoubles, 64), std::memcpy(ints, kInts, 64);
  asm volatile("" : : "r"(floats), "r"(doubles), "r"(ints) : "memory");
  std::memcpy(&f, floats, 64), std::memcpy(&d, doubles, 64), std::memcpy(&n, ints, 64);
  m = Join(_mm256_set1_epi32(3), _mm256_set1_epi32(-2));
  const __m256 f0 = Half<__m256>(f, 0), f1 = Half<__m256>(f, 1);
  const __m256d d0 = Half<__m256d>(d, 0), d1 = Half<__m256d>(d, 1);
  const __m256i n0 = Half<__m256i>(n, 0), n1 = Half<__m256i>(n, 1);
  const __m256i m0 = Half<__m256i>(m, 0), m1 = Half<__m256i>(m, 1);

  const unsigned less32 = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(m0, n0)))) |
                          unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(m1, n1)))) << 8;
  if (_mm512_cmplt_epi32_mask(n, m) != less32) return "_mm512_cmplt_epi32_mask";
  const unsigned less64 = unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(m0, n0)))) |
                          unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(m1, n1)))) << 4;
  if (_mm512_cmplt_epi64_mask(n, m) != less64) return "_mm512_cmplt_epi64_mask";
  if (!SameBits(_mm512_cvtepi32_epi64(n0), Join(_mm256_cvtepi32_epi64(_mm256_castsi256_si128(n0)),
                                                _mm256_cvtepi32_epi64(_mm256_extracti128_si256(n0, 1)))))
    return "_mm512_cvtepi32_epi64";
  if (!SameBits(_mm512_cvtepi32_pd(n0), Join(_mm256_cvtepi32_pd(_mm256_castsi256_si128(n0)),
                                             _mm256_cvtepi32_pd(_mm256_extracti128_si256(n0, 1)))))
    return "_mm512_cvtepi32_pd";
  if (!SameBits(_mm512_cvtepi32_ps(n), Join(_mm256_cvtepi32_ps(n0), _mm256_cvtepi32_ps(n1))))
    return "_mm512_cvtepi32_ps";
  if (!SameBits(_mm512_cvtpd_ps(d), _mm256_set_m128(_mm256_cvtpd_ps(d1), _mm256_cvtpd_ps(d0))))
    return "_mm512_cvtpd_ps";
  if (!SameBits(_mm512_cvtps_pd(f0),
                Join(_mm256_cvtps_pd(_mm256_castps256_ps128(f0)), _mm256_cvtps_pd(_mm256_extractf128_ps(f0, 1)))))
    return "_mm512_cvtps_pd";
  if (!SameBits(_mm512_cvttpd_epi32(d), _mm256_set_m128i(_mm256_cvttpd_epi32(d1), _mm256_cvttpd_epi32(d0))))
    return "_mm512_cvttpd_epi32";
  if (!SameBits(_mm512_cvttps_epi32(f), Join(_mm256_cvttps_epi32(f0), _mm256_cvttps_epi32(f1))))
    return "_mm512_cvttps_epi32";
  if (!SameBits(_mm512_movedup_pd(d), Join(_mm256_movedup_pd(d0), _mm256_movedup_pd(d1)))) return "_mm512_movedup_pd";
  if (!SameBits(_mm512_moveldup_ps(f), Join(_mm256_moveldup_ps(f0), _mm256_moveldup_ps(f1))))
    return "_mm512_moveldup_ps";
  if (!SameBits(_mm512_movehdup_ps(f), Join(_mm256_movehdup_ps(f0), _mm256_movehdup_ps(f1))))
    return "_mm512_movehdup_ps";
  if (!SameBits(_mm512_permute_pd(d, 0x96), Join(_mm256_permute_pd(d0, 0x6), _mm256_permute_pd(d1, 0x9))))
    return "_mm512_permute_pd";
  if (!SameBits(_mm512_permute_ps(f, 0x4E), Join(_mm256_permute_ps(f0, 0x4E), _mm256_permute_ps(f1, 0x4E))) ||
      !SameBits(_mm512_permute_ps(f, 0xB1), Join(_mm256_permute_ps(f0, 0xB1), _mm256_permute_ps(f1, 0xB1))))
    return "_mm512_permute_ps";

  // The normal lanes' exponent and mantissa from their bits; zeros and
  // infinities as Intel's table gives them.
  double exponents[8], mantissas[8];
  float mantissasF[16], reciprocals[16];
  const __m512d e = _mm512_getexp_pd(d), md = _mm512_getmant_pd(d, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_zero);
  const __m512 mf = _mm512_getmant_ps(f, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_zero), r = _mm512_rcp14_ps(f);
  std::memcpy(exponents, &e, 64), std::memcpy(mantissas, &md, 64), std::memcpy(mantissasF, &mf, 64);
  std::memcpy(reciprocals, &r, 64);
  for (int i = 0; i < 8; ++i) {
    const double x = kDoubles[i];
    const uint64_t bits = __builtin_bit_cast(uint64_t, x);
    const int field = int(bits >> 52) & 0x7FF;
    if (field == 0x7FF && (bits << 12) != 0) {
      if (exponents[i] == exponents[i] || mantissas[i] == mantissas[i]) return "_mm512_getexp_pd of NaN";
    } else if (field == 0x7FF || x == 0.0) {
      if (exponents[i] != (x == 0.0 ? -__builtin_inf() : __builtin_inf())) return "_mm512_getexp_pd";
      if (mantissas[i] != 1.0) return "_mm512_getmant_pd";
    } else if (field != 0) {
      if (exponents[i] != double(field - 1023)) return "_mm512_getexp_pd";
      const uint64_t m = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FE0000000000000ull;
      if (__builtin_bit_cast(uint64_t, mantissas[i]) != m) return "_mm512_getmant_pd";
    } else if (exponents[i] != -1030.0) {  // 1e-310 lies in [2^-1030, 2^-1029)
      return "_mm512_getexp_pd of a subnormal";
    }
  }
  for (int i = 0; i < 16; ++i) {
    const float x = kFloats[i];
    const uint32_t bits = __builtin_bit_cast(uint32_t, x);
    const int field = int(bits >> 23) & 0xFF;
    if (field != 0 && field != 0xFF) {
      if (__builtin_bit_cast(uint32_t, mantissasF[i]) != ((bits & 0x007FFFFFu) | 0x3F000000u))
        return "_mm512_getmant_ps";
      const double quotient = 1.0 / double(x);
      if (__builtin_fabs(double(reciprocals[i]) - quotient) > __builtin_ldexp(__builtin_fabs(quotient), -14))
        return "_mm512_rcp14_ps";
    }
  }
  return nullptr;
}

}  // namespace TARNWICK_KERNEL_NS
