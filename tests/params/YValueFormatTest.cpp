// Display texts of values: every band of each formatter, the zero and
// not-a-number texts, and reading typed frequencies, ratios and scale numbers.

#include "params/YValueFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "params/ValueTestText.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct DoubleCase {
  double value;
  const char* text;
};

void ExpectTexts(YString (*format)(double), const DoubleCase* cases, size_t count, const char* name) {
  for (size_t i = 0; i < count; ++i)
    EXPECT_EQ(Utf8(format(cases[i].value)), cases[i].text) << name << " of " << cases[i].value;
}

TEST(YValueFormatTest, Time) {
  const DoubleCase cases[] = {
      {0, "0 ms"},           {5e-11, "0 ms"},     {-5e-11, "0 ms"},   {NaN, "0 ms"},
      {0.00005, "0.050 ms"}, {0.0005, "0.50 ms"}, {0.005, "5.0 ms"},  {0.0125, "12 ms"},
      {0.0135, "14 ms"},     {0.25, "250 ms"},    {-0.25, "-250 ms"}, {10, "10000 ms"},
      {2, "2000 ms"},        {0.0001, "0.10 ms"}, {0.001, "1.0 ms"},  {0.01, "10 ms"},
  };
  ExpectTexts(FormatTime, cases, std::size(cases), "FormatTime");
}

