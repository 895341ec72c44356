#include "platform/YPlatformNumbers.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

int32_t PlatformRoundToInt32(double value) {
#if defined(__SSE2__)
  // cvtsd2si: current rounding mode (nearest even), 0x80000000 for NaN and overflow.
  return _mm_cvtsd_si32(_mm_set_sd(value));
#else
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) return INT32_MIN;
  return int32_t(rounded);
#endif
}

int64_t PlatformTruncateToInt64(double value) {
#if defined(__SSE2__)
  // cvttsd2si: toward zero, 0x8000000000000000 for NaN and overflow.
  return _mm_cvttsd_si64(_mm_set_sd(value));
#else
  if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) return INT64_MIN;
  return int64_t(value);
#endif
}

namespace {

// The "C" locale, created once for the whole process and never freed.
locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return classic;
}

int32_t Finish(char* buffer, int32_t size, std::to_chars_result result) {
  if (result.ec != std::errc() || result.ptr >= buffer + size) return -1;
  *result.ptr = 0;
  return int32_t(result.ptr - buffer);
}

}  // namespace

double PlatformStringToDouble(const char* text, const char** end) {
  const int savedErrno = errno;
  char* stop = const_cast<char*>(text);
  double value = 0;
  if (locale_t classic = ClassicLocale()) value = strtod_l(text, &stop, classic);
  errno = savedErrno;
  if (end) *end = stop;
  return value;
}

int32_t PlatformFormatFixed(char* buffer, int32_t size, double value, int32_t decimals) {
  if (size <= 0) return -1;
  const auto result =
      std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  return Finish(buffer, size, result);
}

int32_t PlatformFormatGeneral(char* buffer, int32_t size, double value, int32_t digits) {
  if (size <= 0) return -1;
  const auto result = std::to_chars(buffer, buffer + size, value, std::chars_format::general, digits < 0 ? 0 : digits);
  return Finish(buffer, size, result);
}
