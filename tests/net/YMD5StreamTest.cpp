#include "net/YMD5Stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "net/HashTestSupport.h"
#include "system/YMemoryStream.h"

using HashTest::ExpectRaise;
using HashTest::GeneratedBytes;
using HashTest::HexText;
using HashTest::RecordingStream;

namespace {

std::string DigestText(const YMD5Stream& md5, bool upperCase = false) {
  return HexText(md5.GetDigest(), YMD5Stream::DigestSize, upperCase);
}

std::string DigestOf(const void* data, int64_t count) {
  YMD5Stream md5;
  md5.Write(data, count);
  md5.Finish();
  return DigestText(md5);
}

std::string DigestOf(const std::string& text) { return DigestOf(text.data(), int64_t(text.size())); }

// Writes `bytes` in pieces of `piece` bytes (the last one shorter).
std::string DigestInPieces(const std::vector<unsigned char>& bytes, size_t piece) {
  YMD5Stream md5;
  for (size_t at = 0; at < bytes.size(); at += piece)
    md5.Write(bytes.data() + at, int64_t(std::min(piece, bytes.size() - at)));
  md5.Finish();
  return DigestText(md5);
}

}  // namespace

// The test suite of RFC 1321, appendix A.5.
TEST(YMD5Stream, StandardTestSuite) {
  struct Case {
    const char* text;
    const char* digest;
  };
  static const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DigestOf(c.text), c.digest);
  }
}

TEST(YMD5Stream, FreshStreamFinishesToDigestOfNothing) {
  YMD5Stream md5;
  md5.Finish();
  // The text form that stored parameter digests use: 32 upper-case digits.
  EXPECT_EQ(DigestText(md5, true), "D41D8CD98F00B204E9800998ECF8427E");
  static const unsigned char expected[16] = {0xD4, 0x1D, 0x8C, 0xD9, 0x8F, 0x00, 0xB2, 0x04,
                                             0xE9, 0x80, 0x09, 0x98, 0xEC, 0xF8, 0x42, 0x7E};
  EXPECT_EQ(std::memcmp(md5.GetDigest(), expected, 16), 0);
  // The public state is the digest read in memory order: A first, least significant byte first.
  EXPECT_EQ(md5.State[0], 0xD98C1DD4u);
}

