#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "GeneratorTestSupport.h"
#include "core/CountingAllocator.h"
#include "envelope/EnvelopeTestSupport.h"
#include "generator/YSignalGenerator.h"

namespace {

constexpr int32_t kSize = YSignalGenerator::TableSize;

class YShapeRenderingTest : public testing::Test {
 protected:
  // Renders the active settings after edit changed them.
  void Render(const std::function<void(YShapeSettings&)>& edit) {
    edit(Generator.ActiveShapeSettings);
    Generator.RenderTable();
  }
  // A flat shape of one level: one step, full step depth.
  static void Flat(YShapeSettings& s, double level) {
    s.StepDepth = 1.0;
    for (double& v : s.StepValues) v = level;
  }

  GeneratorTest::RandomStateGuard Random;
  YSignalGenerator Generator;
};

TEST_F(YShapeRenderingTest, PhaseRotatesByWholeEntries) {
  const float* saw = YShapeCatalogue::GetPeriodic(YShapeCatalogue::SawIndex);
  struct Case {
    double phase;
    int32_t shift;
  };
  for (const Case& c : {Case{0.25, 2048}, Case{1.0, 0}, Case{-1.0, 0}, Case{-0.25, 6144}, Case{1.0 / 8192.0, 1}}) {
    Render([&](YShapeSettings& s) {
      s.ShapePosition = YShapeCatalogue::SawIndex;
      s.Phase = c.phase;
    });
    for (int32_t n = 0; n < kSize; ++n)
      ASSERT_EQ(Generator.Table[(n + c.shift) % kSize], saw[n]) << c.phase << " " << n;
  }
}

TEST_F(YShapeRenderingTest, HalveMovesTheBoundaryBetweenTheHalves) {
  const float* saw = YShapeCatalogue::GetPeriodic(YShapeCatalogue::SawIndex);
  Render([](YShapeSettings& s) {
    s.ShapePosition = YShapeCatalogue::SawIndex;
    s.Halve = 1.0;
  });
  EXPECT_EQ(Generator.Table[0], saw[0]);
  EXPECT_EQ(Generator.Table[8189], saw[4095]);
  EXPECT_EQ(Generator.Table[8190], saw[4096]);
  EXPECT_EQ(Generator.Table[8191], saw[8191]);
  // The first half is stretched: its middle lands in the middle of 0 .. 8189.
  EXPECT_NEAR(Generator.Table[4095], saw[2048], 1e-3);
  // A Halve that truncates to 0 changes nothing.
  Render([](YShapeSettings& s) { s.Halve = 0.0002; });
  for (int32_t n = 0; n < kSize; ++n) ASSERT_EQ(Generator.Table[n], saw[n]) << n;
}

TEST_F(YShapeRenderingTest, SkewsWarpThePhase) {
  // On the saw (1 - n/4096) a read at position p gives 1 - p/4096.
  struct Case {
    double skew;
    double fullSkew;
  };
  for (const Case& c : {Case{0.5, 0.0}, Case{-1.0, 0.0}, Case{0.0, 0.5}, Case{0.0, -0.7}}) {
    Generator.Normalize = false;
    Render([&](YShapeSettings& s) {
      s.ShapePosition = YShapeCatalogue::SawIndex;
      s.Skew = c.skew;
      s.FullSkew = c.fullSkew;
    });
    for (int32_t n : {0, 1000, 4095, 6000, 8191}) {
      const double x = n / 8191.0;
      double p;
      if (c.skew != 0.0) {
        const double g = std::pow(3.0, c.skew);
        p = 8191.0 * double(float((2 * g - 2) * x * x * x + (3 - 3 * g) * x * x + g * x));
      } else if (c.fullSkew > 0.0) {
        p = 8191.0 * std::pow(x, std::pow(10.0, c.fullSkew));
      } else {
        p = 8191.0 - 8191.0 * std::pow(1.0 - x, std::pow(10.0, -c.fullSkew));
      }
      EXPECT_NEAR(Generator.Table[n], 1.0 - p / 4096.0, 2e-6) << c.skew << " " << c.fullSkew << " " << n;
    }
  }
}

TEST_F(YShapeRenderingTest, PostScalesThenFoldsOrClips) {
  struct Case {
    double scale;
    bool wrap;
    float expected;
  };
  const Case cases[] = {{1.5, true, -0.5f}, {2.5, true, 0.5f},  {1.0, true, 1.0f},
                        {1.5, false, 1.0f}, {2.5, false, 1.0f}, {1.0, false, 1.0f}};
  for (const Case& c : cases) {
    Render([&](YShapeSettings& s) {
      Flat(s, 1.0);
      s.PostEnable = true;
      s.PostWrap = c.wrap;
      s.PostScale = c.scale;
      s.PostAdd = 0.0;
    });
    EXPECT_EQ(Generator.Table[100], c.expected) << c.scale << " " << c.wrap;
  }
  // -1 stays -1 when folded; the offset is (1 + scale) x add.
  Render([](YShapeSettings& s) {
    Flat(s, -1.0);
    s.PostWrap = true;
    s.PostScale = 1.0;
  });
  EXPECT_EQ(Generator.Table[100], -1.0f);
  Render([](YShapeSettings& s) {
    Flat(s, 0.1);
    s.PostWrap = false;
    s.PostScale = 0.5;
    s.PostAdd = 0.2;
  });
  EXPECT_FLOAT_EQ(Generator.Table[100], 0.5f * 1.0f + 1.5f * 0.2f);
}

TEST_F(YShapeRenderingTest, NormalizeDividesByAtLeastATenth) {
  struct Case {
    double level;
    bool normalize;
    float expected;
  };
  for (const Case& c : {Case{0.05, true, 0.5f}, Case{0.5, true, 1.0f}, Case{0.05, false, 0.05f}}) {
    Generator.Normalize = c.normalize;
    Render([&](YShapeSettings& s) { Flat(s, c.level); });
    EXPECT_FLOAT_EQ(Generator.Table[0], c.expected) << c.level;
  }
}

TEST_F(YShapeRenderingTest, ShapePositionIsClampedAndMorphs) {
  Render([](YShapeSettings& s) { s.ShapePosition = 20.0; });
  EXPECT_EQ(Generator.ActiveShapeSettings.ShapePosition, 15.0);
  EXPECT_EQ(Generator.MorphFraction, 1.0);
  Generator.Normalize = false;
  Render([](YShapeSettings& s) { s.ShapePosition = 15.0; });
  const float* mess = YShapeCatalogue::GetPeriodic(15);
  const float* noise = YShapeCatalogue::GetPeriodic(14);
  for (int32_t n = 0; n < kSize; ++n) ASSERT_EQ(Generator.Table[n], mess[n]) << n;
  Render([](YShapeSettings& s) { s.ShapePosition = 14.5; });
  for (int32_t n = 0; n < kSize; ++n) ASSERT_FLOAT_EQ(Generator.Table[n], 0.5f * noise[n] + 0.5f * mess[n]) << n;
}

TEST_F(YShapeRenderingTest, CustomSampleDepthNeedsASample) {
  Render([](YShapeSettings& s) { s.CustomSampleDepth = 0.5; });
  EXPECT_EQ(Generator.ActiveShapeSettings.CustomSampleDepth, 0.0);
  EXPECT_EQ(Generator.Table[2048], 1.0f);
  Generator.CustomSampleLoaded = true;
  for (int32_t n = 0; n < kSize; ++n) Generator.CustomSampleTable[n] = 0.25f;
  Generator.Normalize = false;
  Render([](YShapeSettings& s) { s.CustomSampleDepth = 1.0; });
  EXPECT_EQ(Generator.Table[2048], 0.25f);
}

// A generator without a sample of its own reads the shared zeros: a full
// custom-sample depth renders silence, and the render (an audio-thread call)
// makes no memory for the table.
TEST_F(YShapeRenderingTest, CustomSampleWithoutValuesRendersZerosWithoutMemory) {
  ASSERT_FALSE(Generator.CustomSampleTable.HasStorage());
  Generator.CustomSampleLoaded = true;
  Generator.Normalize = false;
  CountingAllocator::Scope scope;
  Render([](YShapeSettings& s) { s.CustomSampleDepth = 1.0; });
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_FALSE(Generator.CustomSampleTable.HasStorage());
  for (int32_t n = -1; n < kSize + 2; ++n) ASSERT_EQ(Generator.Table[n], 0.0f) << n;
  // Half depth: half the shape without the sample.
  Render([](YShapeSettings& s) { s.CustomSampleDepth = 0.0; });
  const std::vector<float> shape(Generator.Table, Generator.Table + kSize);
  Render([](YShapeSettings& s) { s.CustomSampleDepth = 0.5; });
  for (int32_t n = 0; n < kSize; ++n) ASSERT_NEAR(Generator.Table[n], 0.5f * shape[size_t(n)], 1e-6f) << n;
}

TEST_F(YShapeRenderingTest, DepthsSelectTheSources) {
  Generator.Normalize = false;
  // The default custom shape: (0, 0), (0.25, 1), (0.75, -1), (1, 0).
  Render([](YShapeSettings& s) { s.EnvelopeDepth = 1.0; });
  EXPECT_NEAR(Generator.Table[2048], 1.0f, 1e-6);
  EXPECT_NEAR(Generator.Table[4096], 0.0f, 1e-6);
  EXPECT_NEAR(Generator.Table[6144], -1.0f, 1e-6);
  // Full step depth wins over the custom shape: 8 steps of 1, -1, ...
  Render([](YShapeSettings& s) { s.StepDepth = 1.0; });
  EXPECT_EQ(Generator.Table[0], 1.0f);
  EXPECT_EQ(Generator.Table[1023], 1.0f);
  EXPECT_EQ(Generator.Table[1024], -1.0f);
  EXPECT_EQ(Generator.Table[8191], -1.0f);
}

TEST_F(YShapeRenderingTest, ACustomShapeReplacedUnderItsOldStampIsRenderedAnew) {
  // The default custom shape with its peaks at +-peak: the table reads the
  // peak at a quarter and its negative at three quarters.
  auto peaked = [](YEnvelope& envelope, double peak) {
    YSignalGenerator::SetDefaultCustomShape(envelope);
    envelope.GetPoint(1).y = peak;
    envelope.GetPoint(2).y = -peak;
    envelope.MarkChanged();
  };
  auto expectPeak = [this](double peak) {
    Render([](YShapeSettings&) {});
    EXPECT_NEAR(Generator.Table[2048], peak, 1e-6);
    EXPECT_NEAR(Generator.Table[6144], -peak, 1e-6);
  };
  constexpr int32_t built = 1000;
  YEnvelope full;
  peaked(full, 1.0);
  EnvelopeTest::NextDrawIs(uint32_t(built));
  Generator.CustomShape = full;
  Generator.Normalize = false;
  Render([](YShapeSettings& s) { s.EnvelopeDepth = 1.0; });
  expectPeak(1.0);

  // Assigned: the assignment draws the stamp the curve was built from.
  YEnvelope half;
  peaked(half, 0.5);
  EnvelopeTest::NextDrawIs(uint32_t(built));
  Generator.CustomShape = half;
  ASSERT_EQ(Generator.CustomShape.GetChangeStamp(), built);
  expectPeak(0.5);

  // Rebuilt in place: destroyed, then copy-constructed from a shape that was
  // drawn one advance below that stamp and validated once.
  EnvelopeTest::NextDrawIs(uint32_t(built - 1));
  YEnvelope quarter;
  EnvelopeTest::SetPoints(quarter, {{0.0, 0.0}, {0.25, 0.25}, {0.75, -0.25}, {1.0, 0.0}});
  quarter.MinY = -1.0;
  quarter.Validate();
  YLockable* lock = Generator.CustomShape.GetLock();
  std::destroy_at(&Generator.CustomShape);
  std::construct_at(&Generator.CustomShape, quarter);
  Generator.CustomShape.SetLock(lock);
  ASSERT_EQ(Generator.CustomShape.GetChangeStamp(), built);
  expectPeak(0.25);
}

TEST_F(YShapeRenderingTest, StepsUseTheirShapes) {
  Generator.SetStepItemCount(2);
  Generator.StepTypes[0] = 1;   // "Linear up"
  Generator.StepTypes[1] = 15;  // "Step left": 0, then 1 from the middle
  YShapeSettings settings;
  settings.StepValues[0] = 0.5;
  settings.StepValues[1] = 1.0;
  std::vector<float> out(kSize);
  Generator.StepBaseLowest = false;
  Generator.RenderSteps(settings, out.data(), 1.0);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_NEAR(out[4095], 0.5f * (1023.0f / 1023.0f), 1e-3);
  EXPECT_EQ(out[4096], 0.0f);
  EXPECT_EQ(out[4096 + 2048], 1.0f);
  // From the lowest level: the step rises from -1 to its level.
  Generator.StepBaseLowest = true;
  Generator.RenderSteps(settings, out.data(), 1.0);
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[4096], -1.0f);
  EXPECT_EQ(out[8191], 1.0f);
  // Step lengths follow floor((k + 1) x 8192 / count).
  Generator.SetStepItemCount(3);
  settings.StepValues[1] = -1.0;
  std::fill(std::begin(Generator.StepTypes), std::end(Generator.StepTypes), 0);
  Generator.RenderSteps(settings, out.data(), 0.5);
  EXPECT_EQ(out[2729], 0.25f);
  EXPECT_EQ(out[2730], -0.5f);
  EXPECT_EQ(out[5460], -0.5f);
  EXPECT_EQ(out[5461], 0.5f);
}

