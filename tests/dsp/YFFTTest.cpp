#include "dsp/YFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

// Bins 0 .. N/2 of the DFT of a real block, by the defining sum in double.
std::vector<std::pair<double, double>> NaiveDFT(const std::vector<float>& x) {
  const size_t n = x.size();
  std::vector<std::pair<double, double>> bins(n / 2 + 1);
  for (size_t k = 0; k <= n / 2; ++k) {
    double re = 0.0, im = 0.0;
    for (size_t t = 0; t < n; ++t) {
      // Reduce k*t modulo n first so the angle stays exact for large n.
      const double angle = -2.0 * kPi * double((k * t) % n) / double(n);
      re += double(x[t]) * std::cos(angle);
      im += double(x[t]) * std::sin(angle);
    }
    bins[k] = {re, im};
  }
  return bins;
}

// Perm packing: (DC, Nyquist), then re/im pairs of bins 1 .. N/2-1.
std::vector<std::pair<double, double>> Unpack(const std::vector<float>& perm) {
  const size_t n = perm.size();
  std::vector<std::pair<double, double>> bins(n / 2 + 1);
  bins[0] = {perm[0], 0.0};
  bins[n / 2] = {perm[1], 0.0};
  for (size_t k = 1; k < n / 2; ++k) bins[k] = {perm[2 * k], perm[2 * k + 1]};
  return bins;
}

std::vector<float> RandomBlock(int32_t n, float amplitude, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = distribution(generator);
  return x;
}

double RootMeanSquare(const std::vector<float>& x) {
  double sum = 0.0;
  for (float v : x) sum += double(v) * v;
  return std::sqrt(sum / double(x.size()));
}

// Float round-off of an FFT grows like log2(N); the bins scale with
// sqrt(N) x the input's RMS. A generous constant keeps the check about
// structure, not the last bit.
double ForwardTolerance(int32_t n, double rms) {
  return 8e-7 * std::log2(double(n) + 1.0) * std::sqrt(double(n)) * (rms + 1e-30) * 4.0;
}

class YFFTSizeTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(YFFTSizeTest, ForwardMatchesDirectDFT) {
  const int32_t n = GetParam();
  for (float amplitude : {1.0f, 1000.0f, 1e-3f}) {
    std::vector<float> x = RandomBlock(n, amplitude, uint32_t(n) * 7u + 1u);
    const auto expected = NaiveDFT(x);
    YFFT fft;
    fft.SetSize(n);
    std::vector<float> data = x;
    fft.Forward(data.data());
    const auto got = Unpack(data);
    const double tolerance = ForwardTolerance(n, RootMeanSquare(x));
    double worst = 0.0;
    for (size_t k = 0; k < expected.size(); ++k) {
      worst = std::max(worst, std::abs(got[k].first - expected[k].first));
      worst = std::max(worst, std::abs(got[k].second - expected[k].second));
    }
    EXPECT_LT(worst, tolerance) << "N=" << n << " amplitude " << amplitude;
  }
}

TEST_P(YFFTSizeTest, RoundTripAndParseval) {
  const int32_t n = GetParam();
  const std::vector<float> x = RandomBlock(n, 1.0f, uint32_t(n) + 99u);
  const double rms = RootMeanSquare(x);

  YFFT normalised;
  normalised.SetSize(n);
  std::vector<float> data = x;
  normalised.Forward(data.data());

  // Parseval: sum |x|^2 = (X0^2 + XN/2^2 + 2 sum |Xk|^2) / N.
  double energy = double(data[0]) * data[0] + double(data[1]) * data[1];
  for (int32_t i = 2; i < n; ++i) energy += 2.0 * double(data[i]) * data[i];
  energy /= double(n);
  const double timeEnergy = rms * rms * double(n);
  EXPECT_NEAR(energy, timeEnergy, 1e-5 * timeEnergy * std::log2(double(n) + 1.0));

  normalised.Inverse(data.data());
  const double tolerance = 2e-7 * std::log2(double(n) + 1.0) * 4.0;
  for (int32_t i = 0; i < n; ++i) ASSERT_NEAR(data[size_t(i)], x[size_t(i)], tolerance) << "i=" << i;

  // Without normalisation neither direction scales: the round trip gives x N.
  YFFT raw;
  raw.NormaliseInverse = false;
  raw.SetSize(n);
  data = x;
  raw.Forward(data.data());
  raw.Inverse(data.data());
  for (int32_t i = 0; i < n; ++i) {
    ASSERT_NEAR(data[size_t(i)], x[size_t(i)] * float(n), tolerance * n) << "i=" << i;
  }
}

