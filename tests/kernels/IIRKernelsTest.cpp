// The IIR kernels of each build against plain double-precision direct-form
// recursions written here: single sections on double and float buffers, the
// one-pole smoother, fourth-order pairs, the pair cache and the chain drivers,
// including block splits, the output limit and pairing at high oversampling.

#include <cmath>
#include <numbers>
#include <numeric>

#include "KernelTestSupport.h"
#include "kernels/YFilterSection.h"

namespace {

using namespace kerneltest;

// ---- references ------------------------------------------------------------------

struct Coefficients {
  double b0, b1, b2, f1, f2;  // f: feedback, added
};

void SetCoefficients(YFilterSection& s, const Coefficients& c) {
  s.b0 = c.b0;
  s.b1 = c.b1;
  s.b2 = c.b2;
  s.feedback1 = c.f1;
  s.feedback2 = c.f2;
  s.blockStale = 1;
}

// Bilinear-transform low-pass and high-pass (normalised analog prototypes), in
// the textbook form, independent of the library's designer.
Coefficients LowPass(double fc, double rate, double q) {
  const double w = 2 * std::numbers::pi * fc / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
  const double a0 = 1 + a;
  return {(1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0, 2 * c / a0, -(1 - a) / a0};
}
Coefficients HighPass(double fc, double rate, double q) {
  const double w = 2 * std::numbers::pi * fc / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
  const double a0 = 1 + a;
  return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, 2 * c / a0, -(1 - a) / a0};
}

// Q of section k (0 = the highest) of an N-th order Butterworth low-pass.
std::vector<double> ButterworthQs(int order) {
  std::vector<double> qs;
  for (int k = order / 2; k >= 1; --k) qs.push_back(1 / (2 * std::cos((2 * k - 1) * std::numbers::pi / (2 * order))));
  return qs;
}

// A cascade of direct-form sections in long double, without limits.
class Cascade {
 public:
  explicit Cascade(std::vector<Coefficients> sections) : Sections(std::move(sections)), History(Sections.size()) {}
  long double Step(long double x) {
    for (size_t k = 0; k < Sections.size(); ++k) {
      const Coefficients& c = Sections[k];
      auto& h = History[k];
      const long double y = c.b0 * x + c.b1 * h[0] + c.b2 * h[1] + c.f1 * h[2] + c.f2 * h[3];
      h = {x, h[0], y, h[2]};
      x = y;
    }
    return x;
  }
  std::vector<long double> Run(const std::vector<float>& in) {
    std::vector<long double> out;
    for (float x : in) out.push_back(Step(x));
    return out;
  }

 private:
  std::vector<Coefficients> Sections;
  std::vector<std::array<long double, 4>> History;  // x1, x2, y1, y2
};

std::vector<float> Noise(int32_t count, uint32_t seed, float magnitude = 1.0f) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> d(-magnitude, magnitude);
  std::vector<float> v(static_cast<size_t>(count));
  for (float& x : v) x = d(random);
  return v;
}

// Largest difference between got and want, relative to the RMS of want.
double RelativeError(const float* got, const std::vector<long double>& want) {
  long double energy = 0, worst = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    energy += want[i] * want[i];
    worst = std::max(worst, std::fabs(got[i] - want[i]));
  }
  const long double rms = std::sqrt(energy / std::max<size_t>(want.size(), 1));
  return double(rms > 0 ? worst / rms : worst);
}

// A chain of sections with one state per section.
struct Chain {
  std::vector<YFilterSection> Sections;
  std::vector<SectionState> States;
  Chain(const std::vector<Coefficients>& cs, bool pairs) : Sections(cs.size()), States(cs.size(), SectionState{}) {
    for (size_t k = 0; k < cs.size(); ++k) SetCoefficients(Sections[k], cs[k]);
    if (!Sections.empty()) Sections[0].combinePairs = pairs ? 1 : 0;
  }
};

std::vector<Coefficients> ButterworthChain(int order, double fc, double rate) {
  std::vector<Coefficients> cs;
  for (double q : ButterworthQs(order)) cs.push_back(LowPass(fc, rate, q));
  return cs;
}

