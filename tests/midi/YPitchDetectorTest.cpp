#include "midi/YPitchDetector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "TestData.h"
#include "core/YString.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveReader.h"

namespace {

constexpr double kRate = 48000.0;

std::vector<float> Sine(double hz, double amplitude, int32_t frames, int32_t start = 0) {
  std::vector<float> x(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    x[size_t(i)] = float(amplitude * std::sin(2.0 * std::numbers::pi * hz * double(start + i) / kRate));
  }
  return x;
}

// A tone made by sox (tests/midi/data/make_tones.sh), read by the WAV reader.
std::vector<float> ReadTone(const char* name) {
  YSampleBuffer buffer;
  const auto path = TestSourcePath(std::filesystem::path("tests/midi/data") / name);
  ReadWaveFile(buffer, YString::FromCString(path.string().c_str()));
  EXPECT_EQ(buffer.GetChannelCount(), 1);
  const float* samples = buffer.GetChannel(0);
  return std::vector<float>(samples, samples + buffer.GetFrames());
}

// A detector of N samples at 48 kHz with the pitch defaults.
struct DetectorFixture : ::testing::Test {
  void Configure(int32_t n, double overlap) {
    Detector.BlockSize = n;
    Detector.Overlap = overlap;
    Detector.Analysis.SampleRate = kRate;
    Detector.Setup();
  }
  int32_t Hop() const { return Detector.BlockSize - Detector.Analysis.Keep; }
  // Feeds the signal one hop at a time after the first full block and returns
  // the reported frequency after each analysis block.
  std::vector<double> FeedBlocks(const std::vector<float>& x) {
    std::vector<double> reported;
    const int32_t n = Detector.BlockSize;
    int32_t at = 0;
    const int32_t total = int32_t(x.size());
    int32_t step = n - Detector.GetFillPosition();
    while (at + step <= total) {
      Detector.Process(x.data() + at, step);
      at += step;
      reported.push_back(Detector.Analysis.Frequency);
      step = Hop();
    }
    return reported;
  }
  YPitchDetector Detector;
};

TEST_F(DetectorFixture, ConstructionLeavesTheSizeUnsetAndHalfOverlap) {
  EXPECT_EQ(Detector.BlockSize, 0);
  EXPECT_DOUBLE_EQ(Detector.Overlap, 0.5);
  EXPECT_DOUBLE_EQ(Detector.Analysis.Frequency, -1.0);
}

TEST_F(DetectorFixture, SetupSizesEverythingSoThatNoBlockAllocates) {
  Configure(4096, 0.5);
  const YPitchAnalysis& a = Detector.Analysis;
  EXPECT_EQ(a.Keep, 2048);
  EXPECT_DOUBLE_EQ(a.BinWidth, 48000.0 / 4096.0);
  EXPECT_EQ(a.Magnitudes.Count(), 2048);
  EXPECT_EQ(a.Frequencies.Count(), 2048);
  EXPECT_EQ(a.CorrelationFFT.GetSize(), 8192);
  // Default range 20 .. 1000 Hz: floor(20 x 4096 / 48000) and ceil(1000 x 4096 / 48000).
  EXPECT_EQ(a.MinBin, 1);
  EXPECT_EQ(a.MaxBin, 86);
  // Both plans already hold their work memory.
  EXPECT_NE(Detector.GetFFT().WorkBuffer, nullptr);
  EXPECT_NE(a.CorrelationFFT.WorkBuffer, nullptr);
  const void* arrays[] = {a.Magnitudes.Data(),
                          a.Phases.Data(),
                          a.Work.Data(),
                          a.Frequencies.Data(),
                          a.PreviousPhases.Data(),
                          a.CorrelationBuffer.Data(),
                          Detector.GetFFT().WorkBuffer,
                          a.CorrelationFFT.WorkBuffer};
  FeedBlocks(Sine(440.0, 0.5, 20000));
  const void* after[] = {a.Magnitudes.Data(),
                         a.Phases.Data(),
                         a.Work.Data(),
                         a.Frequencies.Data(),
                         a.PreviousPhases.Data(),
                         a.CorrelationBuffer.Data(),
                         Detector.GetFFT().WorkBuffer,
                         a.CorrelationFFT.WorkBuffer};
  for (size_t i = 0; i < std::size(arrays); ++i) EXPECT_EQ(arrays[i], after[i]) << i;
}

// Tones from sox, N 4096 at 48 kHz, overlap 0.5.
struct ToneCase {
  const char* File;
  int32_t Mode;
  double Expected;
  double Tolerance;
};

TEST_F(DetectorFixture, ReadsSoxTonesFromTheSecondBlockOn) {
  const ToneCase cases[] = {
      {"sine440.wav", YPitchAnalysis::Robust, 440.0, 0.5},
      {"sine440.wav", YPitchAnalysis::Spectrum, 440.0, 0.5},
      {"sine440.wav", YPitchAnalysis::LoudestFrequency, 440.0, 0.5},
      // A sawtooth has every harmonic: not an octave off.
      {"saw110.wav", YPitchAnalysis::Robust, 110.0, 0.5},
      {"saw110.wav", YPitchAnalysis::Spectrum, 110.0, 0.5},
      // The second harmonic is twice as loud as the fundamental.
      {"second220.wav", YPitchAnalysis::Robust, 220.0, 0.5},
      {"second220.wav", YPitchAnalysis::LoudestFrequency, 440.0, 0.5},
  };
  for (const ToneCase& c : cases) {
    YPitchDetector fresh;
    fresh.BlockSize = 4096;
    fresh.Analysis.SampleRate = kRate;
    fresh.Analysis.DetectionMode = c.Mode;
    fresh.Setup();
    const std::vector<float> tone = ReadTone(c.File);
    ASSERT_GT(tone.size(), 12000u);
    int32_t at = 0, block = 0;
    for (int32_t step = 4096; at + step <= int32_t(tone.size()); at += step, step = 2048, ++block) {
      fresh.Process(tone.data() + at, step);
      if (block >= 1) {
        EXPECT_NEAR(fresh.Analysis.Frequency, c.Expected, c.Tolerance)
            << c.File << " mode " << c.Mode << " block " << block;
      }
    }
  }
}

// The estimate reports a frequency where the spectrum has energy: for a tone
// without its fundamental that is the lowest harmonic present. The harmonic
// product keeps the louder upper harmonics (here the third and fourth) from
// winning.
TEST_F(DetectorFixture, ToneWithoutFundamentalReadsItsLowestHarmonicNotTheLoudest) {
  const double levels[] = {0.0, 0.0, 0.1, 0.3, 0.25, 0.1, 0.05};  // harmonics 2 to 6 of 150 Hz
  std::vector<float> x(24576, 0.0f);
  for (int32_t h = 2; h <= 6; ++h) {
    const std::vector<float> s = Sine(150.0 * h, levels[h], int32_t(x.size()));
    for (size_t i = 0; i < x.size(); ++i) x[i] += s[i];
  }
  for (int32_t mode : {YPitchAnalysis::Robust, YPitchAnalysis::Spectrum, YPitchAnalysis::LoudestFrequency}) {
    YPitchDetector d;
    d.BlockSize = 4096;
    d.Analysis.SampleRate = kRate;
    d.Analysis.DetectionMode = mode;
    d.Setup();
    d.Process(x.data(), int32_t(x.size()));
    EXPECT_NEAR(d.Analysis.Frequency, mode == YPitchAnalysis::LoudestFrequency ? 450.0 : 300.0, 0.5)
        << "mode " << mode;
  }
}

TEST_F(DetectorFixture, SilenceGateKeepsTheLastValue) {
  Configure(4096, 0.5);
  Detector.Analysis.SilenceGate = 0.001;  // a peak of 2.048 at N 4096
  // Low noise from the start: nothing is reported.
  std::vector<float> noise(16384);
  uint32_t state = 12345;
  for (float& v : noise) {
    state = state * 1664525u + 1013904223u;
    v = 0.001f * (float(state >> 8) / float(1 << 24) - 0.5f);
  }
  for (double f : FeedBlocks(noise)) EXPECT_DOUBLE_EQ(f, -1.0);

  FeedBlocks(Sine(440.0, 0.5, 16384));
  ASSERT_NEAR(Detector.Analysis.Frequency, 440.0, 0.5);
  // A Hann-windowed sine peaks near amplitude x N / 4: 0.0015 gives about 1.5,
  // below the gate; the value stays.
  Detector.Reset();
  const std::vector<double> quiet = FeedBlocks(Sine(300.0, 0.0015, 16384));
  EXPECT_LT(Detector.Analysis.PeakMagnitude, 2.048f);
  for (double f : quiet) EXPECT_NEAR(f, 440.0, 0.5);
  // Twice as loud is above the gate.
  FeedBlocks(Sine(300.0, 0.003, 16384));
  EXPECT_GT(Detector.Analysis.PeakMagnitude, 2.048f);
  EXPECT_NEAR(Detector.Analysis.Frequency, 300.0, 0.5);
}

TEST_F(DetectorFixture, StabilizationZeroLimitsTheRisePerBlock) {
  Configure(4096, 0.5);
  FeedBlocks(Sine(100.0, 0.5, 16384));
  ASSERT_NEAR(Detector.Analysis.Frequency, 100.0, 0.5);

  Detector.Analysis.Stabilization = 0.0;
  Detector.Analysis.UpdateStabilization();
  ASSERT_TRUE(Detector.Analysis.StabilizationActive);
  const double limit = std::pow(10.0, 0.01 * 2048.0 / 48000.0);  // about 1.00098
  EXPECT_NEAR(limit, 1.00098, 1e-5);
  double previous = Detector.Analysis.Frequency;
  bool rose = false;
  for (double f : FeedBlocks(Sine(200.0, 0.5, 40960))) {
    EXPECT_LE(f / previous, limit * (1.0 + 1e-12));
    rose = rose || f / previous > 1.0009;
    previous = f;
  }
  EXPECT_TRUE(rose);
  EXPECT_LT(previous, 110.0);
}

TEST_F(DetectorFixture, TimeDomainStageOnlyBelow5001Hz) {
  Configure(4096, 0.5);
  const std::vector<float> tone = Sine(440.0, 0.5, 4096);
  for (double top : {5000.0, 5001.0, 12000.0}) {
    Detector.Analysis.MaxFrequency = top;
    Detector.Analysis.UpdateFrequencyRange();
    Detector.Reset();
    Detector.Process(tone.data(), 4096);
    EXPECT_EQ(Detector.Analysis.TimeDomainValid, top < 5001.0) << top;
  }
}

TEST(PitchAnalysis, EstimatePeriodOfKnownSignals) {
  YPitchAnalysis a;
  a.Setup(0.5, kRate, 4096);
  int32_t bin = 0;
  // A 480 Hz sine has a period of exactly 100 samples.
  const std::vector<float> s = Sine(480.0, 0.5, 4096);
  EXPECT_EQ(a.EstimatePeriod(4096, s.data(), bin, a.CorrelationFFT), 100);
  EXPECT_EQ(bin, 40);
  const std::vector<float> silence(4096, 0.0f);
  EXPECT_EQ(a.EstimatePeriod(4096, silence.data(), bin, a.CorrelationFFT), -1);
  EXPECT_EQ(bin, -1);
}

TEST(PitchAnalysis, UpdatesOfTheDerivedSettings) {
  YPitchAnalysis a;
  a.SmoothingTime = 0.1;
  a.Setup(0.8, kRate, 4096);
  // Hop 4096 - trunc(0.8 x 4096) = 820 samples: rint(0.1 x 48000 / 820) = 6.
  EXPECT_EQ(a.Keep, 3276);
  EXPECT_EQ(a.SmoothingHops, 6);
  a.Stabilization = 0.75;
  a.UpdateStabilization();
  EXPECT_TRUE(a.StabilizationActive);
  EXPECT_DOUBLE_EQ(a.StabilizationRange, 820.0 * (20.0 * std::pow(0.75, 4) + 0.01) / 48000.0 * 6.0);
  a.Stabilization = 1.0;
  a.UpdateStabilization();
  EXPECT_FALSE(a.StabilizationActive);
  // Ranges are clamped to the bins.
  a.MinFrequency = 30000.0;
  a.MaxFrequency = 1e300;
  a.UpdateFrequencyRange();
  EXPECT_EQ(a.MinBin, 2047);
  EXPECT_EQ(a.MaxBin, 2047);
}

// The estimate step on hand-made spectra: one peak in "Loudest frequency"
// mode, with its instantaneous frequency set directly.
struct EstimateFixture : ::testing::Test {
  void SetUp() override {
    A.Setup(0.5, kRate, 4096);
    A.DetectionMode = YPitchAnalysis::LoudestFrequency;
  }
  void Block(int32_t bin, double hz) {
    A.Magnitudes.Clear();
    A.Magnitudes[bin] = 100.0f;
    A.Frequencies[bin] = hz;
    A.PeakMagnitude = 100.0f;
    A.UpdatePitch();
  }
  YPitchAnalysis A;
};

TEST_F(EstimateFixture, SmoothingThreeShowsAnOctaveJumpOnTheThirdConsistentHop) {
  A.SmoothingHops = 3;
  for (int i = 0; i < 8; ++i) Block(10, 117.0);
  ASSERT_DOUBLE_EQ(A.Frequency, 117.0);
  Block(20, 234.0);  // the jump
  EXPECT_DOUBLE_EQ(A.Frequency, 117.0);
  Block(20, 234.0);
  EXPECT_DOUBLE_EQ(A.Frequency, 117.0);
  Block(20, 234.0);
  EXPECT_DOUBLE_EQ(A.Frequency, 117.0);
  Block(20, 234.0);  // the third consistent hop
  EXPECT_DOUBLE_EQ(A.Frequency, 234.0);
  // A pitch that leaves -20 % / +25 % restarts the count.
  Block(20, 236.0);
  Block(20, 300.0);
  Block(20, 301.0);
  Block(20, 302.0);
  EXPECT_DOUBLE_EQ(A.Frequency, 234.0);
  Block(20, 303.0);
  EXPECT_DOUBLE_EQ(A.Frequency, 303.0);
}

TEST_F(EstimateFixture, OutOfRangeAndQuietBlocksReportNothing) {
  A.SilenceGate = 0.001;
  Block(10, 117.0);
  EXPECT_DOUBLE_EQ(A.Frequency, 117.0);
  Block(10, 19.0);    // below MinFrequency
  Block(10, 1001.0);  // above MaxFrequency
  EXPECT_DOUBLE_EQ(A.Frequency, 117.0);
  A.Magnitudes.Clear();
  A.Magnitudes[12] = 2.0f;
  A.Frequencies[12] = 140.0;
  A.PeakMagnitude = 2.0f;  // below 0.001 x 2048
  A.UpdatePitch();
  EXPECT_DOUBLE_EQ(A.Frequency, 117.0);
}

// HarmonicCount 8 refines with the overtones 2 to 9: each present overtone
// implies a fundamental; with more than two in the list the upper median wins.
struct OvertoneCase {
  const char* Name;
  int32_t Overtone;  // besides overtone 2
  float Level;       // of that overtone, relative to the fundamental
  double Implied;    // fundamental it implies, Hz
  double Expected;
};

TEST_F(EstimateFixture, HarmonicCountEightUsesOvertonesTwoToNine) {
  const OvertoneCase cases[] = {
      {"ninth is used", 9, 0.5f, 102.0, 102.0},
      {"tenth is not", 10, 0.5f, 102.0, 100.0},
      {"ninth too weak", 9, 0.09f, 102.0, 100.0},
      {"ninth too far off", 9, 0.5f, 111.0, 100.0},
  };
  for (const OvertoneCase& c : cases) {
    A.Setup(0.5, kRate, 4096);
    A.HarmonicCount = 8;
    A.Magnitudes.Clear();
    constexpr int32_t bin = 10;
    A.Magnitudes[bin] = 100.0f;
    A.Frequencies[bin] = 100.0;
    A.Magnitudes[2 * bin] = 50.0f;
    A.Frequencies[2 * bin] = 2.0 * 102.0;
    A.Magnitudes[c.Overtone * bin] = 100.0f * c.Level;
    A.Frequencies[c.Overtone * bin] = c.Overtone * c.Implied;
    A.CommitPitch(bin);
    EXPECT_DOUBLE_EQ(A.Frequency, c.Expected) << c.Name;
    EXPECT_EQ(A.CommittedBin, bin);
  }
}

}  // namespace
