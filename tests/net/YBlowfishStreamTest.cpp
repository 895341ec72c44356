#include "net/YBlowfishStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/CipherTestSupport.h"
#include "net/HashTestSupport.h"
#include "net/data/CipherReference.h"

namespace yblowfishstream_test {

using CipherTest::Bytes;
using CipherTest::BytesOf;
using CipherTest::ContentOf;
using CipherTest::FromHex;
using CipherTest::ReadToEnd;
using CipherTest::SourceOf;
using HashTest::ExpectRaise;
using HashTest::GeneratedBytes;
using HashTest::RecordingStream;

namespace {

const std::string NoKey = "Cipher key has not been set.";
const std::string ReadError = "Could not read the required data from stream.";

void SetKey(YBlowfishStream& cipher, const unsigned char* key) {
  auto source = SourceOf(Bytes(key, key + YBlowfishStream::KeyBytes));
  cipher.ReadKey(*source, false);
}

Bytes EncipherOne(YBlowfishStream& cipher, const Bytes& plain) {
  Bytes out(8);
  cipher.EncipherBlock(plain.data(), out.data());
  return out;
}

Bytes DecipherOne(YBlowfishStream& cipher, const Bytes& block) {
  Bytes out(8);
  cipher.DecipherBlock(block.data(), out.data());
  return out;
}

// The published form of a block has big-endian halves; the stream's little-endian.
Bytes SwapHalves(Bytes block) {
  std::reverse(block.begin(), block.begin() + 4);
  std::reverse(block.begin() + 4, block.end());
  return block;
}

// `message` written in chunks of `chunk` bytes and finished.
Bytes Encrypt(const unsigned char* key, const Bytes& message, size_t chunk, bool randomStart = false) {
  YMemoryStream inner;
  YBlowfishStream cipher(&inner);
  SetKey(cipher, key);
  cipher.SetRandomStart(randomStart);
  for (size_t at = 0; at < message.size(); at += chunk)
    cipher.Write(message.data() + at, int64_t(std::min(chunk, message.size() - at)));
  cipher.Finish();
  return ContentOf(inner);
}

Bytes Decrypt(const unsigned char* key, const Bytes& layout, int64_t chunk, bool randomStart = false) {
  auto inner = SourceOf(layout);
  YBlowfishStream cipher(inner.get());
  SetKey(cipher, key);
  cipher.SetRandomStart(randomStart);
  bool zeroAfterEnd = false;
  Bytes out = ReadToEnd(cipher, chunk, &zeroAfterEnd);
  EXPECT_TRUE(zeroAfterEnd);
  return out;
}

}  // namespace

// The zero key's published value, 4EF997456198DD78, with little-endian halves.
TEST(YBlowfishStream, ZeroKeyVector) {
  YBlowfishStream cipher(nullptr);
  cipher.SetKeyFromText(YString(""));
  const Bytes cipherBlock = EncipherOne(cipher, Bytes(8, 0));
  EXPECT_EQ(cipherBlock, (Bytes{0x45, 0x97, 0xf9, 0x4e, 0x78, 0xdd, 0x98, 0x61}));
  EXPECT_EQ(DecipherOne(cipher, cipherBlock), Bytes(8, 0));
}

// The published vectors use 8-byte keys; the same key seven times over is
// the 56-byte key with the same schedule.
TEST(YBlowfishStream, PublishedVectors) {
  for (const auto& c : CipherReference::BlowfishPublished) {
    SCOPED_TRACE(c.Key);
    const Bytes shortKey = FromHex(c.Key);
    Bytes key;
    for (int i = 0; i < 7; ++i) key.insert(key.end(), shortKey.begin(), shortKey.end());
    YBlowfishStream cipher(nullptr);
    SetKey(cipher, key.data());
    const Bytes plain = SwapHalves(FromHex(c.Plain));
    const Bytes expected = SwapHalves(FromHex(c.Cipher));
    EXPECT_EQ(EncipherOne(cipher, plain), expected);
    EXPECT_EQ(DecipherOne(cipher, expected), plain);
  }
}

// Random 56-byte keys against python3-cryptography.
TEST(YBlowfishStream, RandomKeysMatchReference) {
  for (const auto& c : CipherReference::BlowfishRandom) {
    YBlowfishStream cipher(nullptr);
    SetKey(cipher, c.Key);
    const Bytes plain(c.Plain, c.Plain + 8);
    const Bytes expected(c.Cipher, c.Cipher + 8);
    EXPECT_EQ(EncipherOne(cipher, plain), expected);
    EXPECT_EQ(DecipherOne(cipher, expected), plain);
  }
}

// Chained full blocks and a tail covered by E(last cipher block), built by
// the reference script; read back in several chunk sizes. No tail byte
// reaches the inner stream as it was written.
TEST(YBlowfishStream, StreamLayoutAndRoundTrip) {
  const unsigned char* key = CipherReference::BlowfishStreamKey;
  for (const auto& c : CipherReference::BlowfishStreams) {
    SCOPED_TRACE(c.Length);
    const Bytes message = GeneratedBytes(c.Length, c.Seed);
    const Bytes expected = BytesOf(c.Layout, size_t(c.Length));
    for (size_t chunk : {size_t(1), size_t(3), size_t(8), size_t(1000)}) {
      EXPECT_EQ(Encrypt(key, message, chunk), expected) << "written in chunks of " << chunk;
    }
    const size_t tail = message.size() % 8;
    for (size_t i = message.size() - tail; i < message.size(); ++i) EXPECT_NE(expected[i], message[i]) << i;
    for (int64_t chunk : {1, 5, 8, 64, 1000}) EXPECT_EQ(Decrypt(key, expected, chunk), message) << chunk;
  }
}

// With a random start value the writer sends it ahead of the data: equal
// messages give different streams, and each reads back.
TEST(YBlowfishStream, RandomStartValue) {
  const unsigned char* key = CipherReference::BlowfishStreamKey;
  for (int64_t length : {5, 8, 13, 300}) {
    SCOPED_TRACE(length);
    const Bytes message = GeneratedBytes(length, 7);
    const Bytes first = Encrypt(key, message, 1000, true);
    const Bytes second = Encrypt(key, message, 1000, true);
    ASSERT_EQ(first.size(), message.size() + 8);
    EXPECT_NE(first, second);
    EXPECT_EQ(Decrypt(key, first, 7, true), message);
    EXPECT_EQ(Decrypt(key, second, 1000, true), message);
    EXPECT_NE(Decrypt(key, first, 1000, false), message);
  }
  EXPECT_TRUE(Encrypt(key, Bytes(), 1, true).empty());  // an empty message sends nothing
  EXPECT_TRUE(Decrypt(key, Bytes(), 8, true).empty());

  auto cut = SourceOf(Bytes(5, 1));  // a start value cut short
  YBlowfishStream reader(cut.get());
  SetKey(reader, key);
  reader.SetRandomStart(true);
  unsigned char buffer[8];
  ExpectRaise([&] { reader.Read(buffer, 8); }, ReadError, YException::StreamData);
}

// The text key takes the low 8 bits of the first 56 characters.
TEST(YBlowfishStream, KeyFromText) {
  YBlowfishStream cipher(nullptr);
  cipher.SetKeyFromText(YString::FromUtf16(u"A\u0142c", 3));
  Bytes expected(56, 0);
  expected[0] = 'A';
  expected[1] = 0x42;
  expected[2] = 'c';
  EXPECT_EQ(Bytes(cipher.GetKey(), cipher.GetKey() + 56), expected);

  const std::string long60(60, 'k');
  const std::string with56(56, 'k');
  YBlowfishStream a(nullptr), b(nullptr);
  a.SetKeyFromText(YString::FromCString(long60.c_str()));
  b.SetKeyFromText(YString::FromCString((with56 + "zzzz").c_str()));
  EXPECT_EQ(Bytes(a.GetKey(), a.GetKey() + 56), Bytes(56, 'k'));
  EXPECT_EQ(EncipherOne(a, Bytes(8, 3)), EncipherOne(b, Bytes(8, 3)));
}

// A generated key written and read back gives another stream the same schedule.
TEST(YBlowfishStream, KeyRoundTrip) {
  YBlowfishStream first(nullptr);
  first.GenerateKey(false);
  RecordingStream keyOut;
  first.WriteKey(keyOut, false);
  ASSERT_EQ(keyOut.WriteSizes, std::vector<int64_t>{56});
  EXPECT_EQ(Bytes(first.GetKey(), first.GetKey() + 56), keyOut.Bytes);

  YBlowfishStream second(nullptr);
  SetKey(second, keyOut.Bytes.data());
  const Bytes block = GeneratedBytes(8, 5);
  EXPECT_EQ(EncipherOne(first, block), EncipherOne(second, block));

  YBlowfishStream other(nullptr);
  other.GenerateKey(true);
  EXPECT_NE(Bytes(other.GetKey(), other.GetKey() + 56), keyOut.Bytes);
}

// A short key source raises and keeps the previous key; a stream without a
// key refuses to work; the services the cipher does not have raise code 1.
TEST(YBlowfishStream, Errors) {
  YBlowfishStream keyed(nullptr);
  keyed.SetKeyFromText(YString("secret"));
  const Bytes before(keyed.GetKey(), keyed.GetKey() + 56);
  const Bytes blockBefore = EncipherOne(keyed, Bytes(8, 9));
  auto shortSource = SourceOf(Bytes(55, 0xAA));
  ExpectRaise([&] { keyed.ReadKey(*shortSource, false); }, ReadError, YException::StreamData);
  EXPECT_EQ(Bytes(keyed.GetKey(), keyed.GetKey() + 56), before);
  EXPECT_EQ(EncipherOne(keyed, Bytes(8, 9)), blockBefore);

  YMemoryStream inner;
  YBlowfishStream unkeyed(&inner);
  auto shortFresh = SourceOf(Bytes(10, 1));
  ExpectRaise([&] { unkeyed.ReadKey(*shortFresh, false); }, ReadError, YException::StreamData);
  unsigned char block[8] = {};
  RecordingStream sink;
  const std::function<void()> withoutKey[] = {
      [&] { unkeyed.Write(block, 8); },
      [&] { unkeyed.Write(block, 3); },
      [&] { unkeyed.Read(block, 8); },
      [&] { unkeyed.WriteKey(sink, false); },
      [&] { unkeyed.EncipherBlock(block, block); },
      [&] { unkeyed.DecipherBlock(block, block); },
  };
  for (const auto& call : withoutKey) ExpectRaise(call, NoKey, YException::General);
  EXPECT_EQ(inner.GetSize(), 0);
  EXPECT_TRUE(sink.Bytes.empty());

  ExpectRaise([&] { keyed.SetKeyLength(128); }, "Service \"set crypto key length\" is not implemented.",
              YException::NotImplemented);
  ExpectRaise([&] { keyed.SetKeyText(YString("k")); },
              "Service \"set crypto-stream key in text form\" is not implemented.", YException::NotImplemented);
  ExpectRaise([&] { keyed.GetPosition(); }, "Service \"get stream position\" is not implemented.",
              YException::NotImplemented);
  EXPECT_EQ(Bytes(keyed.GetKey(), keyed.GetKey() + 56), before);
}

}  // namespace yblowfishstream_test
