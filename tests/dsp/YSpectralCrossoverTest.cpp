#include "dsp/YSpectralCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Exposes the per-frame split.
class FrameCrossover : public YSpectralCrossover {
 public:
  using YSpectralCrossover::ProcessFrames;
};

YSpectralCrossoverSettings MakeSettings(int32_t mode, int32_t bands, double threshold, int32_t n, double overlap) {
  YSpectralCrossoverSettings s;
  s.Mode = mode;
  s.Channels = 1;
  s.ChannelStride = 1;
  s.FFTSize = n;
  s.BandCount = bands;
  s.SampleRate = 48000.0;
  s.Overlap = overlap;
  s.Thresholds[0] = threshold;
  s.Slope = 2.0;
  return s;
}

// Runs a mono signal through every band in blocks; returns the band signals.
std::vector<std::vector<float>> Split(YSpectralCrossover& crossover, const std::vector<float>& input, int32_t block) {
  const int32_t bands = crossover.GetSettings().BandCount;
  crossover.PrepareBlockLength(block);
  std::vector<std::vector<float>> out(size_t(bands), std::vector<float>(input.size(), 0.0f));
  for (size_t at = 0; at < input.size(); at += size_t(block)) {
    const auto count = int32_t(std::min(input.size() - at, size_t(block)));
    const float* in[] = {input.data() + at};
    for (int32_t b = 0; b < bands; ++b) {
      float* o[] = {out[b].data() + at};
      crossover.Process(b, in, o, count);
    }
  }
  return out;
}

std::vector<float> Sine(double amplitude, double frequency, int32_t length) {
  std::vector<float> x(size_t(length), 0.0f);
  for (int32_t i = 0; i < length; ++i) x[i] = float(amplitude * std::sin(2.0 * M_PI * frequency * i / 48000.0));
  return x;
}

double Energy(const std::vector<float>& x, size_t from) {
  double e = 0.0;
  for (size_t i = from; i < x.size(); ++i) e += double(x[i]) * x[i];
  return e;
}

TEST(SpectralCrossover, OneBandAtHalfOverlapIsTheInputDelayedByN) {
  YSpectralCrossover crossover;
  auto settings = MakeSettings(0, 1, 0.0, 256, 0.5);
  crossover.Configure(settings);
  EXPECT_EQ(crossover.GetLatency(), 256);
  std::vector<float> input(4096);
  uint32_t seed = 7;
  for (float& v : input) {
    seed = seed * 1664525u + 1013904223u;
    v = float(int32_t(seed >> 9) - (1 << 22)) / float(1 << 22);
  }
  const auto out = Split(crossover, input, 100);
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_NEAR(out[0][i], i >= 256 ? input[i - 256] : 0.0f, 1e-5) << i;
  }
}

// Per bin: far below the threshold only band 0, far above only band 1, on it
// both at -6 dB; the phase stays.
TEST(SpectralCrossover, BinsAreSharedOutByLevel) {
  FrameCrossover crossover;
  const int32_t n = 64;
  auto settings = MakeSettings(0, 2, -20.0, n, 0.5);
  crossover.Configure(settings);
  const struct {
    double levelDb;  // of the bin value |X| sqrt(1/N)
    double band0;
    double band1;
  } cases[] = {{-80.0, 1.0, 0.0}, {-20.0, 0.501187, 0.501187}, {30.0, 0.0, 1.0}, {-23.0, 1.0, 0.251189}};
  for (const auto& c : cases) {
    std::vector<float> in(n, 0.0f), out0(n, 0.0f), out1(n, 0.0f);
    const double magnitude = std::pow(10.0, c.levelDb / 20.0) * std::sqrt(double(n));
    in[2 * 5] = float(magnitude * 0.6);
    in[2 * 5 + 1] = float(magnitude * -0.8);
    float* inputs[] = {in.data()};
    float* outputs[] = {out0.data(), out1.data()};
    crossover.ProcessFrames(inputs, outputs, n);
    EXPECT_NEAR(out0[10] / in[10], c.band0, 1e-4) << c.levelDb;
    EXPECT_NEAR(out0[11] / in[11], c.band0, 1e-4) << c.levelDb;
    EXPECT_NEAR(out1[10] / in[10], c.band1, 1e-4) << c.levelDb;
    EXPECT_NEAR(out1[11] / in[11], c.band1, 1e-4) << c.levelDb;
  }
}

