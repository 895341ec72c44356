#include "platform/YPlatformNumbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Runs a block with the process locale switched to German (comma as decimal
// point), restoring the previous one afterwards.
class GermanLocale {
 public:
  GermanLocale() : Saved(std::setlocale(LC_ALL, nullptr)) {
    Active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  }
  ~GermanLocale() { std::setlocale(LC_ALL, Saved.c_str()); }
  bool Active = false;

 private:
  std::string Saved;
};

}  // namespace

TEST(YPlatformNumbers, RoundToInt32IsTheProcessorsConversion) {
  struct Case {
    double Value;
    int32_t Result;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.5, 0},
      {1.5, 2},
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {2.4999, 2},
      {2.5000001, 3},
      {-7.6, -8},
      {DBL_MIN, 0},
      {2147483647.0, INT32_MAX},
      {2147483647.4, INT32_MAX},
      {2147483647.5, INT32_MIN},
      {2147483648.0, INT32_MIN},
      {-2147483648.0, INT32_MIN},
      {-2147483648.5, INT32_MIN},
      {-2147483647.5, INT32_MIN},
      {-2147483646.5, -2147483646},
      {-2147483649.0, INT32_MIN},
      {1e300, INT32_MIN},
      {nan, INT32_MIN},
      {-nan, INT32_MIN},
      {inf, INT32_MIN},
      {-inf, INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(PlatformRoundToInt32(c.Value), c.Result) << c.Value;
}

TEST(YPlatformNumbers, StringToDoubleIgnoresTheProcessLocale) {
  GermanLocale german;
  if (!german.Active) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (tools/install-deps.sh generates it)";
  struct Case {
    const char* Text;
    double Value;
    int Consumed;
  };
  const Case cases[] = {
      {"1.5", 1.5, 3}, {"1,5", 1.0, 1}, {"  -2.5e-3x", -0.0025, 9}, {"abc", 0.0, 0}, {"0x1.8p1", 3.0, 7},
      {"", 0.0, 0},    {"+.5", 0.5, 3},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(PlatformStringToDouble(c.Text, &end), c.Value) << c.Text;
    EXPECT_EQ(end - c.Text, c.Consumed) << c.Text;
  }
  // Overflow reports through the value, and errno is left alone.
  errno = 0;
  EXPECT_EQ(PlatformStringToDouble("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(errno, 0);
}

TEST(YPlatformNumbers, FormattingMatchesClassicPrintf) {
  const double values[] = {
      0.0,     -0.0,    0.5,    0.125, 2.675,   1.0 / 3.0, -2.0 / 3.0,
      1e-7,    1e-5,    1234.5, 1e15,  1e16,    1e20,      1e300,
      DBL_MAX, DBL_MIN, 5e-324, 0.1,   123.456, -99.995,   std::numeric_limits<double>::infinity()};
  char expected[512];
  char actual[512];
  for (double value : values) {
    for (int precision = 0; precision <= 20; ++precision) {
      std::snprintf(expected, sizeof expected, "%.*f", precision, value);
      EXPECT_EQ(PlatformFormatFixed(actual, sizeof actual, value, precision), int32_t(std::string(expected).size()));
      EXPECT_STREQ(actual, expected) << value << " %." << precision << "f";
      std::snprintf(expected, sizeof expected, "%.*g", precision, value);
      EXPECT_EQ(PlatformFormatGeneral(actual, sizeof actual, value, precision), int32_t(std::string(expected).size()));
      EXPECT_STREQ(actual, expected) << value << " %." << precision << "g";
    }
  }
}

TEST(YPlatformNumbers, FormattingIgnoresTheProcessLocale) {
  GermanLocale german;
  if (!german.Active) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (tools/install-deps.sh generates it)";
  char text[64];
  PlatformFormatFixed(text, sizeof text, 1234.5, 2);
  EXPECT_STREQ(text, "1234.50");
  PlatformFormatGeneral(text, sizeof text, 0.00001234, 12);
  EXPECT_STREQ(text, "1.234e-05");
}

TEST(YPlatformNumbers, FormattingReportsAShortBuffer) {
  char text[8] = "xxxxxxx";
  EXPECT_EQ(PlatformFormatFixed(text, 8, 1234.5, 2), 7);  // exactly fits with the terminator
  EXPECT_STREQ(text, "1234.50");
  EXPECT_EQ(PlatformFormatFixed(text, 7, 1234.5, 2), -1);
  EXPECT_EQ(PlatformFormatGeneral(text, 4, 1.0 / 3.0, 12), -1);
  EXPECT_EQ(PlatformFormatGeneral(text, 0, 1.0, 12), -1);
}
