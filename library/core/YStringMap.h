#pragma once
// Hash maps with case-insensitive text keys: YStringMap (text to text) and
// YStringPtrMap (text to object pointer). 32 buckets, each a sorted small
// array searched by binary search; the bucket array is made on first
// insertion and never rehashed. Adding never replaces an existing key: a
// second entry with an equal key is added beside it, so callers that want one
// entry per key look it up first.
//
// Keys compare with CompareNoCase (accents and ASCII case ignored) but hash
// with HashName, which folds only ASCII case: keys that differ in accents or
// non-ASCII case are, as a rule, not found for each other.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/YArray.h"
#include "core/YMapBuckets.h"
#include "core/YString.h"
#include "core/YStringCompare.h"

// The name hash of a text key (also the hash of hashed names): ASCII letters
// folded to lower case, then a one-at-a-time mix. The empty key hashes to 0.
uint32_t HashName(YTextView key);

// Shared by the text-keyed maps; Entry has a YString Key.
template <typename Entry>
class YTextKeyedMap {
 public:
  YTextKeyedMap() noexcept = default;
  YTextKeyedMap(const YTextKeyedMap&) = delete;
  YTextKeyedMap& operator=(const YTextKeyedMap&) = delete;

  int32_t GetCount() const { return Buckets.EntryCount; }
  int32_t GetBucketCount() const { return Buckets.Count; }
  int32_t GetMask() const { return Buckets.Mask; }
  // The bucket a key belongs to once the map is in use.
  static int32_t BucketOf(YTextView key, int32_t mask) { return int32_t(HashName(key) & uint32_t(mask)); }

 protected:
  ~YTextKeyedMap() = default;

  static int32_t CompareEntries(const Entry& a, const Entry& b) { return CompareNoCase(a.Key.View(), b.Key.View()); }
  static int32_t CompareEntryKey(const Entry& a, YTextView key) { return CompareNoCase(a.Key.View(), key); }

  // The bucket of key and the index of an entry with that key in it, or -1
  // (with a null bucket while the map is not in use).
  std::pair<typename YMapBuckets<Entry>::Bucket*, int32_t> Locate(YTextView key) const {
    if (Buckets.Count <= 0) return {nullptr, -1};
    auto* bucket = &Buckets.Data[BucketOf(key, Buckets.Mask)];
    return {bucket, bucket->FindSorted(key, CompareEntryKey)};
  }

  void InsertEntry(Entry&& entry) {
    Buckets.SetUpFirstUse();
    auto& bucket = Buckets.Data[BucketOf(entry.Key.View(), Buckets.Mask)];
    bucket.InsertSorted(std::move(entry), CompareEntries);
    ++Buckets.EntryCount;
  }

  YMapBuckets<Entry> Buckets;
};

struct YStringMapEntry {
  YString Key;
  YString Value;
};
template <>
struct YIsRelocatable<YStringMapEntry> : std::true_type {};

class YStringMap : public YTextKeyedMap<YStringMapEntry> {
 public:
  YStringMap() noexcept = default;

  // Adds an entry with copies of key and value (never replacing one).
  void Set(const YString& key, const YString& value);
  // The stored value of an entry with this key, or null.
  YString* Find(YTextView key);
  const YString* Find(YTextView key) const;
  // Releases every entry and the bucket array.
  void Clear() { Buckets.Free(); }

  // Calls f(key, value) for every entry, bucket by bucket.
  template <typename F>
  void ForEach(F&& f) const {
    for (int32_t b = 0; b < Buckets.Count; ++b) {
      for (const YStringMapEntry& entry : Buckets.Data[b]) f(entry.Key, entry.Value);
    }
  }
};

template <typename T>
struct YStringPtrMapEntry {
  YString Key;
  T* Object;
};
template <typename T>
struct YIsRelocatable<YStringPtrMapEntry<T>> : std::true_type {};

// Text key to object pointer. Removing an entry deletes its object (unless
// told to keep it); clearing, and destroying the map, only forget the
// pointers, so the map may also hold objects it does not own.
template <typename T>
class YStringPtrMap : public YTextKeyedMap<YStringPtrMapEntry<T>> {
  static_assert(std::has_virtual_destructor_v<T> || !std::is_polymorphic_v<T>,
                "objects are deleted through a virtual destructor");
  using Base = YTextKeyedMap<YStringPtrMapEntry<T>>;

 public:
  YStringPtrMap() noexcept = default;

  // Adds an entry (never replacing one).
  void Set(const YString& key, T* object) { Base::InsertEntry(YStringPtrMapEntry<T>{key, object}); }

  // The object of an entry with this key, or null.
  T* Find(YTextView key) const {
    auto [bucket, index] = Base::Locate(key);
    return index < 0 ? nullptr : bucket->GetData()[index].Object;
  }

  // Removes one entry with this key and deletes its object unless keep is
  // true (the object is deleted after it has left the map). Returns whether
  // an entry was found; an absent key changes nothing.
  bool Remove(YTextView key, bool keep = false) {
    auto [bucket, index] = Base::Locate(key);
    if (index < 0) return false;
    T* object = bucket->GetData()[index].Object;
    bucket->RemoveAt(index, false, true);
    --Base::Buckets.EntryCount;
    if (!keep) delete object;
    return true;
  }

  // Forgets every entry; the objects are not deleted.
  void Clear() { Base::Buckets.Free(); }

  // Calls f(key, object) for every entry, bucket by bucket.
  template <typename F>
  void ForEach(F&& f) const {
    for (int32_t b = 0; b < Base::Buckets.Count; ++b) {
      for (const YStringPtrMapEntry<T>& entry : Base::Buckets.Data[b]) f(entry.Key, entry.Object);
    }
  }
};
