// The multiparameter on its own: the state after Reset, the name tables, the
// host-facing "Value" parameter (names, step count, quantised position,
// change threshold), banks, help text and the dependents list. Value
// application through a plug-in's block path is tested with the plug-in core.

#include "params/YMultiParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LinkTestOwner.h"
#include "MultiTestOwner.h"
#include "ValueTestText.h"
#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

TEST(MultiParameter, ResetLeavesTheDocumentedState) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.AddLink();
  multi.Mode = YMultiParameter::ModeTrigger;
  multi.Randomizer = true;
  multi.SetBankCount(9);
  multi.CyclicMode = true;
  multi.Name = YString("Drive");
  multi.GUIColor = 0x123456;
  multi.Value.SetBoth(0.9);
  multi.Reset();
  EXPECT_EQ(multi.Mode, YMultiParameter::ModeNormal);
  EXPECT_STREQ(YMultiParameter::GetModeTable().GetKeyword(multi.Mode), "Normal");
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.5);
  EXPECT_DOUBLE_EQ(multi.Value.GetTargetValue(), 0.5);
  EXPECT_DOUBLE_EQ(multi.Value.GetDoubleValue().GetDefault(), 0.5);
  EXPECT_DOUBLE_EQ(multi.CurrentValue, 0.5);
  EXPECT_EQ(multi.GetBankCount(), 4);
  EXPECT_EQ(multi.BankName.GetCount(), 4);
  EXPECT_EQ(multi.BankNameCheck.GetCount(), 4);
  EXPECT_FALSE(multi.CyclicMode);
  EXPECT_EQ(multi.GUIColor, 0x808080u);
  EXPECT_EQ(multi.GUIGroupColor, 0x808080u);
  EXPECT_EQ(multi.GetLinks().GetCount(), 0);
  EXPECT_FALSE(multi.Randomizer);
  EXPECT_TRUE(multi.Name.IsEmpty());
  EXPECT_TRUE(multi.Enabled.IsOn());
  EXPECT_TRUE(multi.Visible.IsOn());
  EXPECT_DOUBLE_EQ(multi.Speed.GetNumber(), 0.0);
  EXPECT_DOUBLE_EQ(multi.SwitchTime.GetNumber(), 0.0);
  EXPECT_EQ(multi.StepCount.GetIntValue().GetNumber(), 1);
  EXPECT_DOUBLE_EQ(multi.XYRatioPower, 3.0);
  EXPECT_DOUBLE_EQ(multi.BankValuePower, 1.0);
  EXPECT_TRUE(multi.GUIRandomizable && multi.Storable && multi.StorableInPresets && multi.GenerateDoc);
  EXPECT_EQ(Utf8(multi.Value.GetDisplayName(false)), "");
  EXPECT_EQ(Utf8(YString::FromString4(multi.Value.GetIdentifier())), "Param 1");
}

TEST(MultiParameter, NameTablesAreKeywordTables) {
  struct Case {
    const YKeywordTableBase& Table;
    int32_t Count;
    const char* Word;
    int32_t Index;
  };
  const Case cases[] = {
      {YMultiParameter::GetModeTable(), 5, "meter", 4},
      {YMultiParameter::GetValueModeTable(), 10, "percents (-100% TO 100%)", 1},
      {YMultiParameter::GetValueModeTable(), 10, "Expression", 9},
      {YMultiParameter::GetEditorModeTable(), 33, "xy-pad 3", 20},
      {YMultiParameter::GetEditorModeTable(), 33, "Order big", 32},
      {YMultiParameter::GetPanelTypeTable(), 19, "Display no title", 11},
      {YMultiParameter::GetPanelTypeTable(), 19, "None", 18},
      {YMultiParameter::GetModeTable(), 5, "Slider", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Table.GetCount(), c.Count) << c.Word;
    EXPECT_EQ(c.Table.Find(YString::FromCString(c.Word)), c.Index) << c.Word;
  }
}