TEST_F(YShapeRenderingTest, AddedHarmonicCompressesTheShapeIntoHalfAPeriod) {
  Generator.Normalize = false;
  Render([](YShapeSettings& s) { s.HarmonicLevels[0] = 1.0; });
  const float* sine = YShapeCatalogue::GetPeriodic(YShapeCatalogue::SineIndex);
  for (int32_t n = 0; n < kSize; n += 7)
    ASSERT_EQ(Generator.Table[n], float(sine[n] + double(sine[(2 * n) % kSize]))) << n;
}

TEST_F(YShapeRenderingTest, IdentityTransformStretchesByOneEntry) {
  Generator.Normalize = false;
  Generator.TransformEnable = true;
  Render([](YShapeSettings& s) { s.ShapePosition = YShapeCatalogue::SawIndex; });
  const float* saw = YShapeCatalogue::GetPeriodic(YShapeCatalogue::SawIndex);
  EXPECT_EQ(Generator.Table[0], saw[0]);
  EXPECT_EQ(Generator.Table[8191], saw[0]);
  const double p = 8192.0 * 4000.0 / 8191.0;
  EXPECT_NEAR(Generator.Table[4000], saw[4000] + (saw[4001] - saw[4000]) * (p - 4000.0), 1e-6);
}

TEST_F(YShapeRenderingTest, SmoothingStartsAboveOneTwoHundredFiftySixth) {
  const float* rectangle = YShapeCatalogue::GetPeriodic(YShapeCatalogue::RectangleIndex);
  Render([](YShapeSettings& s) {
    s.ShapePosition = YShapeCatalogue::RectangleIndex;
    s.Smoothness = 1.0 / 256.0;
  });
  EXPECT_EQ(Generator.Smoother.GetHalfWidth(), 1);
  for (int32_t n = 0; n < kSize; ++n) ASSERT_EQ(Generator.Table[n], rectangle[n]) << n;
  Render([](YShapeSettings& s) { s.Smoothness = 1.0 / 256.0 + 1e-6; });
  EXPECT_EQ(Generator.Smoother.GetHalfWidth(), 2);
  EXPECT_NE(Generator.Table[4096], rectangle[4096]);
}

