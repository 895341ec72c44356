#pragma once
// Vector logarithm, exponential, power, sine, cosine and hyperbolic tangent for
// the kernel sources:
// the lane-by-lane approximations that the AVX2 and AVX-512 builds use inside
// their vector loops (the single-precision polynomials and reductions of the
// Cephes library, evaluated with fused multiply-adds). Include it after
// KernelSimd.h's build selection, i.e. from a kernel source; everything here
// lives in the build's namespace and is inlined into the calling loop.
//
//   float lanes   VecLogFloat  VecExpFloat  VecPowFloat(x, p)  VecSinFloat  VecCosFloat  VectorTanh
//   double lanes  VecLogDouble VecExpDouble VecPowDouble(x, p) VecSinDouble
//
// Widths: every build has the 4-float (__m128) and 2-double (__m128d) forms; the
// AVX2 and AVX-512 builds add 8 floats and 4 doubles (__m256, __m256d); the
// AVX-512 build adds 16 floats and 8 doubles (__m512, __m512d). Each function
// takes a vector and returns one of the same type; lanes are independent, and a
// lane's result does not depend on the other lanes. The SSE2 build has no fused
// multiply-add and rounds each product and sum (slightly less accurate); its
// kernels call the standard library's functions instead, as designed, so its
// forms serve tests and one-loop code only.
//
// Use from a kernel source, with the build's widest vector type VF:
//
//   const VF y = VecPowFloat(Load(x + i), Splat(p));   // full vectors
//   out[i] = powf(x[i], p);                            // the remainder
//
// Accuracy against the exact functions of the argument (measured, tests hold it):
//   - VecLogFloat within 1.25 and VecExpFloat within 1.1 units in the last place
//     (normal inputs; exponential arguments within +-87);
//   - VecSinFloat, VecCosFloat: absolute error within 1.6 * 2^-24 up to +-450;
//   - VectorTanh within 1.82 units in the last place over 0 to pi (1.33 in the
//     16-lane form, whose reciprocal estimate has 14 bits, not 12; the 12-bit
//     estimate's last bits differ between processor makers);
//   - VecPowFloat(u, p) for 0 < u <= 1: relative error within 2 (1 + |p ln u|)
//     units of 2^-24; pow(x, 1) is not exactly x;
//   - the double forms: log and exp within 2 units in the last place, the sine
//     within 2 * 2^-53 up to +-450, the power as the float form in units of 2^-53.
// Special lanes (double forms alike, with the double limits):
//   - log: +-0 and subnormals give -inf; negative numbers and -inf give the NaN
//     7FC00101 (double 7FF8000000000101); +inf gives +inf; a NaN stays a NaN.
//   - exp: +inf from 87.3 upward (double 708.39), 0 from -87.3 downward (no
//     gradual underflow below that); a NaN stays a NaN.
//   - pow(x, p) = exp(p * log x), the product rounded once: pow(1, p) = 1 exactly
//     for finite p; pow(+-0, p) is 0 for p > 0 and +inf for p < 0; pow(+inf, p)
//     is +inf for p > 0; a negative x gives NaN even for integral p; p = 0 gives
//     NaN for zero, subnormal, infinite, negative or NaN x.
//   - sin, cos: a finite argument with |x| >= 2^31 * pi / 4 gives +-0 (sine) and
//     1 (cosine); infinities and NaN give NaN. Each lane on its own.
//   - tanh: its exponential is VecExpFloat's, special lanes included; +-1 from
//     |x| >= 43.65 (where exp(2|x|) is +inf) and for +-inf; -0 stays -0; a NaN
//     stays a NaN.
// The special rules cost one any-lane test per function call; only a vector
// with a special lane takes the masked fix-ups.

#include <bit>
#include <cstdint>

#include "kernels/KernelSimd.h"

