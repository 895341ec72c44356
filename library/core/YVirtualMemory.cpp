#include "core/YVirtualMemory.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/YException.h"
#include "core/YString.h"
#include "platform/YPlatformMemoryMap.h"

// Layout of a block: one read-only header page that records the reservation,
// then the pages the caller sees. Unmapping needs the reserved size, and a
// commit must never reach past the reservation into a neighbouring mapping
// (the system would allow it there), so the size lives with the block.

namespace {

constexpr char ResizeErrorPrefix[] = "Error reallocating virtual memory: ";
constexpr uint64_t HeaderMagic = 0x594D454D52455356ull;  // catches most pointers that did not come from Reserve

struct BlockHeader {
  uint64_t Magic;
  int64_t ReservedSize;
};

char* HeaderPageOf(const void* base) {
  return const_cast<char*>(static_cast<const char*>(base)) - YVirtualMemory::GetPageSize();
}

const BlockHeader& HeaderOf(const void* base) { return *reinterpret_cast<const BlockHeader*>(HeaderPageOf(base)); }

bool IsBlock(const void* base) { return HeaderOf(base).Magic == HeaderMagic; }

// Raises the resize error with the text of errno.
[[noreturn]] void ThrowResizeError() {
  YString systemText;
  GetLastErrorText(systemText);
  YString message(ResizeErrorPrefix);
  message.Append(systemText.View());
  ThrowException(message);
}

}  // namespace

int64_t YVirtualMemory::GetPageSize() { return PlatformPageSize(); }

int64_t YVirtualMemory::RoundToPages(int64_t size) {
  if (size <= 0) return 0;
  const int64_t page = GetPageSize();
  if (size > INT64_MAX - page) return INT64_MAX & ~(page - 1);  // only ever refused
  return (size + page - 1) & ~(page - 1);
}

int64_t YVirtualMemory::GetReservedSize(const void* base) {
  if (base == nullptr || !IsBlock(base)) return 0;
  return HeaderOf(base).ReservedSize;
}

void* YVirtualMemory::Reserve(int64_t size) {
  if (size <= 0) return nullptr;
  const int64_t page = GetPageSize();
  const int64_t reserved = RoundToPages(size);
  if (reserved > INT64_MAX - page) {
    errno = ENOMEM;
    return nullptr;
  }
  char* header = static_cast<char*>(PlatformReservePages(reserved + page));
  if (header == nullptr) return nullptr;
  if (!PlatformProtectPages(header, page, PlatformPageAccess::ReadWrite)) {
    const int error = errno;
    PlatformReleasePages(header, reserved + page);
    errno = error;
    return nullptr;
  }
  const BlockHeader record{HeaderMagic, reserved};
  std::memcpy(header, &record, sizeof record);
  // Read-only from now on: a write just below the caller's data faults instead
  // of corrupting the record.
  PlatformProtectPages(header, page, PlatformPageAccess::Read);
  return header + page;
}

void YVirtualMemory::Resize(void* base, int64_t oldSize, int64_t newSize) {
  const int64_t committed = RoundToPages(oldSize);
  const int64_t wanted = RoundToPages(newSize);
  if (committed == wanted) return;
  if (base == nullptr || !IsBlock(base)) {
    errno = EINVAL;
    ThrowResizeError();
  }
  const int64_t reserved = HeaderOf(base).ReservedSize;
  char* data = static_cast<char*>(base);
  if (wanted > committed) {
    if (wanted > reserved) {
      errno = ENOMEM;  // what the system says of pages it does not have
      ThrowResizeError();
    }
    if (!PlatformProtectPages(data + committed, wanted - committed, PlatformPageAccess::ReadWrite)) ThrowResizeError();
    return;
  }
  // Never touch pages past the reservation, whatever the caller believes was
  // committed: they may belong to another mapping.
  const int64_t end = committed < reserved ? committed : reserved;
  if (wanted >= end) return;
  if (!PlatformDecommitPages(data + wanted, end - wanted)) ThrowResizeError();
}

void YVirtualMemory::Release(void* base) {
  if (base == nullptr || !IsBlock(base)) return;
  const int64_t page = GetPageSize();
  const int64_t reserved = HeaderOf(base).ReservedSize;
  PlatformReleasePages(HeaderPageOf(base), reserved + page);
}
