#include "modulation/YADSR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YEventQueue.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "envelope/EnvelopeTestSupport.h"
#include "envelope/YEnvelopeCurve.h"
#include "generator/YSignalGenerator.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double kRate = 48000.0;

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// A generator at 48 kHz, built.
struct Adsr : YADSR {
  Adsr() {
    SampleRate = kRate;
    Update();
  }
  void Set(int32_t index, double value) {
    EditedValues[index] = ActiveValues[index] = value;
    Update();
  }
};

// Counts deliveries of an event.
struct Counter : YEventReceiver {
  int Count = 0;
  void OnEvent(YEventArgs*) { ++Count; }
};

class YADSRTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }
};

// ---- envelope building ----

TEST_F(YADSRTest, DefaultEnvelopeAt48kHz) {
  Adsr adsr;
  const YCompiledADSR& c = adsr.SharedEnvelope;
  EXPECT_EQ(c.T0, 0.0);
  EXPECT_DOUBLE_EQ(c.T1, 480.0);
  EXPECT_DOUBLE_EQ(c.T2, 480.0);
  EXPECT_DOUBLE_EQ(c.T3, 960.0);
  EXPECT_DOUBLE_EQ(c.T4, 3360.0);
  EXPECT_DOUBLE_EQ(c.T5, 5760.0);
  const double points[][2] = {{0, 0}, {480, 1}, {960, 0.5}, {3360 - 1e-10, 0.5}, {5760, 0}};
  const YEnvelope& e = adsr.BuiltEnvelope;
  ASSERT_EQ(e.GetPointCount(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(e.GetPoint(i).x, points[i][0]) << i;
    EXPECT_DOUBLE_EQ(e.GetPoint(i).y, points[i][1]) << i;
    EXPECT_FALSE(e.GetPoint(i).Has(YEnvelopePoint::LockSides | YEnvelopePoint::Proportional));
  }
  EXPECT_EQ(e.MaxX, 5760.0);
  EXPECT_FALSE(c.TremoloOn);
  EXPECT_EQ(c.FadeInIncrement, 1.0);
}

TEST_F(YADSRTest, StageTables) {
  struct Case {
    const char* Name;
    double Delay, Attack, Hold, Decay, Sustain, HoldLevel;
    double T0, T1, T2, T3;
    int32_t Points;
    // A point expected at (x, y), or x < 0 for none.
    double X, Y;
  };
  const Case cases[] = {
      // Sustain 1 with hold level 1: no decay point, full level to the release.
      {"full sustain", 0, 0.01, 0, 0.01, 1.0, 1.0, 0, 480, 480, 960, 4, 960, -1},
      // Sustain 0: the release segment starts at (T4, 0.5).
      {"zero sustain", 0, 0.01, 0, 0.01, 0.0, 1.0, 0, 480, 480, 960, 6, 3360, 0.5},
      // A hold is at least a thousandth of the attack: 48 samples, not 0.48.
      {"short hold", 0, 1.0, 0.00001, 0.01, 0.5, 1.0, 0, 48000, 48048, 48528, 6, 48048, 1.0},
      {"all stages 0", 0, 0, 0, 0, 0.5, 1.0, 0, 0, 0, 1, 5, 1, 0.5},
      {"delay", 0.5, 0.01, 0, 0.01, 0.5, 1.0, 24000, 24480, 24480, 24960, 6, 24000, 0.0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.Name);
    Adsr adsr;
    adsr.EditedValues[YADSR::ValueDelay] = t.Delay;
    adsr.EditedValues[YADSR::ValueAttack] = t.Attack;
    adsr.EditedValues[YADSR::ValueHold] = t.Hold;
    adsr.EditedValues[YADSR::ValueDecay] = t.Decay;
    adsr.EditedValues[YADSR::ValueSustain] = t.Sustain;
    adsr.EditedValues[YADSR::ValueHoldLevel] = t.HoldLevel;
    adsr.CommitParameters();
    adsr.Update();
    const YCompiledADSR& c = adsr.SharedEnvelope;
    EXPECT_NEAR(c.T0, t.T0, 1e-6);
    EXPECT_NEAR(c.T1, t.T1, 1e-6);
    EXPECT_NEAR(c.T2, t.T2, 1e-6);
    EXPECT_NEAR(c.T3, t.T3, 1e-6);
    const YEnvelope& e = adsr.BuiltEnvelope;
    EXPECT_EQ(e.GetPointCount(), t.Points);
    bool found = false;
    for (int32_t i = 0; i < e.GetPointCount(); ++i)
      found |= std::fabs(e.GetPoint(i).x - t.X) < 1e-6 && std::fabs(e.GetPoint(i).y - t.Y) < 1e-12;
    EXPECT_EQ(found, t.Y >= 0.0);
  }
}

TEST_F(YADSRTest, TempoRoundingTable) {
  struct Case {
    int32_t Mode;
    double Tempo, T, Q;
  };
  const Case cases[] = {
      {0, 120, 0.3, 0.3},
      {1, 120, 0.3, 0.5},
      {1, 120, 0.2, 0.25},
      {1, 120, 2.0, 2.0},
      {1, 120, 0.0, 0.0},
      {2, 120, 0.5, 2.0 / 3},
      {2, 120, 0.3, 1.0 / 3},
      {2, 120, 1.0, 1.0},
      {3, 120, 0.3, 1.0 / 3},
      {4, 120, 0.1, 1.0 / 6},
      {4, 120, 0.05, 1.0 / 12},
      {7, 120, 0.3, 0.5},
      {5, 120, 0.3, 0.375},
      {6, 120, 0.3, 0.5},
      {1, 60, 0.3, 0.5},
      {7, 60, 0.3, 1.0},
      // Negative and not-a-number times are 0 (the straight search would not end).
      {1, 120, -1.0, 0.0},
      {2, 120, -0.5, 0.0},
      {4, 120, std::nan(""), 0.0},
      // Without a usable tempo nothing is rounded.
      {1, 0.0, 0.3, 0.3},
      {1, -120, 0.3, 0.3},
      {7, std::numeric_limits<double>::infinity(), 0.3, 0.3},
  };
  for (const Case& t : cases) {
    Adsr adsr;
    adsr.EnvelopeSync = t.Mode;
    adsr.SetTempo(t.Tempo);
    EXPECT_NEAR(adsr.QuantizeTime(t.T), t.Q, 1e-12) << "mode " << t.Mode << " tempo " << t.Tempo << " t " << t.T;
  }
}

TEST_F(YADSRTest, TempoSyncQuarterStretchesAttackAndSustainGap) {
  Adsr adsr;
  adsr.EnvelopeSync = 7;  // "1/4"
  adsr.Set(YADSR::ValueAttack, 0.3);
  // 60 / 120 seconds per quarter note.
  EXPECT_DOUBLE_EQ(adsr.SharedEnvelope.T1, 0.5 * kRate);
  EXPECT_DOUBLE_EQ(adsr.SharedEnvelope.T4 - adsr.SharedEnvelope.T3, 0.5 * kRate);
  // At 60 bpm the same settings double, rebuilt by the tempo change itself.
  adsr.SetTempo(60.0);
  EXPECT_DOUBLE_EQ(adsr.SharedEnvelope.T1, 1.0 * kRate);
}

TEST_F(YADSRTest, TempoChangeRebuildsOnlyWithSyncAndPostsOnce) {
  Adsr adsr;
  Counter counter;
  adsr.TempoChanged.AddHandler(&counter, &Counter::OnEvent);
  adsr.Set(YADSR::ValueAttack, 0.3);
  const int32_t stamp = adsr.BuiltEnvelope.GetChangeStamp();

  adsr.SetTempo(120.0 + 1e-11);  // below 1e-10: nothing
  EXPECT_EQ(adsr.TempoChanged.GetPendingCount(), 0);
  adsr.SetTempo(100.0);  // sync off: announced, not rebuilt
  adsr.SetTempo(90.0);   // still pending: not posted twice
  EXPECT_EQ(adsr.TempoChanged.GetPendingCount(), 1);
  EXPECT_EQ(adsr.BuiltEnvelope.GetChangeStamp(), stamp);
  YEventQueue::GetGlobal().ExecuteAll();
  EXPECT_EQ(counter.Count, 1);

  adsr.EnvelopeSync = 1;
  adsr.SetTempo(120.0);
  EXPECT_NE(adsr.BuiltEnvelope.GetChangeStamp(), stamp);
  EXPECT_DOUBLE_EQ(adsr.SharedEnvelope.T1, 0.5 * kRate);
}

TEST_F(YADSRTest, TremoloIncrements) {
  struct Case {
    const char* Name;
    int32_t Sync;
    double Tempo;
    bool RandomPhase;
    double FadeIn;
    double CyclesPerSecond;
    double FadeInSamples;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"free 6 Hz", 0, 120, false, 0.0, 6.0, 1.0},
      {"1/4", 15, 120, false, 0.0, 2.0, 1.0},
      {"1/4 T", 16, 120, false, 0.0, 3.0, 1.0},
      {"32", 1, 120, false, 0.0, 120.0 / 240.0 / 32.0, 1.0},
      {"1/64 T", 24, 120, false, 0.0, 64.0 * 1.5 * 0.5, 1.0},
      // Without a usable tempo the free rate runs.
      {"negative tempo", 15, -120, false, 0.0, 6.0, 1.0},
      {"zero tempo", 15, 0.0, false, 0.0, 6.0, 1.0},
      {"NaN tempo", 15, nan, false, 0.0, 6.0, 1.0},
      {"infinite tempo", 15, std::numeric_limits<double>::infinity(), false, 0.0, 6.0, 1.0},
      {"random phase fades in", 0, 120, true, 0.0, 6.0, 0.02 * kRate},
      {"fade-in", 0, 120, false, 0.5, 6.0, 0.5 * kRate},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.Name);
    Adsr adsr;
    adsr.TremoloSync = t.Sync;
    adsr.TremoloRandomPhase = t.RandomPhase;
    adsr.EditedValues[YADSR::ValueTremolo] = 0.5;
    adsr.EditedValues[YADSR::ValueTremoloFadeIn] = t.FadeIn;
    adsr.CommitParameters();
    adsr.Update();
    adsr.SetTempo(t.Tempo);
    const YCompiledADSR& c = adsr.SharedEnvelope;
    EXPECT_TRUE(c.TremoloOn);
    EXPECT_NEAR(c.TremoloPhaseIncrement * kRate, t.CyclesPerSecond, 1e-9);
    EXPECT_NEAR(1.0 / c.FadeInIncrement, t.FadeInSamples, 1e-6);
    EXPECT_DOUBLE_EQ(c.TremoloDepth, 0.5);
    // The fade-out follows the release: 0.05 s.
    EXPECT_DOUBLE_EQ(c.FadeOutDecrement, 1.0 / (0.05 * kRate));
  }
}

