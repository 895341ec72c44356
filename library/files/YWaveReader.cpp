#include "files/YWaveReader.h"

#include <cmath>
#include <memory>

#include "core/YGuard.h"
#include "kernels/KernelTable.h"
#include "files/YAudioFileSupport.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveChunkList.h"
#include "system/YFileStream.h"

namespace {

// Bytes of the "fmt " chunk read in one piece after its identifier: size, tag,
// channels, rate, byte rate, block alignment, bits.
constexpr int32_t FormatHead = 20;
// The fields of the basic form; the extensible form adds 24 bytes, whose
// sub-format's first two bytes are the real format tag.
constexpr int32_t BasicFormatBytes = 16;
constexpr int32_t ExtensibleFormatBytes = 40;
constexpr int32_t ExtensionBytes = ExtensibleFormatBytes - BasicFormatBytes;
constexpr int32_t SubFormatOffset = 8;

int64_t RoundUpToEven(int64_t size) { return (size + 1) / 2 * 2; }

}  // namespace

void ReadRiffWaveHeader(YStream& stream) {
  unsigned char header[12];
  ReadExactly(stream, header, sizeof(header), WaveText::NoHeader);
  if (!IsFourCC(header, "RIFF")) RaiseInvalidFileContents(WaveText::NotRiff);
  if (!IsFourCC(header + 8, "WAVE")) RaiseInvalidFileContents(WaveText::NotWave);
}

void YWaveReader::ReadFormat(YStream& stream) {
  unsigned char head[FormatHead];
  ReadExactly(stream, head, sizeof(head), WaveText::NoFormat);
  const int32_t size = int32_t(LoadLittle32(head));
  uint16_t tag = LoadLittle16(head + 4);
  const int32_t channels = LoadLittle16(head + 6);
  const int32_t rate = int32_t(LoadLittle32(head + 8));
  const int32_t bits = LoadLittle16(head + 18);
  if (tag != TagPcm && tag != TagFloat && tag != TagExtensible) RaiseInvalidFileContents(WaveText::BadFormatTag);
  // A chunk shorter than its fields would send the walk backwards; no channels
  // or less than a byte per sample leaves nothing to divide the data by.
  if (size < BasicFormatBytes || channels == 0 || bits < 8) RaiseInvalidFileContents(WaveText::BadSampleFormat);
  int64_t consumed = BasicFormatBytes;
  if (tag == TagExtensible && size >= ExtensibleFormatBytes) {
    // Float data in the extensible form says so only in its sub-format.
    unsigned char extension[ExtensionBytes];
    ReadExactly(stream, extension, sizeof(extension), WaveText::NoFormat);
    tag = LoadLittle16(extension + SubFormatOffset) == TagFloat ? TagFloat : TagPcm;
    consumed = ExtensibleFormatBytes;
  }
  FloatFlag = tag == TagFloat;
  Channels = channels;
  Rate = rate;
  Bits = bits;
  FormatSeen = true;
  stream.Seek(RoundUpToEven(size) - consumed, YStream::SeekCurrent);
}

void YWaveReader::ReadHeader(YStream& stream) {
  ReadRiffWaveHeader(stream);
  if (stream.IsEnd()) return;
  for (;;) {
    unsigned char id[4];
    ReadExactly(stream, id, sizeof(id), WaveText::NoChunkId);
    unsigned char sizeBytes[4];
    if (IsFourCC(id, "fmt ")) {
      ReadFormat(stream);
    } else if (IsFourCC(id, "data")) {
      ReadExactly(stream, sizeBytes, sizeof(sizeBytes), WaveText::NoDataLength);
      const int32_t size = int32_t(LoadLittle32(sizeBytes));
      if (size <= 0) RaiseInvalidFileContents(WaveText::BadDataLength);
      // Samples of a format not yet known cannot be read.
      if (!FormatSeen) RaiseInvalidFileContents(WaveText::NoFormat);
      DataSize = size;
      Remaining = size;
      DataStream = &stream;
      return;
    } else {
      ReadExactly(stream, sizeBytes, sizeof(sizeBytes), WaveText::NoChunkLength);
      const int64_t skip = RoundUpToEven(int32_t(LoadLittle32(sizeBytes)));
      if (skip < 0) RaiseInvalidFileContents(WaveText::BadChunkLength);
      stream.Seek(skip, YStream::SeekCurrent);
    }
    if (stream.IsEnd()) return;
  }
}

