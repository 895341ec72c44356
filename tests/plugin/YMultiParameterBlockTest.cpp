// Multiparameters inside a plug-in: value application through host changes
// and the block path (slew, stepping, banks, the XY pad, switch and trigger
// transitions with the randomizer, meters), the activity flag, deferred
// application when a lock is busy, and the host list entries they publish.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "params/ValueTestText.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "core/YRandom.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/data/randomizer_draws.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// A plug-in with four targets ("Gain" dB, "Mix", "Depth", "Tone", all but
// Gain 0..1) and a chosen number of multiparameters.
class MultiPlugin : public YAudioPlugin {
 public:
  explicit MultiPlugin(int32_t multiParameters = 2)
      : YAudioPlugin(YPluginCreationInfo(YString("Multi"), YString("Test"))) {
    Gain.Init(this, YString("Gain"), YString(), YString());
    Mix.Init(this, YString("Mix"), YString(), YString());
    Depth.Init(this, YString("Depth"), YString(), YString());
    Tone.Init(this, YString("Tone"), YString(), YString());
    Options.MultiParameterCount = multiParameters;
  }
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}
  bool IsApplyingUndoSnapshot() const override { return UndoApplying || YAudioPlugin::IsApplyingUndoSnapshot(); }

  double GainDb = 0.0;
  double MixNumber = 0.0;
  double DepthNumber = 0.0;
  double ToneNumber = 0.0;
  YGainParameter Gain{YValueStore::Bind(GainDb)};
  YDoubleParameter Mix{YValueStore::Bind(MixNumber), 0.0, 1.0};
  YDoubleParameter Depth{YValueStore::Bind(DepthNumber), 0.0, 1.0};
  YDoubleParameter Tone{YValueStore::Bind(ToneNumber), 0.0, 1.0};
  bool UndoApplying = false;
};

// The plug-in set up at 48 kHz for blocks of up to 480 samples, with
// silent or non-silent input (the sleeping and the processing path).
class Rig {
 public:
  explicit Rig(int32_t multiParameters = 2, bool silent = false) : Plugin(multiParameters) {
    Plugin.Initialize();
    Plugin.HostSampleRate = 48000.0;
    Plugin.MaxBlockLength = 480;
    Plugin.Setup();
    for (auto* v : {&InL, &InR, &OutL, &OutR}) v->assign(480, silent ? 0.0f : 0.25f);
  }
  YMultiParameter& Multi(int32_t index) { return *Plugin.GetMultiParameter(index); }
  // A link of the multiparameter to the named target (Value 0, MaxValue 1,
  // mode 4: the identity).
  YMultiParameterLink& Link(YMultiParameter& multi, const char* target) {
    YMultiParameterLink& link = multi.AddLink();
    link.SetTargetName(YString::FromCString(target));
    link.ResolveTarget();
    return link;
  }
  // A host change of a multiparameter's "Value" (applied at once).
  void Host(YMultiParameter& multi, double value) {
    Plugin.SetParameterFromHost(0, Plugin.IndexOfParameter(&multi.Value), value);
    ASSERT_NEAR(multi.Value.GetParameterValue(), value, 1e-12);
  }
  // A committed change of one of the multiparameter's settings parameters.
  static void Commit(YParameter& parameter, double normalized) {
    parameter.SetNormalized(normalized);
    parameter.SetProcessingNormalized(parameter.GetNormalized());
  }
  void Blocks(int32_t count, int32_t n = 480) {
    float* inputs[2] = {InL.data(), InR.data()};
    float* outputs[2] = {OutL.data(), OutR.data()};
    for (int32_t i = 0; i < count; ++i) Plugin.ProcessBlock(inputs, outputs, n, YTransportInfo{});
  }

  MultiPlugin Plugin;
  std::vector<float> InL, InR, OutL, OutR;
};

// ---- slew ----

struct SlewCase {
  const char* Name;
  bool Silent;
};

class MultiParameterSlew : public testing::TestWithParam<SlewCase> {};

// "Speed" is the time of a full 0-to-1 sweep: 1 s at 48 kHz in blocks of
// 480 samples moves 0.01 per block and arrives after 100 blocks, on the
// processing path and while the plug-in sleeps.
TEST_P(MultiParameterSlew, SpeedOneSecondReachesTheTargetInOneHundredBlocks) {
  Rig rig(2, GetParam().Silent);
  YMultiParameter& multi = rig.Multi(0);
  rig.Link(multi, "Mix");
  rig.Host(multi, 0.0);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.0);
  Rig::Commit(multi.Speed, 0.1);
  ASSERT_DOUBLE_EQ(multi.Speed.GetNumber(), 1.0);
  rig.Host(multi, 1.0);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.0) << "a slew starts where the links are";
  struct Step {
    int32_t Blocks;
    double Mix;
  };
  const Step steps[] = {{1, 0.01}, {49, 0.5}, {49, 0.99}, {1, 1.0}};
  for (const Step& step : steps) {
    rig.Blocks(step.Blocks);
    EXPECT_NEAR(rig.Plugin.MixNumber, step.Mix, 1e-9) << step.Mix;
  }
  EXPECT_FALSE(multi.NeedsProcessing());
  rig.Blocks(5);
  EXPECT_NEAR(rig.Plugin.MixNumber, 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Paths, MultiParameterSlew,
                         testing::Values(SlewCase{"Processing", false}, SlewCase{"Asleep", true}),
                         [](const testing::TestParamInfo<SlewCase>& info) { return std::string(info.param.Name); });

