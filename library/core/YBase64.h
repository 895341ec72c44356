#pragma once
// The framework's base64 form of binary values inside text: alphabet A-Z a-z
// 0-9 "+" "-" (no escaping needed in names, attributes or addresses), "="
// padding, no line breaks.

#include <cstdint>

inline constexpr char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
inline constexpr char Base64Padding = '=';
inline constexpr char Base64Prefix = '$';

// The number of base64 characters for length bytes (padding included).
inline int64_t Base64Length(int64_t length) { return length <= 0 ? 0 : (length + 2) / 3 * 4; }

// Writes the base64 text of length bytes to destination (Base64Length(length)
// characters, no terminating zero) and returns the number written.
int64_t Base64Encode(const void* data, int64_t length, char16_t* destination);
