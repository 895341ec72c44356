#include "params/YLinkArray.h"

#include <memory>
#include <utility>

#include "params/YModulationSource.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

int32_t YLinkArray::Add(YParameterLink* link) {
  const int32_t index = Base::Add(link);
  YLinkEdits::Note();
  return index;
}

int32_t YLinkArray::InsertAt(int32_t index, YParameterLink* link) {
  const int32_t at = Base::InsertAt(index, link);
  YLinkEdits::Note();
  return at;
}

YParameterLink* YLinkArray::RemoveAt(int32_t index, bool keep, bool shrink) {
  YParameterLink* link = Base::RemoveAt(index, keep, shrink);
  YLinkEdits::Note();
  return link;
}

void YLinkArray::SetCount(int32_t count, bool keep) {
  Base::SetCount(count, keep);
  YLinkEdits::Note();
}

void YLinkArray::DeleteAll() {
  Base::DeleteAll();
  YLinkEdits::Note();
}

void YLinkArray::Swap(YLinkArray& other) noexcept {
  std::swap(Data, other.Data);
  std::swap(Capacity, other.Capacity);
  std::swap(Count, other.Count);
  YLinkEdits::Note();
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
