#include "core/YNumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

// Every case runs twice: in the "C" locale and in a German locale whose decimal
// point is a comma, to show that the process locale never reaches number text.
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

// The same text as a borrowed 8-bit literal and as a UTF-16 copy.
YString Wide(YTextView text) { return YString::FromView(text); }

class YNumberTextTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    Saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, GetParam()))
      GTEST_SKIP() << "locale " << GetParam() << " is not installed (tools/install-deps.sh generates it)";
    if (std::string(GetParam()) != "C") {
      // Make sure the locale really changes what the C library does.
      ASSERT_STREQ(std::localeconv()->decimal_point, ",");
      char text[16];
      std::snprintf(text, sizeof text, "%.1f", 1.5);
      ASSERT_STREQ(text, "1,5");
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, Saved.c_str()); }

  std::string Saved;
};

// ---- integer reading ----

struct IntegerCase {
  YTextView Text;
  int8_t As8;
  int16_t As16;
  int32_t As32;
  int64_t As64;
};

const IntegerCase IntegerCases[] = {
    {"0", 0, 0, 0, 0},
    {"300", 44, 300, 300, 300},
    {"70000", 112, 4464, 70000, 70000},
    {"-0", 0, 0, 0, 0},
    {"007", 7, 7, 7, 7},
    {"12abc", 12, 12, 12, 12},
    {"2.9", 2, 2, 2, 2},
    {"-5", -5, -5, -5, -5},
    {"-129", 127, -129, -129, -129},
    {"+5", 0, 0, 0, 0},
    {"0x1F", 0, 0, 0, 0},
    {" 7", 0, 0, 0, 0},
    {"", 0, 0, 0, 0},
    {"-", 0, 0, 0, 0},
    {"--5", 0, 0, 0, 0},
    {"-x5", 0, 0, 0, 0},
    {"2147483648", 0, 0, INT32_MIN, 2147483648LL},
    {"-2147483648", 0, 0, INT32_MIN, -2147483648LL},
    {"4294967297", 1, 1, 1, 4294967297LL},
    {"9223372036854775807", -1, -1, -1, INT64_MAX},
    {"-9223372036854775808", 0, 0, 0, INT64_MIN},
    {"18446744073709551617", 1, 1, 1, 1},
    {"\xB2"
     "5",
     0, 0, 0, 0},  // superscript two (Latin-1) is no digit
};

TEST_P(YNumberTextTest, IntegerReadingWrapsInItsWidth) {
  for (const IntegerCase& c : IntegerCases) {
    const YString wide = Wide(c.Text);
    for (YTextView text : {c.Text, wide.View()}) {
      SCOPED_TRACE(Ascii(text) + (text.Wide ? " (UTF-16)" : " (8-bit)"));
      EXPECT_EQ(ReadInteger<int8_t>(text), c.As8);
      EXPECT_EQ(ReadInteger<int16_t>(text), c.As16);
      EXPECT_EQ(ReadInteger<int32_t>(text), c.As32);
      EXPECT_EQ(ReadInteger<int64_t>(text), c.As64);
      // The unsigned widths hold the same bits.
      EXPECT_EQ(ReadInteger<uint8_t>(text), uint8_t(c.As8));
      EXPECT_EQ(ReadInteger<uint16_t>(text), uint16_t(c.As16));
      EXPECT_EQ(ReadInteger<uint32_t>(text), uint32_t(c.As32));
      EXPECT_EQ(ReadInteger<uint64_t>(text), uint64_t(c.As64));
    }
  }
}

TEST_P(YNumberTextTest, IntegerReadingStopsAtTheViewsEnd) {
  // A literal may borrow the first bytes of a longer constant.
  EXPECT_EQ(ReadInteger<int32_t>(YTextView("123456", 3)), 123);
  const char16_t digits[] = u"987";
  EXPECT_EQ(ReadInteger<int32_t>(YTextView(digits, 2)), 98);
  // Full-width digits and other non-ASCII units end the number.
  EXPECT_EQ(ReadInteger<int32_t>(YTextView(u"\uFF11\uFF12", 2)), 0);
  EXPECT_EQ(ReadInteger<int32_t>(YTextView(u"4\u0664", 2)), 4);
}

// ---- decimal reading ----

struct DecimalCase {
  YTextView Text;
  double Value;
};

const double Infinity = std::numeric_limits<double>::infinity();

