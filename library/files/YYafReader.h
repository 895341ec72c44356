#pragma once
// The YAF reader. YAF is the framework's own audio file: a 60-byte header
// ("YAF1", rate, channels, frames and a float scale at offsets 36 to 51, all
// little-endian) followed by the samples as signed 32-bit integers, all frames
// of channel 0, then of channel 1, and so on. A sample value v loads as
// v x scale / 2147483647. The system has no YAF writer.

#include <cstdint>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

namespace YafText {
inline constexpr char NoHeader[] = "No YAF header found.";
inline constexpr char BadHeader[] = "Invalid YAF header.";
inline constexpr char ShortSamples[] = "Could not load samples.";
}  // namespace YafText

constexpr int32_t YafHeaderBytes = 60;

// Fills the buffer from a YAF stream or raises "Invalid file contents. "
// followed by one of the texts above (code 256). A header that announces
// more samples than the stream holds is refused before anything is allocated.
void ReadYafFile(YSampleBuffer& buffer, YStream& stream);
// ReadYafFile on the file at path.
void ReadYafFileByPath(YSampleBuffer& buffer, const YString& path);
