#pragma once
// YMemoryMappedFile: a whole file mapped read-only into memory and read as a
// stream; bytes are paged in as they are read instead of being copied.
// Writing, flushing and truncating are the raising defaults of YStream.

#include <cstdint>

#include "platform/YPlatformFile.h"
#include "system/YStream.h"

class YMemoryMappedFile : public YNamedStream {
 public:
  YMemoryMappedFile() = default;
  ~YMemoryMappedFile() override;

  // Closes what is open, then maps the file at `path`. Each failing step
  // raises its own message (code 0), {0} the path as given, {1} the system's
  // error text: "Could not open file {0} for mapping. Error: {1}", "Could not
  // retrieve size of file {0} for mapping. Error: {1}", "Could not create file
  // mapping for {0}. Error: {1}" (also for an empty file, a FIFO or a device:
  // the file is opened without waiting for a FIFO's writer), "Could not map file
  // {0} to memory. Error: {1}". The position is not reset.
  void Open(const YString& path);
  // Unmaps the view, closes the file and clears the name. Never raises.
  void Close() noexcept;

  // A negative count raises "Trying to read a block of negative size.".
  int64_t Read(void* buffer, int64_t count) override;
  // The target is clamped to 0 ... size.
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override { return Position; }
  bool IsEnd() override { return Position >= Size; }
  int64_t GetSize() override { return Size; }
  bool IsOpen() override { return View != nullptr; }

  // The mapped bytes (nullptr while closed) and their count.
  const unsigned char* GetData() const { return static_cast<const unsigned char*>(View); }

 private:
  PlatformFileHandle File = PlatformInvalidFile;
  const void* View = nullptr;
  int64_t Size = 0;
  int64_t Position = 0;
};