const DecimalCase DecimalCases[] = {
    {"1,5", 1.5},
    {"3,25", 3.25},
    {"2,5", 2.5},
    {"1.5", 1.5},
    {"-2.5e-3", -0.0025},
    {"-1e3", -1000},
    {"1E+2", 100},
    {" 3.25", 3.25},
    {"\t\n 7", 7},
    {"+4.5", 4.5},
    {"abc", 0},
    {"", 0},
    {"-", 0},
    {".", 0},
    {"1.5kHz", 1.5},
    {"12 dB", 12},
    {"1,234.5", 1.234},  // a thousands comma ends the number
    {"1.234,5", 1.234},
    {",5", 0.5},
    {"5.", 5},
    {"1e", 1},
    {"0.1", 0.1},
    {"0x1p4", 16},
    {"1e400", Infinity},
    {"-1e400", -Infinity},
    {"inf", Infinity},
    {"-Infinity", -Infinity},
    {"1e-400", 0},
    {"4.9406564584124654e-324", 4.9406564584124654e-324},
    {"\xA0"
     "5",
     0},  // no-break space is not white space in the "C" locale
    {"179769313486231570000000000000000000000000000000000000000000000000000000000", 1.7976931348623157e74},
};

TEST_P(YNumberTextTest, DecimalReading) {
  for (const DecimalCase& c : DecimalCases) {
    const YString wide = Wide(c.Text);
    for (YTextView text : {c.Text, wide.View()}) {
      SCOPED_TRACE(Ascii(text) + (text.Wide ? " (UTF-16)" : " (8-bit)"));
      EXPECT_EQ(ReadDouble(text), c.Value);
    }
  }
}

TEST_P(YNumberTextTest, DecimalReadingOfSpecialTexts) {
  EXPECT_TRUE(std::isnan(ReadDouble("nan")));
  EXPECT_TRUE(std::isnan(ReadDouble("NAN(123)")));
  EXPECT_TRUE(std::signbit(ReadDouble("-0")));
  // UTF-16 text: a non-ASCII character ends the number like any other.
  EXPECT_EQ(ReadDouble(YTextView(u"2,5\u20AC", 4)), 2.5);
  EXPECT_EQ(ReadDouble(YTextView(u"7\u00B2", 2)), 7);
  // Only the view's characters count.
  EXPECT_EQ(ReadDouble(YTextView("1.2345", 3)), 1.2);
  const char16_t text[] = u"6.25e3";
  EXPECT_EQ(ReadDouble(YTextView(text, 4)), 6.25);
  // A digit string far longer than any stack copy still reads correctly.
  std::string tiny = "0." + std::string(400, '0') + "1";
  EXPECT_EQ(ReadDouble(YTextView(tiny.c_str(), int32_t(tiny.size()))), 0.0);  // below the range
  std::string small = "0," + std::string(300, '0') + "1";
  EXPECT_EQ(ReadDouble(YTextView(small.c_str(), int32_t(small.size()))), 1e-301);
}

TEST_P(YNumberTextTest, ToDoubleOfEveryStorageKind) {
  const YString literal = "2,5";
  const YString inlineText = YString::FromCString("-1,25e2");
  const YString block = YString::FromCString(("1" + std::string(80, '0') + ",5").c_str());
  ASSERT_EQ(block.GetKind(), YString::KindBlock);
  EXPECT_EQ(literal.ToDouble(), 2.5);
  EXPECT_EQ(inlineText.ToDouble(), -125);
  EXPECT_EQ(block.ToDouble(), 1e80);
  const YString24 short24 = "3,25";
  const YString24 long24(block);
  EXPECT_EQ(short24.ToDouble(), 3.25);
  EXPECT_EQ(long24.ToDouble(), 1e80);
  // Reading never changes the text.
  EXPECT_TRUE(literal == YTextView("2,5"));
  EXPECT_EQ(literal.GetKind(), YString::KindLiteral);
}

// ---- writing ----

struct DoubleCase {
  double Value;
  int8_t Decimals;
  const char* Text;
};

const double NotANumber = std::numeric_limits<double>::quiet_NaN();

const DoubleCase DoubleCases[] = {
    // 0 decimals: the processor's rounding to int32.
    {2.5, 0, "2"},
    {3.5, 0, "4"},
    {-2.5, 0, "-2"},
    {-3.5, 0, "-4"},
    {0.49999999999999994, 0, "0"},
    {2147483647.0, 0, "2147483647"},
    {2147483647.5, 0, "-2147483648"},
    {-2147483648.4, 0, "-2147483648"},
    {3e9, 0, "-2147483648"},
    {NotANumber, 0, "-2147483648"},
    {Infinity, 0, "-2147483648"},
    // 1 to 9 decimals: fixed notation, tiny values without a sign.
    {-0.0000001, 3, "0.000"},
    {-1e-7, 2, "0.00"},
    {-0.0, 3, "0.000"},
    {-1e-6, 6, "-0.000001"},
    {0.5, 1, "0.5"},
    {0.125, 2, "0.12"},  // exactly half: ties to even on the exact binary value
    {2.675, 2, "2.67"},  // just below half in binary
    {1.05, 1, "1.1"},
    {-1.5, 3, "-1.500"},
    {1234567.891, 9, "1234567.891000000"},
    {Infinity, 3, "inf"},
    {-Infinity, 3, "-inf"},
    // 10 and more: significant digits in the general form.
    {1.0, 12, "1"},
    {1234567.891, 10, "1234567.891"},
    {0.1, 12, "0.1"},
    {0.1, 17, "0.10000000000000001"},
    {1e20, 12, "1e+20"},
    {1e-7, 12, "1e-07"},  // no flushing here
    {-0.0, 12, "-0"},
    {9007199254740992.0, 15, "9.00719925474099e+15"},
    {123.456, 99, "123.4560000000000030695446184836328029632568359375"},
};

