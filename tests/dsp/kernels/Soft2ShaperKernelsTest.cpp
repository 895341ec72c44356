// The Soft 2 and Folder 1 direct kernels of each build: the known values of the
// cubic u - 0.15 u^2 - 0.15 u^3 with its ceiling and its folds, a long-double
// reference of the whole frame at every length and layout, the capped drive
// that must not make a sample's value depend on its place in the block, and
// folds of magnitudes beyond the int32 range.

#include "DirectShaperTestSupport.h"

namespace {

using namespace kerneltest;
using Flags = ShaperFlags;

class Soft2ShaperTest : public DirectShaperTest {
 protected:
  Soft2ShaperTest() : DirectShaperTest(kShaperSoft2) {}
};

LD Cubic(LD u) { return u - LD(0.15f) * u * u - LD(0.15f) * u * u * u; }

// Vector lanes and the tail differ in association (and fusing) by an ulp or two.
constexpr double kUlps = 4 * kFloatEps;

struct KnownCase {
  Flags flags;
  double t;
  float x;
  double want;
};

// The shaped values at asymmetry 0 and mix 1.
const KnownCase kKnown[] = {
    // Threshold 0: the curve below 1, the ceiling from 1 on.
    {{false, false}, 0, 0.25f, 0.38793856}, {{false, false}, 0, 0.5f, 0.70594543},
    {{false, false}, 0, 0.75f, 0.92097956}, {{false, false}, 0, 0.999f, 0.99999863},
    {{false, false}, 0, 1, 1}, {{false, false}, 0, 2, 1}, {{false, false}, 0, -0.5f, -0.70594543},
    {{false, false}, 0, 0, 0},
    // Folder 1: up the curve to 1 at odd magnitudes, down to 0 at even ones.
    {{false, true}, 0, 0.5f, 0.70594543}, {{false, true}, 0, 1.5f, 0.70594543}, {{false, true}, 0, 1, 0.99999994},
    {{false, true}, 0, 2, 0}, {{false, true}, 0, 3, 0.99999994}, {{false, true}, 0, -1.5f, -0.70594543},
    // Threshold 0.5: linear below it, the curve up to 1, then the ceiling ...
    {{true, false}, 0.5, 0.25f, 0.31114706}, {{true, false}, 0.5, 0.5f, 0.62229413},
    {{true, false}, 0.5, 0.75f, 0.88893384}, {{true, false}, 0.5, 1, 1}, {{true, false}, 0.5, 1.5f, 1},
    {{true, false}, 0.5, -0.75f, -0.88893384},
    // ... or folds between threshold * gain and 1.
    {{true, true}, 0.5, 0.25f, 0.31114706}, {{true, true}, 0.5, 0.75f, 0.88893384},
    {{true, true}, 0.5, 1.5f, 0.62229413}, {{true, true}, 0.5, 2, 0.99999994}, {{true, true}, 0.5, 3, 0.99999994},
    {{true, true}, 0.5, -2, -0.99999994},
};

// Every case at every position of blocks of 1 to 3, 12, 23 and 31 samples, so
// every step of every build gives it.
TEST_P(Soft2ShaperTest, KnownResults) {
  for (const KnownCase& c : kKnown)
    for (size_t count : {1, 2, 3, 12, 23, 31}) {
      SCOPED_TRACE(Describe(c.flags) + " t " + std::to_string(c.t) + " x " + std::to_string(c.x) + " count " +
                   std::to_string(count));
      const std::vector<float> out = Run(c.flags, Soft2Params(c.t), std::vector<float>(count, c.x));
      for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.want, kUlps) << i;
    }
}

TEST_P(Soft2ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  struct Setting {
    double t;
    float mix, asymmetry;
    float drive;  // 0: as the threshold gives it
  };
  // Thresholds near 1 get their drive capped below 1 / (1 - threshold); the
  // folded argument must then hold in the tails as in the vector steps.
  const Setting settings[] = {{0, 1, 0, 0},          {0, 0.3f, 0.7f, 0},      {0.5, 1, 0, 0},
                              {0.2, 0.6f, 0.25f, 0}, {0.9, 0.85f, 1.0f, 0},   {0.35, 0, 0.5f, 0},
                              {0.5, 1, 0, 1.0f},     {0.99999, 1, 0, 50000}, {0.3, 0.5f, 0.5f, 1.2f}};
  for (const Setting& setting : settings) {
    ShaperKernelParams p = Soft2Params(setting.t, setting.mix, setting.asymmetry);
    if (setting.drive != 0) p.drive = setting.drive;
    for (Flags flags : kAllShaperFlags) {
      SCOPED_TRACE(Describe(flags) + " t " + std::to_string(setting.t) + " mix " + std::to_string(setting.mix) +
                   " asymmetry " + std::to_string(setting.asymmetry) + " drive " + std::to_string(p.drive));
      ExpectFollowsReference(Kernel(flags), flags, p, Cubic);
    }
  }
}

// With the drive capped, one input gives one value whichever step takes it.
TEST_P(Soft2ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) {
  ShaperKernelParams p = Soft2Params(0.5);
  p.drive = 1.0f;
  for (float x : {0.75f, 0.9f, -0.6f, 1.3f})
    for (size_t count : {3, 12, 23, 31}) {
      const std::vector<float> out = Run({true, true}, p, std::vector<float>(count, x));
      for (size_t i = 1; i < out.size(); ++i)
        EXPECT_NEAR(out[i], out[0], 2 * kFloatEps) << "x " << x << " count " << count << " at " << i;
    }
}

TEST_P(Soft2ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Soft2Params(t); });
}

// From 2^31 on the int32 truncation overflows; the fold of those magnitudes
// (even integers all) is 0, so the folding kernels shape them to the bottom of
// their fold: 0, or threshold * gain, with x's sign. The vector steps' blend
// gives that exactly; the tail's x + (s - x) loses s against so large an x,
// but stays within the fold's range.
TEST_P(Soft2ShaperTest, FoldsMagnitudesBeyondTheInt32Range) {
  for (double t : {0.0, 0.5}) {
    const ShaperKernelParams p = Soft2Params(t);
    const Flags flags{t > 0, true};
    const double bottom = double(p.threshold) * double(p.gain);
    for (float x : {2147483648.0f, 3.0e9f, 1.0e30f, -2147483648.0f, -1.0e38f}) {
      SCOPED_TRACE(Describe(flags) + " x " + std::to_string(x));
      const std::vector<float> steps = Run(flags, p, std::vector<float>(32, x));
      for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], x < 0 ? -bottom : bottom, kUlps) << i;
      const std::vector<float> tail = Run(flags, p, std::vector<float>(3, x));
      for (size_t i = 0; i < tail.size(); ++i) EXPECT_LE(std::fabs(tail[i]), 1.0f) << i;
    }
  }
}

TARNWICK_INSTANTIATE_BUILDS(Soft2ShaperTest);

}  // namespace
