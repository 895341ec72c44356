#pragma once
// The emulated AVX-512 build: a kernel source compiled with
// TARNWICK_KERNEL_BUILD 3 and TARNWICK_KERNEL_EMULATED_AVX512 (only the kernel
// tests' own compile of some sources defines it) runs its AVX-512 body on a
// processor with AVX2 and FMA, in the namespace avx512emu. The AVX-512
// intrinsics come from SIMDe (Debian's libsimde-dev), which carries out each
// on the processor's 256-bit operations; the few that SIMDe 0.7.4 lacks are
// written below as plain loops over the lanes, as Intel documents them. The
// vector types stay the compiler's own (__m512, __m512i, __m512d, __mmask16),
// so the kernel text is the one the real AVX-512 build compiles.
//
// The aligned loads and stores check their address as the instructions do.
// Every operation a kernel uses is exact in both (sums, products, fused
// multiply-adds, conversions, shuffles), but for the reciprocal estimate:
// _mm512_rcp14_ps here is the rounded quotient 1 / x, within the estimate's
// bound (2^-14) but not its bits.
//
// Included by KernelSimd.h after <immintrin.h>, inside no namespace; the
// forms below live in the build's namespace, where they hide the compiler's
// own declarations of the same names (which need AVX-512 to inline).

#if !defined(__AVX2__) || !defined(__FMA__) || !defined(__BMI2__)
#error "the emulated AVX-512 kernel build needs -mavx2 -mfma -mbmi2"
#endif
#if defined(__AVX512F__)
#error "the emulated AVX-512 kernel build is for processors without AVX-512: build the real one"
#endif

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// SIMDe's aliases (_mm512_add_ps for simde_mm512_add_ps ...) are macros, so
// they take over from the compiler's functions of those names from here on.
#define SIMDE_ENABLE_NATIVE_ALIASES
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <simde/x86/avx512.h>
#pragma GCC diagnostic pop

// The compiler's header defines some of the names below as macros when it
// does not optimise; they are our functions' names here.
#undef _mm512_cmplt_epi32_mask
#undef _mm512_cmplt_epi64_mask
#undef _mm512_cvtepi32_epi64
#undef _mm512_cvtepi32_pd
#undef _mm512_cvtepi32_ps
#undef _mm512_cvtpd_ps
#undef _mm512_cvtps_pd
#undef _mm512_cvttpd_epi32
#undef _mm512_cvttps_epi32
#undef _mm512_getexp_pd
#undef _mm512_getmant_pd
#undef _mm512_getmant_ps
#undef _mm512_movedup_pd
#undef _mm512_moveldup_ps
#undef _mm512_movehdup_ps
#undef _mm512_permute_pd
#undef _mm512_permute_ps
#undef _mm512_rcp14_ps
#undef _mm512_shuffle_f32x4