// ---- stepping ----

TEST(MultiParameterValue, StepCountFiveStepsWithHalvesToEven) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  rig.Link(multi, "Mix");
  multi.StepCount.GetIntValue().SetNumber(5);
  multi.UpdateStepCount();
  struct Case {
    double Value;
    double Driven;
  };
  const Case cases[] = {{0.3, 0.25}, {0.375, 0.5}, {0.125, 0.0}, {0.9, 1.0}};
  for (const Case& c : cases) {
    rig.Host(multi, c.Value);
    EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, c.Driven) << c.Value;
  }
  // The step rounding of value application itself, past the host's
  // quantised position.
  multi.Value.SetBoth(0.375);
  EXPECT_TRUE(multi.ApplyValue(false, true));
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.5);
}

// ---- banks ----

TEST(MultiParameterValue, BanksInterpolateBetweenNeighboursAndWrapWhenCyclic) {
  struct Case {
    const char* Name;
    bool Cyclic;
    bool Interpolate;
    double Value;
    double Driven;
  };
  const double banks[4] = {0.1, 0.3, 0.7, 0.9};
  const Case cases[] = {
      {"halfway between banks 2 and 3", false, true, 0.5, 0.5},
      {"last bank at 1", false, true, 1.0, 0.9},
      {"cyclic 0.9 blends bank 4 into bank 1", true, true, 0.9, 0.9 + (0.1 - 0.9) * 0.6},
      {"cyclic 1 is bank 1 again", true, true, 1.0, 0.1},
      {"nearest bank without interpolation", false, false, 0.45, 0.3},
  };
  for (const Case& c : cases) {
    Rig rig;
    YMultiParameter& multi = rig.Multi(0);
    multi.Mode = YMultiParameter::ModeBanks;
    multi.CyclicMode = c.Cyclic;
    YMultiParameterLink& link = rig.Link(multi, "Mix");
    std::copy(std::begin(banks), std::end(banks), link.BankValues);
    link.Interpolate = c.Interpolate;
    rig.Host(multi, 0.0);
    rig.Host(multi, c.Value);
    EXPECT_NEAR(rig.Plugin.MixNumber, c.Driven, 1e-12) << c.Name;
    EXPECT_NEAR(multi.GetBankValueAt(link, c.Value), c.Driven, 1e-12) << c.Name;
  }
}

TEST(MultiParameterValue, BankValuePowerAndShapeFollowTheBlend) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  multi.Mode = YMultiParameter::ModeBanks;
  multi.BankValuePower = 2.0;
  YMultiParameterLink& link = rig.Link(multi, "Mix");
  const double banks[4] = {0.2, 0.4, 0.6, 0.8};
  std::copy(std::begin(banks), std::end(banks), link.BankValues);
  rig.Host(multi, 0.0);
  rig.Host(multi, 0.5);
  EXPECT_NEAR(rig.Plugin.MixNumber, 0.25, 1e-12);
}

