// A multiparameter's settings element: what a default one writes, how older
// documents load, round trips of every mode with links and banks, the bank
// blocks of the links (against blocks made by Python's struct and base64),
// preset values and the activity test.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "MultiTestOwner.h"
#include "ValueTestText.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "data/bank_blocks.h"
#include "params/YMultiParameter.h"
#include "system/YHashedName.h"
#include "system/YMemoryStream.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextWriter.h"

namespace {

std::set<std::string> AttributeNames(const YXmlNode& node) {
  std::set<std::string> names;
  for (const YXmlAttribute* a = node.GetAttributes().GetFirst(); a != nullptr; a = a->GetNext()) {
    names.insert(Utf8(a->GetName().GetName()));
  }
  return names;
}

void Save(YMultiParameter& multi, YXmlNode& node, bool links = true) {
  const YSettingsArchive archive(YSettingsArchive::Storing | YSettingsArchive::CurrentNaming, node);
  multi.Serialize(archive);
  if (links) multi.SerializeLinks(archive);
}

void Load(YMultiParameter& multi, YXmlNode& node, bool links = true) {
  const YSettingsArchive archive(YSettingsArchive::CurrentNaming, node);
  multi.Serialize(archive);
  if (links) multi.SerializeLinks(archive);
}

void SetText(YXmlNode& node, const char* key, const char* text) {
  node.SetAttribute(YHashedName::FromAscii(key), YVariant(YString::FromCString(text)));
}

// A "Parameter" element aimed at "Mix" holding a bank block given as text.
YXmlNode& AddBankLink(YXmlNode& node, const char* block, bool doubles) {
  YXmlNode& link = node.AddSubItem(YString("Parameter"));
  SetText(link, "ParameterName", "Mix");
  if (doubles) SetText(link, "ExtRes", "1");
  link.SetValue(YVariant(YString::FromCString(block)));
  return link;
}

// "Speed" is written against 0.2, the value a missing key loads, while a
// new multiparameter starts at 0: a new one writes "Speed" as well, so that
// it reads back as it was.
TEST(MultiParameterSettings, DefaultWritesOnlyTheAlwaysWrittenKeys) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  YXmlNode fresh;
  Save(multi, fresh);
  ASSERT_TRUE(fresh.HasAttribute(YHashedName::FromAscii("Speed")));
  EXPECT_EQ(fresh.GetAttribute().GetDouble(), 0.0);

  multi.Speed.GetDoubleValue().SetNumber(0.2);
  YXmlNode node;
  Save(multi, node);
  const std::set<std::string> always = {"Mode", "ValueMode", "GUIEditorMode2", "GUISameRow", "ParameterRangesEnabled"};
  EXPECT_EQ(AttributeNames(node), always);
  EXPECT_EQ(node.GetSubItemCount(), 0);
  ASSERT_TRUE(node.HasAttribute(YHashedName::FromAscii("ParameterRangesEnabled")));
  EXPECT_EQ(node.GetAttribute().GetInt(), 0) << "a new source has no ranges";
  ASSERT_TRUE(node.HasAttribute(YHashedName::FromAscii("GUIEditorMode2")));
  EXPECT_EQ(Utf8(node.GetAttribute().ToString()), "Normal");

  multi.Name = YString("  Drive\t");
  YXmlNode named;
  Save(multi, named);
  std::set<std::string> withName = always;
  withName.insert("Name");
  EXPECT_EQ(AttributeNames(named), withName);
  ASSERT_TRUE(named.HasAttribute(YHashedName::FromAscii("Name")));
  EXPECT_EQ(Utf8(named.GetAttribute().ToString()), "Drive") << "trimmed";
}

struct LegacyCase {
  const char* Name;
  std::vector<std::pair<const char*, const char*>> Attributes;
  bool Compact;
  int32_t EditorMode;
  int32_t Mode;
};

