#include "midi/YTunerDetector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Narrow(const YString& text) {
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out += char(text[i]);
  return out;
}

std::vector<float> Sine(double hz, double amplitude, int32_t frames, double rate = 48000.0) {
  std::vector<float> x(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i)
    x[size_t(i)] = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / rate));
  return x;
}

TEST(TunerDetector, ConstructionConfiguresThePitchAnalysisForTuning) {
  YTunerDetector tuner;
  EXPECT_EQ(tuner.BlockSize, 0);
  EXPECT_DOUBLE_EQ(tuner.Overlap, 0.8);
  EXPECT_DOUBLE_EQ(tuner.Analysis.SilenceGate, 0.001);
  EXPECT_DOUBLE_EQ(tuner.Analysis.SmoothingTime, 0.1);
  EXPECT_DOUBLE_EQ(tuner.Analysis.Stabilization, 0.75);
  EXPECT_EQ(tuner.Analysis.HarmonicCount, 8);
  EXPECT_DOUBLE_EQ(tuner.Analysis.MinFrequency, 20.0);
  EXPECT_DOUBLE_EQ(tuner.Analysis.MaxFrequency, 1000.0);
  EXPECT_EQ(tuner.Analysis.DetectionMode, 0);
  EXPECT_EQ(&tuner.GetSettings(), &tuner.GetSettings());
}

TEST(TunerDetector, FftSizesFromSetSampleRate) {
  const struct {
    bool HighAccuracy;
    double Rate;
    int32_t Size;
  } cases[] = {{true, 48000.0, 4096},   {true, 44100.0, 4096},  {true, 22050.0, 2048},
               {true, 88200.0, 8192},   {true, 96000.0, 8192},  {false, 48000.0, 16384},
               {false, 44100.0, 16384}, {false, 22050.0, 8192}, {false, 96000.0, 32768}};
  for (const auto& c : cases) {
    YTunerDetector tuner;
    tuner.GetSettings().SetHighAccuracy(c.HighAccuracy);
    tuner.SetSampleRate(c.Rate);
    EXPECT_EQ(tuner.BlockSize, c.Size) << c.Rate << " " << c.HighAccuracy;
    EXPECT_EQ(tuner.Analysis.BlockSize, c.Size);
    EXPECT_EQ(tuner.Analysis.Keep, int32_t(std::trunc(0.8 * c.Size)));
    EXPECT_DOUBLE_EQ(tuner.Analysis.SampleRate, c.Rate);
  }
  // Rates below 1 (and not-a-number) change nothing.
  YTunerDetector tuner;
  tuner.SetSampleRate(48000.0);
  for (double rate : {0.5, 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN()}) {
    tuner.SetSampleRate(rate);
    EXPECT_EQ(tuner.BlockSize, 4096) << rate;
    EXPECT_DOUBLE_EQ(tuner.Analysis.SampleRate, 48000.0) << rate;
  }
}

// Equal temperament against 12 log2(f / base), values from Python.
TEST(TunerDetector, GetReadingTable) {
  const struct {
    double Frequency, Base;
    const char* Note;
    double Deviation;
  } cases[] = {
      {440.0, 440.0, "A4", 0.0},
      {445.0, 440.0, "A4", 0.19562174794920395},
      {261.63, 440.0, "C4", 0.00029345134998948197},
      {27.5, 440.0, "A0", 0.0},
      {466.16, 440.0, "A#4", -0.0001396954247496751},
      {432.0, 432.0, "A4", 0.0},
      {82.4068892282175, 440.0, "E2", 0.0},
      {100.0, 400.0, "A2", 0.0},
      {4186.01, 440.0, "C8", 3.95044055778726e-06},
      {20.0, 440.0, "D#0", 0.4868205763524287},
      // Far below any pitch the octave still counts down correctly.
      {1e-3, 440.0, "C-14", 0.034272021759022664},
  };
  for (const auto& c : cases) {
    YTunerDetector tuner;
    tuner.GetSettings().SetBaseFrequency(c.Base);
    tuner.Analysis.Frequency = c.Frequency;
    double frequency = 0.0, deviation = 9.0;
    YString note;
    ASSERT_TRUE(tuner.GetReading(frequency, deviation, note)) << c.Frequency;
    EXPECT_DOUBLE_EQ(frequency, c.Frequency);
    EXPECT_EQ(Narrow(note), c.Note) << c.Frequency;
    EXPECT_NEAR(deviation, c.Deviation, 1e-9) << c.Frequency;
  }
}

