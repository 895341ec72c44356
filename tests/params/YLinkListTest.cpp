// Link lists of the three source families in the settings, and the presets
// of one source: saving behind the name question, loading that replaces the
// list only when the whole preset reads.

#include <gtest/gtest.h>

#include <string>

#include "MultiTestOwner.h"
#include "ValueTestText.h"
#include "core/YVariant.h"
#include "params/YModulationSource.h"
#include "params/YParameterListPreset.h"
#include "presets/YNewPresetQuestion.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t Writing = YSettingsArchive::Storing | YSettingsArchive::CurrentNaming;
constexpr uint8_t Reading = YSettingsArchive::CurrentNaming;

YParameterLink& AddTo(YModulationSource& source, const char* target) {
  YLinkArray& links = source.GetLinks();
  YParameterLink& link = *links[links.Add(source.CreateLink())];
  link.SetTargetName(YString::FromCString(target));
  link.ResolveTarget();
  return link;
}

bool HasKey(const YXmlNode& node, const char* key) { return node.HasAttribute(YHashedName::FromAscii(key)); }

// Installs a preset question for one test and counts what it is asked.
class Question {
 public:
  explicit Question(bool answer) {
    Answer = answer;
    Asked = 0;
    Previous = SetNewPresetQuestion(&Ask);
  }
  ~Question() { SetNewPresetQuestion(Previous); }
  static bool Ask(YPresetWindow*, YString&, YString&) {
    ++Asked;
    return Answer;
  }
  static inline bool Answer = false;
  static inline int32_t Asked = 0;

 private:
  YNewPresetQuestion Previous;
};

TEST(LinkList, LayoutsOfTheSourceFamilies) {
  struct Case {
    const char* Name;
    YModulationSource::LinkLayout Layout;
    double Backup;
    bool BackupWritten;
  };
  const Case cases[] = {
      {"modulator with a backup", YModulationSource::LinkLayout::Modulator, 0.25, true},
      {"modulator without a backup", YModulationSource::LinkLayout::Modulator, -1.0, false},
      {"plain link (parameter lock)", YModulationSource::LinkLayout::Plain, 0.25, false},
  };
  for (const Case& c : cases) {
    LinkTestOwner owner;
    YModulationSource source(&owner);
    source.SetLinkLayout(c.Layout);
    AddTo(source, "Mix").ValueBackup = c.Backup;
    AddTo(source, "Depth").ParameterEnabled = false;
    YXmlNode node;
    source.SerializeLinks(YSettingsArchive(Writing, node));
    ASSERT_EQ(node.GetSubItemCount(), 2) << c.Name;
    EXPECT_TRUE(node.GetFirstSubItem()->GetName() == YTextView("Parameter")) << c.Name;
    EXPECT_EQ(HasKey(*node.GetFirstSubItem(), "ValueBackup"), c.BackupWritten) << c.Name;

    YModulationSource loaded(&owner);
    loaded.SetLinkLayout(c.Layout);
    AddTo(loaded, "Gain");
    loaded.SerializeLinks(YSettingsArchive(Reading, node));
    ASSERT_EQ(loaded.GetLinks().GetCount(), 2) << c.Name << ": the list is replaced, not merged";
    EXPECT_EQ(loaded.GetLinks()[0]->GetTargetIndex(), 1) << c.Name;
    EXPECT_DOUBLE_EQ(loaded.GetLinks()[0]->ValueBackup, c.BackupWritten ? c.Backup : -1.0) << c.Name;
    EXPECT_FALSE(loaded.GetLinks()[1]->ParameterEnabled) << c.Name;
  }
}

TEST(LinkList, AnEmptyListWritesNothingAndLoadsEmpty) {
  LinkTestOwner owner;
  YModulationSource source(&owner);
  YXmlNode node;
  source.SerializeLinks(YSettingsArchive(Writing, node));
  EXPECT_EQ(node.GetSubItemCount(), 0);
  AddTo(source, "Mix");
  source.SerializeLinks(YSettingsArchive(Reading, node));
  EXPECT_EQ(source.GetLinks().GetCount(), 0);
}

