// Fuzz entry for the audio-file loader behind a name without an extension:
// the probing chain tries every reader on the same bytes. Loading either
// succeeds with at least one frame or raises a YException.

#include <cstdint>
#include <memory>

#include "AudioFuzzSupport.h"
#include "files/YAudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AudioFuzz::SetUp();
  const YAudioFileOpener open = [&](const YString&) -> std::unique_ptr<YStream> {
    auto stream = std::make_unique<YMemoryStream>();
    stream->Attach(static_cast<const void*>(data), int64_t(size));
    return stream;
  };
  YSampleBuffer buffer;
  try {
    LoadAudioFile(buffer, "/fuzz/sample", open);
  } catch (const YException&) {
    return 0;
  }
  if (buffer.GetFrames() <= 0) std::abort();
  AudioFuzz::CheckBuffer(buffer);
  return 0;
}
