#pragma once
// The FLAC reader: decodes a FLAC stream through libFLAC's stream decoder
// (MD5 checking on) into a YSampleBuffer. Samples of every width are
// left-justified to 32 bits and scaled by 1 / 2147483647. Streams outside 8 to
// 64 bits, 11000 to 9999999 Hz or 1 to 8 channels, streams libFLAC cannot
// decode and anything that is not FLAC raise "Could not load FLAC file."
// (code 0). A stream that ends early keeps the frames decoded before.

#include <cstdint>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

// Fills the buffer from a FLAC stream, at most maxFrames frames per channel
// (a longer stream is cut there). Decoded samples beyond the loaders' memory
// cap raise its "Audio file too large to load. ..." message.
void ReadFlacFile(YSampleBuffer& buffer, YStream& stream, int32_t maxFrames);
// ReadFlacFile on the file at path, with no frame limit below 2147483647.
void ReadFlacFileByPath(YSampleBuffer& buffer, const YString& path);
