#pragma once
// Texts of values as UTF-8 for readable test expectations.

#include <string>

#include "core/YString.h"

inline std::string Utf8(YTextView text) {
  std::string out;
  for (int32_t i = 0; i < text.Length; ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

inline std::string Utf8(const YString& text) { return Utf8(text.View()); }
