#include "files/YMp3Reader.h"

#include <mad.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "system/YFileStream.h"
#include "system/YMemoryStream.h"

namespace {

constexpr int32_t MaxChannels = 2;
// libmad's fixed-point samples carry 28 fraction bits.
constexpr double FixedScale = 1.0 / double(1 << MAD_F_FRACBITS);

// The decoder's user data.
struct YMp3DecodeState {
  const unsigned char* Data = nullptr;
  // Bytes not yet handed to the decoder.
  uint64_t Remaining = 0;
  double Rate = 0.0;
  int32_t Channels = 0;
  std::vector<float> ChannelSamples[MaxChannels];
  int64_t FrameLimit = 0;
  // Decoding stopped because the samples would pass the loaders' memory cap;
  // NeededFrames is the frame count that did not fit.
  bool TooLarge = false;
  int64_t NeededFrames = 0;
};

YMp3DecodeState& StateOf(void* data) { return *static_cast<YMp3DecodeState*>(data); }

// Hands the whole file to the decoder as one buffer, then stops.
mad_flow Mp3Input(void* data, mad_stream* stream) {
  YMp3DecodeState& state = StateOf(data);
  if (state.Remaining == 0) return MAD_FLOW_STOP;
  mad_stream_buffer(stream, state.Data, static_cast<unsigned long>(state.Remaining));
  state.Remaining = 0;
  return MAD_FLOW_CONTINUE;
}

float ToSample(mad_fixed_t value) {
  const float sample = float(double(value) * FixedScale);
  return sample < -1.0f ? -1.0f : sample > 1.0f ? 1.0f : sample;
}

// No callback lets an exception into libmad.
mad_flow Mp3Output(void* data, const mad_header* header, mad_pcm* pcm) {
  YMp3DecodeState& state = StateOf(data);
  state.Rate = double(pcm->samplerate != 0 ? pcm->samplerate : header->samplerate);
  const int32_t blockChannels = pcm->channels < MaxChannels ? int32_t(pcm->channels) : MaxChannels;
  state.Channels = blockChannels;
  const int64_t held = int64_t(state.ChannelSamples[0].size());
  int64_t count = pcm->length;
  if (count > state.FrameLimit - held) count = state.FrameLimit - held;
  if (!FitsAudioMemory(MaxChannels, held + count)) {
    state.TooLarge = true;
    state.NeededFrames = held + count;
    return MAD_FLOW_STOP;
  }
  try {
    // Channel 1 stays aligned in time with channel 0 when the channel mode
    // changes: zeros stand for the blocks that did not have it.
    for (int32_t c = 0; c < MaxChannels; ++c) {
      std::vector<float>& out = state.ChannelSamples[c];
      if (c >= blockChannels) {
        if (!out.empty()) out.resize(size_t(held + count));
        continue;
      }
      out.resize(size_t(held));
      for (int64_t i = 0; i < count; ++i) out.push_back(ToSample(pcm->samples[c][i]));
    }
  } catch (...) {
    return MAD_FLOW_STOP;
  }
  return held + count >= state.FrameLimit ? MAD_FLOW_STOP : MAD_FLOW_CONTINUE;
}

// Damaged frames are skipped and decoding goes on.
mad_flow Mp3Error(void*, mad_stream*, mad_frame*) { return MAD_FLOW_CONTINUE; }

}  // namespace

void ReadMp3File(YSampleBuffer& buffer, YStream& stream, int32_t maxFrames) {
  buffer.Free();
  // The copy obeys the loaders' cap: a compressed file never decodes to fewer
  // bytes of samples than it has itself.
  YMemoryStream copy;
  const int64_t cap = GetAudioMemoryLimit();
  const int64_t copied = YStream::CopyTo(stream, copy, cap + 1);
  if (copied > cap) CheckAudioMemory(1, copied / int64_t(sizeof(float)));
  // libmad decodes a frame only when the bytes after it are in the buffer:
  // without its guard of zero bytes the last frame would be lost.
  const unsigned char guard[MAD_BUFFER_GUARD] = {};
  copy.Write(guard, sizeof(guard));

  YMp3DecodeState state;
  state.Data = copy.GetData();
  state.Remaining = uint64_t(copy.GetSize());
  state.FrameLimit = maxFrames > 0 ? maxFrames : 0;
  // A stream from which nothing decodes keeps the buffer's rate.
  state.Rate = buffer.GetRate();
  if (state.FrameLimit > 0) {
    mad_decoder decoder;
    mad_decoder_init(&decoder, &state, Mp3Input, nullptr, nullptr, Mp3Output, Mp3Error, nullptr);
    mad_decoder_run(&decoder, MAD_DECODER_MODE_SYNC);
    mad_decoder_finish(&decoder);
  }
  if (state.TooLarge) CheckAudioMemory(MaxChannels, state.NeededFrames);

  const int32_t channels = state.Channels;
  const int32_t frames = int32_t(state.ChannelSamples[0].size());
  if (channels != buffer.GetChannelCount() || frames != buffer.GetFrames() ||
      std::fabs(state.Rate - buffer.GetRate()) >= 1e-10) {
    buffer.Free();
    buffer.SetRate(state.Rate);
    buffer.Allocate(channels, frames);
  }
  for (int32_t c = 0; c < channels; ++c) {
    // A channel that fewer blocks filled (the channel mode changed) is padded.
    const std::vector<float>& in = state.ChannelSamples[c];
    const int32_t held = int32_t(in.size()) < frames ? int32_t(in.size()) : frames;
    float* out = buffer.GetChannel(c);
    for (int32_t i = 0; i < held; ++i) out[i] = in[size_t(i)];
    for (int32_t i = held; i < frames; ++i) out[i] = 0.0f;
  }
}

void ReadMp3FileByPath(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadMp3File(buffer, stream, INT32_MAX);
}
