#include "system/YMappedFile.h"

#include <cstring>

#include "core/YException.h"
#include "core/YFormat.h"
#include "system/YFileStream.h"

YMemoryMappedFile::~YMemoryMappedFile() { Close(); }

void YMemoryMappedFile::Close() noexcept {
  if (View != nullptr) PlatformUnmapFile(View, Size);
  View = nullptr;
  if (File != PlatformInvalidFile) PlatformCloseFile(File);
  File = PlatformInvalidFile;
  Size = 0;
  Name = YString();
}

void YMemoryMappedFile::Open(const YString& path) {
  Close();
  Name = path;
  const auto raise = [&](const char* pattern) {
    YFormat message(YString::FromCString(pattern));
    message << Name << GetErrnoText();
    ThrowException(message);
  };

  // Opened without waiting: a FIFO (no size, nothing to map) fails below at
  // once instead of holding the caller until a writer comes.
  File = PlatformOpenFileNoWait(GetSystemPath(path));
  if (File == PlatformInvalidFile) raise("Could not open file {0} for mapping. Error: {1}");
  const int64_t size = PlatformGetFileSize(File);
  if (size < 0) raise("Could not retrieve size of file {0} for mapping. Error: {1}");
  // The system refuses to map nothing: an empty file fails here.
  if (size == 0) {
    PlatformMapFile(File, 0);  // sets the system's reason
    raise("Could not create file mapping for {0}. Error: {1}");
  }
  const void* view = PlatformMapFile(File, size);
  if (view == nullptr) raise("Could not map file {0} to memory. Error: {1}");
  View = view;
  Size = size;
}

int64_t YMemoryMappedFile::Read(void* buffer, int64_t count) {
  if (count < 0) ThrowException(YString("Trying to read a block of negative size."));
  const int64_t available = Size - Position;
  const int64_t taken = count < available ? count : available;
  if (taken <= 0 || View == nullptr) return 0;
  if (buffer == nullptr) ThrowException(YString("Trying to read a block of negative size."));
  std::memcpy(buffer, GetData() + Position, size_t(taken));
  Position += taken;
  return taken;
}

void YMemoryMappedFile::Seek(int64_t offset, int32_t origin) {
  Position = ResolveSeekTarget(offset, origin, Position, Size);
}