TEST(MultiParameter, StepCountsByModeAndEditor) {
  struct Case {
    const char* Name;
    int32_t Mode;
    int32_t EditorMode;
    int32_t Steps;
    int32_t Banks;
    bool Cyclic;
    bool AllowContinuous;
    bool Continuous;
    int32_t Expected;
  };
  const Case cases[] = {
      {"step count 1", YMultiParameter::ModeNormal, 0, 1, 4, false, false, false, 0},
      {"step count 2", YMultiParameter::ModeNormal, 0, 2, 4, false, false, false, 0},
      {"step count 5", YMultiParameter::ModeNormal, 0, 5, 4, false, false, false, 5},
      {"switch", YMultiParameter::ModeSwitch, 0, 5, 4, false, false, false, 2},
      {"trigger", YMultiParameter::ModeTrigger, 0, 1, 4, false, false, false, 2},
      {"selector of 6 banks", YMultiParameter::ModeBanks, 14, 1, 6, false, false, false, 6},
      {"cyclic selector of 6 banks", YMultiParameter::ModeBanks, 14, 1, 6, true, false, false, 7},
      {"check-boxes of 3 banks", YMultiParameter::ModeBanks, 9, 1, 3, false, false, false, 3},
      {"banks on a knob", YMultiParameter::ModeBanks, 0, 5, 6, false, false, false, 5},
      {"continuous mode removes steps", YMultiParameter::ModeNormal, 0, 5, 4, false, true, true, 0},
      {"continuous mode not allowed", YMultiParameter::ModeNormal, 0, 5, 4, false, false, true, 5},
  };
  for (const Case& c : cases) {
    MultiTestOwner owner(1);
    owner.Continuous = c.Continuous;
    YMultiParameter& multi = *owner.Multis[0];
    multi.Mode = c.Mode;
    multi.GUIEditorMode = c.EditorMode;
    multi.StepCount.GetIntValue().SetNumber(c.Steps);
    multi.SetBankCount(c.Banks);
    multi.CyclicMode = c.Cyclic;
    multi.GUIAllowSteppedContinous = c.AllowContinuous;
    EXPECT_EQ(multi.Value.GetStepCount(), c.Expected) << c.Name;
  }
}

TEST(MultiParameter, IsContinuousOnlyForValuesWithoutDiscreteControls) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  EXPECT_TRUE(multi.IsContinuous());
  multi.Mode = YMultiParameter::ModeSwitch;
  EXPECT_FALSE(multi.IsContinuous());
  multi.Mode = YMultiParameter::ModeBanks;
  EXPECT_TRUE(multi.IsContinuous());
  multi.GUIEditorMode = 12;  // "Switcher"
  EXPECT_FALSE(multi.IsContinuous());
}

TEST(MultiParameter, ValueIgnoresTinyChangesAndShowsQuantisedPositions) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  EXPECT_FALSE(multi.Value.SetNormalized(0.5 + 5e-9));
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.5);
  EXPECT_TRUE(multi.Value.SetNormalized(0.5 + 2e-8));
  // Without a switch time the switch position follows at once.
  EXPECT_TRUE(multi.Value.SetNormalized(0.8));
  EXPECT_DOUBLE_EQ(multi.SwitchPosition, 0.8);
  multi.SwitchTime.GetDoubleValue().SetNumber(1.0);
  EXPECT_TRUE(multi.Value.SetNormalized(0.2));
  EXPECT_DOUBLE_EQ(multi.SwitchPosition, 0.8);
  multi.StepCount.GetIntValue().SetNumber(5);
  struct Case {
    double Set, Shown;
  };
  const Case cases[] = {{0.3, 0.25}, {0.375, 0.5}, {0.625, 0.5}, {0.99, 1.0}};
  for (const Case& c : cases) {
    multi.Value.SetNormalized(c.Set);
    EXPECT_DOUBLE_EQ(multi.Value.GetNormalized(), c.Shown) << c.Set;
    EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), c.Set);
  }
}