// The XY pad: this multiparameter is X, the next one Y; both move the links
// through the corner weights, bilinear for four banks.
TEST(MultiParameterValue, XYPadBlendsTheBanksWithBothValues) {
  Rig rig;
  YMultiParameter& x = rig.Multi(0);
  YMultiParameter& y = rig.Multi(1);
  x.Mode = YMultiParameter::ModeBanks;
  x.XYPad4Banks = true;
  YMultiParameterLink& link = rig.Link(x, "Mix");
  const double banks[4] = {0.0, 1.0, 0.5, 0.25};
  std::copy(std::begin(banks), std::end(banks), link.BankValues);
  rig.Host(x, 0.25);
  rig.Host(y, 0.75);
  // Point (0.25, 1 - 0.75): weights 0.5625, 0.1875, 0.1875, 0.0625.
  EXPECT_NEAR(rig.Plugin.MixNumber, 0.1875 + 0.5 * 0.1875 + 0.25 * 0.0625, 1e-12);
  EXPECT_NEAR(y.CurrentValue, 0.75, 1e-12);
  // Six banks lie on a circle; at the centre every bank weighs the same.
  x.SetBankCount(6);
  const double six[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
  std::copy(std::begin(six), std::end(six), link.BankValues);
  rig.Host(x, 0.5);
  rig.Host(y, 0.5);
  EXPECT_NEAR(rig.Plugin.MixNumber, 0.35, 1e-12);
}

// A notification whose target did not move (a modulator's write of the
// number alone) still drives what the multiparameter drives: its links, or
// as the Y axis of a pad the X axis's links. A target moved meanwhile by
// other hands is put back.
TEST(MultiParameterValue, ANotificationAtTheTargetStillDrivesLinksAndThePad) {
  struct Case {
    const char* Name;
    bool Pad;
    double Driven;
  };
  const Case cases[] = {
      {"an enabled link", false, 0.25},
      {"the Y axis of a pad", true, 0.1875 + 0.5 * 0.1875 + 0.25 * 0.0625},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    YMultiParameter& x = rig.Multi(0);
    YMultiParameter& y = rig.Multi(1);
    if (c.Pad) {
      YMultiParameterLink& link = rig.Link(x, "Mix");
      const double banks[4] = {0.0, 1.0, 0.5, 0.25};
      std::copy(std::begin(banks), std::end(banks), link.BankValues);
      // Y applied once before the pad: it knows it has no link of its own.
      rig.Host(y, 0.4);
      x.Mode = YMultiParameter::ModeBanks;
      x.XYPad4Banks = true;
      rig.Host(x, 0.25);
    } else {
      rig.Link(y, "Mix");
    }
    rig.Host(y, c.Pad ? 0.75 : 0.25);
    ASSERT_NEAR(rig.Plugin.MixNumber, c.Driven, 1e-12);
    rig.Plugin.Mix.SetNormalized(0.9);
    y.Value.NotifyChanged();
    EXPECT_NEAR(rig.Plugin.MixNumber, c.Driven, 1e-12);
  }
}

// A modulator writes a multiparameter's value with SetNormalizedAndNotify:
// the answer, what the value drives and who hears of it are what
// SetNormalized followed by the value's notification gives, with the
// multiparameter's own handler alone (which the write runs without the
// event) or beside another listener, with a link or none, for a change and
// for a write within the change threshold.
TEST(MultiParameterValue, AModulatorsWriteDrivesAndTellsAsTheNotificationDoes) {
  struct Counter : YEventReceiver {
    void OnNotify(YEventArgs*) { ++Count; }
    int32_t Count = 0;
  };
  struct Case {
    const char* Name;
    bool Linked;
    bool Listened;
    double Value;
  };
  const Case cases[] = {
      {"alone, nothing driven", false, false, 0.6},     {"alone, a link", true, false, 0.6},
      {"listened to, a link", true, true, 0.6},         {"listened to, nothing driven", false, true, 0.6},
      {"within the threshold", true, true, 0.4 + 1e-9},
  };
  struct Outcome {
    bool Changed;
    double Mix;
    int32_t Notices;
    double Value;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto run = [&](bool together) {
      Rig rig;
      YMultiParameter& multi = rig.Multi(0);
      if (c.Linked) rig.Link(multi, "Mix");
      rig.Host(multi, 0.4);
      rig.Plugin.Mix.SetNormalized(0.9);
      Counter counter;
      if (c.Listened) multi.Value.NotifyEvent.AddHandler(&counter, &Counter::OnNotify);
      YParameter& value = multi.Value;
      Outcome outcome{};
      if (together) {
        outcome.Changed = value.SetNormalizedAndNotify(c.Value);
      } else {
        outcome.Changed = value.SetNormalized(c.Value);
        if (outcome.Changed) value.NotifyChanged();
      }
      outcome.Mix = rig.Plugin.MixNumber;
      outcome.Notices = counter.Count;
      outcome.Value = multi.Value.GetParameterValue();
      return outcome;
    };
    const Outcome together = run(true);
    const Outcome apart = run(false);
    EXPECT_EQ(together.Changed, c.Value == 0.6);
    EXPECT_EQ(together.Changed, apart.Changed);
    EXPECT_EQ(together.Mix, apart.Mix);
    EXPECT_EQ(together.Notices, apart.Notices);
    EXPECT_EQ(together.Notices, c.Listened && together.Changed ? 1 : 0);
    EXPECT_EQ(together.Value, apart.Value);
  }
}

// ---- switch and trigger ----

TEST(MultiParameterValue, SwitchMovesOverTheSwitchTime) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  multi.Mode = YMultiParameter::ModeSwitch;
  rig.Link(multi, "Mix");
  Rig::Commit(multi.SwitchTime, 0.1 / 60.0);  // 0.1 s: ten blocks
  // Set-up put the switch at the side of the value (0.5: on); off takes the
  // switch time.
  rig.Host(multi, 0.0);
  rig.Blocks(1);
  EXPECT_NEAR(rig.Plugin.MixNumber, 0.9, 1e-9);
  rig.Blocks(10);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.0);
  EXPECT_FALSE(multi.TransitionRunning);
  rig.Host(multi, 1.0);
  rig.Blocks(1);
  EXPECT_NEAR(rig.Plugin.MixNumber, 0.1, 1e-9);
  rig.Blocks(4);
  EXPECT_NEAR(rig.Plugin.MixNumber, 0.5, 1e-9);
  rig.Blocks(10);
  EXPECT_NEAR(rig.Plugin.MixNumber, 1.0, 1e-12);
  EXPECT_FALSE(multi.TransitionRunning);
}

struct TriggerCase {
  const char* Name;
  bool UndoApplying;
  int32_t Draws;
};

class MultiParameterTrigger : public testing::TestWithParam<TriggerCase> {};

// A rising trigger draws one number per link from the shared random state,
// once, when the switch position crosses 0.5 upward; the numbers are glibc's
// jrand48 draws from the same state. Nothing is drawn while an undo snapshot
// is applied.
TEST_P(MultiParameterTrigger, TheRandomizerDrawsOnceOnTheRisingEdge) {
  const TriggerCase& c = GetParam();
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  multi.Mode = YMultiParameter::ModeTrigger;
  multi.Randomizer = true;
  rig.Link(multi, "Mix");
  rig.Link(multi, "Depth");
  Rig::Commit(multi.SwitchTime, 0.1 / 60.0);
  rig.Host(multi, 0.0);
  rig.Blocks(20);
  ASSERT_DOUBLE_EQ(multi.SwitchPosition, 0.0);
  rig.Plugin.UndoApplying = c.UndoApplying;
  const double mixBefore = rig.Plugin.MixNumber;
  YRandom::SetState(RandomizerState);
  rig.Host(multi, 1.0);
  rig.Blocks(40);
  uint64_t expected = RandomizerState;
  for (int32_t i = 0; i < c.Draws; ++i) expected = YRandom::Step(expected);
  EXPECT_EQ(YRandom::GetState(), expected);
  if (c.Draws == 2) {
    EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, double(RandomizerDraws[0]) / 4294967295.0);
    EXPECT_DOUBLE_EQ(rig.Plugin.DepthNumber, double(RandomizerDraws[1]) / 4294967295.0);
  } else {
    EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, mixBefore);
  }
  // The pulse fell back by itself.
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.0);
  EXPECT_DOUBLE_EQ(multi.SwitchPosition, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Undo, MultiParameterTrigger,
                         testing::Values(TriggerCase{"Normally", false, 2}, TriggerCase{"WhileUndoApplies", true, 0}),
                         [](const testing::TestParamInfo<TriggerCase>& info) { return std::string(info.param.Name); });