namespace TARNWICK_KERNEL_NS {

// ---- lanes of a vector as an array, and back -----------------------------------

template <typename T, int N>
struct EmulatedLanes {
  alignas(64) T v[N];
  T& operator[](int i) { return v[i]; }
  T operator[](int i) const { return v[i]; }
};

template <typename T, typename V>
[[gnu::always_inline]] inline EmulatedLanes<T, int(sizeof(V) / sizeof(T))> LanesOf(V x) {
  EmulatedLanes<T, int(sizeof(V) / sizeof(T))> lanes;
  std::memcpy(lanes.v, &x, sizeof(V));
  return lanes;
}

template <typename V, typename T, int N>
[[gnu::always_inline]] inline V VectorOf(const EmulatedLanes<T, N>& lanes) {
  static_assert(sizeof(T) * N == sizeof(V));
  V x;
  std::memcpy(&x, lanes.v, sizeof(V));
  return x;
}

// x86's truncating conversion: NaN and values out of the int32 range give INT32_MIN.
[[gnu::always_inline]] inline int32_t TruncateLikeX86(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return int32_t(x);
}

// getmant's normalised mantissa, interval [0.5, 1) (_MM_MANT_NORM_p5_1) with
// the sign per `sign` (_MM_MANT_SIGN_src keeps it, _MM_MANT_SIGN_zero clears
// it, _MM_MANT_SIGN_nan gives NaN for a negative source): a NaN stays (quiet),
// zeros and infinities give 1. Subnormals are normalised (no DAZ).
template <typename T>
[[gnu::always_inline]] inline T MantissaP5(T x, int sign) {
  if (std::isnan(x)) return x + x;
  const bool negative = std::signbit(x);
  if (negative && sign == _MM_MANT_SIGN_nan) return std::numeric_limits<T>::quiet_NaN();
  T m = T(1);
  if (x != T(0) && !std::isinf(x)) {
    int e;
    m = std::fabs(std::frexp(x, &e));
  }
  return negative && sign == _MM_MANT_SIGN_src ? -m : m;
}

// ---- the intrinsics SIMDe 0.7.4 lacks ---------------------------------------------

// In a namespace of their own, called by qualified names through the macros
// at the end (as SIMDe's aliases are): an unqualified call with the
// compiler's enum arguments would find its declarations too.
namespace missing {

// Lane k of the result is f(lane k of a): a vector of To lanes from one of From lanes.
template <typename R, typename To, typename From, typename V, typename F>
[[gnu::always_inline]] inline R MapLanes(V a, F f) {
  constexpr int N = int(sizeof(R) / sizeof(To));
  const auto x = LanesOf<From>(a);
  EmulatedLanes<To, N> r;
  for (int i = 0; i < N; ++i) r[i] = f(x[i]);
  return VectorOf<R>(r);
}
// Bit k of the mask is lane k of a < lane k of b, as signed integers.
template <typename M, typename T>
[[gnu::always_inline]] inline M LessMask(__m512i a, __m512i b) {
  const auto x = LanesOf<T>(a), y = LanesOf<T>(b);
  unsigned m = 0;
  for (int i = 0; i < int(64 / sizeof(T)); ++i) m |= unsigned(x[i] < y[i]) << i;
  return M(m);
}

[[gnu::always_inline]] inline __mmask16 _mm512_cmplt_epi32_mask(__m512i a, __m512i b) {
  return LessMask<__mmask16, int32_t>(a, b);
}
[[gnu::always_inline]] inline __mmask8 _mm512_cmplt_epi64_mask(__m512i a, __m512i b) {
  return LessMask<__mmask8, int64_t>(a, b);
}
[[gnu::always_inline]] inline __m512i _mm512_cvtepi32_epi64(__m256i a) {
  return MapLanes<__m512i, int64_t, int32_t>(a, [](int32_t x) { return int64_t(x); });
}
[[gnu::always_inline]] inline __m512d _mm512_cvtepi32_pd(__m256i a) {
  return MapLanes<__m512d, double, int32_t>(a, [](int32_t x) { return double(x); });
}
// Rounded by the current mode (to nearest), as the instructions do.
[[gnu::always_inline]] inline __m512 _mm512_cvtepi32_ps(__m512i a) {
  return MapLanes<__m512, float, int32_t>(a, [](int32_t x) { return float(x); });
}
[[gnu::always_inline]] inline __m256 _mm512_cvtpd_ps(__m512d a) {
  return MapLanes<__m256, float, double>(a, [](double x) { return float(x); });
}
[[gnu::always_inline]] inline __m512d _mm512_cvtps_pd(__m256 a) {
  return MapLanes<__m512d, double, float>(a, [](float x) { return double(x); });
}
[[gnu::always_inline]] inline __m256i _mm512_cvttpd_epi32(__m512d a) {
  return MapLanes<__m256i, int32_t, double>(a, TruncateLikeX86);
}
[[gnu::always_inline]] inline __m512i _mm512_cvttps_epi32(__m512 a) {
  return MapLanes<__m512i, int32_t, float>(a, [](float x) { return TruncateLikeX86(double(x)); });
}
// floor(log2 |x|) as a double: -inf for zeros, +inf for infinities, a NaN
// stays (quiet); subnormals by their own exponent (no DAZ).
[[gnu::always_inline]] inline __m512d _mm512_getexp_pd(__m512d a) {
  return MapLanes<__m512d, double, double>(a, [](double v) -> double {
    if (std::isnan(v)) return v + v;
    if (v == 0.0) return -INFINITY;
    if (std::isinf(v)) return INFINITY;
    return double(std::ilogb(v));
  });
}
// Only the interval [0.5, 1) is written (the one the kernels use).
[[gnu::always_inline]] inline __m512d _mm512_getmant_pd(__m512d a, _MM_MANTISSA_NORM_ENUM interval,
                                                        _MM_MANTISSA_SIGN_ENUM sign) {
  if (interval != _MM_MANT_NORM_p5_1) __builtin_trap();
  return MapLanes<__m512d, double, double>(a, [sign](double v) { return MantissaP5(v, sign); });
}
[[gnu::always_inline]] inline __m512 _mm512_getmant_ps(__m512 a, _MM_MANTISSA_NORM_ENUM interval,
                                                       _MM_MANTISSA_SIGN_ENUM sign) {
  if (interval != _MM_MANT_NORM_p5_1) __builtin_trap();
  return MapLanes<__m512, float, float>(a, [sign](float v) { return MantissaP5(v, sign); });
}
// The reciprocal estimate as the rounded quotient (see above).
[[gnu::always_inline]] inline __m512 _mm512_rcp14_ps(__m512 a) {
  return MapLanes<__m512, float, float>(a, [](float x) { return 1.0f / x; });
}

// Lane k of the result is lane pick(k) of a and b end to end (b's lanes from N on).
template <typename V, typename T, typename F>
[[gnu::always_inline]] inline V PickLanes(V a, V b, F pick) {
  constexpr int N = int(sizeof(V) / sizeof(T));
  const auto x = LanesOf<T>(a), y = LanesOf<T>(b);
  EmulatedLanes<T, N> r;
  for (int i = 0; i < N; ++i) {
    const int from = pick(i);
    r[i] = from < N ? x[from] : y[from - N];
  }
  return VectorOf<V>(r);
}

// Each odd lane takes the even lane below it (movedup, moveldup), or each even
// lane the odd lane above it (movehdup).
[[gnu::always_inline]] inline __m512d _mm512_movedup_pd(__m512d a) {
  return PickLanes<__m512d, double>(a, a, [](int i) { return i & ~1; });
}
[[gnu::always_inline]] inline __m512 _mm512_moveldup_ps(__m512 a) {
  return PickLanes<__m512, float>(a, a, [](int i) { return i & ~1; });
}
[[gnu::always_inline]] inline __m512 _mm512_movehdup_ps(__m512 a) {
  return PickLanes<__m512, float>(a, a, [](int i) { return i | 1; });
}
// Within each pair of double lanes, lane i takes the pair's element bit i of imm.
[[gnu::always_inline]] inline __m512d _mm512_permute_pd(__m512d a, int imm) {
  return PickLanes<__m512d, double>(a, a, [imm](int i) { return (i & ~1) + ((imm >> i) & 1); });
}
// Within each 128-bit lane, element j takes the lane's element (imm >> 2j) & 3.
[[gnu::always_inline]] inline __m512 _mm512_permute_ps(__m512 a, int imm) {
  return PickLanes<__m512, float>(a, a, [imm](int i) { return (i & ~3) + ((imm >> (2 * (i & 3))) & 3); });
}
// 128-bit lanes 0 and 1 from a, 2 and 3 from b, each chosen by two bits of imm.
[[gnu::always_inline]] inline __m512 _mm512_shuffle_f32x4(__m512 a, __m512 b, int imm) {
  return PickLanes<__m512, float>(a, b, [imm](int i) {
    const int lane = i / 4;
    return (lane < 2 ? 0 : 16) + 4 * ((imm >> (2 * lane)) & 3) + (i & 3);
  });
}

}  // namespace missing

// The aligned whole-vector load and store: SIMDe copies through any address,
// the instructions fault on one that is not 64-byte aligned; so do these.
namespace aligned {
[[gnu::always_inline]] inline void Check(const void* p) {
  if (reinterpret_cast<uintptr_t>(p) % 64 != 0) __builtin_trap();
}
[[gnu::always_inline]] inline __m512 LoadPs(const void* p) {
  Check(p);
  return simde_mm512_load_ps(p);
}
[[gnu::always_inline]] inline void StorePs(void* p, __m512 v) {
  Check(p);
  simde_mm512_store_ps(p, v);
}
}  // namespace aligned

}  // namespace TARNWICK_KERNEL_NS

