// The settings of one module slot: its keys in a fixed order, its banks of
// module settings, then the module's own settings under "PluginSettings".

#include <algorithm>
#include <cmath>

#include "core/YKeywordTable.h"
#include "core/YNumberText.h"
#include "core/YStringArray.h"
#include "core/YVariant.h"
#include "params/YMultiParameter.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

using YSettingsValues::StoreInt;
using YSettingsValues::StoreNumber;

const YKeywordTable<3> VelocitySourceKeywords(YModuleSlot::VelocitySourceNames);

YHashedName SlotKey(const char* name) { return YHashedName::FromAscii(name); }

// The key followed by a number in decimal.
YString NumberedKey(const char* name, int32_t number) {
  return NumberedName(YString::FromCString(name).View(), number);
}

// An 8-bit switch written as 8-bit when it differs from its default.
void StoreByte(const YSettingsArchive& archive, const YHashedName& key, uint8_t& member, uint8_t fallback) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (member != fallback) node.SetAttribute(key, YVariant(int8_t(member)));
  } else {
    member = node.HasAttribute(key) ? (node.GetAttribute().GetBool() ? 1 : 0) : fallback;
  }
}

// A 64-bit mask written when it differs from its default.
void StoreMask(const YSettingsArchive& archive, const YHashedName& key, uint64_t& member, uint64_t fallback) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (member != fallback) node.SetAttribute(key, YVariant(int64_t(member)));
  } else {
    member = node.HasAttribute(key) ? uint64_t(node.GetAttribute().GetInt64()) : fallback;
  }
}

void StoreText(const YSettingsArchive& archive, const YHashedName& key, YString& member) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (!member.IsEmpty()) node.SetAttribute(key, YVariant(member));
  } else {
    member = node.HasAttribute(key) ? node.GetAttribute().ToString() : YString();
  }
}

}  // namespace

void YModuleSlot::NodeDeleter::operator()(YXmlNode* node) const noexcept { YXmlNode::Delete(node); }