TEST(MultiParameterValue, RandomizeUsesTheSharedState) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  rig.Link(multi, "Mix");
  YRandom::SetState(RandomizerState);
  multi.Randomize(false);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, double(RandomizerDraws[0]) / 4294967295.0);
  multi.Randomize(true);
  const double small = double(RandomizerDraws[0]) / 4294967295.0 + double(RandomizerDraws[1]) / 4294967295.0 * 0.2 -
                       0.1;
  EXPECT_NEAR(rig.Plugin.MixNumber, small, 1e-15);
  multi.GUIRandomizable = false;
  multi.Randomize(false);
  EXPECT_NEAR(rig.Plugin.MixNumber, small, 1e-15);
}

// ---- guards ----

// A link aimed at the multiparameter's own "Value" comes back into value
// application on the same thread: that call returns false at once and leaves
// nothing pending.
TEST(MultiParameterValue, ALinkToItsOwnValueReturnsFalseAtOnce) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  YMultiParameterLink& link = multi.AddLink();
  link.SetTargetIndex(rig.Plugin.IndexOfParameter(&multi.Value));
  link.Value.GetDoubleValue().SetNumber(0.2);
  link.MaxValue.GetDoubleValue().SetNumber(0.3);
  struct Listener : YEventReceiver {
    YMultiParameter* Multi = nullptr;
    std::vector<bool> Results;
    void OnNotify(YEventArgs*) { Results.push_back(Multi->ApplyValue(false, false)); }
  } listener;
  listener.Multi = &multi;
  multi.Value.NotifyEvent.AddHandler(&listener, &Listener::OnNotify);
  multi.Value.SetBoth(1.0);
  EXPECT_TRUE(multi.ApplyValue(false, true));
  ASSERT_FALSE(listener.Results.empty());
  for (const bool result : listener.Results) EXPECT_FALSE(result);
  EXPECT_FALSE(multi.IsApplyPending());
}

TEST(MultiParameterValue, MeterModeDoesNotApply) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  multi.Mode = YMultiParameter::ModeMeter;
  rig.Link(multi, "Mix");
  rig.Plugin.MixNumber = 0.75;
  EXPECT_FALSE(multi.ApplyValue(false, true));
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.75);
}

