// The Soft 3 direct kernels of each build: known results, the closed form
// 2x - x|x|, a long-double reference of the whole frame (regions, sign, even
// term, blend) at every length and layout, the asymmetry test and the step
// schedule of each build.

#include "DirectShaperTestSupport.h"

namespace soft3shaperkernels_test {

namespace {

using namespace kerneltest;
using Flags = ShaperFlags;

class Soft3ShaperTest : public DirectShaperTest {
 protected:
  Soft3ShaperTest() : DirectShaperTest(kShaperSoft3) {}
};

// Results to a few units in the last place of magnitude 1.
constexpr double kUlps = 4 * kFloatEps;

using KnownCase = ShaperKnownCase;

const KnownCase kKnown[] = {
    // The curve 2x - x|x| below 1 and the ceiling from 1 on.
    {{false, false}, 0, 0, -2, -1},
    {{false, false}, 0, 0, -1, -1},
    {{false, false}, 0, 0, -0.5f, -0.75},
    {{false, false}, 0, 0, 0, 0},
    {{false, false}, 0, 0, 0.5f, 0.75},
    {{false, false}, 0, 0, 1, 1},
    {{false, false}, 0, 0, 2, 1},
    {{false, false}, 0, 0, 0.25f, 0.4375},
    {{false, false}, 0, 0, 0.75f, 0.9375},
    // The even term 0.5 * min(|s|, |s - x|)^2.
    {{false, false}, 0, 0.5f, -2, -0.5},
    {{false, false}, 0, 0.5f, -1, -1},
    {{false, false}, 0, 0.5f, -0.5f, -0.71875},
    {{false, false}, 0, 0.5f, 0, 0},
    {{false, false}, 0, 0.5f, 0.5f, 0.78125},
    {{false, false}, 0, 0.5f, 1, 1},
    {{false, false}, 0, 0.5f, 2, 1.5},
    // Folding: 1 at odd magnitudes, 0 at even ones, no ceiling.
    {{false, true}, 0, 0, 1, 1},
    {{false, true}, 0, 0, 1.5f, 0.75},
    {{false, true}, 0, 0, 2, 0},
    {{false, true}, 0, 0, 2.5f, 0.75},
    {{false, true}, 0, 0, 3, 1},
    {{false, true}, 0, 0, -1.5f, -0.75},
    {{false, true}, 0, 0, -3, -1},
    // Threshold 0.5: linear below, the curve from the threshold (where it equals the line) to 1.
    {{true, false}, 0.5, 0, 0.25f, 0.33333334},
    {{true, false}, 0.5, 0, 0.5f, 0.6666667},
    {{true, false}, 0.5, 0, 0.75f, 0.9166667},
    {{true, false}, 0.5, 0, 1, 1},
    {{true, false}, 0.5, 0, 2, 1},
    {{true, false}, 0.5, 0, -0.75f, -0.9166667},
    // ... and folding beyond 1, never below the threshold's value.
    {{true, true}, 0.5, 0, 0.25f, 0.33333334},
    {{true, true}, 0.5, 0, 0.5f, 0.6666667},
    {{true, true}, 0.5, 0, 0.75f, 0.9166667},
    {{true, true}, 0.5, 0, 1, 1},
    {{true, true}, 0.5, 0, 1.25f, 0.9166667},
    {{true, true}, 0.5, 0, 1.5f, 0.6666667},
    {{true, true}, 0.5, 0, 2, 1},
    {{true, true}, 0.5, 0, 2.5f, 0.6666667},
    {{true, true}, 0.5, 0, -2.5f, -0.6666667},
};

// Every case at every position of a block, so vector lanes and tail both give it.
TEST_P(Soft3ShaperTest, KnownResults) {
  for (const KnownCase& c : kKnown) {
    SCOPED_TRACE(Describe(c.flags) + " t " + std::to_string(c.t) + " asymmetry " + std::to_string(c.asymmetry) +
                 " x " + std::to_string(c.x));
    const std::vector<float> out = Run(c.flags, Soft3Params(c.t, 1.0f, c.asymmetry), std::vector<float>(23, c.x));
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.want, kUlps * std::max(1.0, std::fabs(c.want))) << i;
  }
}

// gain * (2x - x|x|) / 2 for |x| < 1, exact values from tools/shaper_expectations.py.
struct ClosedFormCase {
  float gain, x;
  double want;
};
const ClosedFormCase kClosedForm[] = {
    {2.0f, 0.0010000000474974513f, 0.0019990000948999077}, {2.0f, 0.0625f, 0.12109375},
    {2.0f, 0.10000000149011612f, 0.190000002682209},       {2.0f, 0.20000000298023224f, 0.3600000047683716},
    {2.0f, 0.30000001192092896f, 0.5100000166893004},      {2.0f, 0.3333333432674408f, 0.5555555688010321},
    {2.0f, 0.4000000059604645f, 0.6400000071525573},       {2.0f, 0.6000000238418579f, 0.8400000190734858},
    {2.0f, 0.699999988079071f, 0.9099999928474425},        {2.0f, 0.800000011920929f, 0.9600000047683714},
    {2.0f, 0.8999999761581421f, 0.9899999952316278},       {2.0f, 0.949999988079071f, 0.997499998807907},
    {2.0f, 0.9900000095367432f, 0.9999000001907348},       {2.0f, 0.9990000128746033f, 0.999999000025749},
    {2.0f, 0.32383275032043457f, 0.5427978504607722},      {2.0f, 0.15084917843341827f, 0.2789428822327993},
    {2.0f, 0.6509344577789307f, 0.8781532472339109},       {2.0f, 0.07243628799915314f, 0.13962556017921002},
    {2.0f, 0.5358819961547852f, 0.7845944785067331},       {2.0f, 0.36568892002105713f, 0.5976494538159471},
    {1.5f, 0.0010000000474974513f, 0.0014992500711749307}, {1.5f, 0.0625f, 0.0908203125},
    {1.5f, 0.10000000149011612f, 0.14250000201165675},     {1.5f, 0.20000000298023224f, 0.2700000035762787},
    {1.5f, 0.30000001192092896f, 0.3825000125169753},      {1.5f, 0.3333333432674408f, 0.41666667660077406},
    {1.5f, 0.4000000059604645f, 0.480000005364418},        {1.5f, 0.6000000238418579f, 0.6300000143051143},
    {1.5f, 0.699999988079071f, 0.6824999946355819},        {1.5f, 0.800000011920929f, 0.7200000035762786},
    {1.5f, 0.8999999761581421f, 0.7424999964237209},       {1.5f, 0.949999988079071f, 0.7481249991059302},
    {1.5f, 0.9900000095367432f, 0.7499250001430511},       {1.5f, 0.9990000128746033f, 0.7499992500193118},
    {1.5f, 0.32383275032043457f, 0.40709838784557917},     {1.5f, 0.15084917843341827f, 0.20920716167459946},
    {1.5f, 0.6509344577789307f, 0.6586149354254331},       {1.5f, 0.07243628799915314f, 0.10471917013440751},
    {1.5f, 0.5358819961547852f, 0.5884458588800499},       {1.5f, 0.36568892002105713f, 0.44823709036196036},
};

TEST_P(Soft3ShaperTest, PlainKernelFollowsTheClosedForm) {
  for (const ClosedFormCase& c : kClosedForm) {
    ShaperKernelParams p = Soft3Params(0);
    p.gain = c.gain;
    for (float sign : {1.0f, -1.0f}) {
      const std::vector<float> out = Run({false, false}, p, std::vector<float>(7, sign * c.x));
      for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], sign * c.want, kUlps) << "gain " << c.gain << " x " << sign * c.x << " at " << i;
    }
  }
}

