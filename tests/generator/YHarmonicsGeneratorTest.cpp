#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GeneratorTestSupport.h"
#include "generator/YSignalGenerator.h"

namespace {

constexpr int32_t kCount = YHarmonics::Capacity;

class YHarmonicsGeneratorTest : public testing::Test {
 protected:
  // Harmonics from the analysed sample only, so the input levels are known.
  YHarmonics FromSample(const std::vector<std::pair<int32_t, float>>& levels,
                        const std::function<void(YHarmonics&)>& settings) {
    Generator.SampleAvailable = true;
    std::fill(std::begin(Generator.SampleMagnitudes), std::end(Generator.SampleMagnitudes), 0.0f);
    for (const auto& [index, level] : levels) Generator.SampleMagnitudes[index] = level;
    YHarmonics h;
    h.SampleRatio = 1.0;
    settings(h);
    Generator.GenerateHarmonics(h);
    return h;
  }

  GeneratorTest::RandomStateGuard Random;
  YSignalGenerator Generator;
};

TEST_F(YHarmonicsGeneratorTest, DrawsFollowTheSeededSequence) {
  // Expected values from data/harmonics_draws.py.
  const struct {
    int32_t index;
    float magnitude;
    float phase;
  } expected[] = {{0, 0.736546218f, 0.0f},
                  {1, 0.591875851f, 0.818738043f},
                  {2, 0.150384665f, 0.597959697f},
                  {100, 0.0173006877f, 0.921911359f},
                  {255, 0.786222577f, 0.746645212f}};
  Generator.Seed = 12345;
  YHarmonics h;
  h.Harmonicity = 0.0;
  h.Slope = 0.0;
  h.Fullness = 1.0;
  h.FundamentalMinimum = 0.0;
  Generator.GenerateHarmonics(h);
  for (const auto& e : expected) {
    EXPECT_FLOAT_EQ(h.Magnitudes[e.index], e.magnitude) << e.index;
    EXPECT_FLOAT_EQ(h.Phases[e.index], e.phase) << e.index;
  }
}

TEST_F(YHarmonicsGeneratorTest, EqualSettingsAndSeedGiveIdenticalHarmonics) {
  Generator.Seed = 987654321;
  Generator.EditedHarmonics.Noise = 0.3;
  Generator.EditedHarmonics.Sharpen = 0.2;
  Generator.ActiveHarmonics = Generator.EditedHarmonics;
  Generator.GenerateHarmonics(Generator.EditedHarmonics);
  Generator.GenerateHarmonics(Generator.ActiveHarmonics);
  YHarmonics again = Generator.EditedHarmonics;
  Generator.GenerateHarmonics(again);
  EXPECT_EQ(std::memcmp(Generator.EditedHarmonics.Magnitudes, Generator.ActiveHarmonics.Magnitudes,
                        sizeof again.Magnitudes),
            0);
  EXPECT_EQ(std::memcmp(Generator.EditedHarmonics.Phases, Generator.ActiveHarmonics.Phases, sizeof again.Phases), 0);
  EXPECT_EQ(std::memcmp(again.Magnitudes, Generator.ActiveHarmonics.Magnitudes, sizeof again.Magnitudes), 0);
  Generator.Seed = 987654322;
  Generator.GenerateHarmonics(again);
  EXPECT_NE(std::memcmp(again.Magnitudes, Generator.ActiveHarmonics.Magnitudes, sizeof again.Magnitudes), 0);
}

TEST_F(YHarmonicsGeneratorTest, SynthesisWithoutSampleNormalisesAndZeroesTheFundamentalPhase) {
  Generator.Seed = 42;
  YHarmonics h;
  h.Phases[0] = 0.4f;
  Generator.GenerateHarmonics(h);
  float largest = 0.0f;
  int32_t drawn = 0;
  for (int32_t i = 0; i < kCount; ++i) {
    largest = std::max(largest, h.Magnitudes[i]);
    if (i > 0 && h.Phases[i] != 0.0f) ++drawn;
  }
  EXPECT_EQ(largest, 1.0f);
  EXPECT_EQ(h.Phases[0], 0.0f);
  EXPECT_GT(drawn, 250);
  // A negative slope attenuates the last harmonic most: t = (1/256)^2.5.
  EXPECT_LT(h.Magnitudes[255], 1e-5f);
}

TEST_F(YHarmonicsGeneratorTest, SampleRatioChoosesBetweenSampleAndSynthesis) {
  Generator.Seed = 7;
  YHarmonics synthetic;
  Generator.GenerateHarmonics(synthetic);

  // Ratio 0: pure synthesis, the copied sample arrays replaced.
  for (int32_t i = 0; i < kCount; ++i) {
    Generator.SampleMagnitudes[i] = 0.5f;
    Generator.SamplePhases[i] = 0.25f;
  }
  Generator.SampleAvailable = true;
  YHarmonics mixed;
  mixed.SampleRatio = 0.0;
  Generator.GenerateHarmonics(mixed);
  EXPECT_EQ(std::memcmp(mixed.Magnitudes, synthetic.Magnitudes, sizeof mixed.Magnitudes), 0);
  EXPECT_EQ(std::memcmp(mixed.Phases, synthetic.Phases, sizeof mixed.Phases), 0);

  // Ratio 1: the sample's harmonics, normalised; its phases kept.
  Generator.SampleMagnitudes[3] = 0.8f;
  YHarmonics sample;
  sample.SampleRatio = 1.0;
  Generator.GenerateHarmonics(sample);
  EXPECT_EQ(sample.Magnitudes[3], 1.0f);
  EXPECT_FLOAT_EQ(sample.Magnitudes[0], 0.625f);
  EXPECT_EQ(sample.Phases[0], 0.25f);
  EXPECT_EQ(sample.Phases[200], 0.25f);

  // Half and half: magnitudes mix, phases mix with the draws.
  YHarmonics half;
  half.SampleRatio = 0.5;
  Generator.GenerateHarmonics(half);
  EXPECT_EQ(half.Phases[0], 0.125f);
}

struct PostCase {
  const char* name;
  std::vector<std::pair<int32_t, float>> input;
  std::function<void(YHarmonics&)> settings;
  std::vector<std::pair<int32_t, float>> expected;
};

class HarmonicsPostProcessTest : public YHarmonicsGeneratorTest, public testing::WithParamInterface<PostCase> {};

TEST_P(HarmonicsPostProcessTest, ShapesTheLevels) {
  const PostCase& c = GetParam();
  const YHarmonics h = FromSample(c.input, c.settings);
  for (const auto& [index, level] : c.expected) EXPECT_FLOAT_EQ(h.Magnitudes[index], level) << c.name << " " << index;
}

const float kCleanUpper = 0.5f;
const float kCleanLower = 0.9f * kCleanUpper;
const float kKnee = float(0.5 - 0.499 * 0.5);

INSTANTIATE_TEST_SUITE_P(
    Steps, HarmonicsPostProcessTest,
    testing::Values(PostCase{"sharpen squares at 0.5",
                             {{0, 1.0f}, {1, 0.5f}},
                             [](YHarmonics& h) { h.Sharpen = 0.5; },
                             {{0, 1.0f}, {1, 0.25f}}},
                    PostCase{"sharpen below 1e-10 is off",
                             {{0, 1.0f}, {1, 0.5f}},
                             [](YHarmonics& h) { h.Sharpen = 1e-11; },
                             {{1, 0.5f}}},
                    PostCase{"clean gates at 0.9 of the threshold",
                             {{0, 1.0f}, {1, kCleanLower}, {2, 0.4999f}, {3, 0.6f}, {4, 0.3f}},
                             [](YHarmonics& h) { h.Clean = 0.5; },
                             {{0, 1.0f}, {1, 0.0f}, {2, (0.4999f - kCleanLower) * 9.999998f}, {3, 0.6f}, {4, 0.0f}}},
                    PostCase{"compress passes through the knee",
                             {{0, 1.0f}, {1, kKnee}, {2, 0.1f}},
                             [](YHarmonics& h) { h.Compress = 0.5; },
                             {{0, 1.0f}, {1, 1.0f - kKnee}, {2, 0.1f * (1.0f - kKnee) / kKnee}}},
                    PostCase{"harmonize copies an octave up twice",
                             {{2, 1.0f}, {63, 0.5f}},
                             [](YHarmonics& h) { h.Harmonize = 0.5; },
                             {{63, 0.5f}, {127, 0.25f}, {255, 0.125f}, {5, 0.5f}, {11, 0.25f}, {191, 1.0f / 64.0f}}},
                    PostCase{"amounts at 1e-5 do nothing",
                             {{0, 1.0f}, {1, 0.3f}},
                             [](YHarmonics& h) { h.Noise = h.Clean = h.Compress = h.Harmonize = 1e-5; },
                             {{0, 1.0f}, {1, 0.3f}}}),
    [](const testing::TestParamInfo<PostCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(YHarmonicsGeneratorTest, NoiseNeverMovesTheFundamental) {
  Generator.Seed = 3;
  const YHarmonics h = FromSample({{0, 0.6f}, {1, 0.6f}, {2, 0.6f}}, [](YHarmonics& s) { s.Noise = 1.0; });
  EXPECT_EQ(h.Magnitudes[0], 1.0f);
  int32_t moved = 0;
  for (int32_t i = 1; i < kCount; ++i) {
    EXPECT_GE(h.Magnitudes[i], 0.0f);
    EXPECT_LE(h.Magnitudes[i], 1.0f);
    if (i > 2 && h.Magnitudes[i] > 0.0f) ++moved;
  }
  EXPECT_GT(moved, 50);
}

// The process-wide state as glibc's jrand48 sees it.
void ToXsubi(uint64_t state, unsigned short xsubi[3]) {
  xsubi[0] = static_cast<unsigned short>(state);
  xsubi[1] = static_cast<unsigned short>(state >> 16);
  xsubi[2] = static_cast<unsigned short>(state >> 32);
}

TEST_F(YHarmonicsGeneratorTest, FullRandomizeDrawsLikeJrand48) {
  const uint64_t start = 0x123456789ABCull;
  YRandom::SetState(start);
  unsigned short xsubi[3];
  ToXsubi(start, xsubi);
  auto unit = [&] {
    const uint32_t x = uint32_t(jrand48(xsubi));
    return x == 0xFFFFFFFFu ? 0.0 : x / 4294967295.0;
  };
  Generator.Randomize(1.0);
  const YHarmonics& h = Generator.EditedHarmonics;
  EXPECT_EQ(h.Harmonicity, 2.0 * std::sqrt(unit()) - 1.0);
  const double slope = unit();
  EXPECT_EQ(h.Slope, 2.0 * slope * slope - 1.0);
  EXPECT_EQ(h.Fullness, unit());
  EXPECT_EQ(h.FundamentalMinimum, std::sqrt(unit()));
  EXPECT_EQ(Generator.Seed, int64_t(uint32_t(jrand48(xsubi))));
  for (double value : {h.Sharpen, h.Noise, h.Clean, h.Compress, h.Harmonize, h.SampleRatio}) {
    EXPECT_GE(value, -1.0);
    EXPECT_LE(value, 1.0);
  }
  // Nothing is regenerated.
  EXPECT_EQ(h.Magnitudes[0], 1.0f);
}

TEST_F(YHarmonicsGeneratorTest, PartialRandomizeMovesAroundTheSettingsWithTenDraws) {
  const uint64_t start = 0x0000FEDCBA98ull;
  YRandom::SetState(start);
  const YHarmonics before = Generator.EditedHarmonics;
  const int64_t seed = Generator.Seed;
  Generator.Randomize(0.0);
  uint64_t expected = start;
  for (int i = 0; i < 10; ++i) expected = YRandom::Step(expected);
  EXPECT_EQ(YRandom::GetState(), expected);
  EXPECT_EQ(std::memcmp(&before, &Generator.EditedHarmonics, sizeof before), 0);
  EXPECT_EQ(Generator.Seed, seed);

  YRandom::SetState(start);
  unsigned short xsubi[3];
  ToXsubi(start, xsubi);
  Generator.Randomize(0.1);
  const uint32_t x = uint32_t(jrand48(xsubi));
  EXPECT_EQ(Generator.EditedHarmonics.Harmonicity, std::clamp(0.5 + (2.0 * x / 4294967295.0 - 1.0) * 0.1, -1.0, 1.0));
  for (double value : {Generator.EditedHarmonics.Noise, Generator.EditedHarmonics.Fullness}) {
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
  }
}

TEST_F(YHarmonicsGeneratorTest, ConvertsASineAtTheThirdHarmonic) {
  std::vector<float> table(YSignalGenerator::TableSize);
  for (int32_t n = 0; n < YSignalGenerator::TableSize; ++n) table[n] = float(std::sin(2.0 * M_PI * 3.0 * n / 8192.0));
  Generator.Normalize = false;
  std::vector<float> magnitudes(kCount), phases(kCount);
  Generator.ConvertTableToHarmonics(table.data(), magnitudes.data(), phases.data());
  EXPECT_NEAR(magnitudes[2], 1.0f, 1e-5);
  EXPECT_NEAR(phases[2], 0.0f, 1e-5);
  for (int32_t i = 0; i < kCount; ++i) {
    if (i == 2) continue;
    EXPECT_LT(magnitudes[i], 2e-3f) << i;
  }
  EXPECT_EQ(Generator.Mode, YSignalGenerator::ModeHarmonics);
  EXPECT_EQ(Generator.GetCount(), 256);
}

TEST_F(YHarmonicsGeneratorTest, ConversionMatchesNumPyRfft) {
  // From data/rfft_expectations.py: the "Rect-saw" table.
  const struct {
    int32_t harmonic;
    double magnitude;
    double phase;
  } expected[] = {
      {1, 1.000000000, 0.000037293},  {2, 0.564189611, 0.000122070},  {3, 0.408870418, 0.000232428},
      {4, 0.398942359, 0.000244141},  {5, 0.378860681, 0.000270708},  {6, 0.325735152, 0.000366211},
      {7, 0.287532062, 0.000469990},  {8, 0.282095013, 0.000488281},  {9, 0.275207518, 0.000513027},
      {10, 0.252313561, 0.000610352}, {11, 0.233506419, 0.000712630}, {12, 0.230329839, 0.000732422},
      {13, 0.226647481, 0.000756415}, {14, 0.213244131, 0.000854492}, {15, 0.201594390, 0.000956106},
      {16, 0.199471766, 0.000976562},
  };
  Generator.Normalize = false;
  std::vector<float> magnitudes(kCount), phases(kCount);
  Generator.ConvertTableToHarmonics(YShapeCatalogue::GetPeriodic(12), magnitudes.data(), phases.data());
  for (const auto& e : expected) {
    EXPECT_NEAR(magnitudes[e.harmonic - 1], e.magnitude, 2e-6) << e.harmonic;
    EXPECT_NEAR(phases[e.harmonic - 1], e.phase, 2e-6) << e.harmonic;
  }
}

TEST_F(YHarmonicsGeneratorTest, ConvertToHarmonicsKeepsTheShape) {
  Generator.ActiveShapeSettings.ShapePosition = YShapeCatalogue::TriangleIndex;
  Generator.RenderTable();
  const std::vector<float> triangle(Generator.Table, Generator.Table + YSignalGenerator::TableSize);
  Generator.ConvertToHarmonics();
  EXPECT_EQ(Generator.Mode, YSignalGenerator::ModeHarmonics);
  EXPECT_EQ(Generator.ActiveHarmonics.Magnitudes[0], Generator.EditedHarmonics.Magnitudes[0]);
  // 256 harmonics of a triangle: close to it everywhere but the corners.
  for (int32_t n = 0; n < YSignalGenerator::TableSize; n += 64) {
    if (n % 4096 == 2048) continue;
    EXPECT_NEAR(Generator.Table[n], triangle[n], 0.02) << n;
  }

  // In the harmonics mode nothing changes.
  Generator.EditedHarmonics.Magnitudes[5] = 0.77f;
  Generator.ConvertToHarmonics();
  EXPECT_EQ(Generator.EditedHarmonics.Magnitudes[5], 0.77f);
  EXPECT_NE(Generator.ActiveHarmonics.Magnitudes[5], 0.77f);
}

TEST_F(YHarmonicsGeneratorTest, PreviewRendersTheEditedSettings) {
  std::vector<float> preview(YSignalGenerator::TableSize);
  Generator.EditedShapeSettings.ShapePosition = YShapeCatalogue::SawIndex;
  Generator.RenderPreview(preview.data());
  EXPECT_EQ(preview[0], 1.0f);
  EXPECT_EQ(Generator.Table[0], 0.0f);

  Generator.Mode = YSignalGenerator::ModeHarmonics;
  Generator.RegenerateHarmonics = true;
  Generator.RenderPreview(preview.data());
  EXPECT_FALSE(Generator.RegenerateHarmonics);
  YHarmonics expected;
  Generator.GenerateHarmonics(expected);
  EXPECT_EQ(std::memcmp(expected.Magnitudes, Generator.EditedHarmonics.Magnitudes, sizeof expected.Magnitudes), 0);
}

}  // namespace
