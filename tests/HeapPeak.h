#pragma once
// The most heap one thread holds at once inside a scope, beyond what it held
// when the scope began, counted on every allocation and release while the
// allocator tells them (AddressSanitizer's hooks, in the sanitized test
// build); Get() answers -1 where it cannot tell.
//
//   int64_t peak;
//   {
//     const HeapPeakScope heap;
//     LoadSomething();
//     peak = heap.Get();
//   }
//   if (peak >= 0) EXPECT_LT(peak, 4 << 20);
//   ...
//   if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator interface (its header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
#define TARNWICK_HEAP_HOOKS 1
#else
#define TARNWICK_HEAP_HOOKS 0
#endif

class HeapPeakScope {
 public:
  // Why a test whose heap bound went unchecked ends as skipped, after its
  // other checks:
  //   if (!HeapPeakScope::Counts()) GTEST_SKIP() << HeapPeakScope::Uncounted;
  static constexpr char Uncounted[] =
      "the heap bound is checked only where the allocator counts (AddressSanitizer's hooks)";

  // Whether the allocator tells this build's allocations (Get() is not -1).
  static bool Counts() {
#if TARNWICK_HEAP_HOOKS
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
#else
    return false;
#endif
  }

  HeapPeakScope() {
    Installed = Counts();
    Current() = 0;
    Peak() = 0;
    Tracking() = true;
  }
  ~HeapPeakScope() { Tracking() = false; }
  HeapPeakScope(const HeapPeakScope&) = delete;
  HeapPeakScope& operator=(const HeapPeakScope&) = delete;
  int64_t Get() const { return Installed ? Peak() : -1; }

 private:
  static int64_t& Current() {
    static thread_local int64_t value = 0;
    return value;
  }
  static int64_t& Peak() {
    static thread_local int64_t value = 0;
    return value;
  }
  static bool& Tracking() {
    static thread_local bool value = false;
    return value;
  }
#if TARNWICK_HEAP_HOOKS
  static void OnMalloc(const volatile void*, size_t size) {
    if (!Tracking()) return;
    Current() += int64_t(size);
    Peak() = std::max(Peak(), Current());
  }
  static void OnFree(const volatile void* p) {
    if (Tracking()) Current() -= int64_t(__sanitizer_get_allocated_size(p));
  }
#endif
  bool Installed = false;
};