TEST_F(YADSRTest, TremoloBySustainScalesDepth) {
  Adsr adsr;
  adsr.TremoloBySustain = true;
  adsr.Set(YADSR::ValueTremolo, 0.8);
  EXPECT_DOUBLE_EQ(adsr.SharedEnvelope.TremoloDepth, 0.4);
}

TEST_F(YADSRTest, CustomShapes) {
  Adsr adsr;
  adsr.CustomShape = true;
  adsr.Update();
  const YCompiledADSR& c = adsr.SharedEnvelope;
  EXPECT_DOUBLE_EQ(c.T1, 480.0);
  EXPECT_DOUBLE_EQ(c.T3, 480.0);
  EXPECT_DOUBLE_EQ(c.T4, 480.0 + 2400.0);
  EXPECT_DOUBLE_EQ(c.T5, 480.0 + 2400.0 + 2400.0);
  // The default shapes: up to 1 at T1 / 2, 0.5 at T1, held to T4, then to 0.
  // Read through the shared compiled curve, which voices copy.
  YEnvelopeCurve& curve = adsr.SharedEnvelope.Curve;
  const double samples[][2] = {{0, 0}, {240, 1}, {480, 0.5}, {2000, 0.5}, {2880, 0.5}, {4080, 0.25}, {5280, 0}};
  for (const auto& s : samples) EXPECT_NEAR(curve.GetValue(s[0]), s[1], 1e-9) << s[0];

  // A release shape that starts at 0 is not scaled: the release starts from
  // 0. Every rebuild recompiles, whatever stamp the copied attack shape drew.
  adsr.CustomReleaseShape.Reset(0.0, 0.0);
  for (int i = 0; i < 8; ++i) {
    adsr.Update();
    EXPECT_NEAR(curve.GetValue(c.T4 + 1.0), 0.0, 1e-9);
    adsr.CustomReleaseShape.Reset(1.0, 0.0);
    adsr.Update();
    EXPECT_NEAR(curve.GetValue(c.T4 + 1.0), 0.5 - 0.5 / 2400, 1e-9);
    adsr.CustomReleaseShape.Reset(0.0, 0.0);
  }
}

