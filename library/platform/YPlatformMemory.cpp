#include "platform/YPlatformMemory.h"

#include <cstdlib>

namespace {
thread_local int64_t AlignedAllocations = 0;
thread_local int64_t AlignedBytes = 0;
}  // namespace

int64_t PlatformThreadAlignedAllocations() { return AlignedAllocations; }

int64_t PlatformThreadAlignedBytes() { return AlignedBytes; }

void* PlatformAlignedAlloc(size_t bytes, size_t alignment) {
  ++AlignedAllocations;
  AlignedBytes += int64_t(bytes);
  if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* block = nullptr;
  if (posix_memalign(&block, alignment, bytes == 0 ? 1 : bytes) != 0) return nullptr;
  return block;
}

void PlatformAlignedFree(void* block) { std::free(block); }
