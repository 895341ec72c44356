#include "core/YScratchBuffer.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "core/YCriticalSection.h"
#include "core/YLocker.h"
#include "platform/YPlatformMemory.h"

namespace {

// One free list: nodes linked both ways, most recently released at the head.
struct FreeList {
  YCriticalSection Lock;
  YScratchBuffer* Head = nullptr;
  YScratchBuffer* Tail = nullptr;
  int32_t Count = 0;

  void PushFront(YScratchBuffer* node) {
    node->Previous = nullptr;
    node->Next = Head;
    if (Head != nullptr)
      Head->Previous = node;
    else
      Tail = node;
    Head = node;
    ++Count;
  }

  void Unlink(YScratchBuffer* node) {
    if (node->Previous != nullptr)
      node->Previous->Next = node->Next;
    else
      Head = node->Next;
    if (node->Next != nullptr)
      node->Next->Previous = node->Previous;
    else
      Tail = node->Previous;
    node->Previous = nullptr;
    node->Next = nullptr;
    --Count;
  }
};

constexpr int32_t LargeListIndex = YScratchBuffer::ClassCount;

void DestroyNode(YScratchBuffer* node) {
  PlatformAlignedFree(node->Buffer);
  delete node;
}

// Frees every node of a list; the caller holds its lock.
void FreeAll(FreeList& list) {
  for (YScratchBuffer* node = list.Head; node != nullptr;) {
    YScratchBuffer* next = node->Next;
    DestroyNode(node);
    node = next;
  }
  list.Head = nullptr;
  list.Tail = nullptr;
  list.Count = 0;
}

// Set once the pool has been destroyed at process exit: static destructors
// that run later still get working buffers, unpooled. Constant-initialised, so
// it is valid before and after every dynamic initialisation.
std::atomic<bool> PoolClosed{false};

struct Pool {
  FreeList Lists[YScratchBuffer::ClassCount + 1];  // classes 0 to 4, then the large list

  ~Pool() {
    PoolClosed.store(true);
    for (FreeList& list : Lists) {
      YLocker lock(&list.Lock);
      FreeAll(list);
    }
  }
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// The lists exist from library load on.
[[maybe_unused]] const bool PoolCreated = (ThePool(), true);

FreeList& ListOf(int32_t sizeClass) { return ThePool().Lists[sizeClass < 0 ? LargeListIndex : sizeClass]; }

// A new node with a buffer of `capacity` bytes; nothing is left behind when an
// allocation fails.
YScratchBuffer* CreateNode(int32_t sizeClass, int32_t capacity) {
  auto node = std::make_unique<YScratchBuffer>();
  node->Buffer = static_cast<float*>(PlatformAlignedAlloc(size_t(capacity), YScratchBuffer::Alignment));
  if (node->Buffer == nullptr) throw std::bad_alloc();
  node->SizeClass = sizeClass;
  node->Capacity = capacity;
  return node.release();
}

YScratchBuffer* AcquireClass(int32_t sizeClass) {
  FreeList& list = ListOf(sizeClass);
  {
    YLocker lock(&list.Lock);
    if (YScratchBuffer* node = list.Head) {
      list.Unlink(node);
      return node;
    }
  }
  // The list was empty: the new node joins the pool when it is released.
  return CreateNode(sizeClass, YScratchBuffer::ClassSize(sizeClass));
}

// Grows a pooled large node's buffer, keeping its content; on failure the node
// is unchanged.
void Reallocate(YScratchBuffer* node, int32_t size) {
  auto* buffer = static_cast<float*>(PlatformAlignedAlloc(size_t(size), YScratchBuffer::Alignment));
  if (buffer == nullptr) throw std::bad_alloc();
  std::memcpy(buffer, node->Buffer, size_t(node->Capacity));
  PlatformAlignedFree(node->Buffer);
  node->Buffer = buffer;
  node->Capacity = size;
}

YScratchBuffer* AcquireLarge(int32_t size) {
  FreeList& list = ListOf(YScratchBuffer::LargeClass);
  {
    YLocker lock(&list.Lock);
    if (list.Head != nullptr) {
      YScratchBuffer* taken = nullptr;
      YScratchBuffer* largest = list.Head;
      if (list.Head->Capacity >= size) taken = list.Head;
      for (YScratchBuffer* node = list.Head->Next; taken == nullptr && node != nullptr; node = node->Next) {
        if (node->Capacity >= size)
          taken = node;
        else if (node->Capacity > largest->Capacity)
          largest = node;  // an earlier equal one stays
      }
      if (taken == nullptr) {
        Reallocate(largest, size);
        taken = largest;
      }
      list.Unlink(taken);
      return taken;
    }
  }
  return CreateNode(YScratchBuffer::LargeClass, size);
}

}  // namespace

int32_t YScratchBuffer::ClassOf(int32_t size) {
  if (size > LargestClassSize) return LargeClass;
  // Round up to 2^k (k at least 1); every two steps of k make one class.
  const int32_t k = size <= 2 ? 1 : std::bit_width(uint32_t(size - 1));
  const int32_t sizeClass = (k - 7) / 2;
  return sizeClass < 0 ? 0 : sizeClass;
}

YScratchBuffer* YScratchBuffer::Acquire(int32_t size) {
  const int32_t sizeClass = ClassOf(size);
  if (PoolClosed.load(std::memory_order_relaxed))
    return sizeClass < 0 ? CreateNode(LargeClass, size) : CreateNode(sizeClass, ClassSize(sizeClass));
  return sizeClass < 0 ? AcquireLarge(size) : AcquireClass(sizeClass);
}

int32_t YScratchBuffer::GetPooledCount(int32_t sizeClass) {
  if (sizeClass >= ClassCount || PoolClosed.load(std::memory_order_relaxed)) return 0;
  FreeList& list = ListOf(sizeClass);
  YLocker lock(&list.Lock);
  return list.Count;
}

void ReleaseScratchBuffer(YScratchBuffer*& node) {
  if (node == nullptr) return;
  if (PoolClosed.load(std::memory_order_relaxed)) {
    DestroyNode(node);
    return;
  }
  FreeList& list = ListOf(node->SizeClass);
  YLocker lock(&list.Lock);
  list.PushFront(node);
}

void PurgeScratchBuffers() {
  if (PoolClosed.load(std::memory_order_relaxed)) return;
  for (FreeList& list : ThePool().Lists) {
    YLocker lock(&list.Lock);
    FreeAll(list);
  }
}
