// One build of the row loops: compiled three times, with TARNWICK_KERNEL_BUILD
// 1, 2 and 3, into the namespaces sse2, avx2 and avx512. Everything the loops
// inline (the blend operators included) is opened inside the build's
// namespace, so no code compiled for a wider instruction set can be picked by
// the linker for another build's callers.
//
// AlphaBlend's three rows, the fill and source rows of Copy, Add and
// Subtract, the two halves of the bilinear sample, the turned blit's sample
// places and the nearest samples are written in vectors. The other loops are
// the scalar templates, compiled for the build's instruction set where that
// measured faster (KeptLoops), else the library's own scalar loops.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/YColorConversion.h"
#include "core/YGraphicsTypes.h"
#include "kernels/KernelSimd.h"
#include "graphics/YBitmap.h"
#include "graphics/YDrawer.h"
#include "graphics/YStretch.h"
#include "graphics/raster/YRowLoopBuilds.h"

namespace TARNWICK_KERNEL_NS {

#include "graphics/raster/YBlendOperators.h"
#include "graphics/raster/YRowLoops.h"

namespace {

// ---- AlphaBlend in vectors -------------------------------------------------
// A pixel's four channels widened to 16-bit lanes become
// (d x fd + v x fv) >> 8 with fd + fv <= 256, which never leaves 16 bits. The
// colour lanes take fd = 255 - e and fv = e for 0 < e < 255, and fd = 0, fv =
// 256 at e = 255, fd = 256, fv = 0 at e = 0: the standard mix with its two
// shortcuts, to the bit. The alpha lane takes fd = 256, fv = 0 (kept).
namespace rowsimd {

#if TARNWICK_KERNEL_BUILD == 1
using Vec = __m128i;
constexpr int32_t kPixels = 4;
TARNWICK_SIMD Vec Load(const void* p) { return _mm_loadu_si128(static_cast<const Vec*>(p)); }
TARNWICK_SIMD void Store(void* p, Vec v) { _mm_storeu_si128(static_cast<Vec*>(p), v); }
TARNWICK_SIMD Vec Zero() { return _mm_setzero_si128(); }
TARNWICK_SIMD Vec Lanes(int16_t b, int16_t g, int16_t r, int16_t a) { return _mm_setr_epi16(b, g, r, a, b, g, r, a); }
TARNWICK_SIMD Vec Same16(int16_t v) { return _mm_set1_epi16(v); }
TARNWICK_SIMD Vec Same32(uint32_t v) { return _mm_set1_epi32(int32_t(v)); }
TARNWICK_SIMD Vec AddSaturated8(Vec a, Vec b) { return _mm_adds_epu8(a, b); }
TARNWICK_SIMD Vec SubSaturated8(Vec a, Vec b) { return _mm_subs_epu8(a, b); }
TARNWICK_SIMD Vec WidenLow(Vec v) { return _mm_unpacklo_epi8(v, Zero()); }
TARNWICK_SIMD Vec WidenHigh(Vec v) { return _mm_unpackhi_epi8(v, Zero()); }
TARNWICK_SIMD Vec Narrow(Vec low, Vec high) { return _mm_packus_epi16(low, high); }
TARNWICK_SIMD Vec Mul16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
TARNWICK_SIMD Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
TARNWICK_SIMD Vec Sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
TARNWICK_SIMD Vec Shift8(Vec v) { return _mm_srli_epi16(v, 8); }
TARNWICK_SIMD Vec Equal16(Vec a, Vec b) { return _mm_cmpeq_epi16(a, b); }
TARNWICK_SIMD Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
TARNWICK_SIMD Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
TARNWICK_SIMD bool AllSet(Vec v) { return _mm_movemask_epi8(v) == 0xFFFF; }
// Each pixel's alpha lane copied to its four lanes.
TARNWICK_SIMD Vec SpreadAlpha(Vec v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
// Four bytes from p in the low lane.
TARNWICK_SIMD Vec Load32(const void* p) {
  uint32_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return _mm_cvtsi32_si128(int32_t(bytes));
}
// kPixels coverage bytes, each copied to the four bytes of its pixel; and
// whether they are all 0.
TARNWICK_SIMD Vec SpreadCoverage(const uint8_t* c) {
  const Vec pairs = _mm_unpacklo_epi8(Load32(c), Load32(c));
  return _mm_unpacklo_epi16(pairs, pairs);
}
TARNWICK_SIMD bool NoCoverage(const uint8_t* c) {
  uint32_t bytes;
  std::memcpy(&bytes, c, sizeof bytes);
  return bytes == 0;
}
// Two bilinear pairs: pixel pair k (row[column[k]] and the one after it) of
// the kPixels / 2 pairs, as the left pixels in the low half and the right
// ones in the high half; and their weights, each spread to its pixel's four
// 16-bit lanes.
TARNWICK_SIMD Vec LoadPair(const YColor* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
TARNWICK_SIMD Vec Pairs(const YColor* row, const int32_t* column) {
  return _mm_shuffle_epi32(_mm_unpacklo_epi64(LoadPair(row + column[0]), LoadPair(row + column[1])), 0xD8);
}
TARNWICK_SIMD Vec PairWeights(const uint16_t* weight) {
  const Vec pairs = _mm_unpacklo_epi16(Load32(weight), Load32(weight));
  return _mm_unpacklo_epi32(pairs, pairs);
}
// Two mixed halves of kPixels / 2 pixels back into kPixels in order.
TARNWICK_SIMD Vec NarrowHalves(Vec low, Vec high) { return _mm_packus_epi16(low, high); }
// The pixels row[column[0]] ... row[column[kPixels - 1]].
TARNWICK_SIMD Vec Gathered(const YColor* row, const int32_t* column) {
  const Vec low = _mm_unpacklo_epi32(Load32(row + column[0]), Load32(row + column[1]));
  return _mm_unpacklo_epi64(low, _mm_unpacklo_epi32(Load32(row + column[2]), Load32(row + column[3])));
}
// The alpha of each pixel of raw's low (High false) or high half, whose
// widened lanes are given, in its three colour lanes and 0 in its alpha lane.
template <bool High>
TARNWICK_SIMD Vec ColourAlpha(Vec, Vec widened) {
  return And(SpreadAlpha(widened), Lanes(-1, -1, -1, 0));
}
// a where mask is set, else b.
TARNWICK_SIMD Vec Select(Vec mask, Vec a, Vec b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
TARNWICK_SIMD Vec MulHigh16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
TARNWICK_SIMD Vec Down16In32(Vec v) { return _mm_srli_epi32(v, 16); }
TARNWICK_SIMD Vec Down24In32(Vec v) { return _mm_srli_epi32(v, 24); }
TARNWICK_SIMD Vec Up16In32(Vec v) { return _mm_slli_epi32(v, 16); }
TARNWICK_SIMD Vec Up8(Vec v) { return _mm_slli_epi16(v, 8); }
TARNWICK_SIMD bool AnySet(Vec v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, Zero())) != 0xFFFF; }
// Single floats, one per pixel; comparisons are ordered (false with a NaN),
// as the scalar operators are, and give all-ones lanes.
using VecF = __m128;
TARNWICK_SIMD VecF SameF(float v) { return _mm_set1_ps(v); }
TARNWICK_SIMD VecF AddF(VecF a, VecF b) { return _mm_add_ps(a, b); }
TARNWICK_SIMD VecF SubF(VecF a, VecF b) { return _mm_sub_ps(a, b); }
TARNWICK_SIMD VecF MulF(VecF a, VecF b) { return _mm_mul_ps(a, b); }
TARNWICK_SIMD Vec LessF(VecF a, VecF b) { return _mm_castps_si128(_mm_cmplt_ps(a, b)); }
TARNWICK_SIMD Vec GreaterF(VecF a, VecF b) { return _mm_castps_si128(_mm_cmpgt_ps(a, b)); }
TARNWICK_SIMD Vec NotBelowF(VecF a, VecF b) { return _mm_castps_si128(_mm_cmpge_ps(a, b)); }
TARNWICK_SIMD VecF ToFloat(Vec v) { return _mm_cvtepi32_ps(v); }
TARNWICK_SIMD Vec Truncate(VecF v) { return _mm_cvttps_epi32(v); }
// first, first + 1, ... in the 32-bit lanes.
TARNWICK_SIMD Vec Ramp(int32_t first) { return _mm_add_epi32(_mm_set1_epi32(first), _mm_setr_epi32(0, 1, 2, 3)); }
TARNWICK_SIMD Vec Add32(Vec a, Vec b) { return _mm_add_epi32(a, b); }
// The low 32 bits of the lanes' products, from the even and odd products.
TARNWICK_SIMD Vec Mul32(Vec a, Vec b) {
  const Vec even = _mm_mul_epu32(a, b), odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
}
// Two rows of 32-bit lanes, each 0 to 32767, as 16-bit values.
TARNWICK_SIMD void Store16(uint16_t* a, uint16_t* b, Vec va, Vec vb) {
  const Vec both = _mm_packs_epi32(va, vb);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(a), both);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(b), _mm_unpackhi_epi64(both, both));
}
// 1 for each lane of mask that is clear, 0 for each that is set.
TARNWICK_SIMD void StoreClear8(uint8_t* p, Vec mask) {
  const Vec words = _mm_packs_epi32(mask, mask);
  const int32_t bytes = _mm_cvtsi128_si32(_mm_add_epi8(_mm_packs_epi16(words, words), _mm_set1_epi8(1)));
  std::memcpy(p, &bytes, sizeof bytes);
}
#else  // the AVX2 build, and the AVX-512 build at the same width
using Vec = __m256i;
constexpr int32_t kPixels = 8;
TARNWICK_SIMD Vec Load(const void* p) { return _mm256_loadu_si256(static_cast<const Vec*>(p)); }
TARNWICK_SIMD void Store(void* p, Vec v) { _mm256_storeu_si256(static_cast<Vec*>(p), v); }
TARNWICK_SIMD Vec Zero() { return _mm256_setzero_si256(); }
TARNWICK_SIMD Vec Lanes(int16_t b, int16_t g, int16_t r, int16_t a) {
  return _mm256_setr_epi16(b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a);
}
TARNWICK_SIMD Vec Same16(int16_t v) { return _mm256_set1_epi16(v); }
TARNWICK_SIMD Vec Same32(uint32_t v) { return _mm256_set1_epi32(int32_t(v)); }
TARNWICK_SIMD Vec AddSaturated8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }
TARNWICK_SIMD Vec SubSaturated8(Vec a, Vec b) { return _mm256_subs_epu8(a, b); }
// Within each 128-bit half, as Narrow packs back.
TARNWICK_SIMD Vec WidenLow(Vec v) { return _mm256_unpacklo_epi8(v, Zero()); }
TARNWICK_SIMD Vec WidenHigh(Vec v) { return _mm256_unpackhi_epi8(v, Zero()); }
TARNWICK_SIMD Vec Narrow(Vec low, Vec high) { return _mm256_packus_epi16(low, high); }
TARNWICK_SIMD Vec Mul16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
TARNWICK_SIMD Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
TARNWICK_SIMD Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
TARNWICK_SIMD Vec Shift8(Vec v) { return _mm256_srli_epi16(v, 8); }
TARNWICK_SIMD Vec Equal16(Vec a, Vec b) { return _mm256_cmpeq_epi16(a, b); }
TARNWICK_SIMD Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
TARNWICK_SIMD Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
TARNWICK_SIMD bool AllSet(Vec v) { return uint32_t(_mm256_movemask_epi8(v)) == 0xFFFFFFFFu; }
TARNWICK_SIMD Vec SpreadAlpha(Vec v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF); }
TARNWICK_SIMD Vec SpreadCoverage(const uint8_t* c) {
  const Vec wide = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c)));
  const Vec firstByte = _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4, 4, 4, 8,
                                         8, 8, 8, 12, 12, 12, 12);
  return _mm256_shuffle_epi8(wide, firstByte);
}
TARNWICK_SIMD bool NoCoverage(const uint8_t* c) {
  uint64_t bytes;
  std::memcpy(&bytes, c, sizeof bytes);
  return bytes == 0;
}
// Four bilinear pairs: each 128-bit half holds two, left pixels first.
TARNWICK_SIMD __m128i LoadPair(const YColor* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
TARNWICK_SIMD Vec Pairs(const YColor* row, const int32_t* column) {
  const __m128i first = _mm_unpacklo_epi64(LoadPair(row + column[0]), LoadPair(row + column[1]));
  const __m128i second = _mm_unpacklo_epi64(LoadPair(row + column[2]), LoadPair(row + column[3]));
  return _mm256_shuffle_epi32(_mm256_set_m128i(second, first), 0xD8);
}
TARNWICK_SIMD Vec PairWeights(const uint16_t* weight) {
  const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight));
  const __m128i pairs = _mm_unpacklo_epi16(w, w);
  return _mm256_set_m128i(_mm_unpackhi_epi32(pairs, pairs), _mm_unpacklo_epi32(pairs, pairs));
}
// Eight pixels picked one by one: on the development machine (AMD, AVX-512)
// that ran about a fifth faster than the gather instruction.
TARNWICK_SIMD int32_t PixelAt(const YColor* row, int32_t column) {
  uint32_t bytes;
  std::memcpy(&bytes, row + column, sizeof bytes);
  return int32_t(bytes);
}
TARNWICK_SIMD __m128i Gathered4(const YColor* row, const int32_t* column) {
  const __m128i first = _mm_insert_epi32(_mm_cvtsi32_si128(PixelAt(row, column[0])), PixelAt(row, column[1]), 1);
  return _mm_insert_epi32(_mm_insert_epi32(first, PixelAt(row, column[2]), 2), PixelAt(row, column[3]), 3);
}
TARNWICK_SIMD Vec Gathered(const YColor* row, const int32_t* column) {
  return _mm256_set_m128i(Gathered4(row, column + 4), Gathered4(row, column));
}
// Packing works per 128-bit half, so the pixels come out as 0 1 4 5 2 3 6 7;
// the quarter swap puts them back.
TARNWICK_SIMD Vec NarrowHalves(Vec low, Vec high) {
  return _mm256_permute4x64_epi64(_mm256_packus_epi16(low, high), 0xD8);
}
// The alpha of each pixel in a half, picked from the raw bytes: in its colour
// lanes, 0 in its alpha lane.
template <bool High>
TARNWICK_SIMD Vec ColourAlpha(Vec raw, Vec) {
  constexpr char a = High ? 11 : 3, b = High ? 15 : 7, z = -128;
  return _mm256_shuffle_epi8(raw, _mm256_setr_epi8(a, z, a, z, a, z, z, z, b, z, b, z, b, z, z, z, a, z, a, z, a, z, z,
                                                   z, b, z, b, z, b, z, z, z));
}
TARNWICK_SIMD Vec Select(Vec mask, Vec a, Vec b) { return _mm256_blendv_epi8(b, a, mask); }
TARNWICK_SIMD Vec MulHigh16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
TARNWICK_SIMD Vec Down16In32(Vec v) { return _mm256_srli_epi32(v, 16); }
TARNWICK_SIMD Vec Down24In32(Vec v) { return _mm256_srli_epi32(v, 24); }
TARNWICK_SIMD Vec Up16In32(Vec v) { return _mm256_slli_epi32(v, 16); }
TARNWICK_SIMD Vec Up8(Vec v) { return _mm256_slli_epi16(v, 8); }
TARNWICK_SIMD bool AnySet(Vec v) { return !_mm256_testz_si256(v, v); }
using VecF = __m256;
TARNWICK_SIMD VecF SameF(float v) { return _mm256_set1_ps(v); }
TARNWICK_SIMD VecF AddF(VecF a, VecF b) { return _mm256_add_ps(a, b); }
TARNWICK_SIMD VecF SubF(VecF a, VecF b) { return _mm256_sub_ps(a, b); }
TARNWICK_SIMD VecF MulF(VecF a, VecF b) { return _mm256_mul_ps(a, b); }
TARNWICK_SIMD Vec LessF(VecF a, VecF b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LT_OQ)); }
TARNWICK_SIMD Vec GreaterF(VecF a, VecF b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ)); }
TARNWICK_SIMD Vec NotBelowF(VecF a, VecF b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GE_OQ)); }
TARNWICK_SIMD VecF ToFloat(Vec v) { return _mm256_cvtepi32_ps(v); }
TARNWICK_SIMD Vec Truncate(VecF v) { return _mm256_cvttps_epi32(v); }
TARNWICK_SIMD Vec Ramp(int32_t first) {
  return _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
TARNWICK_SIMD Vec Add32(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
TARNWICK_SIMD Vec Mul32(Vec a, Vec b) { return _mm256_mullo_epi32(a, b); }
// Packing works per 128-bit half (a0-3 b0-3 a4-7 b4-7); the quarter swap
// puts each row's eight together.
TARNWICK_SIMD void Store16(uint16_t* a, uint16_t* b, Vec va, Vec vb) {
  const Vec both = _mm256_permute4x64_epi64(_mm256_packs_epi32(va, vb), 0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(a), _mm256_castsi256_si128(both));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm256_extracti128_si256(both, 1));
}
TARNWICK_SIMD void StoreClear8(uint8_t* p, Vec mask) {
  const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(mask), _mm256_extracti128_si256(mask, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_add_epi8(_mm_packs_epi16(words, words), _mm_set1_epi8(1)));
}
#endif

// (d x fd + v x fv) >> 8 on widened lanes.
TARNWICK_SIMD Vec MixLanes(Vec d, Vec fd, Vec v, Vec fv) { return Shift8(Add16(Mul16(d, fd), Mul16(v, fv))); }

// Fill: one weight for the whole run, so the colour's share is worked out once.
inline void FillAlphaBlend(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  if (e == 0) return;
  const int16_t fv = int16_t(e == 255 ? 256 : e), fd = int16_t(e == 255 ? 0 : 255 - e);
  const Vec keep = Lanes(fd, fd, fd, 256);
  const Vec share = Lanes(int16_t(color.Blue * fv), int16_t(color.Green * fv), int16_t(color.Red * fv), 0);
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    const Vec d = Load(pixel + i);
    const Vec low = Shift8(Add16(Mul16(WidenLow(d), keep), share));
    const Vec high = Shift8(Add16(Mul16(WidenHigh(d), keep), share));
    Store(pixel + i, Narrow(low, high));
  }
  FillRowWith<YBlend::AlphaBlend>(pixel + i, count - i, color, e);
}