TEST_F(YADSRTest, UpdateFollowsANewCustomShapeWhoseStampRepeats) {
  // Each round gives the attack shape a middle point at a new height and makes
  // the stamp drawn by the rebuild's copy of the attack shape lie k advances
  // below the stamp the shared curve was built from: one k makes the rebuilt
  // envelope's stamp equal the old one. The curve must follow every time.
  Adsr adsr;
  adsr.CustomShape = true;
  adsr.Update();
  const YCompiledADSR& c = adsr.SharedEnvelope;
  bool repeated = false;
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t stamp = adsr.BuiltEnvelope.GetChangeStamp();
    const double middle = 0.1 * (k + 1);
    adsr.CustomAttackShape.Reset(0.0, 1.0);
    adsr.CustomAttackShape.InsertPoint(1, std::make_unique<YEnvelopePoint>(0.5, middle, 0.0));
    adsr.CustomAttackShape.Validate();
    EnvelopeTest::NextDrawIs(uint32_t(stamp - k));
    adsr.Update();
    repeated |= adsr.BuiltEnvelope.GetChangeStamp() == stamp;

    YEnvelopeCurve& curve = adsr.SharedEnvelope.Curve;
    EXPECT_NEAR(curve.GetValue(c.T1 / 2), middle, 1e-9) << k;
    YEnvelopeCurve forced;
    forced.Build(adsr.BuiltEnvelope, false, true);
    for (int i = 0; i <= 64; ++i) {
      const double x = c.T5 * i / 64;
      ASSERT_EQ(curve.GetValue(x), forced.GetValue(x)) << "k " << k << " x " << x;
    }
  }
  EXPECT_TRUE(repeated) << "no round gave the rebuilt envelope its old stamp";
}

