#include "generator/YSampleAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GeneratorTestSupport.h"
#include "TestData.h"
#include "files/YFlacReader.h"
#include "generator/YSignalGenerator.h"
#include "system/StreamTestSupport.h"

using GeneratorTest::Ascii;
using StreamTest::RaisedMessage;

namespace {

constexpr int32_t kTable = YSignalGenerator::TableSize;
constexpr double Pi = 3.14159265358979323846;

void FillMono(YSampleBuffer& buffer, const std::vector<float>& samples, double rate) {
  buffer.SetRate(rate);
  buffer.Allocate(1, int32_t(samples.size()));
  std::copy(samples.begin(), samples.end(), buffer.GetChannel(0));
}

std::vector<float> Sine(double hertz, double rate, int32_t frames) {
  std::vector<float> x(size_t(frames), 0.0f);
  for (int32_t i = 0; i < frames; ++i) x[size_t(i)] = float(0.8 * std::sin(2.0 * Pi * hertz * i / rate));
  return x;
}

void LoadFixture(YSampleBuffer& buffer, const char* name) {
  const std::string path = TestSourcePath(std::string("tests/generator/data/") + name).string();
  ReadFlacFileByPath(buffer, YString::FromCString(path.c_str()));
}

}  // namespace

// ---- custom samples ----

TEST(YSignalGeneratorCustomSample, LimitsThePeakToOneAndKeepsQuieterSamples) {
  struct Case {
    float Peak;
    float Scale;
  };
  for (const Case& c : {Case{0.5f, 1.0f}, Case{2.0f, 0.5f}, Case{-4.0f, 0.25f}}) {
    YSignalGenerator generator;
    YSampleBuffer sample;
    // A table's length already: the resampler leaves the samples alone.
    std::vector<float> x = Sine(3.0 * 48000.0 / kTable, 48000.0, kTable);
    x[100] = c.Peak;
    FillMono(sample, x, 48000.0);
    generator.SetCustomSample(sample);
    EXPECT_TRUE(generator.CustomSampleLoaded);
    EXPECT_TRUE(generator.RenderPending);
    for (int32_t i : {0, 100, 2000, 8191}) EXPECT_EQ(generator.CustomSampleTable[i], x[size_t(i)] * c.Scale) << c.Peak;
  }
  // A shorter sample is resampled in place to the table's length.
  YSignalGenerator generator;
  YSampleBuffer sample;
  FillMono(sample, Sine(440.0, 48000.0, 3000), 48000.0);
  generator.SetCustomSample(sample);
  EXPECT_EQ(sample.GetFrames(), kTable);
  EXPECT_EQ(generator.CustomSampleTable[kTable / 2], sample.GetChannel(0)[kTable / 2]);
}

TEST(YSignalGeneratorCustomSample, OneFrameGivesAConstantTable) {
  YSignalGenerator generator;
  YSampleBuffer sample;
  FillMono(sample, {0.25f}, 44100.0);
  generator.SetCustomSample(sample);
  for (int32_t i = 0; i < kTable; i += 1023) EXPECT_EQ(generator.CustomSampleTable[i], 0.25f) << i;
  EXPECT_EQ(generator.CustomSampleTable[kTable - 1], 0.25f);
}

TEST(YSignalGeneratorCustomSample, NonFiniteSamplesBecomeSilence) {
  YSignalGenerator generator;
  YSampleBuffer sample;
  FillMono(sample, {NAN}, 44100.0);
  generator.SetCustomSample(sample);
  EXPECT_EQ(generator.CustomSampleTable[0], 0.0f);
  EXPECT_EQ(generator.CustomSampleTable[kTable - 1], 0.0f);
}

TEST(YSignalGeneratorCustomSample, EmptySampleIsRefusedAndChangesNothing) {
  YSignalGenerator generator;
  YSampleBuffer sample;
  int32_t code = -1;
  EXPECT_EQ(RaisedMessage([&] { generator.SetCustomSample(sample); }, &code), "The specified sample is empty.");
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(generator.CustomSampleLoaded);
  EXPECT_FALSE(generator.RenderPending);
}

