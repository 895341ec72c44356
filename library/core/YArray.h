#pragma once
// YArray: growable array with room for N elements inside the object itself.
// Only above N do the elements move to a heap block, whose capacity is then a
// power of two; a shrinking removal brings a short list back inline. Heap
// blocks of arrays of numbers (and of types that ask for it) are aligned to 32
// bytes for the vector code.
//
// Relocatable elements (see YIsRelocatable) are moved by copying their bytes;
// every other element type is moved with its move constructor and destroyed
// properly. A YArray itself is not relocatable while its elements are inline
// (its data pointer then points into the object); move it with its move
// constructor.
//
// Also here: the sorted insertion and binary search shared by sorted arrays
// and map buckets, and the stable merge sort (SortDoubleArray and friends).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/YString.h"

// True for types whose objects may be moved by copying their bytes, without
// running a constructor or destructor: trivially copyable types, and the text
// types, which never point into themselves. Specialise it for a record that
// holds only relocatable members.
template <typename T>
struct YIsRelocatable : std::bool_constant<std::is_trivially_copyable_v<T>> {};
template <int InlineUnits>
struct YIsRelocatable<YBasicString<InlineUnits>> : std::true_type {};

// Whether heap blocks of an array of T are 32-byte aligned when the array type
// does not say: numbers are. Specialise it for records the vector code reads.
template <typename T>
struct YArrayAlignedByDefault : std::bool_constant<std::is_arithmetic_v<T>> {};

namespace YArrayDetail {
// Raises "Index out of range." (code 0).
[[noreturn]] void ThrowIndexError();
// Raises std::bad_array_new_length: a capacity beyond 2^30 elements.
[[noreturn]] void ThrowTooLong();

// Smallest power of two greater than c (c >= 0).
inline int32_t PowerOfTwoAbove(int32_t c) {
  if (c >= (1 << 30)) ThrowTooLong();
  int32_t p = 1;
  while (p <= c) p <<= 1;
  return p;
}
// Smallest power of two not below c (c >= 1).
inline int32_t PowerOfTwoNotBelow(int32_t c) { return c <= 1 ? 1 : PowerOfTwoAbove(c - 1); }

// Moves n objects from src to uninitialised dst (not overlapping); src is left
// without live objects.
template <typename T>
void Relocate(T* dst, T* src, int32_t n) noexcept {
  if (n <= 0) return;
  if constexpr (YIsRelocatable<T>::value) {
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), size_t(n) * sizeof(T));
  } else {
    for (int32_t i = 0; i < n; ++i) {
      ::new (static_cast<void*>(dst + i)) T(std::move(src[i]));
      src[i].~T();
    }
  }
}

template <typename T>
void DestroyRange(T* data, int32_t n) noexcept {
  if constexpr (!std::is_trivially_destructible_v<T>) {
    for (int32_t i = 0; i < n; ++i) data[i].~T();
  }
}

// Heap blocks of T, aligned to 32 bytes when asked (or when T needs more).
template <typename T, bool Aligned>
struct Block {
  static constexpr size_t Alignment = Aligned && alignof(T) < 32 ? 32 : alignof(T);
  static T* Allocate(int32_t n) {
    size_t bytes = size_t(n) * sizeof(T);
    if constexpr (Alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      return static_cast<T*>(::operator new(bytes, std::align_val_t(Alignment)));
    } else {
      return static_cast<T*>(::operator new(bytes));
    }
  }
  static void Free(T* block) noexcept {
    if constexpr (Alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(static_cast<void*>(block), std::align_val_t(Alignment));
    } else {
      ::operator delete(static_cast<void*>(block));
    }
  }
};
}  // namespace YArrayDetail