// ---- voices ----

// Levels of a voice advanced one sample at a time.
std::vector<double> Play(YADSR& adsr, YEnvelopeVoice& voice, int32_t count) {
  std::vector<double> levels;
  for (int32_t i = 0; i < count; ++i) levels.push_back(adsr.AdvanceVoice(voice, 1.0));
  return levels;
}

TEST_F(YADSRTest, DefaultVoiceClosedForm) {
  Adsr adsr;
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 0.0);
  const std::vector<double> held = Play(adsr, voice, 10000);
  EXPECT_DOUBLE_EQ(held[240], 0.5);
  EXPECT_DOUBLE_EQ(held[480], 1.0);
  EXPECT_DOUBLE_EQ(held[720], 0.75);
  EXPECT_DOUBLE_EQ(held[960], 0.5);
  EXPECT_DOUBLE_EQ(held[9999], 0.5);
  EXPECT_DOUBLE_EQ(voice.Position, 960.0);

  // Immediate release at sample 10000: from 0.5 to 0 over 2400 samples.
  adsr.Release(voice, 0.0, true);
  const std::vector<double> released = Play(adsr, voice, 2402);
  EXPECT_DOUBLE_EQ(released[0], 0.5);
  EXPECT_TRUE(voice.Released);
  EXPECT_NEAR(released[1], 0.5, 1e-9);
  EXPECT_NEAR(released[1201], 0.25, 1e-9);
  EXPECT_NEAR(released[2401], 0.0, 1e-9);
  EXPECT_GT(released[2400], 0.0);
}

TEST_F(YADSRTest, NoteOffInTheAttack) {
  struct Case {
    const char* Name;
    bool ImmediateRelease;
    double Sustain;
    // The first sample on the release curve, and its level.
    int32_t ReleasedAfter;
    double LevelAfter;
  };
  const Case cases[] = {
      // The envelope completes attack, hold and decay first.
      {"waits for the decay", false, 0.5, 961, 0.5},
      // Releases from the attack level 0.5 at sample 240 (release gain 1 against the 0.5 start).
      {"immediate, sustain 0", true, 0.0, 241, 0.5},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.Name);
    Adsr adsr;
    adsr.ImmediateRelease = t.ImmediateRelease;
    adsr.Set(YADSR::ValueSustain, t.Sustain);
    YEnvelopeVoice voice;
    adsr.Trigger(voice, 0.0);
    Play(adsr, voice, 240);
    adsr.Release(voice, 0.0, true);
    EXPECT_TRUE(voice.ReleasePending);
    const std::vector<double> levels = Play(adsr, voice, t.ReleasedAfter - 240 + 2401);
    EXPECT_TRUE(voice.Released);
    EXPECT_NEAR(levels[t.ReleasedAfter - 240], t.LevelAfter, 1e-9);
    EXPECT_NEAR(levels.back(), 0.0, 1e-9);
  }
  // With a zero sustain the release gain carries the attack level.
  Adsr adsr;
  adsr.Set(YADSR::ValueSustain, 0.0);
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 0.0);
  Play(adsr, voice, 120);  // level 0.25 next
  adsr.Release(voice, 0.0, true);
  Play(adsr, voice, 1);
  EXPECT_NEAR(voice.ReleaseGain, 0.25 / 0.5, 1e-12);
}