// The weights of widened pixels from their weights w (0 to 255): fd = 255 -
// w and fv = w, except that w 0 gives fd 256, fv 0 (the pixel kept) and w 255
// gives fd 0, fv 256 (the value taken), so MixLanes needs no selections for
// the shortcuts. A lane at w 0 (an alpha lane) keeps its pixel.
TARNWICK_SIMD void Weights(Vec w, Vec& fd, Vec& fv) {
  fv = Sub16(w, Equal16(w, Same16(255)));
  fd = Sub16(Sub16(Same16(255), w), Equal16(w, Zero()));
}

// Source row: each pixel's weight w from its own alpha and the opacity (at
// opacity 255 the alpha itself), in the colour lanes only (0 in the alpha
// lane, which is kept).
template <bool Full, bool High>
TARNWICK_SIMD Vec AlphaBlendHalf(Vec s, Vec d, Vec scale, Vec& any) {
  const Vec sw = High ? WidenHigh(s) : WidenLow(s), dw = High ? WidenHigh(d) : WidenLow(d);
  Vec w = ColourAlpha<High>(s, sw);
  if constexpr (!Full) w = Shift8(Mul16(Add16(w, Same16(1)), scale));
  any = Or(any, w);
  Vec fd, fv;
  Weights(w, fd, fv);
  return MixLanes(dw, fd, sw, fv);
}

