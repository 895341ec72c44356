#pragma once
// Aligned heap blocks (vector buffers, scratch buffers, arrays of numbers).

#include <cstddef>
#include <cstdint>

// A block of at least `bytes` bytes whose address is a multiple of `alignment`
// (a power of two; smaller than a pointer counts as a pointer's size). Returns
// nullptr when the alignment is not a power of two or memory is exhausted; a
// size of 0 still gives a distinct block. Free it with PlatformAlignedFree.
void* PlatformAlignedAlloc(size_t bytes, size_t alignment);
// The aligned blocks this thread has asked for since it started: the tests'
// allocation counters add them to the operator new calls they count.
int64_t PlatformThreadAlignedAllocations();
// The bytes those blocks asked for, in the same sense: the tests' memory
// bounds add them to the bytes of the operator new calls.
int64_t PlatformThreadAlignedBytes();
// Frees a block of PlatformAlignedAlloc; nullptr is ignored.
void PlatformAlignedFree(void* block);