TEST(MultiParameter, DisplayNamesInFullAndShortForm) {
  struct Case {
    const char* Name;
    const char* Group;
    const char* Full;
    const char* Short;
  };
  const Case cases[] = {
      {"", "Tone", "", ""},
      {"Drive", "", "Drive", "Drive"},
      {"Drive", "Saturation", "Saturation -> Drive", "Drive (Saturation)"},
      {"*Hidden", "Saturation", "Saturation -> *Hidden", ""},
  };
  for (const Case& c : cases) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    multi.Name = YString::FromCString(c.Name);
    multi.Group = YString::FromCString(c.Group);
    EXPECT_EQ(Utf8(multi.Value.GetDisplayName(true)), c.Full);
    EXPECT_EQ(Utf8(multi.Value.GetDisplayName(false)), c.Short);
    EXPECT_EQ(multi.Value.HasCustomName(), *c.Name != 0);
  }
}

TEST(MultiParameter, GroupNameDropsTheTab) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.Group = YString("Main#Input");
  EXPECT_EQ(Utf8(multi.GetGroupName()), "Input");
  multi.Group = YString("Input");
  EXPECT_EQ(Utf8(multi.GetGroupName()), "Input");
}

TEST(MultiParameter, HelpTextFromInfo) {
  struct Case {
    const char* Info;
    int32_t EditorMode;
    const char* Help;
  };
  const Case cases[] = {
      {"One\nTwo", 0, "One<p>Two"},
      // Plain text that holds markup characters is escaped.
      {"Bass & Treble\n5 < 6", 0, "Bass &amp; Treble<p>5 &lt; 6"},
      {"<b>Bold</b>\nline", 0, "<b>Bold</b>\nline"},
      {"A;B;C<b>Order help</b>", 31, "<b>Order help</b>"},
      {"A;B;C", 32, ""},
  };
  for (const Case& c : cases) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    multi.Info = YString::FromCString(c.Info);
    multi.GUIEditorMode = c.EditorMode;
    EXPECT_EQ(Utf8(multi.GetHelpText()), c.Help) << c.Info;
    EXPECT_EQ(Utf8(multi.Value.GetDescription()), c.Help);
  }
}

// The bank values are a fixed array of 129: the count stays within 1..128.
TEST(MultiParameter, BankCountStaysWithinTheBankArray) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  const int32_t cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {128, 128}, {129, 128}, {100000, 128}};
  for (const auto& c : cases) {
    multi.SetBankCount(c[0]);
    EXPECT_EQ(multi.GetBankCount(), c[1]) << c[0];
    EXPECT_EQ(multi.BankName.GetCount(), c[1]);
  }
  // The extremes still read inside the array.
  multi.Mode = YMultiParameter::ModeBanks;
  YMultiParameterLink& link = multi.AddLink();
  link.BankValues[127] = 0.25;
  multi.SetBankCount(128);
  EXPECT_DOUBLE_EQ(multi.GetBankValueAt(link, 1.0), 0.25);
  multi.CyclicMode = true;
  multi.SetBankCount(1);
  link.BankValues[0] = 0.75;
  EXPECT_DOUBLE_EQ(multi.GetBankValueAt(link, 1.0), 0.75);
  EXPECT_DOUBLE_EQ(multi.GetBankValueAt(link, 0.3), 0.75);
}

TEST(MultiParameter, MapFirstLinkUsesShapeAndRangeWithoutExpression) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  EXPECT_DOUBLE_EQ(multi.MapFirstLink(0.3), 0.3);
  YMultiParameterLink& link = multi.AddLink();
  link.Value.GetDoubleValue().SetNumber(0.8);
  link.MaxValue.GetDoubleValue().SetNumber(0.2);
  link.ExpressionEnabled = true;
  link.ExpressionText = YString("x*0");
  link.CompileExpression(false);
  EXPECT_NEAR(multi.MapFirstLink(1.0), 0.2, 1e-12);
  EXPECT_NEAR(multi.MapFirstLink(0.5), 0.5, 1e-12);
  multi.Mode = YMultiParameter::ModeBanks;
  EXPECT_DOUBLE_EQ(multi.MapFirstLink(0.7), 0.7);
}