TEST_P(YFFTSizeTest, InverseMatchesDirectSynthesis) {
  // A random spectrum, synthesised by the defining sum; the inverse must agree.
  const int32_t n = GetParam();
  std::vector<float> spectrum = RandomBlock(n, 1.0f, uint32_t(n) + 5u);
  const auto bins = Unpack(spectrum);
  std::vector<double> expected(static_cast<size_t>(n));
  for (int32_t t = 0; t < n; ++t) {
    double sum = bins[0].first + bins[size_t(n / 2)].first * ((t & 1) ? -1.0 : 1.0);
    for (int32_t k = 1; k < n / 2; ++k) {
      const double angle = 2.0 * kPi * double((int64_t(k) * t) % n) / double(n);
      sum += 2.0 * (bins[size_t(k)].first * std::cos(angle) - bins[size_t(k)].second * std::sin(angle));
    }
    expected[size_t(t)] = sum / double(n);
  }
  YFFT fft;
  fft.SetSize(n);
  fft.Inverse(spectrum.data());
  const double tolerance = 4e-7 * std::log2(double(n) + 1.0) * 4.0;
  for (int32_t t = 0; t < n; ++t) ASSERT_NEAR(spectrum[size_t(t)], expected[size_t(t)], tolerance) << "t=" << t;
}

