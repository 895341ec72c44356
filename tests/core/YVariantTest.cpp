#include "core/YVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YBuffer.h"
#include "core/YException.h"

namespace {

std::string Ascii(YTextView text) {
  std::string out;
  for (int32_t i = 0; i < text.Length; ++i) {
    const char16_t unit = text[i];
    if (unit < 0x80) {
      out += char(unit);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(unit));
      out += escape;
    }
  }
  return out;
}

YVariant Text(const char16_t* text) {
  return YVariant::FromText(YTextView(text, int32_t(std::char_traits<char16_t>::length(text))));
}

YVariant Block(std::vector<unsigned char> bytes, bool compressed = false) {
  YVariant value;
  value.SetBlock(bytes.data(), int64_t(bytes.size()), compressed);
  return value;
}

// Equal, or both NaN.
template <typename T>
bool SameNumber(T a, T b) {
  return (std::isnan(a) && std::isnan(b)) || a == b;
}

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr float FloatInf = std::numeric_limits<float>::infinity();
constexpr int32_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();

// ---- the conversion table ----

struct ConversionCase {
  const char* Name;
  YVariant Value;
  bool AsBool;
  uint16_t AsWord;
  int32_t AsInt;
  int64_t AsInt64;
  float AsFloat;
  double AsDouble;
};