TEST(MultiParameter, DependentsListKeepsEachIndexOnce) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  for (const int32_t index : {3, 1, 3, 5}) multi.AddDependent(index);
  EXPECT_EQ(multi.GetDependentCount(), 3);
  multi.RemoveDependentAt(0);  // the last one takes its place
  EXPECT_EQ(multi.GetDependent(0), 5);
  multi.RemoveDependent(1);
  EXPECT_EQ(multi.GetDependentCount(), 1);
  multi.ClearDependents();
  EXPECT_EQ(multi.GetDependentCount(), 0);
}

// Applying a multiparameter applies the ones listed as its dependents, and
// only while they are listed (the block path looks at the list only when it
// holds one).
TEST(MultiParameter, ApplyingReachesTheDependentsWhileTheyAreListed) {
  MultiTestOwner owner(2);
  YMultiParameter& multi = *owner.Multis[0];
  YMultiParameter& dependent = *owner.Multis[1];
  dependent.Speed.SetProcessingNormalized(0.0);
  const double target = dependent.Value.GetTargetValue();
  // Whether the dependent, moved off its target, was applied back onto it.
  const auto reached = [&] {
    dependent.CurrentValue = target + 0.25;
    EXPECT_TRUE(multi.ApplyValue(false, true));
    return dependent.CurrentValue == target;
  };
  EXPECT_FALSE(reached());
  multi.AddDependent(1);
  EXPECT_TRUE(reached());
  multi.RemoveDependent(1);
  EXPECT_FALSE(reached());
  multi.AddDependent(1);
  multi.ClearDependents();
  EXPECT_FALSE(reached());
  multi.AddDependent(1);
  multi.AddDependent(1);
  EXPECT_TRUE(reached());
  multi.RemoveDependentAt(0);
  EXPECT_FALSE(reached());
}

// A change of "Speed", "Switch time" or "Enabled" asks the plug-in to update
// its activity flag.
TEST(MultiParameter, SettingsChangesUpdateThePluginsActivity) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  const int32_t before = owner.ActivityUpdates;
  multi.Speed.SetProcessingNormalized(0.1);
  multi.SwitchTime.SetProcessingNormalized(0.1);
  multi.Enabled.SetNormalized(0.0);
  EXPECT_EQ(owner.ActivityUpdates, before + 3);
}

// A link of the multiparameter's family aimed at "Mix", the way the editor
// adds one: through the multiparameter.
YMultiParameterLink& AddMixLink(YMultiParameter& multi) {
  YMultiParameterLink& link = multi.AddLink();
  link.SetTargetName(YString("Mix"));
  link.ResolveTarget();
  return link;
}

// SetBoth writes the parameter's number and the processing copy, limited to
// the range, and marks both changed: the block path reads the copy, the GUI
// and the host the number, each by its changed flag.
TEST(MultiParameter, SetBothWritesBothCopiesLimitedAndMarked) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  const double low = multi.Value.GetDoubleValue().GetMin();
  const double high = multi.Value.GetDoubleValue().GetMax();
  const struct {
    double number;
    double expected;
  } cases[] = {{0.25, 0.25}, {low - 1.0, low}, {high + 1.0, high}, {std::nan(""), low}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    multi.Value.GetDoubleValue().GetStore().ClearChanged();
    multi.Value.GetProcessingStore().ClearChanged();
    multi.Value.SetBoth(c.number);
    EXPECT_EQ(multi.Value.GetParameterValue(), c.expected);
    EXPECT_EQ(multi.Value.GetTargetValue(), c.expected);
    EXPECT_TRUE(multi.Value.GetDoubleValue().GetStore().IsChanged());
    EXPECT_TRUE(multi.Value.GetProcessingStore().IsChanged());
  }
}

