#pragma once
// YIdMap: hash map from a 64-bit key to an object it owns (deleted through its
// virtual destructor when the map is cleared or destroyed). The bucket count
// is a power of two, 32 from the first insertion; buckets are sorted small
// arrays searched by binary search. Inserting a key that is present adds a
// second entry.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/YArray.h"
#include "core/YMapBuckets.h"

template <typename T>
struct YIdMapEntry {
  int64_t Key;
  T* Object;
};

template <typename T>
class YIdMap {
  static_assert(std::has_virtual_destructor_v<T> || !std::is_polymorphic_v<T>,
                "owned objects are deleted through a virtual destructor");
  using Entry = YIdMapEntry<T>;
  using Bucket = typename YMapBuckets<Entry>::Bucket;

 public:
  YIdMap() noexcept = default;
  YIdMap(const YIdMap&) = delete;
  YIdMap& operator=(const YIdMap&) = delete;
  ~YIdMap() { Clear(); }

  int32_t GetCount() const { return Buckets.EntryCount; }
  int32_t GetBucketCount() const { return Buckets.Count; }
  int32_t GetBucketCapacity() const { return Buckets.Capacity; }
  int32_t GetMask() const { return Buckets.Mask; }
  // The bucket of a key: the low 32 bits folded with themselves shifted by 7.
  static int32_t BucketOf(int64_t key, int32_t mask) {
    uint32_t k = uint32_t(uint64_t(key));
    return int32_t((k ^ (k >> 7)) & uint32_t(mask));
  }

  // Sets the bucket count to n below 3, else to the smallest power of two not
  // below n. Meant for an empty map: when the count drops, the objects in the
  // dropped buckets are deleted.
  void SetBucketCount(int32_t n) {
    int32_t b = n < 3 ? (n < 0 ? 0 : n) : YArrayDetail::PowerOfTwoNotBelow(n);
    if (b > Buckets.Count) {
      if (Buckets.Capacity < b) Buckets.Reallocate(b);
    } else if (b < Buckets.Count) {
      for (int32_t i = b; i < Buckets.Count; ++i) DeleteBucket(Buckets.Data[i]);
      Buckets.Reallocate(b);
    }
    Buckets.Count = b;
    Buckets.Mask = b - 1;
  }

  // Adds an entry and takes the object over (it is deleted again when the
  // entry cannot be made).
  void Insert(int64_t key, T* object) {
    std::unique_ptr<T> owned(object);
    if (Buckets.Count <= 0) SetBucketCount(32);
    Bucket& bucket = Buckets.Data[BucketOf(key, Buckets.Mask)];
    bucket.InsertSorted(Entry{key, object}, CompareEntries);
    owned.release();
    ++Buckets.EntryCount;
  }
  void Insert(int64_t key, std::unique_ptr<T> object) { Insert(key, object.release()); }

  // The object of an entry with this key, or null.
  T* Find(int64_t key) const {
    if (Buckets.Count <= 0) return nullptr;
    const Bucket& bucket = Buckets.Data[BucketOf(key, Buckets.Mask)];
    int32_t index = bucket.FindSorted(key, CompareEntryKey);
    return index < 0 ? nullptr : bucket.GetData()[index].Object;
  }

  // Deletes every object and frees the buckets.
  void Clear() {
    for (int32_t i = 0; i < Buckets.Capacity; ++i) DeleteBucket(Buckets.Data[i]);
    Buckets.Free();
  }

  // Calls f(key, object) for every entry, bucket by bucket.
  template <typename F>
  void ForEach(F&& f) const {
    for (int32_t b = 0; b < Buckets.Count; ++b) {
      for (const Entry& entry : Buckets.Data[b]) f(entry.Key, entry.Object);
    }
  }

 private:
  static int32_t CompareKeys(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
  static int32_t CompareEntries(const Entry& a, const Entry& b) { return CompareKeys(a.Key, b.Key); }
  static int32_t CompareEntryKey(const Entry& a, int64_t key) { return CompareKeys(a.Key, key); }

  // Empties a bucket and frees its block, then deletes its objects.
  void DeleteBucket(Bucket& bucket) {
    Bucket taken(std::move(bucket));
    Buckets.EntryCount -= taken.GetCount();
    for (const Entry& entry : taken) delete entry.Object;
  }

  YMapBuckets<Entry> Buckets;
};