TEST(LinkList, ParameterListPresetStoresItsSwitchOnlyWhenOn) {
  LinkTestOwner owner;
  YParameterListPreset preset(&owner);
  AddTo(preset, "Depth");
  YXmlNode off;
  preset.SerializeParameterListPreset(YSettingsArchive(Writing, off));
  EXPECT_FALSE(HasKey(off, "Enabled"));
  EXPECT_EQ(off.GetSubItemCount(), 1);

  preset.Enabled = true;
  YXmlNode on;
  preset.SerializeParameterListPreset(YSettingsArchive(Writing, on));
  ASSERT_TRUE(HasKey(on, "Enabled"));
  EXPECT_EQ(on.GetAttribute().GetInt(), 1);

  YParameterListPreset loaded(&owner);
  loaded.SerializeParameterListPreset(YSettingsArchive(Reading, on));
  EXPECT_TRUE(loaded.Enabled);
  ASSERT_EQ(loaded.GetLinks().GetCount(), 1);
  EXPECT_EQ(loaded.GetLinks()[0]->GetTargetIndex(), 2);
  loaded.SerializeParameterListPreset(YSettingsArchive(Reading, off));
  EXPECT_FALSE(loaded.Enabled) << "a missing switch is off";
}

TEST(SourcePreset, SavingAsksForTheNameUnlessQuiet) {
  LinkTestOwner owner;
  YModulationSource source(&owner);
  AddTo(source, "Mix");
  {
    Question question(false);
    YXmlNode preset;
    EXPECT_FALSE(source.SavePreset(preset, 0, nullptr, false, YString()));
    EXPECT_EQ(Question::Asked, 1);
    EXPECT_EQ(preset.GetSubItemCount(), 0) << "cancelled: the node is untouched";
    EXPECT_EQ(preset.GetAttributeCount(), 0);

    EXPECT_TRUE(source.SavePreset(preset, 0, nullptr, true, YString())) << "quiet: no question";
    EXPECT_EQ(Question::Asked, 1);
    EXPECT_EQ(preset.GetSubItemCount(), 1);
  }
  Question question(true);
  YXmlNode preset;
  EXPECT_TRUE(source.SavePreset(preset, 0, nullptr, false, YString()));
  EXPECT_EQ(Question::Asked, 1);
  EXPECT_EQ(preset.GetSubItemCount(), 1);
}

// A multiparameter preset with banks: the second link's block is too short,
// so the preset does not read; the old links stay and the answer is false.
TEST(SourcePreset, AFailedLoadKeepsTheOldLinks) {
  MultiTestOwner owner(2);
  YMultiParameter& from = *owner.Multis[0];
  from.Mode = YMultiParameter::ModeBanks;
  from.SetBankCount(3);
  AddTo(from, "Mix");
  AddTo(from, "Depth");
  from.GetLinkAt(1)->BankValues[2] = 0.9;
  YXmlNode preset;
  ASSERT_TRUE(from.SavePreset(preset, 0, nullptr, true, YString()));

  YMultiParameter& to = *owner.Multis[1];
  to.Mode = YMultiParameter::ModeBanks;
  to.SetBankCount(3);
  AddTo(to, "Gain");
  owner.LogEvents.clear();
  ASSERT_TRUE(to.LoadPreset(preset, nullptr));
  EXPECT_EQ(owner.LogEvents, "clear;show;");
  ASSERT_EQ(to.GetLinks().GetCount(), 2);
  EXPECT_EQ(to.GetLinks()[1]->GetTargetIndex(), 2);
  EXPECT_DOUBLE_EQ(to.GetLinkAt(1)->BankValues[2], 0.9);

  // The second link's block is cut short.
  YXmlNode* second = preset.GetFirstSubItem()->GetNext();
  ASSERT_NE(second, nullptr);
  const double two[2] = {0.1, 0.2};
  second->SetValueData(two, sizeof(two), false);
  YMultiParameter& keeps = *owner.Multis[1];
  keeps.GetLinks().Clear();
  AddTo(keeps, "Gain");
  owner.LogEvents.clear();
  EXPECT_FALSE(keeps.LoadPreset(preset, nullptr));
  EXPECT_EQ(owner.LogEvents, "clear;show;") << "the log is reported in any case";
  ASSERT_EQ(keeps.GetLinks().GetCount(), 1) << "no half-read list";
  EXPECT_EQ(keeps.GetLinks()[0]->GetTargetIndex(), 0);
}

}  // namespace
