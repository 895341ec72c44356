#pragma once
// The bucket array of the hash maps (YStringMap, YStringPtrMap, YIdMap): an
// array of small sorted YArray buckets with 4 inline entries each. Every
// bucket up to the capacity is a live (possibly empty) array; those from the
// bucket count upwards are always empty.

#include <cstdint>
#include <new>

#include "core/YArray.h"

template <typename Entry>
class YMapBuckets {
 public:
  using Bucket = YArray<Entry, 4, false>;

  YMapBuckets() noexcept = default;
  YMapBuckets(const YMapBuckets&) = delete;
  YMapBuckets& operator=(const YMapBuckets&) = delete;
  ~YMapBuckets() { Free(); }

  // Before the first insertion of a text map: 32 buckets, mask 31.
  void SetUpFirstUse() {
    if (Count > 0) return;
    if (Capacity < 32) Reallocate(32);
    Mask = 31;
    Count = 32;
  }

  // Moves the buckets to a block of exactly n (0 frees it). Buckets beyond n
  // must already be empty. Moving fixes the data pointers of inline buckets.
  void Reallocate(int32_t n) {
    if (n == Capacity) return;
    Bucket* block = nullptr;
    if (n > 0) {
      block = static_cast<Bucket*>(::operator new(size_t(n) * sizeof(Bucket)));
      for (int32_t i = 0; i < n; ++i) {
        if (i < Capacity) {
          ::new (static_cast<void*>(block + i)) Bucket(std::move(Data[i]));
        } else {
          ::new (static_cast<void*>(block + i)) Bucket();
        }
      }
    }
    DestroyAll();
    Data = block;
    Capacity = n;
  }

  // Releases every bucket (the entries' own destructors run) and the array.
  void Free() noexcept {
    DestroyAll();
    Data = nullptr;
    Capacity = 0;
    Count = 0;
    Mask = 0;
    EntryCount = 0;
  }

  Bucket* Data = nullptr;
  int32_t Capacity = 0;    // buckets the array has room for
  int32_t Count = 0;       // buckets in use; 0 before first use
  int32_t Mask = 0;        // Count - 1 once in use
  int32_t EntryCount = 0;  // entries in all buckets

 private:
  void DestroyAll() noexcept {
    for (int32_t i = 0; i < Capacity; ++i) Data[i].~Bucket();
    ::operator delete(static_cast<void*>(Data));
  }
};