#if TARNWICK_KERNEL_BUILD == 1
// The SSE2 build mixes its four pixels without widening them, as two sets of
// 16-bit lanes: blue and red (the even bytes, masked) and green and alpha (the
// odd bytes, moved down, whose mix has its result in the high byte already).
// Each pixel's weight is worked out once in its 32-bit lane and copied to
// both of its lanes; green and alpha take it in the low lane only, so alpha
// is kept. Without the unpacking and packing (and the selections of the
// widened loop) that is a fifth fewer instructions a block, which SSE2, with
// no three-operand forms, pays for in copies.
template <bool Full>
bool SourceAlphaBlendAt(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  const Vec scale = Same16(int16_t(opacity & 0xFF)), evenBytes = Same16(0x00FF), oddBytes = Same16(int16_t(0xFF00));
  const Vec lowLane = Same32(0xFFFF), alphaKeep = Same32(0x01000000u), one = Same32(1);
  Vec any = Zero();
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    const Vec s = Load(from + i), d = Load(pixel + i);
    Vec w = Down24In32(s);
    if constexpr (!Full) w = Shift8(Mul16(Add32(w, one), scale));
    any = Or(any, w);
    Vec fd, fv;
    Weights(Or(w, Up16In32(w)), fd, fv);
    const Vec even = MixLanes(And(d, evenBytes), fd, And(s, evenBytes), fv);
    const Vec odd = Add16(Mul16(Shift8(d), Or(And(fd, lowLane), alphaKeep)), Mul16(Shift8(s), And(fv, lowLane)));
    Store(pixel + i, Or(even, And(odd, oddBytes)));
  }
  return BlendSourceRowWith<YBlend::AlphaBlend>(pixel + i, from + i, count - i, opacity) || AnySet(any);
}
#else
template <bool Full>
bool SourceAlphaBlendAt(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  const Vec scale = Same16(int16_t(opacity & 0xFF));
  Vec any = Zero();
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    const Vec s = Load(from + i), d = Load(pixel + i);
    Store(pixel + i,
          Narrow(AlphaBlendHalf<Full, false>(s, d, scale, any), AlphaBlendHalf<Full, true>(s, d, scale, any)));
  }
  return BlendSourceRowWith<YBlend::AlphaBlend>(pixel + i, from + i, count - i, opacity) || AnySet(any);
}
#endif