TEST(MultiParameterSettings, OlderDocumentsLoad) {
  const LegacyCase cases[] = {
      {"big XY pad", {{"GUIEditorMode", "XY-pad big"}}, false, 20, 0},
      {"other XY pad", {{"GUIEditorMode", "XY-pad"}}, false, 18, 0},
      {"named editor mode", {{"GUIEditorMode", "Slider"}}, false, 5, 0},
      {"unknown editor mode", {{"GUIEditorMode", "Dial"}}, false, 0, 0},
      {"the current key wins", {{"GUIEditorMode", "XY-pad big"}, {"GUIEditorMode2", "Switcher"}}, false, 12, 0},
      {"check-boxes", {{"GUICheckBoxes", "1"}, {"GUISize", "1"}}, false, 9, 0},
      {"size set", {{"GUISize", "1"}}, true, 1, 0},
      {"size cleared", {{"GUISize", "0"}}, false, 0, 0},
      {"nothing, full layout", {}, false, 1, 0},
      {"nothing, compact layout", {}, true, 0, 0},
      {"unknown mode", {{"Mode", "Slider"}, {"GUIEditorMode2", "Normal"}}, false, 0, 0},
      {"meter by name", {{"Mode", "meter"}, {"GUIEditorMode2", "Normal"}}, false, 0, 4},
  };
  for (const LegacyCase& c : cases) {
    MultiTestOwner owner(1);
    owner.Compact = c.Compact;
    YMultiParameter& multi = *owner.Multis[0];
    YXmlNode node;
    for (const auto& [key, text] : c.Attributes) SetText(node, key, text);
    Load(multi, node);
    EXPECT_EQ(multi.GUIEditorMode, c.EditorMode) << c.Name;
    EXPECT_EQ(multi.Mode, c.Mode) << c.Name;
    EXPECT_EQ(multi.GUISameRow, c.Compact) << c.Name << ": the layout option is the default of GUISameRow";
  }
}

TEST(MultiParameterSettings, MissingAndOutOfPlaceKeysLoadTheirDefaults) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  YXmlNode node;
  SetText(node, "Mode", "Normal");
  SetText(node, "XYPad4Banks", "1");
  SetText(node, "XYRatioPower", "5");
  SetText(node, "Randomizer", "1");
  SetText(node, "ParameterRangesEnabled", "1");
  SetText(node, "StepCount", "-7");
  SetText(node, "DefaultValue", "0.25");
  Load(multi, node);
  EXPECT_DOUBLE_EQ(multi.Speed.GetNumber(), 0.2) << "Speed absent loads 0.2, although Reset gives 0";
  EXPECT_FALSE(multi.XYPad4Banks) << "only in Banks mode";
  EXPECT_DOUBLE_EQ(multi.XYRatioPower, 3.0);
  EXPECT_FALSE(multi.Randomizer) << "only in Trigger mode";
  EXPECT_FALSE(multi.GetRangesEnabled()) << "ranges without links are cleared";
  EXPECT_EQ(multi.StepCount.GetIntValue().GetNumber(), 1) << "held to its range";
  EXPECT_DOUBLE_EQ(multi.Value.GetDoubleValue().GetDefault(), 0.25);
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.25) << "a missing Value loads DefaultValue";
}

TEST(MultiParameterSettings, BankCountIsHeldWithinTheBankArrays) {
  const struct {
    const char* Stored;
    int32_t Loaded;
  } cases[] = {{"6", 6}, {"128", 128}, {"129", 128}, {"100000", 128}, {"0", 1}, {"-3", 1}, {"99999999999", 128}};
  for (const auto& c : cases) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    YXmlNode node;
    SetText(node, "Mode", "Banks");
    SetText(node, "BankCount", c.Stored);
    SetText(node, "BankName0", "First");
    Load(multi, node);
    EXPECT_EQ(multi.GetBankCount(), c.Loaded) << c.Stored;
    EXPECT_EQ(multi.BankName.GetCount(), c.Loaded) << c.Stored;
    EXPECT_EQ(Utf8(multi.BankName[0]), "First") << c.Stored;
  }
}