// The vector types key templates below; GCC warns that their alignment and
// aliasing attributes do not carry into a template argument, which is harmless
// for a key.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace TARNWICK_KERNEL_NS {
namespace vecmath {

// ---- constants, by their bit patterns -------------------------------------------

namespace constants {
// The float logarithm's polynomial P0..P8, ln 2 split in two, the smallest
// normal and the NaN of the negative arguments.
inline constexpr uint32_t kLogP[9] = {0x3EAAAAAA, 0xBE7FFFFC, 0x3E4CCEAC, 0xBE2AAE50, 0x3E11E9BF,
                                      0xBDFE5D4F, 0x3DEF251A, 0xBDEBD1B8, 0x3D9021BB};
inline constexpr uint32_t kLn2High = 0x3F318000;  // 0.693359375
inline constexpr uint32_t kLn2Low = 0xB95E8083;   // -0.00021219444
inline constexpr uint32_t kSqrtHalf = 0x3F3504F3;
inline constexpr uint32_t kSmallestNormal = 0x00800000;
inline constexpr uint32_t kLogNaN = 0x7FC00101;
// The float exponential: log2 e, the 1/k! coefficients for k = 2 to 7, the
// exponent bias step 2^23 + 127 and the range limit.
inline constexpr uint32_t kLog2e = 0x3FB8AA3B;
inline constexpr uint32_t kExpQ[6] = {0x3F000000, 0x3E2AAAAB, 0x3D2AAAAB, 0x3C088889, 0x3AB60B61, 0x39500D01};
inline constexpr uint32_t kExpBias = 0x4B00007F;
inline constexpr uint32_t kExpLimit = 0x42AE999A;  // 87.3
// The float hyperbolic tangent: the odd polynomial's P0..P4 (in z = x^2), the
// end of its range, the magnitude from which the result is 1, and 2 / ln 2, by
// which the design scales |x| for the exponential of 2|x|.
inline constexpr uint32_t kTanhP[5] = {0xBEAAAA99, 0x3E088393, 0xBD5C1E2D, 0x3CA9134E, 0xBBBAF0EA};
inline constexpr uint32_t kTanhPolynomialEnd = 0x3F200000;  // 0.625
inline constexpr uint32_t kTanhOne = 0x4231999A;            // 44.4
inline constexpr uint32_t kTwoOverLn2 = 0x4038AA3B;         // 2.88539
// The float sine and cosine: 4/pi, pi/4 in three parts (negated), the sine and
// cosine polynomials.
inline constexpr uint32_t kFourOverPi = 0x3FA2F983;
inline constexpr uint32_t kPiQuarterNeg[3] = {0xBF490000, 0xB97DA000, 0xB3222169};
inline constexpr uint32_t kSinS[3] = {0xBE2AAAA3, 0x3C08839E, 0xB94CA1F9};
inline constexpr uint32_t kCosC[3] = {0x3D2AAAA5, 0xBAB6061A, 0x37CCF5CE};

// The double logarithm's rational function: P0..P5, Q0..Q3 and Q4 - 1 (the
// monic Q's fourth coefficient, added to m or 2m, which is t + 1).
inline constexpr uint64_t kLogDP[6] = {0x401ED5637D7EDCF8, 0x4031EFD6924BC84D, 0x402CFF72C63EEB2E,
                                       0x4012D2BAED926911, 0x3FDFD6F53F5652F2, 0x3F1AB4C293C31BB0};
inline constexpr uint64_t kLogDQ[5] = {0x4037200A9E1F25B2, 0x4051C9E2EB5EAE21, 0x4054BF33A326BDBD, 0x40469D2C4E19C033,
                                       0x40249320AE97EF8E};
inline constexpr uint64_t kLn2HighD = 0x3FE6300000000000;
inline constexpr uint64_t kLn2LowD = 0xBF2BD0105C610CA8;
inline constexpr uint64_t kSqrtHalfD = 0x3FE6A09E667F3BCD;
inline constexpr uint64_t kSmallestNormalD = 0x0010000000000000;
inline constexpr uint64_t kLogNaND = 0x7FF8000000000101;
// -(2^52 + 1023): turns the exponent field or-ed into 2^52 into the unbiased exponent.
inline constexpr uint64_t kExponentShiftD = 0xC3300000000003FF;
inline constexpr uint64_t kTwo52 = 0x4330000000000000;
// The double exponential: log2 e, ln 2 in two parts (the second negated), the
// exponent bias step 2^52 + 1023 and the range limit 708.39.
inline constexpr uint64_t kLog2eD = 0x3FF71547652B82FE;
inline constexpr uint64_t kLn2HighExpD = 0x3FE62E4000000000;
inline constexpr uint64_t kLn2LowExpNegD = 0xBEB7F7D1CF79ABCA;
inline constexpr uint64_t kExpBiasD = 0x43300000000003FF;
inline constexpr uint64_t kExpLimitD = 0x4086231EB851EB85;
// The double sine: 4/pi, pi/4 in three parts (the last stored negated), S0..S5, C0..C5.
inline constexpr uint64_t kFourOverPiD = 0x3FF45F306DC9C883;
inline constexpr uint64_t kPiQuarterD[3] = {0x3FE921FB50000000, 0x3E4110B460000000, 0xBC81A62633145C07};
inline constexpr uint64_t kSinSD[6] = {0xBFC5555555555548, 0x3F8111111110F7D0, 0xBF2A01A019BFDF03,
                                       0x3EC71DE3567D48A1, 0xBE5AE5E5A9291F5D, 0x3DE5D8FD1FD19CCD};
inline constexpr uint64_t kCosCD[6] = {0x3FA555555555554B, 0xBF56C16C16C14F91, 0x3EFA01A019C844F5,
                                       0xBE927E4F7EAC4BC6, 0x3E21EE9D7B4E3F05, 0xBDA8FA49A0861A9B};

constexpr float F(uint32_t bits) { return std::bit_cast<float>(bits); }
constexpr double D(uint64_t bits) { return std::bit_cast<double>(bits); }

// The decimal values of the design round to exactly these patterns.
static_assert(F(kLogP[0]) == 0.3333333f && F(kLogP[1]) == -0.24999994f && F(kLogP[2]) == 0.20000714f);
static_assert(F(kLogP[3]) == -0.16668057f && F(kLogP[4]) == 0.14249323f && F(kLogP[5]) == -0.12420141f);
static_assert(F(kLogP[6]) == 0.116769984f && F(kLogP[7]) == -0.1151461f && F(kLogP[8]) == 0.070376836f);
static_assert(F(kLn2High) == 0.693359375f && F(kLn2Low) == -0.00021219444f);
static_assert(F(kSqrtHalf) == 0.70710677f && F(kSmallestNormal) == 1.1754944e-38f);
static_assert(F(kLog2e) == 1.442695f && F(kExpBias) == 8388735.0f && F(kExpLimit) == 87.3f);
static_assert(F(kExpQ[0]) == 0.5f && F(kExpQ[1]) == 0.16666667f && F(kExpQ[2]) == 0.041666668f);
static_assert(F(kExpQ[3]) == 0.008333334f && F(kExpQ[4]) == 0.0013888889f && F(kExpQ[5]) == 0.0001984127f);
static_assert(F(kTanhP[0]) == -0.3333328f && F(kTanhP[1]) == 0.13331442f && F(kTanhP[2]) == -0.053739715f);
static_assert(F(kTanhP[3]) == 0.020639088f && F(kTanhP[4]) == -0.0057049887f);
static_assert(F(kTanhPolynomialEnd) == 0.625f && F(kTanhOne) == 44.4f && F(kTwoOverLn2) == 2.88539f);
// The tangent's exponential of h = 2|x| rounds |x| * 2/ln 2 to its power of two;
// 2/ln 2 is exactly twice log2 e in float, so that product is h * log2 e
// exactly, the exponential's own. Its reduction by ln 2 in two parts and its
// polynomial are the exponential's as well: it is VecExpFloat(h) bit for bit.
static_assert(F(kTwoOverLn2) == 2.0f * F(kLog2e));
static_assert(F(kFourOverPi) == 1.2732395f && F(kPiQuarterNeg[0]) == -0.78515625f);
static_assert(F(kPiQuarterNeg[1]) == -0.00024187565f && F(kPiQuarterNeg[2]) == -3.774895e-08f);
static_assert(F(kSinS[0]) == -0.16666655f && F(kSinS[1]) == 0.008332161f && F(kSinS[2]) == -0.00019515296f);
static_assert(F(kCosC[0]) == 0.041666646f && F(kCosC[1]) == -0.0013887316f && F(kCosC[2]) == 2.4433157e-05f);
static_assert(D(kLogDP[0]) == 7.708387337558854 && D(kLogDP[1]) == 17.936867850781983);
static_assert(D(kLogDP[2]) == 14.498922534161093 && D(kLogDP[3]) == 4.705791198788817);
static_assert(D(kLogDP[4]) == 0.497494994976747 && D(kLogDP[5]) == 0.00010187566380458093);
static_assert(D(kLogDQ[0]) == 23.125162012676533 && D(kLogDQ[1]) == 71.15447506185639);
static_assert(D(kLogDQ[2]) == 82.98752669127767 && D(kLogDQ[3]) == 45.227914583753225);
static_assert(D(kLogDQ[4]) == 10.287358718916746 && D(kLogDQ[4]) + 1.0 == 11.287358718916746);
static_assert(D(kLn2HighD) == 0.693359375 && D(kLn2LowD) == -0.00021219444005469057);
static_assert(D(kSqrtHalfD) == 0.7071067811865476 && D(kSmallestNormalD) == 2.2250738585072014e-308);
static_assert(D(kExponentShiftD) == -4503599627371519.0 && D(kTwo52) == 4503599627370496.0);
static_assert(D(kLog2eD) == 1.4426950408889634 && D(kLn2HighExpD) == 0.693145751953125);
static_assert(D(kLn2LowExpNegD) == -1.4286068203094173e-06 && D(kExpBiasD) == 4503599627371519.0);
static_assert(D(kExpLimitD) == 708.39);
static_assert(D(kFourOverPiD) == 1.2732395447351628 && D(kPiQuarterD[0]) == 0.7853981554508209);
static_assert(D(kPiQuarterD[1]) == 7.946627356147928e-09 && D(kPiQuarterD[2]) == -3.061616997868383e-17);
static_assert(D(kSinSD[0]) == -0.1666666666666663 && D(kSinSD[1]) == 0.008333333333322118);
static_assert(D(kSinSD[2]) == -0.0001984126982958954 && D(kSinSD[3]) == 2.7557313621385722e-06);
static_assert(D(kSinSD[4]) == -2.5050747762857807e-08 && D(kSinSD[5]) == 1.5896230157654656e-10);
static_assert(D(kCosCD[0]) == 0.041666666666666595 && D(kCosCD[1]) == -0.0013888888888873056);
static_assert(D(kCosCD[2]) == 2.4801587288851704e-05 && D(kCosCD[3]) == -2.755731417929674e-07);
static_assert(D(kCosCD[4]) == 2.087570084197473e-09 && D(kCosCD[5]) == -1.1358536521387682e-11);
}  // namespace constants

// ---- lane operations by vector type ---------------------------------------------------
//
// Lanes<V> gives one set of operations for each vector type; the algorithms
// below are written once over it. I is the integer vector of the same width
// (32-bit lanes for float vectors, 64-bit for double), M a lane mask.

template <typename V>
struct Lanes;

#define TARNWICK_VM [[gnu::always_inline]] static inline

// 4 floats. Masks are whole-lane vectors; Select takes every bit from the mask.
template <>
struct Lanes<__m128> {
  using V = __m128;
  using I = __m128i;
  using M = __m128;
  using Scalar = float;
  using Int = int32_t;
  TARNWICK_VM V Splat(float x) { return _mm_set1_ps(x); }
  TARNWICK_VM V Add(V a, V b) { return _mm_add_ps(a, b); }
  TARNWICK_VM V Sub(V a, V b) { return _mm_sub_ps(a, b); }
  TARNWICK_VM V Mul(V a, V b) { return _mm_mul_ps(a, b); }
#if TARNWICK_KERNEL_BUILD == 1
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }
  // The conversion rounds by the current mode (nearest even); out-of-range lanes
  // are special lanes that the callers replace.
  TARNWICK_VM V Round(V a) { return _mm_cvtepi32_ps(_mm_cvtps_epi32(a)); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm_or_ps(_mm_and_ps(m, t), _mm_andnot_ps(m, f)); }
#else
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm_fmadd_ps(a, b, c); }
  TARNWICK_VM V Round(V a) { return _mm_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm_blendv_ps(f, t, m); }
