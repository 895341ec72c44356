// Display processing of an analyzer line: the tilt anchored at the first
// column, the gain, the bank smoothing, the band views and the dB
// conversion.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/YSmoothingKernelBank.h"
#include "dsp/YSpectrumDisplayProcessor.h"

namespace YSpectrumDisplayProcessorTest {

std::vector<float> Ones() { return std::vector<float>(1024, 1.0f); }

TEST(YSpectrumDisplayProcessorTest, ThreeDecibelsPerOctaveRaiseTheLastColumnAbout31Times) {
  YSpectrumDisplayProcessor processor;
  const double slope = 3.0;
  processor.Slope = &slope;
  std::vector<float> line = Ones();
  processor.ProcessLine(line.data());
  EXPECT_EQ(line[0], 1.0f);
  // 3 dB x 1023/1024 x log2(1000) octaves = 29.86 dB.
  const double expected = std::pow(10.0, 3.0 * 1023.0 / 1024.0 * std::log2(1000.0) / 20.0);
  EXPECT_NEAR(line[1023], expected, 1e-3 * expected);
  EXPECT_NEAR(line[1023], 31.1, 0.05);
  EXPECT_NEAR(20.0 * std::log10(line[512]), 3.0 * 512.0 / 1024.0 * std::log2(1000.0), 1e-3);
}

TEST(YSpectrumDisplayProcessorTest, ATinySlopeAndNoReferencesChangeNothing) {
  YSpectrumDisplayProcessor processor;
  std::vector<float> line = Ones();
  processor.ProcessLine(line.data());
  EXPECT_EQ(line, Ones());
  const double slope = 0.00005;
  processor.Slope = &slope;
  processor.ProcessLine(line.data());
  EXPECT_EQ(line, Ones());
}

TEST(YSpectrumDisplayProcessorTest, GainScalesEveryColumn) {
  YSpectrumDisplayProcessor processor;
  const double gain = -6.0;
  processor.Gain = &gain;
  std::vector<float> line = Ones();
  processor.ProcessLine(line.data());
  for (float v : line) EXPECT_NEAR(v, std::pow(10.0, -6.0 / 20.0), 1e-6);
}

TEST(YSpectrumDisplayProcessorTest, TheBankSmoothsASpike) {
  YSmoothingKernelBank bank;
  bank.Configure(20.0, 20.0);
  YSpectrumDisplayProcessor processor;
  processor.Smoothing = &bank;
  std::vector<float> line(1024, 0.0f);
  line[500] = 1.0f;
  processor.ProcessLine(line.data());
  EXPECT_LT(line[500], 1.0f);
  EXPECT_GT(line[505], 0.0f);
  EXPECT_GT(line[495], 0.0f);
}

// The first column of every band from the band ends floor(1024 (j + 1) / b).
std::vector<int32_t> BandStarts(const std::vector<float>& line) {
  std::vector<int32_t> starts{0};
  for (int32_t k = 1; k < 1024; ++k) {
    if (line[size_t(k)] != line[size_t(k) - 1]) starts.push_back(k);
  }
  return starts;
}

TEST(YSpectrumDisplayProcessorTest, BandViewsGiveEachBandItsLargestValue) {
  struct Case {
    int32_t ViewType;
    int32_t Bands;
  };
  for (const Case c : {Case{1, 30}, Case{2, 10}}) {
    YSpectrumDisplayProcessor processor;
    processor.ViewType = &c.ViewType;
    std::vector<float> line(1024);
    for (int32_t k = 0; k < 1024; ++k) line[size_t(k)] = float(k);
    processor.ProcessLine(line.data());
    const std::vector<int32_t> starts = BandStarts(line);
    ASSERT_EQ(int32_t(starts.size()), c.Bands) << c.ViewType;
    for (int32_t j = 0; j < c.Bands; ++j) {
      const int32_t end = 1024 * (j + 1) / c.Bands;
      EXPECT_EQ(line[size_t(end) - 1], float(end - 1)) << j;
      if (j > 0) {
        EXPECT_EQ(starts[size_t(j)], 1024 * j / c.Bands) << j;
      }
    }
    for (int32_t j = 0; c.Bands == 10 && j < 10; ++j) {
      const int32_t width = (j + 1 < 10 ? starts[size_t(j) + 1] : 1024) - starts[size_t(j)];
      EXPECT_TRUE(width == 102 || width == 103) << width;
    }
  }
  // Third-octave bands: columns 0 .. 33, 34 .. 67, and the last ends at 1024.
  YSpectrumDisplayProcessor processor;
  const int32_t third = 1;
  processor.ViewType = &third;
  EXPECT_EQ(processor.GetBandCount(), 30);
  std::vector<float> line(1024, 0.0f);
  line[33] = 5.0f;
  line[34] = 2.0f;
  processor.ProcessLine(line.data());
  EXPECT_EQ(line[0], 5.0f);
  EXPECT_EQ(line[34], 2.0f);
  EXPECT_EQ(line[67], 2.0f);
  EXPECT_EQ(line[68], 0.0f);
  // An explicit band count comes first.
  const int32_t four = 4;
  processor.BandCount = &four;
  EXPECT_EQ(processor.GetBandCount(), 4);
}

TEST(YSpectrumDisplayProcessorTest, DecibelsOfZeroAreMinus200AndOfOneZero) {
  std::vector<float> line(1024, 0.0f);
  line[1] = 1.0f;
  line[2] = 0.1f;
  ToDecibels(line.data());
  EXPECT_NEAR(line[0], -200.0f, 1e-3);
  EXPECT_EQ(line[1], 0.0f);
  EXPECT_NEAR(line[2], -20.0f, 1e-4);
}

}  // namespace YSpectrumDisplayProcessorTest
