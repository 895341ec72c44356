#include "modulation/YADSRParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/YEventQueue.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "modulation/YVoiceModulationContext.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// A generator with the values a modulator's reset gives it, and its set; the
// set is declared after the generator, so its parameters go first.
struct Section {
  Section() {
    Generator.EditedValues[YADSR::ValueAttack] = Generator.ActiveValues[YADSR::ValueAttack] = 0.02;
    Generator.EditedValues[YADSR::ValueRelease] = Generator.ActiveValues[YADSR::ValueRelease] = 0.2;
    Generator.EditedValues[YADSR::ValueSustain] = Generator.ActiveValues[YADSR::ValueSustain] = 1.0;
  }
  YADSR Generator;
  YADSRParameters Set;
};

struct Counter : YEventReceiver {
  int Count = 0;
  void OnEvent(YEventArgs*) { ++Count; }
};

class YADSRParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }
};

TEST_F(YADSRParametersTest, CreatesTheFourteenParametersInOrder) {
  Section s;
  s.Set.HostOrderBase = 7;
  s.Set.Initialize(s.Generator, YString("LFO 1 - Envelope"));
  EXPECT_EQ(s.Generator.OwnerParameters, &s.Set);
  EXPECT_EQ(s.Set.Generator, &s.Generator);
  struct Row {
    const char* Name;
    const char* Identifier;
    double Min, Max, Default;
  };
  const Row rows[] = {
      {"Delay", "Delay", 0, 10, 0},
      {"Attack", "Attack", 0, 10, 0.02},
      {"Hold", "Hold", 0, 10, 0},
      {"Decay", "Decay", 0, 10, 0.01},
      {"Release", "Release", 0, 10, 0.2},
      {"Tremolo fade-in", "TremoloFadeIn", 0, 10, 0},
      {"Sustain", "Sustain", 0, 1, 1},
      {"Smoothing", "Smoothing", 0, 1, 0},
      {"Hold level", "HoldLevel", 0, 1, 1},
      {"Tremolo", "Tremolo", 0, 1, 0},
      {"Attack shape", "AttackShape", -1, 1, 0},
      {"Decay shape", "DecayShape", -1, 1, 0},
      {"Release shape", "ReleaseShape", -1, 1, 0},
      {"Tremolo rate", "TremoloRate", -2, 2, std::log10(6.0)},
  };
  std::vector<YContinuousParameter*> visited;
  s.Set.ForEachParameter([&](YContinuousParameter& p) { visited.push_back(&p); });
  ASSERT_EQ(visited.size(), 14u);
  for (int32_t k = 0; k < YADSR::ValueCount; ++k) {
    SCOPED_TRACE(rows[k].Name);
    YContinuousParameter* p = s.Set.GetParameter(k);
    ASSERT_EQ(p, visited[k]);
    EXPECT_EQ(Utf8(p->GetDisplayName(false)), rows[k].Name);
    EXPECT_EQ(Utf8(YString::FromString4(p->GetIdentifier())), rows[k].Identifier);
    EXPECT_EQ(p->GetDoubleValue().GetMin(), rows[k].Min);
    EXPECT_EQ(p->GetDoubleValue().GetMax(), rows[k].Max);
    EXPECT_NEAR(p->GetDoubleValue().GetDefault(), rows[k].Default, 1e-15);
    EXPECT_EQ(p->GetHostOrder(), 7);
    // The value lives in the edited block, the processing number in the active one.
    EXPECT_EQ(&p->GetDoubleValue().GetStore().Get<double>(), &s.Generator.EditedValues[k]);
    EXPECT_EQ(&p->GetProcessingStore().Get<double>(), &s.Generator.ActiveValues[k]);
  }
}

