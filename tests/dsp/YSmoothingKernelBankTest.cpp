// The smoothing bank: kernel widths from the configuration, list upkeep, and
// the per-column blend driven by the "SmoothnessEnv" envelope.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/YSmoothingKernelBank.h"

namespace {

struct WidthCase {
  double MinWidth, MaxWidth;
  std::vector<double> Widths;
};

TEST(YSmoothingKernelBankTest, KernelWidthsGrowQuadratically) {
  const WidthCase cases[] = {
      {5.12, 51.2, {5.12, 8.0, 16.64, 31.04, 51.2}},  // ceil(log2 10) = 4 octaves
      {1.0, 1.0, {}},
      {0.2, 0.5, {}},  // both raised to 1
      {51.2, 51.2, {51.2}},
      {3.0, 2.0, {3.0}},  // the maximum is raised to the minimum
      {1.0, 2.0, {1.0, 2.0}},
      {std::nan(""), std::nan(""), {}},  // not finite: no smoothing
      {std::nan(""), 2.0, {1.0, 2.0}},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.MinWidth);
    YSmoothingKernelBank bank;
    bank.Configure(c.MinWidth, c.MaxWidth);
    ASSERT_EQ(bank.GetCount(), int32_t(c.Widths.size()));
    for (size_t i = 0; i < c.Widths.size(); ++i)
      EXPECT_NEAR(bank.GetKernel(int32_t(i)).GetWidth(), c.Widths[i], 1e-12);
  }
}

TEST(YSmoothingKernelBankTest, CountAndTruncation) {
  YSmoothingKernelBank bank;
  bank.Configure(5.12, 51.2);
  bank.SetCount(3, false);
  EXPECT_EQ(bank.GetCount(), 5);  // not truncated without deleteExtra
  bank.SetCount(7, false);
  ASSERT_EQ(bank.GetCount(), 7);
  EXPECT_EQ(bank.GetKernel(6).GetHalfWidth(), 1);
  bank.Truncate(9, false);
  EXPECT_EQ(bank.GetCount(), 7);
  bank.Truncate(5, false);
  bank.Truncate(3, false);
  EXPECT_EQ(bank.GetCount(), 3);
  EXPECT_EQ(bank.GetCapacity(), 4);

  // Forgetting hands the kernel to the caller.
  YSmoothingKernel* kept = &bank.GetKernel(2);
  bank.Truncate(2, true);
  EXPECT_EQ(bank.GetCount(), 2);
  EXPECT_NEAR(kept->GetWidth(), 16.64, 1e-12);
  delete kept;
  bank.Truncate(-1, false);
  EXPECT_EQ(bank.GetCount(), 0);
  EXPECT_EQ(bank.GetCapacity(), 0);
}

std::vector<float> TestLine(int32_t n) {
  std::vector<float> line(n);
  for (int32_t i = 0; i < n; ++i) line[i] = float((i * 37) % 11) + (i % 64 == 5 ? 20.0f : 0.0f);
  return line;
}

TEST(YSmoothingKernelBankTest, NoKernelCopiesAndOneKernelAppliesItself) {
  const std::vector<float> line = TestLine(300);
  std::vector<float> out(300);
  YSmoothingKernelBank bank;
  bank.Apply(line.data(), out.data(), 300, false);
  EXPECT_EQ(out, line);

  bank.Configure(40.0, 40.0);
  ASSERT_EQ(bank.GetCount(), 1);
  YSmoothingKernel alone;
  alone.Configure(40.0, 0.0);
  for (bool maximum : {false, true}) {
    std::vector<float> want(300);
    if (maximum)
      alone.ApplyMaximum(line.data(), want.data(), 300);
    else
      alone.ApplyWeighted(line.data(), want.data(), 300, true);
    bank.Apply(line.data(), out.data(), 300, maximum);
    EXPECT_EQ(out, want) << maximum;
  }
}

class BlendTest : public ::testing::TestWithParam<int32_t> {};

// An envelope from 1 at the left to 0 at the right: the widest kernel at the
// first column, kernel 0 at the last, and a quadratic fall in between.
TEST_P(BlendTest, EnvelopeOneToZeroBlendsFromWidestToNarrowest) {
  const int32_t n = GetParam();
  YSmoothingKernelBank bank;
  bank.GetEnvelope().Reset(1.0, 0.0);
  bank.Configure(5.12, 51.2);
  ASSERT_EQ(bank.GetCount(), 5);
  const std::vector<float> line = TestLine(n);
  std::vector<std::vector<float>> single(5, std::vector<float>(n));
  for (int32_t k = 0; k < 5; ++k) bank.GetKernel(k).ApplyWeighted(line.data(), single[k].data(), n, true);

  std::vector<float> out = line;
  bank.Apply(out.data(), out.data(), n, false);  // in place
  const float* positions = bank.GetPositions();
  const double u = n - 1;
  for (int32_t j = 0; j < n; ++j) {
    const double x = j / u;
    ASSERT_NEAR(positions[j], 4.0 * (1 - x) * (1 - x), 1e-5) << j;
  }
  EXPECT_EQ(out[0], single[4][0]);
  EXPECT_EQ(out[n - 1], single[0][n - 1]);
  for (int32_t j : {n / 7, n / 3, n / 2, (3 * n) / 4}) {
    const float p = positions[j];
    const int32_t w = int32_t(p);
    const float want = single[w][j] + (single[w + 1][j] - single[w][j]) * (p - float(w));
    EXPECT_FLOAT_EQ(out[j], want) << j;
  }
}

// 1024 values fit the scratch made at configuration; 3000 grow it.
INSTANTIATE_TEST_SUITE_P(Lengths, BlendTest, ::testing::Values(1024, 3000));

TEST(YSmoothingKernelBankTest, PositionsFollowTheEnvelope) {
  YSmoothingKernelBank bank;
  bank.GetEnvelope().Reset(1.0, 1.0);
  bank.Configure(5.12, 51.2);
  const std::vector<float> line = TestLine(1024);
  std::vector<float> out(1024);
  bank.Apply(line.data(), out.data(), 1024, true);
  EXPECT_FLOAT_EQ(bank.GetPositions()[500], 4.0f);
  const float* positions = bank.GetPositions();
  bank.Apply(line.data(), out.data(), 1024, true);
  EXPECT_EQ(bank.GetPositions(), positions);  // nothing grew

  bank.GetEnvelope().Reset(0.5, 0.5);
  bank.Apply(line.data(), out.data(), 1024, true);
  EXPECT_FLOAT_EQ(bank.GetPositions()[500], 1.0f);  // 0.5 squared x 4

  // A new configuration recomputes the index scale.
  bank.Configure(1.0, 2.0);
  bank.Apply(line.data(), out.data(), 1024, true);
  EXPECT_FLOAT_EQ(bank.GetPositions()[500], 0.25f);
}

}  // namespace
