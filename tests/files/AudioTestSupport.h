#pragma once
// Builders of small WAV, AIFF and YAF images for the reader tests, and access
// to the checked-in fixtures of tests/files/data/ (made by
// tools/make_audio_fixtures.py).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "TestData.h"
#include "files/YSampleBuffer.h"
#include "system/StreamTestSupport.h"
#include "system/YMemoryStream.h"

namespace AudioTest {

using Bytes = std::vector<unsigned char>;

inline void PutLittle(Bytes& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutBig(Bytes& out, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}
inline void PutId(Bytes& out, const char* id) { out.insert(out.end(), id, id + 4); }
inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// ---- WAV ----

// A RIFF chunk with its pad byte; `size` replaces the true size when given.
inline Bytes WavChunk(const char* id, const Bytes& payload, int64_t size = -1) {
  Bytes out;
  PutId(out, id);
  PutLittle(out, uint64_t(size >= 0 ? size : int64_t(payload.size())), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2) out.push_back(0);
  return out;
}
inline Bytes Riff(std::initializer_list<Bytes> chunks) {
  Bytes body;
  PutId(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out;
  PutId(out, "RIFF");
  PutLittle(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
// The "fmt " payload: 16 bytes, 18 with extra 0 (cbSize), 40 with extra 22
// (the extensible form, whose sub-format starts with subTag).
inline Bytes FmtPayload(uint16_t tag, int channels, int rate, int bits, int extra = -1, uint16_t subTag = 1) {
  Bytes out;
  const int block = channels * bits / 8;
  PutLittle(out, tag, 2);
  PutLittle(out, uint64_t(channels), 2);
  PutLittle(out, uint64_t(rate), 4);
  PutLittle(out, uint64_t(rate * block), 4);
  PutLittle(out, uint64_t(block), 2);
  PutLittle(out, uint64_t(bits), 2);
  if (extra >= 0) PutLittle(out, uint64_t(extra), 2);
  if (extra == 22) {
    PutLittle(out, uint64_t(bits), 2);  // valid bits
    PutLittle(out, 3, 4);               // channel mask
    PutLittle(out, subTag, 2);          // sub-format: tag, then the fixed GUID tail
    const unsigned char tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.insert(out.end(), tail, tail + 14);
  }
  return out;
}
template <typename T>
Bytes Samples(std::initializer_list<T> values) {
  Bytes out(values.size() * sizeof(T));
  std::memcpy(out.data(), std::data(values), out.size());
  return out;
}
inline Bytes Int24(std::initializer_list<int32_t> values) {
  Bytes out;
  for (int32_t v : values) PutLittle(out, uint32_t(v), 3);
  return out;
}
// A plain 16-bit PCM WAV of the given interleaved samples.
inline Bytes Wav16(int channels, int rate, std::initializer_list<int16_t> samples) {
  return Riff({WavChunk("fmt ", FmtPayload(1, channels, rate, 16)), WavChunk("data", Samples<int16_t>(samples))});
}

// ---- AIFF ----

inline Bytes AiffChunk(const char* id, const Bytes& payload, int64_t size = -1) {
  Bytes out;
  PutId(out, id);
  PutBig(out, uint64_t(size >= 0 ? size : int64_t(payload.size())), 4);
  out.insert(out.end(), payload.begin(), payload.end());
  if (payload.size() % 2) out.push_back(0);
  return out;
}
inline Bytes Form(const char* type, std::initializer_list<Bytes> chunks) {
  Bytes body;
  PutId(body, type);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out;
  PutId(out, "FORM");
  PutBig(out, body.size(), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
// The 80-bit extended form of a positive whole rate.
inline Bytes Extended(double rate) {
  Bytes out;
  int exponent = 0;
  const double mantissa = std::frexp(rate, &exponent);  // rate = mantissa * 2^exponent, mantissa in [0.5, 1)
  const uint64_t bits = uint64_t(std::ldexp(mantissa, 64));
  PutBig(out, uint64_t(exponent - 1 + 16383), 2);
  PutBig(out, bits, 8);
  return out;
}
inline Bytes CommPayload(int channels, int frames, int bits, const Bytes& rate, const char* compression = nullptr) {
  Bytes out;
  PutBig(out, uint64_t(channels), 2);
  PutBig(out, uint64_t(frames), 4);
  PutBig(out, uint64_t(bits), 2);
  out.insert(out.end(), rate.begin(), rate.end());
  if (compression) {
    PutId(out, compression);
    out.push_back(0);  // empty name (a Pascal string with its pad)
    out.push_back(0);
  }
  return out;
}
inline Bytes SsndPayload(const Bytes& data, uint32_t offset = 0) {
  Bytes out;
  PutBig(out, offset, 4);
  PutBig(out, 0, 4);
  out.insert(out.end(), offset, 0xEE);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
template <typename T>
Bytes BigSamples(std::initializer_list<T> values) {
  Bytes out;
  for (T v : values) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof(T));
    PutBig(out, bits, int(sizeof(T)));
  }
  return out;
}

// ---- YAF ----

inline Bytes Yaf(int32_t rate, int32_t channels, int32_t frames, float scale, std::initializer_list<int32_t> samples) {
  Bytes out;
  PutId(out, "YAF1");
  out.insert(out.end(), 32, 0);
  PutLittle(out, uint32_t(rate), 4);
  PutLittle(out, uint32_t(channels), 4);
  PutLittle(out, uint32_t(frames), 4);
  uint32_t scaleBits = 0;
  std::memcpy(&scaleBits, &scale, 4);
  PutLittle(out, scaleBits, 4);
  out.insert(out.end(), 8, 0);
  for (int32_t v : samples) PutLittle(out, uint32_t(v), 4);
  return out;
}

// ---- fixtures ----

inline std::filesystem::path DataPath(const std::string& name) { return TestSourcePath("tests/files/data") / name; }
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A line of codec_fixtures.txt: a FLAC or MP3 fixture and its shape.
struct CodecFixture {
  std::string Name;
  int32_t Rate = 0;
  int32_t Channels = 0;
  int32_t Bits = 0;
  int32_t Frames = 0;
};

// The fixtures of codec_fixtures.txt whose names start with prefix.
inline std::vector<CodecFixture> CodecFixtures(const std::string& prefix) {
  std::ifstream table(DataPath("codec_fixtures.txt"));
  std::vector<CodecFixture> fixtures;
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#' || line.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream fields(line);
    CodecFixture f;
    fields >> f.Name >> f.Rate >> f.Channels >> f.Bits >> f.Frames;
    fixtures.push_back(f);
  }
  return fixtures;
}

// The little-endian values of a fixture's .i32 or .f32 dump.
template <typename T>
std::vector<T> ReadValues(const std::filesystem::path& path) {
  const Bytes bytes = ReadBytes(path);
  std::vector<T> values(bytes.size() / sizeof(T));
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// A damaged file and what reading it must raise.
struct DamagedFile {
  const char* Name;
  Bytes File;
  std::string Message;
  int32_t Code;
};

// Reads each file with read(buffer, bytes) and checks the message and code it
// raises, and that no sample memory is left allocated for it.
template <typename Read>
void ExpectDamagedFiles(const std::vector<DamagedFile>& files, Read&& read) {
  for (const DamagedFile& f : files) {
    YSampleBuffer buffer;
    int32_t code = -1;
    EXPECT_EQ(StreamTest::RaisedMessage([&] { read(buffer, f.File); }, &code), f.Message) << f.Name;
    EXPECT_EQ(code, f.Code) << f.Name;
    EXPECT_EQ(buffer.GetChannelPointerCount(), 0) << f.Name;
  }
}

// A read-only memory stream over bytes that outlive it.
struct ByteStream {
  explicit ByteStream(const Bytes& bytes) {
    Stream.Attach(static_cast<const void*>(bytes.data()), int64_t(bytes.size()));
  }
  YMemoryStream Stream;
};

}  // namespace AudioTest
