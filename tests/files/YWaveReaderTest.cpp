#include "files/YWaveReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "files/YAudioFileSupport.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveChunkList.h"
#include "system/StreamTestSupport.h"
#include "system/TestByteStream.h"

namespace ywavereader_test {

using namespace AudioTest;
using StreamTest::RaisedMessage;

namespace {

constexpr float Scale16 = 3.0518509e-05f;

void ReadWav(YSampleBuffer& buffer, const Bytes& bytes) {
  ByteStream stream(bytes);
  ReadWaveStream(buffer, stream.Stream);
}

// Remembers the size of every read.
class RecordingStream : public TestByteStream {
 public:
  using TestByteStream::TestByteStream;
  int64_t Read(void* buffer, int64_t count) override {
    Reads.push_back(count);
    return TestByteStream::Read(buffer, count);
  }
  std::vector<int64_t> Reads;
};

Bytes Fmt16(int channels = 1, int bits = 16) { return WavChunk("fmt ", FmtPayload(1, channels, 8000, bits)); }
Bytes Data(const Bytes& samples, int64_t size = -1) { return WavChunk("data", samples, size); }
Bytes Header(const char* riff, const char* wave) {
  Bytes out;
  PutId(out, riff);
  PutLittle(out, 100, 4);
  PutId(out, wave);
  return out;
}

}  // namespace

TEST(YWaveReaderTest, DamagedHeadersRaiseTheirMessages) {
  const Bytes two = Samples<int16_t>({1, 2});
  const Bytes riff = Header("RIFF", "WAVE");
  const Bytes fmt = Fmt16();
  const std::string prefix = "Invalid file contents. ";
  ExpectDamagedFiles(
      {
          {"eleven bytes", Bytes(riff.begin(), riff.begin() + 11), prefix + "No WAVe header found.", 256},
          {"not RIFF", Join({Header("RIFX", "WAVE"), Fmt16(), Data(two)}),
           prefix + "The stream is not a RIFF standard file.", 256},
          {"not WAVE", Join({Header("RIFF", "AVI "), Fmt16(), Data(two)}), prefix + "Note a WAVe file.", 256},
          {"short identifier", Join({riff, {'f', 'm'}}), prefix + "No chunk identifier found.", 256},
          {"short fmt", Join({riff, Bytes(fmt.begin(), fmt.begin() + 14)}), prefix + "No format chunk found.", 256},
          {"format tag 2", Join({riff, WavChunk("fmt ", FmtPayload(2, 1, 8000, 16)), Data(two)}),
           prefix + "Invalid WAVe file format tag contents.", 256},
          {"no channels", Join({riff, Fmt16(0), Data(two)}), prefix + "Invalid WAVe sample format.", 256},
          {"4-bit samples", Join({riff, Fmt16(1, 4), Data(two)}), prefix + "Invalid WAVe sample format.", 256},
          {"fmt of 8 bytes", Join({riff, WavChunk("fmt ", FmtPayload(1, 1, 8000, 16), 8), Data(two)}),
           prefix + "Invalid WAVe sample format.", 256},
          {"data before fmt", Join({riff, Data(two), Fmt16()}), prefix + "No format chunk found.", 256},
          {"short data length", Join({riff, Fmt16(), {'d', 'a', 't', 'a', 4, 0}}),
           prefix + "No data chunk length found.", 256},
          {"empty data", Join({riff, Fmt16(), Data({})}), prefix + "Invalid data chunk length.", 256},
          {"negative data", Join({riff, Fmt16(), Data(two, 0x80000000)}), prefix + "Invalid data chunk length.", 256},
          {"short chunk length", Join({riff, Fmt16(), {'L', 'I', 'S', 'T', 1}}),
           prefix + "No unknown chunk length found.", 256},
          {"negative chunk length", Join({riff, Fmt16(), WavChunk("LIST", {}, 0xFFFFFFFD), Data(two)}),
           prefix + "Invalid unknown chunk length.", 256},
          {"data beyond the file", Join({riff, Fmt16(), Data(two, 6)}), prefix + "Could not load WAV samples.", 256},
          {"12-bit samples", Join({riff, Fmt16(1, 12), Data(two)}), "Invalid source bitrate.", 0},
      },
      ReadWav);
}

TEST(YWaveReaderTest, FilesWithoutSamplesGiveAnEmptyBuffer) {
  const Bytes files[] = {Header("RIFF", "WAVE"), Join({Header("RIFF", "WAVE"), Fmt16(2)}),
                         Join({Header("RIFF", "WAVE"), Fmt16(2), WavChunk("LIST", {1, 2, 3})})};
  for (const Bytes& file : files) {
    YSampleBuffer buffer;
    buffer.Allocate(1, 10);
    ReadWav(buffer, file);
    EXPECT_EQ(buffer.GetFrames(), 0);
    EXPECT_EQ(buffer.GetChannelPointerCount(), 0);
  }
}

TEST(YWaveReaderTest, FormatChunksOfEveryLengthAreSkippedToTheNextChunk) {
  struct Case {
    const char* Name;
    Bytes Fmt;
  };
  const Case cases[] = {
      {"16 bytes", WavChunk("fmt ", FmtPayload(1, 2, 44100, 16))},
      {"18 bytes with cbSize", WavChunk("fmt ", FmtPayload(1, 2, 44100, 16, 0))},
      {"40 bytes extensible", WavChunk("fmt ", FmtPayload(0xFFFE, 2, 44100, 16, 22))},
      {"odd length with pad", WavChunk("fmt ", Join({FmtPayload(1, 2, 44100, 16, 0), {7}}))},
  };
  for (const Case& c : cases) {
    YSampleBuffer buffer;
    ReadWav(buffer, Riff({c.Fmt, WavChunk("odd ", {1, 2, 3}), Data(Samples<int16_t>({100, -100, 32767, -32767}))}));
    ASSERT_EQ(buffer.GetChannelCount(), 2) << c.Name;
    ASSERT_EQ(buffer.GetFrames(), 2) << c.Name;
    EXPECT_EQ(buffer.GetRate(), 44100.0) << c.Name;
    EXPECT_FALSE(buffer.IsFloatSource()) << c.Name;
    EXPECT_EQ(buffer.GetChannel(1)[0], -100 * Scale16) << c.Name;
    EXPECT_EQ(buffer.GetChannel(0)[1], 1.0f) << c.Name;
  }
}

TEST(YWaveReaderTest, ExtensibleFloatSubFormatReadsFloats) {
  YSampleBuffer buffer;
  ReadWav(buffer,
          Riff({WavChunk("fmt ", FmtPayload(0xFFFE, 2, 48000, 32, 22, 3)), Data(Samples<float>({0.5f, -0.25f}))}));
  EXPECT_TRUE(buffer.IsFloatSource());
  EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
  EXPECT_EQ(buffer.GetChannel(1)[0], -0.25f);
}

TEST(YWaveReaderTest, TwentyFourBitStereoOfAThousandFrames) {
  Bytes samples;
  for (int32_t f = 0; f < 1000; ++f) {
    PutLittle(samples, uint32_t(f * 8000), 3);
    PutLittle(samples, uint32_t(-f * 8000), 3);
  }
  YSampleBuffer buffer;
  ReadWav(buffer, Riff({WavChunk("fmt ", FmtPayload(1, 2, 96000, 24)), Data(samples)}));
  EXPECT_EQ(buffer.GetChannelCount(), 2);
  EXPECT_EQ(buffer.GetFrames(), 1000);
  EXPECT_EQ(buffer.GetBits(), 24);
  EXPECT_FALSE(buffer.IsFloatSource());
  EXPECT_EQ(buffer.GetChannel(0)[999], float(999 * 8000) * 1.1920930e-07f);
  EXPECT_EQ(buffer.GetChannel(1)[999], float(-999 * 8000) * 1.1920930e-07f);
}

TEST(YWaveReaderTest, FloatStereoIsReadInBlocksOf512Frames) {
  std::vector<float> values(2 * 1300);
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(i) * 0.001f;
  Bytes samples(values.size() * 4);
  std::memcpy(samples.data(), values.data(), samples.size());
  const Bytes file = Riff({WavChunk("fmt ", FmtPayload(3, 2, 48000, 32)), Data(samples)});
  RecordingStream stream(file);
  YSampleBuffer buffer;
  buffer.ReadWave(stream);
  ASSERT_EQ(buffer.GetFrames(), 1300);
  EXPECT_TRUE(buffer.IsFloatSource());
  const std::vector<int64_t> tail(stream.Reads.end() - 3, stream.Reads.end());
  EXPECT_EQ(tail, (std::vector<int64_t>{512 * 8, 512 * 8, 276 * 8}));
  EXPECT_EQ(buffer.GetChannel(0)[1299], values[2 * 1299]);
  EXPECT_EQ(buffer.GetChannel(1)[1299], values[2 * 1299 + 1]);
}

TEST(YWaveReaderTest, SamplerChunkWithOneLoopIsKeptAndABigChunkEndsThePass) {
  Bytes smpl;
  for (uint32_t v : {0u, 0u, 22675u, 60u, 0u, 0u, 0u, 1u, 0u}) PutLittle(smpl, v, 4);
  for (uint32_t v : {7u, 0u, 100u, 900u, 0u, 0u}) PutLittle(smpl, v, 4);
  ASSERT_EQ(smpl.size(), 60u);
  const Bytes inst = {60, 0, 0, 0, 127, 1, 127};
  const Bytes file = Riff({Fmt16(), Data(Samples<int16_t>({1, 2, 3})), WavChunk("smpl", smpl),
                           WavChunk("junk", Bytes(2 << 20, 0)), WavChunk("inst", inst)});
  YSampleBuffer buffer;
  ReadWav(buffer, file);
  EXPECT_EQ(buffer.GetFrames(), 3);
  const YWaveChunkList* chunks = buffer.GetCustomChunks();
  ASSERT_NE(chunks, nullptr);
  ASSERT_EQ(chunks->GetCount(), 1);
  const YBuffer& kept = chunks->GetChunk(0);
  ASSERT_EQ(kept.GetSize(), 68);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.GetData()), 4), "smpl");
  EXPECT_EQ(LoadLittle32(kept.GetData() + 4), 60u);
  EXPECT_TRUE(chunks->HasSmpl());
  EXPECT_TRUE(chunks->HasLoop());
  EXPECT_FALSE(chunks->HasInst());  // it came after the 2 MB chunk
  EXPECT_EQ(chunks->GetSmplValue(3), 60u);
  EXPECT_EQ(chunks->GetLoopValue(2), 100u);
  EXPECT_EQ(chunks->GetLoopValue(3), 900u);
}