// A sine's bins: a quiet one only in band 0, a loud one only in band 1.
TEST(SpectralCrossover, SineFarFromTheThresholdStaysInOneBand) {
  const struct {
    double amplitude;
    int32_t band;
  } cases[] = {{1e-4, 0}, {0.5, 1}};
  for (const auto& c : cases) {
    YSpectralCrossover crossover;
    auto settings = MakeSettings(0, 2, -30.0, 1024, 0.75);
    crossover.Configure(settings);
    // On bin 22, so the windowed frames hold it in bins 21 to 23 only.
    const auto out = Split(crossover, Sine(c.amplitude, 22 * 48000.0 / 1024, 16384), 512);
    const double kept = Energy(out[c.band], 4096);
    const double other = Energy(out[1 - c.band], 4096);
    EXPECT_GT(kept, 0.0) << c.amplitude;
    EXPECT_LT(other, 1e-6 * kept) << c.amplitude;
  }
}

// Transients go up: the onset of a tone lands in band 1, the steady tone in
// band 0.
TEST(SpectralCrossover, TransientModeSendsOnsetsUp) {
  YSpectralCrossover crossover;
  auto settings = MakeSettings(1, 2, -6.0, 512, 0.75);
  settings.TransientWindow = 0.02;
  settings.TransientRelease = 0.02;
  crossover.Configure(settings);
  std::vector<float> input = Sine(0.5, 2000.0, 48000);
  for (int32_t i = 0; i < 8000; ++i) input[i] = 0.0f;
  const auto out = Split(crossover, input, 256);
  const int32_t onset = 8000 + 512;  // the output is N late
  double onsetEnergy = 0.0;
  for (int32_t i = onset; i < onset + 1024; ++i) onsetEnergy += double(out[1][i]) * out[1][i];
  EXPECT_GT(onsetEnergy, 1.0);
  const double steadyUpper = Energy(out[1], 40000);
  const double steadyLower = Energy(out[0], 40000);
  EXPECT_LT(steadyUpper, 1e-6 * steadyLower);
}

TEST(SpectralCrossover, ModeSwitchKeepsTheDetectorsHistory) {
  YSpectralCrossover crossover;
  auto settings = MakeSettings(1, 2, -6.0, 256, 0.75);
  crossover.Configure(settings);
  Split(crossover, Sine(0.3, 3000.0, 2048), 256);
  const double sum = crossover.Detector(0, 16).Window.Sum;
  const double held = crossover.Detector(0, 16).Held;
  EXPECT_GT(sum, 0.0);

  settings.Mode = 0;
  crossover.Configure(settings);
  Split(crossover, Sine(0.9, 500.0, 2048), 256);  // the detectors do not run
  settings.Mode = 1;
  crossover.Configure(settings);
  EXPECT_EQ(crossover.Detector(0, 16).Window.Sum, sum);
  EXPECT_EQ(crossover.Detector(0, 16).Held, held);

  crossover.Reset();
  EXPECT_EQ(crossover.Detector(0, 16).Window.Sum, 0.0);
}

TEST(SpectralCrossover, ConfigureRaisesTheStrideAndLimitsTheBands) {
  YSpectralCrossover crossover;
  auto settings = MakeSettings(1, 12, 0.0, 128, 0.75);
  settings.Channels = 2;
  settings.ChannelStride = 1;
  crossover.Configure(settings);
  EXPECT_EQ(settings.ChannelStride, 2);
  EXPECT_EQ(settings.BandCount, YLevelSplitter::MaxBands);
  EXPECT_EQ(crossover.GetEdges().BandCount, YLevelSplitter::MaxBands);
  EXPECT_EQ(crossover.GetDetectorChannelCount(), 2);
}

}  // namespace
