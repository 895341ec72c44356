// The real FFT of each build: against the defining sums at sizes where they
// are cheap (also under the emulator), against a transform in double up to
// 2^17 points, and every build against the SSE2 build at every size the
// product uses, within a few ulps of the block's scale.

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "EmulatedAvx512.h"
#include "kernels/FFTKernels.h"
#include "kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

// 64-byte aligned floats, as YFFT's plan and work memory.
struct AlignedFloats {
  explicit AlignedFloats(size_t bytes)
      : Data(static_cast<float*>(std::aligned_alloc(kFFTMemoryAlignment, (bytes + 63) & ~size_t(63)))) {}
  struct Free {
    void operator()(float* p) const { std::free(p); }
  };
  std::unique_ptr<float, Free> Data;
};

// One build's transforms with a plan of order `order` made for it. Every
// build runs the same plan; the emulated AVX-512 build's transforms are
// called directly.
class BuildFFT {
 public:
  BuildFFT(TestedBuild build, int32_t order, bool normalise)
      : PlanMemory(FFTPlanBytes(order)), Work(FFTWorkBytes(order)) {
    Plan = MakeFFTPlan(PlanMemory.Data.get(), order, normalise, build.Build);
    ForwardTransform = build.Emulated ? avx512emu::FFTForward : Plan->Forward;
    InverseTransform = build.Emulated ? avx512emu::FFTInverse : Plan->Inverse;
    WindowedTransform = build.Emulated ? avx512emu::FFTForwardWindowed : Plan->ForwardWindowed;
  }
  BuildFFT(KernelBuild build, int32_t order, bool normalise) : BuildFFT(TestedBuild{build, false}, order, normalise) {}
  void Forward(std::vector<float>& x) { ForwardTransform(Plan, x.data(), Work.Data.get()); }
  void Inverse(std::vector<float>& x) { InverseTransform(Plan, x.data(), Work.Data.get()); }
  void ForwardWindowed(const float* in, const float* window, float* out) {
    WindowedTransform(Plan, in, window, out, Work.Data.get());
  }

 private:
  AlignedFloats PlanMemory, Work;
  const FFTPlan* Plan;
  FFTTransform ForwardTransform, InverseTransform;
  FFTWindowedTransform WindowedTransform;
};

// Test blocks within +-1, with a spread of magnitudes.
std::vector<float> RandomBlock(int32_t n, uint32_t seed) { return Signal(n, seed, false, 0.01f); }

template <typename T>
double LargestMagnitude(const std::vector<T>& x) {
  double largest = 0.0;
  for (T v : x) largest = std::max(largest, double(std::abs(v)));
  return largest;
}

class FFTKernelTest : public TestedBuildTest {};

// Forward: the Perm-packed bins of the defining sum in double. Inverse: the
// synthesis sum of a random Perm-packed spectrum, divided by N.
TEST_P(FFTKernelTest, MatchesTheDefiningSums) {
  for (int32_t order = 2; order <= 10; ++order) {
    const int32_t n = int32_t(1) << order;
    const std::vector<float> x = RandomBlock(n, uint32_t(order));
    BuildFFT fft(GetParam(), order, true);

    std::vector<float> spectrum = x;
    fft.Forward(spectrum);
    const double forwardTolerance = 3e-6 * order * std::sqrt(double(n));
    for (int32_t k = 0; k <= n / 2; ++k) {
      double re = 0.0, im = 0.0;
      for (int32_t t = 0; t < n; ++t) {
        const double angle = -2.0 * std::numbers::pi * double((int64_t(k) * t) % n) / double(n);
        re += x[size_t(t)] * std::cos(angle);
        im += x[size_t(t)] * std::sin(angle);
      }
      const double gotRe = k == 0 ? spectrum[0] : k == n / 2 ? spectrum[1] : spectrum[size_t(2 * k)];
      const double gotIm = k == 0 || k == n / 2 ? 0.0 : spectrum[size_t(2 * k + 1)];
      ASSERT_NEAR(gotRe, re, forwardTolerance) << "N=" << n << " bin " << k;
      ASSERT_NEAR(gotIm, im, forwardTolerance) << "N=" << n << " bin " << k;
    }

    // x read as a Perm-packed spectrum.
    std::vector<float> samples = x;
    fft.Inverse(samples);
    const double inverseTolerance = 2e-6 * order;
    for (int32_t t = 0; t < n; ++t) {
      double sum = x[0] + x[1] * ((t & 1) ? -1.0 : 1.0);
      for (int32_t k = 1; k < n / 2; ++k) {
        const double angle = 2.0 * std::numbers::pi * double((int64_t(k) * t) % n) / double(n);
        sum += 2.0 * (x[size_t(2 * k)] * std::cos(angle) - x[size_t(2 * k + 1)] * std::sin(angle));
      }
      ASSERT_NEAR(samples[size_t(t)], sum / n, inverseTolerance) << "N=" << n << " sample " << t;
    }
  }
}