INSTANTIATE_TEST_SUITE_P(Sizes, YFFTSizeTest, ::testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

// Where known inputs land in Perm packing.
class YFFTPermTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(YFFTPermTest, KnownInputsLandInPlace) {
  const int32_t n = GetParam();
  YFFT fft;
  fft.SetSize(n);
  const float tol = 1e-5f * std::log2(float(n));

  // Impulse at 0: every bin 1, imaginary parts 0.
  std::vector<float> data(size_t(n), 0.0f);
  data[0] = 1.0f;
  fft.Forward(data.data());
  EXPECT_NEAR(data[0], 1.0f, tol);
  EXPECT_NEAR(data[1], 1.0f, tol);
  for (int32_t k = 1; k < n / 2; ++k) {
    EXPECT_NEAR(data[size_t(2 * k)], 1.0f, tol) << k;
    EXPECT_NEAR(data[size_t(2 * k + 1)], 0.0f, tol) << k;
  }

  // Impulse at 1: bin k is exp(-2 pi i k / N); the Nyquist term is -1.
  std::fill(data.begin(), data.end(), 0.0f);
  data[1] = 1.0f;
  fft.Forward(data.data());
  EXPECT_NEAR(data[0], 1.0f, tol);
  EXPECT_NEAR(data[1], -1.0f, tol);
  for (int32_t k = 1; k < n / 2; ++k) {
    EXPECT_NEAR(data[size_t(2 * k)], std::cos(2.0 * kPi * k / n), tol) << k;
    EXPECT_NEAR(data[size_t(2 * k + 1)], -std::sin(2.0 * kPi * k / n), tol) << k;
  }

  // DC: N in element 0, nothing else.
  std::fill(data.begin(), data.end(), 1.0f);
  fft.Forward(data.data());
  EXPECT_NEAR(data[0], float(n), tol * n);
  for (int32_t i = 1; i < n; ++i) EXPECT_NEAR(data[size_t(i)], 0.0f, tol * n) << i;

  // Alternating signs: N in element 1 (Nyquist), nothing else.
  for (int32_t i = 0; i < n; ++i) data[size_t(i)] = (i & 1) ? -1.0f : 1.0f;
  fft.Forward(data.data());
  EXPECT_NEAR(data[1], float(n), tol * n);
  EXPECT_NEAR(data[0], 0.0f, tol * n);
  for (int32_t i = 2; i < n; ++i) EXPECT_NEAR(data[size_t(i)], 0.0f, tol * n) << i;

  // Cosine and sine at bin b: N/2 in the real (cosine) or -N/2 in the
  // imaginary (sine) element of bin b.
  if (n >= 8) {
    const int32_t b = n / 4 - 1;
    for (int32_t i = 0; i < n; ++i) data[size_t(i)] = float(std::cos(2.0 * kPi * b * i / n));
    fft.Forward(data.data());
    for (int32_t i = 0; i < n; ++i) {
      const float expected = (i == 2 * b) ? float(n) / 2.0f : 0.0f;
      EXPECT_NEAR(data[size_t(i)], expected, tol * n) << "cosine element " << i;
    }
    for (int32_t i = 0; i < n; ++i) data[size_t(i)] = float(std::sin(2.0 * kPi * b * i / n));
    fft.Forward(data.data());
    for (int32_t i = 0; i < n; ++i) {
      const float expected = (i == 2 * b + 1) ? -float(n) / 2.0f : 0.0f;
      EXPECT_NEAR(data[size_t(i)], expected, tol * n) << "sine element " << i;
    }
  }
}

// The windowed transform is the transform of the products, bit for bit, at
// every size (N = 2 computes its two bins directly).
TEST_P(YFFTPermTest, WindowedForwardTransformsTheProducts) {
  const int32_t n = GetParam();
  YFFT fft;
  fft.SetSize(n);
  const size_t count = static_cast<size_t>(n);
  std::mt19937 random(static_cast<uint32_t>(n));
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(count), window(count), want(count), got(count, -1.0f);
  for (int32_t i = 0; i < n; ++i) {
    x[size_t(i)] = uniform(random);
    window[size_t(i)] = uniform(random);
    want[size_t(i)] = x[size_t(i)] * window[size_t(i)];
  }
  fft.Forward(want.data());
  fft.ForwardWindowed(x.data(), window.data(), got.data());
  for (int32_t i = 0; i < n; ++i) ASSERT_EQ(got[size_t(i)], want[size_t(i)]) << i;
}

INSTANTIATE_TEST_SUITE_P(Sizes, YFFTPermTest, ::testing::Values(2, 4, 8, 16, 64, 1024, 32768),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(YFFTTest, LargestSizesRoundTripAndFindTheirTone) {
  for (int32_t n : {1 << 16, 1 << 17, 1 << 18}) {
    YFFT fft;
    fft.SetSize(n);
    std::vector<float> x = RandomBlock(n, 1.0f, uint32_t(n));
    const int32_t bin = n / 3 + 1;
    for (int32_t i = 0; i < n; ++i)
      x[size_t(i)] = 0.01f * x[size_t(i)] + float(std::cos(2.0 * kPi * double((int64_t(bin) * i) % n) / n));
    std::vector<float> data = x;
    fft.Forward(data.data());
    // The tone's bin holds N/2; the noise stays far below.
    EXPECT_NEAR(data[size_t(2 * bin)], float(n) / 2.0f, 0.01f * n);
    float largestElsewhere = 0.0f;
    for (int32_t i = 2; i < n; ++i) {
      if (i != 2 * bin) largestElsewhere = std::max(largestElsewhere, std::abs(data[size_t(i)]));
    }
    EXPECT_LT(largestElsewhere, 0.01f * n);
    fft.Inverse(data.data());
    double worst = 0.0;
    for (int32_t i = 0; i < n; ++i) worst = std::max(worst, double(std::abs(data[size_t(i)] - x[size_t(i)])));
    EXPECT_LT(worst, 1e-5) << "N=" << n;
  }
}

TEST(YFFTTest, PlanIsKeptForTheSameSizeEvenWhenTheFlagChanges) {
  YFFT fft;
  EXPECT_EQ(fft.Size, 0);
  EXPECT_TRUE(fft.NormaliseInverse);
  EXPECT_EQ(fft.OutputScale, 1.0f);
  fft.SetSize(64);
  EXPECT_EQ(fft.Order, 6);
  const void* plan = fft.PlanData;
  fft.NormaliseInverse = false;
  fft.SetSize(64);
  EXPECT_EQ(fft.PlanData, plan);

  std::vector<float> x = RandomBlock(64, 1.0f, 3u), data = x;
  fft.Forward(data.data());
  fft.Inverse(data.data());
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(data[i], x[i], 1e-5f);  // still divides

  // The flag applies after a size change.
  fft.SetSize(32);
  fft.SetSize(64);
  data = x;
  fft.Forward(data.data());
  fft.Inverse(data.data());
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(data[i], 64.0f * x[i], 1e-3f);
}

TEST(YFFTTest, WorkBufferIsMadeOnceAndReused) {
  YFFT fft;
  fft.SetSize(256);
  EXPECT_EQ(fft.WorkBuffer, nullptr);
  EXPECT_GT(fft.WorkBufferSize, 0);
  std::vector<float> data(256, 0.5f);
  fft.Forward(data.data());
  const uint8_t* work = fft.WorkBuffer;
  ASSERT_NE(work, nullptr);
  fft.Inverse(data.data());
  fft.Forward(data.data());
  EXPECT_EQ(fft.WorkBuffer, work);
  fft.SetSize(512);
  EXPECT_EQ(fft.WorkBuffer, nullptr);
}

TEST(YFFTTest, SizesThatAreNotPowersOfTwoRoundDown) {
  struct Case {
    int32_t Size, Order;
  };
  const Case cases[] = {{2, 1}, {3, 1}, {5, 2}, {1000, 9}, {1024, 10}, {1025, 10}};
  for (const Case& c : cases) {
    YFFT fft;
    fft.SetSize(c.Size);
    EXPECT_EQ(fft.Order, c.Order) << c.Size;
    EXPECT_EQ(fft.Size, c.Size);
    // Only the first 2^order samples are touched.
    std::vector<float> data(size_t(c.Size), 1.0f);
    fft.Forward(data.data());
    EXPECT_FLOAT_EQ(data[0], float(1 << c.Order)) << c.Size;
    for (int32_t i = 1 << c.Order; i < c.Size; ++i) EXPECT_EQ(data[size_t(i)], 1.0f);
  }
}

TEST(YFFTTest, WithoutAPlanTransformsDoNothing) {
  YFFT fft;
  std::vector<float> data = {1.0f, 2.0f};
  fft.Forward(data.data());
  fft.Inverse(data.data());
  EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f}));
  fft.SetSize(8);
  fft.SetSize(0);
  EXPECT_EQ(fft.PlanData, nullptr);
  fft.Forward(data.data());
  EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f}));
}

