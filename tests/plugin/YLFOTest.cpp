// The plug-in's modulators: creation, the parameter table Reset gives them,
// restoring targets on disable, the active flag, the target slots and the
// shape section's block.

#include "plugin/YLFO.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/YEventQueue.h"
#include "LFOTestPlugin.h"
#include "params/ValueTestText.h"
#include "params/YMultiParameter.h"
#include "plugin/YParameterList.h"

namespace {

std::string Text(const YString& text) { return Utf8(text); }

// Counts the firings of the events it is added to.
struct Counter : YEventReceiver {
  explicit Counter(int32_t& count) : Count(count) {}
  void On(YEventArgs*) { ++Count; }
  int32_t& Count;
};

// ---- creation ----

TEST_F(LFOTest, CreatesTheCountedModulatorsWithAndWithoutAudioInput) {
  for (int32_t inputs : {0, 1}) {
    LFOPlugin plugin(2, inputs);
    plugin.Initialize();
    ASSERT_EQ(plugin.Modulators.size(), 2u) << inputs;
    EXPECT_EQ(plugin.ModulatorTotal, 2);
    for (int32_t i = 0; i < 2; ++i) {
      YAudioPlugin::YLFO& lfo = plugin.Lfo(i);
      EXPECT_EQ(lfo.Index, i);
      EXPECT_EQ(lfo.GetPlugin(), &plugin);
      EXPECT_GE(plugin.Listeners.IndexOf(&lfo), 0);
      EXPECT_GE(plugin.LinkSources.IndexOf(&lfo), 0);
    }
    EXPECT_EQ(Text(plugin.Lfo(0).GetGroupName()), "Modulators - Mod 1");
    EXPECT_EQ(Text(plugin.Lfo(1).GetGroupName()), "Modulators - Mod 2");
    EXPECT_EQ(Text(plugin.Lfo(0).GetElementName()), "LFO0");
    EXPECT_EQ(Text(plugin.Lfo(1).GetElementName()), "LFO1");
  }
}

TEST_F(LFOTest, APlugInThatAsksForNoneCreatesNone) {
  LFOPlugin plugin(0);
  plugin.Initialize();
  EXPECT_TRUE(plugin.Modulators.empty());
  EXPECT_EQ(plugin.ModulatorsEnabled, 0);
}

TEST_F(LFOTest, HostOrderBaseFollowsTheLateModulatorIndex) {
  struct Case {
    int32_t FirstWide;
    int32_t Base[3];
    int32_t ShapeBase[3];
  };
  const Case cases[] = {
      {0x7FFFFFFF, {0, 0, 0}, {5, 5, 5}},
      {0, {90000, 90000, 90000}, {90000, 90000, 90000}},
      {2, {0, 0, 90000}, {5, 5, 90000}},
  };
  for (const Case& c : cases) {
    LFOPlugin plugin(3, 1, c.FirstWide);
    plugin.Initialize();
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(plugin.Lfo(i).HostOrderBase, c.Base[i]) << c.FirstWide << " " << i;
      EXPECT_EQ(plugin.Lfo(i).ShapeSection.HostOrderBase, c.ShapeBase[i]) << c.FirstWide << " " << i;
    }
  }
}