TEST_F(YADSRTest, ReleasePendingBeforeTheVoiceStarts) {
  Adsr adsr;
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 100.0);
  EXPECT_EQ(voice.Position, -100.0);
  adsr.Release(voice, 0.0, true);
  EXPECT_TRUE(voice.ReleasePending);
  const std::vector<double> waiting = Play(adsr, voice, 100);
  for (double level : waiting) EXPECT_EQ(level, 0.0);
  EXPECT_EQ(voice.ReleaseCountdown, 0.0);  // no countdown while waiting
  EXPECT_FALSE(voice.Released);
  Play(adsr, voice, 1);
  EXPECT_TRUE(voice.Released);
}

TEST_F(YADSRTest, TriggerRestarts) {
  struct Case {
    const char* Name;
    double Delay;
    double AttackShape;
    int32_t PlayedBefore;
    double Offset;
    double Position;  // expected after the trigger; NaN: checked by level
  };
  const Case cases[] = {
      {"legato from the sustain", 0.0, 0.0, 2000, 0.0, 240.0},
      {"during the attack", 0.0, 0.0, 100, 0.0, 100.0},
      {"during the attack, later offset", 0.0, 0.0, 100, 150.0, 100.0},
      {"delay restarts fresh", 1.0, 0.0, 60000, 32.0, -32.0},
      {"after the end", 0.0, 0.0, 0, 5.0, -5.0},
      {"curved attack by bisection", 0.0, 0.5, 2000, 0.0, std::nan("")},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.Name);
    Adsr adsr;
    adsr.EditedValues[YADSR::ValueDelay] = t.Delay;
    adsr.EditedValues[YADSR::ValueAttackShape] = t.AttackShape;
    adsr.CommitParameters();
    adsr.Update();
    YEnvelopeVoice voice;
    if (t.PlayedBefore > 0) {
      adsr.Trigger(voice, 0.0);
      Play(adsr, voice, t.PlayedBefore);
    }
    adsr.Trigger(voice, t.Offset);
    if (std::isnan(t.Position)) {
      // The new position lies on the attack where the curve is at the old level.
      EXPECT_GT(voice.Position, 0.0);
      EXPECT_LT(voice.Position, voice.T1);
      EXPECT_NEAR(adsr.AdvanceVoice(voice, 0.0), 0.5, 1e-5);
    } else {
      EXPECT_DOUBLE_EQ(voice.Position, t.Position);
    }
    EXPECT_FALSE(voice.Released);
    EXPECT_FALSE(voice.ReleasePending);
  }
}

TEST_F(YADSRTest, AudioPathAllocatesNothingOnceWarm) {
  Adsr adsr;
  adsr.EnsureTremoloShape();
  adsr.Set(YADSR::ValueTremolo, 0.3);
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 0.0);

  CountingAllocator::Scope scope;
  // Parameter changes and tempo changes rebuild on the audio thread.
  adsr.Set(YADSR::ValueSustain, 0.0);
  adsr.Set(YADSR::ValueHold, 0.2);
  adsr.Set(YADSR::ValueSmoothing, 0.4);
  adsr.Set(YADSR::ValueHoldLevel, 0.8);
  adsr.EnvelopeSync = 3;
  adsr.SetTempo(97.0);
  for (int32_t note = 0; note < 3; ++note) {
    adsr.Trigger(voice, 16.0);
    for (int32_t block = 0; block < 200; ++block) adsr.AdvanceVoice(voice, 64.0);
    adsr.Release(voice, 8.0, true);
    for (int32_t block = 0; block < 200; ++block) adsr.AdvanceVoice(voice, 64.0);
  }
  EXPECT_EQ(scope.Allocations(), 0);
}

TEST_F(YADSRTest, ReleaseOnIdleVoiceMarksItFinished) {
  Adsr adsr;
  YEnvelopeVoice voice;
  adsr.Release(voice, 0.0, true);
  EXPECT_TRUE(voice.Finished);
  EXPECT_FALSE(voice.ReleasePending);
  EXPECT_EQ(voice.Position, YEnvelopeVoice::Idle);
  EXPECT_EQ(adsr.AdvanceVoice(voice, 64.0), 0.0);
  // A finished voice starts afresh.
  adsr.Trigger(voice, 0.0);
  EXPECT_FALSE(voice.Finished);
  EXPECT_EQ(voice.Position, 0.0);
}

