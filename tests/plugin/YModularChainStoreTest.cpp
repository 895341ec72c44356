// The modular chain in the settings tree (output rows, the cells and their
// module slots) and the settings of one module slot (its keys, banks and
// the module's own settings).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../XmlAttributes.h"
#include "ModularTestFixture.h"
#include "core/YWarning.h"
#include "params/YMultiParameter.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace ymodularchainstore_test {

namespace {

std::vector<std::string>& Warnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

void RecordWarning(const YString& text) { Warnings().push_back(NarrowAscii(text)); }

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

std::string Text(const YString& text) { return NarrowAscii(text); }

// The names of the sub-items of a node, in document order.
std::vector<std::string> SubItemNames(const YXmlNode& node) {
  std::vector<std::string> names;
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext())
    names.push_back(Text(child->GetName()));
  return names;
}

class ModularChainStore : public ModularPluginTest {
 protected:
  void SetUp() override {
    Warnings().clear();
    Previous = SetWarningDisplay(&RecordWarning);
    ModularPluginTest::SetUp();
  }
  // A two-input type under the name single-module documents carry.
  void RegisterMoreTypes() override {
    ASSERT_NE(Plugin.RegisterModuleType(std::make_unique<YModuleType>(YString("Sat"), YString("Saturator"),
                                                                      YString("Saturator"), YString("Test"),
                                                                      &CreateTestGainModule, YString(), 2, 1, 0)),
              nullptr);
    ASSERT_TRUE(Plugin.AddNameReplacement(YString("Limiter"), YString("Saturator")));
  }
  void TearDown() override {
    ModularPluginTest::TearDown();
    SetWarningDisplay(Previous);
  }

  void Save(YXmlNode& node) {
    YSettingsArchive archive(YSettingsArchive::Storing, node);
    Plugin.Store(archive);
  }
  void Load(YXmlNode& node) {
    YSettingsArchive archive(0, node);
    Plugin.Store(archive);
  }
  YXmlNode& AddPlugin(YXmlNode& plugins, int32_t x, int32_t y, const char* name) {
    YXmlNode& element = plugins.AddSubItem(YString("Plugin"));
    element.SetAttribute(Key("X"), YVariant(x));
    element.SetAttribute(Key("Y"), YVariant(y));
    element.SetAttribute(Key("Name"), YVariant(YString::FromCString(name)));
    return element;
  }

  YWarningDisplay Previous = nullptr;
};

TEST_F(ModularChainStore, OneModuleWritesOnePluginAndNoOutput) {
  Plugin.SetModule(0, 0, *Gain, false);
  YXmlNode root(YString("Root"));
  Save(root);
  EXPECT_EQ(root.FindSubItem(YString("Output0")), nullptr);
  YXmlNode* plugins = root.FindSubItem(YString("Plugins"));
  ASSERT_NE(plugins, nullptr);
  ASSERT_EQ(plugins->GetSubItemCount(), 1);
  const YXmlNode& element = *plugins->GetFirstSubItem();
  EXPECT_EQ(Text(element.GetName()), "Plugin");
  EXPECT_EQ(element.GetRequiredAttribute(Key("X")).GetInt(), 0);
  EXPECT_EQ(element.GetRequiredAttribute(Key("Y")).GetInt(), 0);
  EXPECT_EQ(Text(element.GetRequiredAttribute(Key("Name")).ToString()), "TestGain");
}

TEST_F(ModularChainStore, DisabledRowWritesItsOutputAndAMissingOneLoadsEnabled) {
  Plugin.OutputEnabled[2] = 0;
  YXmlNode root(YString("Root"));
  Save(root);
  std::vector<std::string> outputs;
  for (const std::string& name : SubItemNames(root))
    if (name.rfind("Output", 0) == 0) outputs.push_back(name);
  EXPECT_EQ(outputs, std::vector<std::string>{"Output2"});
  EXPECT_EQ(AttributeLine(*root.FindSubItem(YString("Output2"))), "Enabled=0");

  Plugin.OutputEnabled[2] = 1;
  Load(root);
  EXPECT_EQ(Plugin.OutputEnabled[2], 0);
  root.RemoveSubItem(root.FindSubItem(YString("Output2")), false);
  Load(root);
  for (uint8_t enabled : Plugin.OutputEnabled) EXPECT_EQ(enabled, 1);
}

