// The Soft 1 direct kernels of each build: the known values of sin(pi/2 a)
// with its ceiling, threshold and folds, and a long-double reference (sinl) of
// the whole frame at every length and layout.

#include "DirectShaperTestSupport.h"

namespace {

using namespace kerneltest;

class Soft1ShaperTest : public DirectShaperTest {
 protected:
  Soft1ShaperTest() : DirectShaperTest(kShaperSoft1) {}
};

LD Sine(LD u) { return std::sin(u); }

auto Params = [](double t, float mix, float asymmetry) { return Soft1Params(t, mix, asymmetry); };

// The vector sine is within 1.5 units in the last place; the library's a few.
constexpr double kTolerance = 4 * kFloatEps;

// Threshold 0: sin(pi/2 a). Threshold 0.5: gain 1.2220309 and the curve from
// gain * 0.5 up; the folds reach it again at 2 - t.
const ShaperKnownCase kKnown[] = {
    {{false, false}, 0, 0, 0, 0},
    {{false, false}, 0, 0, 0.5f, 0.70710678},
    {{false, false}, 0, 0, -0.5f, -0.70710678},
    {{false, false}, 0, 0, 0.75f, 0.92387953},
    {{false, false}, 0, 0, 0.99999994f, 1},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 4, 1},
    {{false, false}, 0, 0, -4, -1},
    {{true, false}, 0.5, 0, 0.25f, 0.30550774},
    {{true, false}, 0.5, 0, 0.5f, 0.61101547},
    {{true, false}, 0.5, 0, 0.75f, 0.88606907},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, -0.75f, -0.88606907},
    {{false, true}, 0, 0, 0.5f, 0.70710678},
    {{false, true}, 0, 0, 1.5f, 0.70710678},
    {{false, true}, 0, 0, 2.5f, 0.70710678},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 1, 1},
    {{false, true}, 0, 0, 3, 1},
    {{false, true}, 0, 0, 101, 1},
    {{true, true}, 0.5, 0, 0.25f, 0.30550774},
    {{true, true}, 0.5, 0, 0.75f, 0.88606907},
    {{true, true}, 0.5, 0, 1, 1},
    {{true, true}, 0.5, 0, 1.5f, 0.61101547},
    {{true, true}, 0.5, 0, 2, 1},
    {{true, true}, 0.5, 0, -1.5f, -0.61101547},
};

TEST_P(Soft1ShaperTest, KnownResults) { ExpectKnownResults(kKnown, Params, kTolerance); }

TEST_P(Soft1ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere(Params, Sine);
}

TEST_P(Soft1ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) {
  ExpectCappedDriveGivesOneValue(Params, kTolerance);
}

TEST_P(Soft1ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Soft1Params(t); });
}

TARNWICK_INSTANTIATE_BUILDS(Soft1ShaperTest);

}  // namespace