TEST_F(LFOTest, ANewModulatorIsDisabledNormalAtOneHertzWithoutLinksOrDetector) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  EXPECT_FALSE(lfo.IsEnabled());
  EXPECT_EQ(lfo.Mode, YAudioPlugin::YLFO::ModeNormal);
  EXPECT_STREQ(YAudioPlugin::YLFO::ModeNames[lfo.Mode], "Normal");
  EXPECT_DOUBLE_EQ(lfo.Frequency.GetNumber(), 1.0);
  EXPECT_DOUBLE_EQ(lfo.Frequency.GetDoubleValue().GetMin(), 0.001);
  EXPECT_DOUBLE_EQ(lfo.Frequency.GetDoubleValue().GetMax(), 100.0);
  EXPECT_EQ(lfo.GetLinks().GetCount(), 0);
  EXPECT_EQ(lfo.Detector, nullptr);
  EXPECT_DOUBLE_EQ(lfo.ModulatorPhase, 1.0);
  EXPECT_FALSE(lfo.ShapeGenerator.Assignable);
  EXPECT_EQ(lfo.ShapeSection.GetBlock(), nullptr);
  EXPECT_FALSE(lfo.HasTargets());
  // The envelope: no immediate release, 20 ms attack, 200 ms release, full
  // sustain, and its parameters bound to the generator.
  YADSR& adsr = lfo.Envelope.ADSR;
  EXPECT_FALSE(adsr.ImmediateRelease);
  EXPECT_DOUBLE_EQ(adsr.EditedValues[YADSR::ValueAttack], 0.02);
  EXPECT_DOUBLE_EQ(adsr.ActiveValues[YADSR::ValueRelease], 0.2);
  EXPECT_DOUBLE_EQ(adsr.EditedValues[YADSR::ValueSustain], 1.0);
  YContinuousParameter* attack = lfo.Envelope.ADSRParameters.GetParameter(YADSR::ValueAttack);
  ASSERT_NE(attack, nullptr);
  EXPECT_DOUBLE_EQ(attack->GetNumber(), 0.02);
  EXPECT_NE(lfo.Envelope.ADSRParameters.GetParameter(YADSR::ValueTremoloRate), nullptr);
  EXPECT_EQ(adsr.OwnerParameters, &lfo.Envelope.ADSRParameters);
}

// ---- the parameter table ----

TEST_F(LFOTest, ResetGivesTheDisplaysOfTheTable) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  YLFOPitchSection& pitch = lfo.Pitch;
  EXPECT_EQ(Text(pitch.FFTSize.GetValueText()), "4096");
  for (int32_t exponent = 8; exponent <= 14; ++exponent) {
    pitch.FFTSize.GetIntValue().SetNumber(exponent);
    EXPECT_EQ(Text(pitch.FFTSize.GetValueText()), std::to_string(1 << exponent));
  }
  EXPECT_EQ(pitch.FFTSize.GetIntValue().GetMin(), 8);
  EXPECT_EQ(pitch.FFTSize.GetIntValue().GetMax(), 14);
  EXPECT_EQ(Text(pitch.ShiftCents.GetValueText()), "0");
  pitch.ShiftCents.GetDoubleValue().SetNumber(12.34);
  EXPECT_EQ(Text(pitch.ShiftCents.GetValueText()), "+12.3");
  for (YPhaseParameter* phase : {&lfo.Follower.Phase, &lfo.Envelope.Phase, &lfo.Random.Phase}) {
    EXPECT_EQ(Text(phase->GetValueText()), "270\u00b0 (75.0%)");
  }
  for (YParameter* band : std::initializer_list<YParameter*>{&lfo.Follower.BandpassMin, &lfo.Follower.BandpassMax,
                                                             &lfo.Envelope.BandpassMin, &lfo.Envelope.BandpassMax}) {
    EXPECT_EQ(Text(band->GetValueText()), "Off");
  }
  EXPECT_EQ(Text(pitch.PitchDetectionMode.GetValueText()), "Robust");
  EXPECT_EQ(pitch.PitchDetectionMode.GetStepCount(), 3);
  EXPECT_EQ(pitch.PitchDetectionMode.GetHostOrder(), 160500);
  EXPECT_NEAR(std::pow(10.0, pitch.MinRecognizedFrequency.GetNumber()), 50.0, 1e-9);
  EXPECT_NEAR(std::pow(10.0, pitch.MaxRecognizedFrequency.GetNumber()), 1000.0, 1e-9);
  EXPECT_EQ(Text(lfo.Follower.Threshold.GetValueText()), "-32.0 dB");
  EXPECT_DOUBLE_EQ(lfo.Follower.BandpassQ.GetNumber(), 0.7071067811865476);
  EXPECT_EQ(Text(lfo.Follower.BandpassQ.GetValueText()), "0.7071");
  EXPECT_NE(lfo.Follower.Delay.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_EQ(lfo.Follower.Attack.GetFlagsA() & YParameter::FlagImmediate, 0);
  EXPECT_TRUE(lfo.Follower.Attack.GetDescription().IsEmpty());
  EXPECT_FALSE(lfo.Envelope.Trigger.GetDescription().IsEmpty());
  EXPECT_DOUBLE_EQ(lfo.Random.Speed.GetDoubleValue().GetMin(), -10.0);
  EXPECT_DOUBLE_EQ(lfo.Random.Smoothness.GetNumber(), 1.0);
}

