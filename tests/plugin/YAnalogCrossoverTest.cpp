#include "plugin/YAnalogCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "plugin/data/CrossoverReference.h"

namespace {

using Impulses = std::vector<std::vector<float>>;

// Every band's response to a unit impulse through the block path, in blocks
// of an odd length so that block edges fall anywhere.
Impulses RenderBands(YAnalogCrossover& crossover, int32_t length, int32_t block = 700) {
  const int32_t n = crossover.GetBandCount();
  YAnalogCrossoverState state;
  std::vector<float> input(size_t(length), 0.0f);
  input[0] = 1.0f;
  Impulses bands(size_t(n), std::vector<float>(size_t(length), 0.0f));
  for (int32_t at = 0; at < length; at += block) {
    const int32_t count = std::min(block, length - at);
    for (int32_t b = 0; b < n; ++b) crossover.ProcessBand(state, b, input.data() + at, bands[b].data() + at, count);
  }
  return bands;
}

double MagnitudeDb(const std::vector<double>& h, double frequency, double rate) {
  std::complex<double> sum = 0.0;
  const double w = 2.0 * M_PI * frequency / rate;
  for (size_t k = 0; k < h.size(); ++k) sum += h[k] * std::polar(1.0, -w * double(k));
  return 20.0 * std::log10(std::max(std::abs(sum), 1e-30));
}

TEST(AnalogCrossover, ButterworthQValuesMatchTheAnalogPrototype) {
  for (int32_t m = 1; m <= 5; ++m) {
    for (int32_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(YAnalogCrossover::ButterworthQ[m - 1][k], ButterworthQReference[m - 1][k], 1e-12) << m << " " << k;
    }
  }
}

// Every band and the band sum of every mode against SciPy's freqz of the same
// designs: the LR modes sum to a flat all-pass, the 6 dB modes to 1.
TEST(AnalogCrossover, BandResponsesMatchTheReference) {
  constexpr int32_t kLength = 32768;
  for (const CrossoverBandReference& row : CrossoverBands) {
    if (row.Band != 0) continue;  // one rendering per mode and layout
    YAnalogCrossover crossover;
    crossover.Design(row.Bands, row.Points, CrossoverRate, row.Mode);
    const Impulses bands = RenderBands(crossover, kLength);
    for (const CrossoverBandReference& expected : CrossoverBands) {
      if (expected.Mode != row.Mode || expected.Bands != row.Bands) continue;
      std::vector<double> h(kLength, 0.0);
      for (int32_t b = 0; b < row.Bands; ++b) {
        if (expected.Band != row.Bands && expected.Band != b) continue;
        for (int32_t k = 0; k < kLength; ++k) h[k] += bands[b][k];
      }
      for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "mode " << row.Mode << ", " << row.Bands << " bands, band " << expected.Band
                                        << ", " << CrossoverFrequencies[i] << " Hz");
        const double measured = MagnitudeDb(h, CrossoverFrequencies[i], CrossoverRate);
        if (expected.MagnitudeDb[i] > -60.0) {
          EXPECT_NEAR(measured, expected.MagnitudeDb[i], 0.01);
        } else {
          EXPECT_LT(measured, -55.0);
        }
      }
    }
  }
}

TEST(AnalogCrossover, LinkwitzRiley4IsMinus6dBAtItsCrossover) {
  YAnalogCrossover crossover;
  const double points[] = {1000.0};
  crossover.Design(2, points, 48000.0, 3);
  const Impulses bands = RenderBands(crossover, 16384);
  for (int32_t b = 0; b < 2; ++b) {
    const std::vector<double> h(bands[b].begin(), bands[b].end());
    EXPECT_NEAR(MagnitudeDb(h, 1000.0, 48000.0), -6.0206, 0.001) << b;
  }
}

TEST(AnalogCrossover, SixDecibelModesSumToTheInput) {
  const double points[] = {150.0, 1200.0, 7000.0};
  for (int32_t mode : {0, 1}) {
    YAnalogCrossover crossover;
    crossover.Design(4, points, 44100.0, mode);
    const Impulses bands = RenderBands(crossover, 4096, 333);
    for (int32_t k = 0; k < 4096; ++k) {
      double sum = 0.0;
      for (const auto& band : bands) sum += band[k];
      ASSERT_NEAR(sum, k == 0 ? 1.0 : 0.0, 1e-6) << "mode " << mode << " sample " << k;
    }
  }
}

