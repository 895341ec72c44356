// Fuzz entry for the YAF reader: any bytes either load or raise a YException;
// a header never allocates more than the input holds.

#include <cstdint>

#include "AudioFuzzSupport.h"
#include "files/YYafReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YSampleBuffer buffer;
  if (!AudioFuzz::Load(data, size, buffer, ReadYafFile)) return 0;
  // Channel-major samples: the input held every one of them.
  if (int64_t(buffer.GetChannelCount()) * buffer.GetFrames() * 4 + YafHeaderBytes > int64_t(size)) std::abort();
  return 0;
}
