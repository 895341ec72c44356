#pragma once
// Number conversions that never depend on the process locale: the decimal point
// is always ".", and there are no group separators.

#include <cstdint>

// The processor's double-to-int32 conversion: round to nearest, ties to even;
// NaN and values outside the int32 range give INT32_MIN.
int32_t PlatformRoundToInt32(double value);
// The processor's truncating double-to-int64 conversion: toward zero; NaN and
// values outside the int64 range give INT64_MIN.
int64_t PlatformTruncateToInt64(double value);

// Reads a double from zero-terminated text by the strtod rules of the "C"
// locale (leading white space, sign, digits, point, exponent, inf, nan, hex
// forms). Gives 0 when the text holds no number; *end, when given, receives
// where reading stopped. errno is left as it was.
double PlatformStringToDouble(const char* text, const char** end = nullptr);

// printf's "%.*f" and "%.*g" in the "C" locale. The text is written into buffer
// with a terminator; the result is its length, or -1 when it does not fit.
// Negative precisions count as 0.
int32_t PlatformFormatFixed(char* buffer, int32_t size, double value, int32_t decimals);
int32_t PlatformFormatGeneral(char* buffer, int32_t size, double value, int32_t digits);