class IIRKernelTest : public KernelBuildTest {};

// ---- single sections ---------------------------------------------------------------

TEST_P(IIRKernelTest, SectionKernelsMatchTheRecursionForEveryCount) {
  const Coefficients c = LowPass(3000, 48000, 2.5);
  for (int32_t count : {0, 1, 2, 3, 4, 7, 8, 9, 12, 255, 256, 257, 300, 1025}) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE("count " + std::to_string(count) + (inPlace ? ", in place" : ""));
      const std::vector<float> in = Noise(count, uint32_t(count) + 3);
      Cascade ref({c});
      const std::vector<long double> want = ref.Run(in);
      YFilterSection s;
      SetCoefficients(s, c);
      SectionState state = {};
      Guarded out(count, 0);
      if (inPlace) out.Fill(in);
      K().SectionKernelFloat(&s, &state, inPlace ? out.Data() : in.data(), out.Data(), count);
      for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(Near(out[i], double(want[size_t(i)]), 1e-6)) << "at " << i;
      EXPECT_TRUE(out.GuardsIntact());
      if (count >= 2) {
        EXPECT_NEAR(state.y1, double(want[size_t(count - 1)]), 1e-12);
        EXPECT_NEAR(state.y2, double(want[size_t(count - 2)]), 1e-12);
        EXPECT_EQ(state.x1, double(in[size_t(count - 1)]));
        EXPECT_EQ(state.x2, double(in[size_t(count - 2)]));
      }

      // The double kernel, for counts its callers pass (multiples of four), from
      // a buffer with writable room in front.
      if (count % 4 == 0 && count > 0) {
        std::vector<double> room(size_t(count) + 8), dst(size_t(count) + 4);
        double* x = room.data() + 4;
        double* y = dst.data() + 4;  // 32 bytes in: alignment is not needed
        for (int32_t i = 0; i < count; ++i) x[i] = in[size_t(i)];
        YFilterSection d;
        SetCoefficients(d, c);
        SectionState ds = {};
        const int32_t half = (count / 8) * 4;
        K().SectionKernel(&d, &ds, x, y, half);
        K().SectionKernel(&d, &ds, x + half, y + half, count - half);
        for (int32_t i = 0; i < count; ++i) ASSERT_NEAR(y[i], double(want[size_t(i)]), 1e-12) << "at " << i;
        EXPECT_EQ(d.blockStale, K().Build == KernelBuild::Sse2 ? 1 : 0);
      }
    }
  }
}

TEST_P(IIRKernelTest, IdentitySectionReturnsItsInput) {
  YFilterSection s;
  SetCoefficients(s, {1, 0, 0, 0, 0});
  const std::vector<float> in = Signal(301, 9, false);
  std::vector<float> out(in.size());
  SectionState state = {};
  K().SectionKernelFloat(&s, &state, in.data(), out.data(), int32_t(in.size()));
  EXPECT_EQ(out, in);
}

TEST_P(IIRKernelTest, SectionOutputIsLimited) {
  for (int32_t count : {1, 7, 8, 9, 64}) {
    YFilterSection s;
    SetCoefficients(s, {1000, 0, 0, 0, 0});
    std::vector<float> data(size_t(count), 200.0f);
    SectionState state = {};
    K().SectionKernelFloat(&s, &state, data.data(), data.data(), count);
    for (float v : data) ASSERT_EQ(v, 100000.0f) << "count " << count;
    std::vector<float> negative(size_t(count), -200.0f);
    K().SectionKernelFloat(&s, &state, negative.data(), negative.data(), count);
    for (float v : negative) ASSERT_EQ(v, -100000.0f) << "count " << count;
  }
}

TEST_P(IIRKernelTest, RedesignReachesTheNextCall) {
  YFilterSection s;
  SetCoefficients(s, LowPass(1000, 48000, 0.7));
  SectionState state = {};
  std::vector<float> data = Noise(64, 4);
  K().SectionKernelFloat(&s, &state, data.data(), data.data(), 64);
  SetCoefficients(s, {0.5, 0, 0, 0, 0});
  std::vector<float> ones(16, 1.0f);
  state = {};
  K().SectionKernelFloat(&s, &state, ones.data(), ones.data(), 16);
  for (float v : ones) EXPECT_EQ(v, 0.5f);
}