// A press pulses at once only for a randomizing trigger without a switch
// time: the plug-in's pulse begins, the busy count goes up once its locks
// are held and down only after the pulse has ended; any other press leaves
// both alone.
TEST(MultiParameter, OnlyAnImmediatePulseCountsThePluginBusy) {
  const struct {
    const char* Name;
    int32_t Mode;
    bool Randomizer;
    bool ActLikeRandomizer;
    double SwitchTime;
    bool Pulses;
  } cases[] = {
      {"randomizing trigger", YMultiParameter::ModeTrigger, true, false, 0.0, true},
      {"acting like a randomizer", YMultiParameter::ModeNormal, false, true, 0.0, true},
      {"a switch acting like a randomizer", YMultiParameter::ModeSwitch, false, true, 0.0, true},
      {"randomizing trigger with a switch time", YMultiParameter::ModeTrigger, true, false, 0.1, false},
      {"plain trigger", YMultiParameter::ModeTrigger, false, false, 0.0, false},
      {"randomizer flag outside trigger mode", YMultiParameter::ModeSwitch, true, false, 0.0, false},
  };
  using Step = std::pair<char, int32_t>;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    MultiTestOwner owner(2);
    YMultiParameter& multi = *owner.Multis[0];
    multi.Mode = c.Mode;
    multi.Randomizer = c.Randomizer;
    multi.ActLikeRandomizer = c.ActLikeRandomizer;
    multi.SwitchTime.GetDoubleValue().SetNumber(c.SwitchTime);
    multi.OnButtonPressed(nullptr);
    const std::vector<Step> expected = c.Pulses ? std::vector<Step>{{'B', 0}, {'E', 1}} : std::vector<Step>{};
    EXPECT_EQ(owner.Pulse, expected);
    EXPECT_EQ(owner.GetMultiParameterBusyCount(), 0);
  }
}

// A pulse left by an exception still ends: the plug-in's locks are released
// and the count is down again, once.
TEST(MultiParameter, APulseLeftByAnExceptionStillEnds) {
  using Step = std::pair<char, int32_t>;
  MultiTestOwner owner(1);
  EXPECT_THROW(
      {
        YMultiParameterOwner::PulseScope scope(&owner);
        throw std::runtime_error("application failed");
      },
      std::runtime_error);
  EXPECT_EQ(owner.Pulse, (std::vector<Step>{{'B', 0}, {'E', 1}}));
  EXPECT_EQ(owner.GetMultiParameterBusyCount(), 0);
}

// Sets the multiparameter's value and applies it at once; true when the
// application ran.
bool ApplyAt(YMultiParameter& multi, double value) {
  multi.Value.SetBoth(value);
  return multi.ApplyValue(false, true);
}

