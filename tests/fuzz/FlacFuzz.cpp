// Fuzz entry for the FLAC reader: any bytes either load or raise a
// YException; frames that contradict STREAMINFO never write past the channels
// it announced. A small loaded buffer also goes through the FLAC writer and
// back, and must come back with its shape (or be refused by the encoder with
// a YException: libFLAC encodes only rates of the streamable subset).

#include <cstdint>
#include <cstdlib>

#include "AudioFuzzSupport.h"
#include "files/YFlacReader.h"
#include "files/YFlacWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YSampleBuffer buffer;
  const auto read = [](YSampleBuffer& b, YStream& s) { ReadFlacFile(b, s, INT32_MAX); };
  if (!AudioFuzz::Load(data, size, buffer, read)) return 0;
  if (buffer.GetChannelCount() < 1 || buffer.GetChannelCount() > 8) std::abort();
  if (buffer.GetFrames() == 0 || buffer.GetFrames() > 16384) return 0;
  YMemoryStream encoded;
  try {
    EncodeFlac(buffer, encoded);
  } catch (const YException&) {
    return 0;
  }
  encoded.Seek(0, YStream::SeekStart);
  YSampleBuffer again;
  ReadFlacFile(again, encoded, INT32_MAX);
  if (again.GetFrames() != buffer.GetFrames() || again.GetChannelCount() != buffer.GetChannelCount()) std::abort();
  return 0;
}