// ---- one-pole smoother ------------------------------------------------------------

TEST_P(IIRKernelTest, OnePoleMatchesTheRecursion) {
  float one = 1.0f;
  EXPECT_EQ(K().OnePoleKernel(&one, &one, 1, 2.0, 0.5, 1.0), 2.5);
  EXPECT_EQ(one, 2.5f);
  EXPECT_EQ(K().OnePoleKernel(&one, &one, 0, 2.0, 0.5, 0.75), 0.75);

  for (int32_t count : {2, 3, 4, 5, 6, 7, 33, 256}) {
    const std::vector<float> in = Noise(count, uint32_t(count));
    std::vector<float> out(in.size());
    long double y = 0.3;
    std::vector<long double> want;
    for (float x : in) want.push_back(y = 0.999 * y + 0.001L * x);
    const double last = K().OnePoleKernel(out.data(), in.data(), count, 0.001, 0.999, 0.3);
    for (int32_t i = 0; i < count; ++i) ASSERT_NEAR(out[size_t(i)], double(want[size_t(i)]), 1e-7) << i;
    EXPECT_NEAR(last, double(want.back()), 1e-13);
  }
}

// ---- fourth-order pairs -------------------------------------------------------------

TEST_P(IIRKernelTest, CombinedGainsMultiply) {
  YFilterSection a, b;
  SetCoefficients(a, {3, 0, 0, 0, 0});
  SetCoefficients(b, {0.25, 0, 0, 0, 0});
  FourthOrderSection pair{};
  K().CombineSections(&pair, &a, &b);
  EXPECT_EQ(pair.b0, 0.75);
  for (double v : {pair.b1, pair.b2, pair.b3, pair.b4, pair.feedback1, pair.feedback2, pair.feedback3, pair.feedback4})
    EXPECT_EQ(v, 0.0);
  EXPECT_EQ(pair.blockStale.load(), 1);
}

TEST_P(IIRKernelTest, PairMatchesTheCascadeForAnySplit) {
  const std::vector<Coefficients> cs = {LowPass(2000, 48000, 1.3), HighPass(300, 48000, 0.6)};
  YFilterSection a, b;
  SetCoefficients(a, cs[0]);
  SetCoefficients(b, cs[1]);
  const std::vector<float> in = Noise(512, 21);
  Cascade ref(cs);
  const std::vector<long double> want = ref.Run(in);
  for (int32_t split : {0, 4, 100, 256, 508}) {
    SCOPED_TRACE("split " + std::to_string(split));
    FourthOrderSection pair{};
    K().CombineSections(&pair, &a, &b);
    FourthOrderState state = {};
    alignas(32) double data[512];
    for (int i = 0; i < 512; ++i) data[i] = in[size_t(i)];
    K().FourthOrderKernel(&pair, &state, data, split);
    K().FourthOrderKernel(&pair, &state, data + split, 512 - split);
    for (int i = 0; i < 512; ++i) ASSERT_NEAR(data[i], double(want[size_t(i)]), 1e-10) << i;
  }
}

