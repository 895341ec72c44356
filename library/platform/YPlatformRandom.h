#pragma once
// The system's cryptographically strong random source (getrandom(2)), for key
// material and prime candidates. Nothing else should draw key bytes.

#include <cstddef>

// Fills `size` bytes with strong random data, waiting for the source to be
// seeded at boot if it is not yet. Interrupted and partial reads are repeated.
// Returns false (the reason in errno) when the source fails; the buffer's
// content is then undefined.
bool PlatformRandomBytes(void* data, size_t size);
