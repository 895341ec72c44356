// The smoothing kernel: taps against their closed form, every application path
// against direct convolutions computed in double precision by Python
// (data/make_smoothing_cases.py), and the periodic steps' work buffer.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "data/smoothing_cases.h"
#include "dsp/YSmoothingKernel.h"

namespace {

std::vector<float> Line() { return std::vector<float>(SmoothingLine, SmoothingLine + SmoothingLineLength); }

TEST(YSmoothingKernelTest, TapsOfWidth51Point2) {
  YSmoothingKernel kernel;
  kernel.Configure(51.2, 0.0);
  ASSERT_EQ(kernel.GetHalfWidth(), 52);
  ASSERT_EQ(kernel.GetTapCount(), 105);
  const float* taps = kernel.GetTaps();
  double sum = 0.0;
  for (int32_t i = 0; i < 105; ++i) sum += taps[i];
  EXPECT_NEAR(sum, 1.0, 1e-6);
  EXPECT_NEAR(taps[0] / taps[52], std::exp(-std::pow(104 / 51.2, 2.0)), 1e-6);
  for (int32_t k = 1; k <= 52; ++k) ASSERT_EQ(taps[52 - k], taps[52 + k]) << k;
  // The bell falls to exp(-4) at the width.
  EXPECT_NEAR(taps[1] / taps[52], std::exp(-std::pow(2 * 51 / 51.2, 2.0)), 1e-6);
}

TEST(YSmoothingKernelTest, ShapeOneIsAFlatBox) {
  for (double width : {1.0, 2.5, 7.0, 30.2, 64.0}) {
    YSmoothingKernel kernel;
    kernel.Configure(width, 1.0);
    const int32_t taps = 2 * kernel.GetHalfWidth() + 1;
    ASSERT_EQ(kernel.GetTapCount(), taps);
    for (int32_t i = 0; i < taps; ++i) ASSERT_EQ(kernel.GetTaps()[i], float(1.0 / taps)) << width << " " << i;
  }
}

TEST(YSmoothingKernelTest, EveryPathMatchesTheDoublePrecisionConvolution) {
  const std::vector<float> line = Line();
  for (const SmoothingCase& c : SmoothingCases) {
    SCOPED_TRACE(c.Label);
    YSmoothingKernel kernel;
    kernel.Configure(c.Width, c.Shape);
    std::vector<float> out(SmoothingLineLength);
    for (bool allowFFT : {false, true}) {
      if (c.Mode == 0) kernel.ApplyWeighted(line.data(), out.data(), SmoothingLineLength, allowFFT);
      if (c.Mode == 1) kernel.ApplyMaximum(line.data(), out.data(), SmoothingLineLength);
      if (c.Mode == 2) kernel.ApplyPeriodic(line.data(), out.data(), SmoothingLineLength, allowFFT);
      for (int32_t j = 0; j < SmoothingLineLength; ++j)
        ASSERT_NEAR(out[j], c.Expected[j], 2e-6) << allowFFT << " " << j;
    }
  }
}

TEST(YSmoothingKernelTest, FFTAndDirectPathsAgree) {
  std::vector<float> line(1024);
  for (size_t i = 0; i < line.size(); ++i) line[i] = float(std::sin(0.05 * i) + 0.3 * std::cos(0.71 * i));
  for (double width : {30.5, 31.0, 45.0, 200.0}) {
    YSmoothingKernel kernel;
    kernel.Configure(width, 0.0);
    std::vector<float> direct(1024), viaFFT(1024), periodicDirect(1024), periodicFFT(1024);
    kernel.ApplyWeighted(line.data(), direct.data(), 1024, false);
    kernel.ApplyWeighted(line.data(), viaFFT.data(), 1024, true);
    kernel.ApplyPeriodic(line.data(), periodicDirect.data(), 1024, false);
    kernel.ApplyPeriodic(line.data(), periodicFFT.data(), 1024, true);
    for (int32_t j = 0; j < 1024; ++j) {
      ASSERT_NEAR(direct[j], viaFFT[j], 1e-6) << width << " " << j;
      ASSERT_NEAR(periodicDirect[j], periodicFFT[j], 1e-6) << width << " " << j;
    }
  }
}

TEST(YSmoothingKernelTest, FFTLengthFollowsTheHalfWidthAndSurvivesEqualConfiguration) {
  std::vector<float> line(1024, 1.0f), out(1024);
  YSmoothingKernel kernel;
  kernel.Configure(30.0, 0.0);
  kernel.ApplyWeighted(line.data(), out.data(), 1024, true);
  EXPECT_EQ(kernel.GetFFTLength(), 0);  // half-width 30 convolves directly
  kernel.Configure(31.0, 0.0);
  kernel.ApplyWeighted(line.data(), out.data(), 1024, true);
  EXPECT_EQ(kernel.GetFFTLength(), 2048);  // 1024 + 62 padded
  kernel.Configure(31.0 + 1e-12, 0.0);
  EXPECT_EQ(kernel.GetFFTLength(), 2048);
  kernel.Configure(31.0, 0.5);
  EXPECT_EQ(kernel.GetFFTLength(), 0);
  for (float v : out) ASSERT_NEAR(v, 1.0f, 1e-5);
}

TEST(YSmoothingKernelTest, NarrowKernelsCopy) {
  const std::vector<float> line = Line();
  for (double width : {0.0, 0.5, 1.0, -4.0, std::nan("")}) {
    YSmoothingKernel kernel;
    kernel.Configure(width, 0.0);
    std::vector<float> weighted(SmoothingLineLength), maximum(SmoothingLineLength), periodic(SmoothingLineLength);
    kernel.ApplyWeighted(line.data(), weighted.data(), SmoothingLineLength, true);
    kernel.ApplyMaximum(line.data(), maximum.data(), SmoothingLineLength);
    kernel.ApplyPeriodic(line.data(), periodic.data(), SmoothingLineLength, true);
    EXPECT_EQ(weighted, line) << width;
    EXPECT_EQ(maximum, line) << width;
    EXPECT_EQ(periodic, line) << width;
  }
}

TEST(YSmoothingKernelTest, InPlaceEqualsOutOfPlace) {
  const std::vector<float> line = Line();
  for (double width : {6.0, 40.0}) {
    YSmoothingKernel kernel;
    kernel.Configure(width, 0.0);
    std::vector<float> out(SmoothingLineLength), inPlace = line;
    kernel.ApplyWeighted(line.data(), out.data(), SmoothingLineLength, true);
    kernel.ApplyWeighted(inPlace.data(), inPlace.data(), SmoothingLineLength, true);
    EXPECT_EQ(out, inPlace) << width;
    inPlace = line;
    kernel.ApplyMaximum(line.data(), out.data(), SmoothingLineLength);
    kernel.ApplyMaximum(inPlace.data(), inPlace.data(), SmoothingLineLength);
    EXPECT_EQ(out, inPlace) << width;
  }
}

TEST(YSmoothingKernelTest, MaximumOfASinglePeakIsTheBell) {
  YSmoothingKernel kernel;
  kernel.Configure(8.0, 0.0);
  std::vector<float> line(64, 0.0f), out(64);
  line[30] = 1.0f;
  kernel.ApplyMaximum(line.data(), out.data(), 64);
  EXPECT_NEAR(out[30], 1.0f, 1e-6);
  for (int32_t d = -8; d <= 8; ++d) EXPECT_NEAR(out[30 + d], std::exp(-std::pow(2.0 * d / 8.0, 2.0)), 1e-6) << d;
  EXPECT_EQ(out[20], 0.0f);
  EXPECT_EQ(out[40], 0.0f);
}

struct FillCase {
  double Width;  // half-width ceil(Width)
  int32_t WorkLength;
  std::vector<float> Expected;
};

TEST(YSmoothingKernelTest, PeriodicWorkBufferWrapsAroundTheBlock) {
  const float block[] = {1, 2, 3, 4};
  const FillCase cases[] = {
      {2.0, 8, {3, 4, 1, 2, 3, 4, 1, 2}},
      // A kernel wider than the block, and a work length past 2n + L.
      {6.0, 16, {3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2}},
      {5.0, 14, {4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1}},
  };
  for (const FillCase& c : cases) {
    YSmoothingKernel kernel;
    kernel.Configure(c.Width, 0.0);
    std::vector<float> work(c.WorkLength, -1.0f);
    kernel.FillPeriodic(block, work.data(), 4, c.WorkLength);
    EXPECT_EQ(work, c.Expected) << c.Width;
  }
}

TEST(YSmoothingKernelTest, PeriodicSmoothingOfAShortBlockStaysInside) {
  // Half-width 31 on four samples: the FFT of 128 wraps the block many times.
  const float block[] = {1, 2, 3, 4};
  YSmoothingKernel kernel;
  kernel.Configure(31.0, 1.0);
  std::vector<float> out(4);
  kernel.ApplyPeriodic(block, out.data(), 4, true);
  EXPECT_EQ(kernel.GetFFTLength(), 128);
  // A box of 63 taps over a period of 4 averages 15 whole periods and the
  // three samples from j - 31 (mod 4) onward once more.
  for (int32_t j = 0; j < 4; ++j) {
    double sum = 15 * 10.0;
    for (int32_t k = 60; k < 63; ++k) sum += block[((j + k - 31) % 4 + 4) % 4];
    EXPECT_NEAR(out[j], sum / 63.0, 1e-5) << j;
  }
}

TEST(YSmoothingKernelTest, WorkBufferIsKeptBetweenCalls) {
  std::vector<float> line(1024, 0.5f), out(1024);
  YSmoothingKernel kernel;
  kernel.Configure(40.0, 0.0);
  kernel.ApplyWeighted(line.data(), out.data(), 1024, true);
  const float* work = kernel.GetWork().Data();
  kernel.ApplyWeighted(line.data(), out.data(), 1024, true);
  kernel.ApplyWeighted(line.data(), out.data(), 512, false);
  kernel.ApplyPeriodic(line.data(), out.data(), 1024, true);
  EXPECT_EQ(kernel.GetWork().Data(), work);
  kernel.Clear();
  EXPECT_EQ(kernel.GetTapCount(), 0);
  kernel.ApplyWeighted(line.data(), out.data(), 1024, true);  // a cleared kernel copies
  EXPECT_EQ(out, line);
}

// Two kernels whose FFTs share one work area (as a module's kernels share
// its frame processor's) smooth bit for bit as a kernel with memory of its
// own, at widths whose FFT lengths differ, and the sharing outlasts Clear.
TEST(YSmoothingKernelTest, KernelsSharingFFTWorkSmoothAsKernelsOfTheirOwn) {
  YFFTWorkArea area;
  YSmoothingKernel first, second, own;
  first.ShareFFTWork(&area);
  second.ShareFFTWork(&area);
  const double widths[] = {40.0, 200.0, 33.0};
  for (int32_t pass = 0; pass < 2; ++pass) {
    for (double width : widths) {
      for (YSmoothingKernel* kernel : {&first, &second, &own}) kernel->Configure(width, 0.0);
      std::vector<float> a = Line(), b = Line();
      first.ApplyWeighted(a.data(), a.data(), int32_t(a.size()), true);
      second.ApplyPeriodic(b.data(), b.data(), int32_t(b.size()), true);
      std::vector<float> ownWeighted = Line(), ownPeriodic = Line();
      own.ApplyWeighted(ownWeighted.data(), ownWeighted.data(), int32_t(a.size()), true);
      own.ApplyPeriodic(ownPeriodic.data(), ownPeriodic.data(), int32_t(a.size()), true);
      ASSERT_GT(first.GetFFTLength(), 0) << width;
      EXPECT_EQ(a, ownWeighted) << width;
      EXPECT_EQ(b, ownPeriodic) << width;
    }
    first.Clear();
  }
  EXPECT_NE(area.Memory, nullptr);
}

}  // namespace