// A block never waits for a rebuild of the pair's matrix: while one is under
// way on another thread (the rebuild flag set here) the block runs through
// the matrix published before, or, before any is published, through one of
// its own; the next call after the rebuild takes the new coefficients.
TEST_P(IIRKernelTest, PairBlocksUseThePublishedMatrixWhileARebuildIsUnderWay) {
  if (K().Build == KernelBuild::Sse2) GTEST_SKIP() << "the SSE2 build steps through the coefficients";
  const Coefficients first[2] = {LowPass(2000, 48000, 1.3), HighPass(300, 48000, 0.6)};
  const Coefficients second[2] = {LowPass(500, 48000, 0.7), LowPass(900, 48000, 2.0)};
  const std::vector<float> in = Noise(256, 5);
  auto run = [&](FourthOrderSection& pair) {
    FourthOrderState state = {};
    std::vector<double> data(in.begin(), in.end());
    K().FourthOrderKernel(&pair, &state, data.data(), int32_t(data.size()));  // a multiple of four
    return data;
  };
  auto reference = [&](const Coefficients(&cs)[2]) {
    Cascade cascade({cs[0], cs[1]});
    const std::vector<long double> want = cascade.Run(in);
    return std::vector<double>(want.begin(), want.end());
  };
  auto expectNear = [](const std::vector<double>& got, const std::vector<double>& want) {
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-10) << i;
  };
  YFilterSection a, b;
  auto combine = [&](FourthOrderSection& pair, const Coefficients(&cs)[2]) {
    SetCoefficients(a, cs[0]);
    SetCoefficients(b, cs[1]);
    K().CombineSections(&pair, &a, &b);
  };

  FourthOrderSection pair{};
  combine(pair, first);
  expectNear(run(pair), reference(first));
  combine(pair, second);
  pair.blockBuilding.store(1);
  expectNear(run(pair), reference(first));
  pair.blockBuilding.store(0);
  expectNear(run(pair), reference(second));

  FourthOrderSection fresh{};
  combine(fresh, second);
  fresh.blockBuilding.store(1);
  expectNear(run(fresh), reference(second));
  EXPECT_EQ(fresh.blockPublished.load(), 0) << "nothing published while the rebuild is another's";
}

// The SSE2 kernel and the per-sample pair step are limited as the wide builds
// are, so an unstable pair stays bounded and recovers once it is stable again.
TEST_P(IIRKernelTest, UnstablePairStaysBoundedAndRecovers) {
  YFilterSection a, b;
  SetCoefficients(a, {1, 0, 0, 1.9, -0.5});  // a pole outside the unit circle
  SetCoefficients(b, {1, 0, 0, 0.5, 0});
  FourthOrderSection pair{};
  K().CombineSections(&pair, &a, &b);
  FourthOrderState state = {};
  alignas(32) double data[2048];
  for (double& v : data) v = 1.0;
  K().FourthOrderKernel(&pair, &state, data, 2048);
  for (double v : data) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 100000.0);
  EXPECT_EQ(data[2047], 100000.0);

  SetCoefficients(a, LowPass(1000, 48000, 0.7));
  SetCoefficients(b, LowPass(1000, 48000, 0.7));
  K().CombineSections(&pair, &a, &b);
  for (double& v : data) v = 0.0;
  K().FourthOrderKernel(&pair, &state, data, 2048);
  EXPECT_LT(std::fabs(data[2047]), 1e-3);
}

// ---- the pair cache ----------------------------------------------------------------

TEST(IIRPairCacheTest, CreatesOnceAndRecombinesOnlyAfterAChange) {
  YFilterSection a, b;
  SetCoefficients(a, LowPass(1000, 48000, 0.7));
  SetCoefficients(b, LowPass(1000, 48000, 1.3));
  SectionState sa = {1, 2, 3, 4}, sb = {5, 6, 7, 8};

  FourthOrderSection* pair = YIIRFilter::GetCombined(&a, &b, &sa, &sb);
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(a.combinedPair, pair);
  EXPECT_EQ(sa.y1, 0.0);  // the first combination starts from silence
  EXPECT_EQ(sb.x2, 0.0);
  EXPECT_EQ(a.blockStale, 0);
  EXPECT_EQ(b.blockStale, 0);
  EXPECT_NE(a.blockMatrixPointer, nullptr);
  EXPECT_EQ(pair->blockStale.load(), 1);

  // Unchanged: the same pair, not recomputed.
  pair->blockStale = 0;
  EXPECT_EQ(YIIRFilter::GetCombined(&a, &b, &sa, &sb), pair);
  EXPECT_EQ(pair->blockStale.load(), 0);

  // A redesign of the second section: recomputed, states left alone.
  sa = {1, 2, 3, 4};
  SetCoefficients(b, {2, 0, 0, 0, 0});
  EXPECT_EQ(YIIRFilter::GetCombined(&a, &b, &sa, &sb), pair);
  EXPECT_EQ(pair->blockStale.load(), 1);
  EXPECT_EQ(pair->b0, 2 * a.b0);
  EXPECT_EQ(sa.y1, 1.0);

  // New coefficients whose stale flag someone else already cleared (the section
  // ran singly in between) are still noticed.
  pair->blockStale = 0;
  SetCoefficients(b, {3, 0, 0, 0, 0});
  b.blockStale = 0;
  YIIRFilter::GetCombined(&a, &b, nullptr, nullptr);
  EXPECT_EQ(pair->b0, 3 * a.b0);
}