TEST_F(ModularChainStore, PluginsComeColumnByColumnAndRoundTrip) {
  Plugin.SetModule(3, 5, *Delay, false);
  Plugin.SetModule(0, 5, *Gain, false);
  Plugin.SetModule(2, 0, *Gain, false);
  YXmlNode root(YString("Root"));
  Save(root);
  std::vector<std::pair<int32_t, int32_t>> cells;
  for (const YXmlNode* e = root.FindSubItem(YString("Plugins"))->GetFirstSubItem(); e != nullptr; e = e->GetNext())
    cells.emplace_back(e->GetRequiredAttribute(Key("X")).GetInt(), e->GetRequiredAttribute(Key("Y")).GetInt());
  const std::vector<std::pair<int32_t, int32_t>> expected{{2, 0}, {0, 5}, {3, 5}};
  EXPECT_EQ(cells, expected);

  Plugin.ClearProcessors();
  Load(root);
  ASSERT_NE(Plugin.GetModule(2, 0), nullptr);
  ASSERT_NE(Plugin.GetModule(0, 5), nullptr);
  ASSERT_NE(Plugin.GetModule(3, 5), nullptr);
  EXPECT_EQ(&Plugin.GetModule(3, 5)->GetModuleType(), Delay);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 3);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ModularChainStore, ChainSavedAfterTheHostListWasBuiltLoadsAgain) {
  // The host list groups each slot's entries under its full name; the saved
  // "Name" must still be the type's, or the saved chain would not load.
  Plugin.SetModule(0, 0, *Gain, false);
  Plugin.SetModule(0, 3, *Delay, false);
  Plugin.ClearParameters();
  Plugin.BuildParameterList(true);
  YXmlNode root(YString("Root"));
  Save(root);
  std::vector<std::string> names;
  for (const YXmlNode* e = root.FindSubItem(YString("Plugins"))->GetFirstSubItem(); e != nullptr; e = e->GetNext())
    names.push_back(Text(e->GetRequiredAttribute(Key("Name")).ToString()));
  const std::vector<std::string> expected{"TestGain", "TestDelay"};
  EXPECT_EQ(names, expected);

  Plugin.ClearProcessors();
  Load(root);
  ASSERT_NE(Plugin.GetModule(0, 0), nullptr);
  ASSERT_NE(Plugin.GetModule(0, 3), nullptr);
  EXPECT_EQ(&Plugin.GetModule(0, 0)->GetModuleType(), Gain);
  EXPECT_EQ(&Plugin.GetModule(0, 3)->GetModuleType(), Delay);
  EXPECT_EQ(Text(Plugin.GetModule(0, 0)->FullName), "Test Gain 1");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ModularChainStore, ChainWhoseModulesAllFailLeavesNoEntryOfTheOldModules) {
  // The old chain's parameters are listed; the load deletes its modules and
  // finds none to create, then sets the plug-in up.
  Plugin.SetModule(0, 0, *Gain, false);
  Plugin.ClearParameters();
  Plugin.BuildParameterList(true);
  const int32_t listed = Plugin.GetParameterList().GetCount();
  YXmlNode root(YString("Root"));
  AddPlugin(root.AddSubItem(YString("Plugins")), 0, 0, "NoSuchType");
  Load(root);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Module not found: NoSuchType"});
  // The list holds the plug-in's own parameters again, none of the module's.
  EXPECT_LT(Plugin.GetParameterList().GetCount(), listed);
  for (int32_t i = 0; i < Plugin.GetParameterList().GetCount(); ++i)
    EXPECT_EQ(Text(Plugin.GetParameterList().GetEntryName(i)).find("Test Gain"), std::string::npos);
  ASSERT_TRUE(PrepareForBlocks(Plugin, 48000.0, MaxBlock));
}