#endif
  TARNWICK_VM I Bits(V a) { return _mm_castps_si128(a); }
  TARNWICK_VM V FromBits(I a) { return _mm_castsi128_ps(a); }
  TARNWICK_VM I IntSplat(int32_t x) { return _mm_set1_epi32(x); }
  TARNWICK_VM I IntAdd(I a, I b) { return _mm_add_epi32(a, b); }
  TARNWICK_VM I IntSub(I a, I b) { return _mm_sub_epi32(a, b); }
  TARNWICK_VM I IntAnd(I a, I b) { return _mm_and_si128(a, b); }
  TARNWICK_VM I IntOr(I a, I b) { return _mm_or_si128(a, b); }
  TARNWICK_VM I IntXor(I a, I b) { return _mm_xor_si128(a, b); }
  template <int N>
  TARNWICK_VM I ShiftLeft(I a) {
    return _mm_slli_epi32(a, N);
  }
  template <int N>
  TARNWICK_VM I ShiftRight(I a) {
    return _mm_srli_epi32(a, N);
  }
  TARNWICK_VM V IntToFloat(I a) { return _mm_cvtepi32_ps(a); }
  // x86 conversion: NaN and out-of-range lanes give INT32_MIN.
  TARNWICK_VM I Truncate(V a) { return _mm_cvttps_epi32(a); }
  TARNWICK_VM M IntNegative(I a) { return _mm_castsi128_ps(_mm_srai_epi32(a, 31)); }
  TARNWICK_VM M Less(V a, V b) { return _mm_cmplt_ps(a, b); }      // false for NaN
  TARNWICK_VM M Greater(V a, V b) { return _mm_cmpgt_ps(a, b); }   // false for NaN
  TARNWICK_VM M Equal(V a, V b) { return _mm_cmpeq_ps(a, b); }     // false for NaN
  TARNWICK_VM M NotLess(V a, V b) { return _mm_cmpnlt_ps(a, b); }  // true for NaN
  TARNWICK_VM M IsNaN(V a) { return _mm_cmpunord_ps(a, a); }
  TARNWICK_VM M And(M a, M b) { return _mm_and_ps(a, b); }
  TARNWICK_VM M Or(M a, M b) { return _mm_or_ps(a, b); }
  TARNWICK_VM M NotGreaterEqual(V a, V b) { return _mm_cmpnge_ps(a, b); }  // true for NaN
  TARNWICK_VM M LessEqual(V a, V b) { return _mm_cmple_ps(a, b); }         // false for NaN
  TARNWICK_VM M NotLessEqual(V a, V b) { return _mm_cmpnle_ps(a, b); }     // true for NaN
  TARNWICK_VM M AndNot(M notThis, M b) { return _mm_andnot_ps(notThis, b); }
  TARNWICK_VM bool Any(M m) { return _mm_movemask_ps(m) != 0; }
  TARNWICK_VM V MaskValue(M m, V a) { return _mm_and_ps(m, a); }
  // The processor's reciprocal estimate (12 bits).
  TARNWICK_VM V Reciprocal(V a) { return _mm_rcp_ps(a); }
};

// 2 doubles. 64-bit integer lanes; the sine's 32-bit quadrant comes in the low half.
template <>
struct Lanes<__m128d> {
  using V = __m128d;
  using I = __m128i;
  using M = __m128d;
  using Scalar = double;
  using Int = int64_t;
  TARNWICK_VM V Splat(double x) { return _mm_set1_pd(x); }
  TARNWICK_VM V Add(V a, V b) { return _mm_add_pd(a, b); }
  TARNWICK_VM V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  TARNWICK_VM V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  TARNWICK_VM V Div(V a, V b) { return _mm_div_pd(a, b); }
#if TARNWICK_KERNEL_BUILD == 1
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm_add_pd(_mm_mul_pd(a, b), c); }
  TARNWICK_VM V Round(V a) { return _mm_cvtepi32_pd(_mm_cvtpd_epi32(a)); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm_or_pd(_mm_and_pd(m, t), _mm_andnot_pd(m, f)); }
  TARNWICK_VM M IntNegative(I a) {
    return _mm_castsi128_pd(_mm_shuffle_epi32(_mm_srai_epi32(a, 31), _MM_SHUFFLE(3, 3, 1, 1)));
  }
#else
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm_fmadd_pd(a, b, c); }
  TARNWICK_VM V Round(V a) { return _mm_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm_blendv_pd(f, t, m); }
  TARNWICK_VM M IntNegative(I a) { return _mm_castsi128_pd(_mm_cmpgt_epi64(_mm_setzero_si128(), a)); }
