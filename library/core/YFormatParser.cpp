#include "core/YFormatParser.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <type_traits>

#include "core/YFormat.h"
#include "core/YNumberText.h"

namespace {

// Blanks, tabs, line breaks and every other control character match each other.
bool IsBlank(char16_t c) { return c <= 32; }

YTextView SubView(YTextView text, int32_t start, int32_t length) {
  if (text.Wide) return YTextView(text.WideChars() + start, length);
  return YTextView(text.Narrow() + start, length);
}

bool IsDigitOf(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return true;
  return hex && ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'));
}

// An optional "-", then hexadecimal digits up to the first other character;
// wraps around in the width of Int.
template <typename Int>
Int ReadHexInteger(YTextView text) {
  using Unsigned = std::make_unsigned_t<Int>;
  int32_t index = 0;
  const bool negative = text[0] == u'-';
  if (negative) index = 1;
  Unsigned value = 0;
  for (; IsDigitOf(text[index], true); ++index) value = Unsigned(value * 16u + Unsigned(HexCharToValue(text[index])));
  if (negative) value = Unsigned(0u - value);
  return Int(value);
}

}  // namespace

// ---- matching ----

YFormatParser::YFormatParser(YString pattern, YString text) : Text(text) {
  const YTextView p = pattern.View();
  const YTextView t = Text.View();
  int32_t pi = 0;
  int32_t ti = 0;
  bool takeLiterally = false;  // the character after a lone "}"

  while (pi < p.Length && ti < t.Length) {
    const char16_t c = p[pi];
    if (!takeLiterally) {
      if (c == u'{' && pi + 1 < p.Length && p[pi + 1] == u'{') {
        if (t[ti] != u'{') break;
        pi += 2;
        ++ti;
        continue;
      }
      if (c == u'}') {
        ++pi;
        takeLiterally = true;
        continue;
      }
      if (c == u'{') {
        // A placeholder: its value runs up to the pattern character after it.
        ++pi;
        const int32_t number = YFormatPattern::ReadNumber(p, pi);
        const bool hasEntry = number >= 0 && number < ValueCount;
        ++Matched;
        if (hasEntry) Highest = std::max(Highest, number + 1);
        uint8_t flags = 0;
        for (;;) {
          if (pi >= p.Length) YFormatPattern::ThrowUnfinishedPlaceholder();
          const char16_t option = p[pi++];
          if (option == u'}') break;
          if (option == u'x')
            flags |= YFormat::FlagHex;
          else if (option == u'+')
            flags |= YFormat::FlagPlus;
          else if (option == u' ' || option == u'0' || option == u'.')
            YFormatPattern::ReadOptionValue(p, pi);
        }
        const bool toBlank = pi >= p.Length || IsBlank(p[pi]);
        const char16_t delimiter = toBlank ? 0 : p[pi];
        int32_t end = ti;
        while (end < t.Length && !(toBlank ? IsBlank(t[end]) : t[end] == delimiter)) ++end;
        if (hasEntry) {
          Values[number].Text = YString::FromView(SubView(t, ti, end - ti));
          Values[number].Flags = flags;
        }
        ti = end;
        continue;
      }
    }
    takeLiterally = false;
    if (IsBlank(c)) {
      // A run of blanks matches any run of blanks.
      if (!IsBlank(t[ti])) break;
      while (pi < p.Length && IsBlank(p[pi])) ++pi;
      while (ti < t.Length && IsBlank(t[ti])) ++ti;
      continue;
    }
    if (t[ti] != c) break;
    ++pi;
    ++ti;
  }
}

// ---- reading values ----

const YFormatParser::Value* YFormatParser::NextValue() const {
  if (Next >= Matched || Next >= ValueCount) return nullptr;
  return &Values[Next];
}

template <typename Int>
bool YFormatParser::ReadChecked(Int& value) {
  const Value* entry = NextValue();
  if (entry == nullptr) return true;
  const YTextView text = entry->Text.View();
  const bool hex = (entry->Flags & YFormat::FlagHex) != 0;
  if (text[0] != u'-' && !IsDigitOf(text[0], hex)) {
    value = 0;
    Matched = Next;
    return false;
  }
  value = hex ? ReadHexInteger<Int>(text) : ReadInteger<Int>(text);
  ++Next;
  return true;
}

YFormatParser& YFormatParser::operator>>(int64_t& value) {
  if (const Value* entry = NextValue()) {
    const YTextView text = entry->Text.View();
    value = (entry->Flags & YFormat::FlagHex) ? ReadHexInteger<int64_t>(text) : ReadInteger<int64_t>(text);
    ++Next;
  }
  return *this;
}

YFormatParser& YFormatParser::operator>>(int32_t& value) {
  ReadChecked(value);
  return *this;
}

YFormatParser& YFormatParser::operator>>(int16_t& value) {
  ReadChecked(value);
  return *this;
}

YFormatParser& YFormatParser::operator>>(int8_t& value) {
  ReadChecked(value);
  return *this;
}

YFormatParser& YFormatParser::operator>>(double& value) {
  if (const Value* entry = NextValue()) {
    value = ReadDouble(entry->Text.View());
    ++Next;
  }
  return *this;
}

// A double beyond the float range becomes an infinity of its sign (a plain
// conversion would be undefined).
YFormatParser& YFormatParser::operator>>(float& value) {
  if (const Value* entry = NextValue()) {
    const double number = ReadDouble(entry->Text.View());
    if (number > double(FLT_MAX))
      value = std::numeric_limits<float>::infinity();
    else if (number < -double(FLT_MAX))
      value = -std::numeric_limits<float>::infinity();
    else
      value = float(number);
    ++Next;
  }
  return *this;
}
