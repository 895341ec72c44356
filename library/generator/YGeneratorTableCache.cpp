#include "generator/YGeneratorTableCache.h"

int32_t YGeneratorTableCache::Add(std::unique_ptr<Entry> entry) {
  Entries.push_back(std::move(entry));
  return GetCount() - 1;
}

void YGeneratorTableCache::Clear(bool keep, bool freeStorage) {
  if (keep) {
    // Another owner holds these entries.
    for (std::unique_ptr<Entry>& entry : Entries) static_cast<void>(entry.release());
  }
  Entries.clear();
  if (freeStorage) Entries.shrink_to_fit();
}
