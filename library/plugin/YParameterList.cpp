#include "plugin/YParameterList.h"

#include "plugin/YAudioPluginBase.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr int32_t EmptyTableBuckets = 32;

int CompareBytes(const char* a, const char* b) { return std::strcmp(a, b); }

// Lays out an index of entryCount entries over mask + 1 buckets: make(i,
// item, bucket) gives entry i's item and bucket, or false for an entry left
// out. The items go to their buckets in entry order, and each bucket is then
// sorted by less keeping equal items in that order (what inserting each
// after its equals gave).
template <typename Item, typename Make, typename Less>
void LayOutIndex(int32_t entryCount, uint32_t mask, Make&& make, Less&& less, std::vector<uint32_t>& starts,
                 std::vector<Item>& items) {
  starts.assign(size_t(mask) + 2, 0);
  Item item{};
  uint32_t bucket = 0;
  for (int32_t i = 0; i < entryCount; ++i) {
    if (make(i, item, bucket)) ++starts[bucket + 1];
  }
  for (size_t b = 1; b < starts.size(); ++b) starts[b] += starts[b - 1];
  items.resize(starts.back());
  std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
  for (int32_t i = 0; i < entryCount; ++i) {
    if (make(i, item, bucket)) items[next[bucket]++] = item;
  }
  for (size_t b = 0; b + 1 < starts.size(); ++b) {
    for (uint32_t k = starts[b] + 1; k < starts[b + 1]; ++k) {
      const Item moving = items[k];
      uint32_t j = k;
      for (; j > starts[b] && less(moving, items[j - 1]); --j) items[j] = items[j - 1];
      items[j] = moving;
    }
  }
}

// The bucket range of an index for a hash.
template <typename Item>
std::pair<const Item*, const Item*> BucketRange(const std::vector<uint32_t>& starts, const std::vector<Item>& items,
                                                uint32_t bucket) {
  return {items.data() + starts[bucket], items.data() + starts[bucket + 1]};
}
}  // namespace

YParameterList::~YParameterList() { Clear(); }

YString YParameterList::Join(const YString& group, const YString& name) { return JoinNameParts(group, name); }

uint32_t YParameterList::HashName(const char* name) {
  uint32_t h = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(name);
  for (; *p != 0; ++p) {
    uint32_t b = *p;
    if (b >= 'A' && b <= 'Z') b += 'a' - 'A';
    // The byte read as a signed character, taken as a 16-bit unsigned number.
    if (b >= 0x80) b |= 0xff00;
    h = (h + b) * 1025u;
    h ^= h >> 6;
  }
  if (p != reinterpret_cast<const unsigned char*>(name)) {
    h *= 9u;
    h = (h ^ (h >> 11)) * 32769u;
  }
  return h;
}

YHostParameter* YParameterList::AddParameter(YParameter* parameter, const YString& group) {
  YHostParameter* entry = AddNamedEntry(parameter, Join(group, parameter->GetDisplayName(true)), false);
  if (parameter->GetOwner() == nullptr) parameter->SetOwner(Plugin);
  return entry;
}

YHostParameter* YParameterList::AddNamedEntry(YParameter* parameter, const YString& name, bool copy) {
  auto entry = std::make_unique<YHostParameter>();
  entry->Parameter = parameter;
  entry->Plugin = Plugin;
  entry->Name = Names.Add(name);
  entry->LastSent = 0.0;
  entry->HostIndex = -1;
  entry->Flag = copy;
  Entries.push_back(std::move(entry));
  return Entries.back().get();
}

void YParameterList::RenameEntry(int32_t index, const YString& name) {
  if (YHostParameter* entry = GetEntry(index)) entry->Name = Names.Add(name);
}

YString YParameterList::GetEntryName(int32_t index) const {
  const YHostParameter* entry = GetEntry(index);
  if (entry == nullptr || entry->Name == nullptr) return YString();
  return YString::FromView(YTextView(entry->Name, int32_t(std::strlen(entry->Name))));
}

void YParameterList::MoveAutomatableToFront() {
  int32_t j = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    if ((Entries[size_t(i)]->Parameter->GetFlagsA() & YParameter::FlagAutomatable) == 0) continue;
    if (j < i) std::swap(Entries[size_t(j)], Entries[size_t(i)]);
    ++j;
  }
}

void YParameterList::ResetIndexes() {
  NameIndex.Clear();
  ParameterIndex.Clear();
}

void YParameterList::Clear() {
  HostParameterCount = 0;
  ResetIndexes();
  Entries.clear();
  Names.Clear();
}

int32_t YParameterList::BucketCountFor() const {
  const int32_t count = GetCount();
  if (count == 0) return EmptyTableBuckets;
  if (count <= 2) return count;
  int32_t buckets = 1;
  while (buckets < count) buckets <<= 1;
  return buckets;
}

void YParameterList::BuildNameIndex() {
  NameIndex.Mask = uint32_t(BucketCountFor() - 1);
  LayOutIndex(
      GetCount(), NameIndex.Mask,
      [&](int32_t i, NameItem& item, uint32_t& bucket) {
        const char* name = Entries[size_t(i)]->Name;
        if (name == nullptr) return false;
        item = NameItem{name, HashName(name), i};
        bucket = item.Hash & NameIndex.Mask;
        return true;
      },
      [](const NameItem& a, const NameItem& b) { return CompareBytes(a.Name, b.Name) < 0; }, NameIndex.Starts,
      NameIndex.Items);
}

int32_t YParameterList::LookupName(const char* name) {
  if (name == nullptr) return -1;
  if (NameIndex.Items.empty()) BuildNameIndex();
  if (NameIndex.Starts.empty()) return -1;
  const auto [first, last] = BucketRange(NameIndex.Starts, NameIndex.Items, HashName(name) & NameIndex.Mask);
  const NameItem* found = std::lower_bound(first, last, name, [](const NameItem& a, const char* key) {
    return CompareBytes(a.Name, key) < 0;
  });
  if (found == last || CompareBytes(found->Name, name) != 0) return -1;
  return found->Index;
}

void YParameterList::BuildParameterIndex() {
  ParameterIndex.Mask = uint32_t(BucketCountFor() - 1);
  LayOutIndex(
      GetCount(), ParameterIndex.Mask,
      [&](int32_t i, ParameterItem& item, uint32_t& bucket) {
        const auto key = uint64_t(reinterpret_cast<uintptr_t>(Entries[size_t(i)]->Parameter));
        item = ParameterItem{key, i};
        bucket = uint32_t(key ^ (key >> 7)) & ParameterIndex.Mask;
        return true;
      },
      [](const ParameterItem& a, const ParameterItem& b) { return a.Key < b.Key; }, ParameterIndex.Starts,
      ParameterIndex.Items);
}

int32_t YParameterList::IndexOfParameter(const YParameter* parameter) {
  if (ParameterIndex.Items.empty()) BuildParameterIndex();
  if (ParameterIndex.Starts.empty()) return -1;
  const auto key = uint64_t(reinterpret_cast<uintptr_t>(parameter));
  const auto [first, last] =
      BucketRange(ParameterIndex.Starts, ParameterIndex.Items, uint32_t(key ^ (key >> 7)) & ParameterIndex.Mask);
  const ParameterItem* found =
      std::lower_bound(first, last, key, [](const ParameterItem& a, uint64_t k) { return a.Key < k; });
  if (found == last || found->Key != key) return -1;
  return found->Index;
}

void YParameter::AddToParameterList(YParameterList& list, const YString& group) {
  list.AddParameter(this, group);
  if (YParameterModulationBase* modulation = GetModulation()) modulation->AddParametersToList(list, group);
}
