#include "system/YXmlPool.h"

#include <cstdlib>
#include <new>

#include "core/YLocker.h"

YRecordPoolBase::YRecordPoolBase(int64_t recordSize, int64_t pageSize, int64_t firstOffset) noexcept
    : RecordSize(recordSize), PageSize(pageSize), FirstOffset(firstOffset) {}

YRecordPoolBase::~YRecordPoolBase() {
  while (Pages) {
    void* next = *static_cast<void**>(Pages);
    std::free(Pages);
    Pages = next;
  }
}

bool YRecordPoolBase::ReleaseUnusedPages() noexcept {
  PoolLock.Enter();
  const bool unused = InUse == 0;
  if (unused) {
    while (Pages) {
      void* next = *static_cast<void**>(Pages);
      std::free(Pages);
      Pages = next;
    }
    NextSlot = SlotEnd = nullptr;
    FreeList = nullptr;
    PageCount = FreeCount = 0;
  }
  PoolLock.Leave();
  return unused;
}

void* YRecordPoolBase::Acquire() {
  YLocker lock(&PoolLock, true, YLockable::Exclusive);
  if (FreeList) {
    void* record = FreeList;
    FreeList = *static_cast<void**>(record);
    --FreeCount;
    ++InUse;
    return record;
  }
  if (NextSlot == nullptr || SlotEnd - NextSlot < RecordSize) {
    // Pages are aligned for any record type the pools hold.
    void* page = std::aligned_alloc(64, size_t(PageSize));
    if (!page) throw std::bad_alloc();
    *static_cast<void**>(page) = Pages;
    Pages = page;
    ++PageCount;
    NextSlot = static_cast<char*>(page) + FirstOffset;
    SlotEnd = static_cast<char*>(page) + PageSize;
  }
  void* record = NextSlot;
  NextSlot += RecordSize;
  ++InUse;
  return record;
}

void YRecordPoolBase::Release(void* record) noexcept {
  if (!record) return;
  // The lock is a recursive mutex taken with waiting, which cannot fail; the
  // guard form that raises is not used in a function that must not throw.
  PoolLock.Enter();
  *static_cast<void**>(record) = FreeList;
  FreeList = record;
  ++FreeCount;
  --InUse;
  PoolLock.Leave();
}

int64_t YRecordPoolBase::GetPageCount() {
  YLocker lock(&PoolLock, true, YLockable::Exclusive);
  return PageCount;
}

int64_t YRecordPoolBase::GetFreeCount() {
  YLocker lock(&PoolLock, true, YLockable::Exclusive);
  return FreeCount;
}
