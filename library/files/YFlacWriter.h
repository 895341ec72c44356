#pragma once
// EncodeFlac: writes a YSampleBuffer as one complete FLAC stream through
// libFLAC's stream encoder (level 8, verify on). Buffers of fewer than 24 bits
// are written as 16-bit FLAC (full scale 32765), others as 24-bit FLAC (full
// scale 8388605); samples are limited to -1..1 first and NaN is written as 0.
// On a stream that can seek back, libFLAC rewrites STREAMINFO at the end.
// Failures raise "Error allocating FLAC encoder.", "Error initializing FLAC
// encoder." (followed by libFLAC's status text when initialisation fails),
// "Error encoding FLAC stream." or "Error finishing FLAC stream." (each
// followed by libFLAC's state text), all code 0.

#include <cstdint>

class YSampleBuffer;
class YStream;

void EncodeFlac(const YSampleBuffer& buffer, YStream& output);

// Samples per block handed to the encoder; a block holds
// FlacBlockSamples / channels whole frames.
constexpr int32_t FlacBlockSamples = 4096;
// Frames per block for a channel count (1365 for 3 channels).
int32_t FlacBlockFrames(int32_t channels);
// The integer a sample of -1..1 becomes in a 16 or 24-bit stream.
int32_t FlacSample16(float sample);
int32_t FlacSample24(float sample);