// The meter reads the first enabled link's target back through the inverse of
// the link's Value..MaxValue range, in the block path; equal ends give 0.
TEST(MultiParameterValue, MeterFollowsTheTargetInTheBlockPath) {
  struct Case {
    double Low, High, Target, Value;
  };
  const Case cases[] = {
      {0.2, 0.7, 0.6, 0.8}, {0.7, 0.2, 0.6, 0.2}, {0.4, 0.4, 0.9, 0.0}, {0.4, 0.4, 0.1, 0.0}, {0.0, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    Rig rig;
    YMultiParameter& multi = rig.Multi(0);
    multi.Mode = YMultiParameter::ModeMeter;
    YMultiParameterLink& link = rig.Link(multi, "Mix");
    link.Value.GetDoubleValue().SetNumber(c.Low);
    link.MaxValue.GetDoubleValue().SetNumber(c.High);
    rig.Plugin.UpdateMultiParameterActivity();
    rig.Plugin.Mix.SetNormalized(c.Target);
    rig.Blocks(1);
    EXPECT_NEAR(multi.Value.GetTargetValue(), c.Value, 1e-12) << c.Low << " " << c.High << " " << c.Target;
    EXPECT_NEAR(multi.Value.GetParameterValue(), c.Value, 1e-12);
    EXPECT_TRUE(std::isfinite(multi.Value.GetNormalized()));
  }
}

// A meter listed after other multiparameters, one slewing and one at rest,
// follows its source in the same blocks in which the slew moves: each finds
// its own pass whatever the modes around it.
TEST(MultiParameterValue, AMeterAmongOtherModesFollowsInTheBlocksOfASlew) {
  Rig rig(3);
  YMultiParameter& slew = rig.Multi(0);
  YMultiParameter& meter = rig.Multi(2);
  meter.Mode = YMultiParameter::ModeMeter;
  rig.Link(slew, "Mix");
  rig.Link(meter, "Depth");
  rig.Host(slew, 0.0);
  Rig::Commit(slew.Speed, 0.1);  // 1 s: 0.01 a block of 480 samples
  rig.Plugin.UpdateMultiParameterActivity();
  rig.Host(slew, 1.0);
  const double depths[] = {0.3, 0.8, 0.1};
  for (int32_t block = 0; block < 3; ++block) {
    rig.Plugin.Depth.SetNormalized(depths[block]);
    rig.Blocks(1);
    EXPECT_NEAR(meter.Value.GetParameterValue(), depths[block], 1e-12) << "block " << block;
    EXPECT_NEAR(rig.Plugin.MixNumber, 0.01 * (block + 1), 1e-9) << "block " << block;
  }
}

// The meters' pass reaches every meter and only meters, in lists of every
// size, as modes change between blocks: a multiparameter made a meter
// follows from the next block, one made a follower stops following, and the
// meters around both keep following. Only meters read "Depth": the others
// link to "Tone", so that none of them drives the meters' source. Twenty meters are more than
// the pass's own list holds.
TEST(MultiParameterValue, EveryMeterFollowsAcrossModeChangesInListsOfEverySize) {
  struct Case {
    const char* Name;
    int32_t Count;
    std::vector<int32_t> Meters;
    int32_t MadeMeter, MadeFollower;  // -1: none
  };
  std::vector<int32_t> all(20), seventeen(17);
  for (int32_t i = 0; i < 20; ++i) all[size_t(i)] = i;
  for (int32_t i = 0; i < 17; ++i) seventeen[size_t(i)] = i;
  const Case cases[] = {
      {"one meter after others", 3, {2}, -1, -1},
      {"meters at both ends, one made a follower, one made a meter", 5, {0, 4}, 2, 0},
      {"no meter at first", 4, {}, 3, -1},
      {"every multiparameter a meter, more than the list holds", 20, all, -1, 5},
      {"a meter made past the list's size", 20, seventeen, 19, 3},
      {"back under the list's size", 20, seventeen, -1, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig(c.Count);
    std::vector<bool> meter(size_t(c.Count), false);
    for (const int32_t i : c.Meters) meter[size_t(i)] = true;
    // The meters read "Depth"; the others link to "Tone", which no meter reads.
    std::vector<YMultiParameterLink*> links;
    for (int32_t i = 0; i < c.Count; ++i) {
      links.push_back(&rig.Link(rig.Multi(i), meter[size_t(i)] ? "Depth" : "Tone"));
      if (meter[size_t(i)]) rig.Multi(i).Mode = YMultiParameter::ModeMeter;
    }
    auto retarget = [&](int32_t i, const char* target) {
      links[size_t(i)]->SetTargetName(YString::FromCString(target));
      links[size_t(i)]->ResolveTarget();
    };
    rig.Plugin.UpdateMultiParameterActivity();
    auto expectFollowing = [&](double depth, const char* when) {
      rig.Plugin.Depth.SetNormalized(depth);
      rig.Blocks(1);
      for (int32_t i = 0; i < c.Count; ++i) {
        const bool follows = std::fabs(rig.Multi(i).Value.GetTargetValue() - depth) < 1e-12;
        EXPECT_EQ(follows, bool(meter[size_t(i)])) << when << ", multiparameter " << i;
      }
    };
    expectFollowing(0.3, "before the changes");
    if (c.MadeMeter >= 0) {
      retarget(c.MadeMeter, "Depth");
      rig.Multi(c.MadeMeter).Mode = YMultiParameter::ModeMeter;
      meter[size_t(c.MadeMeter)] = true;
    }
    if (c.MadeFollower >= 0) {
      retarget(c.MadeFollower, "Tone");
      rig.Multi(c.MadeFollower).Mode = YMultiParameter::ModeNormal;
      meter[size_t(c.MadeFollower)] = false;
    }
    rig.Plugin.UpdateMultiParameterActivity();
    expectFollowing(0.8, "after the changes");
    expectFollowing(0.45, "a block later");
  }
}

// A block whose source did not move leaves the meter's value alone (no write,
// so no changed flag for the block path to apply); a value the host moved
// away, or a source that moved, is followed at the next block.
TEST(MultiParameterValue, MeterWritesOnlyWhenItsValueMoves) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  multi.Mode = YMultiParameter::ModeMeter;
  rig.Link(multi, "Mix");
  rig.Plugin.UpdateMultiParameterActivity();
  YValueStore& processing = multi.Value.GetProcessingStore();
  rig.Plugin.Mix.SetNormalized(0.6);
  rig.Blocks(1);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.6);
  processing.ClearChanged();
  rig.Blocks(2);
  EXPECT_FALSE(processing.IsChanged());
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.6);

  rig.Host(multi, 0.1);
  rig.Blocks(1);
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.6);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.6);

  processing.ClearChanged();
  rig.Plugin.Mix.SetNormalized(0.3);
  rig.Blocks(1);
  EXPECT_TRUE(processing.IsChanged());
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.3);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.3);
}

// A meter's link lock guards the link's expression alone: while another
// thread holds it, a link without an expression still follows its source,
// and a link with one keeps its value until the lock is free.
TEST(MultiParameterValue, AMeterWaitsForItsLinkLockOnlyWithAnExpression) {
  struct Case {
    const char* Name;
    bool Expression;
    double WhileHeld;
  };
  for (const Case& c : {Case{"no expression", false, 0.7}, Case{"an expression", true, 0.4}}) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    YMultiParameter& multi = rig.Multi(0);
    multi.Mode = YMultiParameter::ModeMeter;
    YMultiParameterLink& link = rig.Link(multi, "Mix");
    if (c.Expression) {
      link.ExpressionText = YString("x");
      link.CompileExpression(false);
      link.ExpressionEnabled = true;
    }
    rig.Plugin.UpdateMultiParameterActivity();
    rig.Plugin.Mix.SetNormalized(0.4);
    rig.Blocks(1);
    ASSERT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.4);

    std::atomic<int32_t> stage{0};
    std::thread holder([&] {
      const YLocker lock(&link.GetLinkLock());
      stage.store(1);
      while (stage.load() != 2) std::this_thread::yield();
    });
    while (stage.load() != 1) std::this_thread::yield();
    rig.Plugin.Mix.SetNormalized(0.7);
    rig.Blocks(1);
    EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), c.WhileHeld);
    stage.store(2);
    holder.join();
    rig.Blocks(1);
    EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.7);
  }
}