void YModuleSlot::Store(YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const bool storing = archive.IsStoring();

  // Names: always written, kept when missing.
  const YHashedName nameKey = SlotKey("Name");
  const YHashedName fullNameKey = SlotKey("FullName");
  if (storing) {
    node.SetAttribute(nameKey, YVariant(GroupName));
    node.SetAttribute(fullNameKey, YVariant(FullName));
  } else {
    if (node.HasAttribute(nameKey)) GroupName = node.GetAttribute().ToString();
    if (node.HasAttribute(fullNameKey)) FullName = node.GetAttribute().ToString();
  }
  Name = GroupName;

  EnabledParameter.SerializeValue(archive, YString(EnabledIdentifier), true);
  StoreByte(archive, SlotKey("Mute"), Mute, 0);
  StoreByte(archive, SlotKey("DWB"), DWB, 0);
  StoreInt(archive, SlotKey("BankCount"), BankCount, 1);
  if (!storing) BankCount = BankCount > MaxBankCount ? MaxBankCount : (BankCount < 2 ? 1 : BankCount);
  StoreInt(archive, SlotKey("CurrentBank"), CurrentBank, 0);
  StoreText(archive, SlotKey("BankUpdateMP"), BankUpdateMP);
  StoreInt(archive, SlotKey("BankUpdateLevel"), BankUpdateLevel, 0);
  if (!storing && node.HasAttribute(SlotKey("BankUpdateRoot")))
    BankUpdateLevel = node.GetAttribute().GetBool() ? BankUpdateRootLevel : 0;

  SyncBanks(true);
  BankParameter.SerializeValue(archive, YString(BankKey), BankParameter.GetIntValue().GetDefault());
  for (int32_t i = 0; i < BankCount; ++i) {
    const YString name = NumberedKey(BankKey, i);
    if (storing) {
      YXmlNode& copy = node.AddSubItem(name);
      copy.CopyFrom(*Banks[size_t(i)]);
      copy.SetName(name);
    } else {
      Banks[size_t(i)]->CopyFrom(node.GetOrAddSubItem(name));
    }
  }

  // Routing: counts and rows are checked where the build uses them.
  if (GetTypeInputCount() < 0) StoreInt(archive, SlotKey("InputCount"), InputCount, 2);
  StoreMask(archive, SlotKey("MaskIn"), MaskIn, 1);
  StoreMask(archive, SlotKey("MaskInSteal"), MaskInSteal, 0);
  for (int32_t i = 0; i < InputCount && i < InputIndex.GetCount() && i < InputSteal.GetCount(); ++i) {
    StoreInt(archive, YHashedName(NumberedKey("InputIndex", i)), InputIndex[i], -1);
    StoreByte(archive, YHashedName(NumberedKey("InputSteal", i)), InputSteal[i], 0);
  }
  if (GetModuleType().OutputCount < 0) StoreInt(archive, SlotKey("OutputCount"), OutputCount, 2);
  StoreMask(archive, SlotKey("MaskOut"), MaskOut, 1);
  for (int32_t j = 0; j < OutputCount && j < OutputIndex.GetCount(); ++j)
    StoreInt(archive, YHashedName(NumberedKey("OutputIndex", j)), OutputIndex[j], -1);

  StoreInt(archive, SlotKey("FeedbackChannel"), FeedbackChannel, -1);
  StoreNumber(archive, SlotKey("FeedbackGain"), FeedbackGain, 1.0);
  StoreByte(archive, SlotKey("EnableMIDIInput"), EnableMIDIInput, 0);
  StoreInt(archive, SlotKey("MIDIChannel"), MIDIChannel, 0);
  StoreInt(archive, SlotKey("NoteMin"), NoteMin, 0);
  StoreInt(archive, SlotKey("NoteMax"), NoteMax, 127);
  StoreInt(archive, SlotKey("SynchronizePhaseIndex"), GetPlugin().SynchronizePhaseIndex, -1);
  StoreText(archive, SlotKey("Notes"), Notes);

  if (!GetModular().IsHiddenPlugin()) {
    StoreByte(archive, SlotKey("TNoteOn"), TNoteOn, 1);
    StoreByte(archive, SlotKey("TNoteOff"), TNoteOff, 0);
    StoreByte(archive, SlotKey("TSustainOn"), TSustainOn, 0);
    StoreByte(archive, SlotKey("TSustainOff"), TSustainOff, 0);
    StoreByte(archive, SlotKey("TCCOn"), TCCOn, 0);
    StoreByte(archive, SlotKey("TCCOff"), TCCOff, 0);
    StoreInt(archive, SlotKey("TCC"), TCC, 66);
    StoreNumber(archive, SlotKey("TProbability"), TProbability, 1.0);
    StoreNumber(archive, SlotKey("TVOIncPerSec"), TVOIncPerSec, -0.1);
    StoreByte(archive, SlotKey("TVOOverride"), TVOOverride, 0);
    const YHashedName byKey = SlotKey("TVOBy");
    if (storing) {
      if (TVOBy != 0)
        node.SetAttribute(byKey, YVariant(YString::FromCString(VelocitySourceKeywords.GetKeyword(TVOBy))));
    } else {
      const YString text = node.HasAttribute(byKey) ? node.GetAttribute().ToString() : YString();
      const int32_t found = text.IsEmpty() ? -1 : VelocitySourceKeywords.Find(text.View());
      TVOBy = found > 0 ? found : 0;
    }
  } else {
    StoreInt(archive, SlotKey("TVelocityOn"), TVelocityOn, 0);
    StoreInt(archive, SlotKey("TVelocityMax"), TVelocityMax, 127);
    StoreByte(archive, SlotKey("TSustainOn"), SustainDownFilter, 1);
    StoreByte(archive, SlotKey("TSustainOff"), SustainUpFilter, 1);
  }

  YEffectSlot::Store(archive);

  // The older place of the module's bypass wins over its own settings.
  const YHashedName bypassKey = SlotKey("Bypass");
  if (!storing && node.HasAttribute(bypassKey)) GetPlugin().SetBypassState(node.GetAttribute().GetBool());
}

void YModuleSlot::SyncBanks(bool trim) {
  YIntValue& value = BankParameter.GetIntValue();
  value.SetRange(0, std::max(BankCount, 2) - 1);
  value.UpdateRange();
  CurrentBank = std::max(std::min(CurrentBank, BankCount - 1), 0);
  while (int32_t(Banks.size()) < BankCount) Banks.emplace_back(YXmlNode::Create(YString(BankKey)));
  if (trim && int32_t(Banks.size()) > BankCount) {
    Banks.resize(size_t(std::max(BankCount, 0)));
    Banks.shrink_to_fit();
  }
}

void YModuleSlot::OnBankChanged(YEventArgs* args) {
  static_cast<void>(args);
  SyncBanks(false);
  const int32_t selected = BankParameter.GetIntValue().GetNumber();
  if (BankCount >= 2 && selected != CurrentBank) {
    CurrentBank = selected;
    LoadBank();
  }
}

void YModuleSlot::LoadBank() {
  SyncBanks(false);
  YSettingsArchive load(0, *Banks[size_t(CurrentBank)]);
  GetPlugin().StoreNested(load);
  if (BankUpdateMP.IsEmpty()) return;
  YArray<int32_t, 4> numbers;
  ParseIntegerList(BankUpdateMP, u',', numbers, 0);
  YAudioPlugin* target = &GetModular();
  for (int32_t level = 0; level < BankUpdateLevel && target->GetParentPlugin() != nullptr; ++level)
    target = target->GetParentPlugin();
  for (int32_t n : numbers) {
    if (n < 1 || n > target->GetMultiParameterCount()) continue;
    YMultiParameter* multi = target->GetMultiParameter(n - 1);
    if (multi != nullptr && !multi->ControlsMPs) multi->ApplyValue(true, true);
  }
}
