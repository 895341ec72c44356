#include "files/YFlacWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "ShellCommand.h"
#include "core/YException.h"
#include "files/YFlacReader.h"
#include "files/YSampleBuffer.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"

using namespace AudioTest;
using StreamTest::RaisedMessage;

namespace {

constexpr double Pi = 3.14159265358979323846;

// A buffer of sines (a different frequency per channel) at rate 48000.
void FillSines(YSampleBuffer& buffer, int32_t channels, int32_t frames, int32_t bits) {
  buffer.SetRate(48000.0);
  buffer.SetBits(bits);
  buffer.Allocate(channels, frames);
  for (int32_t c = 0; c < channels; ++c)
    for (int32_t i = 0; i < frames; ++i)
      buffer.GetChannel(c)[i] = float(0.9 * std::sin(2.0 * Pi * (440.0 + 100.0 * c) * i / 48000.0));
}

Bytes Encode(const YSampleBuffer& buffer) {
  YMemoryStream out;
  EncodeFlac(buffer, out);
  return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

void Decode(YSampleBuffer& buffer, const Bytes& flac) {
  ByteStream stream(flac);
  ReadFlacFile(buffer, stream.Stream, INT32_MAX);
}

// A stream that takes `room` bytes and then raises on every write.
class FullStream : public YMemoryStream {
 public:
  explicit FullStream(int64_t room) : Room(room) {}
  void Write(const void* data, int64_t count) override {
    if (GetSize() + count > Room) RaiseStreamReadError();
    YMemoryStream::Write(data, count);
  }

 private:
  int64_t Room;
};

// A stream that cannot seek.
class ForwardStream : public YMemoryStream {
 public:
  void Seek(int64_t, int32_t) override { RaiseInvalidSeekOrigin(); }
};

// STREAMINFO's MD5 signature: bytes 26 to 41 of the stream.
bool HasSignature(const unsigned char* stream) {
  for (int i = 26; i < 42; ++i)
    if (stream[i] != 0) return true;
  return false;
}

}  // namespace

TEST(YFlacWriterTest, StreamInfoIsRewrittenOnlyWhereTheStreamSeeks) {
  YSampleBuffer source;
  FillSines(source, 2, 5000, 16);
  YMemoryStream seekable;
  EncodeFlac(source, seekable);
  EXPECT_TRUE(HasSignature(seekable.GetData()));
  // Without seeking back, the STREAMINFO written first stays: no signature,
  // and the samples still decode.
  ForwardStream forward;
  EncodeFlac(source, forward);
  EXPECT_FALSE(HasSignature(forward.GetData()));
  YSampleBuffer read;
  Decode(read, Bytes(forward.GetData(), forward.GetData() + forward.GetSize()));
  EXPECT_EQ(read.GetFrames(), 5000);
  EXPECT_EQ(read.GetChannel(1)[4999], float(double(FlacSample16(source.GetChannel(1)[4999]) << 16) / 2147483647.0));
}

TEST(YFlacWriterTest, SamplesBecomeIntegersLimitedToFullScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float Sample;
    int32_t Sixteen;
    int32_t TwentyFour;
  };
  const Case cases[] = {
      {1.0f, 32765, 8388605},
      {-1.0f, -32765, -8388605},
      {0.5f, 16382, 4194302},
      {-0.5f, -16382, -4194302},
      {1.5f, 32765, 8388605},
      {-7.0f, -32765, -8388605},
      {nan, 0, 0},
      {0.0f, 0, 0},
      {1e-6f, 0, 8},
      {std::numeric_limits<float>::infinity(), 32765, 8388605},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sample);
    EXPECT_EQ(FlacSample16(c.Sample), c.Sixteen);
    EXPECT_EQ(FlacSample24(c.Sample), c.TwentyFour);
  }
  EXPECT_EQ(FlacBlockFrames(1), 4096);
  EXPECT_EQ(FlacBlockFrames(2), 2048);
  EXPECT_EQ(FlacBlockFrames(3), 1365);
}