inline bool SourceAlphaBlend(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  return (opacity & 0xFF) == 255 ? SourceAlphaBlendAt<true>(pixel, from, count, opacity)
                                 : SourceAlphaBlendAt<false>(pixel, from, count, opacity);
}

// Mask row: each pixel's weight from the colour's alpha and its coverage
// byte; a block without coverage is left as it is (glyph masks are mostly
// empty).
inline bool MaskAlphaBlend(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color) {
  const Vec scale = Same16(int16_t(color.Alpha + 1));
  const Vec ink = Lanes(color.Blue, color.Green, color.Red, color.Alpha), zero = Zero();
  const Vec colourLanes = Lanes(-1, -1, -1, 0);
  bool written = false;
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    if (NoCoverage(coverage + i)) continue;
    const Vec c = SpreadCoverage(coverage + i), d = Load(pixel + i);
    const Vec wLow = Shift8(Mul16(WidenLow(c), scale)), wHigh = Shift8(Mul16(WidenHigh(c), scale));
    written |= !AllSet(And(Equal16(wLow, zero), Equal16(wHigh, zero)));
    Vec fdLow, fvLow, fdHigh, fvHigh;
    Weights(And(wLow, colourLanes), fdLow, fvLow);
    Weights(And(wHigh, colourLanes), fdHigh, fvHigh);
    Store(pixel + i, Narrow(MixLanes(WidenLow(d), fdLow, ink, fvLow), MixLanes(WidenHigh(d), fdHigh, ink, fvHigh)));
  }
  return BlendMaskRowWith<YBlend::AlphaBlend>(pixel + i, coverage + i, count - i, color) || written;
}

// ---- Copy, Add and Subtract in vectors ---------------------------------------
// Copy stores one pixel value; Add and Subtract fold the weight into the
// colour's share, so each is a saturating byte add or subtract of that share
// (its alpha byte 0).

// Four blocks a step: one at a time, the loop's own steps held the 64 x 64
// fill of the AVX2 build to pixman's speed; two a step made it about a
// sixth faster, four a little more.
inline void FillCopy(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  const YBlend::Copy op(color, e);
  const Vec value = Same32(op.Value.GetValue());
  int32_t i = 0;
  for (; i + 4 * kPixels <= count; i += 4 * kPixels) {
    Store(pixel + i, value);
    Store(pixel + i + kPixels, value);
    Store(pixel + i + 2 * kPixels, value);
    Store(pixel + i + 3 * kPixels, value);
  }
  for (; i + kPixels <= count; i += kPixels) Store(pixel + i, value);
  FillRowWith<YBlend::Copy>(pixel + i, count - i, color, e);
}

// Four blocks a step, as the Copy fill.
template <class Operator, Vec (*Apply)(Vec, Vec)>
void FillSaturated(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  const Operator op(color, e);
  const Vec share = Same32(YColor{uint8_t(op.B), uint8_t(op.G), uint8_t(op.R), 0}.GetValue());
  auto block = [&](int32_t at) { Store(pixel + at, Apply(Load(pixel + at), share)); };
  int32_t i = 0;
  for (; i + 4 * kPixels <= count; i += 4 * kPixels) {
    block(i);
    block(i + kPixels);
    block(i + 2 * kPixels);
    block(i + 3 * kPixels);
  }
  for (; i + kPixels <= count; i += kPixels) block(i);
  FillRowWith<Operator>(pixel + i, count - i, color, e);
}

// The weights of widened source pixels: ((alpha + 1) x opacity) >> 8 in all
// four lanes of each pixel.
TARNWICK_SIMD Vec SourceWeights(Vec widened, Vec scale) {
  return Shift8(Mul16(Add16(SpreadAlpha(widened), Same16(1)), scale));
}

// Copy writes the source's colour with alpha w, also where w is 0; at
// opacity 255 w is the alpha itself, so the blocks are copied as they are.
inline bool SourceCopy(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  const Vec scale = Same16(int16_t(opacity & 0xFF)), alpha = Same32(0xFF000000u), colour = Same32(0x00FFFFFFu);
  int32_t i = 0;
  if ((opacity & 0xFF) == 255)
    for (; i + 2 * kPixels <= count; i += 2 * kPixels) {
      const Vec a = Load(from + i), b = Load(from + i + kPixels);
      Store(pixel + i, a);
      Store(pixel + i + kPixels, b);
    }
  for (; i + kPixels <= count; i += kPixels) {
    const Vec s = Load(from + i);
    const Vec w = Narrow(SourceWeights(WidenLow(s), scale), SourceWeights(WidenHigh(s), scale));
    Store(pixel + i, Or(And(w, alpha), And(s, colour)));
  }
  return BlendSourceRowWith<YBlend::Copy>(pixel + i, from + i, count - i, opacity) || i > 0;
}

