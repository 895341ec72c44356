#include "files/YMp3Reader.h"

#include "core/YException.h"
#include "system/YFileStream.h"

void ReadMp3File(YSampleBuffer&, YStream&) {
  ThrowException("MP3 audio files cannot be read yet.", YException::NotImplemented);
}

void ReadMp3FileByPath(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadMp3File(buffer, stream);
}
