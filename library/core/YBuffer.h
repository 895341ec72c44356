#pragma once
// YBuffer: the framework's plain memory block (pointer, 64-bit size, borrowed
// flag). Byte blocks travel as YBuffer values between the string conversions,
// codecs, streams, text search and variants. Owned bytes come from std::malloc
// and are freed by the block; borrowed bytes belong to someone else and are
// never freed.
//
// YBufferPool: the process-wide pool of YBuffer records (variants keep their
// binary blocks in records taken from it, so attaching a block costs no heap
// allocation for the record).

#include <cstdint>

#include "core/YCriticalSection.h"

class YBuffer {
 public:
  YBuffer() noexcept = default;
  // An owned block of `size` uninitialised bytes (none for 0). A negative size
  // raises "Data range not available.".
  explicit YBuffer(int64_t size);
  // A new owned copy of the bytes, also when the source is borrowed.
  YBuffer(const YBuffer& other);
  YBuffer& operator=(const YBuffer& other);
  // Moves take the pointer and the borrowed flag; the source is left empty.
  YBuffer(YBuffer&& other) noexcept;
  YBuffer& operator=(YBuffer&& other) noexcept;
  ~YBuffer();

  // Takes ownership of a block from std::malloc (or nullptr with size 0).
  static YBuffer Own(void* data, int64_t size);
  // Refers to the caller's memory without owning it.
  static YBuffer Borrow(const void* data, int64_t size);

  unsigned char* GetData() { return static_cast<unsigned char*>(Data); }
  const unsigned char* GetData() const { return static_cast<const unsigned char*>(Data); }
  int64_t GetSize() const { return Size; }
  bool IsBorrowed() const { return Borrowed; }
  bool IsEmpty() const { return Size == 0; }

  // Frees owned bytes (a borrowed block only forgets them); afterwards the
  // block is empty and owned.
  void Clear();
  // Frees owned bytes, then refers to the caller's memory (borrowed).
  void Attach(const void* data, int64_t size);
  // Takes ownership of std::malloc memory, freeing what was owned before.
  void AttachOwned(void* data, int64_t size);
  // New size, keeping the content up to the smaller size. A borrowed block is
  // first copied into an owned one (the caller's memory is never reallocated).
  // A negative size raises "Data range not available."; a failed allocation
  // raises std::bad_alloc and leaves the block unchanged.
  void Resize(int64_t size);
  // Hands owned bytes (std::malloc memory) to the caller and empties the block.
  // A borrowed block is only forgotten; its pointer is returned all the same.
  void* Detach();

  // Length of the zero-terminated 8-bit string at offset, without its zero.
  // Raises "Invalid buffer GetStringLength call." for an offset outside the
  // block and "Not a terminated string for GetStringLength." when no zero byte
  // follows inside the block.
  int64_t GetStringLength(int64_t offset) const;
  // Returns when 0 <= offset, 0 <= length and offset + length <= size; else
  // raises "Data range not available.".
  void CheckRange(int64_t offset, int64_t length) const;

 private:
  void FreeOwned() noexcept;

  void* Data = nullptr;
  int64_t Size = 0;
  bool Borrowed = false;
};

// A pool of equal cells, each the home of one YBuffer record. Pages of 4096
// bytes are taken from the heap and never given back while the pool lives; the
// global instance lives as long as the process.
class YBufferPool {
 public:
  static constexpr int64_t PageSize = 4096;
  static constexpr int64_t CellSize = sizeof(YBuffer);
  static constexpr int64_t HeaderSize = 8 * CellSize;
  static constexpr int64_t CellsPerPage = (PageSize - HeaderSize) / CellSize;

  YBufferPool() = default;
  YBufferPool(const YBufferPool&) = delete;
  YBufferPool& operator=(const YBufferPool&) = delete;
  // Frees the pages (only pools other than the global one are ever destroyed).
  ~YBufferPool();

  // The process-wide pool.
  static YBufferPool& Global();

  // A cell for one record, not initialised: the free list's first cell when
  // there is one, else the next untouched cell (a new page when needed).
  void* Acquire();
  // Returns a cell; the caller has destroyed the record in it.
  void Release(void* cell);

  // A new empty YBuffer record in a cell of this pool, and its disposal (the
  // record's bytes are freed unless borrowed, then the cell goes back).
  YBuffer* New();
  void Delete(YBuffer* record) noexcept;

  // Number of pages taken so far (for tests and diagnostics).
  int64_t GetPageCount();
  // When no record is out, frees every page (a host may unload the library
  // next) and answers true; else changes nothing.
  bool ReleaseUnusedPages() noexcept;

 private:
  void FreePages() noexcept;

  void* NewestPage = nullptr;  // head of the page chain, linked through each page's first word
  char* NextCell = nullptr;    // next untouched cell of the newest page
  char* PageEnd = nullptr;     // end mark of the newest page
  void* FreeList = nullptr;    // returned cells, linked through their first word
  int64_t InUse = 0;           // cells handed out and not yet returned
  YCriticalSection PoolLock;
};