// The complex DFT of z in double precision (radix 2, twiddles from the
// standard functions in double): the reference for the sizes whose defining
// sums would take too long.
void DoubleFFT(std::vector<std::complex<double>>& z) {
  const size_t n = z.size();
  if (n == 1) return;
  std::vector<std::complex<double>> even(n / 2), odd(n / 2);
  for (size_t i = 0; i < n / 2; ++i) even[i] = z[2 * i], odd[i] = z[2 * i + 1];
  DoubleFFT(even);
  DoubleFFT(odd);
  for (size_t k = 0; k < n / 2; ++k) {
    const std::complex<double> t = std::polar(1.0, -2.0 * std::numbers::pi * double(k) / double(n)) * odd[k];
    z[k] = even[k] + t;
    z[k + n / 2] = even[k] - t;
  }
}

// Perm-packed bins of the real block x, in double.
std::vector<double> DoubleSpectrum(const std::vector<float>& x) {
  std::vector<std::complex<double>> z(x.begin(), x.end());
  DoubleFFT(z);
  const size_t n = x.size();
  std::vector<double> bins(n);
  bins[0] = z[0].real();
  bins[1] = z[n / 2].real();
  for (size_t k = 1; k < n / 2; ++k) bins[2 * k] = z[k].real(), bins[2 * k + 1] = z[k].imag();
  return bins;
}

// The real block of a Perm-packed spectrum, normalised, in double.
std::vector<double> DoubleSynthesis(const std::vector<float>& bins) {
  const size_t n = bins.size();
  std::vector<std::complex<double>> z(n);
  z[0] = bins[0];
  z[n / 2] = bins[1];
  for (size_t k = 1; k < n / 2; ++k) {
    z[k] = {bins[2 * k], -double(bins[2 * k + 1])};  // conjugated: the inverse as a forward transform
    z[n - k] = std::conj(z[k]);
  }
  DoubleFFT(z);
  std::vector<double> x(n);
  for (size_t t = 0; t < n; ++t) x[t] = z[t].real() / double(n);
  return x;
}

// Orders 1 to 17 (every pass layout a plan makes: each mix of radix-4 and
// radix-8 passes and each closing pass) against the transforms in double: the
// forward bins within `order` units in the last place (2^-24) of the largest
// bin, the inverse of the same bins within `order` units of its largest
// sample. A float transform's error grows about as the root of the order;
// the bounds leave about twice the largest error measured in any build,
// where a wrong twiddle or index is off by the block's scale.
TEST_P(FFTKernelTest, MatchesTheTransformsInDouble) {
  for (int32_t order = 1; order <= 17; ++order) {
    const int32_t n = int32_t(1) << order;
    const std::vector<float> x = RandomBlock(n, uint32_t(order) * 11u);
    BuildFFT fft(GetParam(), order, true);
    std::vector<float> spectrum = x;
    fft.Forward(spectrum);
    const std::vector<double> want = DoubleSpectrum(x);
    const double forwardTolerance = order * std::ldexp(LargestMagnitude(want), -24);
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(spectrum[size_t(i)], want[size_t(i)], forwardTolerance) << "N=" << n << " element " << i;
    }
    std::vector<float> samples = spectrum;
    fft.Inverse(samples);
    const std::vector<double> wantSamples = DoubleSynthesis(spectrum);
    const double inverseTolerance = order * std::ldexp(LargestMagnitude(wantSamples), -24);
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_NEAR(samples[size_t(i)], wantSamples[size_t(i)], inverseTolerance)
          << "inverse, N=" << n << " sample " << i;
    }
  }
}

// Every build gives the SSE2 build's result within a few ulps of the block's
// largest value, both directions, with and without the inverse's scaling.
TEST_P(FFTKernelTest, AgreesWithTheSse2Build) {
  for (int32_t order = 2; order <= 15; ++order) {
    const int32_t n = int32_t(1) << order;
    for (const bool normalise : {true, false}) {
      BuildFFT fft(GetParam(), order, normalise);
      BuildFFT reference(KernelBuild::Sse2, order, normalise);
      const std::vector<float> x = RandomBlock(n, uint32_t(n) + normalise);
      std::vector<float> got = x, want = x;
      fft.Forward(got);
      reference.Forward(want);
      double ulp = std::ldexp(LargestMagnitude(want), -23);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(got[size_t(i)], want[size_t(i)], 4 * ulp) << "forward, N=" << n << " element " << i;
      }
      got = x, want = x;
      fft.Inverse(got);
      reference.Inverse(want);
      ulp = std::ldexp(LargestMagnitude(want), -23);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(got[size_t(i)], want[size_t(i)], 4 * ulp) << "inverse, N=" << n << " element " << i;
      }
    }
  }
}