TEST_F(YShapeRenderingTest, AmplitudeTransformAndInvert) {
  Generator.AmplitudeTransformEnable = true;
  {
    // y = x^2-ish: points (-1, 1), (0, 0), (1, 1).
    YEnvelope& shape = Generator.AmplitudeShape;
    shape.Reset(1.0, 1.0);
    shape.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.0, 0.0, 0.0));
    shape.Validate();
  }
  Generator.Invert = true;
  Render([](YShapeSettings&) {});
  EXPECT_NEAR(Generator.Table[2048], -1.0f, 1e-6);
  EXPECT_NEAR(Generator.Table[6144], -1.0f, 1e-6);
  EXPECT_NEAR(Generator.Table[0], 0.0f, 1e-6);
}

TEST_F(YShapeRenderingTest, HarmonicsRenderEqualsADirectSumOfSines) {
  YHarmonics h;
  const struct {
    int32_t index;
    float magnitude;
    float phase;
  } partials[] = {{0, 0.6f, 0.0f}, {2, 0.4f, 0.125f}, {6, 0.3f, 0.7f}, {40, 0.25f, 0.33f}, {255, 0.2f, 0.9f}};
  h.Magnitudes[0] = 0.0f;
  for (const auto& p : partials) {
    h.Magnitudes[p.index] = p.magnitude;
    h.Phases[p.index] = p.phase;
  }
  Generator.SetCount(256);
  Generator.Normalize = false;
  std::vector<float> out(kSize);
  Generator.RenderFromHarmonics(h, out.data(), false);
  for (int32_t n = 0; n < kSize; ++n) {
    double sum = 0.0;
    for (const auto& p : partials) {
      const double amplitude = double(p.magnitude) * p.magnitude;
      sum += amplitude * std::sin(2.0 * M_PI * (p.index + 1) * n / kSize + 2.0 * M_PI * double(p.phase));
    }
    ASSERT_NEAR(out[n], sum, 1e-6) << n;
  }
  // Count limits the harmonics used.
  Generator.SetCount(3);
  Generator.RenderFromHarmonics(h, out.data(), false);
  const double third = 0.16 * std::sin(2.0 * M_PI * 3 * 1000 / kSize + 2.0 * M_PI * 0.125);
  EXPECT_NEAR(out[1000], 0.36 * std::sin(2.0 * M_PI * 1000 / kSize) + third, 1e-6);
}