TEST(TunerDetector, NoEstimateReadsFalseAndLeavesTheOtherOutputs) {
  YTunerDetector tuner;
  tuner.SetSampleRate(48000.0);
  double frequency = 0.0, deviation = 0.25;
  YString note("x");
  EXPECT_FALSE(tuner.GetReading(frequency, deviation, note));
  EXPECT_DOUBLE_EQ(frequency, -1.0);
  EXPECT_DOUBLE_EQ(deviation, 0.25);
  EXPECT_EQ(Narrow(note), "x");
}

TEST(TunerDetector, BaseFrequencyOutOfRangeCannotBreakTheReading) {
  YTunerDetector tuner;
  tuner.Analysis.Frequency = 440.0;
  for (double base : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    tuner.GetSettings().SetBaseFrequency(base);
    double frequency, deviation;
    YString note;
    ASSERT_TRUE(tuner.GetReading(frequency, deviation, note)) << base;
    EXPECT_GE(deviation, -0.5);
    EXPECT_LE(deviation, 0.5);
    EXPECT_FALSE(note.IsEmpty());
  }
}

// Sines at 48 kHz: the reading settles to the frequency within a tenth of a cent.
TEST(TunerDetector, ReadsSinesToATenthOfACent) {
  for (bool high : {true, false}) {
    for (double hz : {82.4068892282175, 110.0, 445.0, 659.2551138257398}) {
      YTunerDetector tuner;
      tuner.GetSettings().SetHighAccuracy(high);
      tuner.SetSampleRate(48000.0);
      const std::vector<float> tone = Sine(hz, 0.3, 96000);
      for (size_t at = 0; at < tone.size(); at += 480) tuner.Feed(tone.data() + at, 480);
      double frequency, deviation;
      YString note;
      ASSERT_TRUE(tuner.GetReading(frequency, deviation, note)) << hz;
      const double expected = 12.0 * std::log2(hz / 440.0);
      EXPECT_NEAR(deviation, expected - std::nearbyint(expected), 0.001) << hz << " high " << high;
    }
  }
}

TEST(TunerDetector, ApplySettingsCopiesRangeSmoothingAndMode) {
  YTunerDetector tuner;
  tuner.SetSampleRate(48000.0);
  YTunerSettings& s = tuner.GetSettings();
  s.SetMinFrequency(50.0);
  s.SetMaxFrequency(2000.0);
  s.SetStabilization(0.2);
  s.SetPitchDetectionMode(2);
  tuner.ApplySettings();
  EXPECT_EQ(tuner.Analysis.MinBin, int32_t(std::floor(50.0 * 4096 / 48000.0)));
  EXPECT_EQ(tuner.Analysis.MaxBin, int32_t(std::ceil(2000.0 * 4096 / 48000.0)));
  EXPECT_EQ(tuner.Analysis.SmoothingHops, int32_t(std::nearbyint(0.2 * 48000.0 / 820.0)));
  EXPECT_EQ(tuner.Analysis.DetectionMode, 2);
}

// The audio thread's feed never waits: while another thread holds the lock
// the samples are skipped.
TEST(TunerDetector, TryFeedSkipsWhileTheLockIsHeldElsewhere) {
  YTunerDetector tuner;
  tuner.SetSampleRate(48000.0);
  const std::vector<float> tone = Sine(440.0, 0.3, 1000);
  ASSERT_TRUE(tuner.TryFeed(tone.data(), 1000));
  EXPECT_EQ(tuner.GetFillPosition(), 1000);

  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    tuner.GetLock().Enter();
    held = true;
    while (!release) std::this_thread::yield();
    tuner.GetLock().Leave();
  });
  while (!held) std::this_thread::yield();
  EXPECT_FALSE(tuner.TryFeed(tone.data(), 1000));
  EXPECT_EQ(tuner.GetFillPosition(), 1000);
  release = true;
  holder.join();
  EXPECT_TRUE(tuner.TryFeed(tone.data(), 1000));
  EXPECT_EQ(tuner.GetFillPosition(), 2000);
}

}  // namespace
