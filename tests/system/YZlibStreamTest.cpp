#include "system/YZlibStream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <random>
#include <vector>

#include "core/YException.h"
#include "kernels/KernelTable.h"
#include "system/TestByteStream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Text-like bytes that compress well, with a little noise so that the
// compressor has real work to do.
Bytes MakeData(size_t size, uint32_t seed = 1) {
  static const char words[] = "gain ratio attack release threshold knee makeup ";
  std::mt19937 random(seed);
  Bytes data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = (random() % 16 == 0) ? uint8_t(random()) : uint8_t(words[i % (sizeof(words) - 1)]);
  return data;
}

Bytes Compress(const Bytes& data, int32_t quality = 100, bool scramble = false) {
  TestByteStream target;
  YZlibStream zlib;
  zlib.Open(&target, true, quality);
  zlib.SetScramble(scramble);
  zlib.Write(data.data(), int64_t(data.size()));
  zlib.Finish();
  zlib.Close();
  return target.Bytes;
}

Bytes ReadAll(YZlibStream& zlib, int64_t piece) {
  Bytes result;
  Bytes buffer(static_cast<size_t>(piece));
  for (;;) {
    const int64_t got = zlib.Read(buffer.data(), piece);
    result.insert(result.end(), buffer.begin(), buffer.begin() + got);
    if (got < piece) break;
  }
  return result;
}

Bytes Decompress(const Bytes& compressed, int64_t piece = 65536, bool scramble = false) {
  TestByteStream source(compressed);
  YZlibStream zlib;
  zlib.Open(&source, false, 100);
  zlib.SetScramble(scramble);
  Bytes result = ReadAll(zlib, piece);
  EXPECT_TRUE(zlib.IsEnd());
  EXPECT_EQ(zlib.GetPosition(), int64_t(result.size()));
  return result;
}

// zlib's own one-call decompression, with a known upper bound for the output.
int SystemUncompress(const Bytes& compressed, size_t expectedSize, Bytes& out) {
  out.assign(expectedSize + 16, 0);
  uLongf length = uLongf(out.size());
  const int result = uncompress(out.data(), &length, compressed.data(), uLong(compressed.size()));
  out.resize(length);
  return result;
}

// Runs body and returns the code of the YException it raises (-1 when none).
template <typename Body>
int32_t RaisedCode(Body body, YString* message = nullptr) {
  try {
    body();
  } catch (const YException& e) {
    if (message) *message = e.GetMessage();
    return e.GetCode();
  }
  return -1;
}

const size_t kSizes[] = {0, 1, 100, 4095, 4096, 4097, 70000, 300000};

TEST(YZlibStreamTest, SystemZlibInflatesWhatTheStreamWrites) {
  for (size_t size : kSizes) {
    const Bytes data = MakeData(size, uint32_t(size));
    const Bytes compressed = Compress(data);
    Bytes inflated;
    ASSERT_EQ(SystemUncompress(compressed, size, inflated), Z_OK) << size;
    EXPECT_EQ(inflated, data) << size;
  }
}

TEST(YZlibStreamTest, ReadsWhatSystemZlibCompresses) {
  const int64_t pieces[] = {1, 7, 4096, 65536};
  for (size_t size : kSizes) {
    const Bytes data = MakeData(size, uint32_t(size) + 7);
    Bytes compressed(compressBound(uLong(size)));
    uLongf length = uLongf(compressed.size());
    ASSERT_EQ(compress2(compressed.data(), &length, data.data(), uLong(size), 6), Z_OK);
    compressed.resize(length);
    for (int64_t piece : pieces) {
      if (piece == 1 && size > 5000) continue;  // byte-wise reads of large inputs add nothing
      EXPECT_EQ(Decompress(compressed, piece), data) << size << " in pieces of " << piece;
    }
  }
}

TEST(YZlibStreamTest, InnerStreamGivingShortPieces) {
  const Bytes data = MakeData(50000);
  TestByteStream source(Compress(data));
  source.MaxRead = 13;
  YZlibStream zlib;
  zlib.Open(&source, false, 100);
  EXPECT_EQ(ReadAll(zlib, 1000), data);
}