TEST_F(LFOTest, RowsOfTheAudioInputExistOnlyWithOne) {
  for (int32_t inputs : {0, 1}) {
    LFOPlugin plugin(1, inputs);
    plugin.Initialize();
    YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
    const bool audio = inputs != 0;
    // Always named.
    for (YParameter* always :
         std::initializer_list<YParameter*>{&lfo.Enabled, &lfo.Frequency, &lfo.SideChain, &lfo.MIDIResetParameter,
                                            &lfo.Envelope.LFOModulation, &lfo.Envelope.Trigger, &lfo.Envelope.Phase,
                                            &lfo.Envelope.IntervalSize, &lfo.Random.LFOModulation, &lfo.Random.Speed,
                                            &lfo.Random.Smoothness, &lfo.Random.Phase, &lfo.Random.IntervalSize}) {
      EXPECT_FALSE(always->GetDisplayName(false).IsEmpty()) << inputs;
    }
    for (YParameter* only :
         std::initializer_list<YParameter*>{&lfo.Follower.LevelMin, &lfo.Follower.BandpassQ, &lfo.PitchModulation,
                                            &lfo.Envelope.ThresholdOn, &lfo.Envelope.RMSLength, &lfo.Pitch.FFTSize,
                                            &lfo.Pitch.AutoTuneDepth}) {
      EXPECT_EQ(only->GetDisplayName(false).IsEmpty(), !audio) << inputs;
    }
    EXPECT_EQ(lfo.Envelope.TriggerSource,
              audio ? YLFOEnvelopeSection::TriggerAudio : YLFOEnvelopeSection::TriggerMIDI);
    EXPECT_FALSE(lfo.Random.EachTargetDifferent);
    EXPECT_FALSE(lfo.Random.SyncToLFO);
    EXPECT_FALSE(lfo.Random.TrueRandom);
  }
}

TEST_F(LFOTest, ResetDeletesLinksAndPutsAnExistingDetectorBack) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  AddLink(lfo, 0);
  lfo.Mode = YAudioPlugin::YLFO::ModePitch;
  lfo.Detector = std::make_unique<YModulatorDetector>();
  lfo.Detector->LevelSettings.Attack = 0.5;
  lfo.FollowerDetectorDirty = true;
  static_cast<YModulationSource&>(lfo).Reset();
  EXPECT_EQ(lfo.GetLinks().GetCount(), 0);
  EXPECT_EQ(lfo.Mode, YAudioPlugin::YLFO::ModeNormal);
  ASSERT_NE(lfo.Detector, nullptr);
  EXPECT_DOUBLE_EQ(lfo.Detector->LevelSettings.Attack, YLevelDetectorSettings{}.Attack);
  EXPECT_FALSE(lfo.FollowerDetectorDirty);
}

// ---- timing flags ----

TEST_F(LFOTest, TimingChangesSetOnlyTheirSectionsFlag) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  struct Case {
    YParameter* Parameter;
    bool Follower;
    bool Envelope;
  };
  const Case cases[] = {
      {&lfo.Follower.Attack, true, false},       {&lfo.Follower.Release, true, false},
      {&lfo.Follower.Hold, true, false},         {&lfo.Follower.RMSLength, true, false},
      {&lfo.Follower.Delay, true, false},        {&lfo.Follower.Phase, false, false},
      {&lfo.Follower.LevelMin, false, false},    {&lfo.Follower.BandpassQ, false, false},
      {&lfo.Envelope.DetectorHold, false, true}, {&lfo.Envelope.DetectorAttack, false, true},
      {&lfo.Envelope.RMSLength, false, true},    {&lfo.Envelope.ThresholdOn, false, false},
  };
  for (const Case& c : cases) {
    lfo.FollowerDetectorDirty = false;
    lfo.EnvelopeDetectorDirty = false;
    // A change as the host or a link makes it: the value, then the
    // processing side.
    c.Parameter->SetNormalized(c.Parameter->GetNormalized() > 0.5 ? 0.25 : 0.75);
    c.Parameter->SetProcessingNormalized(c.Parameter->GetNormalized());
    EXPECT_EQ(lfo.FollowerDetectorDirty, c.Follower) << Text(c.Parameter->GetDisplayName(false));
    EXPECT_EQ(lfo.EnvelopeDetectorDirty, c.Envelope) << Text(c.Parameter->GetDisplayName(false));
  }
}

