// The real FFT's passes, in each instruction-set build (see FFTKernels.h for
// the scheme). The first two radix-4 passes and the real-to-complex steps run
// four lanes at a time in every build; the later passes, where the stride
// reaches the build's vector width, run full vectors.

#include <numbers>
#include <utility>

#include "kernels/FFTKernels.h"
#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {
namespace {

constexpr int kWide = simd::kLanes;

// Loads and stores of aligned vectors of W lanes; StorePairs writes a[i], b[i]
// alternately (2W floats, unaligned).
template <int W>
struct Vec;

template <>
struct Vec<4> {
  using V = __m128;
  TARNWICK_SIMD static V Load(const float* p) { return _mm_load_ps(p); }
  TARNWICK_SIMD static void Store(float* p, V v) { _mm_store_ps(p, v); }
  TARNWICK_SIMD static V Splat(const float* p) { return _mm_set1_ps(*p); }
  TARNWICK_SIMD static V LoadU(const float* p) { return _mm_loadu_ps(p); }
  TARNWICK_SIMD static void StoreU(float* p, V v) { _mm_storeu_ps(p, v); }
  TARNWICK_SIMD static V Reverse(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
  TARNWICK_SIMD static void StoreQuads(float* p, V a, V b, V c, V d) {
    _MM_TRANSPOSE4_PS(a, b, c, d);
    _mm_store_ps(p, a), _mm_store_ps(p + 4, b), _mm_store_ps(p + 8, c), _mm_store_ps(p + 12, d);
  }
  TARNWICK_SIMD static void LoadPairs(const float* p, V& a, V& b) { Deinterleave(LoadU(p), LoadU(p + 4), a, b); }
  // LoadPairs with both vectors reversed: a[i] = p[2 (W - 1 - i)], b[i] the
  // element after it.
  TARNWICK_SIMD static void LoadPairsReversed(const float* p, V& a, V& b) {
    const V lo = LoadU(p), hi = LoadU(p + 4);
    a = _mm_shuffle_ps(hi, lo, _MM_SHUFFLE(0, 2, 0, 2));
    b = _mm_shuffle_ps(hi, lo, _MM_SHUFFLE(1, 3, 1, 3));
  }
  // The even and odd elements of the 2W floats lo, hi.
  TARNWICK_SIMD static void Deinterleave(V lo, V hi, V& a, V& b) {
    a = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    b = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
  }
  TARNWICK_SIMD static void StorePairs(float* p, V a, V b) {
    _mm_storeu_ps(p, _mm_unpacklo_ps(a, b));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(a, b));
  }
};

#if TARNWICK_KERNEL_BUILD >= 2
template <>
struct Vec<8> {
  using V = __m256;
  TARNWICK_SIMD static V Load(const float* p) { return _mm256_load_ps(p); }
  TARNWICK_SIMD static void Store(float* p, V v) { _mm256_store_ps(p, v); }
  TARNWICK_SIMD static V Splat(const float* p) { return _mm256_broadcast_ss(p); }
  TARNWICK_SIMD static V LoadU(const float* p) { return _mm256_loadu_ps(p); }
  TARNWICK_SIMD static void StoreU(float* p, V v) { _mm256_storeu_ps(p, v); }
  TARNWICK_SIMD static V Reverse(V v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
  }
  // a[i], b[i], c[i], d[i] for i = 0 .. 7 (aligned): a 4 x 4 transpose in
  // each 128-bit half, then the halves put in order.
  TARNWICK_SIMD static void StoreQuads(float* p, V a, V b, V c, V d) {
    const V t0 = _mm256_unpacklo_ps(a, b), t1 = _mm256_unpacklo_ps(c, d);
    const V t2 = _mm256_unpackhi_ps(a, b), t3 = _mm256_unpackhi_ps(c, d);
    const V r0 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    const V r1 = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    const V r2 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const V r3 = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    StoreLaneQuads(p, r0, r1, r2, r3);
  }
  // The 128-bit halves h of a, b, c, d in the order a0 b0 c0 d0 a1 b1 c1 d1 (aligned).
  TARNWICK_SIMD static void StoreLaneQuads(float* p, V a, V b, V c, V d) {
    _mm256_store_ps(p, _mm256_permute2f128_ps(a, b, 0x20));
    _mm256_store_ps(p + 8, _mm256_permute2f128_ps(c, d, 0x20));
    _mm256_store_ps(p + 16, _mm256_permute2f128_ps(a, b, 0x31));
    _mm256_store_ps(p + 24, _mm256_permute2f128_ps(c, d, 0x31));
  }
  TARNWICK_SIMD static void LoadPairs(const float* p, V& a, V& b) { Deinterleave(LoadU(p), LoadU(p + 8), a, b); }
  // The in-lane shuffles' order (see Deinterleave) and the reversal in one
  // permutation.
  TARNWICK_SIMD static void LoadPairsReversed(const float* p, V& a, V& b) {
    const V lo = LoadU(p), hi = LoadU(p + 8);
    const __m256i index = _mm256_setr_epi32(7, 6, 3, 2, 5, 4, 1, 0);
    a = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), index);
    b = _mm256_permutevar8x32_ps(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)), index);
  }
  TARNWICK_SIMD static void Deinterleave(V lo, V hi, V& a, V& b) {
    // In-lane shuffles leave the 64-bit quarters in the order 0 2 1 3.
    const V even = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
    const V odd = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
    a = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(even), _MM_SHUFFLE(3, 1, 2, 0)));
    b = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(odd), _MM_SHUFFLE(3, 1, 2, 0)));
  }
  TARNWICK_SIMD static void StorePairs(float* p, V a, V b) {
    const V lo = _mm256_unpacklo_ps(a, b), hi = _mm256_unpackhi_ps(a, b);
    _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
  }
};
#endif

