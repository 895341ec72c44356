#include "gui/YGuiTypeRegistry.h"

#include "core/YStringCompare.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// Up to this many entries a bucket finds its insertion point by a scan.
constexpr int32_t LinearInsertLimit = 7;

// The bucket order: the hash as an unsigned number, then the name ignoring
// case and accents.
int32_t CompareKey(uint32_t hashA, YTextView nameA, uint32_t hashB, YTextView nameB) {
  if (hashA != hashB) return hashA < hashB ? -1 : 1;
  return CompareNoCase(nameA, nameB);
}

int32_t CompareEntries(const YGuiTypeName& a, const YGuiTypeName& b) {
  return CompareKey(a.GetHash(), a.GetName().View(), b.GetHash(), b.GetName().View());
}

// The insertion point in a bucket of eight or more: a bisection that keeps
// entry lo below and entry hi above the new name.
template <typename Entry>
int32_t FindInsertPosition(const YPointerArray<Entry>& bucket, const Entry& entry) {
  Entry* const* data = bucket.GetData();
  int32_t lo = 0;
  int32_t hi = bucket.GetCount() - 1;
  if (CompareEntries(*data[lo], entry) >= 0) return lo;
  if (CompareEntries(*data[hi], entry) <= 0) return hi;
  while (hi >= lo) {
    if (hi == lo + 1) return hi;
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t order = CompareEntries(*data[mid], entry);
    if (order == 0) return mid;
    if (order < 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return hi;
}

template <typename Entry>
void InsertIntoBucket(YPointerArray<Entry>& bucket, std::unique_ptr<Entry> entry) {
  const int32_t count = bucket.GetCount();
  Entry* const* data = bucket.GetData();
  int32_t position = count;
  if (count <= LinearInsertLimit) {
    for (int32_t i = 0; i < count; ++i) {
      if (CompareEntries(*data[i], *entry) >= 0) {
        position = i;
        break;
      }
    }
  } else if (CompareEntries(*data[count - 1], *entry) > 0) {
    position = FindInsertPosition(bucket, *entry);
  }
  bucket.InsertAt(position, entry.release());
}

template <typename Entry>
Entry* FindInBucket(const YPointerArray<Entry>& bucket, uint32_t hash, YTextView name) {
  Entry* const* data = bucket.GetData();
  int32_t lo = 0;
  int32_t hi = bucket.GetCount() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t order = CompareKey(data[mid]->GetHash(), data[mid]->GetName().View(), hash, name);
    if (order == 0) return data[mid];
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return nullptr;
}

const YHashedName& TypeKey() {
  static const YHashedName key(YString("type"));
  return key;
}

std::unique_ptr<YGuiTypeRegistry>& Instance() {
  static std::unique_ptr<YGuiTypeRegistry> registry;
  return registry;
}

}  // namespace

YGuiTypeName::YGuiTypeName(const YString& name) : Name(name), Hash(YHashedName::HashOf(Name.View())) {}

YGuiTypeName::~YGuiTypeName() = default;

YGuiTypeRegistry::YGuiTypeRegistry() {
  // The buckets are members: when a registration fails, their destructors
  // delete the entries made so far.
  RegisterGuiElementFactories(*this);
  RegisterGuiValueTypes(*this);
}

void YGuiTypeRegistry::Register(std::unique_ptr<YGuiTypeEntry> entry) {
  const int32_t bucket = ElementBucketOf(entry->GetHash());
  InsertIntoBucket(Elements[bucket], std::move(entry));
  ++ElementCount;
}

void YGuiTypeRegistry::RegisterValueType(std::unique_ptr<YGuiValueTypeEntry> entry) {
  const int32_t bucket = ValueBucketOf(entry->GetHash());
  InsertIntoBucket(ValueTypes[bucket], std::move(entry));
  ++ValueTypeCount;
}

YGuiTypeEntry* YGuiTypeRegistry::Find(const YXmlNode& node) const { return FindElement(node.GetName().View()); }

YGuiTypeEntry* YGuiTypeRegistry::FindElement(YTextView name) const {
  const uint32_t hash = YHashedName::HashOf(name);
  return FindInBucket(Elements[ElementBucketOf(hash)], hash, name);
}

YGuiValueTypeEntry* YGuiTypeRegistry::FindValueType(YTextView name) const {
  const uint32_t hash = YHashedName::HashOf(name);
  return FindInBucket(ValueTypes[ValueBucketOf(hash)], hash, name);
}

std::unique_ptr<YValue> YGuiTypeRegistry::CreateValue(const YXmlNode& node) const {
  YString type;
  node.GetRequiredAttribute(TypeKey()).ToString(type);
  YGuiValueTypeEntry* entry = FindValueType(type.View());
  if (entry == nullptr) return nullptr;
  return entry->Create(node);
}

void EnsureGuiTypeRegistry() {
  std::unique_ptr<YGuiTypeRegistry>& registry = Instance();
  if (registry == nullptr) registry = std::make_unique<YGuiTypeRegistry>();
}

YGuiTypeRegistry& GetGuiTypeRegistry() {
  EnsureGuiTypeRegistry();
  return *Instance();
}

void ReleaseGuiTypeRegistry() { Instance().reset(); }
