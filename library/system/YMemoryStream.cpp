#include "system/YMemoryStream.h"

#include <cstring>
#include <new>

#include "core/YException.h"

namespace {

// Smallest power of two not below n (n > 0), or n itself when none fits.
int64_t PowerOfTwoAtLeast(int64_t n) {
  int64_t capacity = 1;
  while (capacity < n) {
    if (capacity > INT64_MAX / 2) return n;
    capacity *= 2;
  }
  return capacity;
}

}  // namespace

YMemoryStream::~YMemoryStream() = default;

void YMemoryStream::Reserve(int64_t needed) {
  const int64_t capacity = Block.GetSize();
  if (Block.IsBorrowed() && (ReadOnly || needed > capacity)) {
    // The caller's memory is left alone: continue in an owned copy.
    int64_t room = needed > capacity ? needed : capacity;
    if (needed > capacity && capacity > 0) room = PowerOfTwoAtLeast(needed);
    YBuffer copy(room);
    if (Size > 0) std::memcpy(copy.GetData(), Block.GetData(), size_t(Size));
    Block = std::move(copy);
    ReadOnly = false;
    return;
  }
  if (needed <= capacity) return;
  Block.Resize(capacity == 0 ? needed : PowerOfTwoAtLeast(needed));
}

void YMemoryStream::Write(const void* data, int64_t count) {
  if (count < 0) ThrowException(YString("Trying to write a block of negative size."));
  if (count == 0) return;
  if (data == nullptr) ThrowException(YString("Trying to write a block of negative size."));
  int64_t end = 0;
  if (__builtin_add_overflow(Position, count, &end)) throw std::bad_alloc();
  Reserve(end > Size ? end : Size);
  // memmove: the data may come from this stream's own memory.
  std::memmove(Block.GetData() + Position, data, size_t(count));
  Position = end;
  if (Size < Position) Size = Position;
}

int64_t YMemoryStream::Read(void* buffer, int64_t count) {
  if (count < 0) ThrowException(YString("Trying to read a block of negative size."));
  const int64_t available = Size - Position;
  const int64_t taken = count < available ? count : available;
  if (taken <= 0) return 0;
  if (buffer == nullptr) ThrowException(YString("Trying to read a block of negative size."));
  std::memcpy(buffer, Block.GetData() + Position, size_t(taken));
  Position += taken;
  return taken;
}

int32_t YMemoryStream::ReadLine(char* buffer, int64_t size) {
  if (size < 0) ThrowException(YString("Trying to read a string of negative size."));
  if (size == 0 || buffer == nullptr) return LineComplete;
  if (Position >= Size) {
    buffer[0] = 0;
    return LineEndOfStream;
  }
  const unsigned char* data = Block.GetData();
  int64_t stored = 0;
  while (Position < Size) {
    if (stored == size - 1) {
      buffer[stored] = 0;
      return LineBufferFull;
    }
    const unsigned char byte = data[Position++];
    if (byte == 13) continue;
    if (byte == 10) {
      buffer[stored] = 0;
      return LineComplete;
    }
    buffer[stored++] = char(byte);
  }
  buffer[stored] = 0;
  return LineComplete;
}

void YMemoryStream::Seek(int64_t offset, int32_t origin) {
  Position = ResolveSeekTarget(offset, origin, Position, Size);
}

void YMemoryStream::Attach(void* memory, int64_t count) {
  if (count < 0) ThrowException(YString("Trying to read a block of negative size."));
  Block.Attach(memory, memory == nullptr ? 0 : count);
  Size = Block.GetSize();
  Position = 0;
  ReadOnly = false;
}

void YMemoryStream::Attach(const void* memory, int64_t count) {
  Attach(const_cast<void*>(memory), count);
  ReadOnly = true;
}

void YMemoryStream::Clear() {
  Block.Clear();
  Size = 0;
  Position = 0;
  ReadOnly = false;
}

void YMemoryStream::Detach(YBuffer& out) {
  if (!Block.IsBorrowed()) {
    Block.Resize(Size);
    out = std::move(Block);
  } else {
    out = YBuffer::Borrow(Block.GetData(), Size);
  }
  Clear();
}
