#include "dsp/YSTFTAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace ystftanalyzer_test {

namespace {

// Records what each hook saw, in order.
class RecordingAnalyzer : public YSTFTAnalyzer {
 public:
  std::vector<std::vector<float>> TimeBlocks, WindowedBlocks, Spectra;
  std::vector<char> Order;
  // When set, the time-block hook overwrites its block with this value.
  bool Overwrite = false;
  float OverwriteValue = 0.0f;

 protected:
  void ProcessTimeBlock(int32_t size, float* block) override {
    Order.push_back('t');
    TimeBlocks.emplace_back(block, block + size);
    if (Overwrite) std::fill(block, block + size, OverwriteValue);
  }
  void ProcessWindowedBlock(int32_t size, float* block) override {
    Order.push_back('w');
    WindowedBlocks.emplace_back(block, block + size);
  }
  void ProcessSpectrum(int32_t size, float* spectrum) override {
    Order.push_back('s');
    Spectra.emplace_back(spectrum, spectrum + size);
  }
};

std::vector<float> Ramp(int32_t count, float start = 1.0f) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) x[size_t(i)] = start + float(i);
  return x;
}

void Configure(YSTFTAnalyzer& analyzer, int32_t size, double overlap) {
  analyzer.BlockSize = size;
  analyzer.Overlap = overlap;
  analyzer.Setup();
  analyzer.Reset();
}

TEST(YSTFTAnalyzerTest, NewAnalyzerDefaults) {
  RecordingAnalyzer analyzer;
  EXPECT_EQ(analyzer.BlockSize, 0);
  EXPECT_EQ(analyzer.Overlap, 0.875);
  EXPECT_EQ(analyzer.GetOverlapSamples(), 0);
  EXPECT_EQ(analyzer.GetFillPosition(), 0);
  EXPECT_EQ(analyzer.GetWindow().GetType(), YSignalWindow::Hann);
  EXPECT_EQ(analyzer.GetWindow().GetLength(), 0);
  EXPECT_EQ(analyzer.GetFFT().Size, 0);
  analyzer.Reset();  // nothing to forget while the block size is 0
  // Fed before it is configured, it ignores the samples instead of hanging.
  const float x[4] = {1, 2, 3, 4};
  analyzer.Process(x, 4);
  analyzer.BlockSize = 8;
  analyzer.Process(x, 4);  // Setup not run yet
  EXPECT_TRUE(analyzer.TimeBlocks.empty());
}

TEST(YSTFTAnalyzerTest, OverlapSamplesAndHop) {
  struct Case {
    int32_t Size;
    double Overlap;
    int32_t OverlapSamples;
  };
  const Case cases[] = {
      {8, 0.5, 4}, {8, 0.875, 7}, {1024, 0.875, 896}, {8, 1.0, 7},  {8, 2.5, 7},
      {8, 0.0, 0}, {8, -0.5, 0},  {8, 0.3, 2},        {2, 0.75, 1},
  };
  for (const Case& c : cases) {
    RecordingAnalyzer analyzer;
    Configure(analyzer, c.Size, c.Overlap);
    EXPECT_EQ(analyzer.GetOverlapSamples(), c.OverlapSamples) << c.Size << " " << c.Overlap;
    EXPECT_DOUBLE_EQ(analyzer.GetEffectiveOverlap(), double(c.OverlapSamples) / c.Size);
    EXPECT_DOUBLE_EQ(analyzer.GetHopRatio(), 1.0 - c.Overlap);

    // Blocks come after N samples, then every N - O samples.
    const int32_t hop = c.Size - c.OverlapSamples;
    std::vector<float> one(1, 0.5f);
    int32_t blocks = 0;
    for (int32_t fed = 1; fed <= c.Size + 5 * hop; ++fed) {
      analyzer.Process(one.data(), 1);
      const int32_t expected = fed < c.Size ? 0 : 1 + (fed - c.Size) / hop;
      blocks = int32_t(analyzer.Spectra.size());
      ASSERT_EQ(blocks, expected) << "fed " << fed;
    }
  }
}

TEST(YSTFTAnalyzerTest, OneCallCompletesEveryBlockInOrder) {
  // 3N samples with O = N/2: blocks start at 0, N/2, N, 3N/2 and 2N.
  const int32_t n = 16;
  RecordingAnalyzer analyzer;
  Configure(analyzer, n, 0.5);
  const std::vector<float> x = Ramp(3 * n);
  analyzer.Process(x.data(), int32_t(x.size()));
  ASSERT_EQ(analyzer.TimeBlocks.size(), 5u);
  for (size_t b = 0; b < 5; ++b) {
    const std::vector<float> expected(x.begin() + long(b * n / 2), x.begin() + long(b * n / 2 + n));
    EXPECT_EQ(analyzer.TimeBlocks[b], expected) << "block " << b;
  }
  const std::string order(analyzer.Order.begin(), analyzer.Order.end());
  EXPECT_EQ(order, "twstwstwstwstws");
  EXPECT_EQ(analyzer.GetFillPosition(), n / 2);
}

