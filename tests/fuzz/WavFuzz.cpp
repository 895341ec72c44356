// Fuzz entry for the WAV reader with its chunk pass: any bytes either load or
// raise a YException; nothing reads outside the input or allocates beyond the
// sample-memory cap.

#include <cstdint>

#include "AudioFuzzSupport.h"
#include "core/YBuffer.h"
#include "files/YWaveChunkList.h"
#include "files/YWaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  YSampleBuffer buffer;
  if (!AudioFuzz::Load(data, size, buffer, ReadWaveStream)) return 0;
  // Every kept chunk holds at least its identifier and size.
  if (const YWaveChunkList* chunks = buffer.GetCustomChunks()) {
    for (int32_t i = 0; i < chunks->GetCount(); ++i)
      if (chunks->GetChunk(i).GetSize() < 8) std::abort();
  }
  return 0;
}
