#include "files/YMp3Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "files/YSampleBuffer.h"
#include "system/StreamTestSupport.h"

using namespace AudioTest;

namespace {

constexpr int32_t BlockFrames = 1152;

void ReadMp3Bytes(YSampleBuffer& buffer, const Bytes& bytes, int32_t maxFrames = INT32_MAX) {
  ByteStream stream(bytes);
  ReadMp3File(buffer, stream.Stream, maxFrames);
}

}  // namespace

// lame's files decode as mpg123 decodes them, within 2e-4 a sample (libmad
// computes in fixed point, mpg123 in floating point).
TEST(YMp3ReaderTest, FixturesMatchMpg123) {
  const std::vector<CodecFixture> fixtures = CodecFixtures("mp3-");
  ASSERT_EQ(fixtures.size(), 2u);
  for (const CodecFixture& f : fixtures) {
    SCOPED_TRACE(f.Name);
    YSampleBuffer buffer;
    ReadMp3Bytes(buffer, ReadBytes(DataPath(f.Name)));
    const std::vector<float> reference = ReadValues<float>(DataPath(f.Name + ".f32"));
    ASSERT_EQ(buffer.GetChannelCount(), f.Channels);
    ASSERT_EQ(buffer.GetFrames(), f.Frames);
    EXPECT_EQ(buffer.GetFrames() % BlockFrames, 0);
    EXPECT_EQ(buffer.GetRate(), f.Rate);
    for (int32_t i = 0; i < f.Frames; ++i) {
      for (int32_t c = 0; c < f.Channels; ++c) {
        const float expected = std::clamp(reference[size_t(i) * size_t(f.Channels) + size_t(c)], -1.0f, 1.0f);
        ASSERT_NEAR(buffer.GetChannel(c)[i], expected, 2e-4) << i << " " << c;
      }
    }
  }
}

TEST(YMp3ReaderTest, FullScaleClampsToExactlyOne) {
  // Channel 1 of the stereo fixture is a full-scale square: its ripple passes 1.
  YSampleBuffer buffer;
  ReadMp3Bytes(buffer, ReadBytes(DataPath("mp3-stereo.mp3")));
  const float* square = buffer.GetChannel(1);
  EXPECT_EQ(*std::max_element(square, square + buffer.GetFrames()), 1.0f);
  EXPECT_EQ(*std::min_element(square, square + buffer.GetFrames()), -1.0f);
}

TEST(YMp3ReaderTest, DamagedFrameIsSkipped) {
  const Bytes whole = ReadBytes(DataPath("mp3-stereo.mp3"));
  YSampleBuffer full;
  ReadMp3Bytes(full, whole);
  Bytes damaged = whole;
  // Overwrites a frame in the middle of the file, its header included.
  std::fill(damaged.begin() + int64_t(whole.size() / 2) - 300, damaged.begin() + int64_t(whole.size() / 2) + 100,
            0x55);
  YSampleBuffer buffer;
  ReadMp3Bytes(buffer, damaged);
  EXPECT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_GT(buffer.GetFrames(), 0);
  EXPECT_LT(buffer.GetFrames(), full.GetFrames());
  EXPECT_EQ(buffer.GetFrames() % BlockFrames, 0);
  // The frames before the damage are unchanged.
  for (int32_t i = 0; i < BlockFrames; ++i) ASSERT_EQ(buffer.GetChannel(0)[i], full.GetChannel(0)[i]) << i;
}

TEST(YMp3ReaderTest, ChannelModeChangePadsTheShorterChannel) {
  const Bytes mono = ReadBytes(DataPath("mp3-mono.mp3"));
  const Bytes stereo = ReadBytes(DataPath("mp3-stereo.mp3"));
  YSampleBuffer monoAlone, stereoAlone;
  ReadMp3Bytes(monoAlone, mono);
  ReadMp3Bytes(stereoAlone, stereo);
  const int32_t monoFrames = monoAlone.GetFrames(), stereoFrames = stereoAlone.GetFrames();

  // Mono, then stereo: two channels; channel 1 is silent while the stream was mono.
  YSampleBuffer buffer;
  ReadMp3Bytes(buffer, Join({mono, stereo}));
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  ASSERT_EQ(buffer.GetFrames(), monoFrames + stereoFrames);
  for (int32_t i = 0; i < monoFrames; ++i) {
    ASSERT_EQ(buffer.GetChannel(0)[i], monoAlone.GetChannel(0)[i]) << i;
    ASSERT_EQ(buffer.GetChannel(1)[i], 0.0f) << i;
  }
  // Stereo, then mono: the last block's one channel.
  ReadMp3Bytes(buffer, Join({stereo, mono}));
  ASSERT_EQ(buffer.GetChannelCount(), 1);
  ASSERT_EQ(buffer.GetFrames(), monoFrames + stereoFrames);
}

TEST(YMp3ReaderTest, LimitsAndNonMpegData) {
  const Bytes stereo = ReadBytes(DataPath("mp3-stereo.mp3"));
  YSampleBuffer full;
  ReadMp3Bytes(full, stereo);
  YSampleBuffer buffer;
  ReadMp3Bytes(buffer, stereo, 1000);
  ASSERT_EQ(buffer.GetFrames(), 1000);
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(buffer.GetChannel(1)[i], full.GetChannel(1)[i]) << i;

  // The in-memory copy obeys the loaders' cap.
  SetAudioMemoryLimit(1000);
  const std::string message = StreamTest::RaisedMessage([&] { ReadMp3Bytes(buffer, stereo); });
  SetAudioMemoryLimit(0);
  EXPECT_EQ(message.rfind("Audio file too large to load.", 0), 0u) << message;

  // Data that holds no MPEG frame decodes to nothing and raises nothing.
  YSampleBuffer text;
  text.SetRate(22050.0);
  ReadMp3Bytes(text, Bytes(5000, 'x'));
  EXPECT_EQ(text.GetFrames(), 0);
  EXPECT_EQ(text.GetRate(), 22050.0);
}