TEST_F(YShapeRenderingTest, DefaultHarmonicsGiveARisingSineInBothNormalizeStates) {
  std::vector<float> out(kSize);
  for (bool normalize : {true, false}) {
    Generator.Normalize = normalize;
    Generator.RenderFromHarmonics(YHarmonics(), out.data(), false);
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_GT(out[1], 0.0f);
    EXPECT_NEAR(out[2048], 1.0f, 1e-6) << normalize;
  }
}

TEST(YSmoothingKernelApplyTest, CircularSmoothingAgreesDirectAndByFFT) {
  constexpr int32_t n = 1000;
  std::vector<float> source(n);
  for (int32_t i = 0; i < n; ++i) source[i] = float(std::sin(0.05 * i) + ((i * 37) % 11) * 0.1);
  for (double width : {3.0, 30.0, 31.0, 64.0}) {
    YSmoothingKernel kernel;
    kernel.Configure(width, 0.0);
    const int32_t h = kernel.GetHalfWidth();
    std::vector<float> direct(n), fft(n);
    kernel.Apply(direct.data(), source.data(), n, false);
    kernel.Apply(fft.data(), source.data(), n, true);
    for (int32_t j = 0; j < n; ++j) {
      double expected = 0.0;
      for (int32_t i = 0; i <= 2 * h; ++i) expected += double(kernel.GetTaps()[i]) * source[((j + i - h) % n + n) % n];
      ASSERT_NEAR(direct[j], expected, 1e-5) << width << " " << j;
      ASSERT_NEAR(fft[j], expected, 1e-5) << width << " " << j;
    }
    EXPECT_EQ(kernel.GetFFTLength() != 0, h >= YSmoothingKernel::FFTHalfWidth) << width;
  }
}

