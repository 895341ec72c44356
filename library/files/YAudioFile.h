#pragma once
// LoadAudioFile: the one entry through which the framework loads an audio file
// into a YSampleBuffer. The extension picks the reader ("wav"; "aif..." for
// AIFF and AIFC; "yaf"; "flac"; "mp3"), compared without regard to case or
// accents, and that reader's failure reaches the caller. Any other extension,
// or none, runs the probing chain WAV, AIFF, YAF, FLAC (and MP3 for "mpg" and
// "mpeg"); when every reader refuses the file it raises "Unknown audio format
// {0}." with the path, and a file it did load with no frames raises "Empty
// audio file." (both code 0).

#include <functional>
#include <memory>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

// Opens the file at path for reading; each reader of the chain opens it anew.
using YAudioFileOpener = std::function<std::unique_ptr<YStream>(const YString& path)>;

// Fills the buffer from the file at path or raises.
void LoadAudioFile(YSampleBuffer& buffer, const YString& path);
// The same with another way of opening the file (tests, fuzzing).
void LoadAudioFile(YSampleBuffer& buffer, const YString& path, const YAudioFileOpener& open);

// The default sample folder: "Samples" beside the folder that holds the
// installed programs, resolved on first use.
const YString& GetDefaultSampleRoot();