TEST_F(ModularChainStore, ChainUnderTheFirstBandLoads) {
  YXmlNode root(YString("Root"));
  YXmlNode& plugins = root.AddSubItem(YString("band0")).AddSubItem(YString("Plugins"));
  AddPlugin(plugins, 1, 4, "TestDelay");
  Load(root);
  ASSERT_NE(Plugin.GetModule(1, 4), nullptr);
  EXPECT_EQ(&Plugin.GetModule(1, 4)->GetModuleType(), Delay);
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(ModularChainStore, MissingModuleTypeLetsTheRestLoad) {
  YXmlNode root(YString("Root"));
  YXmlNode& plugins = root.AddSubItem(YString("Plugins"));
  AddPlugin(plugins, 0, 0, "NoSuchModule");
  AddPlugin(plugins, 0, 1, "TestGain");
  Load(root);
  EXPECT_EQ(Plugin.GetModule(0, 0), nullptr);
  EXPECT_NE(Plugin.GetModule(0, 1), nullptr);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"Module not found: NoSuchModule"});
}

TEST_F(ModularChainStore, DuplicateFullNamesAreMadeUnique) {
  YXmlNode root(YString("Root"));
  YXmlNode& plugins = root.AddSubItem(YString("Plugins"));
  AddPlugin(plugins, 0, 0, "Saturator").SetAttribute(Key("FullName"), YVariant(YString("Saturator 1")));
  AddPlugin(plugins, 1, 0, "Saturator").SetAttribute(Key("FullName"), YVariant(YString("Saturator 1")));
  Load(root);
  ASSERT_NE(Plugin.GetModule(0, 0), nullptr);
  ASSERT_NE(Plugin.GetModule(1, 0), nullptr);
  EXPECT_EQ(Text(Plugin.GetModule(0, 0)->FullName), "Saturator 1");
  EXPECT_EQ(Text(Plugin.GetModule(1, 0)->FullName), "Saturator 2");
}

TEST_F(ModularChainStore, MissingRequiredAttributeEmptiesTheChainWithALoadMessage) {
  YXmlNode root(YString("Root"));
  YXmlNode& plugins = root.AddSubItem(YString("Plugins"));
  AddPlugin(plugins, 0, 0, "TestGain");
  plugins.AddSubItem(YString("Plugin")).SetAttribute(Key("X"), YVariant(1));
  Load(root);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 0);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("Y"), std::string::npos);
  EXPECT_EQ(Text(Plugin.LoadMessages), Warnings()[0]);
}

// Documents without a chain: the root's name says which single module they
// hold.
struct ImportCase {
  const char* Root;
  bool Imported;
};

class ModularChainImport : public ModularChainStore, public testing::WithParamInterface<ImportCase> {};

TEST_P(ModularChainImport, SingleModuleDocumentBecomesAChainOfOne) {
  const ImportCase& c = GetParam();
  YXmlNode root{YString::FromCString(c.Root)};
  root.SetAttribute(Key("Version"), YVariant(int32_t(YAudioPlugin::SettingsVersion)));
  Load(root);
  ASSERT_FALSE(Warnings().empty());
  EXPECT_EQ(Warnings()[0], "Modular with incorrect settings.");
  YModuleSlot* slot = Plugin.GetModule(0, 1);
  if (!c.Imported) {
    EXPECT_EQ(Plugin.GetEffectSlotCount(), 0);
    return;
  }
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 1);
  EXPECT_EQ(Text(slot->GetModuleType().MiddleName), "Saturator");
  EXPECT_EQ(slot->InputIndex[1], Plugin.GetRowCount() - 1);  // the side chain reads the last row
}

INSTANTIATE_TEST_SUITE_P(Cases, ModularChainImport,
                         testing::Values(ImportCase{"YSaturatorsettings", true},
                                         ImportCase{"YSaturatorSettings", true},
                                         ImportCase{"YLimiterMultiBandsettings", true}, ImportCase{"LimiterMB", true},
                                         ImportCase{"Hollowmeresettings", false},
                                         ImportCase{"YUnknownsettings", false}, ImportCase{"MB", false}));

