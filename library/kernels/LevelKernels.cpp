// Level test, negation, clamps, affine maps, fractional part and fourth power
// over float arrays, the output guard and the peak search. Compiled once per
// kernel build (see KernelSimd.h).

#include <cfloat>
#include <cmath>

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

// True at the first element whose magnitude reaches the threshold; NaN elements
// and a NaN threshold never count (ordered comparisons).
bool ExceedsThresholdFloat(const float* x, int32_t count, float threshold) {
  int32_t i = 0;
  const VF level = Splat(threshold);
  for (; i + kLanes <= count; i += kLanes)
    if (Any(AtLeast(Magnitude(Load(x + i)), level))) return true;
  for (; i < count; ++i)
    if (Magnitude(x[i]) >= threshold) return true;
  return false;
}

// The output guard: NaN and infinities become +0, every other element is
// bounded by +-limit (a positive number). Lanes whose magnitude is not at
// most the largest float (NaN of either sign, infinities) are masked to +0;
// the others go through max, then min, which keep -0 and the values within the
// bounds as they are. Every build gives the same bits.
namespace {
// One vector of the guard, with the bounds splatted by the caller.
TARNWICK_SIMD VF FiniteClampVector(VF v, VF largest, VF lower, VF upper, VF zero) {
  return Select(AtLeast(largest, Magnitude(v)), Min(Max(v, lower), upper), zero);
}

TARNWICK_SIMD void FiniteClampOne(float* x, int32_t count, float limit) {
  int32_t i = 0;
  const VF largest = Splat(FLT_MAX), lower = Splat(-limit), upper = Splat(limit), zero = Splat(0.0f);
  for (; i + kLanes <= count; i += kLanes) Store(x + i, FiniteClampVector(Load(x + i), largest, lower, upper, zero));
  for (; i < count; ++i) x[i] = FLT_MAX >= Magnitude(x[i]) ? Min(Max(x[i], -limit), limit) : 0.0f;
}

// FiniteClampChannelsFloat's general loop, out of line: the two-channel loop
// below then runs without the frame this one needs.
[[gnu::noinline]] void FiniteClampChannelsLoop(float* const* channels, int32_t channelCount, int32_t count,
                                               float limit) {
  for (int32_t c = 0; c < channelCount; ++c)
    if (channels[c] != nullptr) FiniteClampOne(channels[c], count, limit);
}
}  // namespace

void FiniteClampFloat(float* x, int32_t count, float limit) { FiniteClampOne(x, count, limit); }

// The guard over a bus's channels in one call, null channels left out.
// Two channels of whole vectors, a stereo bus's usual block, run in one loop
// over both with the bounds splatted once: the guard works on each element
// alone, so the order of the elements cannot change a bit.
void FiniteClampChannelsFloat(float* const* channels, int32_t channelCount, int32_t count, float limit) {
  if (channelCount == 2 && (count & (kLanes - 1)) == 0 && channels[0] != nullptr && channels[1] != nullptr) {
    float* const a = channels[0];
    float* const b = channels[1];
    const VF largest = Splat(FLT_MAX), lower = Splat(-limit), upper = Splat(limit), zero = Splat(0.0f);
    for (int32_t i = 0; i < count; i += kLanes) {
      Store(a + i, FiniteClampVector(Load(a + i), largest, lower, upper, zero));
      Store(b + i, FiniteClampVector(Load(b + i), largest, lower, upper, zero));
    }
    return;
  }
  FiniteClampChannelsLoop(channels, channelCount, count, limit);
}

