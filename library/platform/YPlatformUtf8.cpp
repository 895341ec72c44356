#include "platform/YPlatformUtf8.h"

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t code) {
  if (code < 0x10000) {
    out += char16_t(code);
    return;
  }
  code -= 0x10000;
  out += char16_t(0xD800 + (code >> 10));
  out += char16_t(0xDC00 + (code & 0x3FF));
}

}  // namespace

std::string PlatformToUtf8(const char16_t* text, int32_t length) {
  std::string out;
  if (!text || length <= 0) return out;
  out.reserve(size_t(length));
  for (int32_t i = 0; i < length; ++i) {
    char32_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < length && IsLowSurrogate(text[i + 1])) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      unit = ReplacementCharacter;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

std::u16string PlatformFromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    if (lead < 0x80) {
      out += char16_t(lead);
      ++i;
      continue;
    }
    // Well-formed sequences: the number of continuation bytes and the range
    // allowed for the first of them (which excludes overlong forms, encoded
    // surrogates and code points above U+10FFFF).
    int trail;
    unsigned char low = 0x80, high = 0xBF;
    char32_t code;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2;
      code = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3;
      code = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      out += char16_t(ReplacementCharacter);
      ++i;
      continue;
    }
    ++i;
    bool complete = true;
    for (int k = 0; k < trail; ++k, ++i) {
      const unsigned char next = i < size ? bytes[i] : 0;
      if (i >= size || next < low || next > high) {
        complete = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
    // An incomplete sequence is replaced once; the byte that broke it starts afresh.
    AppendUtf16(out, complete ? code : ReplacementCharacter);
  }
  return out;
}
