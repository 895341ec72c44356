#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "kernels/FFTKernels.h"

namespace {

int32_t Radix4TwiddleFloats(int32_t n) { return ((n / 4 + 3) / 4) * kFFTTwiddleBlock; }
int32_t TwiddleIndex(int32_t p, int j) { return (p >> 2) * kFFTTwiddleBlock + j * 4 + (p & 3); }

// The pass of stride 4 that runs vectors (n >= 16) keeps its twiddles spread,
// the twiddled passes of stride 16 and more (radix 4, and radix 8 but for the
// closing pass) as whole vectors.
bool IsSpread(const FFTPassInfo& pass) { return pass.Radix == 4 && pass.Stride == 4 && pass.Length >= 16; }
bool IsSplat(const FFTPassInfo& pass) {
  return pass.Stride >= 16 && (pass.Radix == 4 || (pass.Radix == 8 && pass.Length > 8));
}
int32_t SpreadIndex(int32_t p, int j) { return (p >> 2) * kFFTSpreadBlock + j * kFFTSpreadRow + (p & 3) * 4; }
int32_t SplatIndex(int32_t p, int j) { return p * kFFTRadix4Group + j; }

// The pass layout and the table size of order `order`.
FFTPlan Layout(int32_t order, int32_t& floats) {
  const int32_t m = order > 0 ? int32_t(1) << (order - 1) : 0;
  FFTPlan plan{};
  plan.HalfSize = m;
  floats = 0;
  int32_t n = m, stride = 1;
  auto add = [&](int32_t radix) {
    const FFTPassInfo pass{n, stride, radix, 0};
    const int32_t groups = IsSpread(pass) ? n / 16 : n / radix;
    if (IsSpread(pass) || IsSplat(pass)) floats = (floats + 15) & ~15;  // aligned for vector loads
    plan.Passes[plan.PassCount++] = {n, stride, radix, floats};
    floats += IsSpread(pass)                ? groups * kFFTSpreadBlock
              : IsSplat(pass) && radix == 4 ? groups * kFFTRadix4Group
              : IsSplat(pass)               ? groups * kFFTRadix8Block
              : radix == 4                  ? Radix4TwiddleFloats(n)
                                            : 0;
    n /= radix, stride *= radix;
  };
  // The first two passes are radix 4 (strides 1 and 4 have forms of their
  // own). From stride 16 on, where every build runs whole vectors, a length
  // of 64 or more left (2^R) takes radix-8 passes, three levels a pass over
  // the data where radix 4 takes two: one or two radix-4 passes first where R
  // is not a multiple of 3, then radix 8 down to the closing 8-point pass.
  if (m >= 64) {
    add(4), add(4);
    if (n >= 64) {
      int32_t levels = 0;
      while ((int32_t(1) << levels) < n) ++levels;
      for (int k = 0; k < (3 - levels % 3) % 3; ++k) add(4);
      while (n >= 8) add(8);
    }
  }
  // Otherwise radix-4 passes; an odd log2(M) ends in one radix-8 pass (or,
  // for M below 32, where that pass cannot run four sub-transforms at once,
  // radix 2).
  const bool closeWithRadix8 = m >= 32 && (order - 1) % 2 == 1;
  while (n >= 4 && !(closeWithRadix8 && n == 8)) add(4);
  if (n == 8) add(8);
  if (n == 2) add(2);
  plan.PostTwiddles = floats;
  plan.PostCount = m / 2 + 1;
  // Room for a full vector of any build past the last entry.
  plan.PostStride = (plan.PostCount + 15) & ~15;
  floats += 2 * plan.PostStride;
  plan.PreTwiddles = floats;
  floats += 2 * plan.PostStride;
  plan.FirstTwiddles = (floats + 15) & ~15;  // aligned for vector loads
  floats = plan.FirstTwiddles;
  plan.FirstStride = plan.PassCount > 0 ? ((plan.Passes[0].Length / 4 + 15) & ~15) : 0;
  floats += 6 * plan.FirstStride;
  return plan;
}

}  // namespace

size_t FFTPlanBytes(int32_t order) {
  int32_t floats = 0;
  Layout(order, floats);
  return kFFTTablesOffset + size_t(floats) * sizeof(float);
}

size_t FFTWorkBytes(int32_t order) {
  const size_t m = order > 0 ? size_t(1) << (order - 1) : 0;
  return (4 * m + 3 * kFFTArrayGap) * sizeof(float);
}