TEST(YSignalGeneratorCustomSample, ClearKeepsTheTableButDropsTheSample) {
  YSignalGenerator generator;
  YSampleBuffer sample;
  FillMono(sample, {0.5f}, 44100.0);
  generator.SetCustomSample(sample);
  generator.RenderPending = false;
  generator.RegenerateHarmonics = true;
  generator.ClearCustomSample();
  EXPECT_FALSE(generator.CustomSampleLoaded);
  EXPECT_TRUE(generator.RenderPending);
  EXPECT_FALSE(generator.RegenerateHarmonics);
  EXPECT_EQ(generator.CustomSampleTable[100], 0.5f);
}

// ---- the steps of the analysis ----

TEST(SampleAnalysisSteps, StartLeavesRoomForDetection) {
  struct Case {
    int32_t Frames;
    double Position;
    int32_t Start;
  };
  const Case cases[] = {
      {100000, 0.2, 20000}, {20000, 0.2, 3616}, {10000, 0.2, 0},
      {100000, 1.0, 83616}, {100000, NAN, 0},   {100000, -0.5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SampleAnalysisStart(c.Frames, c.Position), c.Start) << c.Frames << " " << c.Position;
}

TEST(SampleAnalysisSteps, FFTSizeIsThePowerOfTwoNearestToOneTwelfthOfASecondAt48k) {
  struct Case {
    double Rate;
    int32_t Size;
  };
  for (const Case& c : {Case{44100.0, 4096}, Case{48000.0, 4096}, Case{96000.0, 8192}, Case{22050.0, 2048}})
    EXPECT_EQ(SampleAnalysisFFTSize(c.Rate), c.Size) << c.Rate;
}

TEST(SampleAnalysisSteps, LinearStretchPutsTheEndsOnTheFirstAndLastEntry) {
  std::vector<float> out(kTable);
  const float three[] = {1.0f, -1.0f, 0.5f};
  StretchPeriodLinear(three, 3, out.data());
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[kTable - 1], 0.5f);
  // Entry 4095.5 would be the middle sample; entry 4095 lies 1/8191 of a sample before it.
  EXPECT_NEAR(out[4095], -1.0 + 2.0 / 8191.0, 1e-6);

  std::vector<float> ramp(kTable);
  for (int32_t i = 0; i < kTable; ++i) ramp[size_t(i)] = float(i) / kTable;
  StretchPeriodLinear(ramp.data(), kTable, out.data());
  EXPECT_EQ(out, ramp);

  const float one = 0.3f;
  StretchPeriodLinear(&one, 1, out.data());
  EXPECT_EQ(out[0], 0.3f);
  EXPECT_EQ(out[kTable - 1], 0.3f);
}

