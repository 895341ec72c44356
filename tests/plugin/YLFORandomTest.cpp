// The modulator's "Random" mode: the step hash, the quantised steps, the
// smooth curve, the clock without transport, the musical position, true
// random draws and a value per target.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "LFOTestPlugin.h"
#include "core/YRandom.h"

namespace {

using LFO = YAudioPlugin::YLFO;

class LFORandomTest : public LFOTest {
 protected:
  LFORandomTest() : Plugin(1) {
    Plugin.Initialize();
    Prepare(Plugin, 48000.0);
    Lfo().Mode = LFO::ModeRandom;
  }
  LFO& Lfo() { return Plugin.Lfo(0); }
  // The random value 0..1 of a block (no LFO modulation, no projection).
  double Value(int32_t n = 480) { return 0.5 * Lfo().ProcessRandom(0.0, n, false) + 0.5; }
  void PlayAt(double position) {
    Plugin.Transport = YTransportInfo();
    Plugin.Transport.Position = position;
    Plugin.Transport.Flags = 0x01;
  }
  // The smooth curve written out from the four hashes of a step: at fraction
  // f of the step, halfway by `smoothness` between the straight line and the
  // curve through the step values, never below 0.
  static double SmoothCurve(uint64_t step, double f, int32_t target, double smoothness) {
    double a[4];
    for (int32_t i = 0; i < 4; ++i) a[i] = LFO::RandomHash(step + uint64_t(i), target) / 65535.0;
    const double linear = a[1] + f * (a[2] - a[1]);
    const double curve = a[1] + f * (0.5 * (a[2] - a[0]) + f * ((a[0] - 2.5 * a[1] + 2.0 * a[2] - 0.5 * a[3]) +
                                                                f * (1.5 * (a[1] - a[2]) + 0.5 * (a[3] - a[0]))));
    return std::max(0.0, linear + smoothness * (curve - linear));
  }
  LFOPlugin Plugin;
};

TEST(LFORandomHash, MatchesTheReferenceValues) {
  // Computed once with 64-bit integer arithmetic in Python.
  const struct {
    uint64_t Seed;
    int32_t Target;
    uint32_t Expected;
  } cases[] = {{0, 0, 0},
               {1, 0, 63007},
               {2, 0, 60479},
               {3, 0, 57679},
               {12345, 7, 48072},
               {18446744073709551615ull, 63, 55491},
               {1073741824, 1, 49196}};
  for (const auto& c : cases) EXPECT_EQ(LFO::RandomHash(c.Seed, c.Target), c.Expected) << c.Seed;
}

TEST_F(LFORandomTest, StepsAreQuantisedBySmoothness) {
  const struct {
    double Smoothness;
    double Step;
  } cases[] = {{1.0, 1.0 / 65535.0}, {0.05, 0.25}, {0.025, 1.0}, {0.0, 1.0}, {0.5, 1.0 / 49.0}};
  Lfo().Random.RandomType = YLFORandomSection::TypeSteps;
  for (const auto& c : cases) {
    Lfo().Random.Smoothness.GetDoubleValue().SetNumber(c.Smoothness);
    std::set<double> seen;
    for (int32_t i = 0; i < 200; ++i) {
      PlayAt(i);
      const double v = Value();
      EXPECT_NEAR(v / c.Step, std::round(v / c.Step), 1e-6) << c.Smoothness << " " << v;
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 1.0);
      seen.insert(v);
    }
    EXPECT_GT(seen.size(), 1u) << c.Smoothness;
  }
}

TEST_F(LFORandomTest, WithoutTransportItStepsEveryHalfSecondAtSpeedZero) {
  const struct {
    double Speed;
    int32_t BlocksPerStep;  // of 375 samples (1/128 s) at 48 kHz
  } cases[] = {{0.0, 64}, {1.0, 32}, {-1.0, 128}};
  Lfo().Random.RandomType = YLFORandomSection::TypeSteps;
  for (const auto& c : cases) {
    Lfo().Random.Speed.GetDoubleValue().SetNumber(c.Speed);
    Lfo().Random.RandomClock = 0.0;
    double last = Value(375);
    for (int32_t b = 1; b < 4 * c.BlocksPerStep; ++b) {
      const double v = Value(375);
      EXPECT_EQ(v != last, b % c.BlocksPerStep == 0) << c.Speed << " block " << b;
      last = v;
    }
  }
}

TEST_F(LFORandomTest, TheSameMusicalPositionGivesTheSameValue) {
  LFOPlugin other(1);
  other.Initialize();
  Prepare(other, 44100.0);
  LFO& second = other.Lfo(0);
  second.Mode = LFO::ModeRandom;
  const double positions[] = {0.0, 0.25, 3.5, 17.75, 1000.1};
  for (double p : positions) {
    PlayAt(p);
    other.Transport = Plugin.Transport;
    EXPECT_EQ(Value(), 0.5 * second.ProcessRandom(0.0, 256, false) + 0.5) << p;
  }
}

TEST_F(LFORandomTest, SmoothRunsThroughTheStepValues) {
  LFO& lfo = Lfo();
  // At a whole step the curve passes the value that "Steps" holds one step
  // later; between steps Smoothness 0 is the straight line.
  for (int32_t i = 0; i < 20; ++i) {
    lfo.Random.RandomType = YLFORandomSection::TypeSteps;
    lfo.Random.Smoothness.GetDoubleValue().SetNumber(1.0);
    PlayAt(i + 1);
    const double next = Value();
    PlayAt(i + 2);
    const double after = Value();
    lfo.Random.RandomType = YLFORandomSection::TypeSmooth;
    lfo.Random.Smoothness.GetDoubleValue().SetNumber(1.0);
    PlayAt(i);
    EXPECT_NEAR(Value(), next, 1e-12) << i;
    lfo.Random.Smoothness.GetDoubleValue().SetNumber(0.0);
    PlayAt(i + 0.5);
    EXPECT_NEAR(Value(), 0.5 * (next + after), 1e-12) << i;
  }
  // Halfway between line and curve a quarter into step 0 (Python reference);
  // the curve overshoots 1 there and is not clamped above.
  lfo.Random.Smoothness.GetDoubleValue().SetNumber(0.5);
  PlayAt(0.25);
  EXPECT_NEAR(0.5 * lfo.ProcessRandom(0.0, 1, false) + 0.5, 0.986986378938735, 1e-12);
}