TEST_P(YNumberTextTest, FormatDouble) {
  for (const DoubleCase& c : DoubleCases) {
    SCOPED_TRACE(testing::Message() << c.Value << " with " << int(c.Decimals) << " decimals");
    YString result = "old";
    FormatDouble(result, c.Value, c.Decimals);
    EXPECT_EQ(Ascii(result), c.Text);
    YString24 result24;
    FormatDouble(result24, c.Value, c.Decimals);
    EXPECT_EQ(Ascii(result24), c.Text);
  }
}

TEST_P(YNumberTextTest, FormatDoubleStorage) {
  // Short results stay inline (no allocation); long ones get a block of the size rule.
  YString result;
  FormatDouble(result, 1234567.891, 10);
  EXPECT_EQ(result.GetKind(), YString::KindInline);
  FormatDouble(result, 1e300, 9);
  EXPECT_EQ(result.GetLength(), 311);
  EXPECT_EQ(result.GetKind(), YString::KindBlock);
  EXPECT_EQ(result.GetBlockSize(), 1024);
  EXPECT_EQ(Ascii(result).substr(0, 20), "10000000000000000525");
  EXPECT_EQ(Ascii(result).substr(300), "0.000000000");

  YString24 result24;
  FormatDouble(result24, 0.1, 23);  // 0.10000000000000000555112 has 25 characters
  EXPECT_EQ(Ascii(result24), "0.10000000000000000555112");
  EXPECT_EQ(result24.GetKind(), YString24::KindBlock);
  FormatDouble(result24, 0.1, 21);  // 23 characters: the longest inline text
  EXPECT_EQ(result24.GetLength(), 23);
  EXPECT_EQ(result24.GetKind(), YString24::KindInline);
}

TEST_P(YNumberTextTest, FormatDoubleMatchesPrintfInTheClassicLocale) {
  // The C library's printf, in the "C" locale, is the reference for every
  // precision over a spread of magnitudes.
  const char* locale = std::setlocale(LC_ALL, nullptr);
  const std::string current = locale ? locale : "C";
  double values[64];
  double value = 1.0 / 3.0;
  for (int i = 0; i < 64; ++i) {
    values[i] = (i % 2 ? -value : value);
    value *= 7.3;
    if (i == 31) value = 0.9876543210987654e-12;
  }
  for (int8_t decimals = 1; decimals <= 30; ++decimals) {
    for (double v : values) {
      std::setlocale(LC_ALL, "C");
      char expected[512];
      std::snprintf(expected, sizeof expected, decimals < 10 ? "%.*f" : "%.*g", int(decimals),
                    decimals < 10 && std::fabs(v) < 1e-6 ? 0.0 : v);
      std::setlocale(LC_ALL, current.c_str());
      YString result;
      FormatDouble(result, v, decimals);
      EXPECT_EQ(Ascii(result), expected) << v << " with " << int(decimals) << " decimals";
    }
  }
}

struct IntegerFormatCase {
  int64_t Value;
  int8_t Radix;
  int8_t Width;
  char16_t Fill;
  const char* Text;
};

const IntegerFormatCase IntegerFormatCases[] = {
    {0, 10, 0, u' ', "0"},
    {-42, 10, 5, u' ', "-   42"},
    {255, 16, 4, u'0', "00FF"},
    {-5, 10, 3, u'0', "-005"},
    {1234, 10, 2, u' ', "1234"},
    {0, 16, 3, u'0', "000"},
    {255, 2, 0, u' ', "11111111"},
    {-255, 8, 0, u' ', "-377"},
    {35, 16, 0, u' ', "23"},
    {INT64_MAX, 16, 0, u' ', "7FFFFFFFFFFFFFFF"},
    {INT64_MIN, 10, 0, u' ', "-9223372036854775808"},
    {INT64_MIN, 16, 0, u' ', "-8000000000000000"},
    {-9000000000LL, 10, 0, u' ', "-9000000000"},
    {7, 10, 4, u'\u00B7', "\\u00B7\\u00B7\\u00B77"},
    {7, 3, 0, u' ', "21"},
};