// ---- deferred application ----

// On the audio thread (a no-wait path) a busy source lock is only tried: the
// target waits, NeedsProcessing stays true, and the next block applies it.
TEST(MultiParameterValue, ABusySourceLockOnTheAudioThreadDefersToTheNextBlock) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  rig.Link(multi, "Mix");
  rig.Host(multi, 0.2);
  std::atomic<int32_t> stage{0};
  std::thread holder([&] {
    YLocker lock(&multi.GetLock());
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  rig.Host(multi, 0.8);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.2);
  EXPECT_TRUE(multi.IsApplyPending());
  EXPECT_TRUE(multi.NeedsProcessing());
  rig.Blocks(1);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.2) << "still busy";
  stage.store(2);
  holder.join();
  rig.Blocks(1);
  EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.8);
  EXPECT_FALSE(multi.IsApplyPending());
  EXPECT_FALSE(multi.NeedsProcessing());
}

// A second thread's application while another runs is turned into a no-op by
// the guard, but its value is not lost: the next block applies it.
TEST(MultiParameterValue, AConcurrentApplicationReachesTheLinksByTheNextBlock) {
  Rig rig;
  YMultiParameter& multi = rig.Multi(0);
  rig.Link(multi, "Depth");
  // The first application stops inside the links (the target's notification)
  // until the second thread has tried.
  std::atomic<int32_t> stage{0};
  struct Blocker : YEventReceiver {
    std::atomic<int32_t>* Stage = nullptr;
    void OnNotify(YEventArgs*) {
      if (Stage->load() != 0) return;
      Stage->store(1);
      while (Stage->load() != 2) std::this_thread::yield();
    }
  } blocker;
  blocker.Stage = &stage;
  rig.Plugin.Depth.NotifyEvent.AddHandler(&blocker, &Blocker::OnNotify);
  multi.Value.SetBoth(0.3);
  std::thread first([&] { multi.ApplyValue(false, true); });
  while (stage.load() != 1) std::this_thread::yield();
  multi.Value.SetBoth(0.6);
  EXPECT_FALSE(multi.ApplyValue(false, true));
  stage.store(2);
  first.join();
  EXPECT_DOUBLE_EQ(rig.Plugin.DepthNumber, 0.3);
  EXPECT_TRUE(multi.IsApplyPending());
  rig.Blocks(1);
  EXPECT_DOUBLE_EQ(rig.Plugin.DepthNumber, 0.6);
}

// ---- activity ----

TEST(MultiParameterActivity, TheProcessingFlagFollowsModesAndTimes) {
  struct Case {
    const char* Name;
    int32_t Mode;
    double Speed;       // seconds
    double SwitchTime;  // seconds
    bool Linked;
    bool Active;
  };
  const Case cases[] = {
      {"normal at speed 0", YMultiParameter::ModeNormal, 0.0, 0.0, true, false},
      {"normal at speed 1", YMultiParameter::ModeNormal, 1.0, 0.0, true, true},
      {"normal without links", YMultiParameter::ModeNormal, 1.0, 0.0, false, false},
      {"banks at speed 1", YMultiParameter::ModeBanks, 1.0, 0.0, true, true},
      {"switch without time", YMultiParameter::ModeSwitch, 1.0, 0.0, true, false},
      {"switch with time", YMultiParameter::ModeSwitch, 0.0, 1.0, true, true},
      {"trigger", YMultiParameter::ModeTrigger, 0.0, 0.0, true, true},
      {"meter", YMultiParameter::ModeMeter, 0.0, 0.0, true, true},
  };
  for (const Case& c : cases) {
    Rig rig;
    YMultiParameter& multi = rig.Multi(0);
    multi.Mode = c.Mode;
    if (c.Linked) rig.Link(multi, "Mix");
    Rig::Commit(multi.SwitchTime, c.SwitchTime / 60.0);
    Rig::Commit(multi.Speed, c.Speed / 10.0);
    EXPECT_EQ(rig.Plugin.MultiParametersNeedProcessing != 0, c.Active) << c.Name;
    rig.Plugin.Setup();
    EXPECT_EQ(rig.Plugin.MultiParametersNeedProcessing != 0, c.Active) << c.Name << " after set-up";
  }
}

