#include "system/YTextWriter.h"

#include "core/YException.h"
#include "system/YStream.h"

namespace {
// Count is 32-bit: the buffer never holds more than this.
constexpr int64_t MaxCapacity = INT32_MAX;
}  // namespace

YTextWriter::YTextWriter(YStream& target, const YCodec& codec, int64_t capacity)
    : Target(&target), Codec(&codec), Storage(capacity < 1 ? 1 : capacity) {
  Buffer = Storage.GetData();
  Capacity = Storage.GetSize() < MaxCapacity ? Storage.GetSize() : MaxCapacity;
}

YTextWriter::YTextWriter(YStream& target, const YCodec& codec, void* buffer, int64_t capacity)
    : Target(&target), Codec(&codec) {
  if (buffer == nullptr || capacity < 1) {
    Storage = YBuffer(1);
  } else {
    Storage.Attach(buffer, capacity);
  }
  Buffer = Storage.GetData();
  Capacity = Storage.GetSize() < MaxCapacity ? Storage.GetSize() : MaxCapacity;
}

void YTextWriter::CheckOpen() const {
  if (Target == nullptr)
    ThrowException(YString("Text writer has not been initialized."), YException::StreamNotInitialized);
}

const YCodec& YTextWriter::GetCodec() const {
  CheckOpen();
  return *Codec;
}

YStream& YTextWriter::GetTarget() const {
  CheckOpen();
  return *Target;
}

void YTextWriter::WriteHeader() {
  CheckOpen();
  Codec->WriteHeader(*this);
}

void YTextWriter::WriteText(const YString& text) {
  CheckOpen();
  Codec->WriteText(*this, text);
}

void YTextWriter::WriteLine(const YString& text) {
  CheckOpen();
  Codec->WriteLine(*this, text);
}

void YTextWriter::Flush() {
  CheckOpen();
  if (Count > 0) FlushBytes();
}

void YTextWriter::Close() {
  if (Target == nullptr) return;
  if (Count > 0) FlushBytes();
  Target = nullptr;
  Codec = nullptr;
  Storage.Clear();
  Buffer = nullptr;
  Capacity = 0;
}

void YTextWriter::FlushBytes() {
  const int64_t held = Count;
  Count = 0;  // a failing write does not leave the bytes to be written twice
  Target->Write(Buffer, held);
}

void YTextWriter::WriteDirect(const void* data, int64_t count) { Target->Write(data, count); }
