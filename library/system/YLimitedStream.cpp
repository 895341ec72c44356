#include "system/YLimitedStream.h"

#include "core/YException.h"

YSizeStream::~YSizeStream() { ReleaseInner(); }

void YSizeStream::ReleaseInner() noexcept {
  if (OwnsInner) delete Inner;
  Inner = nullptr;
  OwnsInner = false;
}

void YSizeStream::Attach(YStream* inner, int64_t limit, bool seekable, bool owns) {
  if (inner != Inner) ReleaseInner();
  Inner = inner;
  OwnsInner = owns && inner != nullptr;
  Count = 0;
  Base = 0;
  Limit = 0;
  Seekable = false;
  if (limit < 0) ThrowException(YString("Invalid size-stream limit."), YException::InvalidArgument);
  if (seekable && inner != nullptr) Base = inner->GetPosition();
  Limit = limit;
  Seekable = seekable;
}

void YSizeStream::CheckAttached() const {
  if (Inner == nullptr) ThrowException(YString("Size-stream is not attached."), YException::StreamNotInitialized);
}

void YSizeStream::Write(const void* data, int64_t count) {
  CheckAttached();
  if (count < 0) ThrowException(YString("Trying to write a block of negative size."));
  const int64_t left = Limit - Count;
  const int64_t fitting = count < left ? count : left;
  Inner->Write(data, fitting);
  Count += fitting;
  if (count > left)
    ThrowException(YString("The stream cannot be written, because its size is out of range."), YException::StreamData);
}

int64_t YSizeStream::Read(void* buffer, int64_t count) {
  CheckAttached();
  if (count < 0) ThrowException(YString("Trying to read a block of negative size."));
  const int64_t left = Limit - Count;
  const int64_t asked = count < left ? count : left;
  if (asked <= 0) return 0;
  int64_t got = Inner->Read(buffer, asked);
  // Whatever the inner stream answers, the window never moves outside itself.
  if (got < 0) got = 0;
  if (got > asked) got = asked;
  Count += got;
  return got;
}

void YSizeStream::Seek(int64_t offset, int32_t origin) {
  CheckAttached();
  if (!Seekable) {
    if (offset == Count) return;
    ThrowException(YString("Seeking operation is forbidden for the size-stream."), YException::StreamData);
  }
  Count = ResolveSeekTarget(offset, origin, Count, Limit);
  Inner->Seek(SaturatingAdd(Base, Count), SeekStart);
}

void YSizeStream::Flush() {
  CheckAttached();
  Inner->Flush();
}