TEST_P(YNumberTextTest, FormatInteger) {
  for (const IntegerFormatCase& c : IntegerFormatCases) {
    SCOPED_TRACE(testing::Message() << c.Value << " radix " << int(c.Radix) << " width " << int(c.Width));
    YString result;
    FormatInteger(result, c.Value, c.Radix, c.Width, c.Fill);
    EXPECT_EQ(Ascii(result), c.Text);
    YString24 result24 = "old";
    FormatInteger(result24, c.Value, c.Radix, c.Width, c.Fill);
    EXPECT_EQ(Ascii(result24), c.Text);
  }
}

TEST_P(YNumberTextTest, FormatIntegerLongResults) {
  // The most negative value in binary: sign and 64 digits, past every inline area.
  YString binary;
  FormatInteger(binary, INT64_MIN, 2, 0, u' ');
  EXPECT_EQ(Ascii(binary), "-1" + std::string(63, '0'));
  EXPECT_EQ(binary.GetKind(), YString::KindBlock);
  // The widest fill: 62 characters, and the sign in front of them.
  YString padded;
  FormatInteger(padded, -7, 10, 62, u'0');
  EXPECT_EQ(Ascii(padded), "-" + std::string(61, '0') + "7");
  YString24 shortText;
  FormatInteger(shortText, INT64_MIN, 10, 0, u' ');
  EXPECT_EQ(shortText.GetKind(), YString24::KindInline);
  FormatInteger(shortText, 1, 10, 24, u'0');
  EXPECT_EQ(shortText.GetKind(), YString24::KindBlock);
  EXPECT_EQ(Ascii(shortText), std::string(23, '0') + "1");
  // Writing into a string that shares its block leaves the other holder alone.
  YString shared = binary;
  FormatInteger(binary, 5, 10, 0, u' ');
  EXPECT_EQ(Ascii(binary), "5");
  EXPECT_EQ(Ascii(shared), "-1" + std::string(63, '0'));
}

TEST_P(YNumberTextTest, FormatIntegerOutOfRangeArgumentsStaySafe) {
  // Radix and width outside their limits must neither crash nor overrun.
  YString result;
  FormatInteger(result, 42, 0, 0, u' ');
  EXPECT_EQ(Ascii(result), "42");
  FormatInteger(result, 42, 1, 0, u' ');
  EXPECT_EQ(Ascii(result), "42");
  FormatInteger(result, 42, 37, 0, u' ');
  EXPECT_EQ(Ascii(result), "42");
  FormatInteger(result, -1, 10, 127, u'0');
  EXPECT_EQ(Ascii(result), "-" + std::string(61, '0') + "1");
  FormatInteger(result, 3, 10, -4, u'0');
  EXPECT_EQ(Ascii(result), "3");
}

// The forms in which variants write their numbers.
TEST_P(YNumberTextTest, VariantNumberForms) {
  struct FloatCase {
    float Value;
    const char* Text;
  };
  const FloatCase floats[] = {
      {0.5f, "0.500000"},  {1e-7f, "0.000000"},  {-1e-7f, "0.000000"},
      {1e-6f, "0.000000"},  // 1e-6f is just below 1e-6
      {0.1f, "0.100000"},  {-2.5f, "-2.500000"}, {16777217.0f, "16777216.000000"},
  };
  for (const FloatCase& c : floats) {
    YString24 result;
    FormatDouble(result, double(c.Value), 6);
    EXPECT_EQ(Ascii(result), c.Text) << c.Value;
  }
  struct DoubleFormCase {
    double Value;
    const char* Text;
  };
  const DoubleFormCase doubles[] = {
      {1234567.0, "1234567"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1e12, "1e+12"},
      {1e11, "100000000000"},
      {0.1, "0.1"},
      {1e20, "1e+20"},
      {-2.5, "-2.5"},
      {1.0 / 3.0, "0.333333333333"},
      {123456789012.5, "123456789012"},
  };
  for (const DoubleFormCase& c : doubles) {
    YString24 result;
    FormatDouble(result, c.Value, 12);
    EXPECT_EQ(Ascii(result), c.Text) << c.Value;
  }
  YString24 result;
  FormatInteger(result, -9000000000LL, 10, 0, u' ');
  EXPECT_EQ(Ascii(result), "-9000000000");
  FormatInteger(result, int8_t(-5), 10, 0, u' ');
  EXPECT_EQ(Ascii(result), "-5");
}

INSTANTIATE_TEST_SUITE_P(Locales, YNumberTextTest, testing::Values("C", "de_DE.UTF-8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "C" ? "Classic" : "German";
                         });

}  // namespace
