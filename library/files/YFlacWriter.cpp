#include "files/YFlacWriter.h"

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "system/YStream.h"

namespace {

constexpr char AllocateEncoderText[] = "Error allocating FLAC encoder.";
constexpr char InitializeEncoderText[] = "Error initializing FLAC encoder.";
constexpr char EncodeText[] = "Error encoding FLAC stream.";
constexpr char FinishText[] = "Error finishing FLAC stream.";

constexpr uint32_t CompressionLevel = 8;
// Full scale of the two output widths: a little below the largest integer.
constexpr float FullScale16 = 32765.0f;
constexpr double FullScale24 = 8388605.0;

struct EncoderDeleter {
  void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};
using EncoderPointer = std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter>;

YStream& OutputOf(void* clientData) { return *static_cast<YStream*>(clientData); }

// No callback lets an exception into libFLAC.
FLAC__StreamEncoderWriteStatus FlacEncoderWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                uint32_t, uint32_t, void* clientData) {
  if (bytes == 0) return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  try {
    OutputOf(clientData).Write(buffer, int64_t(bytes));
  } catch (...) {
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// A stream that cannot seek back answers UNSUPPORTED: libFLAC then leaves the
// STREAMINFO it wrote first as it is.
FLAC__StreamEncoderSeekStatus FlacEncoderSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* clientData) {
  try {
    OutputOf(clientData).Seek(int64_t(offset), YStream::SeekStart);
  } catch (...) {
    return FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus FlacEncoderTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* clientData) {
  try {
    *offset = FLAC__uint64(OutputOf(clientData).GetPosition());
  } catch (...) {
    return FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED;
  }
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

void FlacEncoderMetadata(const FLAC__StreamEncoder*, const FLAC__StreamMetadata*, void*) {}

// Limits a sample to -1..1, NaN to 0: out of range, the integer would wrap.
float Limit(float sample) {
  if (std::isnan(sample)) return 0.0f;
  return sample < -1.0f ? -1.0f : sample > 1.0f ? 1.0f : sample;
}

// text followed directly by libFLAC's own text for a status or state.
YString WithDetail(const char* text, const char* detail) {
  YString message = YString::FromCString(text);
  message.Append(YTextView(detail, int32_t(std::strlen(detail))));
  return message;
}

// The encoder is deleted before the message is raised.
[[noreturn]] void RaiseWithState(EncoderPointer& encoder, const char* text) {
  const YString message =
      WithDetail(text, FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(encoder.get())]);
  encoder.reset();
  ThrowException(message);
}

}  // namespace

int32_t FlacBlockFrames(int32_t channels) { return channels > 0 ? FlacBlockSamples / channels : FlacBlockSamples; }

int32_t FlacSample16(float sample) { return int32_t(Limit(sample) * FullScale16); }
int32_t FlacSample24(float sample) { return int32_t(double(Limit(sample)) * FullScale24); }

void EncodeFlac(const YSampleBuffer& buffer, YStream& output) {
  const int32_t frames = buffer.GetFrames();
  const int32_t channels = buffer.GetChannelCount();
  const bool wide = buffer.GetBits() >= 24;
  EncoderPointer encoder(FLAC__stream_encoder_new());
  if (!encoder) ThrowException(AllocateEncoderText);

  FLAC__StreamEncoder* e = encoder.get();
  const bool configured = FLAC__stream_encoder_set_verify(e, true) &&
                          FLAC__stream_encoder_set_compression_level(e, CompressionLevel) &&
                          FLAC__stream_encoder_set_channels(e, uint32_t(channels > 0 ? channels : 0)) &&
                          FLAC__stream_encoder_set_bits_per_sample(e, wide ? 24 : 16) &&
                          FLAC__stream_encoder_set_sample_rate(e, uint32_t(std::lround(buffer.GetRate()))) &&
                          FLAC__stream_encoder_set_total_samples_estimate(e, FLAC__uint64(frames > 0 ? frames : 0));
  if (!configured) {
    encoder.reset();
    ThrowException(InitializeEncoderText);
  }
  const FLAC__StreamEncoderInitStatus status = FLAC__stream_encoder_init_stream(e, FlacEncoderWrite, FlacEncoderSeek,
                                                                                FlacEncoderTell, FlacEncoderMetadata,
                                                                                &output);
  if (status != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    const YString message = WithDetail(InitializeEncoderText, FLAC__StreamEncoderInitStatusString[status]);
    encoder.reset();
    ThrowException(message);
  }

  const int32_t blockFrames = FlacBlockFrames(channels);
  FLAC__int32 block[FlacBlockSamples];
  for (int32_t first = 0; first < frames; first += blockFrames) {
    const int32_t count = frames - first < blockFrames ? frames - first : blockFrames;
    for (int32_t c = 0; c < channels; ++c) {
      const float* in = buffer.GetChannel(c) + first;
      for (int32_t i = 0; i < count; ++i) block[i * channels + c] = wide ? FlacSample24(in[i]) : FlacSample16(in[i]);
    }
    if (!FLAC__stream_encoder_process_interleaved(e, block, uint32_t(count))) RaiseWithState(encoder, EncodeText);
  }
  if (!FLAC__stream_encoder_finish(e)) RaiseWithState(encoder, FinishText);
}