TEST_F(YADSRTest, TremoloSwingsAroundTheSustain) {
  Adsr adsr;
  adsr.Set(YADSR::ValueTremolo, 0.5);
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 0.0);
  // The trigger makes no shape: the voice plays the default, a sine from -1 to 1.
  EXPECT_EQ(adsr.GetTremoloShape(), nullptr);
  // The decay stays on the envelope without TremoloInDecayStage.
  const std::vector<double> decay = Play(adsr, voice, 960);
  EXPECT_DOUBLE_EQ(decay[720], 0.75);
  // One second of sustain at 6 Hz: between 0 and 1, twelve crossings of 0.5.
  const std::vector<double> sustain = Play(adsr, voice, 48000);
  double low = 1.0, high = 0.0;
  int crossings = 0;
  int side = 0;
  for (double level : sustain) {
    low = std::min(low, level);
    high = std::max(high, level);
    const int now = level > 0.5 + 1e-9 ? 1 : level < 0.5 - 1e-9 ? -1 : 0;
    if (now != 0 && side != 0 && now != side) ++crossings;
    if (now != 0) side = now;
  }
  EXPECT_NEAR(low, 0.0, 1e-3);
  EXPECT_NEAR(high, 1.0, 1e-3);
  EXPECT_GE(low, 0.0);
  // Six cycles from a zero crossing: eleven more inside the second.
  EXPECT_EQ(crossings, 11);
}

TEST_F(YADSRTest, TremoloInDecayStage) {
  Adsr adsr;
  adsr.TremoloInDecayStage = true;
  adsr.Set(YADSR::ValueTremolo, 0.5);
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 0.0);
  const std::vector<double> levels = Play(adsr, voice, 960);
  // Before the hold end the envelope alone; in the decay the tremolo dips it.
  EXPECT_DOUBLE_EQ(levels[240], 0.5);
  EXPECT_NE(levels[900], 0.5 + 0.5 * (960 - 900) / 480.0);
}

TEST_F(YADSRTest, RandomPhaseDrawsFromTheSharedState) {
  const uint64_t saved = YRandom::GetState();
  Adsr adsr;
  adsr.TremoloRandomPhase = true;
  adsr.Set(YADSR::ValueTremolo, 0.5);
  adsr.EnsureTremoloShape();  // its construction draws too
  YEnvelopeVoice a, b;
  YRandom::SetState(12345);
  adsr.Trigger(a, 0.0);
  adsr.Trigger(b, 0.0);
  EXPECT_NE(a.TremoloPhase, b.TremoloPhase);
  YRandom::SetState(12345);
  const double expected = double(uint32_t(YRandom::Step(12345) >> 16)) / 4294967295.0;
  EXPECT_DOUBLE_EQ(a.TremoloPhase, expected);
  YRandom::SetState(saved);
}

// ---- settings ----

TEST_F(YADSRTest, FreshGeneratorWritesOnlyItsTremoloShape) {
  Adsr adsr;
  YXmlNode node(YString("MIDIEnvelope"));
  adsr.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(node.GetAttributeCount(), 0);
  EXPECT_FALSE(node.HasSubItem(YString("EnvelopeAttack")));
  EXPECT_FALSE(node.HasSubItem(YString("EnvelopeRelease")));

  // The same written by a signal generator at its defaults.
  YSignalGenerator reference;
  YXmlNode expected(YString("TremoloShape"));
  reference.Store(YSettingsArchive(YSettingsArchive::Storing, expected));
  EXPECT_EQ(node.HasSubItem(YString("TremoloShape")),
            expected.GetAttributeCount() > 0 || expected.GetSubItemCount() > 0);
}

TEST_F(YADSRTest, SettingsRoundTrip) {
  Adsr source;
  for (int32_t k = 0; k < YADSR::ValueCount; ++k) {
    const YADSR::ValueInfo& info = YADSR::ValueTable[k];
    source.EditedValues[k] = info.Min + (info.Max - info.Min) * (0.1 + 0.05 * k);
  }
  source.ImmediateRelease = false;
  source.TremoloInDecayStage = source.TremoloInReleaseStage = true;
  source.TremoloRandomPhase = source.TremoloBySustain = true;
  source.TremoloSync = 16;
  source.EnvelopeSync = 3;
  YXmlNode node(YString("MIDIEnvelope"));
  source.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_EQ(node.GetAttributeText(Key("TempoSync"), YString()), YString("1/4 T"));
  EXPECT_EQ(node.GetAttributeText(Key("ADSRTempoSync"), YString()), YString("Straight & Triplets (8)"));
  ASSERT_TRUE(node.HasAttribute(Key("ImmediateRelease")));
  EXPECT_EQ(node.GetAttribute().GetInt(), 0);

  Adsr target;
  target.Store(YSettingsArchive(0, node));
  for (int32_t k = 0; k < YADSR::ValueCount; ++k) {
    EXPECT_DOUBLE_EQ(target.EditedValues[k], source.EditedValues[k]) << k;
    EXPECT_DOUBLE_EQ(target.ActiveValues[k], source.EditedValues[k]) << k;
  }
  EXPECT_FALSE(target.ImmediateRelease);
  EXPECT_TRUE(target.TremoloInDecayStage && target.TremoloInReleaseStage);
  EXPECT_TRUE(target.TremoloRandomPhase && target.TremoloBySustain);
  EXPECT_EQ(target.TremoloSync, 16);
  EXPECT_EQ(target.EnvelopeSync, 3);
  EXPECT_NE(target.RebuildNeeded, 0);
  const YCompiledADSR& c = target.SharedEnvelope;
  EXPECT_NEAR(c.T1 - c.T0, target.QuantizeTime(target.ActiveValues[YADSR::ValueAttack]) * kRate, 1e-6);
}

