#pragma once
// YSampleBuffer: decoded audio as separate float channels of equal length, with
// the sample rate, the sample width of the file it came from, a name and, for
// WAV files, the file's other chunks. Every audio-file reader fills one; the
// resampler, the FLAC writer and the shape generator work on them.
//
// Channel memory of an owning buffer: one 32-byte aligned block per channel of
// frames + 4 floats. The channel pointer points at float 1; float 0 and the
// three floats after the last sample are guard samples set to 0, so a 4-point
// interpolator may read one sample before the first and three after the last.
// A borrowed buffer (Attach, AttachRange) is a view of someone else's memory
// and never frees it.
//
// ConvertSamples: the shared step that turns interleaved little-endian frames
// of a file into the buffer's channels.
//
// The buffer has no lock: its holder serialises access.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YString.h"

class YStream;
class YWaveChunkList;

class YSampleBuffer {
 public:
  enum Flag : uint8_t {
    FlagBorrowed = 1,     // the sample memory belongs to someone else
    FlagFloatSource = 2,  // the source file held floating-point samples
  };

  static constexpr double DefaultRate = 48000.0;
  // Guard floats around each channel of an owned block: one before, three after.
  static constexpr int32_t GuardBefore = 1;
  static constexpr int32_t GuardAfter = 3;

  YSampleBuffer();
  YSampleBuffer(const YSampleBuffer&) = delete;
  YSampleBuffer& operator=(const YSampleBuffer&) = delete;
  ~YSampleBuffer();

  // Frees owned channel blocks (never borrowed memory), empties both pointer
  // arrays, sets frames and allocated frames to 0, clears the borrowed flag and
  // drops the chunk list. Channels, rate, bits, scale, the float flag and the
  // name stay.
  void Free();
  // Owned channels of `frames` samples each. Does nothing when the shape is
  // unchanged and the channels are in place (the samples stay); otherwise the
  // old memory goes and the new samples are not cleared. Negative arguments
  // raise "Invalid sample buffer size." (code 2).
  void Allocate(int32_t channels, int32_t frames);
  // The block of one channel (frames x 4 + 16 bytes, 32-byte aligned) with its
  // guard samples zeroed. Raises "Out of memory." (code 0) when it fails.
  void AllocateChannel(int32_t channel, int32_t frames);
  // Makes the buffer a borrowed view of caller memory: channel i starts at
  // pointers[i] + offset. No guard samples are written.
  void Attach(float* const* pointers, int32_t channels, int32_t frames, int32_t offset);
  // Makes the buffer a borrowed view of `frames` (at most other's frames)
  // samples of other from `offset` on. Channels, rate, allocated frames and the
  // name are copied; bits, scale, the float flag and the chunks are not. The
  // caller keeps offset + frames within other's frames.
  void AttachRange(const YSampleBuffer& other, int32_t frames, int32_t offset);
  // Forgets sample memory that another owner has taken over: arrays emptied,
  // frames 0, borrowed flag cleared; nothing is freed. Channels, rate, name
  // and chunks stay.
  void Detach();
  // Reallocates when channels or frames differ or the rate differs by 1e-10 or
  // more (storing the rate); then, with clear, zeroes every allocated channel.
  void SetFormat(int32_t channels, double rate, int32_t frames, bool clear);

