// The Clip 3 and Folder 2 direct kernels of each build: the known values of
// atan(2 pi a) / atan(2 pi) with its ceiling, threshold and folds, the arc
// tangent of the vector steps against glibc's long-double atanl, and a
// long-double reference of the whole frame at every length and layout.

#include "DirectShaperTestSupport.h"

namespace clip3shaperkernels_test {

namespace {

using namespace kerneltest;

class Clip3ShaperTest : public DirectShaperTest {
 protected:
  Clip3ShaperTest() : DirectShaperTest(kShaperClip3) {}
};

LD ArcTangent(LD u) { return std::atan(u); }

auto Params = [](double t, float mix, float asymmetry) { return Clip3Params(t, mix, asymmetry); };

// The inline arc tangent is within about 2e-7 of the exact one.
constexpr double kTolerance = 6 * kFloatEps;

// Threshold 0: atan(2 pi a) / atan(2 pi). Threshold 0.5: gain 1.6328125 and the
// curve from gain * 0.5 = 0.81640625 up; the folds reach it again at 2 - t.
const ShaperKnownCase kKnown[] = {
    {{false, false}, 0, 0, 0, 0},
    {{false, false}, 0, 0, 0.5f, 0.89360114},
    {{false, false}, 0, 0, -0.5f, -0.89360114},
    {{false, false}, 0, 0, 0.75f, 0.96371216},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 5, 1},
    {{false, false}, 0, 0, -5, -1},
    {{false, false}, 0, 0, 0.99999994f, 1},
    {{true, false}, 0.5, 0, 0.25f, 0.40820312},
    {{true, false}, 0.5, 0, 0.75f, 0.98046583},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, 5, 1},
    {{true, false}, 0.5, 0, -0.75f, -0.98046583},
    {{false, true}, 0, 0, 1, 1},
    {{false, true}, 0, 0, 1.25f, 0.96371216},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 3, 1},
    {{false, true}, 0, 0, 5, 1},
    {{false, true}, 0, 0, -1.25f, -0.96371216},
    {{true, true}, 0.5, 0, 0.25f, 0.40820312},
    {{true, true}, 0.5, 0, 0.75f, 0.98046583},
    {{true, true}, 0.5, 0, 1, 1},
    {{true, true}, 0.5, 0, 1.5f, 0.81640625},
    {{true, true}, 0.5, 0, 2, 1},
    {{true, true}, 0.5, 0, -1.5f, -0.81640625},
};

TEST_P(Clip3ShaperTest, KnownResults) { ExpectKnownResults(kKnown, Params, kTolerance); }

// With gain and curveOutputScale 1 the plain kernel gives atan(curveInputScale * a)
// itself; the arguments cover the three ranges of the reduction and their edges.
TEST_P(Clip3ShaperTest, ArcTangentFollowsLongDoubleAtanl) {
  ShaperKernelParams p = Clip3Params(0);
  p.gain = 1.0f;
  p.curveOutputScale = 1.0f;
  for (float scale : {1.0f, 2.4142137f, 6.2831855f, 40.0f}) {
    p.curveInputScale = scale;
    std::vector<float> x;
    for (int i = 0; i < 1000; ++i) x.push_back(float(i) / 1000.0f);
    x.push_back(0.41421357f / scale);
    x.push_back(2.4142137f / scale);
    x.push_back(1.0f / scale);
    while (x.size() % 16 != 13) x.push_back(0.5f);  // vector steps and a tail of 1 to 3
    const std::vector<float> out = Run({false, false}, p, x);
    for (size_t i = 0; i < x.size(); ++i) {
      const float u = scale * x[i];
      if (x[i] >= 1.0f) continue;
      const LD want = std::atan(LD(u));
      ASSERT_NEAR(out[i], double(want), 2.5e-7 * double(want) + 1e-30)
          << "scale " << scale << " u " << u << " at " << i;
    }
  }
}

// The reduction's middle range gives atan(1) as pi/4 exactly: num 0, plus pi/4.
TEST_P(Clip3ShaperTest, ArcTangentOfOneIsQuarterPiExactly) {
  ShaperKernelParams p = Clip3Params(0);
  p.gain = 1.0f;
  p.curveOutputScale = 1.0f;
  p.curveInputScale = 1.0f;
  const std::vector<float> out = Run({false, true}, p, std::vector<float>(31, 1.0f));
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], 0.7853982f) << i;
}

TEST_P(Clip3ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere(Params, ArcTangent);
}

TEST_P(Clip3ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) {
  ExpectCappedDriveGivesOneValue(Params, kTolerance);
}

TEST_P(Clip3ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Clip3Params(t); });
}

TARNWICK_INSTANTIATE_BUILDS(Clip3ShaperTest);

}  // namespace

}  // namespace clip3shaperkernels_test