TEST_F(YADSRParametersTest, ShowsTheModulatorDefaults) {
  Section s;
  s.Set.Initialize(s.Generator, YString());
  const struct {
    int32_t Index;
    const char* Text;
  } cases[] = {
      {YADSR::ValueAttack, "20 ms"},    {YADSR::ValueRelease, "200 ms"},       {YADSR::ValueDecay, "10 ms"},
      {YADSR::ValueSustain, "0.00 dB"}, {YADSR::ValueTremoloRate, "6.000 Hz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(s.Set.GetParameter(c.Index)->GetValueText()), c.Text);
  }
}

TEST_F(YADSRParametersTest, WithoutOptionZeroTheTremoloAndHoldStayOut) {
  Section s;
  s.Set.Options = 0;
  s.Set.Initialize(s.Generator, YString());
  int count = 0;
  s.Set.ForEachParameter([&](YContinuousParameter&) { ++count; });
  EXPECT_EQ(count, 10);
  for (int32_t k : {YADSR::ValueTremoloFadeIn, YADSR::ValueHoldLevel, YADSR::ValueTremolo, YADSR::ValueTremoloRate})
    EXPECT_EQ(s.Set.GetParameter(k), nullptr) << k;
  EXPECT_EQ(s.Set.Parameters.Tremolo.NotifyEvent.GetHandlerCount(), 0);
}

TEST_F(YADSRParametersTest, ChangesReachTheGenerator) {
  Section s;
  s.Set.Initialize(s.Generator, YString());
  YContinuousParameter& release = *s.Set.GetParameter(YADSR::ValueRelease);

  // The parameter's value is the edited release.
  release.SetNormalized(1.0);
  EXPECT_EQ(s.Generator.EditedValues[YADSR::ValueRelease], 10.0);
  EXPECT_EQ(s.Generator.ActiveValues[YADSR::ValueRelease], 0.2);

  // Applying it to the target moves the active release and marks the generator.
  s.Generator.RebuildNeeded = 0;
  release.SetProcessingNormalized(1.0);
  EXPECT_EQ(s.Generator.ActiveValues[YADSR::ValueRelease], 10.0);
  EXPECT_EQ(s.Generator.RebuildNeeded, 1);

  // A commit of any one parameter copies all fourteen edited values.
  s.Generator.EditedValues[YADSR::ValueHold] = 1.5;
  s.Generator.EditedValues[YADSR::ValueTremoloRate] = -1.0;
  s.Set.GetParameter(YADSR::ValueSmoothing)->CommitProcessingValue();
  for (int32_t k = 0; k < YADSR::ValueCount; ++k)
    EXPECT_EQ(s.Generator.ActiveValues[k], s.Generator.EditedValues[k]) << k;
}

TEST_F(YADSRParametersTest, GeneratorChangesNotifyTheParameter) {
  Section s;
  s.Set.Initialize(s.Generator, YString());
  Counter parameterChanges, relayed;
  s.Set.Parameters.Attack.NotifyEvent.AddHandler(&parameterChanges, &Counter::OnEvent);
  s.Generator.ChangeEvent.AddHandler(&relayed, &Counter::OnEvent);
  s.Generator.SetValue(YADSR::ValueAttack, 0.5);
  EXPECT_EQ(parameterChanges.Count, 1);
  EXPECT_EQ(relayed.Count, 1);
  EXPECT_EQ(s.Set.Parameters.Attack.GetNumber(), 0.5);
}

TEST_F(YADSRParametersTest, StoredShapesAreLimitedToTheirRange) {
  Section s;
  s.Set.Initialize(s.Generator, YString());
  YContinuousParameter& shape = *s.Set.GetParameter(YADSR::ValueAttackShape);
  for (double stored : {-1.0, 1.0, -1.5}) {
    YXmlNode node(YString("settings"));
    node.SetAttribute(YHashedName::FromAscii("value"), YVariant(stored));
    shape.SerializeValue(YSettingsArchive(YSettingsArchive::CurrentNaming, node), YString("value"), 0.0);
    EXPECT_EQ(s.Generator.EditedValues[YADSR::ValueAttackShape], std::max(stored, -1.0));
    EXPECT_EQ(s.Generator.ActiveValues[YADSR::ValueAttackShape], std::max(stored, -1.0));
  }
}

}  // namespace

// ---- voices with a modulation context ----

