// The Soft 2 and Folder 1 direct kernels of each build: the known values of the
// cubic u - 0.15 u^2 - 0.15 u^3 with its ceiling and its folds, a long-double
// reference of the whole frame at every length and layout, the capped drive
// that must not make a sample's value depend on its place in the block, and
// folds of magnitudes beyond the int32 range.

#include "DirectShaperTestSupport.h"

namespace soft2shaperkernels_test {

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

auto Params = [](double t, float mix, float asymmetry) { return Soft2Params(t, mix, asymmetry); };

// The shaped values at asymmetry 0 and mix 1.
const ShaperKnownCase kKnown[] = {
    // Threshold 0: the curve below 1, the ceiling from 1 on.
    {{false, false}, 0, 0, 0.25f, 0.38793856},
    {{false, false}, 0, 0, 0.5f, 0.70594543},
    {{false, false}, 0, 0, 0.75f, 0.92097956},
    {{false, false}, 0, 0, 0.999f, 0.99999863},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 2, 1},
    {{false, false}, 0, 0, -0.5f, -0.70594543},
    {{false, false}, 0, 0, 0, 0},
    // Folder 1: up the curve to 1 at odd magnitudes, down to 0 at even ones.
    {{false, true}, 0, 0, 0.5f, 0.70594543},
    {{false, true}, 0, 0, 1.5f, 0.70594543},
    {{false, true}, 0, 0, 1, 0.99999994},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 3, 0.99999994},
    {{false, true}, 0, 0, -1.5f, -0.70594543},
    // Threshold 0.5: linear below it, the curve up to 1, then the ceiling ...
    {{true, false}, 0.5, 0, 0.25f, 0.31114706},
    {{true, false}, 0.5, 0, 0.5f, 0.62229413},
    {{true, false}, 0.5, 0, 0.75f, 0.88893384},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, 1.5f, 1},
    {{true, false}, 0.5, 0, -0.75f, -0.88893384},
    // ... or folds between threshold * gain and 1.
    {{true, true}, 0.5, 0, 0.25f, 0.31114706},
    {{true, true}, 0.5, 0, 0.75f, 0.88893384},
    {{true, true}, 0.5, 0, 1.5f, 0.62229413},
    {{true, true}, 0.5, 0, 2, 0.99999994},
    {{true, true}, 0.5, 0, 3, 0.99999994},
    {{true, true}, 0.5, 0, -2, -0.99999994},
};

TEST_P(Soft2ShaperTest, KnownResults) { ExpectKnownResults(kKnown, Params, kUlps); }

TEST_P(Soft2ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere(Params, Cubic);
}

TEST_P(Soft2ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) { ExpectCappedDriveGivesOneValue(Params); }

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

}  // namespace soft2shaperkernels_test