// Add and Subtract: each source pixel's share ((channel + 1) x w) >> 8 added
// to or subtracted from the pixel, as the high half of (channel + 1) times
// w << 8; w << 8 is ((alpha + 1) x opacity) with its low byte cleared, 0 in
// the alpha lane.
template <bool High>
TARNWICK_SIMD Vec ShareHalf(Vec s, Vec scale, Vec& any) {
  const Vec sw = High ? WidenHigh(s) : WidenLow(s);
  const Vec wHigh = And(Mul16(Add16(ColourAlpha<High>(s, sw), Same16(1)), scale), Same16(int16_t(0xFF00)));
  any = Or(any, wHigh);
  return MulHigh16(Add16(sw, Same16(1)), wHigh);
}

// At opacity 255 the shares need no widening: the channels stay in place as
// two 16-bit lanes per pixel (blue and red low, green and alpha high).
#if TARNWICK_KERNEL_BUILD == 1
// The alpha byte already sits as w << 8 in the high lane, moved down for the
// low one and cleared for the alpha channel.
TARNWICK_SIMD Vec FullShares(Vec s) {
  const Vec one = Same16(1);
  const Vec alpha = And(s, Same32(0xFF000000u)), low = Down16In32(alpha);
  const Vec even = MulHigh16(Add16(And(s, Same16(0x00FF)), one), Or(alpha, low));
  const Vec odd = MulHigh16(Add16(Shift8(s), one), low);
  return Or(even, Up8(odd));
}
#else
// Blue and red take w << 8 picked into both lanes and keep the high half of
// the product; green takes w itself in the low lane (0 in the alpha lane), so
// its share is the high byte of the plain product, already in place, and one
// byte blend joins the two.
TARNWICK_SIMD Vec FullShares(Vec s) {
  constexpr char z = -128;
  const Vec one = Same16(1);
  const Vec alphaUp = _mm256_shuffle_epi8(s, _mm256_setr_epi8(z, 3, z, 3, z, 7, z, 7, z, 11, z, 11, z, 15, z, 15, z, 3,
                                                              z, 3, z, 7, z, 7, z, 11, z, 11, z, 15, z, 15));
  const Vec even = MulHigh16(Add16(And(s, Same16(0x00FF)), one), alphaUp);
  const Vec odd = Mul16(Add16(Shift8(s), one), _mm256_srli_epi32(s, 24));
  return Select(Same16(int16_t(0xFF00)), odd, even);
}
#endif

// The shares of kPixels source pixels. At opacity 255 a pixel is written
// where its alpha is above 0, so the raw source bytes are collected in any
// and their alpha bytes looked at once, after the row (WrittenBy).
template <bool Full>
TARNWICK_SIMD Vec SaturatedShares(Vec s, Vec scale, Vec& any) {
  if constexpr (Full) {
    any = Or(any, s);
    return FullShares(s);
  } else {
    return Narrow(ShareHalf<false>(s, scale, any), ShareHalf<true>(s, scale, any));
  }
}
template <bool Full>
TARNWICK_SIMD bool WrittenBy(Vec any) {
  return AnySet(Full ? And(any, Same32(0xFF000000u)) : any);
}

#if TARNWICK_KERNEL_BUILD != 1
// A long run (kLongRun pixels or more) in whole blocks of kBlock pixels,
// block(at) giving the blended block at at from the pixels as they are and
// store(at, block) storing it. Its target first steps to the next boundary
// of a block's size, so the blocks after load and store whole vectors of
// the target (a run may start at any pixel of a row, and a block across two
// cache lines costs both); the first block goes as it lies, and the
// pixels that do not fill a block go with the last kBlock as one block. Those
// two blocks overlap blocks of the run: each is worked out before any store
// reaches its pixels and stored after, so the overlap gets the same bytes
// twice and no pixel is blended twice. Shorter runs keep the plain loop: on a
// row of a few blocks the extra block and the set-up cost more than the
// alignment gains (at 256 bits, rows of 512 pixels measured no faster; whole
// blits of 64 x 64 and more gained 6 to 12 %).
constexpr int32_t kLongRun = 1024;

template <int32_t kBlock, class Block, class StoreBlock>
TARNWICK_SIMD void BlendLongRun(YColor* pixel, int32_t count, Block&& block, StoreBlock&& store) {
  constexpr int32_t kBytes = kBlock * int32_t(sizeof(YColor));
  const int32_t off = int32_t(reinterpret_cast<uintptr_t>(pixel) % kBytes);
  decltype(block(0)) head{}, tail{};
  if (off != 0) head = block(0);
  int32_t i = off == 0 ? 0 : (kBytes - off) / int32_t(sizeof(YColor));
  const bool rest = (count - i) % kBlock != 0;
  if (rest) tail = block(count - kBlock);
  for (; i + 2 * kBlock <= count; i += 2 * kBlock) {
    const auto a = block(i), b = block(i + kBlock);
    store(i, a);
    store(i + kBlock, b);
  }
  if (i + kBlock <= count) store(i, block(i));
  if (off != 0) store(0, head);
  if (rest) store(count - kBlock, tail);
}

template <class Operator, Vec (*Apply)(Vec, Vec), bool Full>
bool SourceSaturatedAt(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity);

// A long run on its own, so the short rows' loop keeps its lean set-up. At
// opacity 255 the blocks before the first pixel with alpha change nothing
// and are passed over; from that block on the run is written, so its blocks
// collect no flag.
template <class Operator, Vec (*Apply)(Vec, Vec), bool Full>
[[gnu::noinline]] bool SourceLongRun(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  const Vec scale = Same16(int16_t(opacity & 0xFF));
  Vec any = Zero();
  if constexpr (Full) {
    int32_t first = 0;
    while (first + kPixels <= count && !AnySet(And(Load(from + first), Same32(0xFF000000u)))) first += kPixels;
    pixel += first;
    from += first;
    count -= first;
    if (count < kLongRun) return SourceSaturatedAt<Operator, Apply, Full>(pixel, from, count, opacity);
    BlendLongRun<kPixels>(
        pixel, count, [&](int32_t at) { return Apply(Load(pixel + at), FullShares(Load(from + at))); },
        [&](int32_t at, Vec v) { Store(pixel + at, v); });
    return true;
  } else {
    BlendLongRun<kPixels>(
        pixel, count,
        [&](int32_t at) { return Apply(Load(pixel + at), SaturatedShares<Full>(Load(from + at), scale, any)); },
        [&](int32_t at, Vec v) { Store(pixel + at, v); });
    return WrittenBy<Full>(any);
  }
}
#endif

