#include "system/YBlockCipherStream.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/YException.h"
#include "system/TestByteStream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Two stand-in ciphers with fixed, simple block functions, so the stream
// format around them can be pinned byte for byte.
class ReverseCipher : public YBlockCipherStream {  // P = C = 8
 public:
  ReverseCipher(YStream* inner, YBlockMode mode) : YBlockCipherStream(inner, 8, 8, mode, 42) {}
  void EncipherBlock(const unsigned char* plain, unsigned char* cipher) override {
    for (int i = 0; i < 8; ++i) cipher[i] = uint8_t(plain[7 - i] ^ (0x5A + 3 * i));
  }
  void DecipherBlock(const unsigned char* cipher, unsigned char* plain) override {
    for (int i = 0; i < 8; ++i) plain[7 - i] = uint8_t(cipher[i] ^ (0x5A + 3 * i));
  }
};

class WideningCipher : public YBlockCipherStream {  // P = 4, C = 8
 public:
  explicit WideningCipher(YStream* inner) : YBlockCipherStream(inner, 4, 8, YBlockMode::ZeroPad) {}
  void EncipherBlock(const unsigned char* plain, unsigned char* cipher) override {
    for (int i = 0; i < 4; ++i) cipher[i] = uint8_t(plain[i] ^ 0x33);
    for (int i = 0; i < 4; ++i) cipher[4 + i] = uint8_t(plain[3 - i] ^ 0xC5);
  }
  void DecipherBlock(const unsigned char* cipher, unsigned char* plain) override {
    for (int i = 0; i < 4; ++i) plain[i] = uint8_t(cipher[i] ^ 0x33);
  }
};

Bytes FromHex(const char* hex) {
  Bytes bytes;
  for (const char* p = hex; p[0] && p[1]; p += 2) bytes.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
  return bytes;
}

Bytes Input(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(0x10 + i);
  return data;
}

template <typename Cipher, typename... Args>
Bytes Encipher(const Bytes& data, Args... args) {
  TestByteStream inner;
  Cipher cipher(&inner, args...);
  cipher.Write(data.data(), int64_t(data.size()));
  cipher.Finish();
  return inner.Bytes;
}

template <typename Cipher, typename... Args>
Bytes Decipher(const Bytes& bytes, Args... args) {
  TestByteStream inner(bytes);
  Cipher cipher(&inner, args...);
  Bytes result(bytes.size() * 2 + 8);
  result.resize(size_t(cipher.Read(result.data(), int64_t(result.size()))));
  return result;
}

// The cipher stream layout, worked out by hand from the block functions above:
// chained = E(p1), E(p2 XOR c1), then the 4-byte tail XOR p2; zero-padded =
// every 4-byte block (the last padded with zeros) as 8 cipher bytes.
struct FormatCase {
  const char* Name;
  size_t InputSize;
  const char* CipherHex;
};

TEST(YBlockCipherStreamTest, ChainedFormat) {
  const FormatCase cases[] = {
      {"two blocks and a tail", 20, "4d4b7577757b7d7f3a3e060a0a063e3a38383838"},
      {"a tail only", 5, "1011121314"},
      {"nothing", 0, ""},
  };
  for (const FormatCase& c : cases) {
    const Bytes expected = FromHex(c.CipherHex);
    EXPECT_EQ(Encipher<ReverseCipher>(Input(c.InputSize), YBlockMode::Chained), expected) << c.Name;
    EXPECT_EQ(Decipher<ReverseCipher>(expected, YBlockMode::Chained), Input(c.InputSize)) << c.Name;
  }
}

TEST(YBlockCipherStreamTest, ZeroPadFormat) {
  const Bytes expected = FromHex("23222120d6d7d4d527262524d2d3d0d12b2a3333c5c5dcdd");
  EXPECT_EQ(Encipher<WideningCipher>(Input(10)), expected);
  Bytes padded = Input(10);
  padded.resize(12, 0);
  EXPECT_EQ(Decipher<WideningCipher>(expected), padded);
}

TEST(YBlockCipherStreamTest, Construction) {
  TestByteStream inner;
  ReverseCipher cipher(&inner, YBlockMode::Chained);
  EXPECT_EQ(cipher.GetNumber(), 42);
  EXPECT_EQ(cipher.GetPlainSize(), 8);
  EXPECT_EQ(cipher.GetCipherSize(), 8);
  EXPECT_EQ(cipher.GetBlockMode(), YBlockMode::Chained);
  EXPECT_EQ(cipher.GetInner(), &inner);

  struct Unsized : YBlockCipherStream {
    explicit Unsized(int32_t plain) : YBlockCipherStream(nullptr, plain, 8, YBlockMode::ZeroPad) {}
    void EncipherBlock(const unsigned char*, unsigned char*) override {}
    void DecipherBlock(const unsigned char*, unsigned char*) override {}
  };
  try {
    Unsized bad(0);
    ADD_FAILURE() << "a block size of 0 was accepted";
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), YException::StreamNotInitialized);
  }
}

}  // namespace