TEST(YValueFormatTest, Milliseconds) {
  struct Case {
    int32_t ms;
    bool compact;
    const char* text;
  } const cases[] = {
      {0, false, "0 s"},      {0, true, "0 s"},      {3000, false, "3 s"},  {3000, true, "3 s"},
      {1500, true, "1500ms"}, {1500, false, "1,5"},  {1250, false, "1,25"}, {1050, false, "1,05"},
      {1005, false, "1,005"}, {250, true, "250ms"},  {250, false, "0,25"},  {-2000, false, "-2 s"},
      {-1500, false, "-1,5"}, {-500, false, "-0,5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(FormatMilliseconds(c.ms, c.compact)), c.text) << c.ms << " " << c.compact;
}

TEST(YValueFormatTest, Percent) {
  const DoubleCase plain[] = {
      {0.5, "50.0%"}, {0.01, "1.0%"}, {0.005, "0.50%"}, {0, "0.00%"}, {-0.5, "-50.0%"}, {1, "100.0%"},
  };
  ExpectTexts(FormatPercent, plain, std::size(plain), "FormatPercent");
  const DoubleCase signedCases[] = {
      {0.5, "+50.0%"}, {-0.5, "-50.0%"}, {0, "0.00%"}, {0.005, "+0.50%"}, {-0.005, "-0.50%"},
  };
  ExpectTexts(FormatSignedPercent, signedCases, std::size(signedCases), "FormatSignedPercent");
}

TEST(YValueFormatTest, NoteNumber) {
  struct Case {
    int32_t note;
    const char* text;
  } const cases[] = {{60, "C4"}, {69, "A4"}, {127, "G9"}, {0, "C-1"}, {61, "C#4"}, {11, "B-1"}, {12, "C0"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(FormatNoteNumber(c.note)), c.text) << c.note;
}

TEST(YValueFormatTest, Decibels) {
  const DoubleCase cases[] = {
      {1, "0.00 dB"},
      {0.5, "-6.02 dB"},
      {0.1, "-20.0 dB"},
      {2, "6.02 dB"},
      {1.0000001, "0.00 dB"},
      {0, "silence"},
      {-1, "silence"},
      {NaN, "silence"},
      {5e-11, "silence"},
      {std::pow(10.0, 0.5), "10.0 dB"},
      {std::pow(10.0, -0.5), "-10.0 dB"},
      {0.25, "-12.0 dB"},
      {0.3, "-10.5 dB"},
      {0.4, "-7.96 dB"},
  };
  ExpectTexts(FormatDecibels, cases, std::size(cases), "FormatDecibels");
  const DoubleCase numbers[] = {{1, "0.00"}, {0.1, "-20.0"}, {0, "-inf"}, {-3, "-inf"}, {NaN, "-inf"}};
  ExpectTexts(FormatDecibelNumber, numbers, std::size(numbers), "FormatDecibelNumber");
}

TEST(YValueFormatTest, Frequency) {
  const DoubleCase cases[] = {
      {0, "0 Hz"},
      {9.9998e-6, "0 Hz"},
      {NaN, "0 Hz"},
      {9.9999e-6, "0.0000 Hz"},
      {0.5, "0.5000 Hz"},
      {5, "5.000 Hz"},
      {50, "50.00 Hz"},
      {440, "440.0 Hz"},
      {1000, "1000 Hz"},
      {2500.4, "2500 Hz"},
      {20000, "20.0 kHz"},
      {999.99999999995, "1000 Hz"},
      {9999.99999999995, "10.0 kHz"},
      {-440, "-440.0 Hz"},
      {632.455532, "632.5 Hz"},
      {99.99999999995, "100.0 Hz"},
  };
  ExpectTexts(FormatFrequency, cases, std::size(cases), "FormatFrequency");
  const DoubleCase logs[] = {{3, "1000 Hz"}, {std::log10(20000.0), "20.0 kHz"}, {0, "1.000 Hz"}, {-6, "0 Hz"}};
  ExpectTexts(FormatLogFrequency, logs, std::size(logs), "FormatLogFrequency");
}

TEST(YValueFormatTest, ParseFrequency) {
  struct Case {
    const char* text;
    double hertz;
  } const cases[] = {
      {"1.5 kHz", 1500}, {"1,5khz", 1500}, {"440 Hz", 440}, {"440", 440}, {"2 KHZ", 2000},
      {"letters", 0},    {"12.5", 12.5},   {"", 0},         {" 20", 20},  {"kHz", 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ParseFrequency(YString::FromCString(c.text)), c.hertz) << c.text;
    EXPECT_DOUBLE_EQ(ParseFrequency(YTextView(c.text, int32_t(std::char_traits<char>::length(c.text)))), c.hertz)
        << c.text;
  }
}

TEST(YValueFormatTest, NoteOfFrequency) {
  struct Case {
    double hertz;
    const char* name;
    const char* cents;
    const char* full;
  } const cases[] = {
      {440, "A4", "0 cents", "A4 (0 cents)"},
      {445, "A4", "+20 cents", "A4 (+20 cents)"},
      {261.63, "C4", "0 cents", "C4 (0 cents)"},
      {27.5, "A0", "0 cents", "A0 (0 cents)"},
      {4, "C-2", "-38 cents", "C-2 (-38 cents)"},
      {435, "A4", "-20 cents", "A4 (-20 cents)"},
      {0, "", "", ""},
      {-440, "", "", ""},
      {NaN, "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(FormatNoteNameOfFrequency(c.hertz)), c.name) << c.hertz;
    EXPECT_EQ(Utf8(FormatCentsOfFrequency(c.hertz)), c.cents) << c.hertz;
    EXPECT_EQ(Utf8(FormatNoteOfFrequency(c.hertz)), c.full) << c.hertz;
  }
}

TEST(YValueFormatTest, PanoramaAndPhase) {
  const DoubleCase pans[] = {
      {0, "center"},     {1e-11, "center"},   {NaN, "center"},     {0.5, "50% right"},
      {-1, "100% left"}, {0.004, "0% right"}, {-0.006, "1% left"}, {0.125, "12% right"},
  };
  ExpectTexts(FormatPanorama, pans, std::size(pans), "FormatPanorama");
  const DoubleCase phases[] = {
      {0, "0\u00B0 (0%)"},       {5e-11, "0\u00B0 (0%)"},       {0.25, "90\u00B0 (25.0%)"},
      {1, "360\u00B0 (100.0%)"}, {-0.5, "-180\u00B0 (-50.0%)"}, {0.5, "180\u00B0 (50.0%)"},
  };
  ExpectTexts(FormatPhase, phases, std::size(phases), "FormatPhase");
}

TEST(YValueFormatTest, RatioAndDescendingScale) {
  const DoubleCase ratios[] = {
      {20, "Infinity"}, {1, "1.00 : 1"}, {1.5, "1.50 : 1"}, {4, "4.00 : 1"}, {0.75, "1 : 1.25"}, {0.5, "1 : 1.50"},
  };
  ExpectTexts(
      +[](double ratio) { return FormatRatio(ratio); }, ratios, std::size(ratios), "FormatRatio");
  EXPECT_DOUBLE_EQ(ParseRatio(YString("1 : 4")), -2.0);
  EXPECT_DOUBLE_EQ(ParseRatio(YString("1 : 1.25")), 0.75);
  EXPECT_DOUBLE_EQ(ParseRatio(YString("4.00 : 1")), 4.0);
  EXPECT_DOUBLE_EQ(ParseRatio(YString("1.50 : 1")), 1.5);

  EXPECT_EQ(Utf8(FormatDescendingScale(0)), "20.00");
  EXPECT_EQ(Utf8(FormatDescendingScale(1)), "0.05");
  EXPECT_DOUBLE_EQ(ParseDescendingScale(YString("20")), 0.0);
  EXPECT_DOUBLE_EQ(ParseDescendingScale(YString("0.05")), 1.0);
  EXPECT_DOUBLE_EQ(ParseDescendingScale(YString("-100")), 1.0);  // limited
  EXPECT_NEAR(ParseDescendingScale(FormatDescendingScale(0.3)), 0.3, 1e-3);
}

// Number texts never follow the process locale.
TEST(YValueFormatTest, LocaleIndependent) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(Utf8(FormatFrequency(440)), "440.0 Hz");
  EXPECT_EQ(Utf8(FormatDecibels(0.5)), "-6.02 dB");
  EXPECT_EQ(Utf8(FormatPercent(0.5)), "50.0%");
  EXPECT_DOUBLE_EQ(ParseFrequency(YString("1.5 kHz")), 1500.0);
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