TEST_F(ModularChainStore, SiblingRootWithAChainIsRefused) {
  YXmlNode root(YString("Hollowmeresettings"));
  AddPlugin(root.AddSubItem(YString("Plugins")), 0, 0, "TestGain");
  Load(root);
  EXPECT_EQ(Plugin.GetEffectSlotCount(), 0);
  ASSERT_FALSE(Warnings().empty());
  EXPECT_EQ(Warnings()[0], "Modular with incorrect settings.");
}

// ---- one slot's keys ----

class ModuleSlotStore : public ModularChainStore {
 protected:
  void SetUp() override {
    ModularChainStore::SetUp();
    Slot = Plugin.SetModule(0, 0, *Gain, false);
    ASSERT_NE(Slot, nullptr);
    Plugin.BuildProcessors(false);
  }
  void SaveSlot(YXmlNode& node) {
    YSettingsArchive archive(YSettingsArchive::Storing, node);
    Slot->Store(archive);
  }
  void LoadSlot(YXmlNode& node) {
    YSettingsArchive archive(0, node);
    Slot->Store(archive);
  }
  YModuleSlot* Slot = nullptr;
};

// The build derives the output row (and the masks) of a slot in row 0; of
// the keys, only the names and that row are written.
TEST_F(ModuleSlotStore, DefaultsWriteOnlyTheNamesAndTheDerivedOutputRow) {
  YXmlNode node(YString("Plugin"));
  SaveSlot(node);
  EXPECT_EQ(AttributeLine(node), "Name=TestGain FullName=Test Gain 1 OutputIndex0=0");
  const std::vector<std::string> items = SubItemNames(node);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0], "Bank0");
  EXPECT_EQ(node.GetFirstSubItem()->GetSubItemCount(), 0);
}

TEST_F(ModuleSlotStore, MembersAwayFromTheirDefaultsAreWrittenInOrder) {
  Slot->Mute = 1;
  Slot->FeedbackGain = 0.5;
  Slot->TNoteOn = 0;
  Slot->TVOBy = 2;
  Slot->NoteMax = 100;
  Slot->GetPlugin().SynchronizePhaseIndex = 3;
  Slot->Notes = YString("n");
  YXmlNode node(YString("Plugin"));
  SaveSlot(node);
  EXPECT_EQ(AttributeLine(node),
            "Name=TestGain FullName=Test Gain 1 Mute=1 OutputIndex0=0 FeedbackGain=0.5 NoteMax=100 "
            "SynchronizePhaseIndex=3 Notes=n TNoteOn=0 TVOBy=Length");
  Slot->GetPlugin().SynchronizePhaseIndex = -1;
  LoadSlot(node);
  EXPECT_EQ(Slot->GetPlugin().SynchronizePhaseIndex, 3);
}

TEST_F(ModuleSlotStore, EmptyElementLoadsEveryDefaultAndKeepsTheNames) {
  Slot->Mute = 1;
  Slot->TNoteOn = 0;
  Slot->TCC = 7;
  Slot->FeedbackGain = 0.25;
  Slot->BankCount = 3;
  Slot->Notes = YString("n");
  Slot->GetPlugin().SynchronizePhaseIndex = 2;
  YXmlNode node(YString("Plugin"));
  LoadSlot(node);
  EXPECT_EQ(Text(Slot->FullName), "Test Gain 1");
  EXPECT_EQ(Slot->GetPlugin().SynchronizePhaseIndex, -1);
  EXPECT_EQ(Slot->Mute, 0);
  EXPECT_EQ(Slot->TNoteOn, 1);
  EXPECT_EQ(Slot->TCC, 66);
  EXPECT_EQ(Slot->FeedbackGain, 1.0);
  EXPECT_EQ(Slot->BankCount, 1);
  EXPECT_EQ(Slot->MaskIn, 1u);
  EXPECT_DOUBLE_EQ(Slot->TVOIncPerSec, -0.1);
  EXPECT_TRUE(Slot->Notes.IsEmpty());
}