#endif
  TARNWICK_VM I Bits(V a) { return _mm_castpd_si128(a); }
  TARNWICK_VM V FromBits(I a) { return _mm_castsi128_pd(a); }
  TARNWICK_VM I IntSplat(int64_t x) { return _mm_set1_epi64x(x); }
  TARNWICK_VM I IntAnd(I a, I b) { return _mm_and_si128(a, b); }
  TARNWICK_VM I IntOr(I a, I b) { return _mm_or_si128(a, b); }
  TARNWICK_VM I IntXor(I a, I b) { return _mm_xor_si128(a, b); }
  template <int N>
  TARNWICK_VM I ShiftLeft(I a) {
    return _mm_slli_epi64(a, N);
  }
  template <int N>
  TARNWICK_VM I ShiftRight(I a) {
    return _mm_srli_epi64(a, N);
  }
  // Quadrant arithmetic in 32-bit lanes, widened so that each 64-bit lane holds
  // its quadrant in both halves (low bits and sign where the 64-bit tests look).
  using Q = __m128i;
  TARNWICK_VM Q Truncate32(V a) { return _mm_cvttpd_epi32(a); }
  TARNWICK_VM Q Int32Add(Q a, int32_t b) { return _mm_add_epi32(a, _mm_set1_epi32(b)); }
  TARNWICK_VM Q Int32And(Q a, int32_t b) { return _mm_and_si128(a, _mm_set1_epi32(b)); }
  TARNWICK_VM V Int32ToDouble(Q a) { return _mm_cvtepi32_pd(a); }
  TARNWICK_VM I Widen(Q a) { return _mm_unpacklo_epi32(a, a); }
  TARNWICK_VM M Less(V a, V b) { return _mm_cmplt_pd(a, b); }
  TARNWICK_VM M Greater(V a, V b) { return _mm_cmpgt_pd(a, b); }
  TARNWICK_VM M Equal(V a, V b) { return _mm_cmpeq_pd(a, b); }
  TARNWICK_VM M NotLess(V a, V b) { return _mm_cmpnlt_pd(a, b); }
  TARNWICK_VM M IsNaN(V a) { return _mm_cmpunord_pd(a, a); }
  TARNWICK_VM M And(M a, M b) { return _mm_and_pd(a, b); }
  TARNWICK_VM M Or(M a, M b) { return _mm_or_pd(a, b); }
  TARNWICK_VM M NotGreaterEqual(V a, V b) { return _mm_cmpnge_pd(a, b); }
  TARNWICK_VM M AndNot(M notThis, M b) { return _mm_andnot_pd(notThis, b); }
  TARNWICK_VM bool Any(M m) { return _mm_movemask_pd(m) != 0; }
  TARNWICK_VM V MaskValue(M m, V a) { return _mm_and_pd(m, a); }
};

#if TARNWICK_KERNEL_BUILD >= 2

// 8 floats.
template <>
struct Lanes<__m256> {
  using V = __m256;
  using I = __m256i;
  using M = __m256;
  using Scalar = float;
  using Int = int32_t;
  TARNWICK_VM V Splat(float x) { return _mm256_set1_ps(x); }
  TARNWICK_VM V Add(V a, V b) { return _mm256_add_ps(a, b); }
  TARNWICK_VM V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  TARNWICK_VM V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
  TARNWICK_VM V Round(V a) { return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm256_blendv_ps(f, t, m); }
  TARNWICK_VM I Bits(V a) { return _mm256_castps_si256(a); }
  TARNWICK_VM V FromBits(I a) { return _mm256_castsi256_ps(a); }
  TARNWICK_VM I IntSplat(int32_t x) { return _mm256_set1_epi32(x); }
  TARNWICK_VM I IntAdd(I a, I b) { return _mm256_add_epi32(a, b); }
  TARNWICK_VM I IntSub(I a, I b) { return _mm256_sub_epi32(a, b); }
  TARNWICK_VM I IntAnd(I a, I b) { return _mm256_and_si256(a, b); }
  TARNWICK_VM I IntOr(I a, I b) { return _mm256_or_si256(a, b); }
  TARNWICK_VM I IntXor(I a, I b) { return _mm256_xor_si256(a, b); }
  template <int N>
  TARNWICK_VM I ShiftLeft(I a) {
    return _mm256_slli_epi32(a, N);
  }
  template <int N>
  TARNWICK_VM I ShiftRight(I a) {
    return _mm256_srli_epi32(a, N);
  }
  TARNWICK_VM V IntToFloat(I a) { return _mm256_cvtepi32_ps(a); }
  TARNWICK_VM I Truncate(V a) { return _mm256_cvttps_epi32(a); }
  TARNWICK_VM M IntNegative(I a) { return _mm256_castsi256_ps(_mm256_srai_epi32(a, 31)); }
  TARNWICK_VM M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  TARNWICK_VM M Greater(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  TARNWICK_VM M Equal(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  TARNWICK_VM M NotLess(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_NLT_UQ); }
  TARNWICK_VM M IsNaN(V a) { return _mm256_cmp_ps(a, a, _CMP_UNORD_Q); }
  TARNWICK_VM M And(M a, M b) { return _mm256_and_ps(a, b); }
  TARNWICK_VM M Or(M a, M b) { return _mm256_or_ps(a, b); }
  TARNWICK_VM M NotGreaterEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_NGE_UQ); }
  TARNWICK_VM M LessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  TARNWICK_VM M NotLessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_NLE_UQ); }
  TARNWICK_VM M AndNot(M notThis, M b) { return _mm256_andnot_ps(notThis, b); }
  TARNWICK_VM bool Any(M m) { return _mm256_movemask_ps(m) != 0; }
  TARNWICK_VM V MaskValue(M m, V a) { return _mm256_and_ps(m, a); }
  TARNWICK_VM V Reciprocal(V a) { return _mm256_rcp_ps(a); }  // 12 bits
};

// 4 doubles.
template <>
struct Lanes<__m256d> {
  using V = __m256d;
  using I = __m256i;
  using M = __m256d;
  using Scalar = double;
  using Int = int64_t;
  TARNWICK_VM V Splat(double x) { return _mm256_set1_pd(x); }
  TARNWICK_VM V Add(V a, V b) { return _mm256_add_pd(a, b); }
  TARNWICK_VM V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  TARNWICK_VM V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  TARNWICK_VM V Div(V a, V b) { return _mm256_div_pd(a, b); }
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
  TARNWICK_VM V Round(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm256_blendv_pd(f, t, m); }
  TARNWICK_VM M IntNegative(I a) { return _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), a)); }
  TARNWICK_VM I Bits(V a) { return _mm256_castpd_si256(a); }
  TARNWICK_VM V FromBits(I a) { return _mm256_castsi256_pd(a); }
  TARNWICK_VM I IntSplat(int64_t x) { return _mm256_set1_epi64x(x); }
  TARNWICK_VM I IntAnd(I a, I b) { return _mm256_and_si256(a, b); }
  TARNWICK_VM I IntOr(I a, I b) { return _mm256_or_si256(a, b); }
  TARNWICK_VM I IntXor(I a, I b) { return _mm256_xor_si256(a, b); }
  template <int N>
  TARNWICK_VM I ShiftLeft(I a) {
    return _mm256_slli_epi64(a, N);
  }
  template <int N>
  TARNWICK_VM I ShiftRight(I a) {
    return _mm256_srli_epi64(a, N);
  }
  using Q = __m128i;
  TARNWICK_VM Q Truncate32(V a) { return _mm256_cvttpd_epi32(a); }
  TARNWICK_VM Q Int32Add(Q a, int32_t b) { return _mm_add_epi32(a, _mm_set1_epi32(b)); }
  TARNWICK_VM Q Int32And(Q a, int32_t b) { return _mm_and_si128(a, _mm_set1_epi32(b)); }
  TARNWICK_VM V Int32ToDouble(Q a) { return _mm256_cvtepi32_pd(a); }
  TARNWICK_VM I Widen(Q a) { return _mm256_cvtepi32_epi64(a); }
  TARNWICK_VM M Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  TARNWICK_VM M Greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  TARNWICK_VM M Equal(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
  TARNWICK_VM M NotLess(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NLT_UQ); }
  TARNWICK_VM M IsNaN(V a) { return _mm256_cmp_pd(a, a, _CMP_UNORD_Q); }
  TARNWICK_VM M And(M a, M b) { return _mm256_and_pd(a, b); }
  TARNWICK_VM M Or(M a, M b) { return _mm256_or_pd(a, b); }
  TARNWICK_VM M NotGreaterEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NGE_UQ); }
  TARNWICK_VM M AndNot(M notThis, M b) { return _mm256_andnot_pd(notThis, b); }
  TARNWICK_VM bool Any(M m) { return _mm256_movemask_pd(m) != 0; }
  TARNWICK_VM V MaskValue(M m, V a) { return _mm256_and_pd(m, a); }
};