unsigned char* YWaveReader::ConversionSpace(size_t bytes) {
  if (bytes > ConversionCapacity) {
    ConversionBuffer = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    ConversionCapacity = bytes;
  }
  return ConversionBuffer.get();
}

void YWaveReader::ReadSamples(YSampleBuffer& buffer) {
  if (Remaining == 0 || DataStream == nullptr) {
    buffer.Free();
    return;
  }
  YStream& stream = *DataStream;
  const int64_t frameBytes = int64_t(Channels) * (Bits / 8);
  int64_t n = frameBytes * buffer.GetFrames();
  if (n > Remaining) n = Remaining;
  const int32_t channels = buffer.GetChannelCount();

  if (FloatFlag && Bits == 32 && Channels == 1) {
    ReadExactly(stream, buffer.GetChannel(0), n, WaveText::ShortSamples);
  } else if (FloatFlag && Bits == 32 && Channels == 2 && channels == 2) {
    constexpr int64_t BlockBytes = int64_t(FloatBlockFrames) * 2 * sizeof(float);
    auto* block = reinterpret_cast<float*>(ConversionSpace(BlockBytes));
    float* left = buffer.GetChannel(0);
    float* right = buffer.GetChannel(1);
    for (int64_t done = 0; done < n;) {
      const int64_t piece = n - done < BlockBytes ? n - done : BlockBytes;
      ReadExactly(stream, block, piece, WaveText::ShortSamples);
      const int32_t values = int32_t(piece / sizeof(float));
      gKernelTable.DeinterleavePairFloat(left, right, block, values);
      left += values / 2;
      right += values / 2;
      done += piece;
    }
  } else {
    unsigned char* bytes = ConversionSpace(size_t(n));
    ReadExactly(stream, bytes, n, WaveText::ShortSamples);
    ConvertSamples(buffer, bytes, int32_t(n), Bits, channels, FloatFlag, Channels - channels, 0);
  }
  Remaining -= int32_t(n);
}

void YSampleBuffer::ReadWave(YStream& stream) {
  Free();
  YWaveReader reader;
  reader.ReadHeader(stream);
  if (reader.HasFormat()) {
    Bits = reader.GetBits();
    SetFloatSource(reader.IsFloat());
  }
  if (reader.HasData()) {
    // Announced samples that the stream does not hold are refused before
    // anything is allocated for them.
    if (reader.GetDataSize() > RemainingBytes(stream)) RaiseInvalidFileContents(WaveText::ShortSamples);
    CheckSourceBits(reader.GetBits());
    const int32_t frames = int32_t(reader.GetDataSize() / (int64_t(reader.GetChannels()) * (reader.GetBits() / 8)));
    CheckAudioMemory(reader.GetChannels(), frames);
    if (reader.GetChannels() != ChannelCount || frames != Frames ||
        std::abs(double(reader.GetRate()) - Rate) >= 1e-10) {
      Free();
      Rate = reader.GetRate();
      Allocate(reader.GetChannels(), frames);
    }
  }
  reader.ReadSamples(*this);
}

void ReadWaveStream(YSampleBuffer& buffer, YStream& stream) {
  buffer.ReadWave(stream);
  YGuard("Load custom chunks", [&] {
    stream.Seek(0, YStream::SeekStart);
    auto chunks = std::make_unique<YWaveChunkList>();
    YWaveChunkList& list = *chunks;
    buffer.SetCustomChunks(std::move(chunks));
    list.Read(stream);
  });
}

void ReadWaveFile(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadWaveStream(buffer, stream);
}
