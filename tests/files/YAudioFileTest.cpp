#include "files/YAudioFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "files/YSampleBuffer.h"
#include "files/YWaveChunkList.h"
#include "system/StreamTestSupport.h"

using namespace AudioTest;
using StreamTest::ExpectRaise;
using StreamTest::RaisedMessage;
using StreamTest::ToYString;

namespace {

// How the integers of a fixture's raw dump map to the loader's floats.
enum class Mapping { Unsigned8, Signed8, Int16, Int24, Int32, Float32, Float64 };

float MapSample(Mapping mapping, const unsigned char* p) {
  switch (mapping) {
    case Mapping::Unsigned8:
      return float(int32_t(*p) - 127) * 0.007874016f;
    case Mapping::Signed8:
      return float(int8_t(*p)) * (1.0f / 127.0f);
    case Mapping::Int16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return float(v) * 3.0518509e-05f;
    }
    case Mapping::Int24: {
      const int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
      return float(v) * std::bit_cast<float>(uint32_t(0x34000001));
    }
    case Mapping::Int32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return float(double(v) * (1.0 / 2147483647.0));
    }
    case Mapping::Float32: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case Mapping::Float64: {
      double v;
      std::memcpy(&v, p, 8);
      const float f = float(v);
      return f > 100.0f ? 100.0f : f < -100.0f ? -100.0f : f;
    }
  }
  return 0.0f;
}

int32_t WidthOf(Mapping mapping) {
  switch (mapping) {
    case Mapping::Unsigned8:
    case Mapping::Signed8:
      return 1;
    case Mapping::Int16:
      return 2;
    case Mapping::Int24:
      return 3;
    case Mapping::Int32:
    case Mapping::Float32:
      return 4;
    case Mapping::Float64:
      return 8;
  }
  return 1;
}

struct Fixture {
  const char* Name;
  int32_t Channels;
  int32_t Frames;
  double Rate;
  int32_t Bits;
  bool IsFloat;
  Mapping Map;
  float FirstSamples[3];  // channel 0, frames 1 to 3
};

// soxi's view of each file is in fixtures.txt; the samples are sox's raw dumps.
const Fixture Fixtures[] = {
    {"wav-u8-stereo.wav", 2, 300, 8000, 8, false, Mapping::Unsigned8, {0.34645669f, 0.64566929f, 0.87401575f}},
    {"wav-s16-stereo.wav", 2, 300, 8000, 16, false, Mapping::Int16, {0.33875546f, 0.63744011f, 0.86074404f}},
    {"wav-s24-stereo.wav", 2, 300, 8000, 24, false, Mapping::Int24, {0.33873789f, 0.63742407f, 0.86074208f}},
    {"wav-s32-stereo.wav", 2, 300, 8000, 32, false, Mapping::Int32, {0.33873792f, 0.63742399f, 0.86074203f}},
    {"wav-f32-stereo.wav", 2, 600, 8000, 32, true, Mapping::Float32, {0.33873791f, 0.63742399f, 0.86074197f}},
    {"wav-f32-mono.wav", 1, 300, 8000, 32, true, Mapping::Float32, {0.33873791f, 0.63742399f, 0.86074197f}},
    {"wav-f64-stereo.wav", 2, 300, 8000, 64, true, Mapping::Float64, {0.33873792f, 0.63742399f, 0.86074203f}},
    {"wav-ext-s24-stereo.wav", 2, 300, 8000, 24, false, Mapping::Int24, {0.042327886f, 0.079650888f, 0.10757448f}},
    {"wav-ext-f32-3ch.wav", 3, 300, 8000, 32, true, Mapping::Float32, {0.042327881f, 0.079650879f, 0.10757446f}},
    {"aiff-s16-stereo.aiff", 2, 300, 8000, 16, false, Mapping::Int16, {0.33875546f, 0.63744011f, 0.86074404f}},
    {"aiff-s8-mono.aiff", 1, 300, 8000, 8, false, Mapping::Signed8, {0.33858268f, 0.63779528f, 0.86614173f}},
    {"aiff-s24-stereo.aiff", 2, 300, 8000, 24, false, Mapping::Int24, {0.33873789f, 0.63742407f, 0.86074208f}},
    {"aifc-none-s16-mono.aifc", 1, 300, 8000, 16, false, Mapping::Int16, {0.33875546f, 0.63744011f, 0.86074404f}},
    {"aifc-sowt-s16-mono.aifc", 1, 300, 8000, 16, false, Mapping::Int16, {0.042329173f, 0.07965331f, 0.10757775f}},
    {"aifc-fl32-mono.aifc", 1, 300, 8000, 32, true, Mapping::Float32, {0.042327881f, 0.079650879f, 0.10757446f}},
};