// ---- "Enabled" ----

class LFOEnabledTest : public LFOTest {
 protected:
  LFOEnabledTest() {
    Plugin.Initialize();
    MixIndex = Plugin.IndexOf(Plugin.Mix);
    ToneIndex = Plugin.IndexOf(Plugin.Tone);
  }
  void Enable(bool on) { Lfo().Enabled.SetNormalized(on ? 1.0 : 0.0); }
  YAudioPlugin::YLFO& Lfo() { return Plugin.Lfo(0); }

  LFOPlugin Plugin{1};
  int32_t MixIndex = -1;
  int32_t ToneIndex = -1;
};

TEST_F(LFOEnabledTest, WithoutRestoreNoTargetChanges) {
  YParameterLink& link = AddLink(Lfo(), MixIndex);
  Plugin.Mix.SetNormalized(0.3);
  Enable(true);
  Plugin.Mix.SetNormalized(0.8);
  Enable(false);
  EXPECT_DOUBLE_EQ(Plugin.Mix.GetNormalized(), 0.8);
  EXPECT_DOUBLE_EQ(link.ValueBackup, -1.0);
}

TEST_F(LFOEnabledTest, RestoreRecordsOnSwitchingOnAndWritesBackEnabledLinksOnly) {
  Lfo().RestoreWhenDisabled = true;
  YParameterLink& mix = AddLink(Lfo(), MixIndex);
  YParameterLink& tone = AddLink(Lfo(), ToneIndex);
  YParameterLink& nowhere = AddLink(Lfo(), 1000);
  Plugin.Mix.SetNormalized(0.3);
  Plugin.Tone.SetNormalized(0.4);
  Enable(true);
  EXPECT_DOUBLE_EQ(mix.ValueBackup, 0.3);
  EXPECT_DOUBLE_EQ(tone.ValueBackup, 0.4);
  EXPECT_DOUBLE_EQ(nowhere.ValueBackup, 0.0);
  // A link added while on has no recorded value and is left alone.
  YParameterLink& late = AddLink(Lfo(), ToneIndex);
  EXPECT_DOUBLE_EQ(late.ValueBackup, -1.0);
  tone.ParameterEnabled = false;
  Plugin.Mix.SetNormalized(0.9);
  Plugin.Tone.SetNormalized(0.9);
  Enable(false);
  EXPECT_DOUBLE_EQ(Plugin.Mix.GetNormalized(), 0.3);
  EXPECT_DOUBLE_EQ(Plugin.MixNumber, 0.3);
  EXPECT_DOUBLE_EQ(Plugin.Tone.GetNormalized(), 0.9);
}

TEST_F(LFOEnabledTest, SettingTheSameValueDoesNothing) {
  Lfo().RestoreWhenDisabled = true;
  YParameterLink& mix = AddLink(Lfo(), MixIndex);
  Plugin.Mix.SetNormalized(0.3);
  Enable(false);
  EXPECT_DOUBLE_EQ(mix.ValueBackup, -1.0);
  Enable(true);
  Plugin.Mix.SetNormalized(0.6);
  Enable(true);
  EXPECT_DOUBLE_EQ(mix.ValueBackup, 0.3);
}

TEST_F(LFOEnabledTest, TriggerRestartsOnlyWhileEnabled) {
  Lfo().YMIDITrigger::Phase = 0.25;
  Lfo().ModulatorPhase = 0.9;
  Lfo().OnTrigger();
  EXPECT_DOUBLE_EQ(Lfo().ModulatorPhase, 0.9);
  Enable(true);
  Lfo().OnTrigger();
  EXPECT_DOUBLE_EQ(Lfo().ModulatorPhase, 0.25);
}

