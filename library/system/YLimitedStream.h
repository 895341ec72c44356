#pragma once
// YSizeStream: a window of a fixed number of bytes over another stream. It
// hands a reader exactly the bytes of one embedded part of a larger stream and
// refuses to go beyond them, and it stops a writer at a fixed size.

#include <cstdint>

#include "system/YStream.h"

class YSizeStream : public YStream {
 public:
  // No inner stream, nothing owned; Attach sets the rest.
  YSizeStream() = default;
  // Deletes the inner stream when it owns it.
  ~YSizeStream() override;

  // A window of `limit` bytes starting at the inner stream's position (taken
  // now when seekable). A negative limit raises "Invalid size-stream limit."
  // (code 2) and changes nothing. An owned inner stream is taken over even
  // then, so it is never lost.
  void Attach(YStream* inner, int64_t limit, bool seekable, bool owns);

  YStream* GetSubstream() override { return Inner; }
  // Writes what fits, then raises "The stream cannot be written, because its
  // size is out of range." (code 256) when not everything fitted.
  void Write(const void* data, int64_t count) override;
  // Never reads beyond the window.
  int64_t Read(void* buffer, int64_t count) override;
  // Seekable: the target is clamped to 0 ... limit and the inner stream is
  // positioned there. Not seekable: only a seek to the current position is
  // accepted; any other raises "Seeking operation is forbidden for the
  // size-stream." (code 256).
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return Count; }
  void Flush() override;
  bool IsEnd() override { return Count == Limit; }
  int64_t GetSize() override { return Limit; }
  bool IsOpen() override { return Inner != nullptr; }

 private:
  // Raises "Size-stream is not attached." (code 258) without an inner stream.
  void CheckAttached() const;
  void ReleaseInner() noexcept;

  YStream* Inner = nullptr;
  bool OwnsInner = false;
  bool Seekable = false;
  int64_t Base = 0;   // the inner position where the window starts
  int64_t Count = 0;  // bytes passed through so far: the window's position
  int64_t Limit = 0;  // the window's size
};