struct LoadedKeyCase {
  const char* Key;
  YVariant Stored;
  int32_t YModuleSlot::*Member;
  int32_t Expected;
};

class ModuleSlotLoadedKeys : public ModuleSlotStore, public testing::WithParamInterface<LoadedKeyCase> {};

TEST_P(ModuleSlotLoadedKeys, StoredValueLoads) {
  const LoadedKeyCase& c = GetParam();
  YXmlNode node(YString("Plugin"));
  node.SetAttribute(Key(c.Key), c.Stored);
  LoadSlot(node);
  EXPECT_EQ(Slot->*c.Member, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleSlotLoadedKeys,
    testing::Values(LoadedKeyCase{"BankCount", YVariant(int32_t(100)), &YModuleSlot::BankCount, 64},
                    LoadedKeyCase{"BankCount", YVariant(int32_t(0)), &YModuleSlot::BankCount, 1},
                    LoadedKeyCase{"BankCount", YVariant(int32_t(1)), &YModuleSlot::BankCount, 1},
                    LoadedKeyCase{"BankCount", YVariant(YString("5")), &YModuleSlot::BankCount, 5},
                    LoadedKeyCase{"TVOBy", YVariant(YString("length")), &YModuleSlot::TVOBy, 2},
                    LoadedKeyCase{"TVOBy", YVariant(YString("CONSTANT")), &YModuleSlot::TVOBy, 1},
                    LoadedKeyCase{"TVOBy", YVariant(YString("Lengthy")), &YModuleSlot::TVOBy, 0},
                    LoadedKeyCase{"TVOBy", YVariant(YString("")), &YModuleSlot::TVOBy, 0},
                    LoadedKeyCase{"BankUpdateRoot", YVariant(true), &YModuleSlot::BankUpdateLevel, 2147483647},
                    LoadedKeyCase{"BankUpdateRoot", YVariant(false), &YModuleSlot::BankUpdateLevel, 0},
                    LoadedKeyCase{"BankUpdateLevel", YVariant(int32_t(1)), &YModuleSlot::BankUpdateLevel, 1}));

TEST_F(ModuleSlotStore, CurrentBankIsBroughtIntoTheBankRange) {
  YXmlNode node(YString("Plugin"));
  node.SetAttribute(Key("BankCount"), YVariant(int32_t(3)));
  node.SetAttribute(Key("CurrentBank"), YVariant(int32_t(5)));
  LoadSlot(node);
  EXPECT_EQ(Slot->CurrentBank, 2);
  EXPECT_EQ(Slot->GetBankParameter().GetIntValue().GetMin(), 0);
  EXPECT_EQ(Slot->GetBankParameter().GetIntValue().GetMax(), 2);
  EXPECT_EQ(Slot->GetBankNodeCount(), 3);
  // Every bank the element lacks is added to it, empty.
  const std::vector<std::string> items = SubItemNames(node);
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[0], "Bank0");
  EXPECT_EQ(items[2], "Bank2");
}

TEST_F(ModuleSlotStore, FewerBanksTrimOnlyWhenAsked) {
  Slot->BankCount = 4;
  Slot->SyncBanks(false);
  EXPECT_EQ(Slot->GetBankNodeCount(), 4);
  Slot->BankCount = 2;
  Slot->SyncBanks(false);
  EXPECT_EQ(Slot->GetBankNodeCount(), 4);
  Slot->SyncBanks(true);
  EXPECT_EQ(Slot->GetBankNodeCount(), 2);
  EXPECT_EQ(Slot->GetBankParameter().GetIntValue().GetMax(), 1);
}

