// The Clip 1 direct kernels of each build: the known values of
// tanh(pi a) / tanh(pi) with its ceiling, threshold and folds, a lane's value
// whatever region its neighbours lie in, and a long-double reference (tanhl) of
// the whole frame at every length and layout. The vector tangent's reciprocal
// estimate differs in its last bits between processor makers, so results are
// checked to a few units in the last place.

#include "DirectShaperTestSupport.h"

namespace {

using namespace kerneltest;

class Clip1ShaperTest : public DirectShaperTest {
 protected:
  Clip1ShaperTest() : DirectShaperTest(kShaperClip1) {}
};

LD Tangent(LD u) { return std::tanh(u); }

auto Params = [](double t, float mix, float asymmetry) { return Clip1Params(t, mix, asymmetry); };

// The vector tangent is within 2 units in the last place, glibc's tanhf about as close.
constexpr double kTolerance = 4 * kFloatEps;

// Closed forms evaluated in double by Python's math.tanh. Threshold 0: gain
// pi / tanh(pi) = 3.1533481 and tanh(pi a) / tanh(pi). Threshold 0.5: gain
// 1 / (0.5 + tanh(pi) / (2 pi)) = 1.5184608, the line up to 0.5, then
// gain (0.5 + tanh(2 pi (a - 0.5)) / (2 pi)); drive 2 folds back at 2 - t.
const ShaperKnownCase kKnown[] = {
    {{false, false}, 0, 0, 0, 0},
    {{false, false}, 0, 0, 0.5f, 0.9205842034099684},
    {{false, false}, 0, 0, -0.25f, -0.6582481013824623},
    {{false, false}, 0, 0, 0.1f, 0.30535453130509854},
    {{false, false}, 0, 0, 0.9f, 0.9967393100511871},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 1.5f, 1},
    {{false, false}, 0, 0, 100, 1},
    {{false, false}, 0, 0, -1, -1},
    {{false, false}, 0, 0, 0.99999994f, 1},
    // The even term 0.5 * min(|s|, |s - x|)^2 lifts both signs alike.
    {{false, false}, 0, 0.5f, 0.5f, 1.0090297394889671},
    {{false, false}, 0, 0.5f, -0.5f, -0.8321386673309695},
    {{false, false}, 0, 1e-8f, 0.5f, 0.9205842034099684},
    {{true, false}, 0.5, 0, 0.25f, 0.37961519512186115},
    {{true, false}, 0.5, 0, 0.5f, 0.7592303902437223},
    {{true, false}, 0.5, 0, 0.75f, 0.9808790896465341},
    {{true, false}, 0.5, 0, 0.9f, 0.9977501988289155},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, 3, 1},
    {{true, false}, 0.5, 0, -0.75f, -0.9808790896465341},
    {{false, true}, 0, 0, 0.5f, 0.9205842034099684},
    {{false, true}, 0, 0, 1, 1},
    {{false, true}, 0, 0, 1.25f, 0.9858686230904742},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 3, 1},
    {{false, true}, 0, 0, 101, 1},
    {{false, true}, 0, 0, -2.5f, -0.9205842034099684},
    {{true, true}, 0.5, 0, 0.25f, 0.37961519512186115},
    {{true, true}, 0.5, 0, 0.75f, 0.9808790896465341},
    {{true, true}, 0.5, 0, 1, 1},
    {{true, true}, 0.5, 0, 1.25f, 0.9808790896465341},
    {{true, true}, 0.5, 0, 1.5f, 0.7592303902437223},
    {{true, true}, 0.5, 0, 2, 1},
    {{true, true}, 0.5, 0, -1.5f, -0.7592303902437223},
};

TEST_P(Clip1ShaperTest, KnownResults) { ExpectKnownResults(kKnown, Params, kTolerance); }

// Half wet: x (1 - mix) + s mix, 0.25 + 0.5 * 0.9205842 at x = 0.5, in a block
// of 13 (AVX2 and AVX-512: a step of 8, one of 4 and one tail sample; SSE2:
// three steps of 4 and the tail).
TEST_P(Clip1ShaperTest, HalfMixBlendsInEveryStep) {
  const std::vector<float> out = Run({false, false}, Clip1Params(0, 0.5f), std::vector<float>(13, 0.5f));
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], 0.7102921017049841, kTolerance) << i;
}

// A sample's value does not depend on the regions of the others in its step:
// the tangent's polynomial (|u| <= 0.625) and exponential halves, the line below
// the threshold, the ceiling and NaN beside it give it bit for bit what a block
// of its own kind gives.
TEST_P(Clip1ShaperTest, LaneValueDoesNotDependOnItsNeighbours) {
  // Without a threshold 0.19 and 0.2 lie either side of the polynomial's end
  // (pi a = 0.625); with threshold 0.5, 0.45 and -0.1 lie on the line.
  const float probes[] = {0.05f, 0.19f, 0.2f, 0.45f, 0.7f, -0.1f};
  const float neighbours[] = {0.15f, 0.9f, 0.3f, 2.0f, -0.6f, std::nanf("")};
  for (ShaperFlags flags : kAllShaperFlags)
    for (double t : {0.0, 0.5}) {
      if (flags.thresholded != (t > 0)) continue;
      const ShaperKernelParams p = Clip1Params(t, 0.75f, 0.25f);
      for (float probe : probes)
        for (float neighbour : neighbours) {
          std::vector<float> mixed(35, neighbour);
          for (size_t i = 0; i < mixed.size(); i += 3) mixed[i] = probe;
          const std::vector<float> alone = Run(flags, p, std::vector<float>(mixed.size(), probe));
          const std::vector<float> out = Run(flags, p, mixed);
          for (size_t i = 0; i < mixed.size(); i += 3)
            ASSERT_TRUE(SameFloat(out[i], alone[i]))
                << Describe(flags) << " probe " << probe << " beside " << neighbour << " at " << i << ": " << out[i]
                << " alone " << alone[i];
        }
    }
}

TEST_P(Clip1ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere(Params, Tangent);
}

TEST_P(Clip1ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) {
  ExpectCappedDriveGivesOneValue(Params, kTolerance);
}

TEST_P(Clip1ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Clip1Params(t); });
}

TEST_P(Clip1ShaperTest, NaNStaysNaN) {
  ExpectNaNStaysNaN([](double t) { return Clip1Params(t); });
}

TARNWICK_INSTANTIATE_BUILDS(Clip1ShaperTest);

}  // namespace
