// The anti-aliased waveshaper kernels: the antiderivatives against their curves
// in long double, every build against a long-double reference of the quotient
// and blend, known results, state across calls, steady input and silence, bad
// samples, and the aliasing they remove from a 15 kHz sine.

#include <algorithm>
#include <cstring>
#include <numbers>

#include "KernelTestSupport.h"
#include "kernels/ShaperCurves.h"
#include "ShaperTestParams.h"

namespace {

using namespace kerneltest;
using LD = long double;

// Calls f.template operator()<G>() for every shape group G.
template <typename F>
void ForEachGroup(F&& f) {
  [&]<int32_t... G>(std::integer_sequence<int32_t, G...>) { (f.template operator()<G>(), ...); }
  (std::make_integer_sequence<int32_t, kShaperGroupCount>{});
}

// The waveshaper's gain for an anti-aliased kernel: the curve's end value times it is 1.
template <int32_t G>
float GainOf() {
  return float(1.0 / ShaperCurve<G>::End);
}

// ---- the formulas themselves ----------------------------------------------------

// A' = f at 200 points of |x| <= 1 and L' = the end value beyond, by central
// differences in long double; A and L meet at |x| = 1; the fused forms of the
// wider builds are the same functions.
TEST(ShaperCurvesTest, AntiderivativesDifferentiateToTheirCurves) {
  ForEachGroup([]<int32_t G>() {
    using C = ShaperCurve<G>;
    SCOPED_TRACE("group " + std::to_string(G));
    const LD K = C::K, h = 1e-6L;
    for (int i = 0; i < 200; ++i) {
      const LD d = K * (-1 + (2 * i + 1) / LD(200));
      const LD slope = (C::template Antiderivative<false>(d + h) - C::template Antiderivative<false>(d - h)) / (2 * h);
      EXPECT_NEAR(double(slope), double(C::Curve(d)), 1e-9) << "d " << double(d);
      const LD beyond = K * (1 + (i + 1) / LD(20));
      const LD linear = (C::template Continuation<false>(beyond + h) - C::template Continuation<false>(beyond - h)) /
                        (2 * h);
      EXPECT_NEAR(double(linear), C::End, 1e-9) << "|d| " << double(beyond);
      const double dd = double(d);
      const double a = C::template Antiderivative<false>(dd), l = C::template Continuation<false>(double(beyond));
      EXPECT_NEAR(C::template Antiderivative<true>(dd), a, 1e-14 * std::max(1.0, std::fabs(a))) << dd;
      EXPECT_NEAR(C::template Continuation<true>(double(beyond)), l, 1e-14 * std::max(1.0, std::fabs(l)));
    }
    EXPECT_NEAR(double(C::template Antiderivative<false>(K)), double(C::template Continuation<false>(K)), 1e-9);
    EXPECT_NEAR(double(C::Curve(K)), C::End, 1e-12);
    EXPECT_NEAR(double(C::template Antiderivative<false>(LD(0))), 0.0, 4e-10);
  });
}

// ---- the kernels ------------------------------------------------------------------

class AntialiasedShaperTest : public KernelBuildTest {
 protected:
  // The build's anti-aliased kernel of `type`, through its factory.
  ShaperKernel Kernel(int32_t type) const {
    const ShaperKernel kernel = K().ShaperKernelFactory(1, 0, 0, type);
    EXPECT_NE(kernel, nullptr);
    return kernel;
  }
  std::vector<float> Run(int32_t type, const ShaperKernelParams& p, ShaperChannelState& state,
                         const std::vector<float>& in) const {
    std::vector<float> out(in.size());
    Kernel(type)(&p, &state, in.data(), out.data(), int32_t(in.size()));
    return out;
  }
};

// The kernel's algorithm in long double, from the same state.
template <int32_t G>
std::vector<LD> Reference(const ShaperKernelParams& p, ShaperChannelState state, const std::vector<float>& in,
                          std::vector<LD>* slopes = nullptr) {
  using C = ShaperCurve<G>;
  LD dPrev = state.previousArgument, fPrev = state.previousAntiderivative, y = state.previousSlope;
  std::vector<LD> out;
  for (float sample : in) {
    const bool finite = std::isfinite(sample);
    const LD x = finite ? sample : 0.0f;
    const LD d = C::Argument(x);
    const LD f = std::fabs(x) > 1 ? C::template Continuation<false>(std::fabs(d))
                                  : C::template Antiderivative<false>(d);
    if (std::fabs(d - dPrev) > 1e-10L)
      y = (f - fPrev) / (d - dPrev);
    else
      y = ShaperCurveValue<G>((d + dPrev) / 2);
    dPrev = d;
    fPrev = f;
    const LD s = y * p.gain;
    const LD g = std::min(std::fabs(s), std::fabs(s - x));
    out.push_back(finite ? ((s - x) + p.asymmetry * g * g) * p.mix + x : 0);
    if (slopes) slopes->push_back(y);
  }
  return out;
}

// A wandering signal with held stretches, steps beyond 1 and back, and exact repeats.
std::vector<float> Wander(int32_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> step(-0.3f, 0.3f);
  std::vector<float> v(static_cast<size_t>(count));
  float x = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i % 17 == 9)
      x = -x * 1.4f;  // jumps across zero, often beyond 1
    else if (i % 5 != 2)
      x = std::clamp(x + step(random), -1.8f, 1.8f);  // else held: the same value again
    v[i] = x;
  }
  return v;
}