// Each mode with two links (the second with a shape and an expression) and
// its bank settings reads back as it was written.
TEST(MultiParameterSettings, EveryModeSurvivesARoundTrip) {
  for (int32_t mode = 0; mode < 5; ++mode) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    multi.Mode = mode;
    multi.Name = YString("Macro");
    multi.Group = YString("Tab#Dynamics");
    multi.GUISelectedTab = 2;
    multi.ValueMode = YMultiParameter::ValueModeExpression;
    multi.VMExpression = YString("{x*10;1} dB");
    multi.VMExpressionToValue = YString("x/10");
    multi.GUIEditorMode = 14;
    multi.GUIPanelType = 3;
    multi.GUIColor = 0xFF102030;
    multi.GUIFineControl = true;
    multi.Randomizer = mode == YMultiParameter::ModeTrigger;
    multi.XYPad4Banks = mode == YMultiParameter::ModeBanks;
    multi.XYRatioPower = mode == YMultiParameter::ModeBanks ? 2.0 : 3.0;
    multi.SwitchTime.GetDoubleValue().SetNumber(0.5);
    multi.StepCount.GetIntValue().SetNumber(5);
    multi.Value.GetDoubleValue().SetDefault(0.25);
    multi.Value.SetBoth(0.75);
    multi.SetBankCount(6);
    multi.CyclicMode = true;
    multi.BankName[5] = YString("Last");
    multi.SetRangesEnabled(true);
    YMultiParameterLink& first = multi.AddLink();
    first.SetTargetName(YString("Mix"));
    first.ResolveTarget();
    first.Interpolate = false;
    for (int32_t i = 0; i < 6; ++i) first.BankValues[i] = BankBlocks::SixBanks[i];
    YMultiParameterLink& second = multi.AddLink();
    second.SetTargetName(YString("Depth"));
    second.ResolveTarget();
    second.ExpressionEnabled = true;
    second.ExpressionText = YString("x*x");
    second.ShapeEnabled = true;
    second.GetShape().Reset(1.0, 0.0);
    second.ShapeCurve.Build(second.GetShape());

    YXmlNode written;
    Save(multi, written);
    MultiTestOwner other(1);
    YMultiParameter& loaded = *other.Multis[0];
    Load(loaded, written);
    YXmlNode again;
    Save(loaded, again);
    EXPECT_EQ(written.CompareTree(again), 0) << "mode " << mode;

    EXPECT_EQ(loaded.Mode, mode);
    EXPECT_EQ(Utf8(loaded.VMExpression), "{x*10;1} dB");
    EXPECT_EQ(loaded.GUISelectedTab, 2);
    EXPECT_EQ(loaded.GUIColor, 0xFF102030u);
    EXPECT_DOUBLE_EQ(loaded.Value.GetParameterValue(), 0.75);
    EXPECT_DOUBLE_EQ(loaded.Value.GetDoubleValue().GetDefault(), 0.25);
    EXPECT_TRUE(loaded.GetRangesEnabled());
    ASSERT_EQ(loaded.GetLinks().GetCount(), 2);
    const YMultiParameterLink& link = *loaded.GetLinkAt(0);
    EXPECT_EQ(link.GetTargetIndex(), 1);
    EXPECT_TRUE(loaded.GetLinkAt(1)->ShapeEnabled);
    const bool banks = mode == YMultiParameter::ModeBanks || mode == YMultiParameter::ModeMeter;
    EXPECT_EQ(loaded.GetBankCount(), banks ? 6 : 4);
    EXPECT_EQ(link.Interpolate, !banks);
    for (int32_t i = 0; i < 6; ++i) {
      EXPECT_DOUBLE_EQ(link.BankValues[i], banks ? BankBlocks::SixBanks[i] : 0.5) << "mode " << mode;
    }
  }
}

// The bank block in XML text is "$" and base64 with "+" and "-" of
// little-endian doubles: the same characters as Python's base64 and struct
// give for the same values.
TEST(MultiParameterSettings, BankBlockIsTheBase64OfLittleEndianDoubles) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  multi.Mode = YMultiParameter::ModeBanks;
  multi.SetBankCount(6);
  YMultiParameterLink& link = multi.AddLink();
  link.SetTargetName(YString("Mix"));
  link.ResolveTarget();
  for (int32_t i = 0; i < 6; ++i) link.BankValues[i] = BankBlocks::SixBanks[i];
  YXmlNode node(YString("MultiParameter0"));
  Save(multi, node);
  YXmlNode* element = node.FindSubItem(YString("Parameter"));
  ASSERT_NE(element, nullptr);
  ASSERT_TRUE(element->HasAttribute(YHashedName::FromAscii("ExtRes")));
  EXPECT_EQ(element->GetAttribute().GetInt(), 1);
  unsigned char bytes[64];
  EXPECT_EQ(element->ReadValueData(bytes, sizeof(bytes), false, YXmlNode::ReadAvailable), BankBlocks::SixBanksBytes);

  YMemoryStream stream;
  WriteXmlText(node, stream, false, false);
  const std::string text(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
  EXPECT_NE(text.find(BankBlocks::SixBanksText), std::string::npos) << text;
}

struct BlockCase {
  const char* Name;
  const char* Block;
  bool Doubles;
  double Expected[4];
};

