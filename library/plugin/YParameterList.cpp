#include "plugin/YParameterList.h"

#include "plugin/YAudioPluginBase.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
constexpr int32_t EmptyTableBuckets = 32;

int CompareBytes(const char* a, const char* b) { return std::strcmp(a, b); }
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
  NameIndex.clear();
  NameMask = 0;
  NameItems = 0;
  ParameterIndex.clear();
  ParameterMask = 0;
  ParameterItems = 0;
}

void YParameterList::Clear() {
  HostParameterCount = 0;
  NameIndex.clear();
  NameMask = 0;
  NameItems = 0;
  ParameterIndex.clear();
  ParameterMask = 0;
  ParameterItems = 0;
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
  NameIndex.assign(size_t(BucketCountFor()), {});
  NameItems = 0;
  NameMask = uint32_t(NameIndex.size() - 1);
  for (int32_t i = 0; i < GetCount(); ++i) {
    const char* name = Entries[size_t(i)]->Name;
    if (name == nullptr) continue;
    const uint32_t hash = HashName(name);
    std::vector<NameItem>& bucket = NameIndex[hash & NameMask];
    NameItem item{name, hash, i};
    auto place = std::upper_bound(bucket.begin(), bucket.end(), item, [](const NameItem& a, const NameItem& b) {
      return CompareBytes(a.Name, b.Name) < 0;
    });
    bucket.insert(place, item);
    ++NameItems;
  }
}

int32_t YParameterList::LookupName(const char* name) {
  if (name == nullptr) return -1;
  if (NameItems == 0) BuildNameIndex();
  if (NameIndex.empty()) return -1;
  const std::vector<NameItem>& bucket = NameIndex[HashName(name) & NameMask];
  auto found = std::lower_bound(bucket.begin(), bucket.end(), name,
                                [](const NameItem& a, const char* key) { return CompareBytes(a.Name, key) < 0; });
  if (found == bucket.end() || CompareBytes(found->Name, name) != 0) return -1;
  return found->Index;
}

void YParameterList::BuildParameterIndex() {
  ParameterIndex.assign(size_t(BucketCountFor()), {});
  ParameterItems = 0;
  ParameterMask = uint32_t(ParameterIndex.size() - 1);
  for (int32_t i = 0; i < GetCount(); ++i) {
    const auto key = uint64_t(reinterpret_cast<uintptr_t>(Entries[size_t(i)]->Parameter));
    std::vector<ParameterItem>& bucket = ParameterIndex[uint32_t(key ^ (key >> 7)) & ParameterMask];
    ParameterItem item{key, i};
    auto place = std::upper_bound(bucket.begin(), bucket.end(), item,
                                  [](const ParameterItem& a, const ParameterItem& b) { return a.Key < b.Key; });
    bucket.insert(place, item);
    ++ParameterItems;
  }
}

int32_t YParameterList::IndexOfParameter(const YParameter* parameter) {
  if (ParameterItems == 0) BuildParameterIndex();
  if (ParameterIndex.empty()) return -1;
  const auto key = uint64_t(reinterpret_cast<uintptr_t>(parameter));
  const std::vector<ParameterItem>& bucket = ParameterIndex[uint32_t(key ^ (key >> 7)) & ParameterMask];
  auto found = std::lower_bound(bucket.begin(), bucket.end(), key,
                                [](const ParameterItem& a, uint64_t k) { return a.Key < k; });
  if (found == bucket.end() || found->Key != key) return -1;
  return found->Index;
}

void YParameter::AddToParameterList(YParameterList& list, const YString& group) {
  list.AddParameter(this, group);
  if (YParameterModulationBase* modulation = GetModulation()) modulation->AddParametersToList(list, group);
}
