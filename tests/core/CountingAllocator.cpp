// Replaces the global operator new and delete for the whole test program so that
// tests can count heap allocations per thread. Every form that the library may
// pair is replaced together (plain, array, nothrow, sized, aligned), so that no
// allocation made here is freed by the sanitizer runtime's own operator, and
// vice versa.

#include "core/CountingAllocator.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/YPlatformMemory.h"

namespace {

thread_local int64_t Allocations = 0;
thread_local int64_t Releases = 0;
thread_local int64_t Bytes = 0;

void* CountedAllocate(std::size_t size) {
  ++Allocations;
  Bytes += int64_t(size);
  return std::malloc(size == 0 ? 1 : size);
}

void CountedRelease(void* p) noexcept {
  if (!p) return;
  ++Releases;
  std::free(p);
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++Allocations;
  Bytes += int64_t(size);
  const std::size_t align = std::max(std::size_t(alignment), sizeof(void*));
  void* p = nullptr;
  return posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::align_val_t alignment = std::align_val_t(0)) {
  for (;;) {
    void* p = std::size_t(alignment) ? CountedAllocateAligned(size, alignment) : CountedAllocate(size);
    if (p) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

namespace CountingAllocator {
// The framework's aligned blocks come from the system's allocator directly.
int64_t ThreadAllocations() { return Allocations + PlatformThreadAlignedAllocations(); }
int64_t ThreadReleases() { return Releases; }
int64_t ThreadAllocatedBytes() { return Bytes + PlatformThreadAlignedBytes(); }
}  // namespace CountingAllocator

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }

void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
void operator delete(void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }

void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAllocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAllocateAligned(size, a);
}
void operator delete(void* p, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedRelease(p); }