TEST_P(AntialiasedShaperTest, MatchesTheLongDoubleReference) {
  ForEachGroup([&]<int32_t G>() {
    for (float mix : {1.0f, 0.4f})
      for (float asymmetry : {0.0f, 0.6f}) {
        SCOPED_TRACE("group " + std::to_string(G) + " mix " + std::to_string(mix) + " asymmetry " +
                     std::to_string(asymmetry));
        const ShaperKernelParams p = AntialiasedParams(GainOf<G>(), mix, asymmetry);
        const std::vector<float> in = Wander(2000, uint32_t(G + 1));
        const ShaperChannelState start{0.3, 0.1, 0.5};
        ShaperChannelState state = start;
        const std::vector<float> out = Run(G, p, state, in);
        std::vector<LD> slopes;
        const std::vector<LD> want = Reference<G>(p, start, in, &slopes);
        for (size_t i = 0; i < in.size(); ++i) {
          const LD tolerance = 8 * kFloatEps * (std::fabs(LD(in[i])) + std::fabs(want[i]) + 1);
          ASSERT_NEAR(out[i], double(want[i]), double(tolerance)) << i << ": x " << in[i];
        }
        EXPECT_NEAR(state.previousSlope, double(slopes.back()), 1e-9);
        EXPECT_EQ(state.previousArgument, double(ShaperCurve<G>::Argument(double(in.back()))));
      }
  });
}

TEST_P(AntialiasedShaperTest, FirstQuotientThenTheCurveForASteadyInput) {
  // Soft 3 from a fresh state: (0.25 - 0.0416667) / 0.5, then the curve 2x - x|x| at 0.5.
  ShaperChannelState state{};
  const std::vector<float> out = Run(kShaperSoft3, AntialiasedParams(1.0f), state, {0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_NEAR(out[0], 0.4166667, 1e-7);
  for (size_t i = 1; i < out.size(); ++i) EXPECT_NEAR(out[i], 0.75, 1e-7) << i;
  EXPECT_NEAR(state.previousSlope, 0.75, 1e-15);

  // Every group: a held value gives gain times the curve there, also beyond 1.
  ForEachGroup([&]<int32_t G>() {
    for (float x : {0.3f, -0.7f, 1.5f, -2.0f}) {
      ShaperChannelState s{};
      const float gain = GainOf<G>();
      const std::vector<float> held = Run(G, AntialiasedParams(gain), s, std::vector<float>(6, x));
      const double want = gain * ShaperCurveValue<G>(ShaperCurve<G>::Argument(double(x)));
      for (size_t i = 1; i < held.size(); ++i)
        EXPECT_NEAR(held[i], want, 4 * kFloatEps * (1 + std::fabs(x))) << "group " << G << " x " << x << " at " << i;
    }
  });
}

TEST_P(AntialiasedShaperTest, SilenceIsExactlyZeroFromItsSecondSample) {
  ForEachGroup([&]<int32_t G>() {
    std::vector<float> in = Wander(300, 5);
    in.resize(600, 0.0f);
    ShaperChannelState state{};
    const std::vector<float> out = Run(G, AntialiasedParams(GainOf<G>(), 0.8f, 0.3f), state, in);
    for (size_t i = 301; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "group " << G << " at " << i;
  });
}

TEST_P(AntialiasedShaperTest, SplitsGiveTheOutputOfOneCall) {
  ForEachGroup([&]<int32_t G>() {
    const std::vector<float> in = Wander(1500, 9);
    const ShaperKernelParams p = AntialiasedParams(GainOf<G>(), 0.7f, 0.4f);
    ShaperChannelState whole{};
    const std::vector<float> want = Run(G, p, whole, in);
    std::mt19937 random{uint32_t(G)};
    for (int trial = 0; trial < 8; ++trial) {
      ShaperChannelState state{};
      std::vector<float> out(in.size(), Guarded::kSentinel());
      for (size_t at = 0; at < in.size();) {
        const size_t n = std::min(in.size() - at, size_t(random() % 97));
        Kernel(G)(&p, &state, in.data() + at, out.data() + at, int32_t(n));
        at += n;
      }
      ASSERT_EQ(0, std::memcmp(out.data(), want.data(), want.size() * sizeof(float))) << "group " << G;
      ASSERT_EQ(0, std::memcmp(&state, &whole, sizeof state)) << "group " << G;
    }
    // In place too.
    ShaperChannelState state{};
    std::vector<float> data = in;
    Kernel(G)(&p, &state, data.data(), data.data(), int32_t(data.size()));
    ASSERT_EQ(0, std::memcmp(data.data(), want.data(), want.size() * sizeof(float))) << "group " << G;
  });
}

TEST_P(AntialiasedShaperTest, KnownSegments) {
  // Soft 1 stepping between 2 and 3: both beyond 1, so the mean slope is the end value 1.
  ShaperChannelState state{};
  const float gain = 0.8f;
  const std::vector<float> steps = Run(kShaperSoft1, AntialiasedParams(gain), state, {2, 3, 2, 3, 2, 3, 2});
  for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i], gain, 1e-6) << i;
  // Soft 3 from 0.9 to 1.1: the mean of 2x - x^2 up to 1 and of 1 beyond.
  state = {};
  const std::vector<float> across = Run(kShaperSoft3, AntialiasedParams(1.0f), state, {0.9f, 1.1f});
  const double mean = ((1.0 - 1.0 / 3) - (0.81 - 0.729 / 3) + 0.1) / 0.2;
  EXPECT_NEAR(across[1], mean, 1e-6);
  // The folding types run the kernels of their curves.
  EXPECT_EQ(K().ShaperKernelFactory(1, 0, 0, kShaperFolder1), Kernel(kShaperSoft2));
  EXPECT_EQ(K().ShaperKernelFactory(1, 1, 1, kShaperFolder2), Kernel(kShaperClip3));
}

TEST_P(AntialiasedShaperTest, EmptyCountsKeepStateAndOutput) {
  for (int32_t type = 0; type < kShaperGroupCount; ++type)
    for (int32_t count : {0, -3}) {
      const ShaperChannelState start{0.25, -0.5, 0.75};
      ShaperChannelState state = start;
      Guarded out(4, 0);
      const float in[4] = {0.1f, 0.2f, 0.3f, 0.4f};
      const ShaperKernelParams p = AntialiasedParams(1.0f);
      Kernel(type)(&p, &state, in, out.Data(), count);
      EXPECT_EQ(0, std::memcmp(&state, &start, sizeof state)) << type;
      for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(SameFloat(out[i], Guarded::kSentinel())) << type;
      EXPECT_TRUE(out.GuardsIntact());
    }
}

// A NaN or infinite sample gives 0 and counts as 0 for the state, so the
// channel goes on as if the sample had been silence.
TEST_P(AntialiasedShaperTest, NonFiniteSamplesCountAsSilence) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  ForEachGroup([&]<int32_t G>() {
    std::vector<float> in = Wander(200, 3), zeroed = in;
    for (size_t i = 20; i < in.size(); i += 37) {
      in[i] = bad[(i / 37) % 3];
      zeroed[i] = 0.0f;
    }
    const ShaperKernelParams p = AntialiasedParams(GainOf<G>(), 0.9f, 0.2f);
    ShaperChannelState a{}, b{};
    const std::vector<float> got = Run(G, p, a, in), want = Run(G, p, b, zeroed);
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_TRUE(std::isfinite(got[i])) << "group " << G << " at " << i;
      if (!std::isfinite(in[i]))
        ASSERT_EQ(got[i], 0.0f) << "group " << G << " at " << i;
      else
        ASSERT_EQ(got[i], want[i]) << "group " << G << " at " << i;
    }
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
  });
}

