#include "net/YRIPEMD160Stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/HashTestSupport.h"
#include "net/data/CipherReference.h"

namespace yripemd160stream_test {

using HashTest::ExpectRaise;
using HashTest::GeneratedBytes;
using HashTest::HexText;
using HashTest::RecordingStream;

namespace {

std::string DigestText(const YRIPEMD160Stream& hash) {
  return HexText(hash.GetDigest(), YRIPEMD160Stream::DigestSize);
}

std::string DigestOf(const std::string& text) {
  YRIPEMD160Stream hash;
  hash.Write(text.data(), int64_t(text.size()));
  hash.Finish();
  return DigestText(hash);
}

// Counts the blocks the base buffering hands over while data is written.
class CountingStream : public YRIPEMD160Stream {
 public:
  void ProcessBlock(const unsigned char* block) override {
    ++Blocks;
    YRIPEMD160Stream::ProcessBlock(block);
  }
  int32_t Blocks = 0;
};

}  // namespace

// The designers' test vectors.
TEST(YRIPEMD160Stream, DesignersVectors) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const Case cases[] = {
      {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
      {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
      {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
      {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
      {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "b0e20b6e3116640286ed3a87a5713079b21f5189"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
      {std::string(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(DigestOf(c.text), c.digest);
  }
}

// Generated data written in pseudo-random chunk sizes, against Python's
// hashlib; the lengths cover the padding boundaries 55, 56 and 64.
TEST(YRIPEMD160Stream, MatchesHashlibInAnyChunking) {
  uint32_t chunkState = 99;
  for (const auto& c : CipherReference::Ripemd160) {
    SCOPED_TRACE(c.Length);
    const std::vector<unsigned char> bytes = GeneratedBytes(c.Length, c.Seed);
    for (int64_t largest : {1, 7, 64, 200, 70000}) {
      YRIPEMD160Stream hash;
      for (int64_t at = 0; at < c.Length;) {
        chunkState = chunkState * 1103515245u + 12345u;
        const int64_t chunk = std::min<int64_t>(1 + int64_t(chunkState >> 8) % largest, c.Length - at);
        hash.Write(bytes.data() + at, chunk);
        at += chunk;
      }
      hash.Finish();
      EXPECT_EQ(DigestText(hash), c.Digest) << "chunks up to " << largest;
    }
  }
}

// Blocks compressed while writing: a 64-byte message is compressed by the
// base buffering, the padding of 55 and 56 bytes only in Finish.
TEST(YRIPEMD160Stream, BlocksAtPaddingBoundaries) {
  struct Case {
    int64_t length;
    int32_t blocksWhileWriting;
  };
  const Case cases[] = {{55, 0}, {56, 0}, {63, 0}, {64, 1}, {65, 1}, {128, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    CountingStream hash;
    hash.Write(std::string(size_t(c.length), 'x').data(), c.length);
    EXPECT_EQ(hash.Blocks, c.blocksWhileWriting);
    hash.Finish();
    EXPECT_EQ(hash.Blocks, c.blocksWhileWriting);  // the last blocks do not pass through ProcessBlock
    EXPECT_EQ(DigestText(hash), DigestOf(std::string(size_t(c.length), 'x')));
  }
}

TEST(YRIPEMD160Stream, ResetDiscardsBufferedBytes) {
  YRIPEMD160Stream hash;
  hash.Write("0123456789012345678901234567890123456789012345678901234567890123456789", 70);  // a block and 6 bytes
  hash.Reset();
  hash.Write("abc", 3);
  hash.Finish();
  EXPECT_EQ(DigestText(hash), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");

  hash.Reset();
  hash.Finish();
  EXPECT_EQ(DigestText(hash), "9c1185a5c5e9fc54612808977ee8f548b2258d31");
}

TEST(YRIPEMD160Stream, WriteDigestMakesOneWrite) {
  YRIPEMD160Stream hash;
  EXPECT_EQ(hash.GetDigestSize(), 20);
  hash.Write("abc", 3);
  hash.Finish();
  RecordingStream out;
  hash.WriteDigest(out);
  ASSERT_EQ(out.WriteSizes, std::vector<int64_t>{20});
  EXPECT_EQ(HexText(out.Bytes.data(), 20), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
}

// Services a hash stream does not offer raise code 1 and leave the hash as it was.
TEST(YRIPEMD160Stream, UnofferedServicesRaise) {
  struct Case {
    const char* message;
    std::function<void(YRIPEMD160Stream&)> call;
  };
  char buffer[4];
  const Case cases[] = {
      {"Service \"read from stream\" is not implemented.", [&](YRIPEMD160Stream& s) { s.Read(buffer, 4); }},
      {"Service \"read from stream\" is not implemented.", [&](YRIPEMD160Stream& s) { s.ReadLine(buffer, 4); }},
      {"Service \"read from stream\" is not implemented.",
       [](YRIPEMD160Stream& s) { s.Seek(4, YStream::SeekCurrent); }},
      {"Service \"get stream position\" is not implemented.", [](YRIPEMD160Stream& s) { s.GetPosition(); }},
      {"Service \"get stream position\" is not implemented.",
       [](YRIPEMD160Stream& s) { s.Seek(0, YStream::SeekStart); }},
      {"Service \"flush stream\" is not implemented.", [](YRIPEMD160Stream& s) { s.Flush(); }},
      {"Service \"end of stream test\" is not implemented.", [](YRIPEMD160Stream& s) { s.IsEnd(); }},
      {"Service \"truncate stream\" is not implemented.", [](YRIPEMD160Stream& s) { s.Truncate(); }},
      {"Service \"stream size detection\" is not implemented.", [](YRIPEMD160Stream& s) { s.GetSize(); }},
      {"Service \"return substream\" is not implemented.", [](YRIPEMD160Stream& s) { s.GetSubstream(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    YRIPEMD160Stream hash;
    hash.Write("ab", 2);
    ExpectRaise([&] { c.call(hash); }, c.message, YException::NotImplemented);
    hash.Write("c", 1);
    hash.Finish();
    EXPECT_EQ(DigestText(hash), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc");
  }
}

}  // namespace yripemd160stream_test
