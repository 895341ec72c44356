#include "core/YDateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "core/YException.h"

namespace {

// The text as ASCII, for readable comparisons.
std::string Ascii(YTextView text) {
  std::string result;
  for (int32_t i = 0; i < text.Length; ++i) result.push_back(char(text[i]));
  return result;
}

YString Text(const std::string& ascii) { return YString::FromView(YTextView(ascii.data(), int32_t(ascii.size()))); }

struct Fields {
  int32_t Year, Month, Day, Hour, Minute, Second, Microsecond;
};

Fields FieldsOf(const YDateTime& t) { return {t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Microsecond}; }

bool operator==(const Fields& a, const Fields& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
         a.Second == b.Second && a.Microsecond == b.Microsecond;
}

void PrintTo(const Fields& f, std::ostream* out) {
  *out << f.Year << "-" << f.Month << "-" << f.Day << " " << f.Hour << ":" << f.Minute << ":" << f.Second << "."
       << f.Microsecond;
}

// ---- day numbers ----

// Expected values are Python's date(y, m, d).toordinal() - 1.
struct OrdinalCase {
  int32_t Year, Month, Day;
  int64_t DayNumber;
};

constexpr OrdinalCase OrdinalCases[] = {
    {1, 1, 1, 0},           {1, 12, 31, 364},        {2, 1, 1, 365},         {4, 2, 29, 1154},
    {4, 3, 1, 1155},        {4, 12, 31, 1460},       {5, 1, 1, 1461},        {100, 2, 28, 36217},
    {100, 3, 1, 36218},     {400, 2, 29, 145790},    {1582, 10, 15, 577735}, {1900, 2, 28, 693653},
    {1900, 3, 1, 693654},   {1969, 12, 31, 719161},  {1970, 1, 1, 719162},   {1980, 1, 1, 722814},
    {1999, 12, 31, 730118}, {2000, 1, 1, 730119},    {2000, 2, 29, 730178},  {2000, 3, 1, 730179},
    {2024, 2, 29, 738944},  {2024, 5, 17, 739022},   {2100, 2, 28, 766702},  {2100, 3, 1, 766703},
    {2400, 2, 29, 876275},  {9999, 12, 31, 3652058},
};

TEST(YDateTime, DayNumbersMatchProlepticOrdinals) {
  for (const OrdinalCase& c : OrdinalCases) {
    EXPECT_EQ(YDateTime::DayNumber(c.Year, c.Month, c.Day), c.DayNumber) << c.Year << "-" << c.Month << "-" << c.Day;
    YDateTime t;
    t.SetSeconds(c.DayNumber * 86400 + 3723);
    EXPECT_EQ(FieldsOf(t), (Fields{c.Year, c.Month, c.Day, 1, 2, 3, 0})) << c.DayNumber;
  }
}

TEST(YDateTime, LeapYears) {
  struct Case {
    int32_t Year;
    bool Leap;
  };
  const Case cases[] = {{2024, true}, {2023, false}, {2000, true}, {1900, false}, {2100, false},
                        {400, true},  {4, true},     {1, false},   {0, false},    {-4, false}};
  for (const Case& c : cases) EXPECT_EQ(YDateTime::IsLeapYear(c.Year), c.Leap) << c.Year;
}

// SetSeconds inverts the day number for every day from 0001-01-01 to
// 9999-12-31, and consecutive day numbers walk the calendar one day at a time.
TEST(YDateTime, SetSecondsInvertsEveryDayNumber) {
  constexpr int8_t MonthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  YDateTime previous;
  previous.SetSeconds(0);
  ASSERT_EQ(FieldsOf(previous), (Fields{1, 1, 1, 0, 0, 0, 0}));
  for (int64_t day = 1; day <= 3652058; ++day) {
    YDateTime t;
    t.SetSeconds(day * 86400);
    if (t.GetDayNumber() != day) FAIL() << "day number " << day << " comes back as " << t.GetDayNumber();
    const int32_t monthLength = MonthLengths[previous.Month - 1] +
                                (previous.Month == 2 && YDateTime::IsLeapYear(previous.Year) ? 1 : 0);
    Fields expected = FieldsOf(previous);
    if (previous.Day < monthLength) {
      ++expected.Day;
    } else if (previous.Month < 12) {
      ++expected.Month;
      expected.Day = 1;
    } else {
      ++expected.Year;
      expected.Month = 1;
      expected.Day = 1;
    }
    if (!(FieldsOf(t) == expected))
      FAIL() << "day number " << day << " gives " << ::testing::PrintToString(FieldsOf(t));
    previous = t;
  }
  EXPECT_EQ(FieldsOf(previous), (Fields{9999, 12, 31, 0, 0, 0, 0}));
}

TEST(YDateTime, SetSecondsEdges) {
  struct Case {
    int64_t Seconds;
    Fields Expected;
  };
  const Case cases[] = {
      {0, {1, 1, 1, 0, 0, 0, 0}},
      {86399, {1, 1, 1, 23, 59, 59, 0}},
      {1460 * 86400LL, {4, 12, 31, 0, 0, 0, 0}},  // a leap year's last day
      {1461 * 86400LL, {5, 1, 1, 0, 0, 0, 0}},
      {63082281600LL, {2000, 1, 1, 0, 0, 0, 0}},
      {63082281600LL - 1, {1999, 12, 31, 23, 59, 59, 0}},
  };
  for (const Case& c : cases) {
    YDateTime t(1, 1, 1, 0, 0, 0, 777);  // the microsecond is cleared
    t.SetSeconds(c.Seconds);
    EXPECT_EQ(FieldsOf(t), c.Expected) << c.Seconds;
  }
}

// Expected values from Python's datetime(1970, 1, 1) + timedelta(seconds=s).
TEST(YDateTime, FromUnixSeconds) {
  struct Case {
    int64_t Seconds;
    Fields Expected;
  };
  const Case cases[] = {
      {0LL, {1970, 1, 1, 0, 0, 0, 0}},
      {1LL, {1970, 1, 1, 0, 0, 1, 0}},
      {-1LL, {1969, 12, 31, 23, 59, 59, 0}},
      {86399LL, {1970, 1, 1, 23, 59, 59, 0}},
      {86400LL, {1970, 1, 2, 0, 0, 0, 0}},
      {951782400LL, {2000, 2, 29, 0, 0, 0, 0}},
      {1000000000LL, {2001, 9, 9, 1, 46, 40, 0}},
      {1700000000LL, {2023, 11, 14, 22, 13, 20, 0}},
      {1709164799LL, {2024, 2, 28, 23, 59, 59, 0}},
      {2147483647LL, {2038, 1, 19, 3, 14, 7, 0}},
      {4102444800LL, {2100, 1, 1, 0, 0, 0, 0}},
      {253402300799LL, {9999, 12, 31, 23, 59, 59, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldsOf(YDateTime::FromUnixSeconds(c.Seconds)), c.Expected) << c.Seconds;
  EXPECT_EQ(YDateTime::FromUnixSeconds(0, 250).Microsecond, 250);
}

// ---- linear counts, comparison ----

TEST(YDateTime, ToMicroseconds) {
  EXPECT_EQ(YDateTime(1, 1, 1).ToMicroseconds(), 0);
  EXPECT_EQ(YDateTime(1, 1, 2).ToMicroseconds(), 86400000000LL);
  EXPECT_EQ(YDateTime(1, 1, 1, 1, 2, 3, 4).ToMicroseconds(), 3723000004LL);
  EXPECT_EQ(YDateTime(1970, 1, 1).ToMicroseconds(), YDateTime::UnixEpochSeconds * 1000000);
  // Months out of range count as the nearest month.
  EXPECT_EQ(YDateTime(2023, 13, 5).ToMicroseconds(), YDateTime(2023, 12, 5).ToMicroseconds());
  EXPECT_EQ(YDateTime(2023, 0, 5).ToMicroseconds(), YDateTime(2023, 1, 5).ToMicroseconds());
  EXPECT_EQ(YDateTime(2023, -3, 5).ToMicroseconds(), YDateTime(2023, 1, 5).ToMicroseconds());
  // 1900 has no February 29; 2000 has.
  EXPECT_EQ(YDateTime::DayNumber(1900, 3, 1), YDateTime::DayNumber(1900, 2, 28) + 1);
  EXPECT_EQ(YDateTime::DayNumber(2000, 3, 1), YDateTime::DayNumber(2000, 2, 28) + 2);
}

TEST(YDateTime, DaysSince) {
  struct Case {
    YDateTime From, To;
    int32_t Days;
  };
  const Case cases[] = {
      {{2024, 1, 1, 12}, {2024, 1, 2, 0}, 0},   // half a day
      {{2024, 1, 2, 12}, {2024, 1, 1, 0}, -1},  // -1.5 days truncated toward zero
      {{2024, 1, 1, 0}, {2024, 1, 2, 0}, 1},
      {{2024, 2, 28}, {2024, 3, 1}, 2},  // leap year
      {{2023, 2, 28}, {2023, 3, 1}, 1},
      {{2000, 1, 1}, {2024, 5, 17}, 8903},  // Python: (date(2024,5,17) - date(2000,1,1)).days
      {{2024, 1, 1, 0, 0, 0, 0}, {2024, 1, 1, 23, 59, 59, 999999}, 0},
      {{2024, 1, 1, 0, 0, 1, 0}, {2024, 1, 2, 0, 0, 0, 999999}, 0},  // microseconds play no part
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.To.DaysSince(c.From), c.Days) << Ascii(c.From.ToString()) << " -> " << Ascii(c.To.ToString());
}

TEST(YDateTime, Compare) {
  const YDateTime base(2024, 5, 17, 9, 3, 7, 5);
  EXPECT_EQ(base.Compare(base), 0);
  EXPECT_EQ(base.Compare(YDateTime(2024, 5, 17, 9, 3, 7, 6)), -1);
  EXPECT_EQ(YDateTime(2024, 5, 17, 9, 3, 7, 6).Compare(base), 1);
  EXPECT_EQ(base.Compare(YDateTime(2023, 12, 31, 23, 59, 59, 999999)), 1);
  EXPECT_EQ(YDateTime(2023, 13, 1).Compare(YDateTime(2023, 12, 1)), 0);
}

// ---- text ----

TEST(YDateTime, TextForms) {
  struct Case {
    YDateTime Value;
    const char* Full;
    const char* TimeWithFraction;
  };
  const Case cases[] = {
      {{2024, 5, 17, 9, 3, 7, 5}, "2024-05-17 09:03:07", "09:03:07.5"},
      {{33, 1, 2, 0, 0, 0, 0}, "0033-01-02 00:00:00", "00:00:00.0"},
      {{1999, 12, 31, 23, 59, 59, 999999}, "1999-12-31 23:59:59", "23:59:59.999999"},
      {{12345, 10, 10, 10, 10, 10, 250}, "12345-10-10 10:10:10", "10:10:10.250"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ascii(c.Value.ToString()), c.Full);
    EXPECT_EQ(Ascii(c.Value.TimeToString(true)), c.TimeWithFraction);
    // The text form reads back (the fraction is not part of it).
    YDateTime expected = c.Value;
    expected.Microsecond = 0;
    EXPECT_EQ(FieldsOf(YDateTime::FromString(c.Value.ToString())), FieldsOf(expected)) << c.Full;
  }
}

TEST(YDateTime, TimeFromString) {
  struct Case {
    const char* Text;
    int32_t Hour, Minute, Second, Microsecond;
  };
  const Case cases[] = {
      {"10:30:15.250", 10, 30, 15, 250},  // the fraction is a count of microseconds
      {"09:03:07.5", 9, 3, 7, 5},
      {"10:30:15", 10, 30, 15, 0},
      {"7:5:3", 7, 5, 3, 0},
      {"10:30", 10, 30, 0, 0},
      {"", 0, 0, 0, 0},
      {"12:x:30.5", 12, 0, 0, 0},       // a field without a number ends the reading
      {"-1:61:99.-7", -1, 61, 99, -7},  // nothing is range-checked
      {"300:0:0", 44, 0, 0, 0},         // wraps in the 8-bit field
      {"10:30:15.250 rest", 10, 30, 15, 250},
  };
  for (const Case& c : cases) {
    YDateTime t(2024, 5, 17, 1, 1, 1, 1);
    t.TimeFromString(Text(c.Text));
    EXPECT_EQ(FieldsOf(t), (Fields{2024, 5, 17, c.Hour, c.Minute, c.Second, c.Microsecond})) << c.Text;
  }
}

TEST(YDateTime, DateFromString) {
  struct Case {
    const char* Text;
    int32_t Year, Month, Day;
  };
  const Case cases[] = {
      {"2024-05-17", 2024, 5, 17}, {"2024-5-7", 2024, 5, 7},
      {"2024", 2024, 1, 1},  // unmatched fields keep their defaults
      {"2024-5", 2024, 5, 1},      {"", 1980, 1, 1},
      {"2024-x-07", 2024, 0, 1},                                // month 0, and the day is no longer read
      {"-5-3", 0, 1, 1},                                        // the year's text before "-" is empty
      {"2024-300-1", 2024, 44, 1}, {"2024/05/17", 2024, 1, 1},  // the whole text is the year's, read up to "/"
  };
  for (const Case& c : cases) {
    YDateTime t(1, 2, 3, 4, 5, 6, 7);
    t.DateFromString(Text(c.Text));
    EXPECT_EQ(FieldsOf(t), (Fields{c.Year, c.Month, c.Day, 4, 5, 6, 7})) << c.Text;
  }
}

TEST(YDateTime, FromString) {
  struct Case {
    const char* Text;
    Fields Expected;
  };
  const Case cases[] = {
      {"  2024-05-17 09:03:07  ", {2024, 5, 17, 9, 3, 7, 0}},
      {"\t2024-05-17 09:03:07.5\n", {2024, 5, 17, 9, 3, 7, 5}},
      {"2024-5-7 1:2", {2024, 5, 7, 1, 2, 0, 0}},
      {"2024-05-17  09:03:07", {2024, 5, 17, 0, 0, 0, 0}},  // the time text then starts with a blank
      {"x 09:03:07", {0, 1, 1, 9, 3, 7, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(FieldsOf(YDateTime::FromString(Text(c.Text))), c.Expected) << c.Text;
}

TEST(YDateTime, FromStringWithoutBlankRaises) {
  const char* texts[] = {"2024-05-17", "", "   ", "2024-05-17\t09:03:07", " 2024-05-17 "};
  for (const char* text : texts) {
    try {
      YDateTime::FromString(Text(text));
      ADD_FAILURE() << "no exception for \"" << text << "\"";
    } catch (const YException& e) {
      EXPECT_EQ(Ascii(e.GetMessage()), "Invalid datetime format.");
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

// ---- the system's clock ----

TEST(YDateTime, CurrentUtcAgreesWithTheStandardClock) {
  const int64_t before =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const YDateTime now = YDateTime::CurrentUtc();
  const int64_t after =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const int64_t epoch = YDateTime::UnixEpochSeconds * 1000000;
  EXPECT_GE(now.ToMicroseconds(), epoch + before);
  EXPECT_LE(now.ToMicroseconds(), epoch + after);
}

}  // namespace