  // ---- access ----
  int32_t GetChannelCount() const { return ChannelCount; }
  int32_t GetFrames() const { return Frames; }
  int32_t GetAllocatedFrames() const { return AllocatedFrames; }
  // The first sample of a channel; a channel that is not in place raises
  // "Index out of range.".
  float* GetChannel(int32_t channel) { return ChannelPointers[channel]; }
  const float* GetChannel(int32_t channel) const { return ChannelPointers[channel]; }
  // Number of channel pointers in place (the channel count once allocated).
  int32_t GetChannelPointerCount() const { return ChannelPointers.GetCount(); }
  int32_t GetChannelPointerCapacity() const { return ChannelPointers.GetCapacity(); }
  double GetRate() const { return Rate; }
  void SetRate(double rate) { Rate = rate; }
  float GetScale() const { return Scale; }
  void SetScale(float scale) { Scale = scale; }
  int32_t GetBits() const { return Bits; }
  void SetBits(int32_t bits) { Bits = bits; }
  // Sets the channel count alone (a reader records the file's shape before
  // its samples are allocated).
  void SetChannelCount(int32_t channels) { ChannelCount = channels; }
  bool IsBorrowed() const { return (Flags & FlagBorrowed) != 0; }
  // Hands the memory of a view over to this buffer: it becomes the owner.
  void SetOwning() { Flags = uint8_t(Flags & ~FlagBorrowed); }
  bool IsFloatSource() const { return (Flags & FlagFloatSource) != 0; }
  void SetFloatSource(bool isFloat) { Flags = uint8_t(isFloat ? Flags | FlagFloatSource : Flags & ~FlagFloatSource); }
  uint8_t GetFlags() const { return Flags; }
  const YString& GetName() const { return Name; }
  void SetName(const YString& name) { Name = name; }
  int32_t GetReferenceCount() const { return ReferenceCount.load(std::memory_order_relaxed); }

  // The kept chunks of the WAV file the buffer was read from; null when none.
  YWaveChunkList* GetCustomChunks() { return CustomChunks.get(); }
  const YWaveChunkList* GetCustomChunks() const { return CustomChunks.get(); }
  // Replaces the list (the old one and its chunks are released).
  void SetCustomChunks(std::unique_ptr<YWaveChunkList> chunks);

  // Resamples every channel to `frames` frames (ResampleBuffer, YResampler.h).
  void ResampleToLength(int32_t frames, bool highQuality, bool scaleByRatio);

  // Reads a WAV stream's format and samples (YWaveReader.cpp).
  void ReadWave(YStream& stream);

 private:
  // Sizes both pointer arrays to `channels` null entries.
  void SizeArrays(int32_t channels);
  void ReleaseArrays();

  std::atomic<int32_t> ReferenceCount;
  YArray<float*, 2> ChannelPointers;
  YArray<float*, 2> ChannelBlocks;
  int32_t Frames = 0;
  double Rate = DefaultRate;
  int32_t ChannelCount = 0;
  float Scale = 0.0f;
  int32_t AllocatedFrames = 0;
  std::unique_ptr<YWaveChunkList> CustomChunks;
  int32_t Bits = 32;
  uint8_t Flags = FlagFloatSource;
  YString Name;
};

// Fills the buffer from interleaved little-endian frames: each source frame
// holds channels + skipChannels samples of `bits` bits, of which the first
// `channels` are taken. A partial frame at the end is ignored. With firstFrame
// at 0 or below the buffer is allocated to channels x frames first; above 0 it
// must already hold firstFrame + frames frames. Widths: 8 (unsigned, zero
// point 127), 16, 24, 32 and 64-bit integers, 32 and 64-bit floats (isFloat);
// 64-bit floats are limited to [-100, 100]. Any other width raises "Invalid
// source bitrate." (code 0) before anything is written.
void ConvertSamples(YSampleBuffer& buffer, const void* data, int32_t bytes, int32_t bits, int32_t channels,
                    bool isFloat, int32_t skipChannels, int32_t firstFrame);
// Raises ConvertSamples' "Invalid source bitrate." for a width it cannot
// convert; readers call it before they allocate anything.
void CheckSourceBits(int32_t bits);

// The loaders' cap on the sample memory of one buffer (1 GiB unless changed).
// A file whose samples would need more raises "Audio file too large to load.
// Its samples need {0} bytes; the limit is {1} bytes." (code 0) before
// anything is allocated. A value below 1 restores the default.
constexpr int64_t DefaultAudioMemoryLimit = int64_t(1) << 30;
void SetAudioMemoryLimit(int64_t bytes);
int64_t GetAudioMemoryLimit();
// Raises the message above when channels x frames samples, with their guard
// samples, exceed the cap.
void CheckAudioMemory(int64_t channels, int64_t frames);
// Whether channels x frames samples, with their guard samples, fit the cap
// (for decoders that must not raise inside a codec's callback).
bool FitsAudioMemory(int64_t channels, int64_t frames);
