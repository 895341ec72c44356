#include "files/YFlacReader.h"

#include <cstdint>

#include "core/YException.h"
#include "system/YFileStream.h"

void ReadFlacFile(YSampleBuffer&, YStream&, int32_t) {
  ThrowException("FLAC audio files cannot be read yet.", YException::NotImplemented);
}

void ReadFlacFileByPath(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadFlacFile(buffer, stream, INT32_MAX);
}