// ---- chain drivers -----------------------------------------------------------------

struct ChainCase {
  const char* Name;
  int Order;      // Butterworth order (two per section)
  double Cutoff;  // Hz
  double Rate;    // Hz
  bool Pairs;
  double Tolerance;  // relative to the output RMS
};

class FilterChainTest : public KernelBuildTest {};

const ChainCase kChainCases[] = {
    {"4 sections", 8, 5000, 48000, false, 2e-6},
    {"4 sections paired", 8, 5000, 48000, true, 2e-6},
    {"10 sections 2x", 20, 0.45351473922902497 * 44100, 2 * 44100, false, 2e-6},
    {"10 sections 2x paired", 20, 0.45351473922902497 * 44100, 2 * 44100, true, 2e-6},
    {"5 sections 8x paired", 10, 0.45351473922902497 * 48000, 8 * 48000, true, 2e-6},
    {"1 section paired", 2, 1000, 48000, true, 2e-6},
};

TEST_P(FilterChainTest, MatchesADoubleCascadeForEveryCountAndSplit) {
  for (const ChainCase& c : kChainCases) {
    const std::vector<Coefficients> cs = ButterworthChain(c.Order, c.Cutoff, c.Rate);
    for (int32_t count : {1, 5, 7, 8, 9, 64, 517, 1024}) {
      SCOPED_TRACE(std::string(c.Name) + ", count " + std::to_string(count));
      const std::vector<float> in = Noise(count, uint32_t(count) * 7 + 1);
      Cascade ref(cs);
      const std::vector<long double> want = ref.Run(in);

      Chain fresh(cs, c.Pairs);
      std::vector<float> mine = in;
      K().FilterChain(fresh.Sections.data(), fresh.States.data(), int32_t(cs.size()), mine.data(), mine.data(), count,
                      1);
      EXPECT_LE(RelativeError(mine.data(), want), c.Tolerance);

      // The same samples in uneven parts, through the pointer form.
      Chain parts(cs, c.Pairs);
      std::vector<YFilterSection*> sp;
      std::vector<SectionState*> st;
      for (size_t k = 0; k < cs.size(); ++k) {
        sp.push_back(&parts.Sections[k]);
        st.push_back(&parts.States[k]);
      }
      std::vector<float> split(in.size());
      int32_t done = 0;
      for (int32_t part : {1, 2, 3, 13, 300}) {
        const int32_t n = std::min(part, count - done);
        K().FilterChainIndirect(sp.data(), st.data(), int32_t(cs.size()), in.data() + done, split.data() + done, n, 1);
        done += n;
      }
      K().FilterChainIndirect(sp.data(), st.data(), int32_t(cs.size()), in.data() + done, split.data() + done,
                              count - done, 1);
      EXPECT_LE(RelativeError(split.data(), want), c.Tolerance);
    }
  }
}

TEST_P(FilterChainTest, PairingFollowsTheFirstSectionAndTheCallersFlag) {
  const std::vector<Coefficients> cs = ButterworthChain(10, 4000, 48000);
  const std::vector<float> in = Noise(256, 5);
  for (int combine : {0, 1}) {
    for (bool pairs : {false, true}) {
      Chain chain(cs, pairs);
      std::vector<float> out(in.size());
      K().FilterChain(chain.Sections.data(), chain.States.data(), 5, in.data(), out.data(), 256, uint8_t(combine));
      const bool paired = combine && pairs;
      EXPECT_EQ(chain.Sections[0].combinedPair != nullptr, paired);
      EXPECT_EQ(chain.Sections[2].combinedPair != nullptr, paired);
      EXPECT_EQ(chain.Sections[4].combinedPair, nullptr);  // the odd one runs alone
    }
  }
}

