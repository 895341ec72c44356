#include "platform/YPlatformMemoryMap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace {

// Written on first use by whichever thread comes first; all write the same value.
std::atomic<int64_t> PageSize{0};

int ProtectionOf(PlatformPageAccess access) {
  switch (access) {
    case PlatformPageAccess::Read:
      return PROT_READ;
    case PlatformPageAccess::ReadWrite:
      return PROT_READ | PROT_WRITE;
    case PlatformPageAccess::None:
      break;
  }
  return PROT_NONE;
}

bool ValidRange(void* address, int64_t bytes) {
  if (address != nullptr && bytes > 0) return true;
  errno = EINVAL;
  return false;
}

}  // namespace

int64_t PlatformPageSize() {
  int64_t size = PageSize.load(std::memory_order_relaxed);
  if (size == 0) {
    const long reported = sysconf(_SC_PAGESIZE);
    size = reported > 0 ? int64_t(reported) : 4096;
    PageSize.store(size, std::memory_order_relaxed);
  }
  return size;
}

void* PlatformReservePages(int64_t bytes) {
  if (bytes <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  void* base = mmap(nullptr, size_t(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

bool PlatformProtectPages(void* address, int64_t bytes, PlatformPageAccess access) {
  if (!ValidRange(address, bytes)) return false;
  return mprotect(address, size_t(bytes), ProtectionOf(access)) == 0;
}

bool PlatformDecommitPages(void* address, int64_t bytes) {
  if (!ValidRange(address, bytes)) return false;
  // A fresh inaccessible mapping in place frees the pages and their commit
  // charge in one step, and keeps the range reserved.
  void* result =
      mmap(address, size_t(bytes), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  return result != MAP_FAILED;
}

bool PlatformReleasePages(void* address, int64_t bytes) {
  if (!ValidRange(address, bytes)) return false;
  return munmap(address, size_t(bytes)) == 0;
}
