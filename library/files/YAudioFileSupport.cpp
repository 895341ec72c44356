#include "files/YAudioFileSupport.h"

#include "core/YException.h"
#include "system/YStream.h"

void RaiseInvalidFileContents(const char* detail) {
  YString message("Invalid file contents. ");
  message.Append(YTextView(detail, int32_t(std::strlen(detail))));
  throw YException(YString(), message, YException::StreamData);
}

void ReadExactly(YStream& stream, void* buffer, int64_t count, const char* detail) {
  if (stream.Read(buffer, count) != count) RaiseInvalidFileContents(detail);
}

void ReadRequired(YStream& stream, void* buffer, int64_t count) {
  if (stream.Read(buffer, count) != count) RaiseStreamReadError();
}

int64_t RemainingBytes(YStream& stream) {
  const int64_t remaining = stream.GetSize() - stream.GetPosition();
  return remaining > 0 ? remaining : 0;
}
