#include "net/YBigIntCipherStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/CipherTestSupport.h"
#include "net/HashTestSupport.h"
#include "net/data/CipherReference.h"

using CipherTest::Bytes;
using CipherTest::ContentOf;
using CipherTest::ReadToEnd;
using CipherTest::SourceOf;
using HashTest::ExpectRaise;
using HashTest::GeneratedBytes;
using HashTest::RecordingStream;
namespace Ref = CipherReference;

namespace {

const std::string NoKey = "Cipher key has not been set.";
const std::string ReadError = "Could not read the required data from stream.";

Bytes WordBytes(const uint32_t* words, int32_t count) {
  Bytes out;
  for (int32_t i = 0; i < count; ++i)
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(words[i] >> shift));
  return out;
}

// The checked-in key as WriteKey lays it out: n, then d (private) or e (public).
Bytes ReferenceKey(bool privateKey) {
  const int32_t words = Ref::RsaBlockBytes / 4;
  Bytes key = WordBytes(Ref::RsaModulus, words);
  const Bytes exponent = WordBytes(privateKey ? Ref::RsaPrivate : Ref::RsaPublic, words);
  key.insert(key.end(), exponent.begin(), exponent.end());
  return key;
}

void LoadKey(YBigIntCipherStream& cipher, const Bytes& key, bool privateKey) {
  auto source = SourceOf(key);
  cipher.ReadKey(*source, privateKey);
}

Bytes Encrypt(YBigIntCipherStream& writer, YMemoryStream& inner, const Bytes& message) {
  writer.Write(message.data(), int64_t(message.size()));
  writer.Finish();
  return ContentOf(inner);
}

Bytes Decrypt(const Bytes& layout, int32_t keyBits, const Bytes& privateKey, int64_t chunk) {
  auto inner = SourceOf(layout);
  YBigIntCipherStream reader(inner.get(), keyBits);
  LoadKey(reader, privateKey, true);
  return ReadToEnd(reader, chunk);
}

YBigInt NumberOf(const uint32_t* words, int32_t count) { return YBigInt::FromWords(words, count); }

}  // namespace

