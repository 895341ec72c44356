#include "midi/YTunerProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kRate = 48000.0;

// A harmonic tone: partial h at h x f x 2^(detune[h] / 12) semitones, level amplitude / h.
void AddTone(std::vector<float>& x, double f, const std::vector<double>& partialDetunes, double amplitude) {
  for (size_t h = 1; h <= partialDetunes.size(); ++h) {
    const double hz = double(h) * f * std::exp2(partialDetunes[h - 1] / 12.0);
    const double a = amplitude / double(h);
    for (size_t i = 0; i < x.size(); ++i) x[i] += float(a * std::sin(2.0 * std::numbers::pi * hz * double(i) / kRate));
  }
}

double NoteHz(int32_t note) { return 440.0 * std::exp2((note - 69) / 12.0); }

struct ProcessorFixture : ::testing::Test {
  void SetUp() override { Processor.SetSampleRate(kRate); }
  void OnlyNotes(std::initializer_list<std::pair<int32_t, int32_t>> slotsAndNotes) {
    for (int32_t s = 0; s < 8; ++s) Processor.GetSettings().SetNote(s, -1);
    for (auto [slot, note] : slotsAndNotes) Processor.GetSettings().SetNote(slot, note);
    Processor.UpdateStringFrequencies();
  }
  void Feed(const std::vector<float>& x) { Processor.Process(x.data(), int32_t(x.size())); }
  YTunerProcessor Processor;
};

TEST_F(ProcessorFixture, StringFrequenciesFromNotesAndBase) {
  EXPECT_NEAR(Processor.GetStringFrequency(1), 82.4068892282175, 1e-12);
  EXPECT_DOUBLE_EQ(Processor.GetStringFrequency(0), -1.0);
  EXPECT_DOUBLE_EQ(Processor.GetStringFrequency(7), -1.0);
  EXPECT_NEAR(Processor.GetStringFrequency(6), 329.6275569128699, 1e-11);
  Processor.GetSettings().SetBaseFrequency(432.0);
  Processor.GetSettings().SetNote(0, 69);
  Processor.UpdateStringFrequencies();
  EXPECT_DOUBLE_EQ(Processor.GetStringFrequency(0), 432.0);
}

TEST(TunerProcessor, FftSizesFromSetSampleRate) {
  const struct {
    double Rate;
    int32_t Size;
  } cases[] = {{48000.0, 16384}, {44100.0, 16384}, {22050.0, 8192}, {88200.0, 32768}, {96000.0, 32768}};
  for (const auto& c : cases) {
    YTunerProcessor p;
    p.SetSampleRate(c.Rate);
    EXPECT_EQ(p.BlockSize, c.Size) << c.Rate;
    EXPECT_EQ(p.GetOverlapSamples(), c.Size - c.Size / 8);
    EXPECT_EQ(p.GetAnalysis().PeakBins.Count(), c.Size / 2);
    EXPECT_DOUBLE_EQ(p.GetAnalysis().MaxFrequency, 20000.0);
    EXPECT_NE(p.GetFFT().WorkBuffer, nullptr);
  }
}

// Estimates -0.10, 0.05, -0.02 and 0.03 semitones from harmonics 1 to 4: the
// deviation is the third smallest, 0.03.
TEST_F(ProcessorFixture, DeviationIsTheUpperMedianOfTheHarmonicsEstimates) {
  OnlyNotes({{1, 45}});
  std::vector<float> x(49152, 0.0f);
  AddTone(x, NoteHz(45), {-0.10, 0.05, -0.02, 0.03}, 0.4);
  Feed(x);
  ASSERT_TRUE(Processor.IsStringDetected(1));
  EXPECT_NEAR(Processor.GetStringDeviation(1), 0.03, 0.002);
  for (int32_t s : {0, 2, 3, 4, 5, 6, 7}) EXPECT_FALSE(Processor.IsStringDetected(s)) << s;
}

// E2 A2 D3 G3 B3 E4, each a harmonic tone with a known detune.
TEST_F(ProcessorFixture, SixStringChordIsDetected) {
  const int32_t notes[] = {40, 45, 50, 55, 59, 64};
  const double detunes[] = {-0.20, 0.15, -0.08, 0.30, -0.35, 0.05};
  std::vector<float> x(65536, 0.0f);
  for (int i = 0; i < 6; ++i) {
    const double d = detunes[i];
    AddTone(x, NoteHz(notes[i]), {d, d, d, d, d, d}, 0.15);
  }
  Feed(x);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(Processor.IsStringDetected(i + 1)) << notes[i];
    EXPECT_NEAR(Processor.GetStringDeviation(i + 1), detunes[i], 0.01) << notes[i];
  }
  EXPECT_FALSE(Processor.IsStringDetected(0));
  EXPECT_FALSE(Processor.IsStringDetected(7));
}