#endif

#if TARNWICK_KERNEL_BUILD == 3

// 16 floats, with mask registers.
template <>
struct Lanes<__m512> {
  using V = __m512;
  using I = __m512i;
  using M = __mmask16;
  using Scalar = float;
  using Int = int32_t;
  TARNWICK_VM V Splat(float x) { return _mm512_set1_ps(x); }
  TARNWICK_VM V Add(V a, V b) { return _mm512_add_ps(a, b); }
  TARNWICK_VM V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
  TARNWICK_VM V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  TARNWICK_VM V Round(V a) { return _mm512_roundscale_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm512_mask_blend_ps(m, f, t); }
  TARNWICK_VM I Bits(V a) { return _mm512_castps_si512(a); }
  TARNWICK_VM V FromBits(I a) { return _mm512_castsi512_ps(a); }
  TARNWICK_VM I IntSplat(int32_t x) { return _mm512_set1_epi32(x); }
  TARNWICK_VM I IntAdd(I a, I b) { return _mm512_add_epi32(a, b); }
  TARNWICK_VM I IntSub(I a, I b) { return _mm512_sub_epi32(a, b); }
  TARNWICK_VM I IntAnd(I a, I b) { return _mm512_and_si512(a, b); }
  TARNWICK_VM I IntOr(I a, I b) { return _mm512_or_si512(a, b); }
  TARNWICK_VM I IntXor(I a, I b) { return _mm512_xor_si512(a, b); }
  template <int N>
  TARNWICK_VM I ShiftLeft(I a) {
    return _mm512_slli_epi32(a, N);
  }
  template <int N>
  TARNWICK_VM I ShiftRight(I a) {
    return _mm512_srli_epi32(a, N);
  }
  TARNWICK_VM V IntToFloat(I a) { return _mm512_cvtepi32_ps(a); }
  TARNWICK_VM I Truncate(V a) { return _mm512_cvttps_epi32(a); }
  TARNWICK_VM M IntNegative(I a) { return _mm512_cmplt_epi32_mask(a, _mm512_setzero_si512()); }
  TARNWICK_VM M Less(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  TARNWICK_VM M Greater(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_GT_OQ); }
  TARNWICK_VM M Equal(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_EQ_OQ); }
  TARNWICK_VM M NotLess(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_NLT_UQ); }
  TARNWICK_VM M IsNaN(V a) { return _mm512_cmp_ps_mask(a, a, _CMP_UNORD_Q); }
  TARNWICK_VM M And(M a, M b) { return M(a & b); }
  TARNWICK_VM M Or(M a, M b) { return M(a | b); }
  TARNWICK_VM M NotGreaterEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_NGE_UQ); }
  TARNWICK_VM M LessEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
  TARNWICK_VM M NotLessEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_NLE_UQ); }
  TARNWICK_VM M AndNot(M notThis, M b) { return M(~notThis & b); }
  TARNWICK_VM bool Any(M m) { return m != 0; }
  TARNWICK_VM V MaskValue(M m, V a) { return _mm512_maskz_mov_ps(m, a); }
  TARNWICK_VM V Reciprocal(V a) { return _mm512_rcp14_ps(a); }  // 14 bits
  // The mantissa of a normal x scaled into [0.5, 1), sign cleared.
  TARNWICK_VM V Mantissa(V a) { return _mm512_getmant_ps(a, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_zero); }
};