TEST_F(LFORandomTest, SmoothFollowsItsStepsWhereverThePositionMoves) {
  // The curve written out from the four hashes of the step; each block must
  // give it, whether the block stays in the step of the one before, moves to
  // another step and back, or serves more targets than before.
  const double smoothness = 0.5;
  const auto expected = [&](double position, int32_t target) {
    return SmoothCurve(uint64_t(std::floor(position)), position - std::floor(position), target, smoothness);
  };
  LFO& lfo = Lfo();
  lfo.Random.RandomType = YLFORandomSection::TypeSmooth;
  lfo.Random.Smoothness.GetDoubleValue().SetNumber(smoothness);
  lfo.Random.EachTargetDifferent = true;
  AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  const struct {
    double Position;
    bool SecondLink;  // added before this block
  } blocks[] = {{3.25, false},  {3.75, false},  {3.5, true}, {4.25, false},
                {3.125, false}, {3.125, false}, {9.5, false}};
  for (const auto& b : blocks) {
    if (b.SecondLink) AddLink(lfo, Plugin.IndexOf(Plugin.Tone));
    PlayAt(b.Position);
    lfo.ProcessRandom(0.0, 32, true);
    for (int32_t j = 0; j < lfo.GetLinks().GetCount(); ++j) {
      // Without projection the target value is 2v - 1 (at most 1).
      EXPECT_NEAR(lfo.TargetValues[j], std::min(2.0 * expected(b.Position, j) - 1.0, 1.0), 1e-12)
          << b.Position << " target " << j;
    }
  }
}

TEST_F(LFORandomTest, OneTargetFollowsTheCurveAtAnyPhase) {
  // Synced to the LFO at "Speed" -1 the position is the phase itself: below
  // 0 the step is 0 and the fraction the phase's own, past 2^53 every
  // position is whole.
  const double smoothness = 0.5;
  const auto expected = [&](double position) {
    const uint64_t step = position > 0.0 ? uint64_t(position) : 0;
    return SmoothCurve(step, position - std::floor(position), 0, smoothness);
  };
  LFO& lfo = Lfo();
  lfo.Random.RandomType = YLFORandomSection::TypeSmooth;
  lfo.Random.SyncToLFO = true;
  lfo.Random.Speed.GetDoubleValue().SetNumber(-1.0);
  lfo.Random.Smoothness.GetDoubleValue().SetNumber(smoothness);
  ASSERT_EQ(LoadBlockNumber(lfo.Random.Numbers.Speed), -1.0);
  for (const double phase : {3.25, 0.0, -0.0, -1.75, 0.999999, 7.0, 1e17, 3.25}) {
    lfo.ModulatorPhase = phase;
    EXPECT_NEAR(Value(), expected(phase), 1e-12) << phase;
  }
}

TEST_F(LFORandomTest, TrueRandomDrawsANewSeedEachStep) {
  LFO& lfo = Lfo();
  lfo.Random.TrueRandom = true;
  lfo.Random.RandomStep = 0;
  const uint64_t state = 0x123456789ABCull;
  YRandom::SetState(state);
  unsigned short x[3] = {uint16_t(state), uint16_t(state >> 16), uint16_t(state >> 32)};
  uint64_t seeds[4];
  std::copy(lfo.Random.RandomSeeds, lfo.Random.RandomSeeds + 4, seeds);
  for (int32_t step = 1; step <= 3; ++step) {
    PlayAt(step + 0.5);
    Value();
    Value();  // the same step draws nothing more
    const auto expected = uint32_t(jrand48(x));
    EXPECT_EQ(lfo.Random.RandomSeeds[3], expected == 0xFFFFFFFFu ? 0u : expected) << step;
    EXPECT_EQ(lfo.Random.RandomSeeds[0], seeds[1]) << step;
    std::copy(lfo.Random.RandomSeeds, lfo.Random.RandomSeeds + 4, seeds);
  }
}

TEST_F(LFORandomTest, EachTargetGetsItsOwnValue) {
  LFO& lfo = Lfo();
  lfo.Random.EachTargetDifferent = true;
  lfo.Random.RandomType = YLFORandomSection::TypeSteps;
  YParameterLink& first = AddLink(lfo, Plugin.IndexOf(Plugin.Mix));
  YParameterLink& second = AddLink(lfo, Plugin.IndexOf(Plugin.Tone));
  for (YParameterLink* link : {&first, &second}) link->Value.GetDoubleValue().SetNumber(0.0);
  for (int32_t i = 0; i < 4; ++i) {
    PlayAt(i);
    Plugin.GetSettingsContext().RestartPhaseGroups();
    lfo.Process(nullptr, 64, 2);
    EXPECT_NEAR(Plugin.Mix.GetNormalized(), LFO::RandomHash(uint64_t(i), 0) / 65535.0, 1e-9) << i;
    EXPECT_NEAR(Plugin.Tone.GetNormalized(), LFO::RandomHash(uint64_t(i), 1) / 65535.0, 1e-9) << i;
  }
}

}  // namespace