TEST(YVariantTest, ConversionTable) {
  const ConversionCase cases[] = {
      // Integers: low bits, sign extension, nearest float.
      {"int64 5e9", YVariant(int64_t(5000000000)), true, 0xF200, 705032704, 5000000000, 5e9f, 5e9},
      {"int64 -1", YVariant(int64_t(-1)), true, 0xFFFF, -1, -1, -1.0f, -1.0},
      {"int64 2^53+1", YVariant(int64_t(9007199254740993)), true, 1, 1, 9007199254740993, 9007199254740992.0f,
       9007199254740992.0},
      {"int32 70000", YVariant(int32_t(70000)), true, 4464, 70000, 70000, 70000.0f, 70000.0},
      {"int32 16777217", YVariant(int32_t(16777217)), true, 1, 16777217, 16777217, 16777216.0f, 16777217.0},
      {"int32 0", YVariant(int32_t(0)), false, 0, 0, 0, 0.0f, 0.0},
      {"int16 -2", YVariant(int16_t(-2)), true, 0xFFFE, -2, -2, -2.0f, -2.0},
      {"int8 -5", YVariant(int8_t(-5)), true, 0xFFFB, -5, -5, -5.0f, -5.0},
      {"bool true", YVariant(true), true, 1, 1, 1, 1.0f, 1.0},
      {"bool false", YVariant(false), false, 0, 0, 0, 0.0f, 0.0},
      // Floats: rounding to nearest with ties to even.
      {"float 2.5", YVariant(2.5f), true, 2, 2, 2, 2.5f, 2.5},
      {"float 3.5", YVariant(3.5f), true, 4, 4, 4, 3.5f, 3.5},
      {"float -2.5", YVariant(-2.5f), true, 0xFFFE, -2, -2, -2.5f, -2.5},
      {"float 1e-11", YVariant(1e-11f), false, 0, 0, 0, 1e-11f, double(1e-11f)},
      {"float 1e-9", YVariant(1e-9f), true, 0, 0, 0, 1e-9f, double(1e-9f)},
      {"float 0.1", YVariant(0.1f), true, 0, 0, 0, 0.1f, double(0.1f)},
      {"float 3e9", YVariant(3e9f), true, 0, Int32Min, 3000000000, 3e9f, 3e9},
      // Doubles: 32-bit getters give INT32_MIN out of range; the 64-bit getter
      // rounds in 64 bits.
      {"double 3e9", YVariant(3e9), true, 0, Int32Min, 3000000000, 3e9f, 3e9},
      {"double -3e9", YVariant(-3e9), true, 0, Int32Min, -3000000000, -3e9f, -3e9},
      {"double 70000.4", YVariant(70000.4), true, 4464, 70000, 70000, 70000.4f, 70000.4},
      {"double 9.2e18", YVariant(9.2e18), true, 0, Int32Min, 9200000000000000000, 9.2e18f, 9.2e18},
      {"double 2^63", YVariant(9223372036854775808.0), true, 0, Int32Min, Int64Min, 9223372036854775808.0f,
       9223372036854775808.0},
      {"double -2^63", YVariant(-9223372036854775808.0), true, 0, Int32Min, Int64Min, -9223372036854775808.0f,
       -9223372036854775808.0},
      {"double 1e-10", YVariant(1e-10), true, 0, 0, 0, 1e-10f, 1e-10},
      {"double 9.9e-11", YVariant(9.9e-11), false, 0, 0, 0, 9.9e-11f, 9.9e-11},
      {"double 1e300", YVariant(1e300), true, 0, Int32Min, Int64Min, FloatInf, 1e300},
      {"double -inf", YVariant(-Inf), true, 0, Int32Min, Int64Min, -FloatInf, -Inf},
      {"double NaN", YVariant(NaN), false, 0, Int32Min, Int64Min, std::numeric_limits<float>::quiet_NaN(), NaN},
      // Texts: the integer reading in each width, the decimal reading.
      {"text 12abc", Text(u"12abc"), true, 12, 12, 12, 12.0f, 12.0},
      {"text 1", Text(u"1"), true, 1, 1, 1, 1.0f, 1.0},
      {"text -1", Text(u"-1"), true, 0xFFFF, -1, -1, -1.0f, -1.0},
      {"text 256", Text(u"256"), false, 256, 256, 256, 256.0f, 256.0},
      {"text 300", Text(u"300"), true, 300, 300, 300, 300.0f, 300.0},
      {"text 70000", Text(u"70000"), true, 4464, 70000, 70000, 70000.0f, 70000.0},
      {"text 4294967296", Text(u"4294967296"), false, 0, 0, 4294967296, 4294967296.0f, 4294967296.0},
      {"text true", Text(u"true"), false, 0, 0, 0, 0.0f, 0.0},
      {"text blank 1", Text(u" 1"), false, 0, 0, 0, 1.0f, 1.0},
      {"text +5", Text(u"+5"), false, 0, 0, 0, 5.0f, 5.0},
      {"text 0x10", Text(u"0x10"), false, 0, 0, 0, 16.0f, 16.0},
      {"text minus", Text(u"-"), false, 0, 0, 0, 0.0f, 0.0},
      {"text 1,5", Text(u"1,5"), true, 1, 1, 1, 1.5f, 1.5},
      {"text blank 2.5e3", Text(u" 2.5e3"), false, 0, 0, 0, 2500.0f, 2500.0},
      {"text 1e40", Text(u"1e40"), true, 1, 1, 1, FloatInf, 1e40},
      {"text 8-bit literal 2,5", YVariant::FromText("2,5"), true, 2, 2, 2, 2.5f, 2.5},
      {"empty text", YVariant(), false, 0, 0, 0, 0.0f, 0.0},
      // Blocks read as nothing.
      {"block", Block({'4', '2'}), false, 0, 0, 0, 0.0f, 0.0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.GetBool(), c.AsBool);
    EXPECT_EQ(c.Value.GetWord(), c.AsWord);
    EXPECT_EQ(c.Value.GetInt(), c.AsInt);
    EXPECT_EQ(c.Value.GetInt64(), c.AsInt64);
    EXPECT_TRUE(SameNumber(c.Value.GetFloat(), c.AsFloat)) << c.Value.GetFloat();
    EXPECT_TRUE(SameNumber(c.Value.GetDouble(), c.AsDouble)) << c.Value.GetDouble();
  }
}

// Just below the float range rounds to the largest float; halfway and beyond is infinity.
TEST(YVariantTest, FloatGetterRoundsAtTheEdgeOfTheRange) {
  const float largest = std::numeric_limits<float>::max();
  EXPECT_EQ(YVariant(double(largest)).GetFloat(), largest);
  EXPECT_EQ(YVariant(0x1.fffffefffffffp127).GetFloat(), largest);
  EXPECT_EQ(YVariant(0x1.ffffffp127).GetFloat(), FloatInf);
  EXPECT_EQ(YVariant(-0x1.ffffffp127).GetFloat(), -FloatInf);
}