TEST_F(LFOTest, ModulatorsAreActiveOnlyWhenAnEnabledOneHasLinks) {
  struct Case {
    bool Enabled[2];
    int32_t Links[2];
    bool Active;
  };
  const Case cases[] = {
      {{false, false}, {0, 0}, false}, {{true, true}, {0, 0}, false}, {{false, true}, {1, 0}, false},
      {{true, false}, {1, 0}, true},   {{true, true}, {0, 2}, true},
  };
  for (const Case& c : cases) {
    LFOPlugin plugin(2);
    plugin.Initialize();
    for (int32_t i = 0; i < 2; ++i) {
      for (int32_t k = 0; k < c.Links[i]; ++k) AddLink(plugin.Lfo(i), 0);
    }
    for (int32_t i = 0; i < 2; ++i) plugin.Lfo(i).Enabled.SetNormalized(c.Enabled[i] ? 1.0 : 0.0);
    plugin.UpdateModulatorsActive();
    EXPECT_EQ(plugin.ModulatorsActive != 0, c.Active);
  }
}

// ---- target slots ----

// The transitions of the slots: idle, wanted, active, orphaned.
struct SlotCase {
  const char* Name;
  bool RangesBefore;
  bool SlotsBefore;
  bool ACM;
  bool Linked;            // a multiparameter links slot 2's "Range"
  const char* Operation;  // "create" or "update"
  bool Result;            // create's answer
  bool RangesAfter;
  bool SlotsAfter;
};

class TargetSlots : public LFOTest, public testing::WithParamInterface<SlotCase> {};

TEST_P(TargetSlots, FollowTheStateMachine) {
  const SlotCase c = GetParam();
  LFOPlugin plugin(1);
  plugin.Options.MultiParameterCount = 1;
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  if (c.SlotsBefore) {
    lfo.SetRangesEnabled(true);
    lfo.CreateTargets();
  }
  if (c.Linked) {
    YTargetSlotParameter* range = lfo.GetTargetSlot(2, YTargetSlotParameter::KindRange);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(Text(range->GetDisplayName(false)), "Parameter 3 Range");
    plugin.List(*range);
    YMultiParameterLink& link = plugin.GetMultiParameter(0)->AddLink();
    link.SetTargetIndex(range->GetHostIndex());
  }
  lfo.SetRangesEnabled(c.RangesBefore);
  YAudioPlugin::GetGlobalConfiguration().ACM.store(c.ACM ? 1 : 0);
  YLinkOwner::SetAllRangesEnabled(c.ACM);
  if (std::string(c.Operation) == "create") {
    EXPECT_EQ(lfo.CreateTargets(), c.Result);
  } else {
    lfo.UpdateTargets();
  }
  YLinkOwner::SetAllRangesEnabled(false);
  EXPECT_EQ(lfo.GetRangesEnabled(), c.RangesAfter);
  EXPECT_EQ(lfo.HasTargets(), c.SlotsAfter);
  if (c.SlotsAfter) {
    EXPECT_EQ(Text(lfo.GetTargetSlot(0, 0)->GetDisplayName(false)), "Parameter 1 Value");
    EXPECT_EQ(Text(lfo.GetTargetSlot(7, 2)->GetDisplayName(false)), "Parameter 8 Range");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modulator, TargetSlots,
    testing::Values(
        SlotCase{"IdleCreateKeepsNone", false, false, false, false, "create", false, false, false},
        SlotCase{"WantedCreateMakesSlots", true, false, false, false, "create", true, true, true},
        SlotCase{"ActiveCreateAgainChangesNothing", true, true, false, false, "create", false, true, true},
        SlotCase{"OrphanedCreateRemovesSlots", false, true, false, false, "create", true, false, false},
        // Under "ACM" the modulator's create also makes the shape block.
        SlotCase{"ACMKeepsOrphanedSlots", false, true, true, false, "create", true, false, true},
        SlotCase{"ACMCreatesSlotsUnwanted", false, false, true, false, "create", true, false, true},
        SlotCase{"UpdateWithoutLinksOrphansButKeeps", true, true, false, false, "update", false, false, true},
        SlotCase{"UpdateWithALinkedSlotStaysActive", true, true, false, true, "update", false, true, true},
        SlotCase{"UpdateWithTheFlagOffDoesNothing", false, true, false, true, "update", false, false, true},
        SlotCase{"UpdateUnderACMStillOrphans", true, true, true, false, "update", false, false, true}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.Name); });

