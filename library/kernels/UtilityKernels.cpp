// Kernels with one caller each: the limited 64-bit ramp and the cubic resampling
// reader built on it, the spectrum tilt, and the running-key byte scrambler.

#include <cmath>
#include <type_traits>

#include "kernels/KernelTable.h"
#include "kernels/VectorMath.h"
#include "platform/YPlatformNumbers.h"
#include "platform/YVector.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// Positions and tilt ratios are prepared in stack blocks of this many elements.
constexpr int32_t kBlock = 1024;
// One sample in 32.32 fixed point.
constexpr double kFixedOne = 4294967296.0;

// The scrambler's key step: add, then exclusive-or (a full 256-state cycle).
constexpr uint8_t kKeyAddend = 0x3B;
constexpr uint8_t kKeyMask = 0x96;
TARNWICK_SIMD uint8_t NextKey(uint8_t key) { return uint8_t(uint8_t(key + kKeyAddend) ^ kKeyMask); }

// Scalar forms beside the vector ones, so that one cubic serves both.
using simd::Add;
using simd::Mul;
using simd::Sub;
TARNWICK_SIMD float Add(float a, float b) { return a + b; }
TARNWICK_SIMD float Sub(float a, float b) { return a - b; }
TARNWICK_SIMD float Mul(float a, float b) { return a * b; }

// The Catmull-Rom cubic through b (t = 0) and c (t = 1), for floats or vectors:
// y = ((t/2 P + Q) t + R) t + b with P = (d - a) + 3 (b - c),
// Q = (a + 2c) - (5b + d) / 2, R = (c - a) / 2.
template <typename T>
TARNWICK_SIMD T Cubic(T a, T b, T c, T d, T t) {
  auto constant = [](float x) {
    if constexpr (std::is_same_v<T, float>)
      return x;
    else
      return simd::Splat(x);
  };
  const T half = constant(0.5f);
  const T p = MulAdd(constant(3.0f), Sub(b, c), Sub(d, a));
  const T q = Sub(Add(Add(a, c), c), Mul(half, MulAdd(constant(5.0f), b, d)));
  const T r = Mul(half, Sub(c, a));
  return MulAdd(MulAdd(MulAdd(Mul(half, t), p, q), t, r), t, b);
}

// The four taps and the fraction of one 32.32 position. Tap indices are clamped
// into 0..lastTap (the edge sample repeats); a position whose index lies outside
// that range gives all zeros, and so the value 0.
struct Taps {
  float A, B, C, D, T;
};

TARNWICK_SIMD Taps TapsAt(const float* source, int64_t position, int64_t lastTap) {
  const int64_t i = position >> 32;
  if (i < 0 || i > lastTap) return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  auto at = [&](int64_t k) { return source[k < 0 ? 0 : k > lastTap ? lastTap : k]; };
  const auto fraction = uint32_t(uint64_t(position));
  return {at(i - 1), source[i], at(i + 1), at(i + 2), float(fraction) * (1.0f / 4294967296.0f)};
}

}  // namespace

#if TARNWICK_KERNEL_BUILD == 1
// One body for every build. values[i] = start + i * step (two's complement)
// until a successor exceeds limit; *keptCount is the number of values whose
// successor does not.
int64_t RampInt64WithLimit(int64_t* values, int32_t count, int64_t start, int64_t step, int64_t limit,
                           int32_t* keptCount) {
  if (count <= 0) {
    *keptCount = count;
    return start;
  }
  uint64_t v = uint64_t(start);
  for (int32_t i = 0; i < count; ++i) {
    values[i] = int64_t(v);
    v += uint64_t(step);
    if (int64_t(v) > limit) {
      *keptCount = i;
      return int64_t(v);
    }
  }
  *keptCount = count;
  return int64_t(v);
}
#endif