// A full-scale 15 kHz sine at 48 kHz through Soft 3: its odd harmonics fold back
// to 3, 9 and 21 kHz. The anti-aliased kernel leaves at least 6 dB less there
// than the direct kernel, measured by a long-double DFT over whole periods.
TEST_P(AntialiasedShaperTest, LessAliasingThanTheDirectKernel) {
  constexpr int32_t kWarmUp = 480, kLength = 4800;
  constexpr double kRate = 48000;
  std::vector<float> sine(kWarmUp + kLength);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = float(std::sin(2 * std::numbers::pi * 15000.0 * double(i) / kRate));
  auto foldedEnergy = [&](const std::vector<float>& y) {
    LD energy = 0;
    for (double hz : {3000.0, 9000.0, 21000.0}) {
      LD re = 0, im = 0;
      for (int32_t n = 0; n < kLength; ++n) {
        const LD phase = 2 * std::numbers::pi_v<LD> * hz * n / kRate;
        re += y[size_t(kWarmUp + n)] * std::cos(phase);
        im -= y[size_t(kWarmUp + n)] * std::sin(phase);
      }
      energy += re * re + im * im;
    }
    return energy;
  };
  std::vector<float> direct = sine;
  const ShaperKernelParams plain = Soft3Params(0);
  ShaperChannelState state{};
  K().ShaperKernelFactory(0, 0, 0, kShaperSoft3)(&plain, &state, direct.data(), direct.data(), int32_t(direct.size()));
  const std::vector<float> smooth = Run(kShaperSoft3, AntialiasedParams(1.0f), state, sine);
  const LD directEnergy = foldedEnergy(direct), smoothEnergy = foldedEnergy(smooth);
  ASSERT_GT(directEnergy, 0);
  const double reductionDb = double(10 * std::log10(directEnergy / smoothEnergy));
  EXPECT_GE(reductionDb, 6.0);
  RecordProperty("aliasing_reduction_db", std::to_string(reductionDb));
}

TARNWICK_INSTANTIATE_BUILDS(AntialiasedShaperTest);

}  // namespace
