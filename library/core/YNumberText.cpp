#include "core/YNumberText.h"

#include <cmath>
#include <string>

#include "platform/YPlatformNumbers.h"

namespace {

constexpr char Digits[] = "0123456789ABCDEF";
// Room for a sign and 64 binary digits (the magnitude of INT64_MIN in radix 2);
// fill and digits together are never more than that.
constexpr int32_t IntegerArea = 65;
constexpr int32_t WidestFill = 62;
// Enough for any double in fixed notation at 9 decimals (309 integer digits)
// and in the general form at up to 127 significant digits.
constexpr int32_t DoubleArea = 512;
constexpr double SmallestFixedMagnitude = 1e-6;

template <int N>
void FormatIntegerInto(YBasicString<N>& result, int64_t value, int8_t radix, int8_t width, char16_t fill) {
  // Out-of-range arguments would divide by zero or run past the area; they are
  // mapped to the nearest sensible value instead.
  const uint64_t base = (radix >= 2 && radix <= 16) ? uint64_t(radix) : 10u;
  const int32_t padTo = width < 0 ? 0 : (width > WidestFill ? WidestFill : width);
  char16_t area[IntegerArea];
  int32_t start = IntegerArea;
  // The magnitude as an unsigned number, so that INT64_MIN prints correctly.
  uint64_t magnitude = value < 0 ? 0u - uint64_t(value) : uint64_t(value);
  do {
    area[--start] = char16_t(Digits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  while (IntegerArea - start < padTo) area[--start] = fill;
  if (value < 0) area[--start] = u'-';
  result = YBasicString<N>::FromUtf16(area + start, IntegerArea - start);
}

template <int N>
void FormatDoubleInto(YBasicString<N>& result, double value, int8_t decimals) {
  if (decimals <= 0) {
    FormatIntegerInto(result, PlatformRoundToInt32(value), 10, 0, u' ');
    return;
  }
  char text[DoubleArea];
  int32_t length;
  if (decimals < 10) {
    // Tiny values print as zero, never as "-0.00".
    if (std::fabs(value) < SmallestFixedMagnitude) value = 0.0;
    length = PlatformFormatFixed(text, DoubleArea, value, decimals);
  } else {
    length = PlatformFormatGeneral(text, DoubleArea, value, decimals);
  }
  if (length < 0) length = 0;  // cannot happen with the area above
  result = YBasicString<N>::FromView(YTextView(text, length));
}

// Characters that can belong to a number in strtod's syntax once leading
// white space is skipped: digits, signs, point (and comma), exponent and hex
// letters, "inf", "nan" and its parenthesised tag.
bool MayBelongToNumber(char16_t unit) {
  return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') ||
         unit == u'.' || unit == u',' || unit == u'+' || unit == u'-' || unit == u'_' || unit == u'(' || unit == u')';
}

bool IsClassicSpace(char16_t unit) { return unit == u' ' || (unit >= u'\t' && unit <= u'\r'); }

}  // namespace

void FormatDouble(YString& result, double value, int8_t decimals) { FormatDoubleInto(result, value, decimals); }
void FormatDouble(YString24& result, double value, int8_t decimals) { FormatDoubleInto(result, value, decimals); }

void FormatInteger(YString& result, int64_t value, int8_t radix, int8_t width, char16_t fill) {
  FormatIntegerInto(result, value, radix, width, fill);
}
void FormatInteger(YString24& result, int64_t value, int8_t radix, int8_t width, char16_t fill) {
  FormatIntegerInto(result, value, radix, width, fill);
}

YString NumberedName(YTextView stem, int64_t number) {
  YString digits;
  FormatInteger(digits, number, 10, 0, u' ');
  YString name = YString::FromView(stem);
  name.Append(digits.View());
  return name;
}

double ReadDouble(YTextView text) {
  // The runtime conversion wants zero-terminated 8-bit text, so the part that
  // can hold the number is copied (narrow or wide alike), with every comma
  // turned into a point. Characters past it would stop the reading anyway.
  int32_t index = 0;
  while (IsClassicSpace(text[index])) ++index;
  int32_t end = index;
  while (MayBelongToNumber(text[end])) ++end;
  const int32_t count = end - index;
  if (count == 0) return 0.0;

  char stackCopy[256];
  std::string heapCopy;  // only for absurdly long digit strings
  char* copy = stackCopy;
  if (count >= int32_t(sizeof(stackCopy))) {
    heapCopy.resize(size_t(count) + 1);
    copy = heapCopy.data();
  }
  for (int32_t i = 0; i < count; ++i) {
    const char16_t unit = text[index + i];
    copy[i] = unit == u',' ? '.' : char(unit);
  }
  copy[count] = 0;
  return PlatformStringToDouble(copy);
}