template <class Operator, Vec (*Apply)(Vec, Vec), bool Full>
bool SourceSaturatedAt(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
#if TARNWICK_KERNEL_BUILD != 1
  if (count >= kLongRun) return SourceLongRun<Operator, Apply, Full>(pixel, from, count, opacity);
#endif
  const Vec scale = Same16(int16_t(opacity & 0xFF));
  Vec any = Zero();
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels)
    Store(pixel + i, Apply(Load(pixel + i), SaturatedShares<Full>(Load(from + i), scale, any)));
  return BlendSourceRowWith<Operator>(pixel + i, from + i, count - i, opacity) || WrittenBy<Full>(any);
}

// A short run at opacity 255 whose first block has alpha (the usual row):
// it is written, so its blocks collect no flag, and they go two a step. A
// first block without alpha takes the loop above, flag and all. The blocks
// are the ten vector operations of the shares and the add or subtract, so
// on rows of a few blocks the flag's OR and the loop's own steps were a
// tenth of the row.
template <class Operator, Vec (*Apply)(Vec, Vec)>
bool SourceSaturatedFull(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
#if TARNWICK_KERNEL_BUILD != 1
  if (count >= kLongRun) return SourceLongRun<Operator, Apply, true>(pixel, from, count, opacity);
#endif
  if (count < kPixels || !AnySet(And(Load(from), Same32(0xFF000000u))))
    return SourceSaturatedAt<Operator, Apply, true>(pixel, from, count, opacity);
  auto block = [&](int32_t at) { Store(pixel + at, Apply(Load(pixel + at), FullShares(Load(from + at)))); };
  int32_t i = 0;
  for (; i + 2 * kPixels <= count; i += 2 * kPixels) {
    block(i);
    block(i + kPixels);
  }
  if (i + kPixels <= count) {
    block(i);
    i += kPixels;
  }
  BlendSourceRowWith<Operator>(pixel + i, from + i, count - i, opacity);
  return true;
}

template <class Operator, Vec (*Apply)(Vec, Vec)>
bool SourceSaturated(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  return (opacity & 0xFF) == 255 ? SourceSaturatedFull<Operator, Apply>(pixel, from, count, opacity)
                                 : SourceSaturatedAt<Operator, Apply, false>(pixel, from, count, opacity);
}

// ---- The bilinear sample in vectors -----------------------------------------
// (a x (256 - w) + b x w + 128) >> 8 on widened lanes: at most 255 x 256 + 128,
// so the 16-bit products and sums are exact.
TARNWICK_SIMD Vec MixLinearLanes(Vec a, Vec b, Vec w) {
  return Shift8(Add16(Add16(Mul16(a, Sub16(Same16(256), w)), Mul16(b, w)), Same16(128)));
}

inline void StretchLinearRow(YColor* out, const YColor* row, const int32_t* column, const uint16_t* weight,
                             int32_t count) {
  constexpr int32_t kHalf = kPixels / 2;
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    const Vec first = Pairs(row, column + i), second = Pairs(row, column + i + kHalf);
    const Vec low = MixLinearLanes(WidenLow(first), WidenHigh(first), PairWeights(weight + i));
    const Vec high = MixLinearLanes(WidenLow(second), WidenHigh(second), PairWeights(weight + i + kHalf));
    Store(out + i, NarrowHalves(low, high));
  }
  StretchRowLinear(out + i, row, column + i, weight + i, count - i);
}

inline void MixLinearRows(YColor* out, const YColor* top, const YColor* bottom, int32_t count, uint32_t weight) {
  const Vec w = Same16(int16_t(weight));
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) {
    const Vec t = Load(top + i), b = Load(bottom + i);
    Store(out + i, Narrow(MixLinearLanes(WidenLow(t), WidenLow(b), w), MixLinearLanes(WidenHigh(t), WidenHigh(b), w)));
  }
  MixRowsLinear(out + i, top + i, bottom + i, count - i, weight);
}

// Each pixel's pairs from its own place: across, then down at its own weight
// (the across mixes stay widened, within a byte).
inline void SampleLinearRow(YColor* out, const YColor* pixels, int32_t stride, const int32_t* offset,
                            const uint16_t* weightX, const uint16_t* weightY, int32_t count) {
  constexpr int32_t kHalf = kPixels / 2;
  auto half = [&](int32_t at) {
    const Vec top = Pairs(pixels, offset + at), bottom = Pairs(pixels + stride, offset + at);
    const Vec across = PairWeights(weightX + at);
    return MixLinearLanes(MixLinearLanes(WidenLow(top), WidenHigh(top), across),
                          MixLinearLanes(WidenLow(bottom), WidenHigh(bottom), across), PairWeights(weightY + at));
  };
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) Store(out + i, NarrowHalves(half(i), half(i + kHalf)));
  SampleRowLinear(out + i, pixels, stride, offset + i, weightX + i, weightY + i, count - i);
}

// ---- The nearest samples in vectors ------------------------------------------
inline void GatherNearestRow(YColor* out, const YColor* row, const int32_t* column, int32_t count) {
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) Store(out + i, Gathered(row, column + i));
  GatherRowNearest(out + i, row, column + i, count - i);
}

// ---- The turned blit's sample places in vectors -------------------------------
// YStretchIndex::LinearIndex and LinearWeight on kPixels positions: the same
// single-float operations in the same order, the branches as selections.
TARNWICK_SIMD Vec LinearIndexLanes(VecF position, int32_t size) {
  if (size < 2) return Zero();
  const Vec inside =
      Select(NotBelowF(position, SameF(float(size - 1))), Same32(uint32_t(size - 2)), Truncate(position));
  return And(NotBelowF(position, SameF(0.0f)), inside);
}

TARNWICK_SIMD Vec LinearWeightLanes(VecF position, Vec index) {
  const VecF fraction = SubF(position, ToFloat(index));
  const VecF scaled = MulF(SameF(256.0f), fraction), rounder = SameF(12582912.0f);
  const Vec rounded = Truncate(SubF(AddF(scaled, rounder), rounder));
  return And(GreaterF(fraction, SameF(0.0f)), Select(NotBelowF(fraction, SameF(1.0f)), Same32(256), rounded));
}

