// The settings form of a per-parameter modulation: the "MOD" element that the
// target parameter's settings operation hands over.
#include <algorithm>
#include <cstring>

#include "core/YNumberText.h"
#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "plugin/YModulationSourceList.h"
#include "plugin/YParameterModulation.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {
constexpr const char* DomainNames[] = {"Off", "Linear frequency"};
constexpr const char* OperationNames[] = {"Mul", "Add", "Sub", "Max", "Min"};

const YKeywordTable<2>& DomainKeywords() {
  static const YKeywordTable<2> table(DomainNames);
  return table;
}

const YKeywordTable<5>& OperationKeywords() {
  static const YKeywordTable<5> table(OperationNames);
  return table;
}

// A stored enumeration: an empty, unknown or first name is value 0.
int32_t ReadEnumeration(const YXmlNode& node, const YHashedName& key, const YKeywordTableBase& table) {
  if (!node.HasAttribute(key)) return 0;
  const YString text = node.GetAttribute().ToString();
  if (text.IsEmpty()) return 0;
  const int32_t found = table.Find(text.View());
  return found < 1 ? 0 : found;
}

// name followed by the decimal index.
YString Indexed(const char* name, int32_t index) {
  return NumberedName(YTextView(name, int32_t(std::strlen(name))), index);
}

// The fixed attribute names, hashed once.
struct Keys {
  YHashedName Enabled{YString("Enabled")};
  YHashedName Circular{YString("Circular")};
  YHashedName Domain{YString("Domain")};
  YHashedName Count{YString("Count")};
  YHashedName TransformationEnabled{YString("TransformationEnabled")};
  YHashedName UpAndDown{YString("UpAndDown")};
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

constexpr char TransformationElement[] = "Transformation";
}  // namespace

void YParameterModulation::Serialize(const YSettingsArchive& archive) {
  const Keys& keys = GetKeys();
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (!Enabled) node.SetAttribute(keys.Enabled, YVariant(false));
    if (Circular) node.SetAttribute(keys.Circular, YVariant(true));
    if (Domain == DomainLinearFrequency) node.SetAttribute(keys.Domain, YVariant(YString("Linear frequency")));
    Block->Depth.SerializeNamed(archive, YString("Depth"), Block->Depth.GetDoubleValue().GetDefault());
    Block->Drift.SerializeValue(archive, YString("Analog"), Block->Drift.GetDoubleValue().GetDefault());
    const int32_t chains = std::clamp(ChainCount, 0, ChainCapacity);
    if (chains != 0) node.SetAttribute(keys.Count, YVariant(chains));
    for (int32_t c = 0; c < chains; ++c) StoreChain(archive.ForSubItem(node.GetOrAddSubItem(Indexed("R", c))), c);
    if (TransformationEnabled) {
      node.SetAttribute(keys.TransformationEnabled, YVariant(true));
      OutputCurve.Serialize(archive.ForSubItem(node.GetOrAddSubItem(YString(TransformationElement))), true);
      YLocker lock(&Lock);
      if (OutputCurve.GetPointCount() == 0) OutputCurve.Reset(0.0, 1.0);
    }
    return;
  }

  Enabled = YSettingsValues::ReadBool(node, keys.Enabled, true);
  SetCircular(YSettingsValues::ReadBool(node, keys.Circular, false));
  Domain = ReadEnumeration(node, keys.Domain, DomainKeywords());
  Block->Depth.SerializeNamed(archive, YString("Depth"), Block->Depth.GetDoubleValue().GetDefault());
  Block->Drift.SerializeValue(archive, YString("Analog"), Block->Drift.GetDoubleValue().GetDefault());
  // Documents may hold any count; the object has four chains of four.
  ChainCount = std::clamp(YSettingsValues::ReadInt(node, keys.Count, 0), 0, ChainCapacity);
  for (int32_t c = 0; c < ChainCount; ++c) LoadChain(archive.ForSubItem(node.GetOrAddSubItem(Indexed("R", c))), c);
  TransformationEnabled = YSettingsValues::ReadBool(node, keys.TransformationEnabled, false);
  if (!TransformationEnabled) {
    YLocker lock(&Lock);
    OutputCurve.Reset(0.0, 1.0);
  } else {
    OutputCurve.Serialize(archive.ForSubItem(node.GetOrAddSubItem(YString(TransformationElement))), true);
    YLocker lock(&Lock);
    if (OutputCurve.GetPointCount() == 0) OutputCurve.Reset(0.0, 1.0);
  }
  for (int32_t c = 0; c < ChainCapacity; ++c) {
    if (c >= ChainCount) SourceCounts[size_t(c)] = 0;
    for (int32_t j = SourceCounts[size_t(c)]; j < SlotCapacity; ++j)
      YParameterModulationBlock::ResetSource(GetSlot(c, j));
  }
}

