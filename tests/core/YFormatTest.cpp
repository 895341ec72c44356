// Building messages from patterns: placeholders, options, argument kinds,
// ordering of adjacent placeholders and the pattern errors.

#include "core/YFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/CountingAllocator.h"
#include "core/YException.h"

namespace yformat_test {

namespace {

std::u16string Units(YTextView text) {
  std::u16string out;
  for (int32_t i = 0; i < text.Length; ++i) out += text[i];
  return out;
}

std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += char16_t(c);
  return out;
}

// One argument of a table case.
struct Arg {
  enum Kind { Text, Signed, Unsigned, Double } kind;
  const char* text = nullptr;
  int64_t signedValue = 0;
  uint64_t unsignedValue = 0;
  double doubleValue = 0;
};
Arg T(const char* text) { return Arg{Arg::Text, text}; }
Arg I(int64_t value) { return Arg{Arg::Signed, nullptr, value}; }
Arg U(uint64_t value) { return Arg{Arg::Unsigned, nullptr, 0, value}; }
Arg D(double value) { return Arg{Arg::Double, nullptr, 0, 0, value}; }

struct FormatCase {
  const char* pattern;
  std::vector<Arg> args;
  const char* expected;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << "pattern '" << c.pattern << "'"; }

const FormatCase FormatCases[] = {
    // Zero fill, widths as minimums.
    {"{0:02}:{1:02}:{2:02}", {I(9), I(5), I(30)}, "09:05:30"},
    {"{0:04}-{1:02}-{2:02}", {I(2024), I(3), I(7)}, "2024-03-07"},
    {"{0:02}", {I(123)}, "123"},
    {"{0}.{1;03}", {I(12), I(7)}, "12.007"},
    {"{0: 4}|", {I(42)}, "  42|"},
    // Hexadecimal, signs.
    {"{0x;02}{1x;02}{2x;02}{3x;02}", {I(255), I(10), I(0), I(128)}, "FF0A0080"},
    {"{0x}", {I(-255)}, "-FF"},
    {"{0:02}", {I(-5)}, "-05"},
    {"{0+} cents", {I(0)}, "0 cents"},
    {"{0+} cents", {I(7)}, "+7 cents"},
    {"{0+} cents", {I(-7)}, "-7 cents"},
    {"{0}{1} ({2+} cents)", {T("A"), T("4"), I(12)}, "A4 (+12 cents)"},
    // The extremes of both 64-bit kinds.
    {"{0}", {I(std::numeric_limits<int64_t>::min())}, "-9223372036854775808"},
    {"{0}", {U(std::numeric_limits<uint64_t>::max())}, "18446744073709551615"},
    {"{0x}", {U(std::numeric_limits<uint64_t>::max())}, "FFFFFFFFFFFFFFFF"},
    {"{0:022}", {U(std::numeric_limits<uint64_t>::max())}, "0018446744073709551615"},
    {"{0+}", {U(5)}, "+5"},
    {"{0+}", {U(0)}, "0"},
    // Floating point: precision, plus sign only above 1e-10, tiny values as zero.
    {"{+0.2} dB", {D(3.0)}, "+3.00 dB"},
    {"{+0.2} dB", {D(0.0)}, "0.00 dB"},
    {"{+0.2} dB", {D(-3.0)}, "-3.00 dB"},
    {"{+0.2} dB", {D(5e-11)}, "0.00 dB"},
    {"{+0.2} dB", {D(-4e-7)}, "0.00 dB"},
    {"{0;+.02}", {D(1.5)}, "+1.50"},
    {"{0}", {D(0.5)}, "0.5000"},
    {"{0.0}", {D(2.5)}, "2"},
    {"{0.0}", {D(3.5)}, "4"},
    {"{0.12}", {D(1.0 / 3.0)}, "0.333333333333"},
    {"{0.10}", {D(1234567.891)}, "1234567.891"},
    {"{0:05.1}", {D(2.25)}, "2.2"},  // width and fill do not apply to doubles
    // Argument order against placeholder positions.
    {"Incorrect image size {1} not vertically divisible by ImageHeight {0}.",
     {I(32), I(100)},
     "Incorrect image size 100 not vertically divisible by ImageHeight 32."},
    {"{1}{0}", {T("A"), T("B")}, "BA"},
    {"{0}{1}", {T("A"), T("B")}, "AB"},
    {"{2}{0}{1}", {T("A"), T("B"), T("C")}, "CAB"},
    {"<{1}{0}|{0}{1}>", {T("A"), T("B")}, "<|AB>"},
    // Missing and surplus arguments.
    {"Could not rename file \"{0}\" to \"{1}\".", {T("a")}, "Could not rename file \"a\" to \"\"."},
    {"{0}", {T("A"), T("B")}, "A"},
    {"plain", {T("A")}, "plain"},
    // Braces.
    {"{{{0}}}", {T("x")}, "{x}"},
    {"a}b", {}, "ab"},
    {"ab}", {}, "ab"},
    {"}{", {}, "{"},
    {"[{}]", {T("x")}, "[x]"},
    {"{0} and {0}", {T("A")}, " and A"},
    {"{1}{0}{1}", {T("A"), T("B")}, "AB"},  // a repeated number keeps its last place, after {0}
    // Numbers outside 0 to 31 take nothing, but their arguments still count.
    {"[{32}]{0}", {T("A")}, "[]A"},
    {"[{-1}]{0}{1}", {T("A"), T("B")}, "[]AB"},
    {"{31}",
     {I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0),
      I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(0), I(31)},
     "31"},
};