TEST_P(Soft3ShaperTest, MatchesTheLongDoubleReferenceAtEveryLengthAndLayout) {
  ExpectFollowsReferenceEverywhere([](double t, float mix, float asymmetry) { return Soft3Params(t, mix, asymmetry); },
                                   [](LD u) { return 1 - (u - 1) * (u - 1); });
}

TEST_P(Soft3ShaperTest, NegativeZeroShapesToPlusZero) {
  ExpectNegativeZeroShapesToPlusZero([](double t) { return Soft3Params(t); });
}

TEST_P(Soft3ShaperTest, NothingIsWrittenForEmptyCounts) {
  const ShaperKernelParams p = Soft3Params(0.5, 0.5f, 0.5f);
  for (Flags flags : kAllShaperFlags)
    for (int32_t count : {0, -1, -16}) {
      Guarded out(8, 0);
      const std::vector<float> in(8, 0.5f);
      ShaperChannelState unused{};
      Kernel(flags)(&p, &unused, in.data(), out.Data(), count);
      for (int32_t i = 0; i < 8; ++i) ASSERT_TRUE(SameFloat(out[i], Guarded::kSentinel())) << Describe(flags);
      ASSERT_TRUE(out.GuardsIntact());
    }
}

// The even term is formed only above 1e-8 (compared in double). A large ceiling
// makes it visible: min(|s|, |s - x|) = ceiling - 2 at x = 2.
TEST_P(Soft3ShaperTest, AsymmetryAboveOneHundredMillionthSelectsTheEvenTerm) {
  for (Flags flags : {Flags{false, false}, Flags{true, false}}) {
    ShaperKernelParams p = Soft3Params(flags.thresholded ? 0.5 : 0);
    p.ceiling = 1e8f;
    for (float asymmetry : {1e-8f, 1.0000001e-8f}) {
      p.asymmetry = asymmetry;
      const bool even = double(asymmetry) > 1e-8;
      const std::vector<float> out = Run(flags, p, std::vector<float>(23, 2.0f));
      const double g = 1e8 - 2, want = 1e8 + (even ? double(asymmetry) * g * g : 0.0);
      for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], want, 1e8 * 1e-6) << Describe(flags) << " asymmetry " << asymmetry << " at " << i;
    }
  }
}

