// The Clip 2 direct kernels of each build: the known values of
// u (u^2 + 27) / (9 u^2 + 27) with its ceiling, threshold and folds, and a
// long-double reference of the whole frame at every length and layout. The
// vector steps' reciprocal estimate differs in its last bits between processor
// makers, so results are checked to a few units in the last place.

#include "DirectShaperTestSupport.h"

namespace clip2shaperkernels_test {

namespace {

using namespace kerneltest;

class Clip2ShaperTest : public DirectShaperTest {
 protected:
  Clip2ShaperTest() : DirectShaperTest(kShaperClip2) {}
};

LD Rational(LD u) { return u * (u * u + 27) / (9 * u * u + 27); }

auto Params = [](double t, float mix, float asymmetry) { return Clip2Params(t, mix, asymmetry); };

constexpr double kUlps = 4 * kFloatEps;

// Without a threshold gain 3, curveInputScale 3; at threshold 0.5
// curveInputScale 6, gain 1.5, drive 2.
const ShaperKnownCase kKnown[] = {
    {{false, false}, 0, 0, 0.1f, 0.29223301},
    {{false, false}, 0, 0, 0.5f, 0.92857143},
    {{false, false}, 0, 0, 0.9f, 0.99970895},
    {{false, false}, 0, 0, -0.25f, -0.64473684},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 1.5f, 1},
    {{false, false}, 0, 0, 100, 1},
    {{false, false}, 0, 0, -1, -1},
    {{false, false}, 0, 0, 0, 0},
    // The even term lifts both signs alike: 0.5 * min(0.928571, 0.428571)^2.
    {{false, false}, 0, 0.5f, 0.5f, 1.0204082},
    {{false, false}, 0, 0.5f, -0.5f, -0.83673469},
    {{true, false}, 0.5, 0, 0.25f, 0.375},
    {{true, false}, 0.5, 0, 0.5f, 0.75},
    {{true, false}, 0.5, 0, 0.75f, 0.98214286},
    {{true, false}, 0.5, 0, 0.9f, 0.99931507},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, 3, 1},
    {{false, true}, 0, 0, 1, 1},
    {{false, true}, 0, 0, 1.25f, 0.99418605},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 3, 1},
    {{false, true}, 0, 0, -2.5f, -0.92857143},
    {{true, true}, 0.5, 0, 0.75f, 0.98214286},
    {{true, true}, 0.5, 0, 1.25f, 0.98214286},
    {{true, true}, 0.5, 0, 1.5f, 0.75},
    {{true, true}, 0.5, 0, 2.5f, 0.75},
    {{true, true}, 0.5, 0, 2, 1},
};

TEST_P(Clip2ShaperTest, KnownResults) { ExpectKnownResults(kKnown, Params, kUlps); }

TEST_P(Clip2ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere(Params, Rational);
}

TEST_P(Clip2ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) { ExpectCappedDriveGivesOneValue(Params); }

TEST_P(Clip2ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Clip2Params(t); });
}

TEST_P(Clip2ShaperTest, NaNStaysNaN) {
  ExpectNaNStaysNaN([](double t) { return Clip2Params(t); });
}

TARNWICK_INSTANTIATE_BUILDS(Clip2ShaperTest);

}  // namespace

}  // namespace clip2shaperkernels_test
