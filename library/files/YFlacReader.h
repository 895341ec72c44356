#pragma once
// The FLAC reader's entry points. Until the framework links a FLAC decoder,
// both raise "FLAC audio files cannot be read yet." (code 1), so the probing
// chain of LoadAudioFile moves past them and a ".flac" path reports it.

#include <cstdint>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

// Fills the buffer from a FLAC stream, at most maxFrames frames per channel.
void ReadFlacFile(YSampleBuffer& buffer, YStream& stream, int32_t maxFrames);
// ReadFlacFile on the file at path, with no frame limit below 2147483647.
void ReadFlacFileByPath(YSampleBuffer& buffer, const YString& path);
