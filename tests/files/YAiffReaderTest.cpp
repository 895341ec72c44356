#include "files/YAiffReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "AudioTestSupport.h"
#include "files/YSampleBuffer.h"
#include "system/StreamTestSupport.h"

using namespace AudioTest;
using StreamTest::RaisedMessage;

namespace {

constexpr float Scale16 = 3.0518509e-05f;
const Bytes Rate44100 = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};

void ReadAiff(YSampleBuffer& buffer, const Bytes& bytes) {
  ByteStream stream(bytes);
  ReadAiffFile(buffer, stream.Stream);
}

Bytes Comm(int channels, int bits, const char* compression = nullptr, const Bytes& rate = Rate44100) {
  return AiffChunk("COMM", CommPayload(channels, 0, bits, rate, compression));
}

}  // namespace

TEST(YAiffReaderTest, ExtendedRatesDecode) {
  struct Case {
    Bytes Bytes10;
    double Value;
  };
  const Case cases[] = {
      {Rate44100, 44100.0},
      {Extended(48000.0), 48000.0},
      {Extended(8000.0), 8000.0},
      {{0xC0, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}, -44100.0},
      {{0x3F, 0xFE, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 0.75},
      {{0x40, 0x3E, 0x80, 0, 0, 0, 0, 0, 0, 1}, 9223372036854775808.0 + 1.0},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtendedToDouble(c.Bytes10.data()), c.Value);
}

TEST(YAiffReaderTest, SixteenBitStereoAt44100) {
  YSampleBuffer buffer;
  ReadAiff(buffer,
           Form("AIFF", {Comm(2, 16), AiffChunk("SSND", SsndPayload(BigSamples<int16_t>({1, -2, 32767, -32768})))}));
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  ASSERT_EQ(buffer.GetFrames(), 2);
  EXPECT_EQ(buffer.GetRate(), 44100.0);
  EXPECT_EQ(buffer.GetBits(), 16);
  EXPECT_FALSE(buffer.IsFloatSource());
  EXPECT_EQ(buffer.GetChannel(0)[0], Scale16);
  EXPECT_EQ(buffer.GetChannel(1)[0], -2 * Scale16);
  EXPECT_EQ(buffer.GetChannel(0)[1], 1.0f);
  EXPECT_EQ(buffer.GetChannel(1)[1], -32768 * Scale16);
}

TEST(YAiffReaderTest, CompressionTypesSettleByteOrderAndNumberKind) {
  struct Case {
    const char* Form;
    const char* Compression;
    int Bits;
    Bytes Data;
    float Expected;
    bool IsFloat;
  };
  const Case cases[] = {
      {"AIFC", "sowt", 16, Samples<int16_t>({1000}), 1000 * Scale16, false},
      {"AIFC", "NONE", 16, BigSamples<int16_t>({1000}), 1000 * Scale16, false},
      {"AIFC", "twos", 16, BigSamples<int16_t>({-1000}), -1000 * Scale16, false},
      {"AIFC", "NONE", 32, BigSamples<int32_t>({1073741824}), float(1073741824.0 / 2147483647.0), false},
      {"AIFF", nullptr, 32, BigSamples<int32_t>({-1073741824}), float(-1073741824.0 / 2147483647.0), false},
      {"AIFC", "fl32", 32, BigSamples<float>({0.375f}), 0.375f, true},
      {"AIFC", "FL32", 32, BigSamples<float>({-0.5f}), -0.5f, true},
      {"AIFC", "fl64", 64, BigSamples<double>({0.125}), 0.125f, true},
      {"AIFC", "sowt", 64, Samples<int64_t>({int64_t(1) << 61}), 0.25f, false},
      {"AIFF", nullptr, 64, BigSamples<int64_t>({-(int64_t(1) << 61)}), -0.25f, false},
      {"AIFF", nullptr, 8, {0x81, 0x7F}, -127 / 127.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Form) + " " + (c.Compression ? c.Compression : "-") + " " + std::to_string(c.Bits));
    YSampleBuffer buffer;
    ReadAiff(buffer, Form(c.Form, {Comm(1, c.Bits, c.Compression), AiffChunk("SSND", SsndPayload(c.Data))}));
    ASSERT_GE(buffer.GetFrames(), 1);
    EXPECT_EQ(buffer.GetChannel(0)[0], c.Expected);
    EXPECT_EQ(buffer.IsFloatSource(), c.IsFloat);
    EXPECT_EQ(buffer.GetBits(), c.Bits);
  }
  // 8-bit bytes are signed: 0x7F is full scale, 0 is silence.
  YSampleBuffer bytes;
  ReadAiff(bytes, Form("AIFF", {Comm(1, 8), AiffChunk("SSND", SsndPayload({0x7F, 0x00, 0x80}))}));
  EXPECT_EQ(bytes.GetChannel(0)[0], 1.0f);
  EXPECT_EQ(bytes.GetChannel(0)[1], 0.0f);
  EXPECT_EQ(bytes.GetChannel(0)[2], -128 / 127.0f);
}

