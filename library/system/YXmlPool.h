#pragma once
// YRecordPool: a process-wide source of equal-sized records for the settings
// tree. Records are carved from large pages one after another and recycled
// through a free list (last returned, first taken), so building and dropping
// trees costs no heap allocation per element after warm-up. Pages are given
// back only when no record is in use and the library shuts down
// (ReleaseUnusedPages), so a host that unloads the library does not lose
// them. Every operation runs under the pool's own lock, so any thread may
// take and return records.
//
// The page size and the offset of the first record are parameters: the node
// and attribute pools use 1 MiB pages, smaller pools 4 KiB ones.

#include <cstddef>
#include <cstdint>

#include "core/YCriticalSection.h"

// The part of a pool that does not depend on the record type.
class YRecordPoolBase {
 public:
  YRecordPoolBase(int64_t recordSize, int64_t pageSize, int64_t firstOffset) noexcept;
  YRecordPoolBase(const YRecordPoolBase&) = delete;
  YRecordPoolBase& operator=(const YRecordPoolBase&) = delete;
  // Frees the pages (the process-wide pools are never destroyed).
  ~YRecordPoolBase();

  // A record's memory, not initialised: the free list's first record when
  // there is one, else the next untouched slot (a new page first when the
  // newest page has no room for a whole record). Raises "Could not acquire
  // lock." when the lock cannot be taken; a failed page allocation raises
  // std::bad_alloc and leaves the pool unchanged.
  void* Acquire();
  // Puts a record whose contents were destroyed first on the free list.
  void Release(void* record) noexcept;

  int64_t GetRecordSize() const { return RecordSize; }
  int64_t GetRecordsPerPage() const { return (PageSize - FirstOffset) / RecordSize; }
  // Pages taken so far and records currently on the free list (diagnostics).
  int64_t GetPageCount();
  int64_t GetFreeCount();
  // Frees every page when no record is in use and says whether it did; a
  // later Acquire starts a new page.
  bool ReleaseUnusedPages() noexcept;

 private:
  const int64_t RecordSize;
  const int64_t PageSize;
  const int64_t FirstOffset;
  void* Pages = nullptr;     // newest first, linked through each page's first 8 bytes
  char* NextSlot = nullptr;  // next untouched record of the newest page
  char* SlotEnd = nullptr;   // limit for NextSlot in the newest page
  void* FreeList = nullptr;  // returned records, linked through their first 8 bytes
  int64_t PageCount = 0;
  int64_t FreeCount = 0;
  int64_t InUse = 0;  // records handed out and not yet returned
  YCriticalSection PoolLock;
};

// A pool of records of type T (memory only: the caller constructs and
// destroys the objects in it).
template <typename T, int64_t PageBytes, int64_t FirstRecordOffset>
class YRecordPool : public YRecordPoolBase {
 public:
  static constexpr int64_t PageSize = PageBytes;
  static constexpr int64_t FirstOffset = FirstRecordOffset;
  // Records keep their natural alignment inside the page.
  static constexpr int64_t RecordSize = int64_t((sizeof(T) + alignof(T) - 1) / alignof(T) * alignof(T));
  static constexpr int64_t RecordsPerPage = (PageBytes - FirstRecordOffset) / RecordSize;
  static_assert(FirstRecordOffset >= 8 && FirstRecordOffset % alignof(T) == 0);
  static_assert(RecordSize >= 8 && RecordsPerPage >= 1);

  YRecordPool() noexcept : YRecordPoolBase(RecordSize, PageBytes, FirstRecordOffset) {}
  T* AcquireRecord() { return static_cast<T*>(Acquire()); }
};

// Sizes of the two pools of the settings tree.
inline constexpr int64_t XmlPoolPageSize = 0x100000;
inline constexpr int64_t XmlNodeFirstOffset = 2816;
inline constexpr int64_t XmlAttributeFirstOffset = 1280;

// The two process-wide pools of the settings tree (for diagnostics and tests;
// nodes and attributes are taken from them through YXmlNode and YXmlAttribute).
YRecordPoolBase& GetXmlNodePool();
YRecordPoolBase& GetXmlAttributePool();
