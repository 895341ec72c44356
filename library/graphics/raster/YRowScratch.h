#pragma once
// Working rows of the stretched and turned blits: on the stack up to
// kOnStack elements (the widths the GUI paints at every frame), from the heap
// only above that, so an ordinary blit allocates nothing. The elements start
// unset; the loops write each one before reading it.

#include <cstddef>
#include <memory>
#include <type_traits>

template <class T, size_t kOnStack>
class YRowScratch {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  explicit YRowScratch(size_t count)
      : Heap(count > kOnStack ? std::make_unique_for_overwrite<T[]>(count) : nullptr),
        Data(Heap ? Heap.get() : reinterpret_cast<T*>(Local)) {}
  YRowScratch(const YRowScratch&) = delete;
  YRowScratch& operator=(const YRowScratch&) = delete;

  T* data() { return Data; }
  const T* data() const { return Data; }
  T& operator[](size_t i) { return Data[i]; }
  const T& operator[](size_t i) const { return Data[i]; }

 private:
  alignas(T) std::byte Local[kOnStack * sizeof(T)];
  std::unique_ptr<T[]> Heap;
  T* Data;
};

// The widest blit row whose working rows stay on the stack.
constexpr size_t kScratchPixels = 2048;
