#pragma once
// Shared by the audio-file fuzz entries: a low sample-memory cap (a small
// input may announce up to 2 GiB of samples that the readers then refuse, but
// nothing may be allocated beyond the cap), and a check of a loaded buffer:
// every sample and the guard samples around it can be read, the guards are 0.

#include <cstdint>
#include <cstdlib>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "system/YMemoryStream.h"

namespace AudioFuzz {

constexpr int64_t MemoryLimit = int64_t(64) << 20;

inline void SetUp() {
  static const bool done = (SetAudioMemoryLimit(MemoryLimit), true);
  (void)done;
}

inline void CheckBuffer(const YSampleBuffer& buffer) {
  if (buffer.GetFrames() < 0) std::abort();
  if (buffer.GetFrames() > 0 && buffer.GetChannelPointerCount() != buffer.GetChannelCount()) std::abort();
  volatile float sink = 0.0f;
  for (int32_t c = 0; c < buffer.GetChannelPointerCount(); ++c) {
    const float* channel = buffer.GetChannel(c);
    for (int32_t f = 0; f < buffer.GetFrames(); ++f) sink = sink + channel[f];
    if (channel[-1] != 0.0f || channel[buffer.GetFrames()] != 0.0f || channel[buffer.GetFrames() + 2] != 0.0f)
      std::abort();
  }
}

// Runs read(buffer, stream) over the input; false when it raised a
// YException, else the buffer is checked and true returned.
template <typename Read>
bool Load(const uint8_t* data, size_t size, YSampleBuffer& buffer, Read&& read) {
  SetUp();
  YMemoryStream input;
  input.Attach(static_cast<const void*>(data), int64_t(size));
  try {
    read(buffer, input);
  } catch (const YException&) {
    return false;
  }
  CheckBuffer(buffer);
  return true;
}

}  // namespace AudioFuzz
