#pragma once
// The MP3 reader: decodes an MPEG audio stream into a YSampleBuffer through
// libmad's synchronous decoder over an in-memory copy of the stream. Damaged
// frames are skipped; samples are limited to -1..1. When the channel mode
// changes between frames the buffer takes the channel count of the last
// decoded block and the frame count of channel 0; a shorter channel is padded
// with zeros.

#include <cstdint>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

// Fills the buffer from an MPEG audio stream, at most maxFrames frames per
// channel. A stream larger than the loaders' memory cap, or one that decodes
// to more samples than it allows, raises "Audio file too large to load. ...".
// Otherwise it raises only what the source stream raises.
void ReadMp3File(YSampleBuffer& buffer, YStream& stream, int32_t maxFrames);
// ReadMp3File on the file at path, with no frame limit below 2147483647.
void ReadMp3FileByPath(YSampleBuffer& buffer, const YString& path);