namespace {

// Moves every value a quarter of the knob's travel up.
class QuarterUp : public YParameterModulationBase {
 public:
  void Serialize(const YSettingsArchive&) override {}
  double ApplyToValue(double x, YVoiceModulationContext*, int32_t) override { return std::min(x + 0.25, 1.0); }
};

// The value a quarter of the knob's travel above v.
double QuarterAbove(const YContinuousParameter& parameter, double v) {
  const YDoubleValue& value = parameter.GetDoubleValue();
  const double range = value.GetMax() - value.GetMin();
  const double knob = value.CurveToNormalized((v - value.GetMin()) / range) + 0.25;
  return value.GetMin() + value.CurveFromNormalized(std::min(knob, 1.0)) * range;
}

struct ModulatedSection : Section {
  ModulatedSection() {
    Generator.SampleRate = 48000.0;
    Set.Initialize(Generator, YString());
    Generator.Update();
  }
  void Modulate(int32_t index) {
    YContinuousParameter& p = *Set.GetParameter(index);
    p.SetModulation(std::make_unique<QuarterUp>());
    p.SetModulationOn(true);
  }
};

}  // namespace

TEST_F(YADSRParametersTest, TriggerWithContextBuildsTheVoicesOwnEnvelope) {
  ModulatedSection s;
  s.Modulate(YADSR::ValueAttack);
  YVoiceModulationContext context(1);
  YEnvelopeVoice voice;
  s.Generator.Trigger(voice, 0.0, &context);
  ASSERT_TRUE(voice.HasOwnValues);
  const double attack = QuarterAbove(*s.Set.GetParameter(YADSR::ValueAttack), 0.02);
  EXPECT_DOUBLE_EQ(voice.OwnValues[YADSR::ValueAttack], attack);
  EXPECT_DOUBLE_EQ(voice.OwnValues[YADSR::ValueRelease], 0.2);
  EXPECT_DOUBLE_EQ(voice.T1, attack * 48000.0);
  EXPECT_DOUBLE_EQ(s.Generator.SharedEnvelope.T1, 0.02 * 48000.0);
  // The voice plays its own curve: full level at its own attack end.
  for (int32_t i = 0; i < int32_t(voice.T1); ++i) s.Generator.AdvanceVoice(voice, 1.0);
  EXPECT_NEAR(s.Generator.AdvanceVoice(voice, 0.0), 1.0, 1e-3);

  // Without a context the voice copies the shared envelope.
  YEnvelopeVoice plain;
  s.Generator.Trigger(plain, 0.0);
  EXPECT_FALSE(plain.HasOwnValues);
  EXPECT_DOUBLE_EQ(plain.T1, 0.02 * 48000.0);
}

TEST_F(YADSRParametersTest, ReleaseWithContextRebuildsAModulatedRelease) {
  ModulatedSection s;
  YVoiceModulationContext context(1);
  YEnvelopeVoice voice;
  s.Generator.Trigger(voice, 0.0, &context);
  for (int32_t i = 0; i < 100; ++i) s.Generator.AdvanceVoice(voice, 1.0);
  const double t5 = voice.T5;

  // Release is not modulated yet: nothing is rebuilt.
  YEnvelopeVoice unmodulated;
  s.Generator.Trigger(unmodulated, 0.0, &context);
  s.Generator.Release(unmodulated, 0.0, true, &context);
  EXPECT_DOUBLE_EQ(unmodulated.T5, t5);

  s.Modulate(YADSR::ValueRelease);
  s.Generator.Release(voice, 0.0, true, &context);
  const double release = QuarterAbove(*s.Set.GetParameter(YADSR::ValueRelease), 0.2);
  EXPECT_DOUBLE_EQ(voice.OwnValues[YADSR::ValueRelease], release);
  EXPECT_DOUBLE_EQ(voice.T5 - voice.T4, release * 48000.0);
  EXPECT_EQ(voice.Position, 100.0);
  EXPECT_TRUE(voice.ReleasePending);
}

TEST_F(YADSRParametersTest, RandomPhaseWithContextDrawsFromTheContext) {
  ModulatedSection s;
  s.Generator.TremoloRandomPhase = true;
  s.Generator.EnsureTremoloShape();
  YVoiceModulationContext context;
  context.SetDriftGenerator(777);
  const uint64_t global = YRandom::GetState();
  YEnvelopeVoice voice;
  s.Generator.Trigger(voice, 0.0, &context);
  EXPECT_EQ(YRandom::GetState(), global);
  EXPECT_EQ(context.GetDriftGenerator(), YRandom::Step(777));
  EXPECT_DOUBLE_EQ(voice.TremoloPhase, double(uint32_t(YRandom::Step(777) >> 16)) / 4294967295.0);
}