YSampleBuffer* LoadFixture(YSampleBuffer& buffer, const std::string& name) {
  LoadAudioFile(buffer, ToYString(DataPath(name).string()));
  return &buffer;
}

// Opens every path as a memory stream over bytes, whatever its name.
YAudioFileOpener MemoryOpener(const Bytes& bytes) {
  return [&bytes](const YString&) -> std::unique_ptr<YStream> {
    auto stream = std::make_unique<YMemoryStream>();
    stream->Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
    return stream;
  };
}

}  // namespace

TEST(LoadAudioFileTest, SoxiAgreesWithTheFixtureTable) {
  std::ifstream manifest(DataPath("fixtures.txt"));
  ASSERT_TRUE(manifest.good());
  std::map<std::string, std::vector<int64_t>> seen;
  std::string line;
  while (std::getline(manifest, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    int64_t rate, channels, bits, frames;
    fields >> name >> rate >> channels >> bits >> frames;
    seen[name] = {rate, channels, bits, frames};
  }
  ASSERT_EQ(seen.size(), std::size(Fixtures));
  for (const Fixture& f : Fixtures) {
    EXPECT_EQ(seen[f.Name], (std::vector<int64_t>{int64_t(f.Rate), f.Channels, f.Bits, f.Frames})) << f.Name;
  }
}

TEST(LoadAudioFileTest, EveryFixtureLoadsSoxsSamples) {
  for (const Fixture& f : Fixtures) {
    SCOPED_TRACE(f.Name);
    YSampleBuffer buffer;
    LoadFixture(buffer, f.Name);
    ASSERT_EQ(buffer.GetChannelCount(), f.Channels);
    ASSERT_EQ(buffer.GetFrames(), f.Frames);
    EXPECT_EQ(buffer.GetRate(), f.Rate);
    EXPECT_EQ(buffer.GetBits(), f.Bits);
    EXPECT_EQ(buffer.IsFloatSource(), f.IsFloat);
    for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(buffer.GetChannel(0)[i + 1], f.FirstSamples[i], 2e-7f) << i;

    const Bytes raw = ReadBytes(DataPath(std::string(f.Name) + ".raw"));
    const int32_t width = WidthOf(f.Map);
    ASSERT_EQ(int64_t(raw.size()), int64_t(f.Channels) * f.Frames * width);
    int32_t mismatches = 0;
    for (int32_t frame = 0; frame < f.Frames; ++frame)
      for (int32_t c = 0; c < f.Channels; ++c) {
        const float expected = MapSample(f.Map, raw.data() + (int64_t(frame) * f.Channels + c) * width);
        if (buffer.GetChannel(c)[frame] != expected && ++mismatches < 5) {
          ADD_FAILURE() << "channel " << c << " frame " << frame << ": " << buffer.GetChannel(c)[frame]
                        << " != " << expected;
        }
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(LoadAudioFileTest, TwentyFourBitAiffGivesTheFloatsOfTheSameWav) {
  YSampleBuffer wav, aiff;
  LoadFixture(wav, "wav-s24-stereo.wav");
  LoadFixture(aiff, "aiff-s24-stereo.aiff");
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t f = 0; f < 300; ++f) ASSERT_EQ(wav.GetChannel(c)[f], aiff.GetChannel(c)[f]) << c << " " << f;
}

TEST(LoadAudioFileTest, HandBuiltWavFixturesKeepTheirChunks) {
  const float expected[] = {0, 1000, -1000, 32767, -32768, 12345, -12345};
  for (const char* name : {"wav-hand-odd-chunk.wav", "wav-hand-smpl-loop.wav"}) {
    SCOPED_TRACE(name);
    YSampleBuffer buffer;
    LoadFixture(buffer, name);
    ASSERT_EQ(buffer.GetFrames(), 7);
    EXPECT_EQ(buffer.GetRate(), 22050.0);
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(buffer.GetChannel(0)[i], expected[i] * 3.0518509e-05f);
  }
  YSampleBuffer buffer;
  LoadFixture(buffer, "wav-hand-smpl-loop.wav");
  const YWaveChunkList* chunks = buffer.GetCustomChunks();
  ASSERT_NE(chunks, nullptr);
  EXPECT_EQ(chunks->GetCount(), 2);
  EXPECT_TRUE(chunks->HasSmpl());
  EXPECT_TRUE(chunks->HasLoop());
  EXPECT_TRUE(chunks->HasInst());
  EXPECT_EQ(chunks->GetSmplValue(7), 1u);
  EXPECT_EQ(chunks->GetLoopValue(0), 7u);
  EXPECT_EQ(chunks->GetLoopValue(2), 2u);
  EXPECT_EQ(chunks->GetLoopValue(3), 5u);
  EXPECT_EQ(chunks->GetInst()[4], 127);
}

TEST(LoadAudioFileTest, ExtensionPicksTheReader) {
  const Bytes wav = ReadBytes(DataPath("wav-s16-stereo.wav"));
  const Bytes aiff = ReadBytes(DataPath("aiff-s16-stereo.aiff"));
  const Bytes aifc = ReadBytes(DataPath("aifc-none-s16-mono.aifc"));
  const Bytes yaf = ReadBytes(DataPath("yaf-hand-stereo.yaf"));
  const Bytes flac = ReadBytes(DataPath("flac-best-s16-stereo.flac"));
  const Bytes mp3 = ReadBytes(DataPath("mp3-mono.mp3"));
  const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
  struct Case {
    const char* Path;
    const Bytes* File;
    int32_t Channels;     // 0: the load fails
    std::string Message;  // of the failure
  };
  const std::string notAiff = "Invalid file contents. The stream is not an AIFF standard file.";
  const std::string notRiff = "Invalid file contents. The stream is not a RIFF standard file.";
  const Case cases[] = {
      {"/s/loop.WAV", &wav, 2, ""},
      {"/s/loop.wav", &wav, 2, ""},
      {"/s/loop.aiff", &aiff, 2, ""},
      {"/s/loop.AIFC", &aifc, 1, ""},
      {"/s/loop.Aif", &aiff, 2, ""},
      {"/s/loop.yaf", &yaf, 2, ""},
      {"/s/loop.dat", &wav, 2, ""},
      {"/s/loop.dat", &aifc, 1, ""},
      {"/s/loop.dat", &yaf, 2, ""},
      {"/s/v1.0/loop", &aiff, 2, ""},
      {"C:\\s.x\\loop", &wav, 2, ""},
      // The chosen reader's own message, never "Unknown audio format".
      {"/s/loop.wav", &aiff, 0, notRiff},
      {"/s/loop.aiff", &wav, 0, notAiff},
      {"/s/loop.yaf", &wav, 0, "Invalid file contents. Invalid YAF header."},
      {"/s/loop.flac", &flac, 2, ""},
      {"/s/loop.FLAC", &wav, 0, "Could not load FLAC file."},
      {"/s/loop.dat", &flac, 2, ""},
      {"/s/loop.mp3", &mp3, 1, ""},
      {"/s/loop.mpg", &mp3, 1, ""},
      {"/s/loop.MPEG", &mp3, 1, ""},
      // MP3 is probed only for "mpg" and "mpeg".
      {"/s/loop.dat", &mp3, 0, "Unknown audio format /s/loop.dat."},
      {"/s/loop.dat", &text, 0, "Unknown audio format /s/loop.dat."},
      {"/s/v1.0/loop", &text, 0, "Unknown audio format /s/v1.0/loop."},
      // The MP3 reader finds no frame in it: the chain reports an empty file.
      {"/s/loop.mpeg", &text, 0, "Empty audio file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    YSampleBuffer buffer;
    const std::string message =
        RaisedMessage([&] { LoadAudioFile(buffer, ToYString(c.Path), MemoryOpener(*c.File)); });
    EXPECT_EQ(message, c.Message);
    if (c.Channels > 0) {
      EXPECT_EQ(buffer.GetChannelCount(), c.Channels);
    }
  }
}

TEST(LoadAudioFileTest, MissingFilesAndEmptyFiles) {
  StreamTest::TempFolder folder;
  const std::string missing = folder.File("missing.wav");
  int32_t code = -1;
  YSampleBuffer buffer;
  const std::string message = RaisedMessage([&] { LoadAudioFile(buffer, ToYString(missing)); }, &code);
  EXPECT_NE(message.find("missing.wav"), std::string::npos);
  EXPECT_EQ(code, 257);
  ExpectRaise([&] { LoadAudioFile(buffer, ToYString(folder.File("missing.dat"))); },
              "Unknown audio format " + folder.File("missing.dat") + ".", 0);

  // A WAV without samples is empty: the probing chain says so, the WAV reader does not.
  const Bytes header = Riff({WavChunk("fmt ", FmtPayload(1, 1, 8000, 16))});
  StreamTest::WriteFile(folder.File("empty.wav"), std::string(header.begin(), header.end()));
  StreamTest::WriteFile(folder.File("empty.sample"), std::string(header.begin(), header.end()));
  LoadAudioFile(buffer, ToYString(folder.File("empty.wav")));
  EXPECT_EQ(buffer.GetFrames(), 0);
  ExpectRaise([&] { LoadAudioFile(buffer, ToYString(folder.File("empty.sample"))); }, "Empty audio file.", 0);
}

TEST(LoadAudioFileTest, TruncatedFixturesFailOrLoadOnlyWholeFrames) {
  std::vector<std::string> names;
  for (const Fixture& f : Fixtures) names.push_back(f.Name);
  names.insert(names.end(), {"wav-hand-odd-chunk.wav", "wav-hand-smpl-loop.wav", "yaf-hand-stereo.yaf"});
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Bytes whole = ReadBytes(DataPath(name));
    YSampleBuffer full;
    LoadAudioFile(full, ToYString("/probe/" + name), MemoryOpener(whole));
    for (size_t cut = 0; cut < whole.size(); ++cut) {
      // An exact-size copy: AddressSanitizer sees a read past the cut.
      const Bytes prefix(whole.begin(), whole.begin() + int64_t(cut));
      YSampleBuffer buffer;
      try {
        LoadAudioFile(buffer, ToYString("/probe/file"), MemoryOpener(prefix));
      } catch (const YException&) {
        continue;
      }
      ASSERT_EQ(buffer.GetChannelCount(), full.GetChannelCount()) << cut;
      ASSERT_LE(buffer.GetFrames(), full.GetFrames()) << cut;
      for (int32_t c = 0; c < buffer.GetChannelCount(); ++c)
        for (int32_t f = 0; f < buffer.GetFrames(); ++f)
          ASSERT_EQ(buffer.GetChannel(c)[f], full.GetChannel(c)[f]) << cut << " " << c << " " << f;
    }
  }
}

TEST(LoadAudioFileTest, MemoryCapRefusesLargeFiles) {
  const Bytes wav = ReadBytes(DataPath("wav-s16-stereo.wav"));
  SetAudioMemoryLimit(1000);
  YSampleBuffer buffer;
  const std::string message = RaisedMessage([&] { LoadAudioFile(buffer, "x.wav", MemoryOpener(wav)); });
  SetAudioMemoryLimit(0);
  EXPECT_EQ(message, "Audio file too large to load. Its samples need 2432 bytes; the limit is 1000 bytes.");
  EXPECT_EQ(buffer.GetChannelPointerCount(), 0);
}

TEST(LoadAudioFileTest, DefaultSampleRootIsBesideTheProgramsFolder) {
  EXPECT_EQ(StreamTest::Narrow(GetDefaultSampleRoot()), "/usr/Samples");
}
