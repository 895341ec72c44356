// Accumulation, mixes, crossfades, interpolation and the spreading of one signal
// into a channel pair. Where a kernel has a fused form, the AVX2 and AVX-512
// builds round the first product and fuse the second with the sum.

#include "kernels/KernelSimd.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

void AddFloat(float* dst, const float* src, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, Add(Load(dst + i), Load(src + i)));
  for (; i < count; ++i) dst[i] = dst[i] + src[i];
}

void MultiplyAddFloat(float* dst, const float* src, int32_t count, float gain) {
  int32_t i = 0;
  const VF g = Splat(gain);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, MulAdd(Load(src + i), g, Load(dst + i)));
  for (; i < count; ++i) dst[i] = MulAdd(src[i], gain, dst[i]);
}

void MixTwoFloat(float* dst, const float* srcA, const float* srcB, int32_t count, float gainA, float gainB) {
  int32_t i = 0;
  const VF ga = Splat(gainA), gb = Splat(gainB);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, MulAdd(Load(srcB + i), gb, Mul(Load(srcA + i), ga)));
  for (; i < count; ++i) dst[i] = MulAdd(srcB[i], gainB, srcA[i] * gainA);
}

void CrossfadeInPlaceFloat(float* dst, const float* src, int32_t count, float gainDst, float gainSrc) {
  int32_t i = 0;
  const VF gd = Splat(gainDst), gs = Splat(gainSrc);
  for (; i + kLanes <= count; i += kLanes) Store(dst + i, MulAdd(Load(src + i), gs, Mul(Load(dst + i), gd)));
  for (; i < count; ++i) dst[i] = MulAdd(src[i], gainSrc, dst[i] * gainDst);
}

void CrossfadeInPlaceGainsFloat(float* dst, const float* src, int32_t count, const float* gainDst,
                                const float* gainSrc) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes)
    Store(dst + i, MulAdd(Load(src + i), Load(gainSrc + i), Mul(Load(dst + i), Load(gainDst + i))));
  for (; i < count; ++i) dst[i] = MulAdd(src[i], gainSrc[i], dst[i] * gainDst[i]);
}

// The difference first, so t = 0 gives a exactly; dst may be b.
void InterpolateFloat(float* dst, const float* a, const float* b, int32_t count, const float* t) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF va = Load(a + i);
    Store(dst + i, MulAdd(Sub(Load(b + i), va), Load(t + i), va));
  }
  for (; i < count; ++i) dst[i] = MulAdd(b[i] - a[i], t[i], a[i]);
}

// The spread kernels form each product once and store or add that same value to
// both destinations; no build fuses the additions.
void SpreadToPairFloat(float* dstA, float* dstB, const float* src, int32_t count, float gain) {
  int32_t i = 0;
  const VF g = Splat(gain);
  for (; i + kLanes <= count; i += kLanes) {
    const VF p = Mul(Load(src + i), g);
    Store(dstA + i, p);
    Store(dstB + i, p);
  }
  for (; i < count; ++i) dstA[i] = dstB[i] = src[i] * gain;
}

void SpreadToPairAddFloat(float* dstA, float* dstB, const float* src, int32_t count, float gain) {
  int32_t i = 0;
  const VF g = Splat(gain);
  for (; i + kLanes <= count; i += kLanes) {
    const VF p = Mul(Load(src + i), g);
    Store(dstA + i, Add(Load(dstA + i), p));
    Store(dstB + i, Add(Load(dstB + i), p));
  }
  for (; i < count; ++i) {
    const float p = src[i] * gain;
    dstA[i] = dstA[i] + p;
    dstB[i] = dstB[i] + p;
  }
}

void SpreadToPairGainsFloat(float* dstA, float* dstB, const float* src, const float* gains, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF p = Mul(Load(src + i), Load(gains + i));
    Store(dstA + i, p);
    Store(dstB + i, p);
  }
  for (; i < count; ++i) dstA[i] = dstB[i] = src[i] * gains[i];
}

void SpreadToPairGainsAddFloat(float* dstA, float* dstB, const float* src, const float* gains, int32_t count) {
  int32_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    const VF p = Mul(Load(src + i), Load(gains + i));
    Store(dstA + i, Add(Load(dstA + i), p));
    Store(dstB + i, Add(Load(dstB + i), p));
  }
  for (; i < count; ++i) {
    const float p = src[i] * gains[i];
    dstA[i] = dstA[i] + p;
    dstB[i] = dstB[i] + p;
  }
}

}  // namespace TARNWICK_KERNEL_NS
