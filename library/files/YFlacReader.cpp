#include "files/YFlacReader.h"

#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "system/YFileStream.h"

namespace {

constexpr char AllocateDecoderText[] = "Error allocating FLAC decoder.";
constexpr char InitializeDecoderText[] = "Error initializing FLAC decoder.";
constexpr char CouldNotLoadText[] = "Could not load FLAC file.";

// The stream shapes the reader accepts.
constexpr uint32_t MinBits = 8;
constexpr uint32_t MaxBits = 64;
constexpr uint32_t MinRate = 11000;
constexpr uint32_t MaxRate = 9999999;
constexpr uint32_t MaxChannels = 8;

// The decoder's client data.
struct YFlacDecodeState {
  YStream* Source = nullptr;
  // The decoded samples of each channel, left-justified to 32 bits.
  std::vector<std::vector<int32_t>> ChannelSamples;
  uint32_t Rate = 0;
  uint32_t Channels = 0;
  uint32_t Bits = 0;
  // Left shift that brings a sample of Bits bits to 32 bits.
  uint32_t Shift = 0;
  int64_t FrameLimit = 0;
  // Decoding stopped because the frame limit was reached (not a failure).
  bool ReachedLimit = false;
  // Decoding stopped because the samples would pass the loaders' memory cap;
  // NeededFrames is the frame count that did not fit.
  bool TooLarge = false;
  int64_t NeededFrames = 0;
};

struct DecoderDeleter {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};
using DecoderPointer = std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter>;

YFlacDecodeState& StateOf(void* clientData) { return *static_cast<YFlacDecodeState*>(clientData); }

// No callback lets an exception into libFLAC: a failing stream answers with
// the callback's error status.
FLAC__StreamDecoderReadStatus FlacRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                       void* clientData) {
  if (*bytes == 0) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  try {
    const int64_t got = StateOf(clientData).Source->Read(buffer, int64_t(*bytes));
    *bytes = size_t(got > 0 ? got : 0);
  } catch (...) {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  }
  return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus FlacSeek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* clientData) {
  try {
    StateOf(clientData).Source->Seek(int64_t(offset), YStream::SeekStart);
  } catch (...) {
    return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacTell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* clientData) {
  try {
    *offset = FLAC__uint64(StateOf(clientData).Source->GetPosition());
  } catch (...) {
    return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacLength(const FLAC__StreamDecoder*, FLAC__uint64* length, void* clientData) {
  try {
    *length = FLAC__uint64(StateOf(clientData).Source->GetSize());
  } catch (...) {
    return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
  }
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacEof(const FLAC__StreamDecoder*, void* clientData) {
  try {
    return StateOf(clientData).Source->IsEnd();
  } catch (...) {
    return true;
  }
}

FLAC__StreamDecoderWriteStatus FlacWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const samples[], void* clientData) {
  YFlacDecodeState& state = StateOf(clientData);
  const FLAC__FrameHeader& header = frame->header;
  // A frame must agree with STREAMINFO: every loop below is bounded by the
  // channel count and widths that the sample arrays were sized for.
  if (state.Channels == 0 || header.channels != state.Channels || header.bits_per_sample != state.Bits ||
      state.ChannelSamples.size() != state.Channels)
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  const int64_t held = int64_t(state.ChannelSamples[0].size());
  int64_t count = header.blocksize;
  if (count > state.FrameLimit - held) count = state.FrameLimit - held;
  if (!FitsAudioMemory(state.Channels, held + count)) {
    state.TooLarge = true;
    state.NeededFrames = held + count;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  try {
    for (uint32_t c = 0; c < state.Channels; ++c) {
      std::vector<int32_t>& out = state.ChannelSamples[c];
      const FLAC__int32* in = samples[c];
      if (state.Shift == 0) {
        out.insert(out.end(), in, in + count);
      } else {
        out.resize(size_t(held + count));
        int32_t* to = out.data() + held;
        const uint32_t shift = state.Shift;
        // Shifted as unsigned: a negative sample keeps its bits.
        for (int64_t i = 0; i < count; ++i) to[i] = int32_t(uint32_t(in[i]) << shift);
      }
    }
  } catch (...) {
    // Out of memory below the cap: the stream cannot be loaded.
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  if (held + count >= state.FrameLimit) {
    state.ReachedLimit = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* clientData) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  YFlacDecodeState& state = StateOf(clientData);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  if (info.sample_rate != 0) state.Rate = info.sample_rate;
  if (info.channels != 0) state.Channels = info.channels;
  if (info.bits_per_sample != 0) state.Bits = info.bits_per_sample;
  try {
    state.ChannelSamples.resize(state.Channels);
  } catch (...) {
    state.Channels = 0;
  }
  state.Shift = state.Bits >= 1 && state.Bits < 32 ? 32 - state.Bits : 0;
}

void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

}  // namespace

void ReadFlacFile(YSampleBuffer& buffer, YStream& stream, int32_t maxFrames) {
  DecoderPointer decoder(FLAC__stream_decoder_new());
  if (!decoder) ThrowException(AllocateDecoderText);
  FLAC__stream_decoder_set_md5_checking(decoder.get(), true);

  YFlacDecodeState state;
  state.Source = &stream;
  state.FrameLimit = maxFrames > 0 ? maxFrames : 0;
  if (FLAC__stream_decoder_init_stream(decoder.get(), FlacRead, FlacSeek, FlacTell, FlacLength, FlacEof, FlacWrite,
                                       FlacMetadata, FlacError, &state) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    decoder.reset();
    ThrowException(InitializeDecoderText);
  }
  bool decoded = true;
  if (state.FrameLimit > 0)
    decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
  else
    decoded = FLAC__stream_decoder_process_until_end_of_metadata(decoder.get());
  decoder.reset();

  if (state.TooLarge) CheckAudioMemory(state.Channels, state.NeededFrames);
  // Stopping at the frame limit aborts libFLAC's processing, but the frames
  // up to the limit are a whole result.
  if ((!decoded && !state.ReachedLimit) || state.Bits < MinBits || state.Bits > MaxBits || state.Rate < MinRate ||
      state.Rate > MaxRate || state.Channels < 1 || state.Channels > MaxChannels)
    ThrowException(CouldNotLoadText);

  buffer.SetBits(int32_t(state.Bits));
  const int32_t frames = int32_t(state.ChannelSamples[0].size());
  buffer.SetFormat(int32_t(state.Channels), double(state.Rate), frames, false);
  constexpr double Scale = 1.0 / 2147483647.0;
  for (uint32_t c = 0; c < state.Channels; ++c) {
    const std::vector<int32_t>& in = state.ChannelSamples[c];
    float* out = buffer.GetChannel(int32_t(c));
    for (int32_t i = 0; i < frames; ++i) out[i] = float(double(in[size_t(i)]) * Scale);
  }
}

void ReadFlacFileByPath(YSampleBuffer& buffer, const YString& path) {
  YFileStream stream(path, StreamOpenRead);
  ReadFlacFile(buffer, stream, INT32_MAX);
}
