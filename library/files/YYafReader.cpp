#include "files/YYafReader.h"

#include <bit>
#include <vector>

#include "files/YAudioFileSupport.h"
#include "files/YSampleBuffer.h"
#include "system/YFileStream.h"

namespace {

constexpr int32_t RateOffset = 36;
constexpr int32_t ChannelsOffset = 40;
constexpr int32_t FramesOffset = 44;
constexpr int32_t ScaleOffset = 48;
constexpr int32_t SampleBytes = 4;
// Samples per read: the file stream keeps no buffer of its own.
constexpr int32_t PieceSamples = 16384;

}  // namespace

void ReadYafFile(YSampleBuffer& buffer, YStream& stream) {
  buffer.Free();
  unsigned char header[YafHeaderBytes];
  ReadExactly(stream, header, sizeof(header), YafText::NoHeader);
  const int32_t rate = int32_t(LoadLittle32(header + RateOffset));
  const int32_t channels = int32_t(LoadLittle32(header + ChannelsOffset));
  const int32_t frames = int32_t(LoadLittle32(header + FramesOffset));
  const float scale = std::bit_cast<float>(LoadLittle32(header + ScaleOffset));
  if (!IsFourCC(header, "YAF1") || channels <= 0 || frames <= 0 || rate <= 0)
    RaiseInvalidFileContents(YafText::BadHeader);
  // Every size in 64 bits: channels x frames x 4 overflows 32 (and x 4 after
  // the largest product even 64).
  if (int64_t(channels) * frames > RemainingBytes(stream) / SampleBytes)
    RaiseInvalidFileContents(YafText::ShortSamples);
  CheckAudioMemory(channels, frames);

  buffer.SetRate(rate);
  buffer.SetScale(scale);
  buffer.SetBits(32);
  buffer.Allocate(channels, frames);
  const double factor = double(scale) * (1.0 / 2147483647.0);
  std::vector<unsigned char> piece(size_t(PieceSamples) * SampleBytes);
  for (int32_t c = 0; c < channels; ++c) {
    float* out = buffer.GetChannel(c);
    for (int32_t f = 0; f < frames;) {
      const int32_t count = frames - f < PieceSamples ? frames - f : PieceSamples;
      const int64_t got = stream.Read(piece.data(), int64_t(count) * SampleBytes);
      // The samples read so far stay when the stream ends early.
      const int32_t whole = int32_t(got / SampleBytes);
      for (int32_t i = 0; i < whole; ++i)
        out[f + i] = float(double(int32_t(LoadLittle32(&piece[size_t(i) * SampleBytes]))) * factor);
      if (whole < count) RaiseInvalidFileContents(YafText::ShortSamples);
      f += count;
    }
  }
}

void ReadYafFileByPath(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadYafFile(buffer, stream);
}