TEST(AnalogCrossover, TwelveDecibelModeInvertsOddBands) {
  YAnalogCrossover crossover;
  const double points[] = {200.0, 1000.0, 5000.0};
  crossover.Design(4, points, 48000.0, 2);
  const Impulses bands = RenderBands(crossover, 64);
  EXPECT_GT(bands[0][0], 0.0f);
  EXPECT_LT(bands[1][0], 0.0f);
  EXPECT_GT(bands[2][0], 0.0f);
  EXPECT_LT(bands[3][0], 0.0f);
}

// Bands 0 and 1 pass no all-pass, so their magnitude chains are the whole band.
TEST(AnalogCrossover, RenderedImpulseIsTheBandChain) {
  const double points[] = {500.0, 4000.0};
  for (int32_t mode = 2; mode < YAnalogCrossover::ModeCount; ++mode) {
    YAnalogCrossover crossover;
    crossover.Design(3, points, 48000.0, mode);
    const Impulses bands = RenderBands(crossover, 2048, 2048);
    for (int32_t b = 0; b < 2; ++b) {
      YAnalogCrossoverState state;
      std::vector<float> taps(2048, 0.0f);
      taps[0] = 1.0f;
      crossover.RenderBandImpulse(state, b, taps.data(), taps.data(), 2048);
      for (int32_t k = 0; k < 2048; ++k) ASSERT_EQ(taps[k], bands[b][k]) << mode << " " << b << " " << k;
    }
  }
}

TEST(AnalogCrossover, OneBandIsACopy) {
  YAnalogCrossover crossover;
  crossover.Design(1, nullptr, 48000.0, 3);
  YAnalogCrossoverState state;
  const float in[5] = {1, -2, 3, -4, 5};
  float out[5] = {};
  crossover.ProcessBand(state, 0, in, out, 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(out[i], in[i]);
}

TEST(AnalogCrossoverState, BandCountLaysOutAndClearsTheBlocks) {
  YAnalogCrossover crossover;
  const double first[] = {300.0, 3000.0};
  const double second[] = {400.0, 2000.0};
  crossover.Design(3, first, 48000.0, 3);
  YAnalogCrossoverState state;
  std::vector<float> noise(256), out(256);
  for (int32_t i = 0; i < 256; ++i) noise[i] = float(std::sin(0.37 * i));
  for (int32_t b = 0; b < 3; ++b) crossover.ProcessBand(state, b, noise.data(), out.data(), 256);
  EXPECT_EQ(state.GetBlockCount(), 36);
  const double remembered = state.Block(0 * 3 + 2 * 3).Sections[0].y1;  // band 0, LP0
  EXPECT_NE(remembered, 0.0);

  // A new design with the same band count keeps the memory.
  crossover.Design(3, second, 48000.0, 3);
  state.SetBandCount(3);
  EXPECT_EQ(state.Block(6).Sections[0].y1, remembered);

  // Seven bands: 196 blocks on the heap (capacity 256), all at rest.
  state.SetBandCount(7);
  EXPECT_EQ(state.GetBlockCount(), 196);
  EXPECT_TRUE(state.BlocksOnHeap());
  EXPECT_EQ(state.GetHeapBlocks().Capacity(), 256);
  state.SetBandCount(3);
  EXPECT_FALSE(state.BlocksOnHeap());
  EXPECT_EQ(state.Block(6).Sections[0].y1, 0.0);

  state.Reset();
  EXPECT_EQ(state.GetBandCount(), 0);
  EXPECT_EQ(state.GetRunning().Capacity(), 0);
}

TEST(AnalogCrossoverState, ListGrowsAndShrinksOnRequest) {
  YAnalogCrossoverStateList list;
  list.SetCount(4, false);
  YAnalogCrossoverState* first = list[0];
  list.SetCount(2, false);
  EXPECT_EQ(list.GetCount(), 4);
  list.SetCount(2, true);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(list[1]->GetBandCount(), 0);
}

TEST(AnalogCrossoverState, RunningBufferGrowsByBlockLength) {
  YAnalogCrossover crossover;
  const double points[] = {1000.0};
  crossover.Design(2, points, 48000.0, 0);
  YAnalogCrossoverState state;
  std::vector<float> in(1000, 0.25f), out(1000);
  const struct {
    int32_t count;
    int32_t capacity;
  } cases[] = {{1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {5, 1024}};
  for (const auto& c : cases) {
    crossover.ProcessBand(state, 1, in.data(), out.data(), c.count);
    EXPECT_EQ(state.GetRunning().Capacity(), c.capacity) << c.count;
  }
}

}  // namespace
