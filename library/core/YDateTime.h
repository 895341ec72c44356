#pragma once
// YDateTime: a calendar time stamp: a time of day with microseconds and a date
// in the proleptic Gregorian calendar. It carries no time zone; it holds
// whatever clock its producer used (file times are UTC).
//
// Its text form, for storing time stamps in settings, is "2024-05-17 09:03:07".
// For arithmetic it converts to a linear count since 0001-01-01 00:00:00.
// No field is checked when it is set, and no conversion checks the ranges.

#include <cstdint>

#include "core/YString.h"

class YDateTime {
 public:
  // The parse defaults: 1980-01-01 00:00:00.
  YDateTime() = default;
  YDateTime(int16_t year, int8_t month, int8_t day, int8_t hour = 0, int8_t minute = 0, int8_t second = 0,
            int32_t microsecond = 0)
      : Hour(hour), Minute(minute), Second(second), Microsecond(microsecond), Year(year), Month(month), Day(day) {}

  // Seconds from 0001-01-01 00:00:00 to 1970-01-01 00:00:00, where the
  // system's time counts begin.
  static constexpr int64_t UnixEpochSeconds = 62135596800;

  // ---- text ----
  // "09:03:07", or with the fraction "09:03:07.5": the microsecond as a plain
  // count, without fill.
  YString TimeToString(bool withFraction) const;
  // "2024-05-17"; the year has at least four digits.
  YString DateToString() const;
  // The date, one blank and the time without fraction.
  YString ToString() const;
  // Sets the time part from a text such as "10:30:15.250" (microsecond 250),
  // starting from 00:00:00.0. Fields the text does not supply keep that
  // default; a field that does not start with a digit or "-" becomes 0 and
  // ends the reading. Never raises.
  void TimeFromString(const YString& text);
  // Sets the date part from a text such as "2024-5-7", starting from
  // 1980-01-01, with the same rules.
  void DateFromString(const YString& text);
  // Parses the text form (blanks around it are ignored): a date, a blank and a
  // time whose fraction is optional. Raises "Invalid datetime format." when no
  // blank separates the two.
  static YDateTime FromString(const YString& text);

  // ---- calendar ----
  // Above year 0, divisible by 4, and not by 100 unless by 400.
  static bool IsLeapYear(int32_t year);
  // Days from 0001-01-01 (day 0) to the date. Months above 12 count as 12 and
  // below 2 as 1; the day is taken as it is.
  static int64_t DayNumber(int32_t year, int32_t month, int32_t day);
  int64_t GetDayNumber() const { return DayNumber(Year, Month, Day); }

  // ---- linear counts ----
  // Microseconds since 0001-01-01 00:00:00.
  int64_t ToMicroseconds() const;
  // Sets every field from seconds since 0001-01-01 00:00:00 (0 or more);
  // the microsecond becomes 0.
  void SetSeconds(int64_t seconds);
  // The time stamp of a count of seconds since 1970-01-01 00:00:00 (what the
  // system reports for file times and the clock).
  static YDateTime FromUnixSeconds(int64_t unixSeconds, int32_t microsecond = 0);
  // Whole days from `other` to this time stamp, truncated toward zero;
  // microseconds play no part.
  int32_t DaysSince(const YDateTime& other) const;
  // -1, 0 or 1 as this time stamp is earlier than, equal to or later than
  // `other`.
  int32_t Compare(const YDateTime& other) const;

  // ---- the system's clock ----
  // Now, in UTC and in the local time zone (TZ), to the microsecond.
  static YDateTime CurrentUtc();
  static YDateTime CurrentLocal();

  // Time part.
  int8_t Hour = 0;
  int8_t Minute = 0;
  int8_t Second = 0;
  int32_t Microsecond = 0;
  // Date part.
  int16_t Year = 1980;
  int8_t Month = 1;  // 1 to 12
  int8_t Day = 1;    // 1 to 31

 private:
  // Seconds of the day from hour, minute and second.
  int64_t SecondsOfDay() const { return int64_t(Hour) * 3600 + int64_t(Minute) * 60 + int64_t(Second); }
};