TEST(YBigIntCipherStream, BlockSizeFromKeyLength) {
  struct Case {
    int32_t bits;
    int32_t blockBytes;
  };
  const Case cases[] = {{1, 8}, {64, 8}, {65, 16}, {1000, 128}, {1024, 128}, {2048, 256}, {6400, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    YBigIntCipherStream cipher(nullptr, c.bits);
    EXPECT_EQ(cipher.GetBlockBytes(), c.blockBytes);
    EXPECT_EQ(cipher.GetCipherSize(), c.blockBytes);
    EXPECT_EQ(cipher.GetPlainSize(), c.blockBytes / 2);
    EXPECT_EQ(cipher.GetModulus().GetLength(), c.blockBytes / 4);
    EXPECT_EQ(cipher.GetPublicExponent().GetLength(), c.blockBytes / 4);
    EXPECT_EQ(cipher.GetPrivateExponent().GetLength(), c.blockBytes / 4);
  }
  for (int32_t bits : {0, -64, -100, 6401, 1 << 30}) {
    SCOPED_TRACE(bits);
    YBigIntCipherStream cipher(nullptr, 1000);
    ExpectRaise([&] { cipher.SetKeyLength(bits); }, "Invalid crypto key length.", YException::InvalidArgument);
    EXPECT_EQ(cipher.GetBlockBytes(), 128);
  }
}

// The checked-in key, made and checked with Python's pow: (e d) mod phi = 1,
// its cipher block deciphers to the plain block, and blocks enciphered here
// decipher again.
TEST(YBigIntCipherStream, ReferenceKey) {
  const int32_t words = Ref::RsaBlockBytes / 4;
  YBigInt e = NumberOf(Ref::RsaPublic, words), d = NumberOf(Ref::RsaPrivate, words);
  YBigInt phi = NumberOf(Ref::RsaPhi, words);
  YBigInt product, quotient, remainder;
  product.Multiply(e, d);
  quotient.DivMod(product, phi, remainder);
  EXPECT_TRUE(remainder == YBigInt{1});

  YBigIntCipherStream privateCipher(nullptr, Ref::RsaKeyBits);
  LoadKey(privateCipher, ReferenceKey(true), true);
  Bytes plain(Ref::RsaBlockBytes / 2);
  privateCipher.DecipherBlock(WordBytes(Ref::RsaCipher, words).data(), plain.data());
  EXPECT_EQ(plain, Bytes(Ref::RsaPlain, Ref::RsaPlain + Ref::RsaBlockBytes / 2));

  YBigIntCipherStream publicCipher(nullptr, Ref::RsaKeyBits);
  LoadKey(publicCipher, ReferenceKey(false), false);
  Bytes first(Ref::RsaBlockBytes), second(Ref::RsaBlockBytes);
  publicCipher.EncipherBlock(plain.data(), first.data());
  publicCipher.EncipherBlock(plain.data(), second.data());
  EXPECT_NE(first, second);  // random words above the plain words
  Bytes back(Ref::RsaBlockBytes / 2);
  privateCipher.DecipherBlock(first.data(), back.data());
  EXPECT_EQ(back, plain);

  // The number enciphered: the plain words, random words, the top word 0.
  YBigInt c = YBigInt::FromWords(reinterpret_cast<const uint32_t*>(first.data()), words);
  YBigInt n = NumberOf(Ref::RsaModulus, words), x;
  x.ModPow(c, d, n);
  EXPECT_EQ(x.GetWords()[words - 1], 0u);
  EXPECT_GT(x.GetSignificantLength(), words / 2 + 1);
}

// Messages through the checked-in key: ceil(length / 64) blocks of 128 bytes,
// read back with the zero padding of the last block.
TEST(YBigIntCipherStream, StreamRoundTrip) {
  for (int64_t length : {0, 5, 8, 13, 64, 300}) {
    SCOPED_TRACE(length);
    const Bytes message = GeneratedBytes(length, uint32_t(length) + 1);
    YMemoryStream inner;
    YBigIntCipherStream writer(&inner, Ref::RsaKeyBits);
    LoadKey(writer, ReferenceKey(false), false);
    const Bytes layout = Encrypt(writer, inner, message);
    const int64_t blocks = (length + 63) / 64;
    ASSERT_EQ(int64_t(layout.size()), blocks * 128);
    Bytes expected = message;
    expected.resize(size_t(blocks * 64), 0);
    for (int64_t chunk : {1, 64, 1000})
      EXPECT_EQ(Decrypt(layout, Ref::RsaKeyBits, ReferenceKey(true), chunk), expected);
  }
}

// Generated keys: e = 65537 travels as 01 00 01 00 and zero words; the
// private key read by another stream deciphers what the first enciphered.
TEST(YBigIntCipherStream, GeneratedKeys) {
  struct Case {
    int32_t bits;
    bool randomExponent;
  };
  const Case cases[] = {{256, false}, {512, false}, {128, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    YMemoryStream inner;
    YBigIntCipherStream writer(&inner, c.bits);
    writer.GenerateKey(c.randomExponent);
    const int32_t blockBytes = writer.GetBlockBytes();
    EXPECT_EQ(writer.GetModulus().GetSignificantLength(), blockBytes / 4);
    EXPECT_NE(writer.GetModulus().GetWords()[blockBytes / 4 - 1] >> 31, 0u);

    RecordingStream publicKey, privateKey;
    writer.WriteKey(publicKey, false);
    writer.WriteKey(privateKey, true);
    ASSERT_EQ(publicKey.Bytes.size(), size_t(2 * blockBytes));
    EXPECT_EQ(publicKey.WriteSizes, std::vector<int64_t>(size_t(blockBytes / 2), 4));
    const Bytes exponent(publicKey.Bytes.begin() + blockBytes, publicKey.Bytes.end());
    if (!c.randomExponent) {
      Bytes expected(size_t(blockBytes), 0);
      expected[0] = 0x01;
      expected[2] = 0x01;
      EXPECT_EQ(exponent, expected);
    }

    const Bytes message = GeneratedBytes(5 * blockBytes / 2 + 3, 17);
    const Bytes layout = Encrypt(writer, inner, message);
    Bytes back = Decrypt(layout, c.bits, privateKey.Bytes, 1000);
    back.resize(message.size());
    EXPECT_EQ(back, message);

    // The public key alone cannot decipher.
    auto source = SourceOf(layout);
    YBigIntCipherStream publicOnly(source.get(), c.bits);
    LoadKey(publicOnly, publicKey.Bytes, false);
    unsigned char buffer[8];
    ExpectRaise([&] { publicOnly.Read(buffer, 8); }, NoKey, YException::General);
  }
}

TEST(YBigIntCipherStream, Errors) {
  unsigned char block[128] = {};
  // Short key sources raise and leave the key as it was.
  YBigIntCipherStream keyed(nullptr, Ref::RsaKeyBits);
  LoadKey(keyed, ReferenceKey(true), true);
  Bytes cut = ReferenceKey(false);
  cut.resize(cut.size() - 1);
  auto shortSource = SourceOf(cut);
  ExpectRaise([&] { keyed.ReadKey(*shortSource, false); }, ReadError, YException::StreamData);
  EXPECT_TRUE(keyed.GetModulus() == NumberOf(Ref::RsaModulus, 32));
  EXPECT_EQ(keyed.GetPublicExponent().GetSignificantLength(), 0);

  // Only the private key: enciphering has e = 0. No key at all: n = 0.
  ExpectRaise([&] { keyed.EncipherBlock(block, block); }, NoKey, YException::General);
  YBigIntCipherStream unkeyed(nullptr, Ref::RsaKeyBits);
  ExpectRaise([&] { unkeyed.EncipherBlock(block, block); }, NoKey, YException::General);
  ExpectRaise([&] { unkeyed.DecipherBlock(block, block); }, NoKey, YException::General);

  // A stream cut inside its last block.
  YMemoryStream inner;
  YBigIntCipherStream writer(&inner, Ref::RsaKeyBits);
  LoadKey(writer, ReferenceKey(false), false);
  Bytes layout = Encrypt(writer, inner, GeneratedBytes(100, 3));
  layout.resize(layout.size() - 10);
  auto truncated = SourceOf(layout);
  YBigIntCipherStream reader(truncated.get(), Ref::RsaKeyBits);
  LoadKey(reader, ReferenceKey(true), true);
  Bytes out(200);
  ExpectRaise([&] { reader.Read(out.data(), 200); }, ReadError, YException::StreamData);

  // No key length yet.
  YMemoryStream sink;
  YBigIntCipherStream bare(&sink);
  ExpectRaise([&] { bare.GenerateKey(false); }, "Big integer object has not been initialized.", YException::General);
  ExpectRaise([&] { bare.Write(block, 4); }, "Buffering stream has not been initialized.",
              YException::StreamNotInitialized);
  ExpectRaise([&] { bare.SetKeyText(YString("k")); },
              "Service \"set crypto-stream key in text form\" is not implemented.", YException::NotImplemented);
}