class YFormatCaseTest : public testing::TestWithParam<FormatCase> {};

TEST_P(YFormatCaseTest, Renders) {
  const FormatCase& c = GetParam();
  YFormat format = YFormat::FromLiteral(c.pattern);
  for (const Arg& arg : c.args) {
    switch (arg.kind) {
      case Arg::Text:
        format << YString::FromCString(arg.text);
        break;
      case Arg::Signed:
        format << arg.signedValue;
        break;
      case Arg::Unsigned:
        format << arg.unsignedValue;
        break;
      case Arg::Double:
        format << arg.doubleValue;
        break;
    }
  }
  EXPECT_EQ(Units(format.GetText()), Widen(c.expected));
}

INSTANTIATE_TEST_SUITE_P(YFormat, YFormatCaseTest, testing::ValuesIn(FormatCases));

TEST(YFormatTest, IntegersOfEveryWidthKeepTheirValue) {
  YFormat format("{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8x}|{9}");
  format << int8_t(-128) << uint8_t(255) << int16_t(-32768) << uint16_t(65535) << int32_t(-2147483647 - 1)
         << uint32_t(4294967295u) << -1LL << 18446744073709551615ULL << uint8_t(200) << 2.5f;
  EXPECT_EQ(Units(format.GetText()),
            Widen("-128|255|-32768|65535|-2147483648|4294967295|-1|18446744073709551615|C8|2.5000"));
}

TEST(YFormatTest, TextsOfEveryKind) {
  const YString24 medium = YString24::FromCString("medium");
  const YString4 small = YString4::FromCString("ab");
  YFormat format("{0}-{1}-{2}-{3}");
  format << "literal" << medium << small << YString::FromCString("copy");
  EXPECT_EQ(Units(format.GetText()), u"literal-medium-ab-copy");
}

TEST(YFormatTest, WideCharactersPassUnchanged) {
  const char16_t wide[] = {u'\u00e9', u'\u4e2d', u'\xd83d', u'\xde00'};
  YFormat format("<{0}>");
  format << YString::FromUtf16(wide, 4);
  EXPECT_EQ(Units(format.GetText()), std::u16string(u"<") + std::u16string(wide, 4) + u">");
}

TEST(YFormatTest, Latin1PatternIsWidened) {
  YFormat format = YFormat::FromLiteral("caf\xe9 {0}");
  format << 1;
  EXPECT_EQ(Units(format.GetText()), u"caf\u00e9 1");
}