TEST_F(ProcessorFixture, WeakOrSparseFramesClearEveryFlag) {
  std::vector<float> chord(32768, 0.0f);
  AddTone(chord, NoteHz(45), {0, 0, 0, 0, 0}, 0.4);
  AddTone(chord, NoteHz(50), {0, 0, 0, 0, 0}, 0.4);
  Feed(chord);
  ASSERT_TRUE(Processor.IsStringDetected(2));
  ASSERT_TRUE(Processor.IsStringDetected(3));

  // Strongest peak below 10: a Hann-windowed sine peaks near amplitude x N / 4.
  std::vector<float> quiet(32768, 0.0f);
  AddTone(quiet, NoteHz(45), {0, 0, 0, 0, 0}, 0.002);
  AddTone(quiet, NoteHz(50), {0, 0, 0, 0, 0}, 0.002);
  Processor.Reset();
  Feed(quiet);
  for (int32_t s = 0; s < 8; ++s) EXPECT_FALSE(Processor.IsStringDetected(s)) << s;
  // The deviation keeps its last value.
  EXPECT_NEAR(Processor.GetStringDeviation(2), 0.0, 0.01);

  Feed(chord);
  ASSERT_TRUE(Processor.IsStringDetected(2));
  // A single sine gives one candidate, fewer than "HarmonicCount".
  std::vector<float> sine(32768, 0.0f);
  AddTone(sine, NoteHz(45), {0}, 0.4);
  Processor.Reset();
  Feed(sine);
  for (int32_t s = 0; s < 8; ++s) EXPECT_FALSE(Processor.IsStringDetected(s)) << s;
}

// Slots 3 to 7 anchor on their n-th harmonic, slots 0 to 2 on the
// fundamental, each within about a semitone. A tone whose fourth partial lies
// 1.2 semitones sharp (7 %, inside a 10 % harmonic deviation) is found in slot 1
// but not in slot 5.
TEST_F(ProcessorFixture, HighSlotsAnchorOnTheNthHarmonic) {
  Processor.GetSettings().SetMaxHarmonicDeviation(0.1);
  std::vector<float> x(49152, 0.0f);
  AddTone(x, NoteHz(45), {0.0, 0.0, 0.0, 1.2}, 0.4);
  OnlyNotes({{1, 45}});
  Feed(x);
  EXPECT_TRUE(Processor.IsStringDetected(1));
  EXPECT_NEAR(Processor.GetStringDeviation(1), 0.0, 0.01);

  OnlyNotes({{5, 45}});
  Processor.Reset();
  Feed(x);
  EXPECT_FALSE(Processor.IsStringDetected(5));

  // In tune, slot 5 finds the same note through its fourth harmonic.
  std::vector<float> tuned(49152, 0.0f);
  AddTone(tuned, NoteHz(45), {0.1, 0.1, 0.1, 0.1}, 0.4);
  Processor.Reset();
  Feed(tuned);
  EXPECT_TRUE(Processor.IsStringDetected(5));
  EXPECT_NEAR(Processor.GetStringDeviation(5), 0.1, 0.01);
}

TEST_F(ProcessorFixture, HarmonicsOutsideTheDeviationAreNotMatched) {
  OnlyNotes({{1, 45}});
  Processor.GetSettings().SetMaxHarmonicDeviation(0.01);
  std::vector<float> x(49152, 0.0f);
  // The third partial sits 0.3 semitones (1.7 %) off.
  AddTone(x, NoteHz(45), {0.0, 0.0, 0.3, 0.0}, 0.4);
  Feed(x);
  EXPECT_FALSE(Processor.IsStringDetected(1));
  Processor.GetSettings().SetMaxHarmonicDeviation(0.05);
  Processor.Reset();
  Feed(x);
  EXPECT_TRUE(Processor.IsStringDetected(1));
}

}  // namespace

namespace {

// Two slots tuned to one note: the first takes the peaks in the first pass,
// the second can only anchor on used peaks, which the second pass allows.
TEST_F(ProcessorFixture, TwoStringsMayShareThePeaks) {
  OnlyNotes({{1, 45}, {2, 45}});
  std::vector<float> x(49152, 0.0f);
  AddTone(x, NoteHz(45), {0.05, 0.05, 0.05, 0.05}, 0.4);
  Feed(x);
  EXPECT_TRUE(Processor.IsStringDetected(1));
  EXPECT_TRUE(Processor.IsStringDetected(2));
  EXPECT_NEAR(Processor.GetStringDeviation(2), 0.05, 0.005);
}

}  // namespace