TEST(YWaveReaderTest, ChunksAfterAnOddDataChunkAndAShortLastChunk) {
  const Bytes inst = {61, 2, 3, 4, 5, 6, 7};
  // 8-bit mono, three samples: "data" is odd and padded.
  const Bytes file = Riff({Fmt16(1, 8), Data({128, 129, 130}), WavChunk("inst", inst)});
  YSampleBuffer buffer;
  ReadWav(buffer, file);
  ASSERT_NE(buffer.GetCustomChunks(), nullptr);
  ASSERT_TRUE(buffer.GetCustomChunks()->HasInst());
  EXPECT_EQ(buffer.GetCustomChunks()->GetInst()[0], 61);
  EXPECT_EQ(buffer.GetChannel(0)[2], 3 * 0.007874016f);

  // A last chunk cut short is not kept; its missing bytes are never read.
  Bytes cut = Riff({Fmt16(), Data(Samples<int16_t>({5})), WavChunk("LIST", Bytes(20, 9))});
  cut.erase(cut.end() - 5, cut.end());
  YSampleBuffer other;
  ReadWav(other, cut);
  EXPECT_EQ(other.GetFrames(), 1);
  EXPECT_EQ(other.GetCustomChunks()->GetCount(), 0);
}

TEST(YWaveReaderTest, ChunkPassLeavesTheStreamAtTheSamples) {
  const Bytes file = Riff({Fmt16(), WavChunk("LIST", {1, 2}), Data(Samples<int16_t>({5, 6}))});
  ByteStream stream(file);
  YWaveChunkList list;
  list.Read(stream.Stream);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(stream.Stream.GetPosition(), int64_t(file.size()) - 4 - 4);
}

}  // namespace ywavereader_test
