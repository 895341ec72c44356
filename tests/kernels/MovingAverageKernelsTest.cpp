// The centred moving-average kernel of each build against a direct sum per
// element, and the builds against each other.

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernels/KernelTestSupport.h"

namespace {

using namespace kerneltest;

// dst[i] = (sum of src[i - w/2 .. i + (w+1)/2 - 1] inside the array) / w, in double.
std::vector<double> DirectAverage(const std::vector<float>& src, int32_t window, bool clamp) {
  const auto count = int32_t(src.size());
  std::vector<double> result(src.size());
  for (int32_t i = 0; i < count; ++i) {
    double sum = 0.0;
    for (int32_t j = i - window / 2; j < i + (window + 1) / 2; ++j) {
      if (j >= 0 && j < count) sum += src[size_t(j)];
    }
    const double value = sum / window;
    result[size_t(i)] = clamp && value < 0.0 ? 0.0 : value;
  }
  return result;
}

class MovingAverageKernelTest : public KernelBuildTest {};

TEST_P(MovingAverageKernelTest, MatchesDirectSum) {
  for (int32_t window : {1, 2, 3, 4, 7, 16, 33, 100, 2000}) {
    for (int32_t count : {1, 2, 3, 5, 17, 64, 257, 1025}) {
      for (bool clamp : {false, true}) {
        const std::vector<float> src = Signal(count, uint32_t(window * 7 + count), false);
        Guarded dst(count, count % 2);
        K().MovingAverageFloat(dst.Data(), src.data(), count, window, clamp);
        ASSERT_TRUE(dst.GuardsIntact()) << window << " " << count;
        const std::vector<double> expected = DirectAverage(src, window, clamp);
        // The running sums carry rounding errors of the largest elements seen.
        double largest = 1.0;
        for (float x : src) largest = std::max(largest, double(std::fabs(x)));
        for (int32_t i = 0; i < count; ++i) {
          ASSERT_TRUE(Near(dst[i], expected[size_t(i)], 1e-6 * largest))
              << "window " << window << " count " << count << " at " << i << ": " << dst[i] << " vs "
              << expected[size_t(i)];
          if (clamp) {
            ASSERT_GE(dst[i], 0.0f);
          }
        }
        // Every build computes the same values.
        Guarded baseline(count, 0);
        Sse2Build().MovingAverageFloat(baseline.Data(), src.data(), count, window, clamp);
        for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(SameFloat(dst[i], baseline[i])) << i;
      }
    }
  }
}

TEST_P(MovingAverageKernelTest, KnownResults) {
  const std::vector<float> ramp = {1, 2, 3, 4};
  Guarded out(4, 0);
  K().MovingAverageFloat(out.Data(), ramp.data(), 4, 1, false);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], ramp[size_t(i)]);

  // The ends divide by the whole window.
  K().MovingAverageFloat(out.Data(), ramp.data(), 4, 3, false);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], 2.0f);
  EXPECT_FLOAT_EQ(out[2], 3.0f);
  EXPECT_FLOAT_EQ(out[3], 7.0f / 3.0f);

  // Window 2 reaches one element back.
  K().MovingAverageFloat(out.Data(), ramp.data(), 4, 2, false);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[3], 3.5f);

  // A window longer than the array reads nothing past its end.
  const std::vector<float> three = {3, 6, 9};
  Guarded short3(3, 1);
  K().MovingAverageFloat(short3.Data(), three.data(), 3, 10, true);
  EXPECT_TRUE(short3.GuardsIntact());
  EXPECT_FLOAT_EQ(short3[0], 1.8f);
  EXPECT_FLOAT_EQ(short3[2], 1.8f);

  // A count of 0 writes nothing.
  Guarded none(0, 0);
  K().MovingAverageFloat(none.Data(), ramp.data(), 0, 3, false);
  EXPECT_TRUE(none.GuardsIntact());
}

TARNWICK_INSTANTIATE_BUILDS(MovingAverageKernelTest);

}  // namespace