#if TARNWICK_KERNEL_BUILD == 3
template <>
struct Vec<16> {
  using V = __m512;
  TARNWICK_SIMD static V Load(const float* p) { return _mm512_load_ps(p); }
  TARNWICK_SIMD static void Store(float* p, V v) { _mm512_store_ps(p, v); }
  TARNWICK_SIMD static V Splat(const float* p) { return _mm512_set1_ps(*p); }
  TARNWICK_SIMD static V LoadU(const float* p) { return _mm512_loadu_ps(p); }
  TARNWICK_SIMD static void StoreU(float* p, V v) { _mm512_storeu_ps(p, v); }
  TARNWICK_SIMD static V Reverse(V v) {
    return _mm512_permutexvar_ps(_mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0), v);
  }
  // a[i], b[i], c[i], d[i] for i = 0 .. 15 (aligned): a 4 x 4 transpose in
  // each 128-bit lane, then one of the 128-bit lanes across the four rows.
  TARNWICK_SIMD static void StoreQuads(float* p, V a, V b, V c, V d) {
    const V t0 = _mm512_unpacklo_ps(a, b), t1 = _mm512_unpacklo_ps(c, d);
    const V t2 = _mm512_unpackhi_ps(a, b), t3 = _mm512_unpackhi_ps(c, d);
    const V r0 = _mm512_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    const V r1 = _mm512_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    const V r2 = _mm512_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const V r3 = _mm512_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
    StoreLaneQuads(p, r0, r1, r2, r3);
  }
  // The 128-bit lanes k of a, b, c, d in the order a0 b0 c0 d0 a1 .. d3 (aligned).
  TARNWICK_SIMD static void StoreLaneQuads(float* p, V a, V b, V c, V d) {
    const V u0 = _mm512_shuffle_f32x4(a, b, _MM_SHUFFLE(1, 0, 1, 0));
    const V u1 = _mm512_shuffle_f32x4(c, d, _MM_SHUFFLE(1, 0, 1, 0));
    const V u2 = _mm512_shuffle_f32x4(a, b, _MM_SHUFFLE(3, 2, 3, 2));
    const V u3 = _mm512_shuffle_f32x4(c, d, _MM_SHUFFLE(3, 2, 3, 2));
    _mm512_store_ps(p, _mm512_shuffle_f32x4(u0, u1, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm512_store_ps(p + 16, _mm512_shuffle_f32x4(u0, u1, _MM_SHUFFLE(3, 1, 3, 1)));
    _mm512_store_ps(p + 32, _mm512_shuffle_f32x4(u2, u3, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm512_store_ps(p + 48, _mm512_shuffle_f32x4(u2, u3, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  TARNWICK_SIMD static void LoadPairs(const float* p, V& a, V& b) { Deinterleave(LoadU(p), LoadU(p + 16), a, b); }
  TARNWICK_SIMD static void LoadPairsReversed(const float* p, V& a, V& b) {
    const V lo = LoadU(p), hi = LoadU(p + 16);
    a = _mm512_permutex2var_ps(lo, _mm512_setr_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0), hi);
    b = _mm512_permutex2var_ps(lo, _mm512_setr_epi32(31, 29, 27, 25, 23, 21, 19, 17, 15, 13, 11, 9, 7, 5, 3, 1), hi);
  }
  TARNWICK_SIMD static void Deinterleave(V lo, V hi, V& a, V& b) {
    a = _mm512_permutex2var_ps(lo, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), hi);
    b = _mm512_permutex2var_ps(lo, _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31), hi);
  }
  TARNWICK_SIMD static void StorePairs(float* p, V a, V b) {
    // Within each 128-bit lane k: lo = a4k b4k a4k+1 b4k+1, hi = a4k+2 .. b4k+3.
    const V lo = _mm512_unpacklo_ps(a, b), hi = _mm512_unpackhi_ps(a, b);
    const __m512i first = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
    const __m512i second = _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
    _mm512_storeu_ps(p, _mm512_permutex2var_ps(lo, first, hi));
    _mm512_storeu_ps(p + 16, _mm512_permutex2var_ps(lo, second, hi));
  }
};
#endif

inline int32_t TwiddleIndex(int32_t p, int j) { return (p >> 2) * kFFTTwiddleBlock + j * 4 + (p & 3); }

struct Split {
  float* Re;
  float* Im;
};

void WorkArrays(float* work, int32_t m, Split& a, Split& b) {
  a = {work, work + m + kFFTArrayGap};
  b = {work + 2 * (m + kFFTArrayGap), work + 3 * (m + kFFTArrayGap)};
}

// A complex value (scalar) or W of them (vector), as real and imaginary part.
struct CxS {
  float Re, Im;
};
template <int W>
struct Cx {
  typename Vec<W>::V Re, Im;
};
using CxV = Cx<4>;

// a x b - c, a x b + c and c - a x b: fused (rounded once) on the vectors of
// the AVX2 and AVX-512 builds, two roundings on single floats and in the SSE2
// build.
TARNWICK_SIMD float FusedMulSub(float a, float b, float c) { return a * b - c; }
TARNWICK_SIMD float FusedMulAdd(float a, float b, float c) { return a * b + c; }
#if TARNWICK_KERNEL_BUILD >= 2
TARNWICK_SIMD __m128 FusedMulSub(__m128 a, __m128 b, __m128 c) { return _mm_fmsub_ps(a, b, c); }
TARNWICK_SIMD __m128 FusedMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
TARNWICK_SIMD __m128 FusedNegMulAdd(__m128 a, __m128 b, __m128 c) { return _mm_fnmadd_ps(a, b, c); }
TARNWICK_SIMD __m256 FusedMulSub(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
TARNWICK_SIMD __m256 FusedMulAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
TARNWICK_SIMD __m256 FusedNegMulAdd(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
#else
TARNWICK_SIMD __m128 FusedMulSub(__m128 a, __m128 b, __m128 c) { return a * b - c; }
TARNWICK_SIMD __m128 FusedMulAdd(__m128 a, __m128 b, __m128 c) { return a * b + c; }
TARNWICK_SIMD __m128 FusedNegMulAdd(__m128 a, __m128 b, __m128 c) { return c - a * b; }
#endif
#if TARNWICK_KERNEL_BUILD == 3
TARNWICK_SIMD __m512 FusedMulSub(__m512 a, __m512 b, __m512 c) { return _mm512_fmsub_ps(a, b, c); }
TARNWICK_SIMD __m512 FusedMulAdd(__m512 a, __m512 b, __m512 c) { return _mm512_fmadd_ps(a, b, c); }
TARNWICK_SIMD __m512 FusedNegMulAdd(__m512 a, __m512 b, __m512 c) { return _mm512_fnmadd_ps(a, b, c); }
#endif

// a x w, the real part's product a.Im x w.Im and the imaginary part's
// a.Im x w.Re rounded first, the other product fused with the sum.
template <typename C>
TARNWICK_SIMD C Multiply(C a, C w) {
  return {FusedMulSub(a.Re, w.Re, a.Im * w.Im), FusedMulAdd(a.Re, w.Im, a.Im * w.Re)};
}

// One radix-4 decimation-in-frequency butterfly for W = exp(-2 pi i / n),
// before the twiddles.
template <typename C>
TARNWICK_SIMD void Butterfly4(C a, C b, C c, C d, C& y0, C& y1, C& y2, C& y3) {
  const C apc{a.Re + c.Re, a.Im + c.Im};
  const C amc{a.Re - c.Re, a.Im - c.Im};
  const C bpd{b.Re + d.Re, b.Im + d.Im};
  const C bmd{b.Re - d.Re, b.Im - d.Im};
  y0 = {apc.Re + bpd.Re, apc.Im + bpd.Im};
  y2 = {apc.Re - bpd.Re, apc.Im - bpd.Im};
  y1 = {amc.Re + bmd.Im, amc.Im - bmd.Re};
  y3 = {amc.Re - bmd.Im, amc.Im + bmd.Re};
}

// Where a vector pass writes W complex results starting at element o:
// the next split buffer, or (closing pass of the inverse) the real block
// itself, with real and imaginary parts swapped back.
struct Output {
  Split Buffer;
  float* Interleaved;  // null: write to Buffer
};

template <int W, bool Interleave>
TARNWICK_SIMD void Store(const Output& out, int32_t o, Cx<W> v) {
  if constexpr (Interleave) {
    Vec<W>::StorePairs(out.Interleaved + 2 * o, v.Im, v.Re);
  } else {
    Vec<W>::Store(out.Buffer.Re + o, v.Re);
    Vec<W>::Store(out.Buffer.Im + o, v.Im);
  }
}

template <int W = 4>
TARNWICK_SIMD Cx<W> Load(Split in, int32_t i) {
  return {Vec<W>::Load(in.Re + i), Vec<W>::Load(in.Im + i)};
}

// ---------------------------------------------------------------------------
// Passes. Input element (p + j m) of sub-transform q sits at q + s (p + j m);
// output element (4p + j) at q + s (4p + j).

// Any radix-4 pass, one butterfly at a time (small sizes).
void Radix4Scalar(Split in, Split out, int32_t n, int32_t s, const float* tw) {
  const int32_t m = n / 4;
  for (int32_t p = 0; p < m; ++p) {
    const CxS w1{tw[TwiddleIndex(p, 0)], tw[TwiddleIndex(p, 1)]};
    const CxS w2{tw[TwiddleIndex(p, 2)], tw[TwiddleIndex(p, 3)]};
    const CxS w3{tw[TwiddleIndex(p, 4)], tw[TwiddleIndex(p, 5)]};
    for (int32_t q = 0; q < s; ++q) {
      const int32_t i0 = q + s * p;
      const int32_t step = s * m;
      CxS a{in.Re[i0], in.Im[i0]}, b{in.Re[i0 + step], in.Im[i0 + step]};
      CxS c{in.Re[i0 + 2 * step], in.Im[i0 + 2 * step]}, d{in.Re[i0 + 3 * step], in.Im[i0 + 3 * step]};
      CxS y0, y1, y2, y3;
      Butterfly4(a, b, c, d, y0, y1, y2, y3);
      y1 = Multiply(y1, w1);
      y2 = Multiply(y2, w2);
      y3 = Multiply(y3, w3);
      const int32_t o = q + s * 4 * p;
      out.Re[o] = y0.Re, out.Im[o] = y0.Im;
      out.Re[o + s] = y1.Re, out.Im[o + s] = y1.Im;
      out.Re[o + 2 * s] = y2.Re, out.Im[o + 2 * s] = y2.Im;
      out.Re[o + 3 * s] = y3.Re, out.Im[o + 3 * s] = y3.Im;
    }
  }
}

// The three twiddles a radix-4 butterfly's outputs 1 to 3 are multiplied by,
// W lanes each.
template <int W>
struct GroupTwiddles {
  Cx<W> W1, W2, W3;
};

// The twiddles of a radix-4 group p of a pass of stride 16 or more
// (kFFTRadix4Group floats at w), each in every lane.
template <int W>
TARNWICK_SIMD GroupTwiddles<W> SplatGroupTwiddles(const float* w) {
  using VW = Vec<W>;
  return {{VW::Splat(w), VW::Splat(w + 1)},
          {VW::Splat(w + 2), VW::Splat(w + 3)},
          {VW::Splat(w + 4), VW::Splat(w + 5)}};
}

// The butterfly of the elements x + j step (j = 0 .. 3), W side by side, with
// its outputs 1 to 3 times the twiddles w.
template <int W>
TARNWICK_SIMD void GroupButterfly4(const float* xr, const float* xi, int32_t step, const GroupTwiddles<W>& w,
                                   Cx<W>& y0, Cx<W>& y1, Cx<W>& y2, Cx<W>& y3) {
  using VW = Vec<W>;
  Butterfly4(Cx<W>{VW::Load(xr), VW::Load(xi)}, Cx<W>{VW::Load(xr + step), VW::Load(xi + step)},
             Cx<W>{VW::Load(xr + 2 * step), VW::Load(xi + 2 * step)},
             Cx<W>{VW::Load(xr + 3 * step), VW::Load(xi + 3 * step)}, y0, y1, y2, y3);
  y1 = Multiply(y1, w.W1);
  y2 = Multiply(y2, w.W2);
  y3 = Multiply(y3, w.W3);
}

// GroupButterfly4 with the twiddles taken from the rows w1 re .. w3 im at w,
// kFFTSpreadRow floats apart, W lanes each.
template <int W>
TARNWICK_SIMD void TwiddledButterfly4(const float* xr, const float* xi, int32_t step, const float* w, Cx<W>& y0,
                                      Cx<W>& y1, Cx<W>& y2, Cx<W>& y3) {
  using VW = Vec<W>;
  const GroupTwiddles<W> rows{{VW::Load(w), VW::Load(w + kFFTSpreadRow)},
                              {VW::Load(w + 2 * kFFTSpreadRow), VW::Load(w + 3 * kFFTSpreadRow)},
                              {VW::Load(w + 4 * kFFTSpreadRow), VW::Load(w + 5 * kFFTSpreadRow)}};
  GroupButterfly4<W>(xr, xi, step, rows, y0, y1, y2, y3);
}

// Radix-4 pass with stride s >= W (a multiple of W): W sub-transforms side
// by side. Only a pass of stride 16 or more has twiddles (n > 4),
// kFFTRadix4Group floats a group p.
template <int W, bool Interleave>
void Radix4Vector(Split in, Output out, int32_t n, int32_t s, const float* tw) {
  using VW = Vec<W>;
  const int32_t m = n / 4;
  const int32_t step = s * m;
  // Group 0: W^0 = 1, no twiddles.
  for (int32_t q = 0; q < s; q += W) {
    Cx<W> y0, y1, y2, y3;
    Butterfly4(Load<W>(in, q), Load<W>(in, q + step), Load<W>(in, q + 2 * step), Load<W>(in, q + 3 * step), y0, y1, y2,
               y3);
    Store<W, Interleave>(out, q, y0);
    Store<W, Interleave>(out, q + s, y1);
    Store<W, Interleave>(out, q + 2 * s, y2);
    Store<W, Interleave>(out, q + 3 * s, y3);
  }
  // The other groups: their inputs follow group 0's, their outputs start
  // 4 s apart. Only a closing pass interleaves, and it has no other groups.
  if constexpr (!Interleave) {
    const float* xr = in.Re + s;
    const float* xi = in.Im + s;
    float* yr = out.Buffer.Re + 4 * s;
    float* yi = out.Buffer.Im + 4 * s;
    const float* w = tw + kFFTRadix4Group;
    for (int32_t p = 1; p < m; ++p, w += kFFTRadix4Group, yr += 3 * s, yi += 3 * s) {
      const GroupTwiddles<W> t = SplatGroupTwiddles<W>(w);
#pragma GCC unroll 2
      for (int32_t q = 0; q < s; q += W, xr += W, xi += W, yr += W, yi += W) {
        Cx<W> y0, y1, y2, y3;
        GroupButterfly4<W>(xr, xi, step, t, y0, y1, y2, y3);
        VW::Store(yr, y0.Re), VW::Store(yi, y0.Im);
        VW::Store(yr + s, y1.Re), VW::Store(yi + s, y1.Im);
        VW::Store(yr + 2 * s, y2.Re), VW::Store(yi + 2 * s, y2.Im);
        VW::Store(yr + 3 * s, y3.Re), VW::Store(yi + 3 * s, y3.Im);
      }
    }
  }
}

// The radix-4 pass with stride 4 (one vector per butterfly group), its
// twiddles spread in the plan (kFFTSpreadBlock): each group's are plain loads.
void Radix4Stride4(Split in, Split out, int32_t n, const float* tw) {
  const int32_t m = n / 4;
  const int32_t step = 4 * m;
  for (int32_t p0 = 0; p0 < m; p0 += 4) {
    const float* block = tw + (p0 >> 2) * kFFTSpreadBlock;
    // The four groups of a block, unrolled: their twiddles at fixed offsets.
    for (int l = 0; l < 4; ++l) {
      const int32_t i = 4 * (p0 + l);
      CxV y0, y1, y2, y3;
      TwiddledButterfly4<4>(in.Re + i, in.Im + i, step, block + 4 * l, y0, y1, y2, y3);
      float* yr = out.Re + 4 * i;
      float* yi = out.Im + 4 * i;
      _mm_store_ps(yr, y0.Re), _mm_store_ps(yi, y0.Im), _mm_store_ps(yr + 4, y1.Re), _mm_store_ps(yi + 4, y1.Im);
      _mm_store_ps(yr + 8, y2.Re), _mm_store_ps(yi + 8, y2.Im), _mm_store_ps(yr + 12, y3.Re),
          _mm_store_ps(yi + 12, y3.Im);
    }
  }
}

// The radix-4 pass with stride 4 in vectors of W > 4 lanes: W/4 butterfly
// groups p side by side, their spread twiddles loaded as they lie, and the
// groups' outputs put in place by 128-bit lane moves.
template <int W>
void Radix4Stride4Wide(Split in, Split out, int32_t n, const float* tw) {
  using VW = Vec<W>;
  constexpr int kGroups = W / 4;
  const int32_t m = n / 4;
  const int32_t step = 4 * m;
  const float* xr = in.Re;
  const float* xi = in.Im;
  float* yr = out.Re;
  float* yi = out.Im;
  for (const float* block = tw; xr < in.Re + m * 4; block += kFFTSpreadBlock) {
    // The block's four groups, kGroups a vector.
#pragma GCC unroll 4
    for (int h = 0; h < 4; h += kGroups, xr += W, xi += W, yr += 4 * W, yi += 4 * W) {
      const float* w = block + 4 * h;
      Cx<W> y0, y1, y2, y3;
      TwiddledButterfly4<W>(xr, xi, step, w, y0, y1, y2, y3);
      VW::StoreLaneQuads(yr, y0.Re, y1.Re, y2.Re, y3.Re);
      VW::StoreLaneQuads(yi, y0.Im, y1.Im, y2.Im, y3.Im);
    }
  }
}

// The first radix-4 pass (stride 1, n/4 a multiple of 4): four butterflies p
// side by side; their outputs are transposed into place. Reads either split
// input or interleaved complex input (the real block itself), Windowed: times
// the window, element by element, as it is loaded.
template <bool Interleaved, bool Windowed>
void Radix4First(const float* interleaved, const float* window, Split in, Split out, int32_t n, const float* tw) {
  const int32_t m = n / 4;
  auto load = [&](int32_t index) -> CxV {
    if constexpr (Interleaved) {
      __m128 lo = _mm_loadu_ps(interleaved + 2 * index);
      __m128 hi = _mm_loadu_ps(interleaved + 2 * index + 4);
      if constexpr (Windowed) {
        lo = _mm_mul_ps(lo, _mm_loadu_ps(window + 2 * index));
        hi = _mm_mul_ps(hi, _mm_loadu_ps(window + 2 * index + 4));
      }
      return {_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))};
    } else {
      return {_mm_load_ps(in.Re + index), _mm_load_ps(in.Im + index)};
    }
  };
  for (int32_t p = 0; p < m; p += 4) {
    CxV a = load(p), b = load(p + m), c = load(p + 2 * m), d = load(p + 3 * m);
    CxV y0, y1, y2, y3;
    Butterfly4(a, b, c, d, y0, y1, y2, y3);
    const float* w = tw + (p >> 2) * kFFTTwiddleBlock;
    y1 = Multiply(y1, CxV{_mm_load_ps(w), _mm_load_ps(w + 4)});
    y2 = Multiply(y2, CxV{_mm_load_ps(w + 8), _mm_load_ps(w + 12)});
    y3 = Multiply(y3, CxV{_mm_load_ps(w + 16), _mm_load_ps(w + 20)});
    _MM_TRANSPOSE4_PS(y0.Re, y1.Re, y2.Re, y3.Re);
    _MM_TRANSPOSE4_PS(y0.Im, y1.Im, y2.Im, y3.Im);
    float* yr = out.Re + 4 * p;
    float* yi = out.Im + 4 * p;
    _mm_store_ps(yr, y0.Re), _mm_store_ps(yr + 4, y1.Re), _mm_store_ps(yr + 8, y2.Re), _mm_store_ps(yr + 12, y3.Re);
    _mm_store_ps(yi, y0.Im), _mm_store_ps(yi + 4, y1.Im), _mm_store_ps(yi + 8, y2.Im), _mm_store_ps(yi + 12, y3.Im);
  }
}

// The first radix-4 pass with W butterflies p side by side (n/4 a multiple
// of W), twiddles from the plain arrays `tw` (`stride` floats apart). Reads
// split input or interleaved complex input (the real block itself), as
// Radix4First.
template <int W, bool Interleaved, bool Windowed>
void Radix4FirstWide(const float* interleaved, const float* window, Split in, Split out, int32_t n, const float* tw,
                     int32_t stride) {
  using VW = Vec<W>;
  const int32_t m = n / 4;
  auto load = [&](int32_t index) -> Cx<W> {
    Cx<W> v;
    if constexpr (Interleaved && Windowed) {
      const float* x = interleaved + 2 * index;
      const float* w = window + 2 * index;
      VW::Deinterleave(VW::LoadU(x) * VW::LoadU(w), VW::LoadU(x + W) * VW::LoadU(w + W), v.Re, v.Im);
    } else if constexpr (Interleaved) {
      VW::LoadPairs(interleaved + 2 * index, v.Re, v.Im);
    } else {
      v = Load<W>(in, index);
    }
    return v;
  };
  for (int32_t p = 0; p < m; p += W) {
    Cx<W> y0, y1, y2, y3;
    Butterfly4(load(p), load(p + m), load(p + 2 * m), load(p + 3 * m), y0, y1, y2, y3);
    y1 = Multiply(y1, Cx<W>{VW::Load(tw + p), VW::Load(tw + stride + p)});
    y2 = Multiply(y2, Cx<W>{VW::Load(tw + 2 * stride + p), VW::Load(tw + 3 * stride + p)});
    y3 = Multiply(y3, Cx<W>{VW::Load(tw + 4 * stride + p), VW::Load(tw + 5 * stride + p)});
    VW::StoreQuads(out.Re + 4 * p, y0.Re, y1.Re, y2.Re, y3.Re);
    VW::StoreQuads(out.Im + 4 * p, y0.Im, y1.Im, y2.Im, y3.Im);
  }
}

// The first pass (radix 4, stride 1, n >= 16) at the widest width n allows.
template <bool Interleaved, bool Windowed = false>
void RunFirstPass(const FFTPlan* plan, const float* tables, const float* interleaved, const float* window, Split in,
                  Split out) {
  const FFTPassInfo& pass = plan->Passes[0];
  if (kWide > 4 && pass.Length / 4 % kWide == 0) {
    Radix4FirstWide<kWide, Interleaved, Windowed>(interleaved, window, in, out, pass.Length,
                                                  tables + plan->FirstTwiddles, plan->FirstStride);
  } else {
    Radix4First<Interleaved, Windowed>(interleaved, window, in, out, pass.Length, tables + pass.Twiddles);
  }
}

// The closing radix-2 pass (n = 2, stride s): y[q] = x[q] + x[q+s],
// y[q+s] = x[q] - x[q+s].
template <int W, bool Interleave>
void Radix2Vector(Split in, Output out, int32_t s) {
  for (int32_t q = 0; q < s; q += W) {
    const Cx<W> a = Load<W>(in, q), b = Load<W>(in, q + s);
    Store<W, Interleave>(out, q, Cx<W>{a.Re + b.Re, a.Im + b.Im});
    Store<W, Interleave>(out, q + s, Cx<W>{a.Re - b.Re, a.Im - b.Im});
  }
}

void Radix2Scalar(Split in, Split out, int32_t s) {
  for (int32_t q = 0; q < s; ++q) {
    const float ar = in.Re[q], ai = in.Im[q], br = in.Re[q + s], bi = in.Im[q + s];
    out.Re[q] = ar + br, out.Im[q] = ai + bi;
    out.Re[q + s] = ar - br, out.Im[q + s] = ai - bi;
  }
}

// One radix-8 column, W sub-transforms side by side: the 8-point DFT of the
// elements x + step j (j = 0 .. 7), split into a radix-2 step and two
// 4-point DFTs; put(k, y) takes output k, times the twiddle rows w when
// Twiddled. Even outputs come from the sums, odd outputs from the rotated
// differences; the inputs are loaded twice so that each half fits in the
// registers.
template <int W, bool Twiddled, typename Put>
TARNWICK_SIMD void Radix8Column(const float* xr, const float* xi, int32_t step, const float* w, typename Vec<W>::V r,
                                Put put) {
  using VW = Vec<W>;
  auto load = [&](int j) { return Cx<W>{VW::Load(xr + step * j), VW::Load(xi + step * j)}; };
  auto twiddled = [&](int k, Cx<W> y) {
    if constexpr (Twiddled) {
      const float* row = w + 2 * (k - 1) * kFFTSpreadRow;
      y = Multiply(y, Cx<W>{VW::Load(row), VW::Load(row + kFFTSpreadRow)});
    }
    put(k, y);
  };
  // Written out: the compiler keeps arrays of vectors in memory.
  auto sum = [&](int j) {
    const Cx<W> u = load(j), v = load(j + 4);
    return Cx<W>{u.Re + v.Re, u.Im + v.Im};
  };
  auto difference = [&](int j) {
    const Cx<W> u = load(j), v = load(j + 4);
    return Cx<W>{u.Re - v.Re, u.Im - v.Im};
  };
  Cx<W> y0, y2, y4, y6;
  Butterfly4(sum(0), sum(1), sum(2), sum(3), y0, y2, y4, y6);
  put(0, y0), twiddled(2, y2), twiddled(4, y4), twiddled(6, y6);

  // d[j] *= W8^j (r = 1/sqrt2): W8 = (1 - i)/sqrt2, W8^2 = -i, W8^3 = -(1 + i)/sqrt2.
  const Cx<W> d0 = difference(0), d1 = difference(1), d2 = difference(2), d3 = difference(3);
  const Cx<W> r1{r * (d1.Re + d1.Im), r * (d1.Im - d1.Re)};
  const Cx<W> r2{d2.Im, -d2.Re};
  const Cx<W> r3{r * (d3.Im - d3.Re), -r * (d3.Re + d3.Im)};
  Cx<W> y1, y3, y5, y7;
  Butterfly4(d0, r1, r2, r3, y1, y3, y5, y7);
  twiddled(1, y1), twiddled(3, y3), twiddled(5, y5), twiddled(7, y7);
}

// A radix-8 pass (stride s >= W, a multiple of W): W sub-transforms side by
// side. The closing pass (n = 8) has no twiddles; it saves a radix-2 pass
// where log2(M) is odd. A longer pass (stride 16 and more) takes the twiddle
// rows of its groups p from `tw` (kFFTRadix8Block floats a group).
template <int W, bool Interleave>
void Radix8Vector(Split in, Output out, int32_t n, int32_t s, const float* tw) {
  using VW = Vec<W>;
  const int32_t m = n / 8;
  const int32_t step = s * m;
  const float half = float(std::numbers::sqrt2 / 2.0);
  const typename VW::V r = VW::Splat(&half);
  if constexpr (Interleave) {
    // Only a closing pass interleaves: one group.
    for (int32_t q = 0; q < s; q += W) {
      Radix8Column<W, false>(in.Re + q, in.Im + q, step, nullptr, r,
                             [&](int k, Cx<W> y) { Store<W, true>(out, q + s * k, y); });
    }
  } else {
    // Group p's inputs follow group p - 1's, its outputs start 8 s apart.
    const float* xr = in.Re;
    const float* xi = in.Im;
    float* yr = out.Buffer.Re;
    float* yi = out.Buffer.Im;
    auto put = [&](int k, Cx<W> y) {
      VW::Store(yr + s * k, y.Re);
      VW::Store(yi + s * k, y.Im);
    };
    for (int32_t q = 0; q < s; q += W, xr += W, xi += W, yr += W, yi += W) {
      Radix8Column<W, false>(xr, xi, step, nullptr, r, put);
    }
    const float* w = tw + kFFTRadix8Block;
    for (int32_t p = 1; p < m; ++p, w += kFFTRadix8Block) {
      yr += 7 * s, yi += 7 * s;
      for (int32_t q = 0; q < s; q += W, xr += W, xi += W, yr += W, yi += W) {
        Radix8Column<W, true>(xr, xi, step, w, r, put);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The batched tail (see FFTKernels.h). A batch is the kFFTBatchLanes
// sub-transforms q0 .. of the next-to-last pass (stride s); `rows` points at
// q0 in the buffer, where the batch's element t lies at t s. In the scratch
// area element t of sub-transform q0 + r lies at r + kFFTBatchLanes t.

constexpr int32_t kBatch = kFFTBatchLanes;
// The next-to-last pass of a batched tail has eight groups p: radix 8 of
// length 64 or radix 4 of length 32 (then the closing pass's stride is s
// times the radix). The loops over a batch's kBatch residues are unrolled:
// they run one to four times.
constexpr int32_t kTailGroups = 8;

// The next-to-last pass, radix 8 (n = 64), for one batch.
template <int W>
void Radix8Rows(Split rows, int32_t s, Split scratch, const float* tw) {
  using VW = Vec<W>;
  const int32_t step = s * kTailGroups;
  const float half = float(std::numbers::sqrt2 / 2.0);
  const typename VW::V r = VW::Splat(&half);
  const float* xr = rows.Re;
  const float* xi = rows.Im;
  float* yr = scratch.Re;
  float* yi = scratch.Im;
#pragma GCC unroll 4
  for (int32_t q = 0; q < kBatch; q += W) {
    Radix8Column<W, false>(xr + q, xi + q, step, nullptr, r, [&](int k, Cx<W> y) {
      VW::Store(yr + q + kBatch * k, y.Re);
      VW::Store(yi + q + kBatch * k, y.Im);
    });
  }
  const float* w = tw + kFFTRadix8Block;
  for (int32_t p = 1; p < kTailGroups; ++p, w += kFFTRadix8Block) {
    xr += s, xi += s, yr += 8 * kBatch, yi += 8 * kBatch;
#pragma GCC unroll 4
    for (int32_t q = 0; q < kBatch; q += W) {
      Radix8Column<W, true>(xr + q, xi + q, step, w, r, [&](int k, Cx<W> y) {
        VW::Store(yr + q + kBatch * k, y.Re);
        VW::Store(yi + q + kBatch * k, y.Im);
      });
    }
  }
}

// The next-to-last pass, radix 4 (n = 32), for one batch.
template <int W>
void Radix4Rows(Split rows, int32_t s, Split scratch, const float* tw) {
  using VW = Vec<W>;
  const int32_t step = s * kTailGroups;
  auto put = [&](float* yr, float* yi, const Cx<W>& y0, const Cx<W>& y1, const Cx<W>& y2, const Cx<W>& y3) {
    VW::Store(yr, y0.Re), VW::Store(yi, y0.Im);
    VW::Store(yr + kBatch, y1.Re), VW::Store(yi + kBatch, y1.Im);
    VW::Store(yr + 2 * kBatch, y2.Re), VW::Store(yi + 2 * kBatch, y2.Im);
    VW::Store(yr + 3 * kBatch, y3.Re), VW::Store(yi + 3 * kBatch, y3.Im);
  };
#pragma GCC unroll 4
  for (int32_t q = 0; q < kBatch; q += W) {
    Cx<W> y0, y1, y2, y3;
    Butterfly4(Load<W>(rows, q), Load<W>(rows, q + step), Load<W>(rows, q + 2 * step), Load<W>(rows, q + 3 * step), y0,
               y1, y2, y3);
    put(scratch.Re + q, scratch.Im + q, y0, y1, y2, y3);
  }
  const float* w = tw + kFFTRadix4Group;
  const float* xr = rows.Re;
  const float* xi = rows.Im;
  float* yr = scratch.Re;
  float* yi = scratch.Im;
  for (int32_t p = 1; p < kTailGroups; ++p, w += kFFTRadix4Group) {
    xr += s, xi += s, yr += 4 * kBatch, yi += 4 * kBatch;
    const GroupTwiddles<W> t = SplatGroupTwiddles<W>(w);
#pragma GCC unroll 4
    for (int32_t q = 0; q < kBatch; q += W) {
      Cx<W> y0, y1, y2, y3;
      GroupButterfly4<W>(xr + q, xi + q, step, t, y0, y1, y2, y3);
      put(yr + q, yi + q, y0, y1, y2, y3);
    }
  }
}

// The closing radix-8 pass (n = 8) for one batch of the next-to-last pass of
// stride s and radix Groups: its sub-transform q0 + r + s u (u below Groups)
// reads the scratch area and writes element k at that index plus k s Groups,
// into `out` (the buffer the batch came from, or the real block).
template <int W, bool Interleave, int Groups>
void Radix8CloseRows(Split scratch, Output out, int32_t q0, int32_t s) {
  const int32_t stride = s * Groups;
  const float half = float(std::numbers::sqrt2 / 2.0);
  const typename Vec<W>::V r = Vec<W>::Splat(&half);
  for (int32_t u = 0; u < Groups; ++u) {
    const int32_t o = q0 + s * u;
    const float* xr = scratch.Re + kBatch * u;
    const float* xi = scratch.Im + kBatch * u;
#pragma GCC unroll 4
    for (int32_t q = 0; q < kBatch; q += W) {
      Radix8Column<W, false>(xr + q, xi + q, kBatch * Groups, nullptr, r,
                             [&](int k, Cx<W> y) { Store<W, Interleave>(out, o + q + stride * k, y); });
    }
  }
}

// Whether the plan's last two passes run batched.
bool BatchesTail(const FFTPlan* plan) {
  if (plan->PassCount < 3) return false;
  const FFTPassInfo& next = plan->Passes[plan->PassCount - 2];
  const FFTPassInfo& last = plan->Passes[plan->PassCount - 1];
  return last.Radix == 8 && last.Length == 8 && next.Stride >= 2 * kBatch && (next.Radix == 4 || next.Radix == 8) &&
         next.Length == kTailGroups * next.Radix;
}

// Writes the inverse complex FFT's result (parts swapped back) as real samples.
void InterleaveSwapped(Split z, float* x, int32_t m) {
  for (int32_t n = 0; n < m; ++n) {
    x[2 * n] = z.Im[n];
    x[2 * n + 1] = z.Re[n];
  }
}

// Runs one vector pass (stride s >= 4) into `out`, with the widest vectors
// that the stride allows.
template <bool Interleave>
void RunVectorPass(const FFTPassInfo& pass, const float* tables, Split in, Output out) {
  if (pass.Stride >= kWide) {
    if (pass.Radix == 2) {
      Radix2Vector<kWide, Interleave>(in, out, pass.Stride);
    } else if (pass.Radix == 8) {
      Radix8Vector<kWide, Interleave>(in, out, pass.Length, pass.Stride, tables + pass.Twiddles);
    } else if (kWide == 4 && !Interleave && pass.Stride == 4 && pass.Length >= 16) {
      Radix4Stride4(in, out.Buffer, pass.Length, tables + pass.Twiddles);
    } else {
      Radix4Vector<kWide, Interleave>(in, out, pass.Length, pass.Stride, tables + pass.Twiddles);
    }
  } else if (pass.Radix == 2) {
    Radix2Vector<4, Interleave>(in, out, pass.Stride);
  } else if (pass.Radix == 8) {
    Radix8Vector<4, Interleave>(in, out, pass.Length, pass.Stride, tables + pass.Twiddles);
  } else if (!Interleave && pass.Stride == 4 && pass.Length >= 16) {
    if constexpr (kWide > 4) {
      Radix4Stride4Wide<kWide>(in, out.Buffer, pass.Length, tables + pass.Twiddles);
    } else {
      Radix4Stride4(in, out.Buffer, pass.Length, tables + pass.Twiddles);
    }
  } else {
    Radix4Vector<4, Interleave>(in, out, pass.Length, pass.Stride, tables + pass.Twiddles);
  }
}

const float* Tables(const FFTPlan* plan) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(plan) + kFFTTablesOffset);
}

// The last two passes, batch by batch (see BatchesTail): the result goes back
// into `current`, or with `interleaved` set into that real block. `scratch`
// is the other buffer, whose contents the passes no longer need; a batch
// takes the first kFFTBatchFloats elements of it.
void RunBatchedTail(const FFTPlan* plan, const float* tables, Split current, Split scratch, float* interleaved) {
  const FFTPassInfo& next = plan->Passes[plan->PassCount - 2];
  const int32_t s = next.Stride;
  const float* tw = tables + next.Twiddles;
  const Output out{current, interleaved};
  for (int32_t q0 = 0; q0 < s; q0 += kBatch) {
    const Split rows{current.Re + q0, current.Im + q0};
    if (next.Radix == 8) {
      Radix8Rows<kWide>(rows, s, scratch, tw);
      if (interleaved) {
        Radix8CloseRows<kWide, true, 8>(scratch, out, q0, s);
      } else {
        Radix8CloseRows<kWide, false, 8>(scratch, out, q0, s);
      }
    } else {
      Radix4Rows<kWide>(rows, s, scratch, tw);
      if (interleaved) {
        Radix8CloseRows<kWide, true, 4>(scratch, out, q0, s);
      } else {
        Radix8CloseRows<kWide, false, 4>(scratch, out, q0, s);
      }
    }
  }
}

// Runs the passes from `first` on and returns the buffer holding the result.
// With `interleaved` set (the inverse), the result goes to that real block
// instead, parts swapped back; the closing pass writes it directly.
Split RunPasses(const FFTPlan* plan, int first, Split current, Split other, float* interleaved) {
  const float* tables = Tables(plan);
  const bool batched = BatchesTail(plan);
  const int end = batched ? plan->PassCount - 2 : plan->PassCount;
  for (int k = first; k < end; ++k) {
    const FFTPassInfo& pass = plan->Passes[k];
    const bool last = k + 1 == plan->PassCount;
    if (pass.Stride >= 4) {
      if (last && interleaved) {
        RunVectorPass<true>(pass, tables, current, Output{other, interleaved});
        return current;
      }
      RunVectorPass<false>(pass, tables, current, Output{other, nullptr});
    } else if (pass.Radix == 2) {
      Radix2Scalar(current, other, pass.Stride);
    } else if (pass.Length >= 16) {
      RunFirstPass<false>(plan, tables, nullptr, nullptr, current, other);
    } else {
      Radix4Scalar(current, other, pass.Length, pass.Stride, tables + pass.Twiddles);
    }
    std::swap(current, other);
  }
  if (batched) {
    RunBatchedTail(plan, tables, current, other, interleaved);
    return current;
  }
  if (interleaved) InterleaveSwapped(current, interleaved, plan->HalfSize);
  return current;
}

// ---------------------------------------------------------------------------
// Real-to-complex steps. With Z = FFT(z), bin k of the real block is
//   X[k] = Fe + W^k Fo,  Fe = (Z[k] + conj Z[M-k]) / 2,  Fo = (Z[k] - conj Z[M-k]) / 2i,
// with W = exp(-2 pi i / N), and X[M-k] = conj(Fe - W^k Fo). The halves are
// exact: Fo's comes with the twiddles (the plan stores W^k / 2), Fe's is the
// factor of a fused sum in the wider builds (1/2 x (Z[k] + conj Z[M-k]) + W^k Fo
// rounds as Fe + W^k Fo did).

// Bins k .. of the real block in blocks of W, with their mirrors, while a
// block ends at or before the middle bin M/2; returns the next k. `wr`, `wi`:
// W^k / 2.
template <int W>
int32_t PostForwardBlocks(Split z, float* x, int32_t m, const float* wr, const float* wi, int32_t k) {
  using VW = Vec<W>;
  using V = typename VW::V;
  const float halfValue = 0.5f;
  const V half = VW::Splat(&halfValue);
  for (; k + W - 1 <= m / 2; k += W) {
    const int32_t mirror = m - k - (W - 1);
    const V ar = VW::LoadU(z.Re + k), ai = VW::LoadU(z.Im + k);
    const V br = VW::Reverse(VW::LoadU(z.Re + mirror)), bi = VW::Reverse(VW::LoadU(z.Im + mirror));
    // Twice Fe and twice Fo.
    const V er = ar + br, ei = ai - bi;
    const V fr = ai + bi, fi = br - ar;
    const V cr = VW::LoadU(wr + k), ci = VW::LoadU(wi + k);
    const V tr = FusedMulSub(cr, fr, ci * fi), ti = FusedMulAdd(cr, fi, ci * fr);
    VW::StorePairs(x + 2 * k, FusedMulAdd(half, er, tr), FusedMulAdd(half, ei, ti));
    VW::StorePairs(x + 2 * mirror, VW::Reverse(FusedMulSub(half, er, tr)), VW::Reverse(FusedNegMulAdd(half, ei, ti)));
  }
  return k;
}

// Spectrum of the real block from Z, written in Perm packing.
void PostForward(Split z, float* x, int32_t m, const float* wr, const float* wi) {
  const float z0r = z.Re[0], z0i = z.Im[0];
  int32_t k = 1;
  if (m >= 8) {
    // M/2 is a multiple of 4, so the blocks end exactly on the middle bin.
    if constexpr (kWide > 4) k = PostForwardBlocks<kWide>(z, x, m, wr, wi, k);
    k = PostForwardBlocks<4>(z, x, m, wr, wi, k);
  }
  for (; k <= m / 2; ++k) {
    const float ar = z.Re[k], ai = z.Im[k], br = z.Re[m - k], bi = z.Im[m - k];
    const float er = 0.5f * (ar + br), ei = 0.5f * (ai - bi);
    const float fr = ai + bi, fi = br - ar;
    const float tr = wr[k] * fr - wi[k] * fi, ti = wr[k] * fi + wi[k] * fr;
    x[2 * (m - k)] = er - tr, x[2 * (m - k) + 1] = ti - ei;
    x[2 * k] = er + tr, x[2 * k + 1] = ei + ti;
  }
  x[0] = z0r + z0i;
  x[1] = z0r - z0i;
}

// The inverse's counterpart of PostForwardBlocks. `wr`, `wi`: W^k times
// `scale`, so Fo comes scaled and the scaling of Fe is the factor of a fused
// sum in the wider builds (scale x Fe + scaled Fo rounds as scale x (Fe + Fo):
// the scale is a power of two).
template <int W>
int32_t PreInverseBlocks(const float* x, Split z, int32_t m, const float* wr, const float* wi, float scale,
                         int32_t k) {
  using VW = Vec<W>;
  using V = typename VW::V;
  const V sc = VW::Splat(&scale);
  for (; k + W - 1 <= m / 2; k += W) {
    const int32_t mirror = m - k - (W - 1);
    V ar, ai, br, bi;
    VW::LoadPairs(x + 2 * k, ar, ai);
    VW::LoadPairsReversed(x + 2 * mirror, br, bi);
    const V er = ar + br, ei = ai - bi;
    const V dr = ar - br, di = ai + bi;
    const V cr = VW::LoadU(wr + k), ci = VW::LoadU(wi + k);
    const V fr = FusedMulAdd(dr, cr, di * ci), fi = FusedMulSub(di, cr, dr * ci);
    VW::StoreU(z.Im + k, FusedMulSub(sc, er, fi));
    VW::StoreU(z.Re + k, FusedMulAdd(sc, ei, fr));
    VW::StoreU(z.Im + mirror, VW::Reverse(FusedMulAdd(sc, er, fi)));
    VW::StoreU(z.Re + mirror, VW::Reverse(FusedNegMulAdd(sc, ei, fr)));
  }
  return k;
}

// Z (scaled by N, times `scale`) from a Perm-packed spectrum, stored with real
// and imaginary parts swapped for the inverse complex FFT:
//   Z[k] = Fe + i Fo,  Fe = X[k] + conj X[M-k],  Fo = (X[k] - conj X[M-k]) conj(W^k).
// `wr`, `wi`: W^k times `scale`.
void PreInverse(const float* x, Split z, int32_t m, const float* wr, const float* wi, float scale) {
  const float x0 = x[0], xm = x[1];
  int32_t k = 1;
  if (m >= 8) {
    if constexpr (kWide > 4) k = PreInverseBlocks<kWide>(x, z, m, wr, wi, scale, k);
    k = PreInverseBlocks<4>(x, z, m, wr, wi, scale, k);
  }
  for (; k <= m / 2; ++k) {
    const float ar = x[2 * k], ai = x[2 * k + 1], br = x[2 * (m - k)], bi = x[2 * (m - k) + 1];
    const float er = ar + br, ei = ai - bi;
    const float dr = ar - br, di = ai + bi;
    const float fr = dr * wr[k] + di * wi[k], fi = di * wr[k] - dr * wi[k];
    z.Im[m - k] = scale * er + fi, z.Re[m - k] = fr - scale * ei;
    z.Im[k] = scale * er - fi, z.Re[k] = scale * ei + fr;
  }
  z.Im[0] = scale * (x0 + xm);
  z.Re[0] = scale * (x0 - xm);
}

}  // namespace

namespace {

// The forward transform of `in` (times `window` when Windowed) into `out`.
template <bool Windowed>
void Forward(const FFTPlan* plan, const float* in, const float* window, float* out, float* work) {
  const int32_t m = plan->HalfSize;
  Split a, b;
  WorkArrays(work, m, a, b);
  const float* tables = Tables(plan);
  Split result;
  const FFTPassInfo& first = plan->Passes[0];
  if (first.Radix == 4 && first.Length >= 16) {
    // The first pass reads the real block directly as complex samples.
    RunFirstPass<true, Windowed>(plan, tables, in, window, a, b);
    result = RunPasses(plan, 1, b, a, nullptr);
  } else {
    for (int32_t n = 0; n < m; ++n) {
      a.Re[n] = Windowed ? in[2 * n] * window[2 * n] : in[2 * n];
      a.Im[n] = Windowed ? in[2 * n + 1] * window[2 * n + 1] : in[2 * n + 1];
    }
    result = RunPasses(plan, 0, a, b, nullptr);
  }
  const float* postRe = tables + plan->PostTwiddles;
  PostForward(result, out, m, postRe, postRe + plan->PostStride);
}

}  // namespace

void FFTForward(const FFTPlan* plan, float* data, float* work) { Forward<false>(plan, data, nullptr, data, work); }

void FFTForwardWindowed(const FFTPlan* plan, const float* in, const float* window, float* out, float* work) {
  Forward<true>(plan, in, window, out, work);
}

void FFTInverse(const FFTPlan* plan, float* data, float* work) {
  const int32_t m = plan->HalfSize;
  Split a, b;
  WorkArrays(work, m, a, b);
  const float* preRe = Tables(plan) + plan->PreTwiddles;
  PreInverse(data, a, m, preRe, preRe + plan->PostStride, plan->InverseScale);
  RunPasses(plan, 0, a, b, data);
}

}  // namespace TARNWICK_KERNEL_NS