// The columns go to floats as 32-bit whole numbers, which is exact where the
// row's distances from turn.Left fit; a row beyond that takes the scalar loop.
inline void TurnLinearRow(const YTurn& turn, float v, int32_t x, int32_t count, int32_t width, int32_t height,
                          int32_t stride, int32_t* offset, uint16_t* weightX, uint16_t* weightY, uint8_t* inside) {
  const int64_t first = int64_t(x) - turn.Left;
  int32_t i = 0;
  if (first >= std::numeric_limits<int32_t>::min() && first + count <= std::numeric_limits<int32_t>::max()) {
    const VecF spanX = SameF(turn.SpanX), inverseX = SameF(turn.InverseX), offsetX = SameF(turn.OffsetX);
    const VecF cosine = SameF(turn.Cos), sine = SameF(turn.Sin), centreX = SameF(turn.CentreX);
    const VecF centreY = SameF(turn.CentreY), vSin = SameF(v * turn.Sin), vCos = SameF(v * turn.Cos);
    const VecF x0 = SameF(turn.X0), x1 = SameF(turn.X1), y0 = SameF(turn.Y0), y1 = SameF(turn.Y1);
    const Vec rowStep = Same32(uint32_t(stride));
    for (; i + kPixels <= count; i += kPixels) {
      const VecF u = AddF(MulF(MulF(ToFloat(Ramp(int32_t(first) + i)), spanX), inverseX), offsetX);
      const VecF sx = SubF(AddF(MulF(u, cosine), centreX), vSin);
      const VecF sy = AddF(vCos, AddF(MulF(u, sine), centreY));
      StoreClear8(inside + i, Or(Or(LessF(sx, x0), GreaterF(sx, x1)), Or(LessF(sy, y0), GreaterF(sy, y1))));
      const Vec ix = LinearIndexLanes(sx, width), iy = LinearIndexLanes(sy, height);
      Store(offset + i, Add32(Mul32(iy, rowStep), ix));
      Store16(weightX + i, weightY + i, LinearWeightLanes(sx, ix), LinearWeightLanes(sy, iy));
    }
  }
  TurnRowLinear(turn, v, x + i, count - i, width, height, stride, offset + i, weightX + i, weightY + i, inside + i);
}

}  // namespace rowsimd

#if TARNWICK_KERNEL_BUILD == 3
// ---- Add and Subtract at the full AVX-512 width -------------------------------
// The source rows of rowsimd::SourceSaturated over sixteen pixels at a time.
namespace rowsimd512 {

using Vec = __m512i;
constexpr int32_t kPixels = 16;

// Each pixel's alpha in its colour lanes (in the high byte with ShiftUp),
// 0 in its alpha lane, for the low or high half of every 128-bit quarter.
template <bool High, bool ShiftUp>
TARNWICK_SIMD Vec ColourAlpha(Vec raw) {
  constexpr char a = High ? 11 : 3, b = High ? 15 : 7, z = -128;
  const __m128i pick = ShiftUp ? _mm_setr_epi8(z, a, z, a, z, a, z, z, z, b, z, b, z, b, z, z)
                               : _mm_setr_epi8(a, z, a, z, a, z, z, z, b, z, b, z, b, z, z, z);
  return _mm512_shuffle_epi8(raw, _mm512_broadcast_i32x4(pick));
}

// Widened at every opacity: here that measured faster than the in-place form
// of rowsimd::FullShares.
template <bool Full, bool High>
TARNWICK_SIMD Vec ShareHalf(Vec s, Vec scale, Vec& any) {
  const Vec zero = _mm512_setzero_si512(), one = _mm512_set1_epi16(1);
  const Vec sw = High ? _mm512_unpackhi_epi8(s, zero) : _mm512_unpacklo_epi8(s, zero);
  Vec wHigh;
  if constexpr (Full)
    wHigh = ColourAlpha<High, true>(s);
  else
    wHigh = _mm512_and_si512(_mm512_mullo_epi16(_mm512_add_epi16(ColourAlpha<High, false>(s), one), scale),
                             _mm512_set1_epi16(int16_t(0xFF00)));
  any = _mm512_or_si512(any, wHigh);
  return _mm512_mulhi_epu16(_mm512_add_epi16(sw, one), wHigh);
}

// The long runs of this width: from 256 pixels on.
constexpr int32_t kLongRun = 256;

// The shares and the add or subtract of sixteen pixels: Block(pixel, from)
// is the blended block of the pixels as they are, and Written tells whether
// any weight was above 0.
template <class Operator, bool Full>
struct SaturatedBlocks {
  Vec Scale, Any = _mm512_setzero_si512();
  explicit SaturatedBlocks(uint32_t opacity) : Scale(_mm512_set1_epi16(int16_t(opacity & 0xFF))) {}
  TARNWICK_SIMD Vec Shares(Vec s) {
    return _mm512_packus_epi16(ShareHalf<Full, false>(s, Scale, Any), ShareHalf<Full, true>(s, Scale, Any));
  }
  TARNWICK_SIMD Vec Apply(Vec d, Vec share) const {
    return std::is_same_v<Operator, YBlend::Add> ? _mm512_adds_epu8(d, share) : _mm512_subs_epu8(d, share);
  }
  TARNWICK_SIMD Vec Block(const YColor* pixel, const YColor* from) {
    return Apply(_mm512_loadu_si512(pixel), Shares(_mm512_loadu_si512(from)));
  }
  bool Written() const { return _mm512_test_epi64_mask(Any, Any) != 0; }
};

template <class Operator, rowsimd::Vec (*Apply)(rowsimd::Vec, rowsimd::Vec), bool Full>
bool SourceSaturatedAt(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity);

// A long run on its own, so the short rows' loop keeps its lean set-up. At
// opacity 255 the blocks before the first pixel with alpha are passed over,
// and the blocks after collect no written flag (the run is written).
template <class Operator, rowsimd::Vec (*Apply)(rowsimd::Vec, rowsimd::Vec), bool Full>
[[gnu::noinline]] bool SourceLongRun(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  if constexpr (Full) {
    int32_t first = 0;
    while (first + kPixels <= count &&
           _mm512_test_epi32_mask(_mm512_loadu_si512(from + first), _mm512_set1_epi32(int32_t(0xFF000000u))) == 0)
      first += kPixels;
    pixel += first;
    from += first;
    count -= first;
    if (count < kLongRun) return SourceSaturatedAt<Operator, Apply, Full>(pixel, from, count, opacity);
  }
  SaturatedBlocks<Operator, Full> blocks(opacity);
  rowsimd::BlendLongRun<kPixels>(
      pixel, count, [&](int32_t at) { return blocks.Block(pixel + at, from + at); },
      [&](int32_t at, Vec v) { _mm512_storeu_si512(pixel + at, v); });
  return Full || blocks.Written();
}

// The rows of rowsimd::SourceSaturatedAt at this width; the last fifteen or
// fewer pixels of a short run go as one block under a mask (the pixels
// outside it are neither read nor written, and read as 0 they weigh nothing).
template <class Operator, rowsimd::Vec (*Apply)(rowsimd::Vec, rowsimd::Vec), bool Full>
bool SourceSaturatedAt(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  if (count >= kLongRun) return SourceLongRun<Operator, Apply, Full>(pixel, from, count, opacity);
  SaturatedBlocks<Operator, Full> blocks(opacity);
  int32_t i = 0;
  for (; i + kPixels <= count; i += kPixels) _mm512_storeu_si512(pixel + i, blocks.Block(pixel + i, from + i));
  if (i < count) {
    const __mmask16 part = __mmask16((1u << (count - i)) - 1);
    const Vec share = blocks.Shares(_mm512_maskz_loadu_epi32(part, from + i));
    _mm512_mask_storeu_epi32(pixel + i, part, blocks.Apply(_mm512_maskz_loadu_epi32(part, pixel + i), share));
  }
  return blocks.Written();
}

template <class Operator, rowsimd::Vec (*Apply)(rowsimd::Vec, rowsimd::Vec)>
bool SourceSaturated(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  return (opacity & 0xFF) == 255 ? SourceSaturatedAt<Operator, Apply, true>(pixel, from, count, opacity)
                                 : SourceSaturatedAt<Operator, Apply, false>(pixel, from, count, opacity);
}

}  // namespace rowsimd512
namespace rowwide = rowsimd512;
#else
namespace rowwide = rowsimd;
#endif