// ---- text ----

struct TextCase {
  const char* Name;
  YVariant Value;
  const char* Expected;
};

TEST(YVariantTest, ToStringForms) {
  const TextCase cases[] = {
      {"int8 -5", YVariant(int8_t(-5)), "-5"},
      {"int16 32767", YVariant(int16_t(32767)), "32767"},
      {"int32 min", YVariant(Int32Min), "-2147483648"},
      {"int64 -9000000000", YVariant(int64_t(-9000000000)), "-9000000000"},
      {"int64 min", YVariant(Int64Min), "-9223372036854775808"},
      {"int64 0", YVariant(int64_t(0)), "0"},
      {"float 0.5", YVariant(0.5f), "0.500000"},
      {"float 1e-7", YVariant(1e-7f), "0.000000"},
      {"float -1e-7", YVariant(-1e-7f), "0.000000"},
      {"float 1.1 widened", YVariant(1.1f), "1.100000"},
      {"float -2.25", YVariant(-2.25f), "-2.250000"},
      {"float 16777216", YVariant(16777216.0f), "16777216.000000"},
      {"double 0.1", YVariant(0.1), "0.1"},
      {"double 1e20", YVariant(1e20), "1e+20"},
      {"double 1234567", YVariant(1234567.0), "1234567"},
      {"double 0.0001", YVariant(0.0001), "0.0001"},
      {"double 0.00001", YVariant(0.00001), "1e-05"},
      {"double 1e12", YVariant(1e12), "1e+12"},
      {"double 123456789012", YVariant(123456789012.0), "123456789012"},
      {"double 1/3", YVariant(1.0 / 3.0), "0.333333333333"},
      {"double -2.5", YVariant(-2.5), "-2.5"},
      {"double 1e-7 is not flushed", YVariant(1e-7), "1e-07"},
      {"text", Text(u"h\u00E9llo"), "h\\u00E9llo"},
      {"empty text", YVariant(), ""},
      {"bool", YVariant(true), "1"},
      // Blocks: "$" and base64 in the framework's alphabet ("+" and "-").
      {"block FB FF", Block({0xFB, 0xFF}), "$+-8="},
      {"block FF", Block({0xFF}), "$-w=="},
      {"block abc", Block({'a', 'b', 'c'}), "$YWJj"},
      {"empty block", Block({}), "$"},
      // Test vectors of RFC 4648.
      {"block f", Block({'f'}), "$Zg=="},
      {"block fo", Block({'f', 'o'}), "$Zm8="},
      {"block foo", Block({'f', 'o', 'o'}), "$Zm9v"},
      {"block foob", Block({'f', 'o', 'o', 'b'}), "$Zm9vYg=="},
      {"block fooba", Block({'f', 'o', 'o', 'b', 'a'}), "$Zm9vYmE="},
      {"block foobar", Block({'f', 'o', 'o', 'b', 'a', 'r'}), "$Zm9vYmFy"},
      {"compressed block shows its stored bytes", Block({'a', 'b', 'c'}, true), "$YWJj"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Ascii(c.Value.ToString()), c.Expected);
  }
}

TEST(YVariantTest, ToStringOfALongBlock) {
  // Every 6-bit value in order: the bytes whose base64 is the alphabet itself.
  std::vector<unsigned char> bytes;
  for (uint32_t i = 0; i < 64; i += 4) {
    const uint32_t group = i << 18 | (i + 1) << 12 | (i + 2) << 6 | (i + 3);
    bytes.push_back(uint8_t(group >> 16));
    bytes.push_back(uint8_t(group >> 8));
    bytes.push_back(uint8_t(group));
  }
  EXPECT_EQ(Ascii(Block(bytes).ToString()), "$ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-");
}

// ---- comparison ----

struct CompareCase {
  const char* Name;
  YVariant First;
  YVariant Second;
  int32_t Sign;
};

