#pragma once
// YAlignedVector: an array of plain values (samples, pointers) on a 32-byte
// aligned heap block, for the vector code. Capacities follow one rule: the
// count itself below 3, else the next power of two at or above it.
// Reallocation keeps the content; new elements are not cleared.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/YPlatformMemory.h"

template <typename T>
class YAlignedVector {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved by copying their bytes");

 public:
  static constexpr size_t Alignment = 32;

  YAlignedVector() = default;
  YAlignedVector(const YAlignedVector&) = delete;
  YAlignedVector& operator=(const YAlignedVector&) = delete;
  YAlignedVector(YAlignedVector&& other) noexcept
      : Items(std::exchange(other.Items, nullptr)),
        ItemCapacity(std::exchange(other.ItemCapacity, 0)),
        ItemCount(std::exchange(other.ItemCount, 0)) {}
  YAlignedVector& operator=(YAlignedVector&& other) noexcept {
    if (this != &other) {
      PlatformAlignedFree(Items);
      Items = std::exchange(other.Items, nullptr);
      ItemCapacity = std::exchange(other.ItemCapacity, 0);
      ItemCount = std::exchange(other.ItemCount, 0);
    }
    return *this;
  }
  ~YAlignedVector() { PlatformAlignedFree(Items); }

  T* Data() { return Items; }
  const T* Data() const { return Items; }
  int32_t Count() const { return ItemCount; }
  int32_t Capacity() const { return ItemCapacity; }
  T& operator[](int32_t index) { return Items[index]; }
  const T& operator[](int32_t index) const { return Items[index]; }

  // Sets the count. Growing raises the capacity to the rule's value when it is
  // too small. Shrinking with `shrinkCapacity` sets the capacity to exactly the
  // rule's value of the new count (freeing the block at 0); without it the
  // capacity stays.
  void Resize(int32_t count, bool shrinkCapacity) {
    if (count < 0) count = 0;
    const int32_t wanted = CapacityFor(count);
    if (count > ItemCapacity || (shrinkCapacity && count < ItemCount && wanted != ItemCapacity)) Reallocate(wanted);
    ItemCount = count;
  }

  // Sets the count and zeroes the elements added beyond the old count.
  void ResizeZeroed(int32_t count, bool shrinkCapacity) {
    const int32_t old = ItemCount;
    Resize(count, shrinkCapacity);
    if (ItemCount > old) std::memset(static_cast<void*>(Items + old), 0, size_t(ItemCount - old) * sizeof(T));
  }

  // Reallocates to exactly `capacity` elements (content kept up to it); the
  // count is cut to the capacity.
  void SetCapacity(int32_t capacity) {
    if (capacity < 0) capacity = 0;
    if (capacity != ItemCapacity) Reallocate(capacity);
    if (ItemCount > capacity) ItemCount = capacity;
  }

  // Zeroes every element of the count.
  void Clear() {
    if (ItemCount > 0) std::memset(static_cast<void*>(Items), 0, size_t(ItemCount) * sizeof(T));
  }

  // The capacity rule.
  static int32_t CapacityFor(int32_t count) {
    if (count < 3) return count < 0 ? 0 : count;
    uint32_t capacity = 4;
    while (capacity < uint32_t(count)) capacity <<= 1;
    return int32_t(capacity);
  }

 private:
  void Reallocate(int32_t capacity) {
    if (capacity == 0) {
      PlatformAlignedFree(Items);
      Items = nullptr;
      ItemCapacity = 0;
      return;
    }
    auto* block = static_cast<T*>(PlatformAlignedAlloc(size_t(capacity) * sizeof(T), Alignment));
    if (!block) throw std::bad_alloc();
    const int32_t keep = ItemCount < capacity ? ItemCount : capacity;
    if (keep > 0) std::memcpy(static_cast<void*>(block), static_cast<const void*>(Items), size_t(keep) * sizeof(T));
    PlatformAlignedFree(Items);
    Items = block;
    ItemCapacity = capacity;
  }

  T* Items = nullptr;
  int32_t ItemCapacity = 0;
  int32_t ItemCount = 0;
};

// The float array of windows, analysers and FFT buffers.
using YAlignedFloatArray = YAlignedVector<float>;