TEST_F(LFOTest, ALinkFromTheOuterPlugInKeepsANestedModulatorsSlots) {
  LFOPlugin outer(0);
  outer.Options.MultiParameterCount = 1;
  outer.Initialize();
  LFOPlugin inner(1);
  outer.AttachSubPlugin(inner, false);
  inner.Initialize();
  YAudioPlugin::YLFO& lfo = inner.Lfo(0);
  lfo.SetRangesEnabled(true);
  ASSERT_TRUE(lfo.CreateTargets());
  YTargetSlotParameter* range = lfo.GetTargetSlot(2, YTargetSlotParameter::KindRange);
  outer.List(*range);
  outer.GetMultiParameter(0)->AddLink().SetTargetIndex(range->GetHostIndex());
  lfo.UpdateTargets();
  EXPECT_TRUE(lfo.GetRangesEnabled());
  outer.GetMultiParameter(0)->GetLinks().Clear();
  lfo.UpdateTargets();
  EXPECT_FALSE(lfo.GetRangesEnabled());
  EXPECT_TRUE(lfo.HasTargets());
}

// ---- the shape section ----

TEST_F(LFOTest, AssignableOrACMMakesAndRemovesTheShapeBlock) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  YLFOShapeSection& section = lfo.ShapeSection;
  EXPECT_FALSE(lfo.CreateTargets());
  lfo.ShapeGenerator.Assignable = true;
  EXPECT_TRUE(lfo.CreateTargets());
  ASSERT_NE(section.GetBlock(), nullptr);
  EXPECT_TRUE(section.UpdateParameterBlock());
  lfo.ShapeGenerator.Assignable = false;
  YAudioPlugin::GetGlobalConfiguration().ACM.store(1);
  EXPECT_TRUE(section.UpdateParameterBlock());
  EXPECT_NE(section.GetBlock(), nullptr);
  YAudioPlugin::GetGlobalConfiguration().ACM.store(0);
  EXPECT_TRUE(lfo.CreateTargets());
  EXPECT_EQ(section.GetBlock(), nullptr);
  EXPECT_FALSE(section.UpdateParameterBlock());
}

TEST_F(LFOTest, ReregistrationCreatesTheModulatorsTargets) {
  LFOPlugin plugin(2);
  plugin.Initialize();
  EXPECT_FALSE(plugin.ReregisterHostParameters());
  plugin.Lfo(1).SetRangesEnabled(true);
  EXPECT_TRUE(plugin.ReregisterHostParameters());
  EXPECT_FALSE(plugin.Lfo(0).HasTargets());
  EXPECT_TRUE(plugin.Lfo(1).HasTargets());
  plugin.Lfo(0).ShapeGenerator.Assignable = true;
  EXPECT_TRUE(plugin.ReregisterHostParameters());
  EXPECT_NE(plugin.Lfo(0).ShapeSection.GetBlock(), nullptr);
}

TEST_F(LFOTest, TheProductsShapeBlockHoldsTheOperationsScaleAndOffset) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.ShapeGenerator.EditedShapeSettings.Phase = 0.25;
  lfo.ShapeGenerator.Assignable = true;
  lfo.CreateTargets();
  const YShapeParameterBlock& block = *lfo.ShapeSection.GetBlock();
  const char* bound[] = {"Phase", "Skew", "Full skew", "Halve", "Invert", "Custom sample", "Scale", "Offset"};
  const YParameter* parameters[] = {&block.Phase,  &block.Skew,         &block.FullSkew, &block.Halve,
                                    &block.Invert, &block.CustomSample, &block.Scale,    &block.Offset};
  for (int32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(Text(parameters[i]->GetDisplayName(false)), bound[i]);
    EXPECT_FALSE(parameters[i]->IsStored()) << bound[i];
  }
  // Nothing else is bound; the groups behind switches that are off are not
  // even made.
  EXPECT_EQ(block.Steps, nullptr);
  EXPECT_EQ(block.ShapeHarmonics, nullptr);
  EXPECT_EQ(block.Harmonics, nullptr);
  EXPECT_EQ(block.CustomShape.GetParameterCount(), 0);
  // Keys with the section's base 5.
  EXPECT_EQ(lfo.ShapeSection.Shape.GetHostOrder(), 5);
  EXPECT_EQ(block.Phase.GetHostOrder(), 78);
  EXPECT_EQ(block.Scale.GetHostOrder(), 110500);
  EXPECT_EQ(block.CustomSample.GetHostOrder(), 130300);
  EXPECT_EQ(block.Invert.GetHostOrder(), 150000);
  // "Phase" takes the generator's phase as its default.
  EXPECT_DOUBLE_EQ(block.Phase.GetDoubleValue().GetDefault(), 0.25);
  EXPECT_DOUBLE_EQ(block.Phase.GetNumber(), 0.25);
  EXPECT_DOUBLE_EQ(block.Phase.GetDoubleValue().GetMin(), -1.0);
  EXPECT_DOUBLE_EQ(block.CustomSample.GetDoubleValue().GetMin(), 0.0);
  EXPECT_DOUBLE_EQ(block.CustomSample.GetDoubleValue().GetMax(), 1.0);
}

