#include "net/YHashStream.h"

#include <cstring>

#include "core/YException.h"

YCryptoHashStream::~YCryptoHashStream() = default;

void YCryptoHashStream::SetBlockSize(int64_t size) {
  if (size <= 0) return;
  Block = std::make_unique<unsigned char[]>(size_t(size));
  BlockSize = size;
  Fill = 0;
}

void YCryptoHashStream::Write(const void* data, int64_t count) {
  if (BlockSize <= 0)
    ThrowException(YString("Cryptographic hash stream has not been initialized."), YException::General);
  if (count <= 0) return;
  const auto* source = static_cast<const unsigned char*>(data);
  const int64_t room = BlockSize - Fill;
  if (count < room) {
    std::memcpy(Block.get() + Fill, source, size_t(count));
    Fill += count;
    return;
  }
  // Every block passes through the buffer, so ProcessBlock always sees the
  // same memory whatever the caller's chunking.
  std::memcpy(Block.get() + Fill, source, size_t(room));
  Fill = 0;
  ProcessBlock(Block.get());
  source += room;
  count -= room;
  while (count >= BlockSize) {
    std::memcpy(Block.get(), source, size_t(BlockSize));
    ProcessBlock(Block.get());
    source += BlockSize;
    count -= BlockSize;
  }
  if (count > 0) std::memcpy(Block.get(), source, size_t(count));
  Fill = count;
}

void YCryptoHashStream::Reset() { Fill = 0; }

void YCryptoHashStream::Finish() {
  if (Fill <= 0) return;
  std::memset(Block.get() + Fill, 0, size_t(BlockSize - Fill));
  Fill = 0;
  ProcessBlock(Block.get());
}

void YCryptoHashStream::ProcessBlock(const unsigned char*) {}
