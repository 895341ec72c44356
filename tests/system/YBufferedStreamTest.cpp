#include "system/YBufferedStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/YException.h"
#include "system/TestByteStream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A stand-in cipher: cipher byte i is plain byte (P-1-i) XOR a position key;
// with C > P the remaining cipher bytes repeat the plain block inverted.
class ToyBlockStream : public YBufferedStream {
 public:
  ToyBlockStream() = default;
  ToyBlockStream(YStream* inner, int32_t plainSize, int32_t cipherSize, bool chained) {
    SetInner(inner);
    if (chained)
      Prepare(plainSize, cipherSize, std::make_unique<YChainedBlockMode>());
    else
      Prepare(plainSize, cipherSize, std::make_unique<YZeroPadBlockMode>());
  }
  void EncipherBlock(const unsigned char* plain, unsigned char* cipher) override {
    const int32_t p = GetPlainSize(), c = GetCipherSize();
    for (int32_t i = 0; i < c; ++i)
      cipher[i] = i < p ? uint8_t(plain[p - 1 - i] ^ (0x5A + 3 * i)) : uint8_t(~plain[(i - p) % p]);
    ++Enciphered;
  }
  void DecipherBlock(const unsigned char* cipher, unsigned char* plain) override {
    const int32_t p = GetPlainSize();
    for (int32_t i = 0; i < p; ++i) plain[p - 1 - i] = uint8_t(cipher[i] ^ (0x5A + 3 * i));
    ++Deciphered;
  }
  using YBufferedStream::Prepare;
  int32_t Enciphered = 0;
  int32_t Deciphered = 0;
};

Bytes Sequence(size_t size) {
  Bytes data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7 + 1);
  return data;
}