// The block's scan asks again only the multiparameters its last pass found
// with work and those a write marked since. Each way a resting
// multiparameter's target can move is seen by the next block: a slew of 1 s
// (0.01 a block of 480 samples) that rested at 0 moves one step. A meter
// keeps the scan running; the slew sits at the first and the last index the
// marks cover, and past them in a longer list.
TEST(MultiParameterActivity, TheScanSeesEveryWriteOfARestingTarget) {
  struct Case {
    const char* Name;
    int32_t Count;
    int32_t Index;
    void (*Write)(Rig& rig, YMultiParameter& multi);
  };
  const auto host = [](Rig& rig, YMultiParameter& multi) { rig.Host(multi, 1.0); };
  const auto jump = [](Rig&, YMultiParameter& multi) {
    multi.Value.SetNormalized(1.0);
    multi.Value.CommitProcessingValue();
  };
  const auto both = [](Rig&, YMultiParameter& multi) { multi.Value.SetBoth(1.0); };
  const auto other = [](Rig& rig, YMultiParameter& multi) {
    std::thread writer([&] { rig.Plugin.SetParameterFromHost(0, rig.Plugin.IndexOfParameter(&multi.Value), 1.0); });
    writer.join();
  };
  const Case cases[] = {
      {"a host change", 3, 1, host},
      {"a host change on another thread", 3, 1, other},
      {"a committed jump (a preset's value)", 3, 1, jump},
      {"both numbers written (a stored value)", 3, 1, both},
      {"the first index", 3, 0, host},
      {"the last index the marks cover", 63, 62, host},
      {"past the marks in a longer list", 70, 66, host},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig(c.Count);
    YMultiParameter& meter = rig.Multi(c.Index == 0 ? 1 : 0);
    meter.Mode = YMultiParameter::ModeMeter;
    rig.Link(meter, "Depth");
    YMultiParameter& multi = rig.Multi(c.Index);
    rig.Link(multi, "Mix");
    rig.Host(multi, 0.0);
    Rig::Commit(multi.Speed, 0.1);
    rig.Plugin.UpdateMultiParameterActivity();
    rig.Blocks(3);
    ASSERT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.0);
    ASSERT_FALSE(multi.NeedsProcessing());
    c.Write(rig, multi);
    EXPECT_DOUBLE_EQ(rig.Plugin.MixNumber, 0.0) << "a slew starts in the block";
    rig.Blocks(1);
    EXPECT_NEAR(rig.Plugin.MixNumber, 0.01, 1e-9);
    rig.Blocks(1);
    EXPECT_NEAR(rig.Plugin.MixNumber, 0.02, 1e-9);
  }
}

// Host changes on another thread while blocks run: however the marks and
// the scan's take of them interleave, the last target (0.25) is not lost.
// The slew of 1 ms rests between most changes, so that each change must be
// seen through its mark; once the writer is done the slew reaches the last
// target within a few blocks.
TEST(MultiParameterActivity, HostChangesDuringBlocksReachTheLastTarget) {
  Rig rig(3);
  YMultiParameter& meter = rig.Multi(0);
  meter.Mode = YMultiParameter::ModeMeter;
  rig.Link(meter, "Depth");
  YMultiParameter& multi = rig.Multi(2);
  rig.Link(multi, "Mix");
  rig.Host(multi, 0.0);
  Rig::Commit(multi.Speed, 0.0001);  // 1 ms, 48 samples
  rig.Plugin.UpdateMultiParameterActivity();
  const int32_t index = rig.Plugin.IndexOfParameter(&multi.Value);
  constexpr int32_t Writes = 401;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int32_t i = 1; i <= Writes; ++i) rig.Plugin.SetParameterFromHost(0, index, (i % 4) / 4.0);
    done.store(true);
  });
  while (!done.load()) rig.Blocks(1, 32);
  writer.join();
  const double last = (Writes % 4) / 4.0;
  // A change that met a busy lock is applied by the next block.
  rig.Blocks(4);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), last);
  EXPECT_DOUBLE_EQ(multi.CurrentValue, last);
  EXPECT_NEAR(rig.Plugin.MixNumber, last, 1e-12);
  EXPECT_FALSE(multi.NeedsProcessing());
}

// A switch without switch time whose value a modulator moves (its own number
// alone, no commit) snaps its target to that side in the next block, also
// when it drives no link and rested for blocks before.
TEST(MultiParameterActivity, TheScanSeesARestingSwitchMovedWithoutACommit) {
  Rig rig(2);
  YMultiParameter& meter = rig.Multi(0);
  meter.Mode = YMultiParameter::ModeMeter;
  rig.Link(meter, "Depth");
  YMultiParameter& multi = rig.Multi(1);
  multi.Mode = YMultiParameter::ModeSwitch;
  rig.Plugin.UpdateMultiParameterActivity();
  rig.Host(multi, 0.0);
  rig.Blocks(3);
  ASSERT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.0);
  multi.Value.SetNormalized(1.0);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.0);
  rig.Blocks(1);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 1.0);
  EXPECT_FALSE(multi.TransitionRunning);
}

// ---- settings ----

