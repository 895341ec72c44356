#include "files/YAiffReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "core/YException.h"
#include "files/YAudioFileSupport.h"
#include "files/YSampleBuffer.h"
#include "platform/YPlatformMemory.h"
#include "system/YFileStream.h"

namespace {

// "COMM" fields: channels (2), frames (4), sample width (2), rate (10).
constexpr int32_t CommBytes = 18;
// With the AIFC compression type after them.
constexpr int32_t CommCompressedBytes = 22;
constexpr int32_t ExponentBias = 16383;
constexpr double MaxRate = 2147483647.0;
constexpr float SignedByteScale = 1.0f / 127.0f;

// How the sample bytes of a file are laid out.
struct SampleLayout {
  bool LittleEndian = false;
  bool IsFloat = false;
  int32_t Bits = 0;  // the width the compression type forces, 0 when the "COMM" width holds
};

bool LayoutOfCompression(const unsigned char* type, SampleLayout& layout) {
  if (IsFourCC(type, "NONE") || IsFourCC(type, "twos")) return true;
  if (IsFourCC(type, "sowt")) {
    layout.LittleEndian = true;
    return true;
  }
  if (IsFourCC(type, "fl32") || IsFourCC(type, "FL32")) {
    layout.IsFloat = true;
    layout.Bits = 32;
    return true;
  }
  if (IsFourCC(type, "fl64") || IsFourCC(type, "FL64")) {
    layout.IsFloat = true;
    layout.Bits = 64;
    return true;
  }
  return false;
}

int64_t RoundUpToEven(int64_t size) { return (size + 1) & ~int64_t(1); }

// Reverses the bytes of every sample of width bytes.
void SwapSamples(unsigned char* data, int64_t bytes, int32_t width) {
  if (width < 2) return;
  for (int64_t at = 0; at + width <= bytes; at += width) {
    for (int32_t i = 0, j = width - 1; i < j; ++i, --j) std::swap(data[at + i], data[at + j]);
  }
}

struct AlignedFree {
  void operator()(unsigned char* block) const { PlatformAlignedFree(block); }
};

}  // namespace

double ExtendedToDouble(const unsigned char* bytes) {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int32_t exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  const uint32_t upper = LoadBig32(bytes + 2);
  const uint32_t lower = LoadBig32(bytes + 6);
  if (exponent == 0 && upper == 0 && lower == 0) return 0.0;
  if (exponent == 0x7FFF)
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  const double value = std::ldexp(double(upper), exponent - ExponentBias - 31) +
                       std::ldexp(double(lower), exponent - ExponentBias - 63);
  return negative ? -value : value;
}

void ReadAiffFile(YSampleBuffer& buffer, YStream& stream) {
  buffer.Free();
  unsigned char form[12];
  ReadRequired(stream, form, sizeof(form));
  if (!IsFourCC(form, "FORM")) RaiseInvalidFileContents(AiffText::NotAiff);
  const bool compressedForm = IsFourCC(form + 8, "AIFC");
  if (!compressedForm && !IsFourCC(form + 8, "AIFF")) RaiseInvalidFileContents(AiffText::NotAiff);

  bool formatSeen = false;
  SampleLayout layout;
  int32_t channels = 0;
  int32_t bits = 0;
  int64_t chunkSize = 0;
  for (;;) {
    unsigned char head[8];
    ReadRequired(stream, head, sizeof(head));
    chunkSize = int32_t(LoadBig32(head + 4));
    if (chunkSize < 0) RaiseInvalidFileContents(AiffText::BadChunkLength);
    if (IsFourCC(head, "SSND")) break;
    if (!IsFourCC(head, "COMM")) {
      stream.Seek(RoundUpToEven(chunkSize), YStream::SeekCurrent);
      continue;
    }
    if (chunkSize < CommBytes) RaiseInvalidFileContents(AiffText::BadSampleFormat);
    unsigned char comm[CommBytes];
    ReadRequired(stream, comm, sizeof(comm));
    channels = int16_t(LoadBig16(comm));
    bits = int16_t(LoadBig16(comm + 6));
    if (channels <= 0 || bits < 8) RaiseInvalidFileContents(AiffText::BadSampleFormat);
    const double rate = ExtendedToDouble(comm + 8);
    if (!(std::fabs(rate) <= MaxRate)) RaiseInvalidFileContents(AiffText::BadRate);
    buffer.SetChannelCount(channels);
    buffer.SetBits(bits);
    buffer.SetFloatSource(false);
    buffer.SetRate(std::nearbyint(rate));
    layout = SampleLayout();
    int64_t consumed = CommBytes;
    if (compressedForm && chunkSize >= CommCompressedBytes) {
      unsigned char type[4];
      ReadRequired(stream, type, sizeof(type));
      if (!LayoutOfCompression(type, layout)) RaiseInvalidFileContents(AiffText::BadCompression);
      consumed = CommCompressedBytes;
    }
    if (layout.Bits != 0) {
      bits = layout.Bits;
      buffer.SetBits(bits);
    }
    buffer.SetFloatSource(layout.IsFloat);
    formatSeen = true;
    stream.Seek(RoundUpToEven(chunkSize) - consumed, YStream::SeekCurrent);
  }

  // Samples of a format not yet known cannot be read.
  if (!formatSeen) RaiseInvalidFileContents(AiffText::NoFormat);
  unsigned char ssnd[8];
  ReadRequired(stream, ssnd, sizeof(ssnd));
  const int64_t offset = LoadBig32(ssnd);
  const int64_t n = chunkSize - offset - 8;
  if (n < 0) RaiseInvalidFileContents(AiffText::BadOffset);
  CheckSourceBits(bits);
  if (offset + n > RemainingBytes(stream)) RaiseInvalidFileContents(AiffText::ShortSamples);
  const int32_t sampleBytes = bits / 8;
  CheckAudioMemory(channels, n / (int64_t(channels) * sampleBytes));
  stream.Seek(offset, YStream::SeekCurrent);

  std::unique_ptr<unsigned char, AlignedFree> scratch(
      static_cast<unsigned char*>(PlatformAlignedAlloc(size_t(n), 32)));
  if (!scratch) ThrowException("Out of memory.");
  ReadExactly(stream, scratch.get(), n, AiffText::ShortSamples);
  if (!layout.LittleEndian) SwapSamples(scratch.get(), n, sampleBytes);

  if (bits == 8) {
    // AIFF bytes are signed, unlike WAV's.
    const int32_t frames = int32_t(n / channels);
    buffer.Allocate(channels, frames);
    const auto* in = reinterpret_cast<const int8_t*>(scratch.get());
    for (int32_t c = 0; c < channels; ++c) {
      float* out = buffer.GetChannel(c);
      for (int32_t f = 0; f < frames; ++f) out[f] = float(in[int64_t(f) * channels + c]) * SignedByteScale;
    }
    return;
  }
  ConvertSamples(buffer, scratch.get(), int32_t(n), bits, channels, layout.IsFloat, 0, 0);
}

void ReadAiffFileByPath(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadAiffFile(buffer, stream);
}
