#pragma once
// Number text: the integer and decimal readings of a text and the two ways of
// writing a number. Nothing here depends on the process locale: the decimal
// point is always ".", and there are no group separators. No reading fails: a
// text that holds no number reads as 0.

#include <cstdint>
#include <type_traits>

#include "core/YString.h"

// Writes value with `decimals` decimals (0 to 99):
// 0 rounds to a 32-bit integer (ties to even; out of range gives -2147483648);
// 1 to 9 is fixed notation with exactly that many decimals, magnitudes below
// 1e-6 written as zero without a sign; 10 to 99 is the general form with that
// many significant digits.
void FormatDouble(YString& result, double value, int8_t decimals);
void FormatDouble(YString24& result, double value, int8_t decimals);

// Writes value in radix (2 to 16, digits "0123456789ABCDEF"), padded in front
// with fill up to width characters (at most 62); a minus sign goes before the
// fill and does not count in the width.
void FormatInteger(YString& result, int64_t value, int8_t radix, int8_t width, char16_t fill);
void FormatInteger(YString24& result, int64_t value, int8_t radix, int8_t width, char16_t fill);

// A name followed by a decimal number, as element and attribute names with an
// index are written ("Bank" and 3 give "Bank3").
YString NumberedName(YTextView stem, int64_t number);

// The integer reading: an optional "-", then decimal digits up to the first
// other character. The value wraps around in the width of Int; a text that does
// not start with a digit (after the minus) reads as 0. No blanks, no "+", no
// hexadecimal.
template <typename Int>
Int ReadInteger(YTextView text) {
  static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
  using Unsigned = std::make_unsigned_t<Int>;
  int32_t index = 0;
  const bool negative = text[0] == u'-';
  if (negative) index = 1;
  Unsigned value = 0;
  for (;; ++index) {
    const char16_t unit = text[index];
    if (unit < u'0' || unit > u'9') break;
    value = Unsigned(value * 10u + Unsigned(unit - u'0'));
  }
  if (negative) value = Unsigned(0u - value);
  return Int(value);
}

// The decimal reading: strtod's rules in the "C" locale, where every comma
// counts as a decimal point (so "1,5" is 1.5 and "1,234.5" is 1.234).
double ReadDouble(YTextView text);
