#include "files/YFlacReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "system/StreamTestSupport.h"

using namespace AudioTest;
using StreamTest::ExpectRaise;

namespace {

constexpr char CouldNotLoad[] = "Could not load FLAC file.";

void ReadFlacBytes(YSampleBuffer& buffer, const Bytes& bytes, int32_t maxFrames = INT32_MAX) {
  ByteStream stream(bytes);
  ReadFlacFile(buffer, stream.Stream, maxFrames);
}

// A sample of `bits` bits as the reader gives it: left-justified to 32 bits,
// over 2^31 - 1.
float Expected(int32_t value, int32_t bits) {
  return float(double(int32_t(uint32_t(value) << (32 - bits))) * (1.0 / 2147483647.0));
}

}  // namespace

// Files made by sox, `flac --best` and libFLAC itself (8 to 24 bits, 12 and
// 20 included), against the integers `flac -d` decodes or they were made from.
TEST(YFlacReaderTest, FixturesMatchTheirIntegers) {
  const std::vector<CodecFixture> fixtures = CodecFixtures("flac-");
  ASSERT_GE(fixtures.size(), 9u);
  for (const CodecFixture& f : fixtures) {
    if (f.Rate < 11000) continue;
    SCOPED_TRACE(f.Name);
    YSampleBuffer buffer;
    ReadFlacBytes(buffer, ReadBytes(DataPath(f.Name)));
    const std::vector<int32_t> values = ReadValues<int32_t>(DataPath(f.Name + ".i32"));
    ASSERT_EQ(buffer.GetChannelCount(), f.Channels);
    ASSERT_EQ(buffer.GetFrames(), f.Frames);
    ASSERT_EQ(values.size(), size_t(f.Frames) * size_t(f.Channels));
    EXPECT_EQ(buffer.GetRate(), f.Rate);
    EXPECT_EQ(buffer.GetBits(), f.Bits);
    float peak = 0.0f;
    for (int32_t i = 0; i < f.Frames; ++i) {
      for (int32_t c = 0; c < f.Channels; ++c) {
        const float sample = buffer.GetChannel(c)[i];
        ASSERT_EQ(sample, Expected(values[size_t(i) * size_t(f.Channels) + size_t(c)], f.Bits)) << i << " " << c;
        peak = std::max(peak, std::fabs(sample));
      }
    }
    // Every width reaches the same level: a 12 or 20-bit file is not quieter.
    EXPECT_GT(peak, 0.45f);
  }
}

TEST(YFlacReaderTest, SixteenBitHalfScaleReadsAsOneHalf) {
  YSampleBuffer buffer;
  ReadFlacBytes(buffer, ReadBytes(DataPath("flac-lib-s16-half.flac")));
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
  EXPECT_EQ(buffer.GetChannel(1)[0], -0.5f);
  EXPECT_EQ(buffer.GetRate(), 44100.0);
}

TEST(YFlacReaderTest, RefusedStreams) {
  const Bytes flac = ReadBytes(DataPath("flac-sox-s16-stereo.flac"));
  // STREAMINFO starts at byte 8; byte 20 holds the rate's low bits, the
  // channel count - 1 (bits 3..1) and the top bit of bits - 1.
  Bytes mono = flac;
  mono[20] = uint8_t(mono[20] & ~0x0E);
  Bytes wider = flac;
  wider[20] = uint8_t(wider[20] | 0x01);
  wider[21] = uint8_t((wider[21] & 0x0F) | 0x70);
  struct Case {
    const char* Name;
    Bytes File;
  };
  const Case cases[] = {
      {"8000 Hz", ReadBytes(DataPath("flac-lib-8000hz.flac"))},
      {"not FLAC", ReadBytes(DataPath("wav-s16-stereo.wav"))},
      {"empty", {}},
      {"only the marker", {'f', 'L', 'a', 'C'}},
      // Frames that contradict STREAMINFO are refused, not written past the
      // channels it announced.
      {"frames with more channels than STREAMINFO", mono},
      {"frames with other widths than STREAMINFO", wider},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    YSampleBuffer buffer;
    ExpectRaise([&] { ReadFlacBytes(buffer, c.File); }, CouldNotLoad, 0);
    EXPECT_EQ(buffer.GetChannelPointerCount(), 0);
  }
}

TEST(YFlacReaderTest, FrameLimitCutsTheStream) {
  const Bytes flac = ReadBytes(DataPath("flac-best-s16-stereo.flac"));
  YSampleBuffer whole;
  ReadFlacBytes(whole, flac);
  for (const int32_t limit : {1, 300, 999, 1000, 5000}) {
    SCOPED_TRACE(limit);
    YSampleBuffer buffer;
    ReadFlacBytes(buffer, flac, limit);
    ASSERT_EQ(buffer.GetFrames(), std::min(limit, 1000));
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < buffer.GetFrames(); ++i) ASSERT_EQ(buffer.GetChannel(c)[i], whole.GetChannel(c)[i]);
  }
}

TEST(YFlacReaderTest, MemoryCapRefusesTheDecodedSamples) {
  SetAudioMemoryLimit(4000);
  YSampleBuffer buffer;
  const std::string message =
      StreamTest::RaisedMessage([&] { ReadFlacBytes(buffer, ReadBytes(DataPath("flac-best-s16-stereo.flac"))); });
  SetAudioMemoryLimit(0);
  EXPECT_EQ(message.rfind("Audio file too large to load.", 0), 0u) << message;
}

TEST(YFlacReaderTest, ATruncatedStreamFailsOrKeepsWholeFrames) {
  const Bytes whole = ReadBytes(DataPath("flac-sox-s16-stereo.flac"));
  YSampleBuffer full;
  ReadFlacBytes(full, whole);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    // An exact-size copy: AddressSanitizer sees a read past the cut.
    const Bytes prefix(whole.begin(), whole.begin() + int64_t(cut));
    YSampleBuffer buffer;
    try {
      ReadFlacBytes(buffer, prefix);
    } catch (const YException&) {
      continue;
    }
    ASSERT_EQ(buffer.GetChannelCount(), 2) << cut;
    ASSERT_LT(buffer.GetFrames(), full.GetFrames()) << cut;
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < buffer.GetFrames(); ++i)
        ASSERT_EQ(buffer.GetChannel(c)[i], full.GetChannel(c)[i]) << cut;
  }
}