// Block lengths with and without samples after the last whole step of each
// build's widest lanes (4 in SSE2, 8 in AVX2, 16 in AVX-512).
const int32_t kStepCounts[] = {1, 3, 5, 15, 23, 24, 36};

// A probe tells the steps apart: the folding kernel at mix 0.7 and an input
// where the AVX-512 16-lane form k - (d * d) * k rounds differently from
// (1 - d * d) * k, and where the vector steps' blend x (1 - mix) + s mix rounds
// differently from the one-sample form x + (s - x) mix. Every sample, those
// after the last whole step included, must take the build's widest step (the
// 16-lane form in AVX-512, the vector form elsewhere): a sample's value does
// not depend on its place in the block, nor on the block's length. Beside it,
// the thresholded folding kernel with its drive capped below 1 / (1 - threshold)
// gives every sample the vector steps' folded value.
TEST_P(Soft3ShaperTest, EverySampleTakesTheWidestStepOfEachBuild) {
  ShaperKernelParams capped = Soft3Params(0.5);
  capped.drive = 1.0f;
  // (0.75 - 0.5) * 1 folds to 0.25, so d = 0.25 * 0.5 * 2 - 1 = -0.75.
  const float cappedValue = ((1.0f - 0.5625f) * 0.25f + 0.5f) * capped.gain;

  ShaperKernelParams folding = Soft3Params(0, 0.7f);
  folding.gain = 1.7f;
  const float k = folding.gain * folding.curveOutputScale, mix = folding.mix, dry = 1.0f - mix;
  const bool fused = K().Fused();
  auto sixteen = [&](float a) {
    const float d = std::fmaf(a > 1.0f ? 2.0f - a : a, 1.0f, -1.0f);
    return std::fmaf(-(d * d), k, k);
  };
  auto narrow = [&](float a) {
    const float u = a > 1.0f ? 2.0f - a : a;
    return fused ? std::fmaf(-std::fmaf(u, 1.0f, -1.0f), std::fmaf(u, 1.0f, -1.0f), 1.0f) * k
                 : (1.0f - (u - 1.0f) * (u - 1.0f)) * k;
  };
  auto vectorBlend = [&](float s, float x) { return fused ? std::fmaf(s, mix, x * dry) : s * mix + x * dry; };
  auto tailBlend = [&](float s, float x) { return fused ? std::fmaf(s - x, mix, x) : (s - x) * mix + x; };
  auto expected = [&](char step, float a) {
    return step == 'T' ? tailBlend(narrow(a), a) : vectorBlend(step == 'W' ? sixteen(a) : narrow(a), a);
  };
  float probe = 0;
  for (int j = 1; j < 10000 && probe == 0; ++j) {
    const float a = 1.0f + float(j) / 10000.0f;
    const float w = expected('W', a), v = expected('V', a), t = expected('T', a);
    if (w != v && v != t && w != t) probe = a;
  }
  ASSERT_NE(probe, 0.0f);

  const char step = GetParam() == KernelBuild::Avx512 ? 'W' : 'V';
  for (const int32_t count : kStepCounts) {
    const std::vector<float> a = Run({true, true}, capped, std::vector<float>(size_t(count), 0.75f));
    const std::vector<float> b = Run({false, true}, folding, std::vector<float>(size_t(count), probe));
    for (size_t i = 0; i < size_t(count); ++i) {
      SCOPED_TRACE("count " + std::to_string(count) + " sample " + std::to_string(i));
      EXPECT_NEAR(a[i], cappedValue, kUlps);
      EXPECT_EQ(b[i], expected(step, probe));
    }
  }
}

// With the drive capped, one input gives one value whichever step takes it.
TEST_P(Soft3ShaperTest, CappedDriveGivesTheSameValueInStepsAndTail) {
  ExpectCappedDriveGivesOneValue([](double t, float mix, float asymmetry) { return Soft3Params(t, mix, asymmetry); });
}

TARNWICK_INSTANTIATE_BUILDS(Soft3ShaperTest);

}  // namespace

}  // namespace soft3shaperkernels_test