// out[j] = the source interpolated at startPosition + j * step (in samples),
// positions in 32.32 fixed point from the limited ramp; 0 from the first position
// past limitIndex on, and for positions before the source. Reads only
// source[0 .. limitIndex + 1].
void ReadCubicInterpolatedFloat(float* out, int32_t count, const float* source, int32_t limitIndex,
                                double startPosition, double step) {
  if (count <= 0) return;
  int64_t position = PlatformTruncateToInt64(startPosition * kFixedOne);
  const int64_t increment = PlatformTruncateToInt64(step * kFixedOne);
  const int64_t limit = int64_t(limitIndex) * (int64_t(1) << 32);
  const int64_t lastTap = int64_t(limitIndex) + 1;
  int64_t positions[kBlock];
  for (int32_t done = 0; done < count;) {
    const int32_t n = count - done < kBlock ? count - done : kBlock;
    int32_t kept = 0;
    const int64_t next = gKernelTable.RampInt64WithLimit(positions, n, position, increment, limit, &kept);
    float* o = out + done;
    int32_t j = 0;
    for (; j + kLanes <= kept; j += kLanes) {
      float a[kLanes], b[kLanes], c[kLanes], d[kLanes], t[kLanes];
      for (int k = 0; k < kLanes; ++k) {
        const Taps taps = TapsAt(source, positions[j + k], lastTap);
        a[k] = taps.A, b[k] = taps.B, c[k] = taps.C, d[k] = taps.D, t[k] = taps.T;
      }
      Store(o + j, Cubic(Load(a), Load(b), Load(c), Load(d), Load(t)));
    }
    for (; j < kept; ++j) {
      const Taps taps = TapsAt(source, positions[j], lastTap);
      o[j] = Cubic(taps.A, taps.B, taps.C, taps.D, taps.T);
    }
    if (kept < n) {
      YVector::Zero(o + kept, count - done - kept);
      return;
    }
    position = next;
    done += n;
  }
}

// Bin k times max(r, 1)^g, r = k rate / (40 count) (the bin's frequency over
// 20 Hz for a spectrum of 2 count points), g = slope log2(10) / 20: a tilt of
// slope decibels per octave above 20 Hz.
void ApplyTiltGainFloat(float* out, const float* in, int32_t count, double slopePerOctave, double rate) {
  if (count <= 0) return;
  const auto g = float(slopePerOctave * 0.16609640474436813);
  const double s = 1.0 / double(int64_t(40) * count);
  float ratios[kBlock];
  for (int32_t start = 0; start < count; start += kBlock) {
    const int32_t n = count - start < kBlock ? count - start : kBlock;
    for (int32_t j = 0; j < n; ++j) ratios[j] = float(double(start + j) * rate * s);
    int32_t j = 0;
#if TARNWICK_KERNEL_BUILD != 1
    const VF one = Splat(1.0f), vg = Splat(g);
    for (; j + kLanes <= n; j += kLanes) {
      const VF gain = VecExpFloat(Mul(VecLogFloat(Max(Load(ratios + j), one)), vg));
      Store(out + start + j, Mul(gain, Load(in + start + j)));
    }
#endif
    for (; j < n; ++j) out[start + j] = expf(logf(Max(ratios[j], 1.0f)) * g) * in[start + j];
  }
}

// The AVX-512 level runs the SSE2 body.
#if TARNWICK_KERNEL_BUILD != 3
// Each byte is XORed with the key, then the key steps; the same call with the
// same starting key restores the bytes. Obfuscation only, never secrecy.
void ScrambleBytes(uint8_t* buffer, int32_t count, uint8_t* key) {
  if (count <= 0) return;  // the key stays as it is
  uint8_t k = *key;
  int32_t i = 0;
#if TARNWICK_KERNEL_BUILD == 2
  // 32 key bytes at a time, applied with one vector operation.
  for (; i + 32 <= count; i += 32) {
    uint8_t keys[32];
    for (uint8_t& byte : keys) {
      byte = k;
      k = NextKey(k);
    }
    const __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + i));
    const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(buffer + i), _mm256_xor_si256(data, mask));
  }
#endif
  for (; i < count; ++i) {
    buffer[i] ^= k;
    k = NextKey(k);
  }
  *key = k;
}
#endif

}  // namespace TARNWICK_KERNEL_NS
