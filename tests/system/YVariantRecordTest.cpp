#include "system/YVariantRecord.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/YBuffer.h"
#include "core/YException.h"
#include "system/StreamTestSupport.h"
#include "system/TestByteStream.h"
#include "system/YMemoryStream.h"
#include "system/YStreamText.h"

namespace yvariantrecord_test {

namespace {

using Bytes = std::vector<unsigned char>;

// The records of the values, written through one writer and flushed.
Bytes WriteRecords(const std::vector<YVariant>& values, int32_t capacity = YbxWriteBuffer::DefaultCapacity) {
  TestByteStream stream;
  YbxWriteBuffer writer(stream, capacity);
  for (const YVariant& value : values) WriteRecord(value, writer);
  writer.FlushBuffer();
  return stream.Bytes;
}

Bytes RecordOf(const YVariant& value) { return WriteRecords({value}); }

// An owned block of exactly these bytes (a read past them is caught).
YBuffer Block(const Bytes& bytes) {
  YBuffer block(int64_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(block.GetData(), bytes.data(), bytes.size());
  return block;
}

YVariant Wide(std::u16string text) { return YVariant::FromText(YTextView(text.data(), int32_t(text.size()))); }

YVariant BlockValue(const Bytes& bytes, bool compressed = false) {
  YVariant value;
  value.SetBlock(bytes.data(), int64_t(bytes.size()), compressed);
  return value;
}

Bytes BlockBytes(const YVariant& value) {
  const YBuffer* block = value.GetBlock();
  if (!block || block->GetSize() == 0) return {};
  return Bytes(block->GetData(), block->GetData() + block->GetSize());
}

Bytes Pattern(size_t size) {
  Bytes bytes(size);
  uint32_t state = 12345;
  for (size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    // Compressible, but not trivially so.
    bytes[i] = static_cast<unsigned char>((state >> 24) % 7 + (i / 1000) % 3);
  }
  return bytes;
}

// ---- integer widths ----

struct WidthCase {
  int64_t Value;
  unsigned char Tag;
  int32_t TypeRead;
};

TEST(YVariantRecordTest, IntegersTakeTheNarrowestWidth) {
  const WidthCase cases[] = {
      {0, '1', YVariant::TypeInt8},
      {127, '1', YVariant::TypeInt8},
      {-128, '1', YVariant::TypeInt8},
      {128, '2', YVariant::TypeInt16},
      {-129, '2', YVariant::TypeInt16},
      {32767, '2', YVariant::TypeInt16},
      {-32768, '2', YVariant::TypeInt16},
      {32768, '4', YVariant::TypeInt32},
      {-32769, '4', YVariant::TypeInt32},
      {2147483647, '4', YVariant::TypeInt32},
      {-2147483648LL, '4', YVariant::TypeInt32},
      {2147483648LL, '8', YVariant::TypeInt64},
      {-2147483649LL, '8', YVariant::TypeInt64},
      {std::numeric_limits<int64_t>::max(), '8', YVariant::TypeInt64},
      {std::numeric_limits<int64_t>::min(), '8', YVariant::TypeInt64},
  };
  for (const WidthCase& c : cases) {
    SCOPED_TRACE(c.Value);
    // Every integer type that holds the value writes the same record.
    std::vector<YVariant> sources = {YVariant(c.Value)};
    if (c.Value >= INT32_MIN && c.Value <= INT32_MAX) sources.push_back(YVariant(int32_t(c.Value)));
    if (c.Value >= INT16_MIN && c.Value <= INT16_MAX) sources.push_back(YVariant(int16_t(c.Value)));
    if (c.Value >= INT8_MIN && c.Value <= INT8_MAX) sources.push_back(YVariant(int8_t(c.Value)));
    for (const YVariant& source : sources) {
      const Bytes record = RecordOf(source);
      ASSERT_FALSE(record.empty());
      EXPECT_EQ(record[0], c.Tag);
      const size_t width = c.Tag == '1' ? 1 : c.Tag == '2' ? 2 : c.Tag == '4' ? 4 : 8;
      ASSERT_EQ(record.size(), 1 + width);
      // Little-endian, sign included.
      int64_t stored = 0;
      for (size_t i = width; i-- > 0;) stored = int64_t(uint64_t(stored) << 8 | record[1 + i]);
      stored = width == 8 ? stored : int64_t(uint64_t(stored) << (64 - 8 * width)) >> (64 - 8 * width);
      EXPECT_EQ(stored, c.Value);

      YVariant read;
      EXPECT_EQ(read.ReadRecord(Block(record), 0), int64_t(record.size()));
      EXPECT_EQ(read.GetType(), c.TypeRead);
      EXPECT_EQ(read.GetInt64(), c.Value);
      EXPECT_EQ(read.Compare(source), 0);
    }
  }
}

// ---- exact record bytes ----

struct BytesCase {
  const char* Name;
  YVariant Value;
  Bytes Record;
};

TEST(YVariantRecordTest, RecordBytes) {
  Bytes ten = {'z', 10, 0, 0, 0};
  for (unsigned char i = 0; i < 10; ++i) ten.push_back(i * 25);
  const BytesCase cases[] = {
      {"int32 5", YVariant(int32_t(5)), {'1', 5}},
      {"float 1.5", YVariant(1.5f), {'f', 0x00, 0x00, 0xC0, 0x3F}},
      {"double -2.5", YVariant(-2.5), {'d', 0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {"empty text", YVariant(), {'s', 0}},
      {"8-bit literal", YVariant::FromText("ab"), {'s', 'a', 'b', 0}},
      {"U+00E9", Wide(u"\u00E9"), {'s', 0xE9, 0}},
      {"U+00FF and ASCII", Wide(u"x\u00FF"), {'s', 'x', 0xFF, 0}},
      {"U+20AC", Wide(u"\u20AC"), {'u', 3, 0, 0, 0, 0xE2, 0x82, 0xAC}},
      {"U+0100", Wide(u"\u0100"), {'u', 2, 0, 0, 0, 0xC4, 0x80}},
      {"surrogate pair", Wide(u"a\U0001F3B5"), {'u', 5, 0, 0, 0, 'a', 0xF0, 0x9F, 0x8E, 0xB5}},
      {"compressed block of 10", BlockValue({0, 25, 50, 75, 100, 125, 150, 175, 200, 225}, true), ten},
      {"block", BlockValue({7, 8}), {'b', 2, 0, 0, 0, 7, 8}},
      {"empty block", BlockValue({}), {'b', 0, 0, 0, 0}},
      {"truth value", YVariant(true), {'1', 1}},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RecordOf(c.Value), c.Record);
  }
}

// ---- round trips ----

TEST(YVariantRecordTest, EveryTypeRoundTrips) {
  std::u16string longWide(3000, u'\u20AC');
  longWide[7] = u'a';
  const std::vector<YVariant> values = {
      YVariant(int64_t(-9000000000)),
      YVariant(int32_t(-70000)),
      YVariant(int16_t(300)),
      YVariant(int8_t(-1)),
      YVariant(0.1f),
      YVariant(-0.0f),
      YVariant(std::numeric_limits<float>::infinity()),
      YVariant(0.1),
      YVariant(std::numeric_limits<double>::denorm_min()),
      YVariant(),
      YVariant::FromText("plain"),
      Wide(u"caf\u00E9"),
      Wide(u"\u65E5\u672C"),
      Wide(std::u16string(2000, u'x')),  // longer than the writer's buffer
      Wide(longWide),
      BlockValue({}),
      BlockValue({1, 2, 3}),
      BlockValue(Pattern(5000)),
      BlockValue(Pattern(40), true),
  };
  const Bytes all = WriteRecords(values);
  const YBuffer data = Block(all);
  int64_t position = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    YVariant read;
    position = read.ReadRecord(data, position);
    const int32_t type = values[i].GetType();
    if (type <= YVariant::TypeInt8) {
      EXPECT_LE(type, read.GetType());  // possibly narrower
      EXPECT_EQ(read.GetInt64(), values[i].GetInt64());
    } else {
      EXPECT_EQ(read.GetType(), type);
      EXPECT_EQ(read.IsCompressed(), values[i].IsCompressed());
      EXPECT_EQ(read.Compare(values[i]), 0);
    }
    if (type == YVariant::TypeFloat || type == YVariant::TypeDouble) {
      // Bit for bit, negative zero included.
      EXPECT_EQ(std::memcmp(read.GetNumberBytes(), values[i].GetNumberBytes(), 8), 0);
    }
    if (type == YVariant::TypeText) {
      EXPECT_TRUE(read.GetText() == values[i].GetText());
    }
  }
  EXPECT_EQ(position, int64_t(all.size()));
}

// The buffer only changes how the bytes reach the stream, never which bytes.
TEST(YVariantRecordTest, BufferCapacityDoesNotChangeTheBytes) {
  const std::vector<YVariant> values = {
      YVariant(int64_t(1) << 40),
      YVariant(2.5),
      Wide(std::u16string(100, u'q')),
      YVariant(int8_t(3)),
      BlockValue(Pattern(50)),
      Wide(std::u16string(40, u'\u20AC')),
      YVariant(1.5f),
  };
  const Bytes expected = WriteRecords(values);
  for (int32_t capacity : {1, 2, 9, 10, 16, 64, 1024}) {
    SCOPED_TRACE(capacity);
    EXPECT_EQ(WriteRecords(values, capacity), expected);
  }
}

TEST(YVariantRecordTest, WriterBuffersSmallRecordsAndPassesLargePayloadsStraight) {
  TestByteStream stream;
  YbxWriteBuffer writer(stream, 16);
  WriteRecord(YVariant(int32_t(5)), writer);  // 2 bytes
  WriteRecord(YVariant(2.5), writer);         // 9 bytes
  EXPECT_EQ(stream.WriteCalls, 0);
  EXPECT_EQ(writer.GetPosition(), 11);
  WriteRecord(YVariant(2.5), writer);  // does not fit: the first 11 bytes go first
  EXPECT_EQ(stream.WriteSizes, (std::vector<int64_t>{11}));
  EXPECT_EQ(writer.GetPosition(), 9);
  WriteRecord(BlockValue(Pattern(100)), writer);  // tag and size buffered, then the payload straight
  EXPECT_EQ(stream.WriteSizes, (std::vector<int64_t>{11, 14, 100}));
  EXPECT_EQ(writer.GetPosition(), 0);
  writer.FlushBuffer();
  EXPECT_EQ(stream.WriteCalls, 3);
}

// ---- blocks ----

TEST(YVariantRecordTest, SetBufferWithoutBytesLeavesAnEmptyText) {
  YVariant value(int32_t(3));
  const unsigned char byte = 1;
  SetBuffer(value, &byte, 0, true);
  EXPECT_EQ(value.GetType(), YVariant::TypeText);
  EXPECT_TRUE(value.IsEmpty());
  SetBuffer(value, &byte, -5, false);
  EXPECT_EQ(value.GetType(), YVariant::TypeText);
}

TEST(YVariantRecordTest, SetBufferPlain) {
  const Bytes bytes = Pattern(300);
  YVariant value = YVariant::FromText("old");
  SetBuffer(value, bytes.data(), int64_t(bytes.size()), false);
  EXPECT_EQ(value.GetType(), YVariant::TypeBlock);
  EXPECT_FALSE(value.IsCompressed());
  EXPECT_EQ(BlockBytes(value), bytes);
  EXPECT_TRUE(value.GetText().IsEmpty());
}

TEST(YVariantRecordTest, SetBufferCompressedHoldsZlibData) {
  const Bytes bytes = Pattern(100000);
  YVariant value;
  SetBuffer(value, bytes.data(), int64_t(bytes.size()), true);
  ASSERT_EQ(value.GetType(), YVariant::TypeBlock);
  EXPECT_TRUE(value.IsCompressed());
  const Bytes stored = BlockBytes(value);
  ASSERT_GE(stored.size(), 2u);
  EXPECT_LT(stored.size(), bytes.size());
  // The zlib header of the best compression level.
  EXPECT_EQ(stored[0], 0x78);
  EXPECT_EQ(stored[1], 0xDA);
  // The system's zlib inflates it back.
  Bytes inflated(bytes.size());
  uLongf inflatedSize = uLongf(inflated.size());
  ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, stored.data(), uLong(stored.size())), Z_OK);
  EXPECT_EQ(inflatedSize, bytes.size());
  EXPECT_EQ(inflated, bytes);
  // The block is exactly as large as the compressed data.
  EXPECT_EQ(value.GetBlock()->GetSize(), int64_t(stored.size()));
}

TEST(YVariantRecordTest, ExtractDataOfANumberRaises) {
  TestByteStream target;
  for (const YVariant& number : {YVariant(int32_t(1)), YVariant(int64_t(1)), YVariant(int16_t(1)), YVariant(int8_t(1)),
                                 YVariant(1.0f), YVariant(1.0)}) {
    StreamTest::ExpectRaise([&] { ExtractData(number, target, false, true, 100); }, "Not a buffer variant.",
                            YException::General);
  }
  EXPECT_TRUE(target.Bytes.empty());
}

TEST(YVariantRecordTest, ExtractDataOfAPlainBlock) {
  const Bytes bytes = Pattern(1000);
  const YVariant value = BlockValue(bytes);
  struct Case {
    int64_t Maximum;
    int64_t Expected;
  };
  for (const Case& c : {Case{1000, 1000}, Case{5000, 1000}, Case{10, 10}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.Maximum);
    TestByteStream target;
    EXPECT_EQ(ExtractData(value, target, true, true, c.Maximum), c.Expected);
    EXPECT_EQ(target.Bytes, Bytes(bytes.begin(), bytes.begin() + c.Expected));
  }
}

TEST(YVariantRecordTest, ExtractDataInflatesACompressedBlock) {
  const Bytes bytes = Pattern(200000);  // several pieces of 65536
  YVariant value;
  SetBuffer(value, bytes.data(), int64_t(bytes.size()), true);
  struct Case {
    int64_t Maximum;
    int64_t Expected;
  };
  for (const Case& c : {Case{INT64_MAX, 200000}, Case{200000, 200000}, Case{65536, 65536}, Case{70000, 70000},
                        Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.Maximum);
    TestByteStream target;
    // The decompress argument plays no part for a block.
    EXPECT_EQ(ExtractData(value, target, false, false, c.Maximum), c.Expected);
    EXPECT_EQ(target.Bytes, Bytes(bytes.begin(), bytes.begin() + c.Expected));
  }
}

TEST(YVariantRecordTest, ExtractDataOfABrokenCompressedBlockRaisesAndKeepsTheValue) {
  const YVariant value = BlockValue({1, 2, 3, 4, 5, 6, 7, 8}, true);
  TestByteStream target;
  int32_t code = -1;
  const std::string message = StreamTest::RaisedMessage([&] { ExtractData(value, target, true, true, 100); }, &code);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(code, YException::StreamData);
  EXPECT_EQ(BlockBytes(value), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(value.IsCompressed());
}

// ---- texts ----

YVariant TextOf(const std::string& text) {
  return YVariant(YString::FromView(YTextView(text.data(), int32_t(text.size()))));
}

// "$" and the base64 of the bytes, by the stream text helper.
std::string DollarText(const Bytes& bytes) {
  TestByteStream source(bytes);
  YString text;
  EncodeBase64Text(source, text, true, true);
  return StreamTest::Narrow(text);
}

Bytes Deflated(const Bytes& bytes) {
  uLongf size = compressBound(uLong(bytes.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, bytes.data(), uLong(bytes.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// A block shows as the same text the stream text helper writes.
TEST(YVariantRecordTest, BlockTextMatchesTheStreamTextHelper) {
  for (size_t length : {0, 1, 2, 3, 4, 5, 191, 192, 193, 1000}) {
    SCOPED_TRACE(length);
    const Bytes bytes = Pattern(length);
    EXPECT_EQ(StreamTest::Narrow(BlockValue(bytes).ToString()), DollarText(bytes));
  }
}

struct TextExtractCase {
  const char* Name;
  std::string Text;
  bool Decompress;
  bool Dollar;
  int64_t Maximum;
  Bytes Expected;
};

TEST(YVariantRecordTest, ExtractDataOfATextDecodesIt) {
  const Bytes plain = {'h', 'e', 'l', 'l', 'o'};
  const std::string zlibText = DollarText(Deflated(plain));
  const TextExtractCase cases[] = {
      {"$ base64 of zlib data, inflated", zlibText, true, true, 100, plain},
      {"$ base64 of zlib data, inflated up to the maximum", zlibText, true, true, 3, {'h', 'e', 'l'}},
      {"$ base64 of zlib data, kept", zlibText, false, true, 1000, Deflated(plain)},
      {"$ base64 of other bytes falls back", "$YWJj", true, true, 100, {'a', 'b', 'c'}},
      {"fallback up to the maximum", "$YWJj", true, true, 2, {'a', 'b'}},
      {"hexadecimal pairs", "616263", false, true, 100, {'a', 'b', 'c'}},
      {"hexadecimal pairs, lower case", "fbff", false, true, 100, {0xFB, 0xFF}},
      {"plain base64 without dollar", "YWJj", false, false, 100, {'a', 'b', 'c'}},
      {"framework alphabet", "+-8=", false, false, 100, {0xFB, 0xFF}},
      {"maximum", "$YWJj", false, true, 1, {'a'}},
      {"maximum 0", "$YWJj", false, true, 0, {}},
      {"empty text", "", true, true, 100, {}},
  };
  for (const TextExtractCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const YVariant value = TextOf(c.Text);
    TestByteStream target;
    EXPECT_EQ(ExtractData(value, target, c.Decompress, c.Dollar, c.Maximum), int64_t(c.Expected.size()));
    EXPECT_EQ(target.Bytes, c.Expected);
    EXPECT_EQ(StreamTest::Narrow(value.ToString()), c.Text);  // unchanged
  }
}

TEST(YVariantRecordTest, ExtractDataPassesDecoderErrorsOn) {
  TestByteStream target;
  StreamTest::ExpectRaise([&] { ExtractData(TextOf("61Z2"), target, false, true, 100); },
                          "Invalid character to be converted to a number.", YException::General);
}

// A compressed block written as text and read back from that text.
TEST(YVariantRecordTest, CompressedBlockSurvivesTheTextForm) {
  const Bytes bytes = Pattern(200000);
  YVariant block;
  SetBuffer(block, bytes.data(), int64_t(bytes.size()), true);
  const YVariant text(block.ToString());
  TestByteStream target;
  EXPECT_EQ(ExtractData(text, target, true, true, INT64_MAX), int64_t(bytes.size()));
  EXPECT_EQ(target.Bytes, bytes);
}

}  // namespace

// A text holding a zero character must not end its record early: the records
// after it still read back whole, and so does the text (names read from a
// foreign file are shown as they are).
TEST(YVariantRecordTest, TextWithAZeroCharacterKeepsTheFollowingRecords) {
  const std::vector<YVariant> values = {Wide(std::u16string(u"ab\0cd", 5)), YVariant(int32_t(-70000))};
  const Bytes all = WriteRecords(values);
  const YBuffer data = Block(all);
  YVariant text, number;
  const int64_t next = text.ReadRecord(data, 0);
  EXPECT_EQ(text.ToString(), YString::FromUtf16(u"ab\0cd", 5));
  EXPECT_EQ(number.ReadRecord(data, next), int64_t(all.size()));
  EXPECT_EQ(number.GetInt64(), -70000);
}

}  // namespace yvariantrecord_test
