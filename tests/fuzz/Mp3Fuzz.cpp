// Fuzz entry for the MP3 reader: any bytes decode (damaged frames are
// skipped) or raise a YException; samples stay within -1..1 and a channel
// that fewer frames filled is padded, never read past its end.

#include <cstdint>
#include <cstdlib>

#include "AudioFuzzSupport.h"
#include "files/YMp3Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YSampleBuffer buffer;
  const auto read = [](YSampleBuffer& b, YStream& s) { ReadMp3File(b, s, INT32_MAX); };
  if (!AudioFuzz::Load(data, size, buffer, read)) return 0;
  if (buffer.GetChannelCount() > 2) std::abort();
  for (int32_t c = 0; c < buffer.GetChannelPointerCount(); ++c)
    for (int32_t f = 0; f < buffer.GetFrames(); ++f)
      if (!(buffer.GetChannel(c)[f] >= -1.0f && buffer.GetChannel(c)[f] <= 1.0f)) std::abort();
  return 0;
}
