#include "system/YBzip2Stream.h"

#include <gtest/gtest.h>

#include "TestData.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/YException.h"
#include "system/TestByteStream.h"

namespace ybzip2stream_test {

namespace {

using Bytes = std::vector<unsigned char>;

Bytes MakeData(size_t size, uint32_t seed = 1) {
  static const char words[] = "attack release ratio knee threshold ";
  std::mt19937 random(seed);
  Bytes data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = (random() % 8 == 0) ? uint8_t(random()) : uint8_t(words[i % (sizeof(words) - 1)]);
  return data;
}

Bytes Compress(const Bytes& data, int32_t quality = 100) {
  TestByteStream target;
  YBzip2Stream bzip2;
  bzip2.Open(&target, true, quality);
  bzip2.Write(data.data(), int64_t(data.size()));
  bzip2.Finish();
  bzip2.Close();
  return target.Bytes;
}

// Reads the whole stream in pieces; corrupt data may only show at the end of a block.
Bytes ReadToEnd(YBzip2Stream& bzip2, int64_t piece) {
  Bytes result;
  Bytes buffer(static_cast<size_t>(piece));
  for (;;) {
    const int64_t got = bzip2.Read(buffer.data(), piece);
    result.insert(result.end(), buffer.begin(), buffer.begin() + got);
    if (got < piece) return result;
  }
}

Bytes Decompress(const Bytes& compressed, int64_t piece = 65536) {
  TestByteStream source(compressed);
  YBzip2Stream bzip2;
  bzip2.Open(&source, false, 100);
  Bytes result = ReadToEnd(bzip2, piece);
  EXPECT_TRUE(bzip2.IsEnd());
  EXPECT_EQ(bzip2.GetPosition(), int64_t(result.size()));
  return result;
}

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

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A checked-in data file of the system tests.
std::filesystem::path FindDataFile(const char* name) {
  const std::filesystem::path path = TestSourcePath(std::filesystem::path("tests/system/data") / name);
  return std::filesystem::exists(path) ? path : std::filesystem::path();
}

// Runs /bin/bzip2 -dc on the bytes; returns its exit status (-1 when it could not run).
int RunSystemBzip2(const Bytes& input, Bytes& output) {
  namespace fs = std::filesystem;
  const char* tmp = std::getenv("TMPDIR");
  const fs::path base = fs::path(tmp && *tmp ? tmp : "/tmp") / ("tarnwick-bzip2-" + std::to_string(getpid()));
  const fs::path in = base.string() + ".in", out = base.string() + ".out";
  WriteFile(in, input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char program[] = "/bin/bzip2";
  char option[] = "-dc";
  char* argv[] = {program, option, nullptr};
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid)
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  else
    status = -1;
  posix_spawn_file_actions_destroy(&actions);
  output = ReadFile(out);
  fs::remove(in);
  fs::remove(out);
  return status;
}

const size_t kSizes[] = {0, 1, 100, 4095, 4096, 16384, 16385, 250000};

TEST(YBzip2StreamTest, RoundTrip) {
  const int64_t pieces[] = {1, 777, 65536};
  for (size_t size : kSizes) {
    const Bytes data = MakeData(size, uint32_t(size));
    const Bytes compressed = Compress(data);
    for (int64_t piece : pieces) {
      if (piece == 1 && size > 20000) continue;
      EXPECT_EQ(Decompress(compressed, piece), data) << size << " in pieces of " << piece;
    }
  }
}

TEST(YBzip2StreamTest, SystemBzip2DecompressesWhatTheStreamWrites) {
  if (access("/bin/bzip2", X_OK) != 0) GTEST_SKIP() << "/bin/bzip2 is not installed";
  for (size_t size : {size_t(0), size_t(5000), size_t(1200000)}) {
    const Bytes data = MakeData(size, 3);
    Bytes output;
    ASSERT_EQ(RunSystemBzip2(Compress(data), output), 0) << size;
    EXPECT_EQ(output, data) << size;
  }
}

TEST(YBzip2StreamTest, ReadsAFileMadeBySystemBzip2) {
  const auto original = FindDataFile("bzip2-sample.txt");
  const auto compressed = FindDataFile("bzip2-sample.txt.bz2");
  ASSERT_FALSE(original.empty()) << "tests/system/data/bzip2-sample.txt not found";
  ASSERT_FALSE(compressed.empty()) << "tests/system/data/bzip2-sample.txt.bz2 not found";
  const Bytes expected = ReadFile(original);
  ASSERT_EQ(expected.size(), 2503u);
  EXPECT_EQ(Decompress(ReadFile(compressed)), expected);
  EXPECT_EQ(Decompress(ReadFile(compressed), 3), expected);
}

TEST(YBzip2StreamTest, QualityGivesBlockSize) {
  struct Case {
    int32_t Quality;
    int32_t BlockSize;
  };
  const Case cases[] = {{INT_MIN, 0}, {0, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {100, 9}, {1000, 9}, {INT_MAX, 9}};
  for (const Case& c : cases) EXPECT_EQ(YBzip2Stream::BlockSizeFromQuality(c.Quality), c.BlockSize) << c.Quality;

  // The block size is the fourth byte of the stream header ("BZh1".."BZh9").
  EXPECT_EQ(Compress(MakeData(10), 11)[3], '1');
  EXPECT_EQ(Compress(MakeData(10), 100)[3], '9');

  TestByteStream target;
  YBzip2Stream bzip2;
  YString message;
  EXPECT_EQ(RaisedCode([&] { bzip2.Open(&target, true, 10); }, &message), YException::StreamOpen);
  EXPECT_TRUE(message == YTextView("Could not initialize deflating."));
  EXPECT_EQ(bzip2.GetSubstream(), nullptr);
}

// Block size 1 (quality 11) keeps the many decompressor set-ups cheap.
TEST(YBzip2StreamTest, EveryTruncationRaises) {
  const Bytes compressed = Compress(MakeData(3000), 11);
  for (size_t keep = 0; keep < compressed.size(); ++keep) {
    TestByteStream source(Bytes(compressed.begin(), compressed.begin() + keep));
    YBzip2Stream bzip2;
    bzip2.Open(&source, false, 100);
    YString message;
    EXPECT_EQ(RaisedCode([&] { ReadToEnd(bzip2, 4000); }, &message), YException::StreamData) << keep;
    EXPECT_TRUE(message == YTextView("Source compressed stream has invalid content.")) << keep;
  }
}

// Some bits of a bzip2 stream carry nothing (spare selectors, code lengths of
// unused tables): a change there still gives the original bytes, which the
// block checksum confirms. Any other change raises.
TEST(YBzip2StreamTest, ChangedBytesRaiseOrReadBackUnharmed) {
  const Bytes data = MakeData(3000);
  const Bytes compressed = Compress(data, 11);
  int32_t raised = 0;
  for (size_t at = 0; at < compressed.size(); at += 2) {
    Bytes changed = compressed;
    changed[at] ^= 0x41;
    TestByteStream source(changed);
    YBzip2Stream bzip2;
    bzip2.Open(&source, false, 100);
    Bytes result;
    const int32_t code = RaisedCode([&] { result = ReadToEnd(bzip2, 4000); });
    if (code == -1) {
      EXPECT_EQ(result, data) << at;
    } else {
      EXPECT_EQ(code, YException::StreamData) << at;
    }
    raised += code != -1;
  }
  EXPECT_GT(raised, int32_t(compressed.size() / 2 * 9 / 10));
}

TEST(YBzip2StreamTest, ImpossibleCountsFromTheInnerStreamRaise) {
  for (int64_t answer : {int64_t(-1), int64_t(YBzip2Stream::InputAreaSize) + 1, INT64_MAX}) {
    LyingStream source(answer);
    YBzip2Stream bzip2;
    bzip2.Open(&source, false, 100);
    unsigned char buffer[64];
    EXPECT_EQ(RaisedCode([&] { bzip2.Read(buffer, sizeof buffer); }), YException::StreamData) << answer;
  }
}

TEST(YBzip2StreamTest, UnfinishedWritingStream) {
  TestByteStream target;
  const Bytes data = MakeData(1000);
  YBzip2Stream bzip2;
  bzip2.Open(&target, true, 100);
  bzip2.Write(data.data(), int64_t(data.size()));
  YString message;
  EXPECT_EQ(RaisedCode([&] { bzip2.Close(); }, &message), YException::StreamData);
  EXPECT_TRUE(message == YTextView("BZIP2 stream has not been terminated."));
  EXPECT_EQ(RaisedCode([&] { bzip2.Open(&target, true, 100); }), YException::StreamData);
  // Destroyed unfinished: ended silently.
}

TEST(YBzip2StreamTest, UseBeforeOpenAndLayerServices) {
  YBzip2Stream idle;
  unsigned char byte = 0;
  EXPECT_EQ(RaisedCode([&] { idle.Read(&byte, 1); }), YException::StreamNotInitialized);
  EXPECT_EQ(RaisedCode([&] { idle.Write(&byte, 1); }), YException::StreamNotInitialized);

  TestByteStream target;
  YBzip2Stream bzip2;
  bzip2.Open(&target, true, 100);
  EXPECT_EQ(bzip2.GetSubstream(), &target);
  const Bytes data = MakeData(2000);
  bzip2.Write(data.data(), 2000);
  EXPECT_EQ(bzip2.GetPosition(), 2000);
  bzip2.Flush();
  EXPECT_EQ(target.FlushCalls, 1);
  bzip2.Finish();
  bzip2.Close();

  TestByteStream source(target.Bytes);
  YBzip2Stream reader;
  reader.Open(&source, false, 100);
  reader.Seek(1500, YStream::SeekCurrent);
  ASSERT_EQ(reader.Read(&byte, 1), 1);
  EXPECT_EQ(byte, data[1500]);
}

}  // namespace

}  // namespace ybzip2stream_test
