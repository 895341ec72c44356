#pragma once
// Page-level address space: reserving a range without memory behind it,
// backing parts of it with readable and writable memory, giving those parts
// back, and unmapping the range. Every failure leaves errno set, so callers
// can report the system's text.

#include <cstdint>

// The system's page size in bytes, asked for once and then kept.
int64_t PlatformPageSize();

// Access of a range of pages.
enum class PlatformPageAccess { None, Read, ReadWrite };

// Reserves `bytes` (a multiple of the page size, above 0) of inaccessible
// address space that draws on no memory. Returns nullptr when refused.
void* PlatformReservePages(int64_t bytes);
// Changes the access of whole pages inside a reservation. Making pages
// accessible commits them; their content is zero when first touched.
bool PlatformProtectPages(void* address, int64_t bytes, PlatformPageAccess access);
// Discards the memory behind whole pages inside a reservation and makes them
// inaccessible again; the address space stays reserved.
bool PlatformDecommitPages(void* address, int64_t bytes);
// Unmaps a whole reservation.
bool PlatformReleasePages(void* address, int64_t bytes);
