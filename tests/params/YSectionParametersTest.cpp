#include "params/YSectionParameters.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/YVariant.h"
#include "params/ValueTestText.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t StoreCurrent = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t LoadCurrent = YSettingsArchive::CurrentNaming;

// A generator that counts its commits.
struct CountingGenerator : YBoundParameterModel {
  void CommitParameters() override { ++Commits; }
  int Commits = 0;
};

// A section with its storage; its parameters are declared after the storage
// so that they go first.
struct Section {
  CountingGenerator Generator;
  YParameterSection Binding{&Generator, 4711};
  double Attack = 0.25;
  double AttackMirror = 0.0;
  YPlainEvent OwnerEvent;
  YGeneratorTimeParameter AttackParameter;
};

class YSectionParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { YEventQueue::GetGlobal().ExecuteAll(); }
  void TearDown() override { YEventQueue::GetGlobal().ExecuteAll(); }
};

TEST_F(YSectionParametersTest, RangeIsOrderedAndDefaultComesFromTheStorage) {
  Section section;
  InitParameterWithRange(section.AttackParameter, section.Binding, YString("Attack"), YString("Attack"), 10.0, 0.0,
                         &section.Attack, &section.AttackMirror, &section.OwnerEvent);
  const YDoubleValue& value = section.AttackParameter.GetDoubleValue();
  EXPECT_EQ(value.GetMin(), 0.0);
  EXPECT_EQ(value.GetMax(), 10.0);
  EXPECT_DOUBLE_EQ(value.GetInc(), 10.0 * 2.5e-4);
  EXPECT_EQ(value.GetDefault(), 0.25);
  EXPECT_EQ(value.GetNumber(), 0.25);
  EXPECT_EQ(section.AttackParameter.GetHostOrder(), 4711);
  EXPECT_EQ(section.AttackParameter.GetGenerator(), &section.Generator);
  EXPECT_EQ(Utf8(YString::FromString4(section.AttackParameter.GetIdentifier())), "Attack");
  EXPECT_TRUE(section.AttackParameter.GetProcessingStore().IsChanged());

  // The value lives in the section's field.
  section.AttackParameter.SetNormalized(1.0);
  EXPECT_EQ(section.Attack, 10.0);

  // The stores leave a value at its reference alone.
  section.Attack = 0.25;
  YXmlNode node(YString("settings"));
  section.AttackParameter.SerializeValue(YSettingsArchive(StoreCurrent, node), YString("value"), 0.25);
  EXPECT_EQ(node.GetAttributeCount(), 0);
}

TEST_F(YSectionParametersTest, SetAndCommitReachTheGenerator) {
  Section section;
  InitParameterWithRange(section.AttackParameter, section.Binding, YString("Attack"), YString("Attack"), 0.0, 10.0,
                         &section.Attack, &section.AttackMirror, &section.OwnerEvent);
  int relayed = 0;
  struct Listener : YEventReceiver {
    int* Count;
    void OnChange(YEventArgs*) { ++*Count; }
  } listener;
  listener.Count = &relayed;
  section.Generator.ChangeEvent.AddHandler(&listener, &Listener::OnChange);

  section.Generator.RebuildNeeded = 0;
  section.AttackParameter.SetProcessingNormalized(1.0);
  EXPECT_EQ(section.AttackMirror, 10.0) << "the mirror takes the number at the position";
  EXPECT_EQ(section.Generator.RebuildNeeded, 1);
  EXPECT_EQ(relayed, 1) << "the parameter's change is relayed to the generator";

  section.AttackParameter.GetDoubleValue().SetNumber(2.0);
  section.AttackParameter.CommitProcessingValue();
  EXPECT_EQ(section.AttackMirror, 2.0);
  EXPECT_EQ(section.AttackParameter.GetLastCommitted(), 2.0);
  EXPECT_EQ(section.Generator.Commits, 1);

  // Every firing of the owner event sends the parameter's change.
  section.AttackParameter.GetDoubleValue().SetNumber(4.0);
  section.OwnerEvent.ExecuteImmediately(YEventArgs{});
  EXPECT_DOUBLE_EQ(section.AttackMirror, 4.0);
  EXPECT_EQ(relayed, 2);

  section.Generator.RebuildNeeded = 0;
  section.Generator.CopyPendingGeneratorSettings(nullptr);
  EXPECT_EQ(section.Generator.Commits, 2);
  EXPECT_EQ(section.Generator.RebuildNeeded, 1);
}

