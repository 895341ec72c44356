// Power measurements: the element-wise sum of the squares of several channels
// (optionally scaled, e.g. by 1 / channels for the mean power), and the product
// of an interleaved complex array with the conjugate of another.

#include "kernels/KernelSimd.h"
#include "platform/YVector.h"

namespace TARNWICK_KERNEL_NS {

using namespace simd;

namespace {

// One and two sources run in the kernel's own loops; Finish(sum) applies the scale.
template <bool Scaled>
TARNWICK_SIMD void SquareSum(float* dst, const float* const* sources, int32_t sourceCount, int32_t count,
                             float scale) {
  // Nothing to sum without a source or an element.
  if (count <= 0 || sourceCount < 1) return;
  const VF vs = Splat(scale);
  auto finish = [&](auto sum) {
    if constexpr (Scaled)
      return sum * scale;
    else
      return sum;
  };
  auto finishVector = [&](VF sum) {
    if constexpr (Scaled)
      return Mul(sum, vs);
    else
      return sum;
  };
  const float* s0 = sources[0];
  int32_t i = 0;
  if (sourceCount == 1) {
    for (; i + kLanes <= count; i += kLanes) {
      const VF a = Load(s0 + i);
      Store(dst + i, finishVector(Mul(a, a)));
    }
    for (; i < count; ++i) dst[i] = finish(s0[i] * s0[i]);
    return;
  }
  if (sourceCount == 2) {
    const float* s1 = sources[1];
    // s0^2 rounded; s1^2 added to it (fused in the wider builds).
    for (; i + kLanes <= count; i += kLanes) {
      const VF a = Load(s0 + i), b = Load(s1 + i);
      Store(dst + i, finishVector(MulAdd(b, b, Mul(a, a))));
    }
    for (; i < count; ++i) dst[i] = finish(MulAdd(s1[i], s1[i], s0[i] * s0[i]));
    return;
  }
  // Three or more: one vector pass per source, in source order. The destination
  // may be source 0 (squared in place first), never a later source.
  if (dst == s0)
    YVector::SqrInPlace(dst, count);
  else
    YVector::Sqr(s0, dst, count);
  for (int32_t k = 1; k < sourceCount; ++k) YVector::AddProduct(sources[k], sources[k], dst, count);
  if constexpr (Scaled) YVector::MulConstantInPlace(scale, dst, count);
}

}  // namespace

void SumOfSquaresFloat(float* dst, const float* const* sources, int32_t sourceCount, int32_t count) {
  SquareSum<false>(dst, sources, sourceCount, count, 1.0f);
}

void ScaledSumOfSquaresFloat(float* dst, const float* const* sources, int32_t sourceCount, int32_t count,
                             float scale) {
  SquareSum<true>(dst, sources, sourceCount, count, scale);
}

// dst = a * conj(b) over interleaved (re, im) pairs:
//   re = a.re b.re + a.im b.im,   im = a.im b.re - a.re b.im.
// The products with a.re are rounded; the wider builds fuse the other product
// with the sum or difference. dst may be a, b or both.
void MultiplyConjugateComplexFloat(float* dst, const float* a, const float* b, int32_t count) {
  const int32_t floats = count > 0 ? 2 * count : 0;
  const VF negateOdd = SplatPair(0.0f, -0.0f);
  int32_t i = 0;
  for (; i + kLanes <= floats; i += kLanes) {
    const VF va = Load(a + i), vb = Load(b + i);
    // (a.re b.re, -(a.re b.im)), then + (a.im b.im, a.im b.re).
    const VF first = Xor(Mul(DuplicateEven(va), vb), negateOdd);
    Store(dst + i, MulAdd(DuplicateOdd(va), SwapPairs(vb), first));
  }
  for (; i < floats; i += 2) {
    const float ar = a[i], ai = a[i + 1], br = b[i], bi = b[i + 1];
    dst[i] = MulAdd(ai, bi, ar * br);
    dst[i + 1] = MulAdd(ai, br, -(ar * bi));
  }
}

}  // namespace TARNWICK_KERNEL_NS
