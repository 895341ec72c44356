#include "system/YTextReader.h"

#include <cstring>

#include "system/YStream.h"

namespace {
// Count and Position are 32-bit: one refill never asks for more than this.
constexpr int64_t MaxRefill = INT32_MAX;
}  // namespace

YTextReader::YTextReader(YStream& source, const YCodec& codec, int64_t bufferSize)
    : Source(&source), Codec(&codec), Storage(bufferSize < 1 ? 1 : bufferSize) {
  SetBuffer();
}

YTextReader::YTextReader(YStream& source, const YCodec& codec, void* buffer, int64_t bufferSize)
    : Source(&source), Codec(&codec) {
  Storage.Attach(buffer, bufferSize < 0 ? 0 : bufferSize);
  SetBuffer();
}

void YTextReader::SetBuffer() {
  Buffer = Storage.GetData();
  BufferSize = Storage.GetSize() < MaxRefill ? Storage.GetSize() : MaxRefill;
  Count = 0;
  Position = 0;
}

bool YTextReader::Refill() {
  Count = 0;
  Position = 0;
  if (BufferSize <= 0) return false;
  const int64_t got = Source->Read(Buffer, BufferSize);
  if (got <= 0) return false;
  // A stream that claims more than it was asked for has stored no more.
  Count = int32_t(got < BufferSize ? got : BufferSize);
  return true;
}

void YTextReader::ReadExact(void* data, int64_t count) {
  auto* target = static_cast<unsigned char*>(data);
  // Bytes already buffered come first, so nothing is skipped.
  const int64_t buffered = Count - Position;
  const int64_t taken = buffered < count ? buffered : count;
  if (taken > 0) {
    std::memcpy(target, Buffer + Position, size_t(taken));
    Position += int32_t(taken);
  }
  const int64_t rest = count - taken;
  if (rest > 0 && Source->Read(target + taken, rest) != rest) RaiseStreamReadError();
}
