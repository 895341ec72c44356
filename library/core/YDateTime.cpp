#include "core/YDateTime.h"

#include <cstdint>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YFormatParser.h"
#include "platform/YPlatformTime.h"

namespace {

constexpr int64_t SecondsPerDay = 86400;

// Days before the first of each month.
constexpr int32_t DaysBeforeMonth[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

// The day number of the first of January; 64-bit so that SetSeconds can
// search years beyond the 16-bit field.
int64_t YearStart(int64_t year) {
  const int64_t y = year - 1;
  return 365 * y + y / 4 - y / 100 + y / 400;
}

bool IsLeap(int64_t year) { return year > 0 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

}  // namespace

// ---- text ----

YString YDateTime::TimeToString(bool withFraction) const {
  YFormat format(withFraction ? YString("{0:02}:{1:02}:{2:02}.{3}") : YString("{0:02}:{1:02}:{2:02}"));
  format << Hour << Minute << Second << Microsecond;
  return format.GetText();
}

YString YDateTime::DateToString() const {
  YFormat format("{0:04}-{1:02}-{2:02}");
  format << Year << Month << Day;
  return format.GetText();
}

YString YDateTime::ToString() const {
  YString text = DateToString();
  text.Append(u' ');
  text.Append(TimeToString(false).View());
  return text;
}

void YDateTime::TimeFromString(const YString& text) {
  Hour = 0;
  Minute = 0;
  Second = 0;
  Microsecond = 0;
  // Reads stop by themselves at the first field that holds no number.
  YFormatParser parser("{0:02}:{1:02}:{2:02}.{3}", text);
  parser >> Hour >> Minute >> Second >> Microsecond;
}

void YDateTime::DateFromString(const YString& text) {
  Year = 1980;
  Month = 1;
  Day = 1;
  YFormatParser parser("{0:04}-{1:02}-{2:02}", text);
  parser >> Year >> Month >> Day;
}

YDateTime YDateTime::FromString(const YString& text) {
  YString trimmed = text;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  const int32_t length = trimmed.GetLength();
  int32_t blank = 0;
  while (blank < length && trimmed[blank] != u' ') ++blank;
  if (blank == length) ThrowException(YString("Invalid datetime format."));
  YDateTime result;
  result.DateFromString(trimmed.Mid(0, blank));
  result.TimeFromString(trimmed.Mid(blank + 1, length - blank - 1));
  return result;
}

// ---- calendar ----

bool YDateTime::IsLeapYear(int32_t year) { return IsLeap(year); }

int64_t YDateTime::DayNumber(int32_t year, int32_t month, int32_t day) {
  const int32_t monthIndex = month > 12 ? 11 : (month < 2 ? 0 : month - 1);
  return YearStart(year) + DaysBeforeMonth[IsLeap(year) ? 1 : 0][monthIndex] + int64_t(day) - 1;
}

// ---- linear counts ----

int64_t YDateTime::ToMicroseconds() const {
  return (GetDayNumber() * SecondsPerDay + SecondsOfDay()) * 1000000 + Microsecond;
}

void YDateTime::SetSeconds(int64_t seconds) {
  // Floored, so that a negative count still gives a time of day in range.
  int64_t days = seconds / SecondsPerDay;
  int64_t secondsOfDay = seconds % SecondsPerDay;
  if (secondsOfDay < 0) {
    secondsOfDay += SecondsPerDay;
    --days;
  }
  Hour = int8_t(secondsOfDay / 3600);
  Minute = int8_t(secondsOfDay / 60 % 60);
  Second = int8_t(secondsOfDay % 60);
  Microsecond = 0;

  // Estimate the year from the 400-year cycle of 146097 days, then step to the
  // year whose first day is the last one not after `days`.
  int64_t year = days / 146097 * 400 + days % 146097 * 400 / 146097 + 1;
  while (YearStart(year) > days) --year;
  while (YearStart(year + 1) <= days) ++year;
  const int64_t dayOfYear = days - YearStart(year);
  const int32_t* before = DaysBeforeMonth[IsLeap(year) ? 1 : 0];
  int32_t month = 12;
  while (month > 1 && before[month - 1] > dayOfYear) --month;
  Year = int16_t(year);
  Month = int8_t(month);
  Day = int8_t(dayOfYear - before[month - 1] + 1);
}

YDateTime YDateTime::FromUnixSeconds(int64_t unixSeconds, int32_t microsecond) {
  const int64_t seconds = unixSeconds > INT64_MAX - UnixEpochSeconds ? INT64_MAX : unixSeconds + UnixEpochSeconds;
  YDateTime result;
  result.SetSeconds(seconds);
  result.Microsecond = microsecond;
  return result;
}

int32_t YDateTime::DaysSince(const YDateTime& other) const {
  const int64_t seconds = (GetDayNumber() - other.GetDayNumber()) * SecondsPerDay + SecondsOfDay() -
                          other.SecondsOfDay();
  return int32_t(seconds / SecondsPerDay);
}

int32_t YDateTime::Compare(const YDateTime& other) const {
  const int64_t mine = ToMicroseconds();
  const int64_t theirs = other.ToMicroseconds();
  return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

// ---- the system's clock ----

YDateTime YDateTime::CurrentUtc() {
  int64_t seconds = 0;
  int32_t microseconds = 0;
  PlatformCurrentTime(seconds, microseconds);
  return FromUnixSeconds(seconds, microseconds);
}

YDateTime YDateTime::CurrentLocal() {
  int64_t seconds = 0;
  int32_t microseconds = 0;
  PlatformCurrentTime(seconds, microseconds);
  return FromUnixSeconds(seconds + PlatformLocalTimeOffset(seconds), microseconds);
}