TEST(YSTFTAnalyzerTest, BlocksAreWindowedThenTransformed) {
  const int32_t n = 64;
  RecordingAnalyzer analyzer;
  Configure(analyzer, n, 0.75);
  std::vector<float> x(size_t(3 * n));
  for (size_t i = 0; i < x.size(); ++i) x[i] = float(std::sin(0.3 * double(i)) + 0.25);
  // Feed in uneven pieces: the blocks must not depend on them.
  const int32_t pieces[] = {1, 7, 30, 100, 54};
  const float* p = x.data();
  for (int32_t piece : pieces) {
    analyzer.Process(p, piece);
    p += piece;
  }
  ASSERT_EQ(analyzer.TimeBlocks.size(), size_t(1 + (3 * n - n) / (n / 4)));

  const double pi = std::numbers::pi;
  for (size_t b = 0; b < analyzer.TimeBlocks.size(); ++b) {
    const std::vector<float>& block = analyzer.TimeBlocks[b];
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(block[size_t(i)], x[b * n / 4 + size_t(i)]);
    // The window is a symmetric Hann of N samples.
    std::vector<float> windowed(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2.0 * pi * i / (n - 1));
      windowed[size_t(i)] = analyzer.WindowedBlocks[b][size_t(i)];
      ASSERT_NEAR(windowed[size_t(i)], block[size_t(i)] * w, 1e-6);
    }
    // The spectrum is the Perm-packed DFT of the windowed block.
    const std::vector<float>& spectrum = analyzer.Spectra[b];
    for (int32_t k = 0; k <= n / 2; ++k) {
      double re = 0.0, im = 0.0;
      for (int32_t t = 0; t < n; ++t) {
        re += windowed[size_t(t)] * std::cos(2.0 * pi * k * t / n);
        im -= windowed[size_t(t)] * std::sin(2.0 * pi * k * t / n);
      }
      if (k == 0) {
        EXPECT_NEAR(spectrum[0], re, 1e-4);
      } else if (k == n / 2) {
        EXPECT_NEAR(spectrum[1], re, 1e-4);
      } else {
        EXPECT_NEAR(spectrum[size_t(2 * k)], re, 1e-4) << k;
        EXPECT_NEAR(spectrum[size_t(2 * k + 1)], im, 1e-4) << k;
      }
    }
  }
}

TEST(YSTFTAnalyzerTest, TimeBlockChangesCarryIntoTheOverlap) {
  const int32_t n = 8;
  RecordingAnalyzer analyzer;
  Configure(analyzer, n, 0.5);
  analyzer.Overwrite = true;
  analyzer.OverwriteValue = -3.0f;
  const std::vector<float> x = Ramp(n + n / 2);
  analyzer.Process(x.data(), int32_t(x.size()));
  ASSERT_EQ(analyzer.TimeBlocks.size(), 2u);
  // The second block starts with the overwritten overlap.
  const std::vector<float> expected = {-3, -3, -3, -3, 9, 10, 11, 12};
  EXPECT_EQ(analyzer.TimeBlocks[1], expected);
}

TEST(YSTFTAnalyzerTest, ResetForgetsBufferedSamples) {
  const int32_t n = 8;
  RecordingAnalyzer analyzer;
  Configure(analyzer, n, 0.5);
  const std::vector<float> x = Ramp(n + 3);
  analyzer.Process(x.data(), int32_t(x.size()));
  ASSERT_EQ(analyzer.TimeBlocks.size(), 1u);
  EXPECT_EQ(analyzer.GetFillPosition(), n / 2 + 3);

  analyzer.Reset();
  EXPECT_EQ(analyzer.GetFillPosition(), 0);
  // The next block needs N new samples; none of the old ones enter it.
  const std::vector<float> y = Ramp(n, 100.0f);
  analyzer.Process(y.data(), n - 1);
  EXPECT_EQ(analyzer.TimeBlocks.size(), 1u);
  analyzer.Process(y.data() + n - 1, 1);
  ASSERT_EQ(analyzer.TimeBlocks.size(), 2u);
  EXPECT_EQ(analyzer.TimeBlocks[1], y);
}

TEST(YSTFTAnalyzerTest, SetupAfterASizeChangeResizesEverything) {
  RecordingAnalyzer analyzer;
  Configure(analyzer, 8, 0.5);
  std::vector<float> x = Ramp(8);
  analyzer.Process(x.data(), 8);
  EXPECT_EQ(analyzer.GetFFT().Size, 8);

  Configure(analyzer, 32, 0.75);
  EXPECT_EQ(analyzer.GetWindow().GetLength(), 32);
  EXPECT_EQ(analyzer.GetOverlapSamples(), 24);
  x = Ramp(32 + 8);
  analyzer.Process(x.data(), int32_t(x.size()));
  EXPECT_EQ(analyzer.GetFFT().Size, 32);
  ASSERT_EQ(analyzer.TimeBlocks.size(), 3u);
  EXPECT_EQ(analyzer.TimeBlocks[1].size(), 32u);
  EXPECT_EQ(analyzer.TimeBlocks[2].front(), 9.0f);

  // Shrinking keeps the buffers and still works.
  Configure(analyzer, 4, 0.0);
  x = Ramp(8);
  analyzer.Process(x.data(), 8);
  ASSERT_EQ(analyzer.TimeBlocks.size(), 5u);
  EXPECT_EQ(analyzer.TimeBlocks[4], (std::vector<float>{5, 6, 7, 8}));
}

}  // namespace

}  // namespace ystftanalyzer_test
