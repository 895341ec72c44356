// Fuzz entry for the AIFF and AIFC reader: any bytes either load or raise a
// YException; nothing reads outside the input or allocates beyond the
// sample-memory cap.

#include <cstdint>

#include "AudioFuzzSupport.h"
#include "files/YAiffReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YSampleBuffer buffer;
  AudioFuzz::Load(data, size, buffer, ReadAiffFile);
  return 0;
}