TEST(MultiParameterSettings, BankBlocksLoadSafely) {
  const BlockCase cases[] = {
      {"floats without ExtRes, limited to 0..1", BankBlocks::FloatBanksText, false, {0.25, 0.0, 1.0, 0.75}},
      {"values that are not finite", BankBlocks::NonFiniteText, true, {0.5, 0.5, 0.3, 0.5}},
      {"a longer block is cut", BankBlocks::LongBlockText, true, {0.1, 0.2, 0.3, 0.4}},
      {"no block at all", "", true, {0.5, 0.5, 0.5, 0.5}},
  };
  for (const BlockCase& c : cases) {
    MultiTestOwner owner(1);
    YMultiParameter& multi = *owner.Multis[0];
    YXmlNode node;
    SetText(node, "Mode", "Banks");
    YXmlNode& link = AddBankLink(node, c.Block, c.Doubles);
    if (*c.Block == 0) link.SetValue(YVariant());
    Load(multi, node);
    ASSERT_EQ(multi.GetLinks().GetCount(), 1) << c.Name;
    const YMultiParameterLink& loaded = *multi.GetLinkAt(0);
    for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(loaded.BankValues[i], c.Expected[i]) << c.Name << " " << i;
    EXPECT_DOUBLE_EQ(loaded.BankValues[4], 0.5) << c.Name << ": nothing past BankCount";
  }

  // Fewer values than banks: a format error of the document.
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  YXmlNode node;
  SetText(node, "Mode", "Banks");
  AddBankLink(node, BankBlocks::ShortBlockText, true);
  try {
    Load(multi, node);
    FAIL() << "a short block loads";
  } catch (const YException& error) {
    EXPECT_EQ(Utf8(error.GetMessage()), "Value doesn't have correct format.");
  }
}

TEST(MultiParameterSettings, PresetValuesFollowTheStorableSwitchesAndTheLock) {
  MultiTestOwner owner(2);
  YMultiParameter& multi = *owner.Multis[1];
  multi.StepCount.GetIntValue().SetNumber(5);
  multi.RefreshValue();
  multi.Value.SetBoth(0.3);
  YXmlNode preset;
  multi.StorePresetValue(preset, true);
  ASSERT_TRUE(preset.HasAttribute(YHashedName::FromAscii("2"))) << "named index + 1";
  EXPECT_EQ(Utf8(preset.GetAttribute().ToString()), "0.25") << "quantised to 5 steps";

  multi.Value.SetBoth(0.9);
  double values[2] = {-1.0, -1.0};
  multi.LoadPresetValue(preset, true, values);
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.25);
  EXPECT_DOUBLE_EQ(values[1], 0.25);

  // A locked multiparameter keeps its value.
  const uint8_t locked = 1;
  multi.LockFlag = &locked;
  multi.Value.SetBoth(0.9);
  multi.LoadPresetValue(preset, true, nullptr);
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.9);
  multi.LockFlag = nullptr;

  // Not storable in presets: neither written nor read; a snapshot still is.
  multi.StorableInPresets = false;
  YXmlNode none;
  multi.StorePresetValue(none, true);
  EXPECT_EQ(none.GetAttributeCount(), 0);
  multi.LoadPresetValue(preset, true, nullptr);
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.9);
  multi.LoadPresetValue(none, false, nullptr);
  EXPECT_DOUBLE_EQ(multi.Value.GetParameterValue(), 0.5) << "a missing value loads the default";
}

TEST(MultiParameterSettings, ActiveWhenItHasSomethingToStore) {
  MultiTestOwner owner(1);
  YMultiParameter& multi = *owner.Multis[0];
  EXPECT_FALSE(multi.IsActive()) << "no links, no name, Normal mode";
  multi.Mode = YMultiParameter::ModeMeter;
  EXPECT_TRUE(multi.IsActive());
  multi.Mode = YMultiParameter::ModeNormal;
  YMultiParameterLink& link = multi.AddLink();
  link.ParameterEnabled = false;
  EXPECT_FALSE(multi.IsActive()) << "a disabled link";
  link.ParameterEnabled = true;
  EXPECT_TRUE(multi.IsActive());
  multi.Reset();
  multi.GUIEditorMode = 22;
  EXPECT_TRUE(multi.IsActive()) << "a spacer";
  multi.GUIEditorMode = 0;
  multi.Name = YString("x");
  EXPECT_TRUE(multi.IsActive());
  multi.Name = YString();
  multi.AddDependent(3);
  EXPECT_TRUE(multi.IsActive());
}

}  // namespace