struct QualityCase {
  int32_t Quality;
  int32_t Level;
};

TEST(YZlibStreamTest, QualityGivesLevel) {
  const QualityCase cases[] = {{INT_MIN, 0}, {-5, 0}, {0, 0},  {1, 0},   {10, 0},   {11, 1},
                               {20, 1},      {21, 2}, {91, 9}, {100, 9}, {1000, 9}, {INT_MAX, 9}};
  const Bytes data = MakeData(20000);
  for (const QualityCase& c : cases) {
    EXPECT_EQ(YZlibStream::LevelFromQuality(c.Quality), c.Level) << c.Quality;
    // The stream's bytes are exactly zlib's own at that level.
    Bytes expected(compressBound(uLong(data.size())));
    uLongf length = uLongf(expected.size());
    ASSERT_EQ(compress2(expected.data(), &length, data.data(), uLong(data.size()), c.Level), Z_OK);
    expected.resize(length);
    EXPECT_EQ(Compress(data, c.Quality), expected) << c.Quality;
  }
}

TEST(YZlibStreamTest, EmptyInput) {
  const Bytes compressed = Compress({});
  Bytes inflated;
  EXPECT_EQ(SystemUncompress(compressed, 0, inflated), Z_OK);
  EXPECT_TRUE(inflated.empty());

  TestByteStream source(compressed);
  YZlibStream zlib;
  zlib.Open(&source, false, 100);
  unsigned char buffer[16];
  EXPECT_EQ(zlib.Read(buffer, sizeof buffer), 0);
  EXPECT_TRUE(zlib.IsEnd());
  EXPECT_EQ(zlib.Read(buffer, sizeof buffer), 0);
}

TEST(YZlibStreamTest, ScrambledOutputIsRejectedByPlainZlibAndReadsBack) {
  const Bytes data = MakeData(30000);
  const Bytes scrambled = Compress(data, 100, true);
  EXPECT_NE(scrambled, Compress(data));
  Bytes inflated;
  EXPECT_NE(SystemUncompress(scrambled, data.size(), inflated), Z_OK);
  EXPECT_EQ(Decompress(scrambled, 999, true), data);
  // Every Open restarts the key: a second stream writes the same bytes.
  EXPECT_EQ(Compress(data, 100, true), scrambled);
  // Without the switch the reader fails in an orderly way.
  TestByteStream source(scrambled);
  YZlibStream plain;
  plain.Open(&source, false, 100);
  EXPECT_EQ(RaisedCode([&] { ReadAll(plain, 4096); }), YException::StreamData);
}

TEST(YZlibStreamTest, ScramblerRestoresBytes) {
  Bytes data = MakeData(1000);
  const Bytes original = data;
  uint8_t key = ScrambleKeyStart;
  gKernelTable.ScrambleBytes(data.data(), 600, &key);
  gKernelTable.ScrambleBytes(data.data() + 600, 400, &key);
  EXPECT_NE(data, original);
  key = ScrambleKeyStart;
  gKernelTable.ScrambleBytes(data.data(), 1000, &key);
  EXPECT_EQ(data, original);
}

TEST(YZlibStreamTest, EveryTruncationRaises) {
  const Bytes data = MakeData(9000);
  const Bytes compressed = Compress(data);
  for (size_t keep = 0; keep < compressed.size(); ++keep) {
    const Bytes part(compressed.begin(), compressed.begin() + keep);
    TestByteStream source(part);
    YZlibStream zlib;
    zlib.Open(&source, false, 100);
    YString message;
    EXPECT_EQ(RaisedCode([&] { ReadAll(zlib, 65536); }, &message), YException::StreamData) << keep;
    EXPECT_TRUE(message == YTextView("Source compressed stream has invalid content.")) << keep;
  }
}