// A round trip through each build returns the block (normalised) or the
// block times N, at every size up to the largest the product uses.
TEST_P(FFTKernelTest, RoundTripReturnsTheBlock) {
  for (int32_t order = 2; order <= 15; ++order) {
    const int32_t n = int32_t(1) << order;
    const std::vector<float> x = RandomBlock(n, uint32_t(order) * 3u);
    for (const bool normalise : {true, false}) {
      BuildFFT fft(GetParam(), order, normalise);
      std::vector<float> data = x;
      fft.Forward(data);
      fft.Inverse(data);
      const double scale = normalise ? 1.0 : double(n);
      for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(data[size_t(i)], x[size_t(i)] * scale, 1e-6 * order * scale) << "N=" << n << " element " << i;
      }
    }
  }
}

// The windowed forward transform is the forward transform of the products
// rounded once, bit for bit: into another block, and in place, at sizes whose
// first pass takes the narrow, the wide and the scalar paths.
TEST_P(FFTKernelTest, WindowedForwardIsTheTransformOfTheProducts) {
  for (int32_t order = 2; order <= 13; ++order) {
    const int32_t n = int32_t(1) << order;
    const std::vector<float> x = RandomBlock(n, uint32_t(order) * 7u);
    const std::vector<float> window = RandomBlock(n, uint32_t(order) * 7u + 1u);
    BuildFFT fft(GetParam(), order, false);
    std::vector<float> want(x.size());
    for (int32_t i = 0; i < n; ++i) want[size_t(i)] = x[size_t(i)] * window[size_t(i)];
    fft.Forward(want);
    std::vector<float> got(size_t(n), -1.0f);
    fft.ForwardWindowed(x.data(), window.data(), got.data());
    std::vector<float> inPlace = x;
    fft.ForwardWindowed(inPlace.data(), window.data(), inPlace.data());
    for (int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(got[size_t(i)], want[size_t(i)]) << "N=" << n << " element " << i;
      ASSERT_EQ(inPlace[size_t(i)], want[size_t(i)]) << "in place, N=" << n << " element " << i;
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS_AND_EMULATED(FFTKernelTest);

// The sixteen-lane builds (native and emulated) give the AVX2 build's bits,
// both directions, both scalings and windowed: every element goes through the
// same operations in every build and the two builds fuse the same products,
// so a different bit is a lane, shuffle or twiddle fault of the wider code.
// Orders 1 to 17 take every pass layout and every width a pass or real step
// picks at 8 and 16 lanes.
class FFTSixteenLaneTest : public TestedBuildTest {};

TEST_P(FFTSixteenLaneTest, GivesTheAvx2BuildsBits) {
  if (GetCpuLevel() < RequiredCpuLevel(KernelBuild::Avx2)) GTEST_SKIP() << "no AVX2 build to compare with";
  for (int32_t order = 1; order <= 17; ++order) {
    const int32_t n = int32_t(1) << order;
    for (const bool normalise : {true, false}) {
      BuildFFT fft(GetParam(), order, normalise);
      BuildFFT avx2(KernelBuild::Avx2, order, normalise);
      const std::vector<float> x = RandomBlock(n, uint32_t(order) * 5u + normalise);
      const std::vector<float> window = RandomBlock(n, uint32_t(order) * 5u + 2u);
      std::vector<float> got = x, want = x;
      fft.Forward(got);
      avx2.Forward(want);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameFloat(got[size_t(i)], want[size_t(i)])) << "forward, N=" << n << " element " << i;
      got = x, want = x;
      fft.Inverse(got);
      avx2.Inverse(want);
      for (int32_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameFloat(got[size_t(i)], want[size_t(i)])) << "inverse, N=" << n << " element " << i;
      fft.ForwardWindowed(x.data(), window.data(), got.data());
      avx2.ForwardWindowed(x.data(), window.data(), want.data());
      for (int32_t i = 0; i < n; ++i)
        ASSERT_TRUE(SameFloat(got[size_t(i)], want[size_t(i)])) << "windowed, N=" << n << " element " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, FFTSixteenLaneTest,
                         ::testing::Values(TestedBuild{KernelBuild::Avx512, false},
                                           TestedBuild{KernelBuild::Avx512, true}),
                         TestedBuildName);

}  // namespace