// Plans of one size and scaling share their tables, plans of another do
// not, and a shared plan keeps working after its first user is gone; the
// work memory stays each plan's own.
TEST(YFFTTest, PlansOfOneSizeShareTheirTables) {
  std::vector<float> x = RandomBlock(512, 1.0f, 5u);
  YFFT reference;
  reference.SetSize(512);
  std::vector<float> expected = x;
  reference.Forward(expected.data());

  auto first = std::make_unique<YFFT>();
  first->SetSize(512);
  YFFT second, otherSize, otherScaling;
  second.SetSize(512);
  otherSize.SetSize(256);
  otherScaling.NormaliseInverse = false;
  otherScaling.SetSize(512);
  EXPECT_EQ(first->PlanData, reference.PlanData);
  EXPECT_EQ(second.PlanData, reference.PlanData);
  EXPECT_NE(otherSize.PlanData, reference.PlanData);
  EXPECT_NE(otherScaling.PlanData, reference.PlanData);
  std::vector<float> data = x;
  first->Forward(data.data());
  second.Forward(x.data());
  EXPECT_NE(first->WorkBuffer, second.WorkBuffer);
  first.reset();
  reference.SetSize(0);
  // The last user holds the tables alone now: the same spectrum as before.
  data = RandomBlock(512, 1.0f, 5u);
  second.Forward(data.data());
  for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(data[i], expected[i]) << i;
  second.Inverse(data.data());
  const std::vector<float> original = RandomBlock(512, 1.0f, 5u);
  for (size_t i = 0; i < data.size(); ++i) ASSERT_NEAR(data[i], original[i], 1e-5f) << i;
}

