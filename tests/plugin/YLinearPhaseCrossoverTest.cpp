#include "plugin/YLinearPhaseCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "plugin/YAnalogCrossover.h"

namespace ylinearphasecrossover_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kSize = 2048;  // the design size at 48 kHz
constexpr int32_t kLatency = 3 * kSize / 2;

enum class Kind { LinearPhase, Hybrid, AnalogLP };

struct BankCase {
  Kind kind;
  int32_t bands;
  double points[3];
  int32_t mode;  // analog mode for AnalogLP
  // The band sum's error. In a hybrid bank the bands sum to
  // 1 + LP0 (1 - LP1), and the short upper low-passes (whose Kaiser window
  // is centred half a tap off the sinc's centre) leave that term near 1e-4.
  double tolerance = 1e-5;
};

std::unique_ptr<YLinearPhaseCrossover> Design(const BankCase& c, const double* points = nullptr) {
  auto bank = std::make_unique<YLinearPhaseCrossover>();
  if (points == nullptr) points = c.points;
  if (c.kind == Kind::AnalogLP) {
    YAnalogCrossover analog;
    analog.Design(c.bands, points, kRate, c.mode);
    bank->DesignFromAnalog(c.bands, analog, kSize);
  } else {
    bank->DesignWindowedSinc(c.bands, points, kRate, kSize, c.kind == Kind::Hybrid);
  }
  return bank;
}

// The per-channel states of every band, as the plug-in keeps them.
struct Channel {
  explicit Channel(int32_t bands) { States.SetCount(bands, true); }
  // Runs one block through every band and returns the band outputs.
  std::vector<std::vector<float>> Run(YLinearPhaseCrossover& bank, const float* in, int32_t count) {
    std::vector<std::vector<float>> out(size_t(bank.GetBandCount()), std::vector<float>(size_t(count), 0.0f));
    for (int32_t b = 0; b < bank.GetBandCount(); ++b)
      bank.Filter(b).ProcessChannel(*States[b], in, out[b].data(), count);
    return out;
  }
  YFFTConvolverStateArray States;
};

std::vector<float> Noise(int32_t length) {
  std::vector<float> x(size_t(length), 0.0f);
  uint32_t seed = 12345;
  for (float& v : x) {
    seed = seed * 1664525u + 1013904223u;
    v = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
  }
  return x;
}

class LinearPhaseBankTest : public ::testing::TestWithParam<BankCase> {};

// The bands add up to the input delayed by 3S/2, across host blocks of any
// length.
// Three bands sum to 1 + LP0 (1 - LP1): exactly the input for long filters,
// while the short upper low-pass of a hybrid bank (its Kaiser window centred
// half a tap off the sinc's centre) leaves a small error filter. Its absolute
// sum bounds the error.
double ErrorBound(YLinearPhaseCrossover& bank, const BankCase& c) {
  if (c.kind != Kind::Hybrid || c.bands != 3) return 0.0;
  const int32_t taps = kSize / 2 + 1;
  const float* low0 = bank.Filter(0).GetTaps() + kSize / 4;  // back at its own centre
  const float* low1 = bank.Filter(1).GetTaps();              // keeps its plain low-pass
  double bound = 0.0;
  for (int32_t k = 0; k < 2 * taps - 1; ++k) {
    double e = 0.0;
    for (int32_t i = std::max(0, k - taps + 1); i <= std::min(k, taps - 1); ++i)
      e += double(low0[i]) * ((k - i == kSize / 4 ? 1.0 : 0.0) - double(low1[k - i]));
    bound += std::fabs(e);
  }
  return bound;
}

