// Reading values back out of a text through a formatting pattern.

#include "core/YFormatParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"

namespace yformatparser_test {

namespace {

std::u16string Units(YTextView text) {
  std::u16string out;
  for (int32_t i = 0; i < text.Length; ++i) out += text[i];
  return out;
}

// One read of a table case: the target kind, the value it starts with and the
// value expected afterwards.
struct Read {
  enum Kind { Int64, Int32, Int16, Int8, Double, Float } kind;
  double expected;
};

struct ParseCase {
  const char* pattern;
  const char* text;
  int32_t matchedAfterMatching;
  std::vector<Read> reads;
  int32_t matchedAfterReads;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
  return out << "pattern '" << c.pattern << "' on '" << c.text << "'";
}

constexpr double Untouched = 99;  // the starting value of every target

const ParseCase ParseCases[] = {
    {"{0:02}:{1:02}:{2:02}", "12:34:56", 3, {{Read::Int32, 12}, {Read::Int32, 34}, {Read::Int32, 56}}, 3},
    // The first value runs to the first colon or the end; then the pattern's ":" meets the end.
    {"{0:02}:{1:02}:{2:02}", "12-34", 1, {{Read::Int32, 12}, {Read::Int32, Untouched}}, 1},
    {"{+0.2} dB", "+3.50 dB", 1, {{Read::Double, 3.5}}, 1},
    {"{+0.2} dB", "-0,25 dB", 1, {{Read::Float, -0.25}}, 1},
    {"{0x}", "ff", 1, {{Read::Int32, 255}}, 1},
    {"{0x}", "-1A", 1, {{Read::Int64, -26}}, 1},
    {"{0x}", "7fz", 1, {{Read::Int16, 127}}, 1},
    {"{0}", "abc", 1, {{Read::Int32, 0}, {Read::Int32, Untouched}}, 0},
    {"{0}", "abc", 1, {{Read::Int8, 0}}, 0},
    {"{0}", "abc", 1, {{Read::Int64, 0}}, 1},  // the 64-bit read has no test
    {"{0}", "-", 1, {{Read::Int32, 0}}, 1},    // a lone minus counts as read
    {"{0}", "300", 1, {{Read::Int8, 44}}, 1},
    {"{0}", "70000", 1, {{Read::Int16, 4464}}, 1},
    {"{0}", "-12x", 1, {{Read::Int32, -12}}, 1},
    {"{0} {1}", "5", 1, {{Read::Int32, 5}, {Read::Int32, Untouched}}, 1},
    {"{0} {1}", "5 6", 2, {{Read::Int32, 5}, {Read::Int32, 6}}, 2},
    {"{{{0}}}", "{42}", 1, {{Read::Int32, 42}}, 1},
    {"{1}/{0}", "3/4", 2, {{Read::Int32, 4}, {Read::Int32, 3}}, 2},
    {"{0};{1}", "1.5;2,5e1", 2, {{Read::Double, 1.5}, {Read::Double, 25}}, 2},
    {"{0}", "", 0, {{Read::Int32, Untouched}}, 0},
    {"x{0}", "y1", 0, {{Read::Int32, Untouched}}, 0},
    {"X{0}", "x1", 0, {}, 0},  // case matters
    {"a  b {0}", "a b 5", 1, {{Read::Int32, 5}}, 1},
    {"a  b {0}", "a\tb   5", 1, {{Read::Int32, 5}}, 1},
    {"a  b {0}", "ab 5", 0, {}, 0},
    {"}a{0}", "a7", 1, {{Read::Int32, 7}}, 1},
    {"{0}}}", "8}", 1, {{Read::Int32, 8}}, 1},
};

class YFormatParserCaseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(YFormatParserCaseTest, Reads) {
  const ParseCase& c = GetParam();
  YFormatParser parser(YString::FromCString(c.pattern), YString::FromCString(c.text));
  EXPECT_EQ(parser.GetMatched(), c.matchedAfterMatching);
  for (size_t i = 0; i < c.reads.size(); ++i) {
    SCOPED_TRACE(i);
    const Read& read = c.reads[i];
    switch (read.kind) {
      case Read::Int64: {
        int64_t v = int64_t(Untouched);
        parser >> v;
        EXPECT_EQ(v, int64_t(read.expected));
        break;
      }
      case Read::Int32: {
        int32_t v = int32_t(Untouched);
        parser >> v;
        EXPECT_EQ(v, int32_t(read.expected));
        break;
      }
      case Read::Int16: {
        int16_t v = int16_t(Untouched);
        parser >> v;
        EXPECT_EQ(v, int16_t(read.expected));
        break;
      }
      case Read::Int8: {
        int8_t v = int8_t(Untouched);
        parser >> v;
        EXPECT_EQ(v, int8_t(read.expected));
        break;
      }
      case Read::Double: {
        double v = Untouched;
        parser >> v;
        EXPECT_EQ(v, read.expected);
        break;
      }
      case Read::Float: {
        float v = float(Untouched);
        parser >> v;
        EXPECT_EQ(v, float(read.expected));
        break;
      }
    }
  }
  EXPECT_EQ(parser.GetMatched(), c.matchedAfterReads);
}

INSTANTIATE_TEST_SUITE_P(YFormatParser, YFormatParserCaseTest, testing::ValuesIn(ParseCases));

TEST(YFormatParserTest, ValueRunsToTheNextPatternCharacter) {
  const struct {
    const char* pattern;
    const char* text;
    const char16_t* value0;
    const char16_t* value1;
  } cases[] = {
      {"{0}", "hello world", u"hello", u""},
      {"{0}", "tab\tstop", u"tab", u""},
      {"{0}-{1}", "a-b-c", u"a", u"b-c"},
      {"{0}{1}", "ab", u"ab", u""},  // the value runs to a "{" that the text lacks
      {"[{0}]", "[]", u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    YFormatParser parser(YString::FromCString(c.pattern), YString::FromCString(c.text));
    EXPECT_EQ(Units(parser.GetValue(0)), c.value0);
    EXPECT_EQ(Units(parser.GetValue(1)), c.value1);
  }
}

TEST(YFormatParserTest, FlagsAndHighestNumber) {
  YFormatParser parser("{3x}.{1+}", "a.b");
  EXPECT_EQ(parser.GetMatched(), 2);
  EXPECT_EQ(parser.GetHighest(), 4);
  EXPECT_EQ(parser.GetFlags(3), YFormat::FlagHex);
  EXPECT_EQ(parser.GetFlags(1), YFormat::FlagPlus);
  EXPECT_EQ(Units(parser.GetValue(3)), u"a");
}

TEST(YFormatParserTest, WideTextIsRead) {
  const char16_t wide[] = {u'\u00e9', u'=', u'4', u'2'};
  YFormatParser parser(YString("\xe9={0}"), YString::FromUtf16(wide, 4));
  int32_t value = 0;
  parser >> value;
  EXPECT_EQ(parser.GetMatched(), 1);
  EXPECT_EQ(value, 42);
}

// A display written by YFormat reads back through the same pattern.
TEST(YFormatParserTest, ReadsWhatTheFormatterWrote) {
  const char* pattern = "{0:02}:{1x;04} {2+.3} dB";
  YFormat format = YFormat::FromLiteral(pattern);
  format << 7 << 0xBEEF << 2.125;
  YFormatParser parser(YString::FromCString(pattern), format.GetText());
  int32_t a = 0, b = 0;
  double c = 0;
  parser >> a >> b >> c;
  EXPECT_EQ(parser.GetMatched(), 3);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 0xBEEF);
  EXPECT_EQ(c, 2.125);
}

TEST(YFormatParserTest, HugeValueReadIntoFloatIsInfinite) {
  YFormatParser parser("{0} {1}", "1e300 -1e300");
  float a = 0, b = 0;
  parser >> a >> b;
  EXPECT_EQ(a, std::numeric_limits<float>::infinity());
  EXPECT_EQ(b, -std::numeric_limits<float>::infinity());
}

TEST(YFormatParserTest, UnfinishedPlaceholderRaises) {
  for (const char* pattern : {"{0", "a{", "{0x;0"}) {
    SCOPED_TRACE(pattern);
    try {
      YFormatParser parser(YString::FromCString(pattern), YString("a1"));
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      // Word for word: scripts and logs compare the text.
      EXPECT_EQ(Units(e.GetMessage()), Units(YString("Formatting string ends inside an argument placeholder.")));
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

// Matching stops at the first mismatch, so a broken pattern behind it is never
// reached.
TEST(YFormatParserTest, MismatchBeforeBrokenPlaceholderIsNoError) {
  YFormatParser parser("x{0", "y");
  EXPECT_EQ(parser.GetMatched(), 0);
}

}  // namespace

}  // namespace yformatparser_test