// 8 doubles, with mask registers.
template <>
struct Lanes<__m512d> {
  using V = __m512d;
  using I = __m512i;
  using M = __mmask8;
  using Scalar = double;
  using Int = int64_t;
  TARNWICK_VM V Splat(double x) { return _mm512_set1_pd(x); }
  TARNWICK_VM V Add(V a, V b) { return _mm512_add_pd(a, b); }
  TARNWICK_VM V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  TARNWICK_VM V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  TARNWICK_VM V Div(V a, V b) { return _mm512_div_pd(a, b); }
  TARNWICK_VM V Fma(V a, V b, V c) { return _mm512_fmadd_pd(a, b, c); }
  TARNWICK_VM V Round(V a) { return _mm512_roundscale_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  TARNWICK_VM V Select(M m, V t, V f) { return _mm512_mask_blend_pd(m, f, t); }
  TARNWICK_VM M IntNegative(I a) { return _mm512_cmplt_epi64_mask(a, _mm512_setzero_si512()); }
  TARNWICK_VM I Bits(V a) { return _mm512_castpd_si512(a); }
  TARNWICK_VM V FromBits(I a) { return _mm512_castsi512_pd(a); }
  TARNWICK_VM I IntSplat(int64_t x) { return _mm512_set1_epi64(x); }
  TARNWICK_VM I IntAnd(I a, I b) { return _mm512_and_si512(a, b); }
  TARNWICK_VM I IntOr(I a, I b) { return _mm512_or_si512(a, b); }
  TARNWICK_VM I IntXor(I a, I b) { return _mm512_xor_si512(a, b); }
  template <int N>
  TARNWICK_VM I ShiftLeft(I a) {
    return _mm512_slli_epi64(a, N);
  }
  template <int N>
  TARNWICK_VM I ShiftRight(I a) {
    return _mm512_srli_epi64(a, N);
  }
  using Q = __m256i;
  TARNWICK_VM Q Truncate32(V a) { return _mm512_cvttpd_epi32(a); }
  TARNWICK_VM Q Int32Add(Q a, int32_t b) { return _mm256_add_epi32(a, _mm256_set1_epi32(b)); }
  TARNWICK_VM Q Int32And(Q a, int32_t b) { return _mm256_and_si256(a, _mm256_set1_epi32(b)); }
  TARNWICK_VM V Int32ToDouble(Q a) { return _mm512_cvtepi32_pd(a); }
  TARNWICK_VM I Widen(Q a) { return _mm512_cvtepi32_epi64(a); }
  TARNWICK_VM M Less(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
  TARNWICK_VM M Greater(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
  TARNWICK_VM M Equal(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
  TARNWICK_VM M NotLess(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NLT_UQ); }
  TARNWICK_VM M IsNaN(V a) { return _mm512_cmp_pd_mask(a, a, _CMP_UNORD_Q); }
  TARNWICK_VM M And(M a, M b) { return M(a & b); }
  TARNWICK_VM M Or(M a, M b) { return M(a | b); }
  TARNWICK_VM M NotGreaterEqual(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NGE_UQ); }
  TARNWICK_VM M AndNot(M notThis, M b) { return M(~notThis & b); }
  TARNWICK_VM bool Any(M m) { return m != 0; }
  TARNWICK_VM V MaskValue(M m, V a) { return _mm512_maskz_mov_pd(m, a); }
  // Mantissa in [0.5, 1) and unbiased exponent of a normal x.
  TARNWICK_VM V Mantissa(V a) { return _mm512_getmant_pd(a, _MM_MANT_NORM_p5_1, _MM_MANT_SIGN_zero); }
  TARNWICK_VM V Exponent(V a) { return _mm512_getexp_pd(a); }
};

#endif

#undef TARNWICK_VM

// ---- the algorithms, once over the lane operations ------------------------------

namespace detail {

using namespace constants;

template <typename V>
TARNWICK_SIMD V SplatF(uint32_t bits) {
  return Lanes<V>::Splat(std::bit_cast<float>(bits));
}
template <typename V>
TARNWICK_SIMD V SplatD(uint64_t bits) {
  return Lanes<V>::Splat(std::bit_cast<double>(bits));
}
template <typename V>
TARNWICK_SIMD V Infinity() {
  return Lanes<V>::Splat(typename Lanes<V>::Scalar(__builtin_inf()));
}
template <typename V>
TARNWICK_SIMD auto SignBit() {
  using Int = typename Lanes<V>::Int;
  return Lanes<V>::IntSplat(Int(uint64_t(1) << (8 * sizeof(Int) - 1)));
}
template <typename V>
TARNWICK_SIMD V Abs(V x) {
  using L = Lanes<V>;
  using Int = typename L::Int;
  return L::FromBits(L::IntAnd(L::Bits(x), L::IntSplat(Int(~(uint64_t(1) << (8 * sizeof(Int) - 1))))));
}

// The special lanes of both logarithms, each rule overriding the ones before:
// below the smallest normal (negatives, zeros, subnormals, -inf) the NaN; zeros
// and subnormals -inf; infinities and NaN themselves; -inf the NaN again.
template <typename V>
TARNWICK_SIMD V LogSpecialLanes(V x, V r, V smallestNormal, V logNaN) {
  using L = Lanes<V>;
  const V infinity = Infinity<V>(), minusInfinity = L::Sub(L::Splat(0), infinity);
  const V magnitude = Abs(x);
  r = L::Select(L::Less(x, smallestNormal), logNaN, r);
  r = L::Select(L::Less(magnitude, smallestNormal), minusInfinity, r);
  r = L::Select(L::NotLess(magnitude, infinity), x, r);
  return L::Select(L::Equal(x, minusInfinity), logNaN, r);
}

// Both exponentials, for lanes at or beyond the limit (and NaN): +inf for a
// clear sign bit, 0 for a set one, a NaN itself.
template <typename V>
TARNWICK_SIMD V ExpSpecialLanes(V x, V r, V limit) {
  using L = Lanes<V>;
  const V overflow = L::Select(L::IntNegative(L::Bits(x)), L::Splat(0), Infinity<V>());
  r = L::Select(L::NotLess(Abs(x), limit), overflow, r);
  return L::Select(L::IsNaN(x), x, r);
}

// Wide: the AVX-512 16-lane form (mantissa instruction, fused summation order).
template <typename V, bool Wide>
TARNWICK_SIMD V LogFloat(V x) {
  using L = Lanes<V>;
  const auto bits = L::Bits(x);
  V m;
  if constexpr (Wide) {
    m = L::Mantissa(x);
  } else {
    m = L::FromBits(L::IntOr(L::IntAnd(bits, L::IntSplat(0x007FFFFF)), L::IntSplat(0x3F000000)));
  }
  const auto e = L::IntSub(L::IntAnd(L::template ShiftRight<23>(bits), L::IntSplat(0xFF)), L::IntSplat(127));
  const V one = L::Splat(1.0f);
  const auto above = L::Greater(m, SplatF<V>(kSqrtHalf));
  const V f = L::Add(L::IntToFloat(e), L::MaskValue(above, one));
  const V t = L::Add(L::Sub(m, one), L::Select(above, L::Splat(0.0f), m));

  const V t2 = L::Mul(t, t), t4 = L::Mul(t2, t2), t8 = L::Mul(t4, t4);
  V a = L::Fma(SplatF<V>(kLogP[1]), t, SplatF<V>(kLogP[0]));
  a = L::Fma(SplatF<V>(kLogP[8]), t8, a);
  a = L::Fma(L::Fma(SplatF<V>(kLogP[3]), t, SplatF<V>(kLogP[2])), t2, a);
  const V b = L::Fma(L::Fma(SplatF<V>(kLogP[7]), t, SplatF<V>(kLogP[6])), t2,
                     L::Fma(SplatF<V>(kLogP[5]), t, SplatF<V>(kLogP[4])));
  const V p = L::Fma(b, t4, a);
  const V t3 = L::Mul(t2, t);
  const V minusHalf = L::Splat(-0.5f), ln2Low = SplatF<V>(kLn2Low), ln2High = SplatF<V>(kLn2High);

  V r;
  if constexpr (Wide) {
    r = L::Fma(t2, minusHalf, t);
    r = L::Fma(p, t3, r);
    r = L::Fma(f, ln2Low, r);
    r = L::Fma(f, ln2High, r);
  } else {
    r = L::Mul(p, t3);
    r = L::Fma(f, ln2Low, r);
    r = L::Add(r, L::Fma(t2, minusHalf, t));
    r = L::Fma(f, ln2High, r);
  }

  const V smallestNormal = SplatF<V>(kSmallestNormal);
  if (L::Any(L::Or(L::NotGreaterEqual(x, smallestNormal), L::NotLess(x, Infinity<V>()))))
    r = LogSpecialLanes(x, r, smallestNormal, SplatF<V>(kLogNaN));
  return r;
}

template <typename V>
TARNWICK_SIMD V ExpFloat(V x) {
  using L = Lanes<V>;
  const V n = L::Round(L::Mul(x, SplatF<V>(kLog2e)));
  V s = L::Fma(n, L::Splat(-std::bit_cast<float>(kLn2High)), x);
  s = L::Fma(n, L::Splat(-std::bit_cast<float>(kLn2Low)), s);
  const V s2 = L::Mul(s, s), s4 = L::Mul(s2, s2);
  const V a = L::Fma(s, SplatF<V>(kExpQ[1]), SplatF<V>(kExpQ[0]));
  const V b = L::Fma(s, SplatF<V>(kExpQ[5]), SplatF<V>(kExpQ[4]));
  const V c = L::Fma(b, s4, a);
  const V d = L::Fma(s, SplatF<V>(kExpQ[3]), SplatF<V>(kExpQ[2]));
  const V e = L::Fma(d, s2, c);
  const V z = L::Fma(e, s2, s);
  // 2^n: n + 127 moved into the exponent field.
  const V scale = L::FromBits(L::template ShiftLeft<23>(L::Bits(L::Add(n, SplatF<V>(kExpBias)))));
  const V r = L::Fma(z, scale, scale);
  const V limit = SplatF<V>(kExpLimit);
  if (L::Any(L::NotLess(Abs(x), limit))) return ExpSpecialLanes(x, r, limit);
  return r;
}

// tanh x: the odd polynomial for |x| <= 0.625; above it 1 - 2 / (1 + e) with
// e = exp(2|x|) (+inf from 2|x| >= 87.3, NaN for NaN), the quotient by the
// reciprocal estimate y of g = 1 + e and one Newton step, 1 + (h - y (g h + 2))
// with h = -2y, and 1 for an infinite e; 1 beyond |x| > 44.4; the sign of x put
// back. Each half runs only when some lane needs it; every lane then takes its
// own by mask, so a lane's result does not depend on its neighbours.
template <typename V>
TARNWICK_SIMD V TanhFloat(V x) {
  using L = Lanes<V>;
  const V r = Abs(x), one = L::Splat(1.0f), end = SplatF<V>(kTanhPolynomialEnd);
  const auto small = L::LessEqual(r, end);
  const auto large = L::NotLessEqual(r, end);  // NaN too
  V y1 = L::Splat(0.0f), y2 = y1;
  if (L::Any(small)) {
    const V z = L::Mul(r, r), z2 = L::Mul(z, z), z4 = L::Mul(z2, z2);
    V p = L::Fma(z4, SplatF<V>(kTanhP[4]), L::Fma(z, SplatF<V>(kTanhP[1]), SplatF<V>(kTanhP[0])));
    p = L::Fma(L::Fma(z, SplatF<V>(kTanhP[3]), SplatF<V>(kTanhP[2])), z2, p);
    y1 = L::Fma(L::Mul(r, z), p, r);
  }
  if (L::Any(large)) {
    const V e = ExpFloat(L::Add(r, r));
    const V g = L::Add(one, e);
    const V y = L::Reciprocal(g);
    const V h = L::Mul(L::Splat(-2.0f), y);
    y2 = L::Add(one, L::Fma(L::Sub(L::Splat(0.0f), y), L::Fma(g, h, L::Splat(2.0f)), h));
    y2 = L::Select(L::Equal(e, Infinity<V>()), one, y2);
  }
  V t = L::Select(small, y1, y2);
  t = L::Select(L::Greater(r, SplatF<V>(kTanhOne)), one, t);
  return L::FromBits(L::IntOr(L::Bits(t), L::IntAnd(L::Bits(x), SignBit<V>())));
}

// Lanes whose quadrant index overflowed (negative): a finite argument gets
// sine 0 and cosine 1, an infinity or NaN (y = |argument|) a NaN in both. Each
// lane by its own argument.
template <typename V, typename M>
TARNWICK_SIMD void FixOverflowedLanes(M overflowed, V y, V& s, V& c) {
  using L = Lanes<V>;
  if (!L::Any(overflowed)) return;
  const auto finite = L::Less(y, Infinity<V>());
  const auto large = L::And(overflowed, finite);
  s = L::Select(large, L::Splat(0), s);
  c = L::Select(large, L::Splat(1), c);
  const V invalid = L::Sub(y, y);  // NaN for infinities, the NaN itself for NaN
  s = L::Select(finite, s, invalid);
  c = L::Select(finite, c, invalid);
}

// The sine and cosine share the reduction and both polynomials; the quadrant
// chooses between them and the sign.
template <typename V>
struct SineParts {
  V Sine, Cosine;
  typename Lanes<V>::I Quadrant;
};

template <typename V>
TARNWICK_SIMD SineParts<V> SineCosineFloat(V y) {
  using L = Lanes<V>;
  // Even quadrant index; NaN, infinities and |y| >= 2^31 pi/4 give INT32_MIN.
  auto q = L::Truncate(L::Mul(y, SplatF<V>(kFourOverPi)));
  q = L::IntAnd(L::IntAdd(q, L::IntSplat(1)), L::IntSplat(-2));
  const V g = L::IntToFloat(q);
  V r = L::Fma(g, SplatF<V>(kPiQuarterNeg[0]), y);
  r = L::Fma(g, SplatF<V>(kPiQuarterNeg[1]), r);
  r = L::Fma(g, SplatF<V>(kPiQuarterNeg[2]), r);
  const V r2 = L::Mul(r, r), r3 = L::Mul(r2, r), r4 = L::Mul(r2, r2);
  V s = L::Fma(SplatF<V>(kSinS[1]), r2, SplatF<V>(kSinS[0]));
  s = L::Fma(r4, SplatF<V>(kSinS[2]), s);
  s = L::Fma(s, r3, r);
  const V c0 = L::Fma(r2, L::Splat(-0.5f), L::Splat(1.0f));
  V c = L::Fma(SplatF<V>(kCosC[1]), r2, SplatF<V>(kCosC[0]));
  c = L::Fma(r4, SplatF<V>(kCosC[2]), c);
  c = L::Fma(c, r4, c0);
  FixOverflowedLanes(L::IntNegative(q), y, s, c);
  return {s, c, q};
}

template <typename V>
TARNWICK_SIMD V SinFloat(V a) {
  using L = Lanes<V>;
  const SineParts<V> parts = SineCosineFloat(Abs(a));
  const V v = L::Select(L::IntNegative(L::template ShiftLeft<30>(parts.Quadrant)), parts.Cosine, parts.Sine);
  const auto sign = L::IntAnd(L::IntXor(L::template ShiftLeft<29>(parts.Quadrant), L::Bits(a)), SignBit<V>());
  return L::FromBits(L::IntXor(L::Bits(v), sign));
}

template <typename V>
TARNWICK_SIMD V CosFloat(V a) {
  using L = Lanes<V>;
  const SineParts<V> parts = SineCosineFloat(Abs(a));
  const V v = L::Select(L::IntNegative(L::template ShiftLeft<30>(parts.Quadrant)), parts.Sine, parts.Cosine);
  const auto sign =
      L::IntAnd(L::IntAdd(L::template ShiftLeft<29>(parts.Quadrant), L::IntSplat(0x40000000)), SignBit<V>());
  return L::FromBits(L::IntXor(L::Bits(v), sign));
}

// Wide: the AVX-512 8-lane form (mantissa and exponent instructions).
template <typename V, bool Wide>
TARNWICK_SIMD V LogDouble(V x) {
  using L = Lanes<V>;
  V m, e;
  if constexpr (Wide) {
    m = L::Mantissa(x);
    e = L::Exponent(x);
  } else {
    const auto bits = L::Bits(x);
    m = L::FromBits(L::IntOr(L::IntAnd(bits, L::IntSplat(0x000FFFFFFFFFFFFF)), L::IntSplat(0x3FE0000000000000)));
    const auto field = L::template ShiftRight<52>(L::IntAnd(bits, L::IntSplat(0x7FF0000000000000)));
    e = L::Add(L::FromBits(L::IntOr(field, L::IntSplat(int64_t(kTwo52)))), SplatD<V>(kExponentShiftD));
  }
  const V one = L::Splat(1.0);
  const auto above = L::Greater(m, SplatD<V>(kSqrtHalfD));
  e = L::Add(e, L::MaskValue(above, one));
  const V t = L::Add(L::Sub(m, one), L::Select(above, L::Splat(0.0), m));
  const V tPlusOne = L::Select(above, m, L::Add(m, m));

  const V t2 = L::Mul(t, t), t4 = L::Mul(t2, t2), t3 = L::Mul(t2, t);
  const V p = L::Fma(L::Fma(SplatD<V>(kLogDP[5]), t, SplatD<V>(kLogDP[4])), t4,
                     L::Fma(L::Fma(SplatD<V>(kLogDP[3]), t, SplatD<V>(kLogDP[2])), t2,
                            L::Fma(SplatD<V>(kLogDP[1]), t, SplatD<V>(kLogDP[0]))));
  const V q = L::Fma(L::Add(tPlusOne, SplatD<V>(kLogDQ[4])), t4,
                     L::Fma(L::Fma(SplatD<V>(kLogDQ[3]), t, SplatD<V>(kLogDQ[2])), t2,
                            L::Fma(SplatD<V>(kLogDQ[1]), t, SplatD<V>(kLogDQ[0]))));
  V r = L::Div(L::Mul(t3, p), q);
  r = L::Fma(e, SplatD<V>(kLn2LowD), r);
  r = L::Add(r, L::Fma(t2, L::Splat(-0.5), t));
  r = L::Fma(e, SplatD<V>(kLn2HighD), r);

  const V smallestNormal = SplatD<V>(kSmallestNormalD);
  if (L::Any(L::Or(L::NotGreaterEqual(x, smallestNormal), L::NotLess(x, Infinity<V>()))))
    r = LogSpecialLanes(x, r, smallestNormal, SplatD<V>(kLogNaND));
  return r;
}

// 1/k! for k = 2 to 13, rounded to double (k! itself is exact).
constexpr double InverseFactorial(int k) {
  double f = 1.0;
  for (int i = 2; i <= k; ++i) f *= i;
  return 1.0 / f;
}

template <typename V>
TARNWICK_SIMD V ExpDouble(V x) {
  using L = Lanes<V>;
  const V n = L::Round(L::Mul(x, SplatD<V>(kLog2eD)));
  V s = L::Fma(n, L::Splat(-std::bit_cast<double>(kLn2HighExpD)), x);
  s = L::Fma(n, SplatD<V>(kLn2LowExpNegD), s);
  const V s2 = L::Mul(s, s), s4 = L::Mul(s2, s2), s8 = L::Mul(s4, s4);
  auto pair = [&](int k) { return L::Fma(L::Splat(InverseFactorial(k + 1)), s, L::Splat(InverseFactorial(k))); };
  const V q0 = L::Fma(pair(4), s2, pair(2));
  const V q1 = L::Fma(pair(8), s2, pair(6));
  const V q2 = L::Fma(pair(12), s2, pair(10));
  const V poly = L::Fma(q2, s8, L::Fma(q1, s4, q0));
  const V z = L::Fma(poly, s2, s);
  const V scale = L::FromBits(L::template ShiftLeft<52>(L::Bits(L::Add(n, SplatD<V>(kExpBiasD)))));
  const V r = L::Fma(z, scale, scale);
  const V limit = SplatD<V>(kExpLimitD);
  if (L::Any(L::NotLess(Abs(x), limit))) return ExpSpecialLanes(x, r, limit);
  return r;
}

template <typename V>
TARNWICK_SIMD V SinDouble(V a) {
  using L = Lanes<V>;
  const V y = Abs(a);
  // The quadrant in 32-bit integers, then widened to the 64-bit lanes.
  auto q32 = L::Truncate32(L::Mul(y, SplatD<V>(kFourOverPiD)));
  q32 = L::Int32And(L::Int32Add(q32, 1), -2);
  const V g = L::Int32ToDouble(q32);
  const auto q = L::Widen(q32);
  V r = L::Fma(g, L::Splat(-std::bit_cast<double>(kPiQuarterD[0])), y);
  r = L::Fma(g, L::Splat(-std::bit_cast<double>(kPiQuarterD[1])), r);
  r = L::Fma(g, SplatD<V>(kPiQuarterD[2]), r);
  const V r2 = L::Mul(r, r), r3 = L::Mul(r2, r), r4 = L::Mul(r2, r2);
  auto poly = [&](const uint64_t* k) {
    const V high =
        L::Fma(L::Fma(SplatD<V>(k[5]), r2, SplatD<V>(k[4])), r4, L::Fma(SplatD<V>(k[3]), r2, SplatD<V>(k[2])));
    return L::Fma(high, r4, L::Fma(SplatD<V>(k[1]), r2, SplatD<V>(k[0])));
  };
  V s = L::Fma(poly(kSinSD), r3, r);
  V c = L::Fma(poly(kCosCD), r4, L::Fma(r2, L::Splat(-0.5), L::Splat(1.0)));
  FixOverflowedLanes(L::IntNegative(q), y, s, c);
  const V v = L::Select(L::IntNegative(L::template ShiftLeft<62>(q)), c, s);
  const auto sign = L::IntAnd(L::IntXor(L::template ShiftLeft<61>(q), L::Bits(a)), SignBit<V>());
  return L::FromBits(L::IntXor(L::Bits(v), sign));
}

}  // namespace detail
}  // namespace vecmath

// ---- the interface ------------------------------------------------------------------

#define TARNWICK_VEC_FLOAT(V, Wide)                                                                        \
  TARNWICK_SIMD V VecLogFloat(V x) { return vecmath::detail::LogFloat<V, Wide>(x); }                       \
  TARNWICK_SIMD V VecExpFloat(V x) { return vecmath::detail::ExpFloat<V>(x); }                             \
  TARNWICK_SIMD V VecPowFloat(V x, V p) { return VecExpFloat(vecmath::Lanes<V>::Mul(p, VecLogFloat(x))); } \
  TARNWICK_SIMD V VecSinFloat(V x) { return vecmath::detail::SinFloat<V>(x); }                             \
  TARNWICK_SIMD V VecCosFloat(V x) { return vecmath::detail::CosFloat<V>(x); }                             \
  TARNWICK_SIMD V VectorTanh(V x) { return vecmath::detail::TanhFloat<V>(x); }
#define TARNWICK_VEC_DOUBLE(V, Wide)                                                                          \
  TARNWICK_SIMD V VecLogDouble(V x) { return vecmath::detail::LogDouble<V, Wide>(x); }                        \
  TARNWICK_SIMD V VecExpDouble(V x) { return vecmath::detail::ExpDouble<V>(x); }                              \
  TARNWICK_SIMD V VecPowDouble(V x, V p) { return VecExpDouble(vecmath::Lanes<V>::Mul(p, VecLogDouble(x))); } \
  TARNWICK_SIMD V VecSinDouble(V x) { return vecmath::detail::SinDouble<V>(x); }

TARNWICK_VEC_FLOAT(__m128, false)
TARNWICK_VEC_DOUBLE(__m128d, false)
#if TARNWICK_KERNEL_BUILD >= 2
TARNWICK_VEC_FLOAT(__m256, false)
TARNWICK_VEC_DOUBLE(__m256d, false)
#endif
#if TARNWICK_KERNEL_BUILD == 3
TARNWICK_VEC_FLOAT(__m512, true)
TARNWICK_VEC_DOUBLE(__m512d, true)
#endif

#undef TARNWICK_VEC_FLOAT
#undef TARNWICK_VEC_DOUBLE

}  // namespace TARNWICK_KERNEL_NS

#pragma GCC diagnostic pop