// The position at which value goes into data[0, count), kept in ascending
// order of compare(a, b) (negative, 0, positive). Short ranges are scanned;
// longer ones append when value is not less than the last element and
// otherwise search by halves. An equal element is not replaced: the new one
// goes before it.
template <typename T, typename V, typename Compare>
int32_t FindSortedPosition(const T* data, int32_t count, const V& value, Compare&& compare) {
  if (count <= 7) {
    int32_t i = 0;
    while (i < count && compare(data[i], value) < 0) ++i;
    return i;
  }
  if (compare(data[count - 1], value) <= 0) return count;
  if (compare(data[0], value) >= 0) return 0;
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    int32_t middle = low + (high - low) / 2;
    int32_t c = compare(data[middle], value);
    if (c == 0) return middle;
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// The index of an element of the sorted data[0, count) for which
// compare(element, key) is 0, or -1.
template <typename T, typename K, typename Compare>
int32_t FindSorted(const T* data, int32_t count, const K& key, Compare&& compare) {
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    int32_t middle = low + (high - low) / 2;
    int32_t c = compare(data[middle], key);
    if (c == 0) return middle;
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

// Stable bottom-up merge sort of data[0, count): runs of 1, 2, 4, ... merged
// pass by pass between the data and a scratch block. takeRight(left, right)
// says whether the right run's element goes first; on false (ties) the left
// one does. It must not throw. Scratch up to 4 KB lives on the stack, larger
// scratch on the heap, with the same result either way.
template <typename T, typename TakeRight>
void StableSort(T* data, int32_t count, TakeRight&& takeRight) {
  if (count < 2) return;
  constexpr size_t StackScratchBytes = 4096;
  struct HeapScratch {
    T* Block = nullptr;
    ~HeapScratch() {
      if (Block) YArrayDetail::Block<T, false>::Free(Block);
    }
  } heap;
  alignas(alignof(T) > 16 ? alignof(T) : 16) unsigned char stackScratch[StackScratchBytes];
  T* scratch;
  if (size_t(count) * sizeof(T) <= StackScratchBytes) {
    scratch = reinterpret_cast<T*>(stackScratch);
  } else {
    heap.Block = YArrayDetail::Block<T, false>::Allocate(count);
    scratch = heap.Block;
  }

  T* source = data;
  T* target = scratch;
  const int64_t n = count;
  for (int64_t width = 1; width < n; width *= 2) {
    for (int64_t low = 0; low < n; low += 2 * width) {
      int64_t middle = low + width < n ? low + width : n;
      int64_t high = low + 2 * width < n ? low + 2 * width : n;
      int64_t i = low;
      int64_t j = middle;
      int64_t k = low;
      while (i < middle && j < high) {
        if (takeRight(std::as_const(source[i]), std::as_const(source[j]))) {
          YArrayDetail::Relocate(target + k++, source + j++, 1);
        } else {
          YArrayDetail::Relocate(target + k++, source + i++, 1);
        }
      }
      YArrayDetail::Relocate(target + k, source + i, int32_t(middle - i));
      k += middle - i;
      YArrayDetail::Relocate(target + k, source + j, int32_t(high - j));
    }
    std::swap(source, target);
  }
  if (source != data) YArrayDetail::Relocate(data, source, count);
}

template <typename T, int N, bool Aligned = YArrayAlignedByDefault<T>::value>
class YArray {
  static_assert(N >= 1 && N <= 32, "inline count from 1 to 32");
  static_assert(YIsRelocatable<T>::value || std::is_nothrow_move_constructible_v<T>,
                "elements must be relocatable or have a move constructor that does not throw");
  using HeapBlock = YArrayDetail::Block<T, Aligned>;

 public:
  using value_type = T;
  static constexpr int32_t InlineCount = N;
  static constexpr bool AlignedBlocks = Aligned;
  static constexpr size_t HeapAlignment = HeapBlock::Alignment;

  YArray() noexcept : Data(nullptr), Capacity(0), Count(0) {}
  YArray(const YArray& other) : YArray() { CopyFrom(other); }
  YArray(YArray&& other) noexcept : YArray() { TakeFrom(other); }
  YArray& operator=(const YArray& other) {
    if (this != &other) {
      Clear(false, true);
      CopyFrom(other);
    }
    return *this;
  }
  YArray& operator=(YArray&& other) noexcept {
    if (this != &other) {
      Clear(false, true);
      TakeFrom(other);
    }
    return *this;
  }
  ~YArray() { Clear(false, true); }

  int32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  // The capacity the growth rule gives for count elements: the count itself
  // up to the inline slots, else the next power of two.
  static int32_t CapacityFor(int32_t count) { return count <= N ? count : YArrayDetail::PowerOfTwoNotBelow(count); }
  // Room for count elements, so that adding up to them takes no new block
  // (set-up, for arrays the audio thread fills later). Never shrinks.
  void Reserve(int32_t count) {
    if (count > Capacity) SetCapacity(CapacityFor(count));
  }
  bool IsEmpty() const { return Count == 0; }
  // Whether the elements live inside the object (capacity from 1 to N).
  bool IsInline() const { return Capacity >= 1 && Capacity <= N; }
  T* GetData() { return Data; }
  const T* GetData() const { return Data; }
  T* begin() { return Data; }
  T* end() { return Data + Count; }
  const T* begin() const { return Data; }
  const T* end() const { return Data + Count; }

  // Checked access: a bad index raises "Index out of range.".
  T& operator[](int32_t index) {
    CheckIndex(index);
    return Data[index];
  }
  const T& operator[](int32_t index) const {
    CheckIndex(index);
    return Data[index];
  }
  T& GetLast() { return (*this)[Count - 1]; }
  const T& GetLast() const { return (*this)[Count - 1]; }

  // Sets the number of element slots: 0 frees any heap block; above N the
  // elements go to a heap block of exactly n; from 1 to N they come back
  // inline. Elements at n and above are released first.
  void SetCapacity(int32_t n) {
    if (n < 0) n = 0;
    if (n < Count) {
      YArrayDetail::DestroyRange(Data + n, Count - n);
      Count = n;
    }
    if (n == Capacity) return;
    if (n == 0) {
      if (Capacity > N) HeapBlock::Free(Data);
      Data = nullptr;
    } else if (n > N) {
      T* block = HeapBlock::Allocate(n);
      YArrayDetail::Relocate(block, Data, Count);
      if (Capacity > N) HeapBlock::Free(Data);
      Data = block;
    } else {
      if (Capacity > N) {
        YArrayDetail::Relocate(InlineElements(), Data, Count);
        HeapBlock::Free(Data);
      }
      Data = InlineElements();
    }
    Capacity = n;
  }

  // Appends a copy of value (which may be an element of this array); returns
  // its index.
  int32_t Add(const T& value) { return Insert(Count, value); }
  int32_t Add(T&& value) { return Insert(Count, std::move(value)); }

  // Inserts at index, clamped to 0..count; the elements from there move up.
  // Returns the index used.
  int32_t InsertAt(int32_t index, const T& value) { return Insert(index, value); }
  int32_t InsertAt(int32_t index, T&& value) { return Insert(index, std::move(value)); }

  // Inserts value at its place in an array kept ascending by compare(a, b)
  // (negative, 0, positive); an equal element stays and the new one goes
  // before it. Returns the index used.
  template <typename Compare>
  int32_t InsertSorted(const T& value, Compare&& compare) {
    return Insert(FindSortedPosition(Data, Count, value, compare), value);
  }
  template <typename Compare>
  int32_t InsertSorted(T&& value, Compare&& compare) {
    int32_t index = FindSortedPosition(Data, Count, value, compare);
    return Insert(index, std::move(value));
  }
  // The index of an element of the sorted array with compare(element, key)
  // 0, or -1.
  template <typename K, typename Compare>
  int32_t FindSorted(const K& key, Compare&& compare) const {
    return ::FindSorted(Data, Count, key, compare);
  }

  // Removes the element at index; the elements above it move down. A bad
  // index raises "Index out of range." and changes nothing. With keep the
  // element is not destroyed: the caller has taken over its bytes (only
  // meaningful for relocatable types; other types are always destroyed). With
  // shrink the capacity then follows the count: inline up to N, else the
  // smallest power of two that holds it, freed at 0.
  void RemoveAt(int32_t index, bool keep = false, bool shrink = true) {
    CheckIndex(index);
    if (!keep || !YIsRelocatable<T>::value) YArrayDetail::DestroyRange(Data + index, 1);
    ShiftDown(index);
    --Count;
    if (shrink) Shrink();
  }

  // Removes every element (not destroyed with keep, as for RemoveAt); with
  // releaseStorage also frees the heap block and leaves data null, capacity 0.
  void Clear(bool keep = false, bool releaseStorage = true) {
    if (!keep || !YIsRelocatable<T>::value) YArrayDetail::DestroyRange(Data, Count);
    Count = 0;
    if (releaseStorage) {
      if (Capacity > N) HeapBlock::Free(Data);
      Data = nullptr;
      Capacity = 0;
    }
  }

  // Releases every element and the storage.
  void Free() { Clear(false, true); }

  // Stable sort; takeRight(left, right) says whether right goes first.
  template <typename TakeRight>
  void Sort(TakeRight&& takeRight) {
    StableSort(Data, Count, takeRight);
  }

 private:
  T* InlineElements() { return reinterpret_cast<T*>(InlineStorage); }

  void CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count) YArrayDetail::ThrowIndexError();
  }

  // Growth rule: room for one more element.
  void Grow() {
    int32_t needed = Count < N ? Count + 1 : YArrayDetail::PowerOfTwoAbove(Count);
    if (needed > Capacity) SetCapacity(needed);
  }

  // Shrink rule after a removal.
  void Shrink() {
    int32_t target = Count <= N ? Count : YArrayDetail::PowerOfTwoNotBelow(Count);
    if (target != Capacity) SetCapacity(target);
  }

  template <typename U>
  int32_t Insert(int32_t index, U&& value) {
    if (index < 0) index = 0;
    if (index > Count) index = Count;
    // The new element is built before the storage changes: value may live in
    // it, and a failing copy must leave the array as it was.
    if constexpr (YIsRelocatable<T>::value) {
      alignas(T) unsigned char staged[sizeof(T)];
      T* element = ::new (static_cast<void*>(staged)) T(std::forward<U>(value));
      try {
        Grow();
      } catch (...) {
        element->~T();
        throw;
      }
      ShiftUp(index);
      std::memcpy(static_cast<void*>(Data + index), static_cast<const void*>(staged), sizeof(T));
    } else {
      T element(std::forward<U>(value));
      Grow();
      ShiftUp(index);
      ::new (static_cast<void*>(Data + index)) T(std::move(element));
    }
    ++Count;
    return index;
  }

  // Moves the elements [index, count) up by one slot; slot index is left empty.
  void ShiftUp(int32_t index) noexcept {
    if constexpr (YIsRelocatable<T>::value) {
      std::memmove(static_cast<void*>(Data + index + 1), static_cast<const void*>(Data + index),
                   size_t(Count - index) * sizeof(T));
    } else {
      for (int32_t i = Count; i > index; --i) YArrayDetail::Relocate(Data + i, Data + i - 1, 1);
    }
  }

  // Moves the elements [index + 1, count) down by one into the empty slot index.
  void ShiftDown(int32_t index) noexcept {
    if constexpr (YIsRelocatable<T>::value) {
      std::memmove(static_cast<void*>(Data + index), static_cast<const void*>(Data + index + 1),
                   size_t(Count - index - 1) * sizeof(T));
    } else {
      for (int32_t i = index; i + 1 < Count; ++i) YArrayDetail::Relocate(Data + i, Data + i + 1, 1);
    }
  }

  void CopyFrom(const YArray& other) {
    int32_t c = other.Count;
    SetCapacity(c <= N ? c : YArrayDetail::PowerOfTwoNotBelow(c));
    for (int32_t i = 0; i < c; ++i) {
      ::new (static_cast<void*>(Data + i)) T(other.Data[i]);
      ++Count;
    }
  }

  // Takes over the elements of other, which is left empty.
  void TakeFrom(YArray& other) noexcept {
    if (other.Capacity > N) {
      Data = other.Data;
    } else if (other.Capacity > 0) {
      Data = InlineElements();
      YArrayDetail::Relocate(Data, other.Data, other.Count);
    }
    Capacity = other.Capacity;
    Count = other.Count;
    other.Data = nullptr;
    other.Capacity = 0;
    other.Count = 0;
  }

  T* Data;
  int32_t Capacity;
  int32_t Count;
  alignas(T) unsigned char InlineStorage[N * sizeof(T)];
};

// Stable ascending sort of doubles; values within 1e-10 of each other keep
// their order.
void SortDoubleArray(double* data, int32_t count);
template <int N, bool Aligned>
void SortDoubleArray(YArray<double, N, Aligned>& array) {
  SortDoubleArray(array.GetData(), array.GetCount());
}
