// The Soft 4 direct kernels of each build: the known values of u / (1 + u^2)
// with its ceiling, threshold and folds, and a long-double reference of the
// whole frame at every length and layout. The vector steps' reciprocal
// estimate differs in its last bits between processor makers, so results are
// checked to a few units in the last place, never bit for bit.

#include "DirectShaperTestSupport.h"

namespace soft4shaperkernels_test {

namespace {

using namespace kerneltest;

class Soft4ShaperTest : public DirectShaperTest {
 protected:
  Soft4ShaperTest() : DirectShaperTest(kShaperSoft4) {}
};

LD Rational(LD u) { return u / (1 + u * u); }

auto Params = [](double t, float mix, float asymmetry) { return Soft4Params(t, mix, asymmetry); };

constexpr double kUlps = 4 * kFloatEps;

// Without a threshold gain 2, curveInputScale 1: 2a / (1 + a^2). At threshold
// 0.5: curveInputScale 2, gain 4/3, drive 2.
const ShaperKnownCase kKnown[] = {
    {{false, false}, 0, 0, 0, 0},
    {{false, false}, 0, 0, 0.25f, 0.47058824},
    {{false, false}, 0, 0, 0.5f, 0.8},
    {{false, false}, 0, 0, -0.5f, -0.8},
    {{false, false}, 0, 0, 0.999f, 0.9999995},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 3, 1},
    {{false, false}, 0, 0, -3, -1},
    // The even term: s = 0.8, g = min(0.8, 0.3), 0.8 + 0.5 * 0.09.
    {{false, false}, 0, 0.5f, 0.5f, 0.845},
    {{true, false}, 0.5, 0, 0.25f, 1.0 / 3},
    {{true, false}, 0.5, 0, 0.5f, 2.0 / 3},
    {{true, false}, 0.5, 0, 0.75f, 0.93333333},
    {{true, false}, 0.5, 0, -0.75f, -0.93333333},
    {{true, false}, 0.5, 0, 0.999999f, 1},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, 2, 1},
    {{false, true}, 0, 0, 1, 1},
    {{false, true}, 0, 0, 1.5f, 0.8},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 2.5f, 0.8},
    {{false, true}, 0, 0, 3, 1},
    {{false, true}, 0, 0, 4.5f, 0.8},
    {{false, true}, 0, 0, -1.5f, -0.8},
    {{true, true}, 0.5, 0, 0.25f, 1.0 / 3},
    {{true, true}, 0.5, 0, 0.75f, 0.93333333},
    {{true, true}, 0.5, 0, 1.25f, 0.93333333},
    {{true, true}, 0.5, 0, 1.75f, 0.93333333},
    {{true, true}, 0.5, 0, 1, 1},
    {{true, true}, 0.5, 0, 2, 1},
    {{true, true}, 0.5, 0, 1.5f, 2.0 / 3},
    {{true, true}, 0.5, 0, 2.5f, 2.0 / 3},
    {{true, true}, 0.5, 0, -1.25f, -0.93333333},
};

TEST_P(Soft4ShaperTest, KnownResults) { ExpectKnownResults(kKnown, Params, kUlps); }

TEST_P(Soft4ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere(Params, Rational);
}

TEST_P(Soft4ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) { ExpectCappedDriveGivesOneValue(Params); }

TEST_P(Soft4ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Soft4Params(t); });
}

TARNWICK_INSTANTIATE_BUILDS(Soft4ShaperTest);

}  // namespace

}  // namespace soft4shaperkernels_test