TEST_F(YSectionParametersTest, ValueStoreClampsAndTakesTheReference) {
  YDecibelGainParameter gain(YValueStore::Own<double>(1.0), 0.0, 2.0);
  gain.Init(nullptr, YString("Sustain"), YString("Sustain"), YString());
  const YHashedName name(YString("value"));
  struct Case {
    const char* Name;
    bool Present;
    double Stored;
    double Reference;
    double Expected;
  } cases[] = {
      {"inside", true, 1.5, 1.0, 1.5},
      {"above", true, 7.0, 1.0, 2.0},
      {"below", true, -1.0, 1.0, 0.0},
      {"missing", false, 0.0, 0.5, 0.5},
      {"missing, reference outside", false, 0.0, 3.0, 2.0},
  };
  for (const Case& c : cases) {
    YXmlNode node(YString("settings"));
    if (c.Present) node.SetAttribute(name, YVariant(c.Stored));
    gain.GetProcessingStore().ClearChanged();
    gain.SerializeValue(YSettingsArchive(LoadCurrent, node), YString("value"), c.Reference);
    EXPECT_EQ(gain.GetNumber(), c.Expected) << c.Name;
    EXPECT_EQ(gain.GetProcessingNumber(), c.Expected) << c.Name;
    EXPECT_TRUE(gain.GetProcessingStore().IsChanged()) << c.Name;
  }
  YXmlNode node(YString("settings"));
  gain.SerializeValue(YSettingsArchive(StoreCurrent, node), YString("value"), 1.0);
  ASSERT_TRUE(node.HasAttribute(name));
  EXPECT_EQ(node.GetAttribute().GetDouble(), 2.0);
}

TEST_F(YSectionParametersTest, PlaceholderKeepsItsClassDefaults) {
  CountingGenerator generator;
  const YParameterSection section{&generator, 12};
  YGeneratorPercentBoundParameter reserved;
  double* before = &reserved.GetDoubleValue().GetStore().Get<double>();
  InitParameterNamed(reserved, section, YString("Reserved 6"), YString("Reserved 6"));
  EXPECT_EQ(reserved.GetDoubleValue().GetMin(), 0.0);
  EXPECT_EQ(reserved.GetDoubleValue().GetMax(), 1.0);
  EXPECT_TRUE(reserved.GetDoubleValue().GetStore().UsesOwnSlot());
  EXPECT_EQ(&reserved.GetDoubleValue().GetStore().Get<double>(), before);
  EXPECT_EQ(reserved.GetHostOrder(), 12);
  EXPECT_EQ(reserved.GetGenerator(), &generator);
  EXPECT_EQ(reserved.NotifyEvent.GetHandlerCount(), 0) << "subscribes nothing";
}

TEST_F(YSectionParametersTest, EnvelopeSectionSetBindsEveryParameter) {
  CountingGenerator generator;
  double fields[YEnvelopeSectionParameterSet::Count] = {};
  double mirrors[YEnvelopeSectionParameterSet::Count] = {};
  auto set = std::make_unique<YEnvelopeSectionParameterSet>();
  const YParameterSection section{&generator, 3};
  set->ForEach([&](auto& parameter, int32_t i) {
    const auto& name = YEnvelopeSectionParameterSet::Names[i];
    fields[i] = 0.5;
    InitParameterBound(parameter, section, YString::FromCString(name.DisplayName),
                       YString::FromCString(name.Identifier), &fields[i], &mirrors[i]);
  });
  for (int32_t i = 0; i < YEnvelopeSectionParameterSet::Count; ++i) {
    ASSERT_NE(set->Get(i), nullptr);
    EXPECT_EQ(Utf8(YString::FromString4(set->Get(i)->GetIdentifier())),
              YEnvelopeSectionParameterSet::Names[i].Identifier);
    EXPECT_EQ(Utf8(set->Get(i)->GetDoubleValue().GetName()), "value");
  }
  set->Sustain.SetNormalized(1.0);
  EXPECT_EQ(fields[6], 1.0) << "Sustain writes its own field";
  EXPECT_EQ(Utf8(set->TremoloFadeIn.GetDisplayName(false)), "Tremolo fade-in");
  EXPECT_EQ(Utf8(YString::FromString4(set->Reserved20.GetIdentifier())), "Reserved 20");
  EXPECT_EQ(set->Get(YEnvelopeSectionParameterSet::Count), nullptr);
  // Teardown under the sanitizers: parameters first, their storage after.
  set.reset();
}

}  // namespace