TEST(YMD5Stream, MillionLetters) {
  EXPECT_EQ(DigestOf(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

// Digests computed with md5sum over GeneratedBytes(length, seed). The lengths
// sit around the padding boundaries (55 bytes take one final block, 56 need
// two, 64 are padded by 56) and the 64 KB copy piece.
struct GeneratedCase {
  int64_t length;
  uint32_t seed;
  const char* digest;
};

const GeneratedCase GeneratedCases[] = {
    {1, 7, "a2e970f170961ce879190d64982c94ec"},       {55, 11, "8882f7988953764131f0ba1f7af1140f"},
    {56, 12, "a4037e5e89c02caab9c34526bfe39062"},     {63, 13, "8d2df157923bdc70186edbc22a443589"},
    {64, 14, "5916e0dc9dcff9d04c8aaed14ee851c2"},     {65, 15, "65d3b31a6a61a962a29f2eb517c23834"},
    {119, 16, "8dc44895a03716a0cabc29f96807a7a5"},    {120, 17, "4656c0030d82adf46731b86a46acebc0"},
    {128, 18, "a1e93556febd5e4191584f1a8d82f294"},    {1000, 19, "fe6d885e9730009ba7bc0dde9514a22b"},
    {4096, 20, "27614af3cef29635aeb37d64446c4512"},   {65536, 21, "7863e83507b53e6cf7b339112d5ac6e1"},
    {131849, 22, "d27f572b691d9c5bb5035105e059111c"}, {1000003, 23, "d9c443dce3afb1f9a8f65512057d2352"},
};

class YMD5StreamGenerated : public testing::TestWithParam<GeneratedCase> {};

TEST_P(YMD5StreamGenerated, OneWrite) {
  const GeneratedCase& c = GetParam();
  const std::vector<unsigned char> bytes = GeneratedBytes(c.length, c.seed);
  EXPECT_EQ(DigestOf(bytes.data(), c.length), c.digest);
}

// The way resource files are hashed: 64 KB pieces copied from another stream.
TEST_P(YMD5StreamGenerated, CopiedFromStream) {
  const GeneratedCase& c = GetParam();
  const std::vector<unsigned char> bytes = GeneratedBytes(c.length, c.seed);
  YMemoryStream source;
  source.Attach(static_cast<const void*>(bytes.data()), c.length);
  YMD5Stream md5;
  EXPECT_EQ(YStream::CopyTo(source, md5, INT64_MAX), c.length);
  md5.Finish();
  EXPECT_EQ(DigestText(md5), c.digest);
}

TEST_P(YMD5StreamGenerated, ByteByByte) {
  const GeneratedCase& c = GetParam();
  EXPECT_EQ(DigestInPieces(GeneratedBytes(c.length, c.seed), 1), c.digest);
}

INSTANTIATE_TEST_SUITE_P(Md5sum, YMD5StreamGenerated, testing::ValuesIn(GeneratedCases),
                         [](const testing::TestParamInfo<GeneratedCase>& info) {
                           return "Length" + std::to_string(info.param.length);
                         });

TEST(YMD5Stream, EveryPieceSizeGivesTheSameDigest) {
  for (const GeneratedCase& c : {GeneratedCases[9], GeneratedCases[10]}) {
    const std::vector<unsigned char> bytes = GeneratedBytes(c.length, c.seed);
    for (size_t piece = 1; piece <= 130; ++piece) {
      SCOPED_TRACE("length " + std::to_string(c.length) + ", pieces of " + std::to_string(piece));
      EXPECT_EQ(DigestInPieces(bytes, piece), c.digest);
    }
  }
}

TEST(YMD5Stream, EmptyAndNegativeWritesChangeNothing) {
  YMD5Stream md5;
  md5.Write("ab", 2);
  md5.Write(nullptr, 0);
  md5.Write("xyz", 0);
  md5.Write("xyz", -3);
  md5.Write("xyz", INT64_MIN);
  md5.Write("c", 1);
  md5.Finish();
  EXPECT_EQ(DigestText(md5), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(YMD5Stream, WriteDigestIsOneWriteOfSixteenBytes) {
  YMD5Stream md5;
  md5.Write("abc", 3);
  md5.Finish();
  RecordingStream target;
  md5.WriteDigest(target);
  EXPECT_EQ(md5.GetDigestSize(), 16);
  EXPECT_EQ(target.WriteSizes, std::vector<int64_t>{16});
  ASSERT_EQ(target.Bytes.size(), 16u);
  EXPECT_EQ(HexText(target.Bytes.data(), 16), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(YMD5Stream, DigestIntoMemoryStream) {
  YMD5Stream md5;
  md5.Write("message digest", 14);
  md5.Finish();
  YMemoryStream memory;
  md5.WriteDigest(memory);
  ASSERT_EQ(memory.GetSize(), 16);
  EXPECT_EQ(HexText(memory.GetData(), 16), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(YMD5Stream, ResetStartsANewMessage) {
  YMD5Stream md5;
  md5.Write("some earlier data that spans more than one block of sixty-four bytes....", 72);
  md5.Finish();
  md5.Reset();
  md5.Write("abc", 3);
  md5.Finish();
  EXPECT_EQ(DigestText(md5), "900150983cd24fb0d6963f7d28e17f72");

  // Also in the middle of a message, with bytes waiting in the block.
  md5.Reset();
  md5.Write("partial", 7);
  md5.Reset();
  md5.Finish();
  EXPECT_EQ(DigestText(md5), "d41d8cd98f00b204e9800998ecf8427e");
}

// Every stream service that writes feeds the hash. Digests from md5sum.
TEST(YMD5Stream, StreamWritingServicesFeedTheHash) {
  struct Case {
    const char* name;
    void (*feed)(YStream& stream);
    const char* digest;
  };
  static const Case cases[] = {
      {"WriteLine adds CR LF", [](YStream& s) { s.WriteLine(YString("abc")); }, "c13b6afecf97ea6b38d21a8f5167fa1e"},
      {"WriteZeros 2500", [](YStream& s) { s.WriteZeros(2500); }, "afc8982e35cfdba16ae393d2d228e789"},
      {"WriteText UTF-16 as UTF-8",
       [](YStream& s) {
         const char16_t e = 0xE9;
         s.WriteText(YString::FromUtf16(&e, 1));
       },
       "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
      {"WriteText 8-bit literal unchanged", [](YStream& s) { s.WriteText(YString("\xE9")); },
       "3406877694691ddd1dfb0aca54681407"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YMD5Stream md5;
    c.feed(md5);
    md5.Finish();
    EXPECT_EQ(DigestText(md5), c.digest);
  }
}

// A hash stream is write-only: every other service is an orderly error that
// leaves the hash as it was.
TEST(YMD5Stream, UnsupportedServicesRaiseAndKeepTheState) {
  const std::string notImplemented = "\" is not implemented.";
  struct Case {
    void (*call)(YMD5Stream& md5);
    std::string message;
    int32_t code;
  };
  const Case cases[] = {
      {[](YMD5Stream& m) {
         char b[4];
         m.Read(b, 4);
       },
       "Service \"read from stream" + notImplemented, 1},
      {[](YMD5Stream& m) {
         char b[10];
         m.ReadLine(b, 10);
       },
       "Service \"read from stream" + notImplemented, 1},
      {[](YMD5Stream& m) { m.Seek(5, YStream::SeekCurrent); }, "Service \"read from stream" + notImplemented, 1},
      {[](YMD5Stream& m) { m.Seek(0, YStream::SeekStart); }, "Service \"get stream position" + notImplemented, 1},
      {[](YMD5Stream& m) { m.Seek(0, YStream::SeekEnd); }, "Service \"stream size detection" + notImplemented, 1},
      {[](YMD5Stream& m) { m.Seek(-1, YStream::SeekCurrent); }, "Service \"backward seek in a stream" + notImplemented,
       1},
      {[](YMD5Stream& m) { m.Seek(0, 3); }, "Invalid seek origin.", 2},
      {[](YMD5Stream& m) { m.GetPosition(); }, "Service \"get stream position" + notImplemented, 1},
      {[](YMD5Stream& m) { m.Flush(); }, "Service \"flush stream" + notImplemented, 1},
      {[](YMD5Stream& m) { m.IsEnd(); }, "Service \"end of stream test" + notImplemented, 1},
      {[](YMD5Stream& m) { m.Truncate(); }, "Service \"truncate stream" + notImplemented, 1},
      {[](YMD5Stream& m) { m.GetSize(); }, "Service \"stream size detection" + notImplemented, 1},
      {[](YMD5Stream& m) { m.GetSubstream(); }, "Service \"return substream" + notImplemented, 1},
  };
  YMD5Stream md5;
  md5.Write("ab", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ExpectRaise([&] { c.call(md5); }, c.message, c.code);
  }
  EXPECT_TRUE(md5.IsOpen());
  md5.Write("c", 1);
  md5.Finish();
  EXPECT_EQ(DigestText(md5), "900150983cd24fb0d6963f7d28e17f72");
}

// Callers hold hash streams through the base classes.
TEST(YMD5Stream, WorksThroughBaseClasses) {
  std::unique_ptr<YStream> stream = std::make_unique<YMD5Stream>();
  auto& hash = static_cast<YCryptoHashStream&>(*stream);
  stream->Write("message ", 8);
  stream->Write("digest", 6);
  hash.Finish();
  RecordingStream target;
  hash.WriteDigest(target);
  EXPECT_EQ(hash.GetDigestSize(), 16);
  EXPECT_EQ(HexText(target.Bytes.data(), int32_t(target.Bytes.size())), "f96b697d7cb7938d525a2f31aaf161d0");
}
