#include "net/YAttributeArray.h"

#include <algorithm>

#include "core/YStringCompare.h"

namespace {

// The key order of Sort and FindSorted. Hashes compare as unsigned numbers:
// their signed difference, which YHashedName::Compare answers, wraps and is no
// order (three names can each sort before the next), and a search by it can
// miss a name that is there.
int32_t CompareNames(const YHashedName& a, const YHashedName& b) {
  if (a.GetHash() != b.GetHash()) return a.GetHash() < b.GetHash() ? -1 : 1;
  return CompareNoCase(a.GetName().View(), b.GetName().View());
}

}  // namespace

YAttributeArray::~YAttributeArray() { Clear(false, true); }

int32_t YAttributeArray::Add(YXmlAttribute* record) {
  try {
    return InsertSlot(Count, record);
  } catch (...) {
    YXmlAttribute::Delete(record);
    throw;
  }
}

int32_t YAttributeArray::Add(const YString& name, const YVariant& value) {
  return Add(YXmlAttribute::Create(YHashedName(name), value));
}

void YAttributeArray::Clear(bool keepRecords, bool freeArray) noexcept {
  for (int32_t i = 0; i < Count; ++i) {
    YXmlAttribute* record = Data[i];
    Data[i] = nullptr;
    if (!keepRecords) YXmlAttribute::Delete(record);
  }
  Count = 0;
  if (freeArray) Shrink();
}

void YAttributeArray::Sort() {
  if (Count < 2) return;
  std::stable_sort(Data, Data + Count, [](const YXmlAttribute* a, const YXmlAttribute* b) {
    return CompareNames(a->GetName(), b->GetName()) < 0;
  });
}

int32_t YAttributeArray::FindSorted(const YString& name) const {
  const YHashedName key(name);
  const auto compare = [](const YXmlAttribute* record, const YHashedName& wanted) {
    return CompareNames(record->GetName(), wanted);
  };
  int32_t found = ::FindSorted(Data, Count, key, compare);
  while (found > 0 && compare(Data[found - 1], key) == 0) --found;
  return found;
}