TEST_F(LFOTest, WideModulatorsKeysStartAtNinetyThousand) {
  LFOPlugin plugin(1, 1, 0);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.ShapeGenerator.Assignable = true;
  lfo.CreateTargets();
  const YShapeParameterBlock& block = *lfo.ShapeSection.GetBlock();
  EXPECT_EQ(lfo.ShapeSection.Shape.GetHostOrder(), 90000);
  EXPECT_EQ(block.Phase.GetHostOrder(), 90000);
  EXPECT_EQ(block.Scale.GetHostOrder(), 110500);
  EXPECT_EQ(block.Invert.GetHostOrder(), 150000);
}

TEST_F(LFOTest, ShapeParametersWriteTheGeneratorBothWays) {
  LFOPlugin plugin(1);
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  YSignalGenerator& generator = lfo.ShapeGenerator;
  lfo.ShapeGenerator.Assignable = true;
  lfo.CreateTargets();
  YShapeParameterBlock& block = *lfo.ShapeSection.GetBlock();
  // A host or link sets the edited setting; the realtime notification the
  // active one, and the generator is to be rendered again.
  generator.RebuildNeeded = 0;
  block.Skew.SetNormalized(0.75);
  EXPECT_DOUBLE_EQ(generator.EditedShapeSettings.Skew, 0.5);
  block.Skew.SetProcessingNormalized(0.75);
  EXPECT_DOUBLE_EQ(generator.ActiveShapeSettings.Skew, 0.5);
  EXPECT_EQ(generator.RebuildNeeded, 1);
  block.Invert.SetNormalized(1.0);
  EXPECT_TRUE(generator.Invert);
  // An edit in the generator's editor goes out through the parameter.
  int32_t notified = 0;
  Counter counter(notified);
  block.Halve.NotifyEvent.AddHandler(&counter, &Counter::On);
  generator.EditedShapeSettings.Halve = -0.5;
  generator.HalveChanged.ExecuteImmediately(YEventArgs{});
  EXPECT_EQ(notified, 1);
  EXPECT_DOUBLE_EQ(generator.ActiveShapeSettings.Halve, -0.5);
  // "Shape" shows the morph text over the catalogue.
  EXPECT_EQ(Text(lfo.ShapeSection.Shape.GetValueText()), "100% Sine, 0% Harmonics");
  EXPECT_EQ(Text(lfo.ShapeSection.Shape.NormalizedToText(5.5 / 15.0)), "50% Sine, 50% Harmonics");
  EXPECT_DOUBLE_EQ(lfo.ShapeSection.Shape.GetDoubleValue().GetMax(), 15.0);
}

TEST_F(LFOTest, OnlyALinkedBlockParameterKeepsTheGeneratorAssignable) {
  LFOPlugin plugin(1);
  plugin.Options.MultiParameterCount = 1;
  plugin.Initialize();
  YAudioPlugin::YLFO& lfo = plugin.Lfo(0);
  lfo.ShapeGenerator.Assignable = true;
  lfo.CreateTargets();
  YShapeParameterBlock& block = *lfo.ShapeSection.GetBlock();
  plugin.List(block.Offset);
  YMultiParameterLink& link = plugin.GetMultiParameter(0)->AddLink();
  link.SetTargetIndex(block.Offset.GetHostIndex());
  lfo.UpdateTargets();
  EXPECT_TRUE(lfo.ShapeGenerator.Assignable);
  EXPECT_NE(lfo.ShapeSection.GetBlock(), nullptr);
  // The fixed "Shape" does not keep the block.
  plugin.List(lfo.ShapeSection.Shape);
  link.SetTargetIndex(lfo.ShapeSection.Shape.GetHostIndex());
  lfo.UpdateTargets();
  EXPECT_FALSE(lfo.ShapeGenerator.Assignable);
  EXPECT_TRUE(lfo.CreateTargets());
  EXPECT_EQ(lfo.ShapeSection.GetBlock(), nullptr);
}