void YParameterModulation::StoreChain(const YSettingsArchive& archive, int32_t chain) {
  const Keys& keys = GetKeys();
  YXmlNode& node = archive.GetNode();
  const int32_t count = CountOfChain(chain);
  if (count != 0) node.SetAttribute(keys.Count, YVariant(count));
  if (Block->UpAndDown[size_t(chain)]) node.SetAttribute(keys.UpAndDown, YVariant(true));
  for (int32_t j = 0; j < count; ++j) {
    Slot& slot = GetSlot(chain, j);
    // A slot whose index names no entry writes an empty name, which loads as
    // no source (a missing name would load as "Env 1").
    const YModulationSourceEntry* entry = Sources != nullptr ? Sources->Get(slot.SourceIndex) : nullptr;
    node.SetAttribute(YHashedName(Indexed("src", j)), YVariant(entry != nullptr ? entry->GetName() : YString()));
    {
      YLocker lock(&slot.Lock);
      if (slot.Transformation) {
        YXmlNode& curve = node.GetOrAddSubItem(Indexed("Transformation", j));
        // The chain's "Enabled" is what older readers take for every slot;
        // "Enabled"j keeps each slot's own switch.
        if (slot.TransformationEnabled) node.SetAttribute(keys.Enabled, YVariant(true));
        node.SetAttribute(YHashedName(Indexed("Enabled", j)), YVariant(slot.TransformationEnabled));
        slot.Transformation->Serialize(archive.ForSubItem(curve), true);
      }
    }
    slot.Amount.SerializeNamed(archive, Indexed("x", j), slot.Amount.GetDoubleValue().GetDefault());
    if (slot.Operation > 0 && slot.Operation < int32_t(std::size(OperationNames)))
      node.SetAttribute(YHashedName(Indexed("op", j)), YVariant(YString::FromCString(OperationNames[slot.Operation])));
    if (slot.Invert) node.SetAttribute(YHashedName(Indexed("invert", j)), YVariant(true));
  }
}

void YParameterModulation::LoadChain(const YSettingsArchive& archive, int32_t chain) {
  const Keys& keys = GetKeys();
  YXmlNode& node = archive.GetNode();
  const int32_t count = std::clamp(YSettingsValues::ReadInt(node, keys.Count, 0), 0, SlotCapacity);
  SourceCounts[size_t(chain)] = count;
  Block->UpAndDown[size_t(chain)] = YSettingsValues::ReadBool(node, keys.UpAndDown, false);
  const bool chainEnabled = YSettingsValues::ReadBool(node, keys.Enabled, false);
  for (int32_t j = 0; j < count; ++j) {
    Slot& slot = GetSlot(chain, j);
    const YString name = node.GetAttributeText(YHashedName(Indexed("src", j)), YString("Env 1"));
    slot.SourceIndex = Sources != nullptr ? Sources->FindSource(name.View()) : -1;
    {
      YLocker lock(&slot.Lock);
      if (YXmlNode* curve = node.FindSubItem(Indexed("Transformation", j))) {
        slot.TransformationEnabled = YSettingsValues::ReadBool(node, YHashedName(Indexed("Enabled", j)), chainEnabled);
        slot.EnsureCurve();
        slot.Transformation->Serialize(archive.ForSubItem(*curve), true);
      } else {
        slot.TransformationEnabled = false;
        slot.TransformationCurve.reset();
        slot.Transformation.reset();
      }
    }
    slot.Amount.SerializeNamed(archive, Indexed("x", j), slot.Amount.GetDoubleValue().GetDefault());
    slot.Operation = ReadEnumeration(node, YHashedName(Indexed("op", j)), OperationKeywords());
    slot.Invert = YSettingsValues::ReadBool(node, YHashedName(Indexed("invert", j)), false);
  }
  for (int32_t j = count; j < SlotCapacity; ++j) YParameterModulationBlock::ResetSource(GetSlot(chain, j));
}
