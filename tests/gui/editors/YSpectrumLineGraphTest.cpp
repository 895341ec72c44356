// The analyzer's line items: the peak hold with "Decay", the normalisation
// table, the display copy's floors and the per-zoom samplers.

#include "gui/editors/YSpectrumLineGraph.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SpectrumTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/editors/YGraphEditor.h"

namespace YSpectrumLineGraphTest {

using SpectrumTest::Columns;
using SpectrumTest::FixedCurve;

TEST(SpectrumLineGraph, DecayZeroGivesTheFreshLine) {
  FixedCurve item;
  double decay = 0.0;
  item.Decay = &decay;
  item.Fresh[10] = 1.0f;
  EXPECT_FLOAT_EQ(item.UpdateLine(), 1.0f);
  item.Fresh[10] = 0.25f;
  item.Fresh[20] = 0.5f;
  EXPECT_FLOAT_EQ(item.UpdateLine(), 0.5f);
  EXPECT_FLOAT_EQ(item.Line[10], 0.25f);
  EXPECT_FLOAT_EQ(item.Line[20], 0.5f);
}

TEST(SpectrumLineGraph, PeakHoldFallsBySquareRootOfDecayAndKeepsEqualValues) {
  FixedCurve item;
  double decay = 0.81;
  item.Decay = &decay;
  item.Fresh[5] = 1.0f;
  item.UpdateLine();
  item.Fresh[5] = 0.0f;
  for (const float expected : {0.9f, 0.81f, 0.729f}) {
    item.UpdateLine();
    EXPECT_NEAR(item.Line[5], expected, 1e-6f);
  }
  // A new value equal to the held one keeps it; a larger one replaces it.
  decay = 1.0;
  item.Fresh[5] = item.Held[5];
  item.UpdateLine();
  EXPECT_NEAR(item.Line[5], 0.729f, 1e-6f);
  item.Fresh[5] = 0.8f;
  item.UpdateLine();
  EXPECT_FLOAT_EQ(item.Line[5], 0.8f);
}

TEST(SpectrumLineGraph, FetchedLineIsUsedOnceAndTheSourceReadOnce) {
  FixedCurve item;
  item.Fresh[3] = 0.5f;
  item.FetchLine();
  item.Fresh[3] = 0.9f;
  EXPECT_FLOAT_EQ(item.UpdateLine(), 0.5f);
  EXPECT_EQ(item.Fetches, 1);
  // Without a fetch the update reads the source itself.
  EXPECT_FLOAT_EQ(item.UpdateLine(), 0.9f);
  EXPECT_EQ(item.Fetches, 2);
}

struct NormalizeCase {
  const char* name;
  int normalize;        // -1: no reference
  int normalizeAbove0;  // -1: no reference
  int usePeakMax;       // -1: no common peak reference
  float commonPeak;
  float lineMaximum;
  float factor;
};

class Normalisation : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalisation, ScalesTheLineByTheTable) {
  const NormalizeCase& c = GetParam();
  FixedCurve item;
  bool normalize = c.normalize == 1, above = c.normalizeAbove0 == 1, usePeak = c.usePeakMax == 1;
  float peak = c.commonPeak;
  if (c.normalize >= 0) item.Processor.Normalize = &normalize;
  if (c.normalizeAbove0 >= 0) item.Processor.NormalizeAbove0 = &above;
  if (c.usePeakMax >= 0) {
    item.Processor.PeakLevel = &peak;
    item.Processor.UsePeakMax = &usePeak;
  }
  item.Line[100] = c.lineMaximum;
  item.Line[200] = c.lineMaximum / 2;
  item.Normalize();
  EXPECT_FLOAT_EQ(item.Line[100], c.lineMaximum * c.factor);
  EXPECT_FLOAT_EQ(item.Line[200], c.lineMaximum / 2 * c.factor);
}

