#include "files/YSampleBuffer.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "core/YFormat.h"
#include "kernels/KernelTable.h"
#include "files/YResampler.h"
#include "files/YWaveChunkList.h"
#include "platform/YPlatformMemory.h"

namespace {

constexpr size_t ChannelAlignment = 32;

constexpr char OutOfMemoryText[] = "Out of memory.";
constexpr char InvalidBitrateText[] = "Invalid source bitrate.";
constexpr char InvalidSizeText[] = "Invalid sample buffer size.";
constexpr char InvalidConversionText[] = "Invalid sample conversion arguments.";

// Scale factors of the integer widths, as the files of this system expect them:
// 127 is the 8-bit zero point, 16 and 24-bit full scale is 2^(n-1) - 1.
constexpr float Scale8 = 0.007874016f;
constexpr float Scale16 = 3.0518509e-05f;
const float Scale24 = std::bit_cast<float>(uint32_t(0x34000001));
constexpr double Scale32 = 1.0 / 2147483647.0;
constexpr float Scale64 = 0x1p-63f;
constexpr float FloatLimit = 100.0f;

std::atomic<int64_t> AudioMemoryLimit{DefaultAudioMemoryLimit};

// Capacity of a channel pointer array sized to n: n below 3, else the next
// power of two at or above n.
int32_t PointerCapacity(int32_t n) {
  if (n < 3) return n;
  int32_t capacity = 4;
  while (capacity < n) capacity <<= 1;
  return capacity;
}

template <typename T>
T Load(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

int32_t Load24(const unsigned char* p) {
  // The third byte carries the sign.
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | (p[2] & 0x80 ? 0xFF000000u : 0u));
}

// Converts `frames` frames of `stride` bytes into channel c at `first`, with
// `convert` turning the sample at a byte pointer into a float.
template <typename Convert>
void ConvertChannels(YSampleBuffer& buffer, const unsigned char* data, int32_t frames, int32_t channels,
                     int32_t sampleBytes, int32_t stride, int32_t first, Convert convert) {
  for (int32_t c = 0; c < channels; ++c) {
    float* out = buffer.GetChannel(c) + first;
    const unsigned char* in = data + int64_t(c) * sampleBytes;
    for (int32_t f = 0; f < frames; ++f) out[f] = convert(in + int64_t(f) * stride);
  }
}

}  // namespace

YSampleBuffer::YSampleBuffer() { ReferenceCount.exchange(1); }

YSampleBuffer::~YSampleBuffer() {
  Free();
  ReleaseArrays();
}

void YSampleBuffer::ReleaseArrays() {
  ChannelPointers.Free();
  ChannelBlocks.Free();
}

void YSampleBuffer::SizeArrays(int32_t channels) {
  ReleaseArrays();
  const int32_t capacity = PointerCapacity(channels);
  ChannelPointers.SetCapacity(capacity);
  ChannelBlocks.SetCapacity(capacity);
  for (int32_t i = 0; i < channels; ++i) {
    ChannelPointers.Add(nullptr);
    ChannelBlocks.Add(nullptr);
  }
}

void YSampleBuffer::Free() {
  if (!IsBorrowed()) {
    // Only the blocks that were allocated: a failed allocation leaves nulls.
    for (int32_t c = 0; c < ChannelBlocks.GetCount(); ++c) {
      float* block = ChannelBlocks[c] ? ChannelBlocks[c] : ChannelPointers[c];
      PlatformAlignedFree(block);
    }
  }
  ReleaseArrays();
  Frames = 0;
  AllocatedFrames = 0;
  SetOwning();
  CustomChunks.reset();
}

void YSampleBuffer::Allocate(int32_t channels, int32_t frames) {
  if (channels < 0 || frames < 0) ThrowException(InvalidSizeText, YException::InvalidArgument);
  if (channels == ChannelCount && frames == Frames && ChannelPointers.GetCount() == channels) return;
  Free();
  Frames = frames;
  SizeArrays(channels);
  ChannelCount = channels;
  for (int32_t c = 0; c < channels; ++c) AllocateChannel(c, frames);
  AllocatedFrames = frames;
}

void YSampleBuffer::AllocateChannel(int32_t channel, int32_t frames) {
  const size_t floats = size_t(frames) + GuardBefore + GuardAfter;
  auto* block = static_cast<float*>(PlatformAlignedAlloc(floats * sizeof(float), ChannelAlignment));
  if (!block) ThrowException(OutOfMemoryText);
  ChannelBlocks[channel] = block;
  ChannelPointers[channel] = block + GuardBefore;
  block[0] = 0.0f;
  for (int32_t g = 0; g < GuardAfter; ++g) block[GuardBefore + size_t(frames) + size_t(g)] = 0.0f;
}

void YSampleBuffer::Attach(float* const* pointers, int32_t channels, int32_t frames, int32_t offset) {
  Free();
  Frames = frames;
  AllocatedFrames = frames;
  Flags = uint8_t(Flags | FlagBorrowed);
  SizeArrays(channels);
  ChannelCount = channels;
  for (int32_t c = 0; c < channels; ++c) {
    ChannelBlocks[c] = pointers[c];
    ChannelPointers[c] = pointers[c] + offset;
  }
}

void YSampleBuffer::AttachRange(const YSampleBuffer& other, int32_t frames, int32_t offset) {
  Free();
  ChannelCount = other.ChannelCount;
  Rate = other.Rate;
  AllocatedFrames = other.AllocatedFrames;
  Frames = other.Frames < frames ? other.Frames : frames;
  Name = other.Name;
  Flags = uint8_t(Flags | FlagBorrowed);
  const int32_t channels = other.ChannelPointers.GetCount();
  SizeArrays(channels);
  for (int32_t c = 0; c < channels; ++c) {
    ChannelBlocks[c] = other.ChannelBlocks[c] + offset;
    ChannelPointers[c] = other.ChannelPointers[c] + offset;
  }
}

