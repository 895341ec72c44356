#pragma once
// YRefArray: the layout and growth of YPointerArray for pointers the array
// does not own; it never deletes.

#include "core/YPointerArray.h"

template <typename T>
class YRefArray : public YPointerSlots<T> {
  using Base = YPointerSlots<T>;

 public:
  YRefArray() noexcept = default;

  // Appends a pointer (growing by one slot); returns its index.
  int32_t Add(T* pointer) {
    Base::AppendSlot(pointer);
    return Base::Count - 1;
  }
  // Inserts at index, clamped to 0..count; returns the index used.
  int32_t InsertAt(int32_t index, T* pointer) { return Base::InsertSlot(index, pointer); }

  // Removes the slot at index and returns its pointer; a bad index raises
  // "Index out of range.". With shrink the capacity follows the count.
  T* RemoveAt(int32_t index, bool shrink = true) {
    T* pointer = Base::TakeSlot(index);
    if (shrink) Base::Shrink();
    return pointer;
  }

  // Only truncates, as YPointerArray::SetCount without deleting.
  void SetCount(int32_t count) {
    if (count > Base::Count) return;
    Base::Count = count < 0 ? 0 : count;
    Base::Shrink();
  }

  // Forgets every pointer and frees the storage.
  void Clear() {
    int32_t count = 0;
    std::free(Base::Detach(count));
  }
};