// The largest magnitude of the elements, 0 for none; a NaN element never wins
// (the processor's max keeps its second operand then). A maximum is exact and
// the magnitudes carry no sign, so running maxima in four vectors and a scalar
// for the tails give the value of one scan in every build, whether over one
// array or over several, and in whatever order their lanes are folded: they
// never hold a NaN or a negative zero.
namespace {
// The largest lane of running maxima. The SSE2 and AVX2 builds fold in
// registers (a stored lane array and its loop would cost a meter's small
// block more than its scan).
TARNWICK_SIMD float MaxOfLanes(VF m) {
#if TARNWICK_KERNEL_BUILD == 3
  alignas(64) float lanes[kLanes];
  Store(lanes, m);
  float best = 0.0f;
  for (const float v : lanes) best = Max(v, best);
  return best;
#else
#if TARNWICK_KERNEL_BUILD == 2
  __m128 h = _mm_max_ps(_mm256_castps256_ps128(m), _mm256_extractf128_ps(m, 1));
#else
  __m128 h = m;
#endif
  h = _mm_max_ps(h, _mm_movehl_ps(h, h));
  h = _mm_max_ss(h, _mm_shuffle_ps(h, h, 1));
  return _mm_cvtss_f32(h);
#endif
}
}  // namespace

namespace {
// MaxAbsChannelsFloat's general loop, out of line: the two-channel loop
// below then runs without the stack frame this one needs.
[[gnu::noinline]] float MaxAbsChannelsLoop(const float* const* channels, int32_t channelCount, int32_t count) {
  const int32_t unrolled = count & ~(4 * kLanes - 1), whole = count & ~(kLanes - 1);
  VF m0 = Splat(0.0f), m1 = m0, m2 = m0, m3 = m0;
  float tail = 0.0f;
  for (int32_t c = 0; c < channelCount; ++c) {
    const float* p = channels[c];
    if (p == nullptr) continue;
    const float *const unrolledEnd = p + unrolled, *const wholeEnd = p + whole, *const end = p + count;
    for (; p != unrolledEnd; p += 4 * kLanes) {
      m0 = Max(Magnitude(Load(p)), m0);
      m1 = Max(Magnitude(Load(p + kLanes)), m1);
      m2 = Max(Magnitude(Load(p + 2 * kLanes)), m2);
      m3 = Max(Magnitude(Load(p + 3 * kLanes)), m3);
    }
    for (; p != wholeEnd; p += kLanes) m0 = Max(Magnitude(Load(p)), m0);
    for (; p != end; ++p) tail = Max(Magnitude(*p), tail);
  }
  return Max(MaxOfLanes(Max(Max(m0, m1), Max(m2, m3))), tail);
}
}  // namespace

// The largest magnitude over several channels of `count` elements each, null
// channels left out: the meters' peak of a block, one fold for all channels.
// The bounds of the unrolled and the one-vector blocks are the same for every
// channel and are taken once.
float MaxAbsChannelsFloat(const float* const* channels, int32_t channelCount, int32_t count) {
  if (count <= 0) return 0.0f;
  // Two channels of whole unrolled blocks, the stereo meters' usual block:
  // one loop over both, without the per-channel bounds and the tails (the
  // same maxima, folded in another order, which cannot change them; the
  // fold is +0 at least, as the general loop's last max with its tail of +0
  // makes it).
  if (channelCount == 2 && (count & (4 * kLanes - 1)) == 0 && channels[0] != nullptr && channels[1] != nullptr) {
    const float* const a = channels[0];
    const float* const b = channels[1];
    VF m0 = Splat(0.0f), m1 = m0, m2 = m0, m3 = m0;
    for (int32_t i = 0; i != count; i += 4 * kLanes) {
      m0 = Max(Magnitude(Load(a + i)), m0);
      m1 = Max(Magnitude(Load(a + i + kLanes)), m1);
      m2 = Max(Magnitude(Load(a + i + 2 * kLanes)), m2);
      m3 = Max(Magnitude(Load(a + i + 3 * kLanes)), m3);
      m0 = Max(Magnitude(Load(b + i)), m0);
      m1 = Max(Magnitude(Load(b + i + kLanes)), m1);
      m2 = Max(Magnitude(Load(b + i + 2 * kLanes)), m2);
      m3 = Max(Magnitude(Load(b + i + 3 * kLanes)), m3);
    }
    return MaxOfLanes(Max(Max(m0, m1), Max(m2, m3)));
  }
  return MaxAbsChannelsLoop(channels, channelCount, count);
}