#define TARNWICK_EMULATED(name) ::TARNWICK_KERNEL_NS::missing::name
#undef _mm512_load_ps
#undef _mm512_store_ps
#define _mm512_load_ps ::TARNWICK_KERNEL_NS::aligned::LoadPs
#define _mm512_store_ps ::TARNWICK_KERNEL_NS::aligned::StorePs
#define _mm512_cmplt_epi32_mask TARNWICK_EMULATED(_mm512_cmplt_epi32_mask)
#define _mm512_cmplt_epi64_mask TARNWICK_EMULATED(_mm512_cmplt_epi64_mask)
#define _mm512_cvtepi32_epi64 TARNWICK_EMULATED(_mm512_cvtepi32_epi64)
#define _mm512_cvtepi32_pd TARNWICK_EMULATED(_mm512_cvtepi32_pd)
#define _mm512_cvtepi32_ps TARNWICK_EMULATED(_mm512_cvtepi32_ps)
#define _mm512_cvtpd_ps TARNWICK_EMULATED(_mm512_cvtpd_ps)
#define _mm512_cvtps_pd TARNWICK_EMULATED(_mm512_cvtps_pd)
#define _mm512_cvttpd_epi32 TARNWICK_EMULATED(_mm512_cvttpd_epi32)
#define _mm512_cvttps_epi32 TARNWICK_EMULATED(_mm512_cvttps_epi32)
#define _mm512_getexp_pd TARNWICK_EMULATED(_mm512_getexp_pd)
#define _mm512_getmant_pd TARNWICK_EMULATED(_mm512_getmant_pd)
#define _mm512_getmant_ps TARNWICK_EMULATED(_mm512_getmant_ps)
#define _mm512_movedup_pd TARNWICK_EMULATED(_mm512_movedup_pd)
#define _mm512_moveldup_ps TARNWICK_EMULATED(_mm512_moveldup_ps)
#define _mm512_movehdup_ps TARNWICK_EMULATED(_mm512_movehdup_ps)
#define _mm512_permute_pd TARNWICK_EMULATED(_mm512_permute_pd)
#define _mm512_permute_ps TARNWICK_EMULATED(_mm512_permute_ps)
#define _mm512_rcp14_ps TARNWICK_EMULATED(_mm512_rcp14_ps)
#define _mm512_shuffle_f32x4 TARNWICK_EMULATED(_mm512_shuffle_f32x4)