TEST(YZlibStreamTest, ChangedBytesRaise) {
  const Bytes data = MakeData(9000);
  const Bytes compressed = Compress(data);
  for (size_t at = 0; at < compressed.size(); at += 7) {
    Bytes changed = compressed;
    changed[at] ^= 0x24;
    TestByteStream source(changed);
    YZlibStream zlib;
    zlib.Open(&source, false, 100);
    EXPECT_EQ(RaisedCode([&] { ReadAll(zlib, 65536); }), YException::StreamData) << at;
  }
}

TEST(YZlibStreamTest, ImpossibleCountsFromTheInnerStreamRaise) {
  for (int64_t answer : {int64_t(-1), int64_t(YZlibStream::AreaSize) + 1, INT64_MAX}) {
    LyingStream source(answer);
    YZlibStream zlib;
    zlib.Open(&source, false, 100);
    unsigned char buffer[64];
    EXPECT_EQ(RaisedCode([&] { zlib.Read(buffer, sizeof buffer); }), YException::StreamData) << answer;
  }
}

TEST(YZlibStreamTest, UnfinishedWritingStream) {
  TestByteStream target;
  const Bytes data = MakeData(1000);
  {
    YZlibStream zlib;
    zlib.Open(&target, true, 100);
    zlib.Write(data.data(), int64_t(data.size()));
    YString message;
    EXPECT_EQ(RaisedCode([&] { zlib.Close(); }, &message), YException::StreamData);
    EXPECT_TRUE(message == YTextView("ZLIB stream has not been terminated."));
    EXPECT_EQ(RaisedCode([&] { zlib.Open(&target, false, 100); }), YException::StreamData);
  }  // the destructor ends it silently
  YZlibStream finished;
  finished.Open(&target, true, 100);
  finished.Finish();
  finished.Close();
  EXPECT_EQ(finished.GetSubstream(), nullptr);
}

TEST(YZlibStreamTest, UseBeforeOpenRaises) {
  YZlibStream zlib;
  unsigned char byte = 0;
  EXPECT_EQ(RaisedCode([&] { zlib.Read(&byte, 1); }), YException::StreamNotInitialized);
  EXPECT_EQ(RaisedCode([&] { zlib.Write(&byte, 1); }), YException::StreamNotInitialized);
  EXPECT_EQ(zlib.Read(&byte, 0), 0);
  zlib.Finish();  // nothing to finish
  zlib.Close();
}

TEST(YZlibStreamTest, LayerServices) {
  TestByteStream target;
  YZlibStream zlib;
  zlib.Open(&target, true, 100);
  EXPECT_EQ(zlib.GetSubstream(), &target);
  const Bytes data = MakeData(5000);
  zlib.Write(data.data(), 3000);
  zlib.Write(data.data() + 3000, 2000);
  EXPECT_EQ(zlib.GetPosition(), 5000);
  zlib.Flush();
  EXPECT_EQ(target.FlushCalls, 1);
  zlib.Finish();

  // Forward seeking by reading, on a reading stream.
  TestByteStream source(target.Bytes);
  YZlibStream reader;
  reader.Open(&source, false, 100);
  reader.Seek(1234, YStream::SeekCurrent);
  EXPECT_EQ(reader.GetPosition(), 1234);
  unsigned char byte = 0;
  ASSERT_EQ(reader.Read(&byte, 1), 1);
  EXPECT_EQ(byte, data[1234]);
  EXPECT_EQ(RaisedCode([&] { reader.Seek(-1, YStream::SeekCurrent); }), YException::NotImplemented);
}

TEST(YZlibStreamTest, OwnedInnerIsDeleted) {
  struct Watched : TestByteStream {
    explicit Watched(bool* flag) : Flag(flag) {}
    ~Watched() override { *Flag = true; }
    bool* Flag;
  };
  bool deleted = false;
  {
    auto inner = std::make_unique<Watched>(&deleted);
    YZlibStream zlib;
    zlib.Open(inner.release(), true, 100);
    zlib.SetOwnsInner(true);
    zlib.Finish();
    zlib.Close();  // closing forgets the inner stream but still owns it
    EXPECT_FALSE(deleted);
  }
  EXPECT_TRUE(deleted);
}

}  // namespace