float MaxAbsFloat(const float* src, int32_t count) { return MaxAbsChannelsFloat(&src, 1, count); }

void NegateFloat(float* x, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(x + i, FlipSign(Load(x + i)));
  for (; i < count; ++i) x[i] = FlipSign(x[i]);
}

void FractionalPartFloat(float* dst, const float* src, int32_t count) {
#if TARNWICK_KERNEL_BUILD == 1
  for (int32_t i = 0; i < count; ++i) dst[i] = src[i] - floorf(src[i]);
#else
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF v = Load(src + i);
    Store(dst + i, Sub(v, Floor(v)));
  }
  for (; i < count; ++i) dst[i] = src[i] - Floor(src[i]);
#endif
}

void ConstantMinusFloat(float* dst, const float* src, int32_t count, float c) {
  int32_t i = 0;
  const VF k = Splat(c);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Sub(k, Load(src + i)));
  for (; i < count; ++i) dst[i] = c - src[i];
}

// Upper bound first, lower second, so lower wins when the bounds cross. The
// processor's min and max return their second operand for a NaN, so a NaN
// element becomes the bounds in the SSE2 build; the wider builds pass it through.
// Other values, signed zeros included, come out the same in every build.
namespace {
TARNWICK_SIMD VF ClampLanes(VF v, VF lower, VF upper) {
  const VF clamped = Max(Min(v, upper), lower);
#if TARNWICK_KERNEL_BUILD == 1
  return clamped;
#else
  return Select(IsNaN(v), v, clamped);
#endif
}
TARNWICK_SIMD float ClampOne(float v, float lower, float upper) {
#if TARNWICK_KERNEL_BUILD != 1
  if (v != v) return v;
#endif
  return Max(Min(v, upper), lower);
}
}  // namespace

void ClampFloat(float* dst, const float* src, int32_t count, float lower, float upper) {
  int32_t i = 0;
  const VF lo = Splat(lower), hi = Splat(upper);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, ClampLanes(Load(src + i), lo, hi));
  for (; i < count; ++i) dst[i] = ClampOne(src[i], lower, upper);
}

void OffsetScaleFloat(float* dst, const float* src, int32_t count, float offset, float scale) {
  int32_t i = 0;
  const VF o = Splat(offset), s = Splat(scale);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Mul(Add(Load(src + i), o), s));
  for (; i < count; ++i) dst[i] = (src[i] + offset) * scale;
}

void OffsetScaleClampFloat(float* dst, const float* src, int32_t count, float offset, float scale, float lower,
                           float upper) {
  int32_t i = 0;
  const VF o = Splat(offset), s = Splat(scale), lo = Splat(lower), hi = Splat(upper);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, ClampLanes(Mul(Add(Load(src + i), o), s), lo, hi));
  for (; i < count; ++i) dst[i] = ClampOne((src[i] + offset) * scale, lower, upper);
}

// Fused in the AVX2 and AVX-512 builds.
void ScaleOffsetFloat(float* dst, const float* src, int32_t count, float scale, float offset) {
  int32_t i = 0;
  const VF s = Splat(scale), o = Splat(offset);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, MulAdd(Load(src + i), s, o));
  for (; i < count; ++i) dst[i] = MulAdd(src[i], scale, offset);
}

void FourthPowerFloat(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF v = Load(src + i);
    const VF square = Mul(v, v);
    Store(dst + i, Mul(square, square));
  }
  for (; i < count; ++i) {
    const float square = src[i] * src[i];
    dst[i] = square * square;
  }
}

}  // namespace TARNWICK_KERNEL_NS
