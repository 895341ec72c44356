#include "BenchHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define TARNWICK_COUNT_HEAP 1
#endif

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<int64_t> HeapInUse{0};
std::atomic<int64_t> HeapPeak{0};

[[maybe_unused]] void Count(void* p) {
  if (p == nullptr) return;
  const int64_t now = HeapInUse.fetch_add(int64_t(malloc_usable_size(p))) + int64_t(malloc_usable_size(p));
  int64_t peak = HeapPeak.load();
  while (now > peak && !HeapPeak.compare_exchange_weak(peak, now)) {
  }
}
[[maybe_unused]] void Uncount(void* p) {
  if (p != nullptr) HeapInUse.fetch_sub(int64_t(malloc_usable_size(p)));
}

}  // namespace

int64_t BenchHeapInUse() { return HeapInUse.load(); }
int64_t BenchHeapPeak() { return HeapPeak.load(); }
void BenchHeapResetPeak() { HeapPeak.store(HeapInUse.load()); }

#if TARNWICK_COUNT_HEAP
extern "C" {
void* malloc(size_t size) {
  void* p = __libc_malloc(size);
  Count(p);
  return p;
}
void* calloc(size_t count, size_t size) {
  void* p = __libc_calloc(count, size);
  Count(p);
  return p;
}
void* realloc(void* old, size_t size) {
  Uncount(old);
  void* p = __libc_realloc(old, size);
  Count(p != nullptr ? p : (size != 0 ? old : nullptr));
  return p;
}
void free(void* p) {
  Uncount(p);
  __libc_free(p);
}
void* memalign(size_t alignment, size_t size) {
  void* p = __libc_memalign(alignment, size);
  Count(p);
  return p;
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  *out = memalign(alignment, size);
  return *out != nullptr ? 0 : 12;
}
}
#endif