const FFTPlan* MakeFFTPlan(void* memory, int32_t order, bool normaliseInverse, KernelBuild build) {
  int32_t floats = 0;
  FFTPlan layout = Layout(order, floats);
  const int32_t length = int32_t(1) << order;
  layout.InverseScale = normaliseInverse ? float(1.0 / double(length)) : 1.0f;
  layout.Forward = build == KernelBuild::Avx512 ? avx512::FFTForward
                   : build == KernelBuild::Avx2 ? avx2::FFTForward
                                                : sse2::FFTForward;
  layout.Inverse = build == KernelBuild::Avx512 ? avx512::FFTInverse
                   : build == KernelBuild::Avx2 ? avx2::FFTInverse
                                                : sse2::FFTInverse;
  layout.ForwardWindowed = build == KernelBuild::Avx512 ? avx512::FFTForwardWindowed
                           : build == KernelBuild::Avx2 ? avx2::FFTForwardWindowed
                                                        : sse2::FFTForwardWindowed;

  auto* bytes = static_cast<uint8_t*>(memory);
  std::memset(bytes, 0, kFFTTablesOffset + size_t(floats) * sizeof(float));
  std::memcpy(bytes, &layout, sizeof(layout));
  float* tables = reinterpret_cast<float*>(bytes + kFFTTablesOffset);

  // Twiddles are computed in double and rounded once.
  const double pi = std::numbers::pi;
  for (int k = 0; k < layout.PassCount; ++k) {
    const FFTPassInfo& pass = layout.Passes[k];
    float* tw = tables + pass.Twiddles;
    if (pass.Radix == 8 && IsSplat(pass)) {
      for (int32_t p = 0; p < pass.Length / 8; ++p) {
        for (int r = 1; r < 8; ++r) {
          const double angle = -2.0 * pi * double(r * p) / double(pass.Length);
          float* row = tw + p * kFFTRadix8Block + 2 * (r - 1) * kFFTSpreadRow;
          std::fill_n(row, kFFTSpreadRow, float(std::cos(angle)));
          std::fill_n(row + kFFTSpreadRow, kFFTSpreadRow, float(std::sin(angle)));
        }
      }
    }
    if (pass.Radix != 4) continue;
    for (int32_t p = 0; p < pass.Length / 4; ++p) {
      for (int j = 1; j <= 3; ++j) {
        const double angle = -2.0 * pi * double(j * p) / double(pass.Length);
        const float re = float(std::cos(angle)), im = float(std::sin(angle));
        if (IsSpread(pass)) {
          std::fill_n(tw + SpreadIndex(p, 2 * (j - 1)), 4, re);
          std::fill_n(tw + SpreadIndex(p, 2 * (j - 1) + 1), 4, im);
        } else if (IsSplat(pass)) {
          tw[SplatIndex(p, 2 * (j - 1))] = re;
          tw[SplatIndex(p, 2 * (j - 1) + 1)] = im;
        } else {
          tw[TwiddleIndex(p, 2 * (j - 1))] = re;
          tw[TwiddleIndex(p, 2 * (j - 1) + 1)] = im;
        }
      }
    }
  }
  float* postRe = tables + layout.PostTwiddles;
  float* postIm = postRe + layout.PostStride;
  float* preRe = tables + layout.PreTwiddles;
  float* preIm = preRe + layout.PostStride;
  for (int32_t k = 0; k < layout.PostCount; ++k) {
    const double angle = -2.0 * pi * double(k) / double(length);
    const float re = float(std::cos(angle)), im = float(std::sin(angle));
    postRe[k] = 0.5f * re, postIm[k] = 0.5f * im;
    preRe[k] = layout.InverseScale * re, preIm[k] = layout.InverseScale * im;
  }
  if (layout.PassCount > 0 && layout.Passes[0].Radix == 4) {
    const int32_t n = layout.Passes[0].Length;
    float* first = tables + layout.FirstTwiddles;
    for (int32_t p = 0; p < n / 4; ++p) {
      for (int j = 1; j <= 3; ++j) {
        const double angle = -2.0 * pi * double(j * p) / double(n);
        first[(2 * (j - 1)) * layout.FirstStride + p] = float(std::cos(angle));
        first[(2 * (j - 1) + 1) * layout.FirstStride + p] = float(std::sin(angle));
      }
    }
  }
  return reinterpret_cast<const FFTPlan*>(bytes);
}
