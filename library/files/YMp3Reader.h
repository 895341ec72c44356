#pragma once
// The MP3 reader's entry points. Until the framework links an MPEG audio
// decoder, both raise "MP3 audio files cannot be read yet." (code 1).

#include "core/YString.h"

class YSampleBuffer;
class YStream;

// Fills the buffer from an MPEG audio stream.
void ReadMp3File(YSampleBuffer& buffer, YStream& stream);
// ReadMp3File on the file at path.
void ReadMp3FileByPath(YSampleBuffer& buffer, const YString& path);