TEST_P(FilterChainTest, NoSectionsPassesTheBlockThrough) {
  const std::vector<float> in = Signal(37, 3, false);
  std::vector<float> out(in.size(), 9.0f);
  K().FilterChain(nullptr, nullptr, 0, in.data(), out.data(), 37, 1);
  EXPECT_EQ(out, in);
  std::vector<float> same = in;
  K().FilterChain(nullptr, nullptr, -1, same.data(), same.data(), 37, 1);
  EXPECT_EQ(same, in);
  std::vector<float> untouched(4, 9.0f);
  K().FilterChain(nullptr, nullptr, 0, in.data(), untouched.data(), 0, 1);
  EXPECT_EQ(untouched, std::vector<float>(4, 9.0f));
}

// The per-sample part limits pairs too: an unstable chain stays bounded in every path.
TEST_P(FilterChainTest, UnstableChainStaysBoundedInEveryPath) {
  const std::vector<Coefficients> cs = {{1, 0, 0, 1.9, -0.5}, {1, 0, 0, 0.5, 0}};
  for (int32_t count : {5, 400}) {
    Chain chain(cs, true);
    std::vector<float> data(size_t(count), 1.0f);
    for (int round = 0; round < 4; ++round)
      K().FilterChain(chain.Sections.data(), chain.States.data(), 2, data.data(), data.data(), count, 1);
    for (float v : data) ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 100000.0f) << "count " << count;
    for (const SectionState& s : chain.States) EXPECT_TRUE(std::isfinite(s.y1) && std::isfinite(s.y2));
  }
}

// The oversampler's 20th-order Butterworth at 0.4535 of the host rate, designed
// at the highest oversampling factors: pairs must keep the cascade's accuracy
// (the drivers run a pair whose poles crowd z = 1 as two sections instead).
TEST_P(FilterChainTest, PairingKeepsAccuracyAtHighOversampling) {
  for (int factor : {16, 64, 128, 1024}) {
    SCOPED_TRACE("factor " + std::to_string(factor));
    const std::vector<Coefficients> cs = ButterworthChain(20, 0.45351473922902497 * 44100, factor * 44100.0);
    // A low-frequency signal, so that the filter passes it.
    std::vector<float> in(4096);
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / (factor * 44100.0)) +
                    0.1 * std::sin(0.37 * double(i)));
    Cascade ref(cs);
    const std::vector<long double> want = ref.Run(in);
    double errors[2];
    for (bool pairs : {false, true}) {
      Chain chain(cs, pairs);
      std::vector<float> out = in;
      K().FilterChain(chain.Sections.data(), chain.States.data(), 10, out.data(), out.data(), int32_t(out.size()), 1);
      errors[pairs] = RelativeError(out.data(), want);
    }
    EXPECT_LE(errors[0], 3e-7);
    // Unchecked, the pairs were 2400 times worse at 1024x.
    EXPECT_LE(errors[1], 1.15 * errors[0]);
  }
}

TARNWICK_INSTANTIATE_BUILDS(IIRKernelTest);
TARNWICK_INSTANTIATE_BUILDS(FilterChainTest);

// The IIR slots resolve as the others; slot 150 has no AVX-512 body of its own.
TEST(IIRKernelSlotsTest, PrepareSectionBlockServesTheWideLevelsFromTheAvx2Build) {
  YFilterSection s;
  SetCoefficients(s, {1, 0, 0, 0.5, 0});
  gKernelTable.PrepareSectionBlock(&s);
  EXPECT_EQ(s.blockStale, 0);
  const KernelBuild build = SelectKernelBuild(GetCpuLevel());
  const void* expected = reinterpret_cast<const void*>(build == KernelBuild::Sse2 ? &sse2::PrepareSectionBlock
                                                                                  : &avx2::PrepareSectionBlock);
  EXPECT_EQ(gKernelTable.EntryOf(150), expected);
}

}  // namespace