Bytes ReadInPieces(YStream& stream, int64_t piece) {
  Bytes result;
  Bytes buffer(static_cast<size_t>(piece));
  for (;;) {
    const int64_t got = stream.Read(buffer.data(), piece);
    result.insert(result.end(), buffer.begin(), buffer.begin() + got);
    if (got == 0) return result;
  }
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

TEST(YCipherBlockModeTest, ZeroPadPadsAndAlwaysEnciphers) {
  YZeroPadBlockMode mode;
  mode.Init(4, 8);
  unsigned char block[4] = {1, 2, 0xEE, 0xEE};
  int32_t count = 2;
  EXPECT_TRUE(mode.PrepareEncode(block, count));
  EXPECT_EQ(Bytes(block, block + 4), (Bytes{1, 2, 0, 0}));
  EXPECT_EQ(mode.FinishEncode(block), 8);
  count = 3;
  EXPECT_TRUE(mode.PrepareDecode(block, count));
  EXPECT_EQ(mode.FinishDecode(block), 4);
}

TEST(YCipherBlockModeTest, ChainedMasksShortBlocksWithLastPlainBlock) {
  YChainedBlockMode mode;
  mode.Init(4, 4);
  unsigned char first[4] = {1, 2, 3, 4};
  int32_t count = 4;
  EXPECT_TRUE(mode.PrepareEncode(first, count));  // B is zero: unchanged
  EXPECT_EQ(Bytes(first, first + 4), (Bytes{1, 2, 3, 4}));
  unsigned char cipher[4] = {0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(mode.FinishEncode(cipher), 4);
  unsigned char second[4] = {5, 6, 7, 8};
  EXPECT_TRUE(mode.PrepareEncode(second, count));  // XOR the last cipher block
  EXPECT_EQ(Bytes(second, second + 4), (Bytes{0x15, 0x26, 0x37, 0x48}));
  unsigned char tail[2] = {0xF0, 0xF0};
  count = 2;
  EXPECT_FALSE(mode.PrepareEncode(tail, count));  // XOR the last plain block {5, 6, ...}
  EXPECT_EQ(Bytes(tail, tail + 2), (Bytes{0xF5, 0xF6}));
  EXPECT_EQ(mode.GetLastCount(), 2);
}

TEST(YCipherBlockModeTest, ChainedShortBlockLongerThanRegistersStaysInBounds) {
  // C < P: a short block can be longer than the registers (min(P, C) bytes).
  YChainedBlockMode mode;
  mode.Init(8, 4);
  unsigned char block[8] = {1, 1, 1, 1, 1, 1, 1, 0};
  int32_t count = 7;
  EXPECT_FALSE(mode.PrepareEncode(block, count));
  EXPECT_EQ(Bytes(block, block + 8), (Bytes{1, 1, 1, 1, 1, 1, 1, 0}));  // A is zero
  count = 3;
  EXPECT_FALSE(mode.PrepareDecode(block, count));
}

TEST(YBufferedStreamTest, UnpreparedStreamRaises) {
  TestByteStream inner;
  ToyBlockStream stream;
  stream.SetInner(&inner);
  unsigned char byte = 0;
  YString message;
  EXPECT_EQ(RaisedCode([&] { stream.Write(&byte, 1); }, &message), YException::StreamNotInitialized);
  EXPECT_TRUE(message == YTextView("Buffering stream has not been initialized."));
  EXPECT_EQ(RaisedCode([&] { stream.Read(&byte, 1); }), YException::StreamNotInitialized);
  EXPECT_EQ(RaisedCode([&] { stream.Prepare(0, 8, std::make_unique<YZeroPadBlockMode>()); }),
            YException::StreamNotInitialized);
  EXPECT_EQ(RaisedCode([&] { stream.Prepare(8, -1, std::make_unique<YZeroPadBlockMode>()); }),
            YException::StreamNotInitialized);
}

TEST(YBufferedStreamTest, ZeroPadFourToEight) {
  TestByteStream inner;
  ToyBlockStream writer(&inner, 4, 8, false);
  const Bytes data = Sequence(10);
  writer.Write(data.data(), 10);
  EXPECT_EQ(inner.Bytes.size(), 16u);  // two full blocks so far
  writer.Finish();
  ASSERT_EQ(inner.Bytes.size(), 24u);  // the last block from 2 data bytes and 2 zeros
  EXPECT_EQ(writer.Enciphered, 3);

  TestByteStream source(inner.Bytes);
  ToyBlockStream reader(&source, 4, 8, false);
  Bytes expected = data;
  expected.push_back(0);
  expected.push_back(0);
  EXPECT_EQ(ReadInPieces(reader, 5), expected);
}

TEST(YBufferedStreamTest, ChainedEightBytesWithShortTail) {
  TestByteStream inner;
  ToyBlockStream writer(&inner, 8, 8, true);
  const Bytes data = Sequence(10);
  writer.Write(data.data(), 10);
  writer.Finish();
  EXPECT_EQ(inner.WriteSizes, (std::vector<int64_t>{8, 2}));

  TestByteStream source(inner.Bytes);
  ToyBlockStream reader(&source, 8, 8, true);
  EXPECT_EQ(ReadInPieces(reader, 1), data);
  unsigned char byte = 0;
  EXPECT_EQ(reader.Read(&byte, 1), 0);
}

TEST(YBufferedStreamTest, LessThanABlockWritesNothingUntilFinish) {
  TestByteStream inner;
  ToyBlockStream writer(&inner, 8, 8, true);
  const Bytes data = Sequence(7);
  writer.Write(data.data(), 3);
  writer.Write(data.data() + 3, 4);
  EXPECT_EQ(inner.WriteCalls, 0);
  writer.Finish();
  EXPECT_EQ(inner.Bytes, data);  // no full block before: masked with zeros
  writer.Finish();               // nothing held: nothing more
  EXPECT_EQ(inner.WriteCalls, 1);
}

struct RoundTripCase {
  int32_t Plain;
  int32_t Cipher;
  bool Chained;
};

TEST(YBufferedStreamTest, RoundTrips) {
  const RoundTripCase modes[] = {{8, 8, true}, {16, 16, true}, {4, 8, false}, {8, 8, false}, {16, 24, false}};
  const size_t sizes[] = {0, 1, 7, 8, 9, 63, 64, 65, 1000};
  const int64_t pieces[] = {1, 3, 8, 100, 5000};
  const int64_t innerPieces[] = {INT64_MAX, 3};
  for (const RoundTripCase& m : modes) {
    for (size_t size : sizes) {
      const Bytes data = Sequence(size);
      TestByteStream inner;
      ToyBlockStream writer(&inner, m.Plain, m.Cipher, m.Chained);
      // Written in uneven pieces.
      for (size_t at = 0; at < size;) {
        const size_t n = std::min<size_t>(size - at, 1 + at % 11);
        writer.Write(data.data() + at, int64_t(n));
        at += n;
      }
      writer.Finish();
      Bytes expected = data;
      if (!m.Chained) expected.resize((size + m.Plain - 1) / m.Plain * m.Plain, 0);
      if (m.Chained) {
        EXPECT_EQ(inner.Bytes.size(), size);
      }
      for (int64_t piece : pieces) {
        for (int64_t innerPiece : innerPieces) {
          TestByteStream source(inner.Bytes);
          source.MaxRead = innerPiece;
          ToyBlockStream reader(&source, m.Plain, m.Cipher, m.Chained);
          EXPECT_EQ(ReadInPieces(reader, piece), expected)
              << m.Plain << "/" << m.Cipher << (m.Chained ? " chained" : " zero-pad") << " size " << size << " pieces "
              << piece << " inner pieces " << innerPiece;
        }
      }
    }
  }
}

TEST(YBufferedStreamTest, TruncatedPaddedBlockRaises) {
  TestByteStream inner;
  ToyBlockStream writer(&inner, 8, 8, false);
  const Bytes data = Sequence(16);
  writer.Write(data.data(), 16);
  writer.Finish();
  inner.Bytes.resize(13);
  TestByteStream source(inner.Bytes);
  ToyBlockStream reader(&source, 8, 8, false);
  Bytes buffer(16);
  EXPECT_EQ(reader.Read(buffer.data(), 8), 8);
  EXPECT_EQ(RaisedCode([&] { reader.Read(buffer.data(), 8); }), YException::StreamData);
}

TEST(YBufferedStreamTest, ImpossibleCountFromInnerRaises) {
  LyingStream source(1000);
  ToyBlockStream reader(&source, 8, 8, true);
  Bytes buffer(8);
  EXPECT_EQ(RaisedCode([&] { reader.Read(buffer.data(), 8); }), YException::StreamData);
}

TEST(YBufferedStreamTest, OtherServicesAreTheDefaults) {
  TestByteStream inner;
  ToyBlockStream stream(&inner, 8, 8, true);
  EXPECT_EQ(RaisedCode([&] { stream.GetPosition(); }), YException::NotImplemented);
  EXPECT_EQ(RaisedCode([&] { stream.GetSize(); }), YException::NotImplemented);
  EXPECT_EQ(RaisedCode([&] { stream.Flush(); }), YException::NotImplemented);
  EXPECT_EQ(RaisedCode([&] { stream.GetSubstream(); }), YException::NotImplemented);
}

}  // namespace