INSTANTIATE_TEST_SUITE_P(Table, Normalisation,
                         ::testing::Values(NormalizeCase{"BothOff", 0, 0, -1, 0, 2.0f, 1.0f},
                                           NormalizeCase{"AboveOnlyBelowOne", 0, 1, -1, 0, 0.5f, 1.0f},
                                           NormalizeCase{"AboveOnlyAboveOne", 0, 1, -1, 0, 2.0f, 0.5f},
                                           NormalizeCase{"NormalizeCappedAt80Db", 1, 0, -1, 0, 0.00001f, 10000.0f},
                                           NormalizeCase{"NormalizeToOne", 1, 0, -1, 0, 0.25f, 4.0f},
                                           NormalizeCase{"CommonPeakNormalize", 1, 0, 1, 4.0f, 1.0f, 0.25f},
                                           NormalizeCase{"CommonPeakAboveOnly", 0, 1, 1, 4.0f, 1.0f, 0.25f},
                                           NormalizeCase{"CommonPeakIgnoredWithoutUsePeakMax", 0, 1, 0, 4.0f, 1.0f,
                                                         1.0f},
                                           NormalizeCase{"NoAboveReferenceCountsAsOn", 0, -1, -1, 0, 2.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

class DisplayCopy : public ::testing::Test {
 protected:
  YGraphEditor& MakeEditor(int32_t plotWidth) {
    window = &world.MakeWindow("W", 3000, 300);
    editor = new YGraphEditor(window, YString("display"));
    GuiTest::Place(*editor, 0, 0, 3000, 300);
    editor->PlotArea = YRect{10, 10, 10 + plotWidth - 1, 209};
    return *editor;
  }
  GuiTest::World world;
  YControl* window = nullptr;
  YGraphEditor* editor = nullptr;
};

TEST_F(DisplayCopy, MapsDecibelsFromTheSourceFloorOrMinus80) {
  YGraphEditor& e = MakeEditor(512);
  YSpectrumAnalyzer analyzer;
  SpectrumTest::QuietEditor quiet;
  SpectrumTest::SetFloor(analyzer, quiet, -60);
  FixedCurve item;
  item.Source = &analyzer;
  item.Line[0] = 0.001f;
  item.Line[1] = 0.0316227766f;
  item.Line[2] = 2.0f;
  item.Line[3] = 0.0f;
  item.PrepareDisplayCopy(e);
  EXPECT_NEAR(item.DisplayCopy[0], 0.0f, 1e-6f);
  EXPECT_NEAR(item.DisplayCopy[1], 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(item.DisplayCopy[2], 1.0f);
  EXPECT_FLOAT_EQ(item.DisplayCopy[3], 0.0f);

  FixedCurve alone;
  alone.Line[0] = 0.01f;    // -40 dB of -80
  alone.Line[1] = 0.0001f;  // -80 dB
  alone.PrepareDisplayCopy(e);
  EXPECT_EQ(alone.GetFloorDb(), -80.0);
  EXPECT_NEAR(alone.DisplayCopy[0], 0.5f, 1e-6f);
  EXPECT_NEAR(alone.DisplayCopy[1], 0.0f, 1e-6f);
  analyzer.DetachEditor(&quiet);
}

struct SamplerCase {
  int32_t plotWidth;
  YLineSampler sampler;
  int32_t halfWidth;
};

TEST_F(DisplayCopy, ChoosesTheSamplerByColumnsPerPixel) {
  for (const SamplerCase& c : {SamplerCase{512, SampleMaxOfTwo, 0}, SamplerCase{256, SampleMaxWindow, 2},
                               SamplerCase{2048, SampleLinear, 0}, SamplerCase{1024, SampleLinear, 0}}) {
    YGraphEditor& e = MakeEditor(c.plotWidth);
    FixedCurve item;
    item.PrepareDisplayCopy(e);
    EXPECT_EQ(item.Sampler, c.sampler) << c.plotWidth;
    EXPECT_EQ(item.HalfWidth, c.halfWidth) << c.plotWidth;
  }
}

TEST(SpectrumLineSamplers, InterpolateTakeTwoOrTakeTheWindow) {
  float copy[Columns] = {};
  copy[100] = 0.2f;
  copy[101] = 0.6f;
  copy[103] = 0.9f;
  const double at = 100.25 / 1023.0;
  EXPECT_NEAR(SampleLinear(copy, at, 0), 0.3, 1e-6);
  EXPECT_NEAR(SampleMaxOfTwo(copy, at, 0), 0.6, 1e-6);
  EXPECT_NEAR(SampleMaxWindow(copy, at, 2), 0.6, 1e-6);
  EXPECT_NEAR(SampleMaxWindow(copy, at, 3), 0.9, 1e-6);
  // The ends hold the column to 0 .. 1022 and the window to the array.
  copy[1023] = 0.7f;
  EXPECT_NEAR(SampleLinear(copy, 1.0, 0), 0.7, 1e-6);
  EXPECT_NEAR(SampleMaxWindow(copy, 1.0, 5), 0.7, 1e-6);
  EXPECT_NEAR(SampleLinear(copy, -0.5, 0), 0.0, 1e-6);
}

}  // namespace YSpectrumLineGraphTest
