#pragma once
// The WAV reader: YWaveReader walks a RIFF WAVE stream's chunks to its format
// and samples; YSampleBuffer::ReadWave (declared with the buffer) runs it;
// ReadWaveStream and ReadWaveFile also keep the file's other chunks with the
// buffer (YWaveChunkList).
//
// Every message about the file's contents is "Invalid file contents. "
// followed by one of the texts below, with an empty context and code 256.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/YString.h"

class YSampleBuffer;
class YStream;

namespace WaveText {
inline constexpr char NoHeader[] = "No WAVe header found.";
inline constexpr char NotRiff[] = "The stream is not a RIFF standard file.";
// The typo is the system's own text.
inline constexpr char NotWave[] = "Note a WAVe file.";
inline constexpr char NoChunkId[] = "No chunk identifier found.";
inline constexpr char NoFormat[] = "No format chunk found.";
inline constexpr char BadFormatTag[] = "Invalid WAVe file format tag contents.";
inline constexpr char BadSampleFormat[] = "Invalid WAVe sample format.";
inline constexpr char NoDataLength[] = "No data chunk length found.";
inline constexpr char BadDataLength[] = "Invalid data chunk length.";
inline constexpr char NoChunkLength[] = "No unknown chunk length found.";
inline constexpr char BadChunkLength[] = "Invalid unknown chunk length.";
inline constexpr char ShortSamples[] = "Could not load WAV samples.";
inline constexpr char Broken[] = "The file format seems to be broken.";
}  // namespace WaveText

// Reads the 12-byte RIFF header and checks "RIFF" and "WAVE".
void ReadRiffWaveHeader(YStream& stream);

class YWaveReader {
 public:
  static constexpr uint16_t TagPcm = 1;
  static constexpr uint16_t TagFloat = 3;
  static constexpr uint16_t TagExtensible = 0xFFFE;
  // Frames of a 32-bit float stereo block.
  static constexpr int32_t FloatBlockFrames = 512;

  // Walks the chunks up to the first sample byte of "data" (or the stream's
  // end when there is none).
  void ReadHeader(YStream& stream);
  // Reads the samples into the buffer, which ReadWave has sized.
  void ReadSamples(YSampleBuffer& buffer);

  bool HasFormat() const { return FormatSeen; }
  bool HasData() const { return DataStream != nullptr; }
  bool IsFloat() const { return FloatFlag; }
  int32_t GetChannels() const { return Channels; }
  int32_t GetBits() const { return Bits; }
  int32_t GetDataSize() const { return DataSize; }
  int32_t GetRate() const { return Rate; }
  YStream* GetDataStream() const { return DataStream; }

 private:
  void ReadFormat(YStream& stream);
  // The conversion buffer with room for at least `bytes` (not cleared).
  unsigned char* ConversionSpace(size_t bytes);

  bool FloatFlag = false;
  bool FormatSeen = false;
  YStream* DataStream = nullptr;
  int32_t Channels = 0;
  int32_t Bits = 0;
  int32_t DataSize = 0;
  int32_t Remaining = 0;
  int32_t Rate = 0;
  std::unique_ptr<unsigned char[]> ConversionBuffer;
  size_t ConversionCapacity = 0;
};

// ReadWave, then the other chunks into a new list of the buffer. Failures of
// the chunk pass are dropped (what it reached stays).
void ReadWaveStream(YSampleBuffer& buffer, YStream& stream);
// ReadWaveStream on the file at path.
void ReadWaveFile(YSampleBuffer& buffer, const YString& path);
