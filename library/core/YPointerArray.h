#pragma once
// YPointerArray: growable array of pointers to objects that it owns; it
// deletes an object (through its virtual destructor) when it removes it,
// unless told to keep it. Slots may hold null. YRefArray (YRefArray.h) is the
// same array for pointers it does not own.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "core/YArray.h"

// Storage and growth shared by YPointerArray and YRefArray: no inline slots.
template <typename T>
class YPointerSlots {
 public:
  YPointerSlots(const YPointerSlots&) = delete;
  YPointerSlots& operator=(const YPointerSlots&) = delete;

  int32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  bool IsEmpty() const { return Count == 0; }
  T* const* GetData() const { return Data; }
  T* const* begin() const { return Data; }
  T* const* end() const { return Data + Count; }

  // Checked access: a bad index raises "Index out of range.".
  T* operator[](int32_t index) const {
    CheckIndex(index);
    return Data[index];
  }
  // The index of the first slot holding pointer, or -1.
  int32_t IndexOf(const T* pointer) const {
    for (int32_t i = 0; i < Count; ++i) {
      if (Data[i] == pointer) return i;
    }
    return -1;
  }

 protected:
  YPointerSlots() noexcept = default;
  ~YPointerSlots() { std::free(Data); }

  void CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count) YArrayDetail::ThrowIndexError();
  }

  // Reallocates to exactly n slots; 0 frees the storage.
  void Reallocate(int32_t n) {
    if (n == Capacity) return;
    if (n == 0) {
      std::free(Data);
      Data = nullptr;
    } else {
      void* block = std::realloc(Data, size_t(n) * sizeof(T*));
      if (block == nullptr) throw std::bad_alloc();
      Data = static_cast<T**>(block);
    }
    Capacity = n;
  }

  // Appending grows by exactly one slot.
  void AppendSlot(T* pointer) {
    if (Count == Capacity) {
      if (Capacity >= (1 << 30)) YArrayDetail::ThrowTooLong();
      Reallocate(Capacity + 1);
    }
    Data[Count++] = pointer;
  }

  // Inserting grows to a power of two; the index is clamped to 0..count.
  int32_t InsertSlot(int32_t index, T* pointer) {
    int32_t needed = Count <= 1 ? Count + 1 : YArrayDetail::PowerOfTwoAbove(Count);
    if (needed > Capacity) Reallocate(needed);
    if (index < 0) index = 0;
    if (index > Count) index = Count;
    std::memmove(Data + index + 1, Data + index, size_t(Count - index) * sizeof(T*));
    Data[index] = pointer;
    ++Count;
    return index;
  }

  // Takes the pointer out of its slot; the tail moves down.
  T* TakeSlot(int32_t index) {
    CheckIndex(index);
    T* pointer = Data[index];
    std::memmove(Data + index, Data + index + 1, size_t(Count - index - 1) * sizeof(T*));
    --Count;
    return pointer;
  }

  // Capacity follows the count: exact up to 2, else the smallest power of two
  // that holds it; 0 frees the storage. Shrinking never fails.
  void Shrink() noexcept {
    int32_t target = Count <= 2 ? Count : YArrayDetail::PowerOfTwoNotBelow(Count);
    if (target == Capacity) return;
    if (target == 0) {
      std::free(Data);
      Data = nullptr;
      Capacity = 0;
      return;
    }
    void* block = std::realloc(Data, size_t(target) * sizeof(T*));
    if (block == nullptr) return;  // the larger block stays in use
    Data = static_cast<T**>(block);
    Capacity = target;
  }

  // Frees the storage and empties the array, returning the slots it had (to
  // be freed with std::free) and their count.
  T** Detach(int32_t& count) noexcept {
    T** slots = Data;
    count = Count;
    Data = nullptr;
    Capacity = 0;
    Count = 0;
    return slots;
  }

  T** Data = nullptr;
  int32_t Capacity = 0;
  int32_t Count = 0;
};

template <typename T>
class YPointerArray : public YPointerSlots<T> {
  static_assert(std::has_virtual_destructor_v<T> || !std::is_polymorphic_v<T>,
                "owned objects must be deleted through a virtual destructor");
  using Base = YPointerSlots<T>;

 public:
  YPointerArray() noexcept = default;
  ~YPointerArray() { DeleteAll(); }

  // Appends an object and takes it over (it is deleted again if the slot
  // cannot be made). Returns its index.
  int32_t Add(T* object) {
    std::unique_ptr<T> owned(object);
    Base::AppendSlot(object);
    owned.release();
    return Base::Count - 1;
  }
  int32_t Add(std::unique_ptr<T> object) { return Add(object.release()); }

  // Inserts at index, clamped to 0..count, and takes the object over.
  // Returns the index used.
  int32_t InsertAt(int32_t index, T* object) {
    std::unique_ptr<T> owned(object);
    index = Base::InsertSlot(index, object);
    owned.release();
    return index;
  }

  // Removes the slot at index; a bad index raises "Index out of range.". The
  // object is deleted unless keep is true; then it is returned to the caller's
  // care (otherwise null is returned). With shrink the capacity follows the
  // count. The object is deleted after it has left the array.
  T* RemoveAt(int32_t index, bool keep = false, bool shrink = true) {
    T* object = Base::TakeSlot(index);
    if (shrink) Base::Shrink();
    if (keep) return object;
    delete object;
    return nullptr;
  }

  // Only truncates: a count above the current one does nothing. Otherwise the
  // objects from max(count, 0) upwards are deleted (with keep only dropped)
  // and the capacity follows the new count.
  void SetCount(int32_t count, bool keep = false) {
    if (count > Base::Count) return;
    if (count < 0) count = 0;
    for (int32_t i = count; i < Base::Count; ++i) {
      T* object = Base::Data[i];
      Base::Data[i] = nullptr;
      if (!keep) delete object;
    }
    Base::Count = count;
    Base::Shrink();
  }

  // Deletes every object and frees the storage.
  void DeleteAll() {
    int32_t count = 0;
    T** slots = Base::Detach(count);
    for (int32_t i = 0; i < count; ++i) delete slots[i];
    std::free(slots);
  }
};