TEST_F(YADSRTest, CustomShapeWritesOnlyAttackAndRelease) {
  Adsr source;
  source.CustomShape = true;
  source.EditedValues[YADSR::ValueAttack] = 0.2;
  source.EditedValues[YADSR::ValueSustain] = 0.9;
  source.EditedValues[YADSR::ValueDecay] = 2.0;
  source.CustomReleaseShape.Reset(1.0, 0.25);
  YXmlNode node(YString("MIDIEnvelope"));
  source.Store(YSettingsArchive(YSettingsArchive::Storing, node));
  EXPECT_TRUE(node.HasAttribute(Key("Attack")));
  EXPECT_TRUE(node.HasAttribute(Key("CustomShape")));
  for (const char* key :
       {"Delay", "Hold", "HoldLevel", "Decay", "AttackShape", "DecayShape", "ReleaseShape", "Sustain", "Smoothing"})
    EXPECT_FALSE(node.HasAttribute(Key(key))) << key;
  EXPECT_TRUE(node.HasSubItem(YString("EnvelopeAttack")));
  EXPECT_TRUE(node.HasSubItem(YString("EnvelopeRelease")));

  // Reading leaves the nine stage values as they are and takes the shapes.
  Adsr target;
  target.EditedValues[YADSR::ValueDecay] = 3.0;
  target.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(target.CustomShape);
  EXPECT_DOUBLE_EQ(target.EditedValues[YADSR::ValueAttack], 0.2);
  EXPECT_DOUBLE_EQ(target.EditedValues[YADSR::ValueDecay], 3.0);
  ASSERT_EQ(target.CustomReleaseShape.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(target.CustomReleaseShape.GetPoint(1).y, 0.25);

  // A document without the switch resets drawn shapes to their defaults.
  YXmlNode plain(YString("MIDIEnvelope"));
  target.Store(YSettingsArchive(0, plain));
  EXPECT_FALSE(target.CustomShape);
  ASSERT_EQ(target.CustomReleaseShape.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(target.CustomReleaseShape.GetPoint(1).y, 0.0);
  ASSERT_EQ(target.CustomAttackShape.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(target.CustomAttackShape.GetPoint(1).y, 1.0);
  EXPECT_DOUBLE_EQ(target.CustomAttackShape.GetPoint(2).y, 0.5);
}

TEST_F(YADSRTest, KeywordsAndDefaultsWhenReading) {
  struct Case {
    const char* Key;
    const char* Text;
    int32_t TremoloSync, EnvelopeSync;
  };
  const Case cases[] = {
      {"TempoSync", "1/4 T", 16, 0},
      {"ADSRTempoSync", "straight", 0, 1},
      {"ADSRTempoSync", "1/32", 0, 0},
      {"TempoSync", "", 0, 0},
  };
  for (const Case& t : cases) {
    Adsr adsr;
    adsr.TremoloSync = adsr.EnvelopeSync = 5;
    YXmlNode node(YString("MIDIEnvelope"));
    node.SetAttribute(Key(t.Key), YVariant(YString::FromCString(t.Text)));
    adsr.Store(YSettingsArchive(0, node));
    EXPECT_EQ(adsr.TremoloSync, t.TremoloSync) << t.Text;
    EXPECT_EQ(adsr.EnvelopeSync, t.EnvelopeSync) << t.Text;
  }
  // The default tremolo rate within 1e-10 is not written.
  for (double delta : {1e-11, -1e-11}) {
    Adsr adsr;
    adsr.EditedValues[YADSR::ValueTremoloRate] = 0.7781512503836436 + delta;
    YXmlNode node(YString("MIDIEnvelope"));
    adsr.Store(YSettingsArchive(YSettingsArchive::Storing, node));
    EXPECT_FALSE(node.HasAttribute(Key("TremoloRate")));
  }
}

TEST_F(YADSRTest, CraftedDocumentsAreLimited) {
  const double nan = std::nan("");
  struct Case {
    const char* Name;
    const char* Key;
    double Value;
    int32_t Index;
    double Expected;
  };
  const Case cases[] = {
      {"negative attack", "Attack", -5.0, YADSR::ValueAttack, 0.0},
      {"negative delay", "Delay", -1e300, YADSR::ValueDelay, 0.0},
      {"huge release", "Release", 1e300, YADSR::ValueRelease, 10.0},
      {"NaN hold", "Hold", nan, YADSR::ValueHold, 0.0},
      {"sustain above 1", "Sustain", 4.0, YADSR::ValueSustain, 1.0},
      {"shape below -1", "AttackShape", -7.0, YADSR::ValueAttackShape, -1.0},
      {"rate above 2", "TremoloRate", 50.0, YADSR::ValueTremoloRate, 2.0},
      {"negative fade-in", "TremoloFadeIn", -3.0, YADSR::ValueTremoloFadeIn, 0.0},
  };
  for (const Case& t : cases) {
    for (const char* sync : {"Straight", "Straight & Triplets (4)", "Straight & Triplets (16)", "1/16"}) {
      SCOPED_TRACE(std::string(t.Name) + ", " + sync);
      Adsr adsr;
      YXmlNode node(YString("MIDIEnvelope"));
      node.SetAttribute(Key(t.Key), YVariant(t.Value));
      node.SetAttribute(Key("ADSRTempoSync"), YVariant(YString::FromCString(sync)));
      adsr.Store(YSettingsArchive(0, node));  // builds: must end
      EXPECT_DOUBLE_EQ(adsr.EditedValues[t.Index], t.Expected);
      EXPECT_TRUE(std::isfinite(adsr.SharedEnvelope.T5));
      YEnvelopeVoice voice;
      adsr.Trigger(voice, 0.0);
      EXPECT_TRUE(std::isfinite(adsr.AdvanceVoice(voice, 64.0)));
    }
  }
}

TEST_F(YADSRTest, CustomShapeWithoutItsShapesStillBuilds) {
  Adsr adsr;
  YXmlNode node(YString("MIDIEnvelope"));
  node.SetAttribute(Key("CustomShape"), YVariant(true));
  adsr.Store(YSettingsArchive(0, node));
  EXPECT_TRUE(adsr.CustomShape);
  // Reading adds the two elements and takes the shapes from them.
  EXPECT_TRUE(node.HasSubItem(YString("EnvelopeAttack")));
  EXPECT_TRUE(node.HasSubItem(YString("EnvelopeRelease")));
  EXPECT_DOUBLE_EQ(adsr.SharedEnvelope.T1, 480.0);
  YEnvelopeVoice voice;
  adsr.Trigger(voice, 0.0);
  for (int32_t block = 0; block < 100; ++block) EXPECT_TRUE(std::isfinite(adsr.AdvanceVoice(voice, 64.0)));
}

TEST_F(YADSRTest, RandomPresetPostProcessing) {
  const uint64_t saved = YRandom::GetState();
  int off = 0;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    Adsr adsr;
    adsr.Set(YADSR::ValueTremolo, 0.5);
    YRandom::SetState(seed);
    const bool keeps = (uint32_t(YRandom::Step(seed) >> 16) % 3) == 0;
    adsr.PostProcessRandom();
    const double expected = keeps ? 0.5 : 0.0;
    EXPECT_EQ(adsr.EditedValues[YADSR::ValueTremolo], expected);
    EXPECT_EQ(adsr.ActiveValues[YADSR::ValueTremolo], expected);
    EXPECT_EQ(adsr.SharedEnvelope.TremoloOn, keeps);
    off += keeps ? 0 : 1;
  }
  EXPECT_GT(off, 10);
  YRandom::SetState(saved);
}

TEST_F(YADSRTest, GeneratorChangesNotifyAndEventsAreIndexed) {
  Adsr adsr;
  Counter counter;
  adsr.ValueChanged[YADSR::ValueAttack].AddHandler(&counter, &Counter::OnEvent);
  adsr.SetValue(YADSR::ValueAttack, 0.5);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(adsr.ActiveValues[YADSR::ValueAttack], 0.5);
  EXPECT_EQ(&adsr.GetEvent(YADSR::EventParameterRelay), &adsr.ChangeEvent);
  EXPECT_EQ(&adsr.GetEvent(YADSR::EventTempoChanged), &adsr.TempoChanged);
  EXPECT_EQ(&adsr.GetEvent(3), &adsr.ValueChanged[3]);
}

}  // namespace