int32_t Sign(int32_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(YVariantTest, Compare) {
  const CompareCase cases[] = {
      // Same integer type: exact order, no overflow at the extremes.
      {"int64 min and max", YVariant(Int64Min), YVariant(std::numeric_limits<int64_t>::max()), -1},
      {"int32 3 and 2", YVariant(int32_t(3)), YVariant(int32_t(2)), 1},
      {"int8 equal", YVariant(int8_t(-7)), YVariant(int8_t(-7)), 0},
      {"int16 order", YVariant(int16_t(-32768)), YVariant(int16_t(32767)), -1},
      // Different number types: as doubles, within 1e-10.
      {"int32 5 and double 5.00000000001", YVariant(int32_t(5)), YVariant(5.00000000001), 0},
      {"int32 5 and double 5.000000001", YVariant(int32_t(5)), YVariant(5.000000001), -1},
      {"int64 7 and int8 7", YVariant(int64_t(7)), YVariant(int8_t(7)), 0},
      {"int32 10 and int64 11", YVariant(int32_t(10)), YVariant(int64_t(11)), -1},
      {"int8 1 and float 1", YVariant(int8_t(1)), YVariant(1.0f), 0},
      {"int64 2^53+1 and double 2^53", YVariant(int64_t(9007199254740993)), YVariant(9007199254740992.0), 0},
      // Same floating type: the tolerance includes its limits.
      {"double 0 and 1e-10", YVariant(0.0), YVariant(1e-10), 0},
      {"double 0 and -1e-10", YVariant(0.0), YVariant(-1e-10), 0},
      {"double 0 and 1.1e-10", YVariant(0.0), YVariant(1.1e-10), -1},
      {"double 2 and 1", YVariant(2.0), YVariant(1.0), 1},
      {"float 1 and next float", YVariant(1.0f), YVariant(std::nextafter(1.0f, 2.0f)), -1},
      {"float equal", YVariant(0.25f), YVariant(0.25f), 0},
      // A text on either side: both as text.
      {"text 10 and int32 10", Text(u"10"), YVariant(int32_t(10)), 0},
      {"text 10.0 and double 10", Text(u"10.0"), YVariant(10.0), 1},
      {"text 5 and float 5", Text(u"5"), YVariant(5.0f), -1},
      {"int32 9 and text 10", YVariant(int32_t(9)), Text(u"10"), 1},
      // Texts: accent-insensitive, case-sensitive.
      {"text accents", Text(u"caf\u00E9"), Text(u"cafe"), 0},
      {"text case", Text(u"abc"), Text(u"ABC"), 1},
      {"8-bit and UTF-16 text", YVariant::FromText("abc"), Text(u"abc"), 0},
      {"empty texts", YVariant(), YVariant(), 0},
      // Blocks: the shorter first, then bytes as unsigned values.
      {"block shorter", Block({1, 2}), Block({1, 2, 3}), -1},
      {"block bytes", Block({1, 3}), Block({1, 2}), 1},
      {"block unsigned bytes", Block({0x80}), Block({0x7F}), 1},
      {"block equal", Block({9, 8, 7}), Block({9, 8, 7}), 0},
      {"blocks empty", Block({}), Block({}), 0},
      // A block against another type: both as text.
      {"block and its text", Block({'a', 'b', 'c'}), Text(u"$YWJj"), 0},
      {"block and a number", Block({'a'}), YVariant(int32_t(1)), -1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Sign(c.First.Compare(c.Second)), c.Sign);
    EXPECT_EQ(Sign(c.Second.Compare(c.First)), -c.Sign);
  }
}

// ---- state ----

TEST(YVariantTest, NewAndClearedValuesAreEmptyTexts) {
  YVariant fresh;
  EXPECT_EQ(fresh.GetType(), YVariant::TypeText);
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_EQ(fresh.GetBlock(), nullptr);

  YVariant number(2.5);
  number.Clear();
  EXPECT_EQ(number.GetType(), YVariant::TypeText);
  EXPECT_TRUE(number.IsEmpty());
  double kept;
  std::memcpy(&kept, number.GetNumberBytes(), sizeof kept);
  EXPECT_EQ(kept, 2.5);  // the number bytes stay

  YVariant block = Block({1, 2, 3});
  block.Clear();
  EXPECT_EQ(block.GetType(), YVariant::TypeText);
  EXPECT_EQ(block.GetBlock(), nullptr);
}

TEST(YVariantTest, IsEmpty) {
  EXPECT_FALSE(YVariant(int32_t(0)).IsEmpty());
  EXPECT_FALSE(YVariant(0.0).IsEmpty());
  EXPECT_TRUE(Block({}).IsEmpty());
  EXPECT_FALSE(Block({0}).IsEmpty());
  EXPECT_FALSE(Text(u" ").IsEmpty());
}

TEST(YVariantTest, TruthValuesAreEightBitIntegers) {
  EXPECT_EQ(YVariant(true).GetType(), YVariant::TypeInt8);
  EXPECT_EQ(YVariant(false).GetType(), YVariant::TypeInt8);
}

TEST(YVariantTest, AppendText) {
  YVariant number(int32_t(42));
  number.AppendText("abc");
  EXPECT_EQ(number.GetType(), YVariant::TypeText);
  EXPECT_EQ(Ascii(number.ToString()), "abc");

  YVariant text = YVariant::FromText("ab");
  text.AppendText(YTextView(u"\u00E9\u20AC", 2));
  EXPECT_EQ(Ascii(text.ToString()), "ab\\u00E9\\u20AC");

  YVariant block = Block({1, 2});
  block.AppendText("x");
  EXPECT_EQ(block.GetType(), YVariant::TypeText);
  EXPECT_EQ(block.GetBlock(), nullptr);
  EXPECT_EQ(Ascii(block.ToString()), "x");
}

TEST(YVariantTest, CopyingSharesLongTextsWithoutCopyingCharacters) {
  const YVariant original = Text(u"a text that is longer than the inline area");
  ASSERT_EQ(original.GetText().GetKind(), YString24::KindBlock);
  CountingAllocator::Scope scope;
  YVariant copy(original);
  YVariant assigned;
  assigned = original;
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(original.GetText().GetRefCount(), 3);
  EXPECT_EQ(copy.Compare(original), 0);
  EXPECT_EQ(assigned.Compare(original), 0);
}

TEST(YVariantTest, CopyingABlockCopiesItsBytes) {
  const unsigned char bytes[] = {5, 6, 7};
  YVariant borrowed;
  borrowed.BorrowBlock(bytes, 3, true);
  ASSERT_TRUE(borrowed.GetBlock()->IsBorrowed());

  YVariant copy(borrowed);
  ASSERT_NE(copy.GetBlock(), nullptr);
  EXPECT_FALSE(copy.GetBlock()->IsBorrowed());
  EXPECT_NE(copy.GetBlock()->GetData(), bytes);
  EXPECT_TRUE(copy.IsCompressed());
  EXPECT_EQ(copy.Compare(borrowed), 0);

  YVariant assigned = Text(u"before");
  assigned = borrowed;
  EXPECT_EQ(assigned.GetType(), YVariant::TypeBlock);
  EXPECT_FALSE(assigned.GetBlock()->IsBorrowed());
  EXPECT_NE(assigned.GetBlock(), borrowed.GetBlock());
  EXPECT_EQ(assigned.Compare(borrowed), 0);
}

TEST(YVariantTest, AssignmentReplacesEveryKind) {
  YVariant value = Block({1, 2, 3});
  value = YVariant(7.5);
  EXPECT_EQ(value.GetType(), YVariant::TypeDouble);
  EXPECT_EQ(value.GetBlock(), nullptr);
  value = Text(u"seven");
  EXPECT_EQ(Ascii(value.ToString()), "seven");
  value = value;  // self-assignment keeps the value
  EXPECT_EQ(Ascii(value.ToString()), "seven");
  value = YVariant(int16_t(7));
  EXPECT_EQ(value.GetType(), YVariant::TypeInt16);
  EXPECT_TRUE(value.GetText().IsEmpty());
}

TEST(YVariantTest, BlockRecordsReturnToThePool) {
  // Dropping and taking blocks many times reuses the same cells: no new pages.
  { YVariant warm = Block({1}); }
  const int64_t pages = YBufferPool::Global().GetPageCount();
  for (int i = 0; i < 1000; ++i) {
    YVariant value = Block({1, 2});
    YVariant copy(value);
    copy = Text(u"x");
  }
  EXPECT_EQ(YBufferPool::Global().GetPageCount(), pages);
}

// ---- reading value records ----

// An owned block of exactly these bytes, so that any read past them is caught.
YBuffer Bytes(const std::vector<unsigned char>& bytes) {
  YBuffer block(int64_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(block.GetData(), bytes.data(), bytes.size());
  return block;
}

// The message of the YException raised by reading a record of data at
// position ("" when none is raised); its code must be 0.
std::string ReadError(const YBuffer& data, int64_t position = 0) {
  try {
    YVariant value;
    value.ReadRecord(data, position);
  } catch (const YException& e) {
    EXPECT_EQ(e.GetCode(), YException::General);
    EXPECT_TRUE(e.GetContext().IsEmpty());
    return Ascii(e.GetMessage());
  }
  return "";
}

struct RecordCase {
  const char* Name;
  std::vector<unsigned char> Record;
  int32_t Type;
  const char* Text;  // ToString of the value read
  bool Compressed;
};

const RecordCase RecordCases[] = {
    {"int8", {'1', 0xFB}, YVariant::TypeInt8, "-5", false},
    {"int16", {'2', 0x80, 0x00}, YVariant::TypeInt16, "128", false},
    {"int32", {'4', 0x00, 0x80, 0xFF, 0xFF}, YVariant::TypeInt32, "-32768", false},
    {"int64", {'8', 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}, YVariant::TypeInt64, "2147483648", false},
    {"float", {'f', 0x00, 0x00, 0xC0, 0x3F}, YVariant::TypeFloat, "1.500000", false},
    {"double", {'d', 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}, YVariant::TypeDouble, "-2.5", false},
    {"empty s text", {'s', 0x00}, YVariant::TypeText, "", false},
    {"s text", {'s', 'a', 0xE9, 0x00}, YVariant::TypeText, "a\\u00E9", false},
    {"u text", {'u', 3, 0, 0, 0, 0xE2, 0x82, 0xAC}, YVariant::TypeText, "\\u20AC", false},
    {"u text with a surrogate pair",
     {'u', 4, 0, 0, 0, 0xF0, 0x9F, 0x8E, 0xB5},
     YVariant::TypeText,
     "\\uD83C\\uDFB5",
     false},
    {"b block", {'b', 3, 0, 0, 0, 'a', 'b', 'c'}, YVariant::TypeBlock, "$YWJj", false},
    {"z block", {'z', 1, 0, 0, 0, 0xFF}, YVariant::TypeBlock, "$-w==", true},
    {"B block", {'B', 2, 0, 0, 0, 0, 0, 0, 0, 0xFB, 0xFF}, YVariant::TypeBlock, "$+-8=", false},
    {"Z block", {'Z', 0, 0, 0, 0, 0, 0, 0, 0}, YVariant::TypeBlock, "$", true},
};

TEST(YVariantRecordReading, ReadsEveryTag) {
  for (const RecordCase& c : RecordCases) {
    SCOPED_TRACE(c.Name);
    const YBuffer data = Bytes(c.Record);
    YVariant value = Text(u"previous value");
    EXPECT_EQ(value.ReadRecord(data, 0), int64_t(c.Record.size()));
    EXPECT_EQ(value.GetType(), c.Type);
    EXPECT_EQ(Ascii(value.ToString()), c.Text);
    EXPECT_EQ(value.IsCompressed(), c.Compressed);
    if (c.Type == YVariant::TypeBlock) {
      ASSERT_NE(value.GetBlock(), nullptr);
      EXPECT_FALSE(value.GetBlock()->IsBorrowed());  // a copy, not a look into the document
    }
  }
}

TEST(YVariantRecordReading, ConsecutiveRecords) {
  std::vector<unsigned char> all = {'x', 'x', 'x'};  // records start at position 3
  for (const RecordCase& c : RecordCases) all.insert(all.end(), c.Record.begin(), c.Record.end());
  const YBuffer data = Bytes(all);
  int64_t position = 3;
  for (const RecordCase& c : RecordCases) {
    SCOPED_TRACE(c.Name);
    YVariant value;
    const int64_t next = value.ReadRecord(data, position);
    EXPECT_EQ(next, position + int64_t(c.Record.size()));
    EXPECT_EQ(Ascii(value.ToString()), c.Text);
    position = next;
  }
  EXPECT_EQ(position, data.GetSize());
}

TEST(YVariantRecordReading, LongTextsGetASharedBlock) {
  std::vector<unsigned char> record = {'s'};
  for (int i = 0; i < 40; ++i) record.push_back('a' + i % 26);
  record.push_back(0);
  YVariant value;
  value.ReadRecord(Bytes(record), 0);
  EXPECT_EQ(value.GetText().GetLength(), 40);
  EXPECT_EQ(value.GetText().GetKind(), YString24::KindBlock);
}

TEST(YVariantRecordReading, UnknownTagsRaise) {
  for (int tag : {int('!'), int('0'), int('3'), int('x'), int('S'), int('U'), 0x00, 0xFF}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(ReadError(Bytes({(unsigned char)tag, 0, 0, 0, 0, 0, 0, 0, 0})), "Unknown variant type.");
  }
}

// Every proper prefix of every record raises, and nothing is read past the data.
TEST(YVariantRecordReading, TruncatedRecordsRaiseAtEveryLength) {
  for (const RecordCase& c : RecordCases) {
    for (size_t length = 0; length < c.Record.size(); ++length) {
      SCOPED_TRACE(std::string(c.Name) + " cut to " + std::to_string(length));
      const std::vector<unsigned char> prefix(c.Record.begin(), c.Record.begin() + std::ptrdiff_t(length));
      const std::string message = ReadError(Bytes(prefix));
      if (c.Record[0] == 's') {
        EXPECT_TRUE(message == "Data range not available." || message == "Invalid buffer GetStringLength call." ||
                    message == "Not a terminated string for GetStringLength.")
            << message;
      } else {
        EXPECT_EQ(message, "Data range not available.");
      }
    }
  }
}

TEST(YVariantRecordReading, SizesFromTheRecordAreChecked) {
  struct Case {
    const char* Name;
    std::vector<unsigned char> Record;
    int64_t Position;
    const char* Message;
  };
  const Case cases[] = {
      {"u count past the end", {'u', 4, 0, 0, 0, 'a', 'b', 'c'}, 0, "Data range not available."},
      {"u negative count", {'u', 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0, "Data range not available."},
      {"b size past the end", {'b', 9, 0, 0, 0, 1, 2, 3}, 0, "Data range not available."},
      {"b negative size", {'b', 0xFF, 0xFF, 0xFF, 0xFF, 1}, 0, "Data range not available."},
      {"B size of 2^63 - 1", {'B', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1}, 0, "Data range not available."},
      {"Z size of -2^63", {'Z', 0, 0, 0, 0, 0, 0, 0, 0x80, 1}, 0, "Data range not available."},
      {"s without zero", {'s', 'a', 'b'}, 0, "Not a terminated string for GetStringLength."},
      {"s tag at the end", {'s'}, 0, "Invalid buffer GetStringLength call."},
      {"position at the end", {'1', 5}, 2, "Data range not available."},
      {"position beyond the end", {'1', 5}, 1000, "Data range not available."},
      {"negative position", {'1', 5}, -1, "Data range not available."},
      {"largest position", {'1', 5}, std::numeric_limits<int64_t>::max(), "Data range not available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadError(Bytes(c.Record), c.Position), c.Message);
  }
}

}  // namespace