TEST(YEnvelopeCurveRenderRangeTest, FillsEvenlySpacedPositionsAcrossSegments) {
  YEnvelope envelope;
  envelope.Reset(0.0, 1.0);
  envelope.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.3, 0.9, 0.0));
  envelope.Validate();
  YEnvelopeCurve curve;
  curve.Build(envelope);
  constexpr int32_t count = 101;
  std::vector<float> out(count);
  curve.RenderRange(out.data(), 0.0, 0.01, count);
  for (int32_t i = 0; i < count; ++i) {
    const double x = i * 0.01;
    ASSERT_NEAR(out[i], envelope.GetValue(x), 1e-6) << i;
  }
  EXPECT_NEAR(curve.GetLookupPosition(), 1.01, 1e-12);
}

TEST_F(YShapeRenderingTest, AWarmRenderAllocatesNothing) {
  Generator.SetStepItemCount(5);
  Generator.StepTypes[1] = 3;
  Generator.TransformEnable = true;
  Generator.AmplitudeTransformEnable = true;
  auto fullChain = [](YShapeSettings& s) {
    s.ShapePosition = 7.4;
    s.EnvelopeDepth = 0.4;
    s.StepDepth = 0.3;
    s.Phase = 0.1;
    s.Skew = 0.3;
    s.FullSkew = -0.2;
    s.Halve = 0.2;
    s.HarmonicLevels[1] = 0.5;
    s.HarmonicPhases[1] = 0.3;
    s.Smoothness = 0.25;  // 64 samples
    s.PostEnable = true;
    s.PostWrap = true;
  };
  Render(fullChain);
  Generator.Mode = YSignalGenerator::ModeHarmonics;
  Generator.RegenerateHarmonics = true;
  Generator.RenderTable();
  Generator.Mode = YSignalGenerator::ModeNormal;
  CountingAllocator::Scope scope;
  Render(fullChain);
  Generator.Mode = YSignalGenerator::ModeHarmonics;
  Generator.RegenerateHarmonics = true;
  Generator.RenderTable();
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace
