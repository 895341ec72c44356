// The fixed-point position ramp and the cubic sample reader, in every build,
// against a reference that walks the same 32.32 positions in plain integers
// and evaluates the Catmull-Rom cubic in double precision.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "KernelTestSupport.h"

namespace {

using namespace kerneltest;

class SampleReadKernelTest : public KernelBuildTest {};

double CatmullRom(const float* x, int64_t position) {
  const int32_t i = int32_t(position >> 32);
  const double t = double(uint32_t(position)) / 4294967296.0;
  const double a = x[i - 1], b = x[i], c = x[i + 1], d = x[i + 2];
  return b + t * (c - a) / 2 + t * t * (a - 2.5 * b + 2 * c - 0.5 * d) + t * t * t * ((d - a) / 2 + 1.5 * (b - c));
}

TEST_P(SampleReadKernelTest, RampStopsBeforePassingTheLimit) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  struct Case {
    int32_t Count;
    int64_t Start, Step, Limit;
    std::vector<int64_t> Stored;
    int32_t Kept;
    int64_t Next;
  };
  const Case cases[] = {
      {0, 7, 1, 100, {}, 0, 7},
      {-3, 7, 1, 100, {}, -3, 7},
      {5, 0, 10, 100, {0, 10, 20, 30, 40}, 5, 50},
      // A value equal to the limit does not stop the ramp; its successor does,
      // and is still stored.
      {5, 0, 10, 20, {0, 10, 20}, 2, 30},
      // The first value is stored without a comparison.
      {3, 500, 10, 20, {500}, 0, 510},
      // Two's-complement addition wraps below the limit and goes on.
      {3, big - 5, 10, big, {}, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    std::vector<int64_t> values(8, -1);
    int32_t kept = 99;
    const int64_t next = K().RampInt64WithLimit(values.data(), c.Count, c.Start, c.Step, c.Limit, &kept);
    EXPECT_EQ(kept, c.Kept);
    if (c.Start == big - 5) {
      EXPECT_EQ(values[0], big - 5);
      EXPECT_LT(values[1], 0);
      continue;
    }
    EXPECT_EQ(next, c.Next);
    for (size_t i = 0; i < c.Stored.size(); ++i) EXPECT_EQ(values[i], c.Stored[i]) << i;
  }
}

TEST_P(SampleReadKernelTest, CubicReaderMatchesReference) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> level(-1.0f, 1.0f);
  std::vector<float> source(3002);
  for (float& v : source) v = level(random);
  const float* x = source.data() + 1;  // one readable sample before the first
  const int32_t frames = 3000;
  struct Case {
    double Start, Step;
    int32_t Count;
  };
  // Counts below, at and above the 1024 positions kept on the stack.
  const Case cases[] = {{0.0, 1.0, 100},   {0.3, 1.1, 2500}, {5.75, 0.37, 1024},
                        {2.5, 3.0, 1025},  {100.0, 0.001, 7}, {0.0, 1.0, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    Guarded out(c.Count, 0);
    K().ReadCubicInterpolatedFloat(out.Data(), c.Count, x, frames - 2, c.Start, c.Step);
    ASSERT_TRUE(out.GuardsIntact());
    const int64_t step = int64_t(c.Step * 4294967296.0);
    const int64_t limit = int64_t(double(frames - 2) * 4294967296.0);
    int64_t position = int64_t(c.Start * 4294967296.0);
    bool stopped = false;
    for (int32_t k = 0; k < c.Count; ++k) {
      stopped = stopped || position + step > limit;
      if (stopped) {
        ASSERT_EQ(out[k], 0.0f) << k;
      } else {
        ASSERT_NEAR(out[k], CatmullRom(x, position), 2e-6) << k;
      }
      position += step;
    }
  }
}

TEST_P(SampleReadKernelTest, CubicReaderReproducesALine) {
  std::vector<float> line(64);
  for (size_t i = 0; i < line.size(); ++i) line[i] = float(i) - 1.0f;
  Guarded out(40, 1);
  K().ReadCubicInterpolatedFloat(out.Data(), 40, line.data() + 1, 62 - 2, 1.0, 0.25);
  for (int32_t k = 0; k < 40; ++k) ASSERT_NEAR(out[k], 1.0 + 0.25 * k, 2e-6) << k;
  Guarded none(0, 0);
  K().ReadCubicInterpolatedFloat(none.Data(), 0, line.data() + 1, 60, 0.0, 1.0);
  K().ReadCubicInterpolatedFloat(none.Data(), -4, line.data() + 1, 60, 0.0, 1.0);
  EXPECT_TRUE(none.GuardsIntact());
}

TARNWICK_INSTANTIATE_BUILDS(SampleReadKernelTest);

}  // namespace