// This build's own loops of a mode: written in vectors where there are
// such, else the scalar templates compiled for the build's instruction set.
template <class Operator>
void FillRow(YColor* pixel, int32_t count, const YColor& color, uint32_t e) {
  FillRowWith<Operator>(pixel, count, color, e);
}

template <class Operator>
bool SourceRow(YColor* pixel, const YColor* from, int32_t count, uint32_t opacity) {
  return BlendSourceRowWith<Operator>(pixel, from, count, opacity);
}

template <class Operator>
bool MaskRow(YColor* pixel, const uint8_t* coverage, int32_t count, const YColor& color) {
  return BlendMaskRowWith<Operator>(pixel, coverage, count, color);
}

template <class Operator>
consteval YRowLoopTable::FillRow OwnFill() {
  using namespace rowsimd;
  if constexpr (std::is_same_v<Operator, YBlend::AlphaBlend>)
    return &FillAlphaBlend;
  else if constexpr (std::is_same_v<Operator, YBlend::Copy>)
    return &FillCopy;
  else if constexpr (std::is_same_v<Operator, YBlend::Add>)
    return &FillSaturated<YBlend::Add, AddSaturated8>;
  else if constexpr (std::is_same_v<Operator, YBlend::Subtract>)
    return &FillSaturated<YBlend::Subtract, SubSaturated8>;
  else
    return &FillRow<Operator>;
}

template <class Operator>
consteval YRowLoopTable::SourceRow OwnSource() {
  if constexpr (std::is_same_v<Operator, YBlend::AlphaBlend>)
    return &rowsimd::SourceAlphaBlend;
  else if constexpr (std::is_same_v<Operator, YBlend::Copy>)
    return &rowsimd::SourceCopy;
  else if constexpr (std::is_same_v<Operator, YBlend::Add>)
    return &rowwide::SourceSaturated<Operator, rowsimd::AddSaturated8>;
  else if constexpr (std::is_same_v<Operator, YBlend::Subtract>)
    return &rowwide::SourceSaturated<Operator, rowsimd::SubSaturated8>;
  else
    return &SourceRow<Operator>;
}

template <class Operator>
consteval YRowLoopTable::MaskRow OwnMask() {
  if constexpr (std::is_same_v<Operator, YBlend::AlphaBlend>)
    return &rowsimd::MaskAlphaBlend;
  else
    return &MaskRow<Operator>;
}

// The loops of a mode this build keeps as its own: those that measured
// faster than the scalar loop in every run (bench_raster_rows, medians of
// repeated interleaved runs on the development machine): the vector loops,
// and ModulateScreen's fill, whose template compiled here ran 1.1 to 1.7
// times as fast in all three builds. Every other loop is the scalar one
// compiled with the library, so a build never makes a mode slower; the hue,
// saturation and value modes among them.
struct Kept {
  bool Fill, Source, Mask;
};
constexpr Kept KeptLoops(int32_t mode) {
  switch (mode) {
    case BlendAlphaBlend:
      return {true, true, true};
    case BlendModulateScreen:
      return {true, false, false};
    case BlendCopy:
      return {true, true, false};
    case BlendAdd:
      return {true, true, false};
    case BlendSubtract:
      return {true, true, false};
    default:
      return {false, false, false};
  }
}

template <int32_t... Modes>
consteval void TakeScalarLoops(YRowLoopTable& table, std::integer_sequence<int32_t, Modes...>) {
  ((table.Fill[Modes + 1] = &YScalarRowLoops<Modes + 1>::Fill), ...);
  ((table.Source[Modes + 1] = &YScalarRowLoops<Modes + 1>::Source), ...);
  ((table.Mask[Modes + 1] = &YScalarRowLoops<Modes + 1>::Mask), ...);
}

// The table of this build, built at compile time from the one mode switch:
// the kept loops, or with everyMode every loop of this build (what the
// benchmark weighs against the scalar loops).
consteval YRowLoopTable MakeTable(bool everyMode) {
  YRowLoopTable table{};
#if TARNWICK_KERNEL_BUILD == 1
  table.Name = "sse2";
#elif TARNWICK_KERNEL_BUILD == 2
  table.Name = "avx2";
#else
  table.Name = "avx512";
#endif
  if (!everyMode) TakeScalarLoops(table, std::make_integer_sequence<int32_t, YRowLoopTable::kModes - 1>{});
  table.StretchLinear = &rowsimd::StretchLinearRow;
  table.MixLinear = &rowsimd::MixLinearRows;
  table.SampleLinear = &rowsimd::SampleLinearRow;
  table.TurnLinear = &rowsimd::TurnLinearRow;
  table.GatherNearest = &rowsimd::GatherNearestRow;
  for (int32_t mode = 1; mode < YRowLoopTable::kModes; ++mode) {
    const Kept kept = everyMode ? Kept{true, true, true} : KeptLoops(mode);
    YBlend::WithOperator(mode, [&]<class Operator>(std::type_identity<Operator>) {
      if (kept.Fill) table.Fill[mode] = OwnFill<Operator>();
      if (kept.Source) table.Source[mode] = OwnSource<Operator>();
      if (kept.Mask) table.Mask[mode] = OwnMask<Operator>();
    });
  }
  return table;
}

}  // namespace

#ifdef TARNWICK_ROW_LOOP_CANDIDATES
// Every mode's loops in this build, for the benchmark only.
extern const YRowLoopTable kRowLoopCandidates;
constinit const YRowLoopTable kRowLoopCandidates = MakeTable(true);
#else
constinit const YRowLoopTable kRowLoops = MakeTable(false);
#endif

}  // namespace TARNWICK_KERNEL_NS