TEST(SampleAnalysisSteps, CubicResamplingPassesThroughTheSamplesAndWraps) {
  std::vector<float> out(kTable);
  const float four[] = {0.0f, 1.0f, 0.0f, -1.0f};
  // A length of 8191 puts entry i on sample i modulo 4.
  ResamplePeriodCubic(four, 4, 8191.0, out.data());
  for (int32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(out[size_t(i)], four[i % 4]) << i;
  // Entry 7 at x = 3.5, half way from sample 3 back to sample 0: Catmull-Rom
  // of (0, -1, 0, 1) at t = 0.5 is -1 + 0.25 x 2 - 0.125 x 1.
  ResamplePeriodCubic(four, 4, 4095.5, out.data());
  EXPECT_NEAR(out[7], -0.625, 1e-6);
}

// Periods of 100 samples whose amplitude doubles from one period to the next:
// the accumulator's peak before normalisation says which periods were added
// and with which weight.
TEST(SampleAnalysisSteps, AveragingWeightsWholePeriodsAndOneFraction) {
  std::vector<float> x(2000);
  for (int32_t i = 0; i < 2000; ++i) {
    const int32_t phase = i % 100;
    const double amplitude = std::ldexp(1.0, i / 100);
    x[size_t(i)] = phase == 0 ? 0.0f : float(amplitude * std::sin(2.0 * Pi * phase / 100.0) / 16384.0);
  }
  struct Case {
    double Averaging;
    int32_t Periods;
    double Weight;  // sum of the weighted amplitudes: the period from 100 has amplitude 2
  };
  const Case cases[] = {{1.0, 1, 2.0}, {2.5, 3, 2.0 + 4.0 + 0.5 * 8.0}, {1.05, 1, 2.0}, {0.1, 0, 0.0}};
  std::vector<float> acc(kTable), period(kTable);
  for (const Case& c : cases) {
    const YPeriodExtraction found =
        ExtractPeriods(x.data(), 2000, 100.0, DetectionQuick, c.Averaging, acc.data(), period.data());
    EXPECT_EQ(found.Periods, c.Periods) << c.Averaging;
    EXPECT_NEAR(found.Peak * 16384.0, c.Weight, 1e-3 * c.Weight + 1e-9) << c.Averaging;
    EXPECT_EQ(found.Length, c.Periods == 0 ? 0 : 100) << c.Averaging;
    if (c.Periods > 0) {
      EXPECT_EQ(acc[0], 0.0f);
      float peak = 0.0f;
      for (float v : acc) peak = std::max(peak, std::fabs(v));
      EXPECT_EQ(peak, 1.0f);
    } else {
      EXPECT_EQ(*std::max_element(acc.begin(), acc.end()), 0.0f);
    }
  }
}

TEST(SampleAnalysisSteps, A440HertzSineAt48kHasPeriodsOf109Or110Samples) {
  const std::vector<float> x = Sine(440.0, 48000.0, 48000);
  const double pitch = DetectSamplePitch(x.data(), 48000, 48000.0);
  const double h = 48000.0 / pitch;
  EXPECT_NEAR(h, 109.0909, 0.02);
  EXPECT_EQ(int32_t(h), 109);
  std::vector<float> acc(kTable), period(kTable);
  for (int32_t mode : {DetectionQuick, DetectionAccurateByDetection, DetectionAccurateByPitch}) {
    const YPeriodExtraction found = ExtractPeriods(x.data(), 48000, h, mode, 40.0, acc.data(), period.data());
    EXPECT_EQ(found.Periods, 40);
    EXPECT_EQ(found.ShortestPeriod, 109);
    EXPECT_EQ(found.LongestPeriod, 110);
  }
}

TEST(SampleAnalysisSteps, RunsOutOfSamplesWithoutReadingPastThem) {
  const std::vector<float> x = Sine(440.0, 48000.0, 400);
  std::vector<float> acc(kTable), period(kTable);
  // About three periods fit; the rest of the weight finds no crossing.
  const YPeriodExtraction found =
      ExtractPeriods(x.data(), 400, 109.09, DetectionAccurateByPitch, 10.0, acc.data(), period.data());
  EXPECT_EQ(found.Periods, 2);
  // No crossing at all: nothing is added.
  const std::vector<float> up(400, 0.5f);
  EXPECT_EQ(ExtractPeriods(up.data(), 400, 109.09, DetectionQuick, 3.0, acc.data(), period.data()).Periods, 0);
  // A period length below one sample still steps forward.
  EXPECT_GT(ExtractPeriods(x.data(), 400, 0.5, DetectionQuick, 3.0, acc.data(), period.data()).Periods, 0);
}

// ---- the whole analysis ----

// The harmonics of a 220 Hz sawtooth made by sox at 44000 Hz (200 samples a
// period): |X_k| / |X_1| of NumPy's rfft of one period (make_sample_fixtures.py).
constexpr double kSawHarmonics[8] = {1.000000000, 0.500098583, 0.333508555, 0.250246355,
                                     0.200315219, 0.167049598, 0.143307040, 0.125516396};

TEST(YSignalGeneratorAnalysis, SawtoothFromSoxGivesItsHarmonics) {
  for (int32_t mode : {DetectionAccurateByPitch, DetectionAccurateByDetection, DetectionQuick}) {
    YSignalGenerator generator;
    LoadFixture(generator.AnalysisSource, "saw220.flac");
    generator.DetectionMode = mode;
    generator.SampleAveraging = 3.0;
    generator.AnalyzeSample();
    ASSERT_TRUE(generator.SampleAvailable) << Ascii(generator.AnalysisMessage);
    EXPECT_EQ(generator.Mode, YSignalGenerator::ModeHarmonics);
    EXPECT_EQ(generator.GetCount(), 256);
    const std::string message = Ascii(generator.AnalysisMessage);
    EXPECT_EQ(message.rfind("Sample was analyzed successfully.\nDetected pitch 2", 0), 0u) << message;
    EXPECT_NE(message.find("(A3 "), std::string::npos) << message;
    EXPECT_EQ(generator.AnalysisPeriod.GetFrames(), kTable);
    EXPECT_EQ(generator.AnalysisPeriod.GetRate(), 44000.0);
    // The other modes stretch the samples between two crossings, one sample
    // short of the period: only the pitch's own length is accurate to 1 %.
    if (mode != DetectionAccurateByPitch) continue;
    for (int32_t k = 0; k < 8; ++k) {
      const double level = double(generator.SampleMagnitudes[k]) * generator.SampleMagnitudes[k];
      EXPECT_NEAR(level, kSawHarmonics[k], 0.01 * kSawHarmonics[k]) << "mode " << mode << " harmonic " << k + 1;
    }
  }
}

TEST(YSignalGeneratorAnalysis, AveragingOfAlmostNothingStillSucceedsWithSilence) {
  YSignalGenerator generator;
  LoadFixture(generator.AnalysisSource, "saw220.flac");
  generator.SampleAveraging = 0.1;
  generator.AnalyzeSample();
  EXPECT_TRUE(generator.SampleAvailable);
  EXPECT_NE(Ascii(generator.AnalysisMessage).find("length of a period 0 samples"), std::string::npos);
  for (float m : generator.SampleMagnitudes) EXPECT_EQ(m, 0.0f);
}

TEST(YSignalGeneratorAnalysis, FailuresLeaveTheHarmonicsAlone) {
  struct Case {
    const char* Name;
    int32_t Frames;
    double Rate;
    bool Sound;
    const char* Message;
  };
  const Case cases[] = {
      {"no source", 0, 48000.0, false, "Sample was not loaded or is too short."},
      {"8191 frames", 8191, 48000.0, true, "Sample was not loaded or is too short."},
      {"silence", 48000, 48000.0, false, "Unable to detect the sample pitch."},
      {"rate below 1", 48000, 0.5, true, "Unable to detect the sample pitch."},
      {"huge rate", 48000, 4e9, true, "Unable to detect the sample pitch."},
  };
  for (const Case& c : cases) {
    YSignalGenerator generator;
    generator.SampleAvailable = true;
    generator.SampleMagnitudes[3] = 0.5f;
    if (c.Frames > 0)
      FillMono(generator.AnalysisSource,
               c.Sound ? Sine(440.0, 48000.0, c.Frames) : std::vector<float>(size_t(c.Frames)), c.Rate);
    generator.AnalyzeSample();
    EXPECT_EQ(Ascii(generator.AnalysisMessage), c.Message) << c.Name;
    EXPECT_FALSE(generator.SampleAvailable) << c.Name;
    EXPECT_EQ(generator.SampleMagnitudes[3], 0.5f) << c.Name;
    EXPECT_EQ(generator.Mode, YSignalGenerator::ModeNormal) << c.Name;
  }
}