TEST_F(ModuleSlotStore, BanksRoundTripAndSwitchingLoadsTheModule) {
  auto& module = static_cast<TestGainModule&>(Slot->GetPlugin());
  Slot->BankCount = 2;
  Slot->SyncBanks(true);
  module.SetGainDb(-6.0);
  {
    YSettingsArchive save(YSettingsArchive::Storing, Slot->GetBankNode(1));
    module.Store(save);
  }
  module.SetGainDb(0.0);
  YXmlNode node(YString("Plugin"));
  SaveSlot(node);
  EXPECT_NE(node.FindSubItem(YString("Bank1")), nullptr);

  Slot->BankCount = 1;
  Slot->SyncBanks(true);
  LoadSlot(node);
  ASSERT_EQ(Slot->BankCount, 2);
  ASSERT_EQ(Slot->GetBankNodeCount(), 2);
  EXPECT_NEAR(module.GainDb, 0.0, 1e-9);  // loading never loads a bank
  EXPECT_GT(Slot->GetBankNode(1).GetAttributeCount() + Slot->GetBankNode(1).GetSubItemCount(), 0);

  Slot->GetBankParameter().GetIntValue().SetNumber(1);
  Slot->OnBankChanged(nullptr);
  EXPECT_EQ(Slot->CurrentBank, 1);
  EXPECT_NEAR(module.GainDb, -6.0, 1e-9);
}

// Loading a bank applies the listed multiparameters of the plug-in
// BankUpdateLevel levels up (the plug-in itself when it has no parent):
// each applied one takes its target value again.
struct BankUpdateCase {
  const char* List;
  int32_t Level;
  bool ControlsMPs;
  std::vector<bool> Applied;  // per multiparameter
};

class ModuleSlotBankUpdate : public ModuleSlotStore, public testing::WithParamInterface<BankUpdateCase> {};

TEST_P(ModuleSlotBankUpdate, ListedMultiParametersAreAppliedAgain) {
  const BankUpdateCase& c = GetParam();
  const int32_t count = Plugin.GetMultiParameterCount();
  ASSERT_EQ(count, int32_t(c.Applied.size()));
  constexpr double Marker = 0.123;
  for (int32_t i = 0; i < count; ++i) {
    YMultiParameter* multi = Plugin.GetMultiParameter(i);
    ASSERT_NE(multi, nullptr);
    multi->ControlsMPs = c.ControlsMPs;
    multi->CurrentValue = Marker;
  }
  Slot->BankUpdateMP = YString::FromCString(c.List);
  Slot->BankUpdateLevel = c.Level;
  Slot->LoadBank();
  for (int32_t i = 0; i < count; ++i)
    EXPECT_EQ(Plugin.GetMultiParameter(i)->CurrentValue != Marker, c.Applied[size_t(i)]) << "multiparameter " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModuleSlotBankUpdate,
                         testing::Values(BankUpdateCase{"3,,5", 0, false, {false, false, true, false}},
                                         BankUpdateCase{"1,4", 1, false, {true, false, false, true}},
                                         BankUpdateCase{"2,x,-1", 2147483647, false, {false, true, false, false}},
                                         BankUpdateCase{"1,2,3,4", 0, true, {false, false, false, false}},
                                         BankUpdateCase{"", 0, false, {false, false, false, false}}));

TEST_F(ModuleSlotStore, OlderBypassKeyWinsOverTheModuleSettings) {
  YXmlNode node(YString("Plugin"));
  SaveSlot(node);  // the module is not bypassed in its own settings
  node.SetAttribute(Key("Bypass"), YVariant(true));
  LoadSlot(node);
  EXPECT_TRUE(Slot->GetPlugin().Bypass.IsOn());
}

TEST_F(ModuleSlotStore, FilterFormUnderAHiddenOwner) {
  Slot->TVelocityMax = 100;
  Slot->SustainDownFilter = 0;
  Slot->TNoteOn = 0;
  Plugin.SetKindFlags(uint8_t(Plugin.GetKindFlags() | YAudioPluginWithFX::HiddenPluginFlag));
  YXmlNode node(YString("Plugin"));
  SaveSlot(node);
  EXPECT_EQ(AttributeLine(node), "Name=TestGain FullName=Test Gain 1 OutputIndex0=0 TVelocityMax=100 TSustainOn=0");
}

}  // namespace

}  // namespace ymodularchainstore_test
