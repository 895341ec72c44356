#include "dsp/YGraphAreas.h"

#include <cmath>
#include <memory>

#include "core/YColorConversion.h"
#include "core/YLocker.h"
#include "core/YStringCompare.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

struct Keys {
  YHashedName Color = YHashedName::FromAscii("Color");
  YHashedName Enabled = YHashedName::FromAscii("Enabled");
  YHashedName Row = YHashedName::FromAscii("Row");
  YHashedName Height = YHashedName::FromAscii("Height");
  YHashedName Name = YHashedName::FromAscii("Name");
  YHashedName RowHeight = YHashedName::FromAscii("RowHeight");
  YHashedName FromTop = YHashedName::FromAscii("FromTop");
  YHashedName InvertRows = YHashedName::FromAscii("InvertRows");
  YHashedName MaximizeRows = YHashedName::FromAscii("MaximizeRows");
  YHashedName Alpha = YHashedName::FromAscii("Alpha");
  YHashedName BorderAlpha = YHashedName::FromAscii("BorderAlpha");
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

const YString MinElement("Min");
const YString MaxElement("Max");
const YString ItemElement("Item");

constexpr double kMinX = YLogFrequencyValue::Min20Hz;
constexpr double kMaxX = YLogFrequencyValue::Max20kHz;
constexpr int32_t kDefaultRowHeight = 20;
constexpr double kDefaultAlpha = 0.5;
constexpr double kDefaultBorderAlpha = 1.0;

using YSettingsValues::StoreFlag;
using YSettingsValues::StoreNumber;

}  // namespace

// ---- one area ----

YGraphArea::YGraphArea()
    : Name(YString::FromCString("Undefined")),
      Min(YValueStore::Own<double>(DefaultX), kMinX, kMaxX),
      Max(YValueStore::Own<double>(DefaultX), kMinX, kMaxX) {}

void YGraphArea::Store(const YSettingsArchive& archive) {
  const Keys& keys = GetKeys();
  YXmlNode& node = archive.GetNode();
  Min.Serialize(archive.ForSubItem(node.GetOrAddSubItem(MinElement)));
  Max.Serialize(archive.ForSubItem(node.GetOrAddSubItem(MaxElement)));
  if (archive.IsStoring()) {
    node.SetAttribute(keys.Color, YVariant(ColorToHex(Color)));
    node.SetAttribute(keys.Enabled, YVariant(Enabled));
    node.SetAttribute(keys.Row, YVariant(Row));
    node.SetAttribute(keys.Height, YVariant(Height));
    node.SetAttribute(keys.Name, YVariant(Name));
    return;
  }
  YString hex;
  if (node.HasAttribute(keys.Color)) node.GetAttribute().ToString(hex);
  Color = HexToColor(hex.View());
  Enabled = YSettingsValues::ReadInt(node, keys.Enabled, 1);
  Row = YSettingsValues::ReadInt(node, keys.Row, Row);
  Height = YSettingsValues::ReadInt(node, keys.Height, Height);
  if (node.HasAttribute(keys.Name)) node.GetAttribute().ToString(Name);
}

// ---- the areas ----

void YGraphAreas::Store(const YSettingsArchive& archive) {
  const Keys& keys = GetKeys();
  YLocker hold(&Lock);
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    // The old items go first, so storing twice leaves one set.
    node.RemoveSubItems(ItemElement);
    for (YGraphArea* area : Areas) area->Store(archive.ForSubItem(node.AddSubItem(ItemElement)));
  } else {
    Areas.DeleteAll();
    for (YXmlNode* child = node.GetFirstSubItem(); child; child = child->GetNext()) {
      if (CompareNoCase(child->GetName().View(), ItemElement.View()) != 0) continue;
      auto area = std::make_unique<YGraphArea>();
      area->Store(archive.ForSubItem(*child));
      Areas.Add(std::move(area));
    }
  }
  if (archive.IsStoring()) {
    if (RowHeight != kDefaultRowHeight) node.SetAttribute(keys.RowHeight, YVariant(RowHeight));
  } else {
    RowHeight = YSettingsValues::ReadInt(node, keys.RowHeight, kDefaultRowHeight);
  }
  StoreFlag(archive, keys.FromTop, FromTop);
  StoreFlag(archive, keys.InvertRows, InvertRows);
  StoreFlag(archive, keys.MaximizeRows, MaximizeRows);
  StoreNumber(archive, keys.Alpha, Alpha, kDefaultAlpha);
  StoreNumber(archive, keys.BorderAlpha, BorderAlpha, kDefaultBorderAlpha);
}