// Literal text goes through a 255-character buffer; its flushes must not shift
// the insertion points.
TEST(YFormatTest, LongLiteralTextKeepsPositions) {
  for (int length : {254, 255, 256, 300, 600}) {
    SCOPED_TRACE(length);
    const std::string head(size_t(length), 'a');
    const std::string pattern = head + "{0}" + std::string(10, 'b') + "{1}";
    YFormat format = YFormat::FromLiteral(pattern.c_str());
    format << "X"
           << "Y";
    EXPECT_EQ(Units(format.GetText()), Widen(head + "X" + std::string(10, 'b') + "Y"));
  }
}

TEST(YFormatTest, LongArgumentMovesToABlock) {
  const std::string big(100, 'z');
  YFormat format("<{0}>{1}");
  format << YString::FromCString(big.c_str()) << 7;
  EXPECT_EQ(Units(format.GetText()), Widen("<" + big + ">7"));
  EXPECT_EQ(format.GetText().GetKind(), YString::KindBlock);
}

TEST(YFormatTest, OwnTextAsArgument) {
  YFormat format("[{0}|{1}]");
  format << "ab";
  format << format.GetText();
  EXPECT_EQ(Units(format.GetText()), u"[ab|[ab|]]");
}

TEST(YFormatTest, ShortMessageAllocatesNothing) {
  const YString name("YModule::Initialize");
  YString message;
  CountingAllocator::Scope scope;
  {
    YFormat format = YFormat::FromLiteral("Value {0:04} of {1x} is {2+.3} in {3}.");
    format << 12 << 255u << 1.25 << name;
    message = format.GetText();
  }
  EXPECT_EQ(scope.Allocations(), 0);
  EXPECT_EQ(Units(message), u"Value 0012 of FF is +1.250 in YModule::Initialize.");
}

TEST(YFormatTest, PatternOptionsAreParsed) {
  const YFormat format("{0x;02}{1+}{2.7}{3: 5}{5}");
  EXPECT_EQ(format.GetCount(), 6);
  EXPECT_EQ(format.GetSlot(0).Flags, YFormat::FlagHex);
  EXPECT_EQ(format.GetSlot(0).Fill, '0');
  EXPECT_EQ(format.GetSlot(0).Width, 2);
  EXPECT_EQ(format.GetSlot(1).Flags, YFormat::FlagPlus);
  EXPECT_EQ(format.GetSlot(2).Precision, 7);
  EXPECT_EQ(format.GetSlot(3).Fill, ' ');
  EXPECT_EQ(format.GetSlot(3).Width, 5);
  EXPECT_EQ(format.GetSlot(4).Position, -1);
  EXPECT_EQ(format.GetSlot(5).Precision, 4);
  EXPECT_EQ(format.GetSlot(5).Position, 0);
  EXPECT_EQ(format.GetSlot(2).Order, 2);
}

TEST(YFormatTest, UnfinishedPlaceholderRaises) {
  for (const char* pattern : {"{0", "abc{", "{", "{0:0", "{0.", "x{{{1x"}) {
    SCOPED_TRACE(pattern);
    try {
      YFormat format = YFormat::FromLiteral(pattern);
      ADD_FAILURE() << "no exception";
    } catch (const YException& e) {
      // Word for word: scripts and logs compare the text.
      EXPECT_EQ(Units(e.GetMessage()), Units(YString("Formatting string ends inside an argument placeholder.")));
      EXPECT_EQ(e.GetContext().GetLength(), 0);
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(YFormatTest, HexCharToValue) {
  const std::u16string digits = u"0123456789ABCDEFabcdef";
  const int32_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < digits.size(); ++i) EXPECT_EQ(HexCharToValue(digits[i]), values[i]) << i;
  for (char16_t bad : {u'g', u'G', u'/', u':', u'@', u'`', u' ', u'\0', u'\uff10'}) {
    try {
      HexCharToValue(bad);
      ADD_FAILURE() << "no exception for " << int(bad);
    } catch (const YException& e) {
      EXPECT_EQ(Units(e.GetMessage()), u"Invalid character to be converted to a number.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

}  // namespace

}  // namespace yformat_test