// Plans of several sizes that transform in turn through one work area give
// bit for bit the spectra and blocks of plans with memory of their own, in
// any order of sizes (the area grows to the largest plan's need and keeps
// it); a plan's own memory goes when it joins the area, and neither a new
// size nor a moved plan leaves it.
TEST(YFFTTest, PlansSharingAWorkAreaTransformAsPlansOfTheirOwn) {
  const int32_t sizes[] = {256, 8192, 2048, 64};
  YFFTWorkArea area;
  std::vector<YFFT> shared(std::size(sizes)), own(std::size(sizes));
  for (size_t p = 0; p < std::size(sizes); ++p) {
    shared[p].NormaliseInverse = own[p].NormaliseInverse = p % 2 == 0;
    shared[p].SetSize(sizes[p]);
    own[p].SetSize(sizes[p]);
    shared[p].PrepareWorkMemory();
    shared[p].ShareWorkMemory(&area);
    EXPECT_EQ(shared[p].WorkBuffer, nullptr);
  }
  for (int32_t round = 0; round < 2; ++round) {
    for (size_t p = 0; p < std::size(sizes); ++p) {
      const std::vector<float> x = RandomBlock(sizes[p], 1.0f, uint32_t(17 + p + 10 * size_t(round)));
      const std::vector<float> window = RandomBlock(sizes[p], 1.0f, uint32_t(3 + p));
      std::vector<float> a = x, b = x, wa(x.size()), wb(x.size());
      shared[p].Forward(a.data());
      own[p].Forward(b.data());
      ASSERT_EQ(a, b) << sizes[p];
      shared[p].Inverse(a.data());
      own[p].Inverse(b.data());
      ASSERT_EQ(a, b) << sizes[p];
      shared[p].ForwardWindowed(x.data(), window.data(), wa.data());
      own[p].ForwardWindowed(x.data(), window.data(), wb.data());
      ASSERT_EQ(wa, wb) << sizes[p];
      EXPECT_EQ(shared[p].WorkBuffer, nullptr);
    }
  }
  EXPECT_EQ(area.Bytes, own[1].WorkBufferSize);
  const uint8_t* memory = area.Memory;
  shared[3].SetSize(512);
  YFFT moved = std::move(shared[3]);
  std::vector<float> data = RandomBlock(512, 1.0f, 41u);
  moved.Forward(data.data());
  EXPECT_EQ(moved.WorkBuffer, nullptr);
  EXPECT_EQ(moved.SharedWork, &area);
  EXPECT_EQ(area.Memory, memory);
}

TEST(YFFTTest, MovedPlanKeepsWorking) {
  YFFT first;
  first.SetSize(128);
  YFFT second = std::move(first);
  EXPECT_EQ(first.PlanData, nullptr);
  std::vector<float> x = RandomBlock(128, 1.0f, 11u), data = x;
  second.Forward(data.data());
  second.Inverse(data.data());
  for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(data[i], x[i], 1e-5f);
}

}  // namespace