TEST_P(LinearPhaseBankTest, BandsSumToTheDelayedInput) {
  const BankCase& c = GetParam();
  auto bank = Design(c);
  const double tolerance = 1e-5 + ErrorBound(*bank, c);
  EXPECT_EQ(bank->GetFilterCount(), c.bands);
  EXPECT_EQ(bank->GetLatency(), kLatency);
  for (int32_t b = 0; b < c.bands; ++b) {
    EXPECT_EQ(bank->Filter(b).GetTapCount(), kSize);
    EXPECT_EQ(bank->Filter(b).GetFFTSize(), 2 * kSize);
  }
  const int32_t length = 4 * kSize;
  const std::vector<float> input = Noise(length);
  Channel channel(c.bands);
  for (int32_t at = 0, block = 1; at < length; at += block, block = block * 3 % 1111 + 1) {
    const int32_t count = std::min(block, length - at);
    const auto out = channel.Run(*bank, input.data() + at, count);
    for (int32_t i = 0; i < count; ++i) {
      double sum = 0.0;
      for (const auto& band : out) sum += band[i];
      const int32_t source = at + i - kLatency;
      ASSERT_NEAR(sum, source >= 0 ? input[source] : 0.0f, tolerance) << "sample " << at + i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Banks, LinearPhaseBankTest,
                         ::testing::Values(BankCase{Kind::LinearPhase, 2, {1000.0}, 0},
                                           BankCase{Kind::LinearPhase, 4, {200.0, 2000.0, 9000.0}, 0},
                                           BankCase{Kind::Hybrid, 2, {1000.0}, 0},
                                           BankCase{Kind::Hybrid, 3, {200.0, 8000.0}, 0},
                                           BankCase{Kind::AnalogLP, 2, {1000.0}, 3},
                                           BankCase{Kind::AnalogLP, 3, {300.0, 3000.0}, 2},
                                           BankCase{Kind::AnalogLP, 4, {200.0, 2000.0, 9000.0}, 5}));

double MagnitudeDb(const float* h, int32_t length, double frequency) {
  std::complex<double> sum = 0.0;
  const double w = 2.0 * M_PI * frequency / kRate;
  for (int32_t k = 0; k < length; ++k) sum += double(h[k]) * std::polar(1.0, -w * double(k));
  return 20.0 * std::log10(std::max(std::abs(sum), 1e-30));
}

TEST(LinearPhaseCrossover, TwoBandsAreComplementary) {
  auto bank = Design({Kind::LinearPhase, 2, {1000.0}, 0});
  const float* low = bank->Filter(0).GetTaps();
  const float* high = bank->Filter(1).GetTaps();
  for (int32_t k = 0; k < kSize; ++k) {
    ASSERT_NEAR(double(low[k]) + double(high[k]), k == kSize / 2 ? 1.0 : 0.0, 1e-7) << k;
  }
}

TEST(LinearPhaseCrossover, MiddleBandIsTheUpperLowPassTimesTheLowerHighPass) {
  auto bank = Design({Kind::LinearPhase, 3, {500.0, 5000.0}, 0});
  const int32_t length = 3 * kSize;
  std::vector<float> impulse(size_t(length), 0.0f);
  impulse[0] = 1.0f;
  Channel channel(3);
  const auto out = channel.Run(*bank, impulse.data(), length);
  const struct {
    double frequency;
    double expected[3];  // dB; -100: stop band
  } cases[] = {{50.0, {0.0, -100.0, -100.0}},
               {1800.0, {-100.0, 0.0, -100.0}},
               {15000.0, {-100.0, -100.0, 0.0}},
               {500.0, {-6.02, -6.02, -100.0}}};
  for (const auto& c : cases) {
    for (int32_t b = 0; b < 3; ++b) {
      const double db = MagnitudeDb(out[b].data(), length, c.frequency);
      if (c.expected[b] == -100.0) {
        EXPECT_LT(db, -100.0) << c.frequency << " Hz band " << b;
      } else {
        EXPECT_NEAR(db, c.expected[b], 0.01) << c.frequency << " Hz band " << b;
      }
    }
  }
}

TEST(LinearPhaseCrossover, HybridSpanShrinksWithFrequency) {
  const struct {
    double point;
    int32_t nonZero;
  } cases[] = {{1000.0, 601}, {100.0, kSize / 2 + 1}};
  for (const auto& c : cases) {
    YLinearPhaseCrossover bank;
    bank.DesignWindowedSinc(2, &c.point, kRate, kSize, true);
    const float* taps = bank.Filter(0).GetTaps();
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t k = 0; k < kSize; ++k) {
      if (taps[k] != 0.0f) {
        if (first < 0) first = k;
        last = k;
      }
    }
    EXPECT_EQ(last - first + 1, c.nonZero) << c.point;
    EXPECT_EQ(first + last, kSize) << c.point;  // centred on S/2
  }
}

TEST(LinearPhaseCrossover, AnalogDesignIsSymmetric) {
  auto bank = Design({Kind::AnalogLP, 3, {300.0, 3000.0}, 3});
  for (int32_t b = 0; b < 3; ++b) {
    const float* taps = bank->Filter(b).GetTaps();
    for (int32_t k = 1; k < kSize / 2; ++k)
      ASSERT_NEAR(taps[kSize / 2 + k], taps[kSize / 2 - k], 1e-7) << b << " " << k;
  }
}

// A redesign goes into a spare bank off the audio thread and is swapped in;
// the channel states carry over, so the band sum stays the delayed input
// straight through the swap, and a second design with the same band count
// keeps its convolvers.
TEST(LinearPhaseCrossover, SwappedRedesignContinuesTheStream) {
  const BankCase c{Kind::LinearPhase, 3, {300.0, 3000.0}, 0};
  auto bank = Design(c);
  YFFTConvolver* firstFilter = &bank->Filter(0);
  const double moved[] = {500.0, 6000.0};
  bank->DesignWindowedSinc(3, moved, kRate, kSize, false);
  EXPECT_EQ(&bank->Filter(0), firstFilter);

  const int32_t length = 6 * kSize;
  const std::vector<float> input = Noise(length);
  Channel channel(3);
  auto spare = Design(c, moved);
  for (int32_t at = 0, block = 0; at < length; at += 512, ++block) {
    if (block == 7) std::swap(bank, spare);
    const auto out = channel.Run(*bank, input.data() + at, 512);
    for (int32_t i = 0; i < 512; ++i) {
      const double sum = double(out[0][i]) + out[1][i] + out[2][i];
      const int32_t source = at + i - kLatency;
      ASSERT_NEAR(sum, source >= 0 ? input[source] : 0.0f, 1e-5) << "sample " << at + i;
    }
  }
}

TEST(LinearPhaseCrossover, OneBandDesignsNothing) {
  YLinearPhaseCrossover bank;
  bank.DesignWindowedSinc(1, nullptr, kRate, kSize, false);
  EXPECT_EQ(bank.GetFilterCount(), 0);
  EXPECT_EQ(bank.GetLatency(), 0);
}

}  // namespace

}  // namespace ylinearphasecrossover_test