// The plug-in's settings carry one element per active multiparameter with
// its settings and then its links; a plug-in that loads them gets the links
// back (their targets resolved) and resets the multiparameters the document
// does not name.
TEST(MultiParameterSettings, ActiveMultiParametersTravelWithTheirLinks) {
  YXmlNode document;
  {
    Rig rig;
    rig.Multi(1).Name = YString("Brightness");
    rig.Multi(1).SetRangesEnabled(true);
    rig.Multi(1).CreateTargets();
    rig.Link(rig.Multi(1), "Tone");
    rig.Host(rig.Multi(1), 0.8);
    YSettingsArchive archive(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, document);
    rig.Plugin.Store(archive);
  }
  YXmlNode* list = document.FindSubItem(YString("MultiParameters"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetSubItemCount(), 1) << "the inactive multiparameter is not written";
  EXPECT_TRUE(list->GetFirstSubItem()->GetName() == YTextView("MultiParameter1"));
  EXPECT_EQ(list->GetFirstSubItem()->GetSubItemCount(), 1) << "the settings, then the link element";

  Rig rig;
  rig.Link(rig.Multi(0), "Mix");
  rig.Host(rig.Multi(0), 0.3);
  YSettingsArchive archive(YSettingsArchive::CurrentNaming, document);
  rig.Plugin.Store(archive);
  EXPECT_DOUBLE_EQ(rig.Multi(0).Value.GetParameterValue(), 0.5) << "missing element: reset";
  EXPECT_EQ(rig.Multi(0).GetLinks().GetCount(), 0);
  EXPECT_EQ(Utf8(rig.Multi(1).Name), "Brightness");
  EXPECT_DOUBLE_EQ(rig.Multi(1).Value.GetTargetValue(), 0.8);
  ASSERT_EQ(rig.Multi(1).GetLinks().GetCount(), 1);
  const YParameterLink& link = *rig.Multi(1).GetLinks()[0];
  ASSERT_NE(link.GetTargetParameter(), nullptr);
  EXPECT_EQ(link.GetTargetIndex(), rig.Plugin.IndexOfParameter(&rig.Plugin.Tone));
  EXPECT_TRUE(rig.Multi(1).HasTargets()) << "the ranges switch made the target slots";
  EXPECT_DOUBLE_EQ(rig.Plugin.ToneNumber, 0.8);

  // A plug-in without active multiparameters writes no "MultiParameters".
  Rig empty;
  YXmlNode bare;
  YSettingsArchive storing(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, bare);
  empty.Plugin.Store(storing);
  EXPECT_EQ(bare.FindSubItem(YString("MultiParameters")), nullptr);
}

// ---- host list ----

TEST(MultiParameterHostList, TenMultiParametersPublishTheirNamesGroupsAndKeys) {
  struct Case {
    const char* Name;
    YMultiParameterPublishing Settings;
    int32_t ValueKeys[10];
    int32_t EnabledKey;
  };
  const Case cases[] = {
      {"defaults", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100500},
      {"two leading, state word 0", {2, 0, 0, false, 0, false}, {-2, -2, 0, 0, 0, 0, 0, 0, 0, 0}, 100500},
      {"two leading, state word 1", {2, 0, 0, false, 1, false}, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0}, 100500},
      {"base key from index 5", {0, 1000, 5, false, 0, false}, {0, 0, 0, 0, 0, 1000, 1000, 1000, 1000, 1000}, 100500},
      {"option", {0, 0, 0, true, 0, false}, {30, 30, 30, 30, 30, 30, 30, 30, 30, 30}, 100500},
  };
  for (const Case& c : cases) {
    MultiPlugin plugin(10);
    plugin.MultiParameterPublishing = c.Settings;
    plugin.Initialize();
    plugin.GetMultiParameter(0)->Name = YString("Input gain");
    plugin.GetMultiParameter(1)->Name = YString("Tone");
    plugin.GetMultiParameter(1)->Group = YString("Colour");
    plugin.RebuildHostParameters(false);
    for (int32_t i = 0; i < 10; ++i) {
      YMultiParameter& multi = *plugin.GetMultiParameter(i);
      const std::string group = "MultiParameters - Param " + std::to_string(i + 1);
      EXPECT_EQ(Utf8(multi.GetHostGroup()), group);
      EXPECT_EQ(Utf8(YString::FromString4(multi.Value.GetIdentifier())), "Param " + std::to_string(i + 1));
      const int32_t value = plugin.IndexOfParameter(&multi.Value);
      ASSERT_GE(value, 0) << c.Name << " " << i;
      const std::string name = i == 0 ? "Input gain" : i == 1 ? "Colour -> Tone" : "";
      const std::string shortName = i == 0 ? "Input gain" : i == 1 ? "Tone (Colour)" : "";
      EXPECT_EQ(Utf8(plugin.GetParameterList().GetEntryName(value)), name.empty() ? group : group + " - " + name)
          << c.Name;
      if (!name.empty()) {
        EXPECT_EQ(Utf8(plugin.GetHostParameterName(value, true)), name);
        EXPECT_EQ(Utf8(plugin.GetHostParameterName(value, false)), shortName);
      }
      EXPECT_EQ(multi.Value.GetHostOrder(), c.ValueKeys[i]) << c.Name << " " << i;
      EXPECT_EQ(multi.Enabled.GetHostOrder(), c.EnabledKey) << c.Name;
      EXPECT_EQ(multi.Visible.GetHostOrder(), 0) << c.Name;
      const int32_t enabled = plugin.IndexOfParameter(&multi.Enabled);
      ASSERT_GE(enabled, 0);
      EXPECT_EQ(Utf8(plugin.GetParameterList().GetEntryName(enabled)), group + " - Enabled");
      EXPECT_GE(plugin.IndexOfParameter(&multi.Visible), 0);
      EXPECT_LT(plugin.IndexOfParameter(&multi.Speed), 0) << "details only when published";
    }
  }
}

TEST(MultiParameterHostList, DetailsArePublishedOnlyWhenAskedFor) {
  MultiPlugin plugin(2);
  plugin.MultiParameterPublishing.PublishDetails = true;
  plugin.MultiParameterPublishing.Option = true;
  plugin.Initialize();
  YMultiParameter& multi = *plugin.GetMultiParameter(1);
  EXPECT_GE(plugin.IndexOfParameter(&multi.Speed), 0);
  EXPECT_GE(plugin.IndexOfParameter(&multi.SwitchTime), 0);
  EXPECT_GE(plugin.IndexOfParameter(&multi.StepCount), 0);
  EXPECT_EQ(multi.Speed.GetHostOrder(), YMultiParameter::SpeedKey);
  EXPECT_EQ(multi.StepCount.GetHostOrder(), YMultiParameter::StepCountKey);
  EXPECT_EQ(multi.SwitchTime.GetHostOrder(), 30);
  EXPECT_EQ(multi.Value.GetHostOrder(), 30);
}

}  // namespace
