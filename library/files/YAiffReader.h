#pragma once
// The AIFF and AIFC reader. All numbers of the file are big-endian; the
// samples are too, unless the AIFC compression type is "sowt". Integer samples
// come from AIFF and from the AIFC types "NONE", "twos" and "sowt", floating
// point from "fl32" and "fl64"; 8-bit samples are signed.
//
// Messages about the file's contents are "Invalid file contents. " followed by
// one of the texts below, with an empty context and code 256; a header field
// that cannot be read raises the stream-read error.

#include <cstdint>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

namespace AiffText {
inline constexpr char NotAiff[] = "The stream is not an AIFF standard file.";
inline constexpr char ShortSamples[] = "Could not load AIFF samples.";
inline constexpr char BadChunkLength[] = "Invalid AIFF chunk length.";
inline constexpr char BadSampleFormat[] = "Invalid AIFF sample format.";
inline constexpr char BadRate[] = "Invalid AIFF sample rate.";
inline constexpr char BadCompression[] = "Unsupported AIFC compression type.";
inline constexpr char NoFormat[] = "No AIFF format chunk found.";
inline constexpr char BadOffset[] = "Invalid AIFF sound data offset.";
}  // namespace AiffText

// The 80-bit extended number of ten big-endian bytes (the "COMM" sample rate):
// 0 when exponent and mantissa are 0, infinity for the exponent 0x7FFF.
double ExtendedToDouble(const unsigned char* bytes);

// Fills the buffer from an AIFF or AIFC stream or raises.
void ReadAiffFile(YSampleBuffer& buffer, YStream& stream);
// ReadAiffFile on the file at path.
void ReadAiffFileByPath(YSampleBuffer& buffer, const YString& path);
