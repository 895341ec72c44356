#include "core/YBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/YException.h"
#include "core/YLocker.h"

namespace {

constexpr char DataRangeNotAvailable[] = "Data range not available.";

// std::malloc of `size` bytes (nullptr for 0); raises std::bad_alloc on failure
// and for sizes the address space cannot hold.
void* AllocateBytes(int64_t size) {
  if (size == 0) return nullptr;
  if (uint64_t(size) > uint64_t(SIZE_MAX)) throw std::bad_alloc();
  void* data = std::malloc(size_t(size));
  if (data == nullptr) throw std::bad_alloc();
  return data;
}

}  // namespace

// ---- YBuffer ----

YBuffer::YBuffer(int64_t size) {
  if (size < 0) ThrowException(YString(DataRangeNotAvailable));
  Data = AllocateBytes(size);
  Size = size;
}

YBuffer::YBuffer(const YBuffer& other) {
  Data = AllocateBytes(other.Size);
  if (other.Size > 0) std::memcpy(Data, other.Data, size_t(other.Size));
  Size = other.Size;
}

YBuffer& YBuffer::operator=(const YBuffer& other) {
  if (this == &other) return *this;
  YBuffer copy(other);
  *this = std::move(copy);
  return *this;
}

YBuffer::YBuffer(YBuffer&& other) noexcept : Data(other.Data), Size(other.Size), Borrowed(other.Borrowed) {
  other.Data = nullptr;
  other.Size = 0;
  other.Borrowed = false;
}

YBuffer& YBuffer::operator=(YBuffer&& other) noexcept {
  if (this == &other) return *this;
  FreeOwned();
  Data = other.Data;
  Size = other.Size;
  Borrowed = other.Borrowed;
  other.Data = nullptr;
  other.Size = 0;
  other.Borrowed = false;
  return *this;
}

YBuffer::~YBuffer() { FreeOwned(); }

YBuffer YBuffer::Own(void* data, int64_t size) {
  YBuffer block;
  block.AttachOwned(data, size);
  return block;
}

YBuffer YBuffer::Borrow(const void* data, int64_t size) {
  YBuffer block;
  block.Attach(data, size);
  return block;
}

void YBuffer::FreeOwned() noexcept {
  if (!Borrowed) std::free(Data);
}

void YBuffer::Clear() {
  FreeOwned();
  Data = nullptr;
  Size = 0;
  Borrowed = false;
}

void YBuffer::Attach(const void* data, int64_t size) {
  if (size < 0) ThrowException(YString(DataRangeNotAvailable));
  FreeOwned();
  Data = const_cast<void*>(data);
  Size = size;
  Borrowed = true;
}

void YBuffer::AttachOwned(void* data, int64_t size) {
  if (size < 0) ThrowException(YString(DataRangeNotAvailable));
  FreeOwned();
  Data = data;
  Size = size;
  Borrowed = false;
}

void YBuffer::Resize(int64_t size) {
  if (size < 0) ThrowException(YString(DataRangeNotAvailable));
  if (size == Size && !Borrowed) return;
  if (Borrowed) {
    void* copy = AllocateBytes(size);
    const int64_t kept = size < Size ? size : Size;
    if (kept > 0) std::memcpy(copy, Data, size_t(kept));
    Data = copy;
    Size = size;
    Borrowed = false;
    return;
  }
  if (size == 0) {
    std::free(Data);
    Data = nullptr;
    Size = 0;
    return;
  }
  if (uint64_t(size) > uint64_t(SIZE_MAX)) throw std::bad_alloc();
  void* grown = std::realloc(Data, size_t(size));
  if (grown == nullptr) throw std::bad_alloc();
  Data = grown;
  Size = size;
}

void* YBuffer::Detach() {
  void* data = Data;
  Data = nullptr;
  Size = 0;
  Borrowed = false;
  return data;
}

int64_t YBuffer::GetStringLength(int64_t offset) const {
  if (offset < 0 || offset >= Size) ThrowException(YString("Invalid buffer GetStringLength call."));
  const void* start = GetData() + offset;
  const void* zero = std::memchr(start, 0, size_t(Size - offset));
  if (zero == nullptr) ThrowException(YString("Not a terminated string for GetStringLength."));
  return static_cast<const unsigned char*>(zero) - static_cast<const unsigned char*>(start);
}

void YBuffer::CheckRange(int64_t offset, int64_t length) const {
  // offset <= Size - length avoids the overflow of offset + length.
  if (length < 0 || offset < 0 || length > Size || offset > Size - length)
    ThrowException(YString(DataRangeNotAvailable));
}

// ---- YBufferPool ----

static_assert(YBufferPool::HeaderSize + YBufferPool::CellsPerPage * YBufferPool::CellSize <= YBufferPool::PageSize);
static_assert(sizeof(YBuffer) >= sizeof(void*), "a free cell holds the free-list link");

YBufferPool::~YBufferPool() { FreePages(); }

void YBufferPool::FreePages() noexcept {
  void* page = NewestPage;
  while (page != nullptr) {
    void* older = *static_cast<void**>(page);
    ::operator delete(page);
    page = older;
  }
  NewestPage = nullptr;
  NextCell = nullptr;
  PageEnd = nullptr;
  FreeList = nullptr;
}

bool YBufferPool::ReleaseUnusedPages() noexcept {
  YOptionalLocker lock(&PoolLock);
  if (InUse != 0) return false;
  FreePages();
  return true;
}

YBufferPool& YBufferPool::Global() {
  // Never destroyed: records may be released by static destructors of other
  // units, after this one's would have run.
  alignas(YBufferPool) static unsigned char storage[sizeof(YBufferPool)];
  static YBufferPool* const pool = ::new (static_cast<void*>(storage)) YBufferPool;
  return *pool;
}

void* YBufferPool::Acquire() {
  YOptionalLocker lock(&PoolLock);
  if (FreeList != nullptr) {
    void* cell = FreeList;
    FreeList = *static_cast<void**>(cell);
    ++InUse;
    return cell;
  }
  if (NextCell == nullptr || PageEnd - NextCell < CellSize) {
    char* page = static_cast<char*>(::operator new(size_t(PageSize)));
    *reinterpret_cast<void**>(page) = NewestPage;
    NewestPage = page;
    NextCell = page + HeaderSize;
    PageEnd = page + PageSize;
  }
  void* cell = NextCell;
  NextCell += CellSize;
  ++InUse;
  return cell;
}

void YBufferPool::Release(void* cell) {
  if (cell == nullptr) return;
  YOptionalLocker lock(&PoolLock);
  *static_cast<void**>(cell) = FreeList;
  FreeList = cell;
  --InUse;
}

YBuffer* YBufferPool::New() { return ::new (Acquire()) YBuffer(); }

void YBufferPool::Delete(YBuffer* record) noexcept {
  if (record == nullptr) return;
  record->~YBuffer();
  Release(record);
}

int64_t YBufferPool::GetPageCount() {
  YOptionalLocker lock(&PoolLock);
  int64_t count = 0;
  for (void* page = NewestPage; page != nullptr; page = *static_cast<void**>(page)) ++count;
  return count;
}
