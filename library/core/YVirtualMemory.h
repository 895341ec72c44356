#pragma once
// YVirtualMemory: a buffer that may grow up to a known maximum reserves address
// space for the maximum once and backs only what its current size needs with
// memory. Its data never moves when it grows or shrinks, and memory no longer
// needed goes back to the system.
//
//   char* base = static_cast<char*>(YVirtualMemory::Reserve(maximum));
//   YVirtualMemory::Resize(base, 0, length);      // commit what is used now
//   YVirtualMemory::Resize(base, length, other);  // grow or shrink in place
//   YVirtualMemory::Release(base);
//
// Sizes are rounded up to whole pages. The caller remembers the current size;
// the block itself remembers how much was reserved.

#include <cstdint>

class YVirtualMemory {
 public:
  // Reserves address space for `size` bytes, of which nothing is committed.
  // Null for a size of 0 or less, or when the system refuses.
  static void* Reserve(int64_t size);
  // Makes the committed part cover `newSize` where `oldSize` is covered now:
  // grows by committing pages (readable, writable, zero-filled) or shrinks by
  // discarding them. Within the same last page nothing happens. Raises "Error
  // reallocating virtual memory: " with the system's text when the system
  // refuses or the new size lies beyond the reservation.
  static void Resize(void* base, int64_t oldSize, int64_t newSize);
  // Returns the whole block to the system; null is ignored.
  static void Release(void* base);

  // The page size every size is rounded to.
  static int64_t GetPageSize();
  // `size` rounded up to whole pages (0 for sizes of 0 or less).
  static int64_t RoundToPages(int64_t size);
  // The bytes reserved for a block of Reserve (the size asked for, rounded).
  static int64_t GetReservedSize(const void* base);
};