void YSampleBuffer::Detach() {
  ReleaseArrays();
  Frames = 0;
  AllocatedFrames = 0;
  SetOwning();
}

void YSampleBuffer::SetFormat(int32_t channels, double rate, int32_t frames, bool clear) {
  if (channels != ChannelCount || frames != Frames || std::fabs(rate - Rate) >= 1e-10) {
    Free();
    Rate = rate;
    Allocate(channels, frames);
  }
  if (!clear || Frames <= 0) return;
  for (int32_t c = 0; c < ChannelPointers.GetCount(); ++c) {
    if (ChannelPointers[c]) std::memset(ChannelPointers[c], 0, size_t(Frames) * sizeof(float));
  }
}

void YSampleBuffer::ResampleToLength(int32_t frames, bool highQuality, bool scaleByRatio) {
  ResampleBuffer(*this, frames, highQuality, scaleByRatio);
}

void YSampleBuffer::SetCustomChunks(std::unique_ptr<YWaveChunkList> chunks) { CustomChunks = std::move(chunks); }

// ---- conversion ----

void ConvertSamples(YSampleBuffer& buffer, const void* data, int32_t bytes, int32_t bits, int32_t channels,
                    bool isFloat, int32_t skipChannels, int32_t firstFrame) {
  CheckSourceBits(bits);
  if (channels <= 0 || skipChannels < 0 || bytes < 0)
    ThrowException(InvalidConversionText, YException::InvalidArgument);
  const int32_t sampleBytes = bits / 8;
  const int64_t stride = int64_t(channels + skipChannels) * sampleBytes;
  const int32_t frames = int32_t(bytes / stride);
  int32_t first = 0;
  if (firstFrame <= 0) {
    buffer.Allocate(channels, frames);
  } else {
    // The caller sized the buffer; a range outside it would write past the blocks.
    if (buffer.GetChannelPointerCount() < channels || int64_t(firstFrame) + frames > buffer.GetFrames())
      ThrowException(InvalidConversionText, YException::InvalidArgument);
    first = firstFrame;
  }
  if (frames == 0) return;

  const auto* in = static_cast<const unsigned char*>(data);
  const int32_t step = int32_t(stride);
  switch (bits) {
    case 8:
      ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                      [](const unsigned char* p) { return float(int32_t(*p) - 127) * Scale8; });
      break;
    case 16:
      ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                      [](const unsigned char* p) { return float(Load<int16_t>(p)) * Scale16; });
      break;
    case 24:
      ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                      [](const unsigned char* p) { return float(Load24(p)) * Scale24; });
      break;
    case 32:
      if (!isFloat) {
        ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                        [](const unsigned char* p) { return float(double(Load<int32_t>(p)) * Scale32); });
      } else if (channels == 1 && skipChannels == 0) {
        std::memcpy(buffer.GetChannel(0) + first, in, size_t(frames) * sizeof(float));
      } else if (channels == 2 && skipChannels == 0 && reinterpret_cast<uintptr_t>(in) % alignof(float) == 0) {
        // The kernel reads the source as floats: only an aligned source goes there.
        gKernelTable.DeinterleavePairFloat(buffer.GetChannel(0) + first, buffer.GetChannel(1) + first,
                                           reinterpret_cast<const float*>(in), frames * 2);
      } else {
        ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                        [](const unsigned char* p) { return Load<float>(p); });
      }
      break;
    case 64:
      if (!isFloat) {
        ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                        [](const unsigned char* p) { return float(Load<int64_t>(p)) * Scale64; });
      } else {
        ConvertChannels(buffer, in, frames, channels, sampleBytes, step, first,
                        [](const unsigned char* p) { return float(Load<double>(p)); });
        for (int32_t c = 0; c < channels; ++c) {
          float* out = buffer.GetChannel(c) + first;
          gKernelTable.ClampFloat(out, out, frames, -FloatLimit, FloatLimit);
        }
      }
      break;
  }
}

void CheckSourceBits(int32_t bits) {
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32 && bits != 64) ThrowException(InvalidBitrateText);
}

// ---- the loaders' memory cap ----

void SetAudioMemoryLimit(int64_t bytes) {
  AudioMemoryLimit.store(bytes < 1 ? DefaultAudioMemoryLimit : bytes, std::memory_order_relaxed);
}

int64_t GetAudioMemoryLimit() { return AudioMemoryLimit.load(std::memory_order_relaxed); }

namespace {

// Both factors come from 16 and 32-bit file fields: the product fits.
int64_t AudioMemoryBytes(int64_t channels, int64_t frames) {
  return channels * (frames + YSampleBuffer::GuardBefore + YSampleBuffer::GuardAfter) * int64_t(sizeof(float));
}

}  // namespace

bool FitsAudioMemory(int64_t channels, int64_t frames) {
  return AudioMemoryBytes(channels, frames) <= GetAudioMemoryLimit();
}

void CheckAudioMemory(int64_t channels, int64_t frames) {
  const int64_t limit = GetAudioMemoryLimit();
  const int64_t bytes = AudioMemoryBytes(channels, frames);
  if (bytes <= limit) return;
  ThrowException(
      YFormat::FromLiteral("Audio file too large to load. Its samples need {0} bytes; the limit is {1} bytes.")
      << bytes << limit);
}