// A multiparameter without an enabled link applies its value without taking
// its locks, on the strength of a note of its list that any edit of a link
// list or of a link's switch outdates. Each way the links can change, after
// the list was noted by an application: the next application drives exactly
// the links then enabled (a link with the default range puts "Mix" at the
// value). The other multiparameter holds one enabled link to "Mix" from the
// start, so that an edit copying from it makes no edit of its own first.
TEST(MultiParameter, ApplyingDrivesTheLinksAsEveryEditLeavesThem) {
  enum class Start { Empty, DisabledLink, EnabledLink };
  using Edit = std::function<void(YMultiParameter&, YMultiParameter&)>;
  constexpr uint8_t Storing = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
  constexpr uint8_t Reading = YSettingsArchive::CurrentNaming;
  struct Case {
    const char* Name;
    Start From;
    Edit Change;
    bool Drives;
  };
  const Case cases[] = {
      {"nothing changed, no link", Start::Empty, [](YMultiParameter&, YMultiParameter&) {}, false},
      {"nothing changed, a disabled link", Start::DisabledLink, [](YMultiParameter&, YMultiParameter&) {}, false},
      {"a link added", Start::Empty, [](YMultiParameter& multi, YMultiParameter&) { AddMixLink(multi); }, true},
      {"the link's switch turned on", Start::DisabledLink,
       [](YMultiParameter& multi, YMultiParameter&) { multi.GetLinkAt(0)->ParameterEnabled = true; }, true},
      {"the link's switch turned off", Start::EnabledLink,
       [](YMultiParameter& multi, YMultiParameter&) { multi.GetLinkAt(0)->ParameterEnabled = false; }, false},
      {"the settings' list loaded", Start::Empty,
       [=](YMultiParameter& multi, YMultiParameter& other) {
         YXmlNode node;
         other.SerializeLinks(YSettingsArchive(Storing, node));
         multi.SerializeLinks(YSettingsArchive(Reading, node));
       },
       true},
      {"a preset loaded", Start::DisabledLink,
       [](YMultiParameter& multi, YMultiParameter& other) {
         YXmlNode preset;
         ASSERT_TRUE(other.SavePreset(preset, 0, nullptr, true, YString()));
         ASSERT_TRUE(multi.LoadPreset(preset, nullptr));
       },
       true},
      {"the link's own element loaded", Start::DisabledLink,
       [=](YMultiParameter& multi, YMultiParameter& other) {
         YXmlNode element;
         other.GetLinkAt(0)->Serialize(YSettingsArchive(Storing, element));
         multi.GetLinkAt(0)->Serialize(YSettingsArchive(Reading, element));
       },
       true},
      {"a link inserted into the list", Start::DisabledLink,
       [](YMultiParameter& multi, YMultiParameter&) {
         YLinkArray& links = multi.GetLinks();
         YParameterLink& link = *links[links.InsertAt(0, new YMultiParameterLink(multi.GetOwner()))];
         link.SetTargetName(YString("Mix"));
         link.ResolveTarget();
       },
       true},
      {"another list swapped in", Start::Empty,
       [](YMultiParameter& multi, YMultiParameter& other) { multi.GetLinks().Swap(other.GetLinks()); }, true},
      {"the links reset", Start::EnabledLink, [](YMultiParameter& multi, YMultiParameter&) { multi.Reset(); }, false},
      {"the link removed", Start::EnabledLink,
       [](YMultiParameter& multi, YMultiParameter&) { multi.GetLinks().RemoveAt(0); }, false},
      {"the list cut short", Start::EnabledLink,
       [](YMultiParameter& multi, YMultiParameter&) { multi.GetLinks().SetCount(0); }, false},
  };
  for (const Case& c : cases) {
    MultiTestOwner owner(2);
    YMultiParameter& multi = *owner.Multis[0];
    YMultiParameter& other = *owner.Multis[1];
    AddMixLink(other);
    if (c.From != Start::Empty) AddMixLink(multi).ParameterEnabled = c.From == Start::EnabledLink;
    ASSERT_TRUE(ApplyAt(multi, 0.25)) << c.Name;
    ASSERT_NEAR(owner.Mix.GetNormalized(), c.From == Start::EnabledLink ? 0.25 : 0.0, 1e-12) << c.Name;
    c.Change(multi, other);
    const double before = owner.Mix.GetNormalized();
    EXPECT_TRUE(ApplyAt(multi, 0.75)) << c.Name;
    EXPECT_NEAR(owner.Mix.GetNormalized(), c.Drives ? 0.75 : before, 1e-12) << c.Name;
    EXPECT_DOUBLE_EQ(multi.CurrentValue, 0.75) << c.Name;
  }
}

// On a path that must not wait, a multiparameter without an enabled link
// applies while another thread holds the plug-in's processing lock (it takes
// no lock at all); one with an enabled link meets the busy lock and leaves
// its value for the next block, as before.
TEST(MultiParameter, WithoutAnEnabledLinkApplyingMeetsNoLock) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  YMultiParameterLink& link = AddMixLink(multi);
  link.ParameterEnabled = false;
  ASSERT_TRUE(ApplyAt(multi, 0.25));

  std::promise<void> held;
  std::promise<void> release;
  std::thread holder([&] {
    YLocker lock(&owner.Processing);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  {
    YNoWaitScope noWait;
    EXPECT_TRUE(ApplyAt(multi, 0.5));
    EXPECT_FALSE(multi.IsApplyPending());
    EXPECT_DOUBLE_EQ(multi.CurrentValue, 0.5);
    link.ParameterEnabled = true;
    EXPECT_FALSE(ApplyAt(multi, 0.75)) << "the busy lock is met";
    EXPECT_TRUE(multi.IsApplyPending());
    EXPECT_DOUBLE_EQ(multi.CurrentValue, 0.5);
  }
  release.set_value();
  holder.join();
  EXPECT_TRUE(multi.ApplyValue(false, false));
  EXPECT_NEAR(owner.Mix.GetNormalized(), 0.75, 1e-12);
  EXPECT_FALSE(multi.IsApplyPending());
}

}  // namespace
