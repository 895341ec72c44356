#include "params/YLinkArray.h"

#include <memory>
#include <utility>

#include "params/YModulationSource.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

void YLinkArray::Swap(YLinkArray& other) noexcept {
  std::swap(Data, other.Data);
  std::swap(Capacity, other.Capacity);
  std::swap(Count, other.Count);
}

void YLinkArray::Serialize(const YSettingsArchive& archive, const YString& name, bool clear,
                           YModulationSource& source) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    for (int32_t i = 0; i < GetCount(); ++i) {
      if (YParameterLink* link = (*this)[i]) source.SerializeLink(archive.ForSubItem(node.AddSubItem(name)), *link);
    }
    return;
  }
  if (clear) Clear();
  for (YXmlNode* item = node.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    const YString& own = item->GetName();
    if (own.GetLength() != name.GetLength() || own.CompareNoCaseNoAccents(0, name.View(), 0, own.GetLength()) != 0) {
      continue;
    }
    std::unique_ptr<YParameterLink> link = source.CreateLink();
    link->SetSourceLock(&source.GetLock());
    source.SerializeLink(archive.ForSubItem(*item), *link);
    Add(link.release());
  }
}