TEST(YFlacWriterTest, RoundTripKeepsShapeAndSamples) {
  struct Case {
    int32_t Channels;
    int32_t Frames;
    int32_t BufferBits;
    int32_t StreamBits;
  };
  // 3 channels run in blocks of 1365 frames: 5000 frames end inside a block.
  const Case cases[] = {{1, 8192, 32, 24}, {2, 3000, 24, 24}, {3, 5000, 16, 16}, {1, 100, 8, 16}, {8, 700, 32, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Channels);
    YSampleBuffer source;
    FillSines(source, c.Channels, c.Frames, c.BufferBits);
    // Out-of-range samples are limited, never wrapped.
    source.GetChannel(0)[10] = 1.5f;
    source.GetChannel(0)[11] = -3.0f;
    source.GetChannel(0)[12] = std::numeric_limits<float>::quiet_NaN();
    YSampleBuffer read;
    Decode(read, Encode(source));
    ASSERT_EQ(read.GetChannelCount(), c.Channels);
    ASSERT_EQ(read.GetFrames(), c.Frames);
    EXPECT_EQ(read.GetRate(), 48000.0);
    EXPECT_EQ(read.GetBits(), c.StreamBits);
    const double full = c.StreamBits == 24 ? 8388605.0 / 8388608.0 : 32765.0 / 32768.0;
    const double step = c.StreamBits == 24 ? 1.0 / 8388608.0 : 1.0 / 32768.0;
    for (int32_t ch = 0; ch < c.Channels; ++ch) {
      for (int32_t i = 0; i < c.Frames; ++i) {
        const float in = source.GetChannel(ch)[i];
        const double expected = std::isnan(in) ? 0.0 : std::clamp(double(in), -1.0, 1.0) * full;
        ASSERT_NEAR(read.GetChannel(ch)[i], expected, step + 1e-7) << ch << " " << i;
      }
    }
    if (c.StreamBits == 24 && c.Channels == 1) {
      // Truncation at 8388605 steps, read back at 2^31 - 1: within 5e-7.
      for (int32_t i = 13; i < c.Frames; ++i) ASSERT_NEAR(read.GetChannel(0)[i], source.GetChannel(0)[i], 5e-7) << i;
    }
    EXPECT_EQ(read.GetChannel(0)[10], float(double(int64_t(full * 2147483648.0 + 0.5)) / 2147483647.0));
  }
}

TEST(YFlacWriterTest, SixteenBitOneBecomes32765) {
  YSampleBuffer source;
  FillSines(source, 1, 16, 16);
  source.GetChannel(0)[0] = 1.0f;
  YSampleBuffer read;
  Decode(read, Encode(source));
  EXPECT_EQ(read.GetChannel(0)[0], float(double(32765 << 16) / 2147483647.0));
}

TEST(YFlacWriterTest, Failures) {
  YSampleBuffer nine;
  FillSines(nine, 9, 10, 16);
  YMemoryStream out;
  EXPECT_EQ(RaisedMessage([&] { EncodeFlac(nine, out); }),
            "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_NUMBER_OF_CHANNELS");
  YSampleBuffer slow;
  FillSines(slow, 1, 10, 16);
  slow.SetRate(0.0);
  EXPECT_EQ(RaisedMessage([&] { EncodeFlac(slow, out); }),
            "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_INVALID_SAMPLE_RATE");

  YSampleBuffer source;
  FillSines(source, 2, 20000, 24);
  FullStream none(0);
  EXPECT_EQ(RaisedMessage([&] { EncodeFlac(source, none); }),
            "Error initializing FLAC encoder.FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR");
  FullStream some(1000);
  int32_t code = -1;
  EXPECT_EQ(RaisedMessage([&] { EncodeFlac(source, some); }, &code),
            "Error encoding FLAC stream.FLAC__STREAM_ENCODER_CLIENT_ERROR");
  EXPECT_EQ(code, 0);
}

// Debian's flac and metaflac read what EncodeFlac writes.
TEST(YFlacWriterTest, FlacToolsReadOurStream) {
  ASSERT_FALSE(RunCommand("command -v flac metaflac").empty()) << "the flac package (tools/packages.txt) is missing";
  YSampleBuffer source;
  FillSines(source, 1, 8192, 32);
  const Bytes flac = Encode(source);
  StreamTest::TempFolder folder;
  const std::string path = folder.File("ours.flac");
  StreamTest::WriteFile(path, std::string(flac.begin(), flac.end()));

  EXPECT_EQ(RunCommand("flac -s -t '" + path + "' 2>&1; echo $?"), "0\n");
  EXPECT_NE(RunCommand("metaflac --show-md5sum '" + path + "'"), "00000000000000000000000000000000\n");
  EXPECT_EQ(RunCommand("metaflac --show-sample-rate --show-channels --show-bps --show-total-samples '" + path + "'"),
            "48000\n1\n24\n8192\n");
  const std::string raw =
      RunCommand("flac -s -d -c --force-raw-format --endian=little --sign=signed '" + path + "' 2>/dev/null");
  ASSERT_EQ(raw.size(), size_t(8192) * 3);
  for (int32_t i = 0; i < 8192; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + size_t(i) * 3;
    const int32_t value = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
    ASSERT_EQ(value, int32_t(std::trunc(double(source.GetChannel(0)[i]) * 8388605.0))) << i;
  }
}