TEST(YAiffReaderTest, OffsetsOddChunksAndOtherChunksAreSkipped) {
  const Bytes samples = BigSamples<int16_t>({300, 400, 500});
  YSampleBuffer buffer;
  ReadAiff(buffer, Form("AIFF", {AiffChunk("NAME", {'a', 'b', 'c'}), Comm(1, 24 - 8), AiffChunk("ANNO", {'x'}),
                                 AiffChunk("SSND", SsndPayload(samples, 4)), AiffChunk("MARK", {0, 0})}));
  ASSERT_EQ(buffer.GetFrames(), 3);  // size - 12 bytes after an offset of 4
  EXPECT_EQ(buffer.GetChannel(0)[0], 300 * Scale16);
  EXPECT_EQ(buffer.GetChannel(0)[2], 500 * Scale16);
}

TEST(YAiffReaderTest, DamagedFilesRaiseTheirMessages) {
  const Bytes ssnd = AiffChunk("SSND", SsndPayload(BigSamples<int16_t>({1, 2})));
  const std::string prefix = "Invalid file contents. ";
  const Bytes riff = Wav16(1, 8000, {1, 2});
  const Bytes shortHeader = {'F', 'O', 'R', 'M', 0, 0};
  ExpectDamagedFiles(
      {
          {"a WAV file", riff, prefix + "The stream is not an AIFF standard file.", 256},
          {"another form", Form("AIFX", {Comm(1, 16), ssnd}), prefix + "The stream is not an AIFF standard file.",
           256},
          {"short header", shortHeader, "Could not read the required data from stream.", 256},
          {"no SSND", Form("AIFF", {Comm(1, 16)}), "Could not read the required data from stream.", 256},
          {"SSND before COMM", Form("AIFF", {ssnd, Comm(1, 16)}), prefix + "No AIFF format chunk found.", 256},
          {"no channels", Form("AIFF", {Comm(0, 16), ssnd}), prefix + "Invalid AIFF sample format.", 256},
          {"4-bit samples", Form("AIFF", {Comm(1, 4), ssnd}), prefix + "Invalid AIFF sample format.", 256},
          {"short COMM", Form("AIFF", {AiffChunk("COMM", {0, 1, 0, 0}), ssnd}), prefix + "Invalid AIFF sample format.",
           256},
          {"negative chunk", Form("AIFF", {AiffChunk("ANNO", {}, 0x80000000), Comm(1, 16), ssnd}),
           prefix + "Invalid AIFF chunk length.", 256},
          {"infinite rate", Form("AIFF", {Comm(1, 16, nullptr, {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}), ssnd}),
           prefix + "Invalid AIFF sample rate.", 256},
          {"huge rate", Form("AIFF", {Comm(1, 16, nullptr, Extended(4294967296.0)), ssnd}),
           prefix + "Invalid AIFF sample rate.", 256},
          {"mu-law", Form("AIFC", {Comm(1, 16, "ulaw"), ssnd}), prefix + "Unsupported AIFC compression type.", 256},
          {"offset past the chunk", Form("AIFF", {Comm(1, 16), AiffChunk("SSND", SsndPayload({1, 2}), 6)}),
           prefix + "Invalid AIFF sound data offset.", 256},
          {"samples past the end", Form("AIFF", {Comm(1, 16), AiffChunk("SSND", SsndPayload({1, 2}), 100)}),
           prefix + "Could not load AIFF samples.", 256},
          {"12-bit samples", Form("AIFF", {Comm(1, 12), ssnd}), "Invalid source bitrate.", 0},
      },
      ReadAiff);
}