// A section bound with every product switch on, as another product may ask.
TEST_F(LFOTest, TheFullBlockNamesAndLinksItsGroups) {
  LFOPlugin plugin(0);
  plugin.Options.MultiParameterCount = 1;
  plugin.Initialize();
  YSignalGenerator generator;
  YLFOShapeSection section;
  section.StepSwitch = true;
  section.ShapeHarmonicsSwitch = true;
  section.HarmonicsSwitch = true;
  section.CustomShapeSwitch = true;
  section.TransformationSwitch = true;
  section.HostOrderBase = 5;
  generator.Assignable = true;
  // Without automation options the plug-in leaves the switches as set.
  section.Attach(&plugin, &generator, YString(), false);
  YShapeParameterBlock& block = *section.GetBlock();
  ASSERT_NE(block.Steps, nullptr);
  ASSERT_NE(block.ShapeHarmonics, nullptr);
  ASSERT_NE(block.Harmonics, nullptr);
  EXPECT_EQ(Text(block.Steps->StepValues[0].GetDisplayName(false)), "Value 1");
  EXPECT_EQ(Text(block.Steps->StepTypes[31].GetDisplayName(false)), "Shape 32");
  EXPECT_EQ(Text(block.Steps->StepTypes[0].GetValueText()), "Default");
  EXPECT_EQ(block.Steps->StepTypes[0].GetStepCount(), 37);
  EXPECT_EQ(Text(block.ShapeHarmonics->ShapeHarmonicLevels[6].GetDisplayName(false)), "Level 7");
  EXPECT_EQ(Text(block.Harmonics->HarmonicsSettings[3].GetDisplayName(false)), "Fundamental minimum");
  EXPECT_EQ(Text(block.Harmonics->HarmonicLevels[63].GetDisplayName(false)), "Level 64");
  EXPECT_EQ(block.CustomShape.GetParameterCount(), 128);
  EXPECT_EQ(block.Transform.GetParameterCount(), 128);
  EXPECT_EQ(block.Steps->StepValues[0].GetHostOrder(), 78);
  EXPECT_EQ(block.Harmonics->HarmonicsSettings[0].GetHostOrder(), 90000);

  // A linked phase of shape harmonic 3 does not keep the generator
  // assignable; its level does.
  YMultiParameterLink& link = plugin.GetMultiParameter(0)->AddLink();
  plugin.List(block.ShapeHarmonics->ShapeHarmonicPhases[2]);
  link.SetTargetIndex(block.ShapeHarmonics->ShapeHarmonicPhases[2].GetHostIndex());
  EXPECT_FALSE(section.AnyParameterLinked(plugin));
  EXPECT_FALSE(generator.Assignable);
  generator.Assignable = true;
  plugin.List(block.ShapeHarmonics->ShapeHarmonicLevels[2]);
  link.SetTargetIndex(block.ShapeHarmonics->ShapeHarmonicLevels[2].GetHostIndex());
  EXPECT_TRUE(section.AnyParameterLinked(plugin));
  EXPECT_TRUE(generator.Assignable);

  // An edit of harmonic 100 (no parameter) goes straight to the active
  // copy, block or not.
  generator.EditedHarmonics.Magnitudes[100] = 0.5f;
  generator.RebuildNeeded = 0;
  YEventArgs args;
  args.Extra = 100;
  section.OnHarmonicLevelChanged(&args);
  EXPECT_FLOAT_EQ(generator.ActiveHarmonics.Magnitudes[100], 0.5f);
  EXPECT_EQ(generator.RebuildNeeded, 1);
  // A step edit is sent through its parameter.
  int32_t sent = 0;
  Counter counter(sent);
  block.Steps->StepValues[4].EditedEvent.AddHandler(&counter, &Counter::On);
  args.Extra = 4;
  section.OnStepValueChanged(&args);
  EXPECT_EQ(sent, 1);
}

}  // namespace
