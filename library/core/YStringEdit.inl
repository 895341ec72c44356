// Editing and search members of YBasicString; compiled inside YString.cpp.
//
// Every operation that changes the text unshares it first, so a shared block or
// a borrowed literal is never written.

#include <functional>

namespace YStringEditDetail {

// A blank is the space or any control character (code unit 32 or less).
constexpr bool IsBlank(char16_t c) { return c <= 32; }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
// Case folding touches only 'A' to 'Z'.
constexpr char16_t FoldCase(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

// True when `text` points into the characters [chars, chars + length] of a
// string, i.e. it would be invalidated or changed by editing that string.
inline bool PointsInto(YTextView text, const char16_t* chars, int32_t length) {
  if (!text.Wide || text.Length == 0) return false;
  const char16_t* p = text.WideChars();
  return std::greater_equal<const char16_t*>()(p, chars) && std::less_equal<const char16_t*>()(p, chars + length);
}

// Keeps the characters for which keep(c) is true, in order, and returns how many.
template <class Keep>
int32_t Compact(char16_t* chars, int32_t length, Keep keep) {
  int32_t kept = 0;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = chars[i];
    if (keep(c)) chars[kept++] = c;
  }
  return kept;
}

template <class TextChar, class PatternChar>
bool MatchesNoCase(const TextChar* text, const PatternChar* pattern, int32_t count) {
  for (int32_t j = 0; j < count; ++j)
    if (FoldCase(char16_t(text[j])) != FoldCase(char16_t(pattern[j]))) return false;
  return true;
}

// Scans positions first, first + step, ... up to and including last (step +1 or
// -1) for the pattern; returns the first match or -1. Narrow texts are Latin-1.
template <class TextChar, class PatternChar>
int32_t ScanNoCase(const TextChar* text, const PatternChar* pattern, int32_t patternLength, int32_t first,
                   int32_t last, int32_t step) {
  for (int32_t i = first;; i += step) {
    if (MatchesNoCase(text + i, pattern, patternLength)) return i;
    if (i == last) return -1;
  }
}

inline int32_t ScanNoCase(YTextView text, YTextView pattern, int32_t first, int32_t last, int32_t step) {
  using U8 = unsigned char;
  const auto* t8 = static_cast<const U8*>(text.Data);
  const auto* p8 = static_cast<const U8*>(pattern.Data);
  if (text.Wide) {
    return pattern.Wide ? ScanNoCase(text.WideChars(), pattern.WideChars(), pattern.Length, first, last, step)
                        : ScanNoCase(text.WideChars(), p8, pattern.Length, first, last, step);
  }
  return pattern.Wide ? ScanNoCase(t8, pattern.WideChars(), pattern.Length, first, last, step)
                      : ScanNoCase(t8, p8, pattern.Length, first, last, step);
}

}  // namespace YStringEditDetail

template <int N>
void YBasicString<N>::Delete(int32_t start, int32_t count) {
  if (start < 0) return;
  if (count > Length - start) count = Length - start;
  if (count < 1) return;
  char16_t* chars = MutableChars();
  // Moves the terminator too.
  std::memmove(chars + start, chars + start + count, size_t(Length - start - count + 1) * 2);
  Length -= count;
}

template <int N>
YBasicString<N> YBasicString<N>::Mid(int32_t start, int32_t count) const {
  if (start < 0) start = 0;
  if (count > Length - start) count = Length - start;
  if (count < 1) return YBasicString();
  if (start == 0 && count == Length) return *this;  // a literal stays a literal, a block is shared
  const YTextView whole = View();
  if (whole.Wide) return FromView(YTextView(whole.WideChars() + start, count));
  return FromView(YTextView(whole.Narrow() + start, count));
}

template <int N>
void YBasicString<N>::Replace(int32_t index, int32_t count, YTextView text) {
  if (Kind != KindLiteral && YStringEditDetail::PointsInto(text, WideChars(), Length)) {
    // The text is part of this string, which is about to change: insert a copy.
    const YBasicString copy = FromView(text);
    Replace(index, count, copy.View());
    return;
  }
  Delete(index, count);
  const int32_t extra = text.Length;
  Reserve(Length + extra);
  char16_t* chars = Kind == KindInline ? Inline : Block;
  int32_t at = index < 0 ? 0 : index;
  if (at > Length) at = Length;
  std::memmove(chars + at + extra, chars + at, size_t(Length - at + 1) * 2);
  if (text.Wide) {
    std::memcpy(chars + at, text.WideChars(), size_t(extra) * 2);
  } else {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.Narrow());
    for (int32_t i = 0; i < extra; ++i) chars[at + i] = bytes[i];
  }
  Length += extra;
}

template <int N>
int32_t YBasicString<N>::ReplaceChar(char16_t from, char16_t to) {
  if (Length < 1) return 0;
  char16_t* chars = MutableChars();
  int32_t replaced = 0;
  for (int32_t i = 0; i < Length; ++i) {
    if (chars[i] == from) {
      chars[i] = to;
      ++replaced;
    }
  }
  return replaced;
}

template <int N>
int32_t YBasicString<N>::ReplaceCharByString(char16_t character, YTextView text) {
  if (Kind != KindLiteral && YStringEditDetail::PointsInto(text, WideChars(), Length)) {
    const YBasicString copy = FromView(text);
    return ReplaceCharByString(character, copy.View());
  }
  const char16_t pattern[1] = {character};
  int32_t position = 0;
  int32_t replaced = 0;
  for (;;) {
    const int32_t found = FindNoCase(YTextView(pattern, 1), position);
    if (found < 0) return replaced;
    Replace(found, 1, text);
    ++replaced;
    // Skip the inserted text so that it is not searched again.
    position = found + text.Length;
  }
}

template <int N>
void YBasicString<N>::MakeLower() {
  char16_t* chars = MutableChars();
  for (int32_t i = 0; i < Length; ++i) chars[i] = YStringEditDetail::FoldCase(chars[i]);
}

// The pattern is compared folded to lower case, exactly as if a lower-cased copy
// were searched for, but without making one.
template <int N>
int32_t YBasicString<N>::FindNoCase(YTextView pattern, int32_t start) const {
  if (start > Length) return -1;
  if (start < 0) start = 0;
  const int32_t last = Length - pattern.Length;
  if (last < start) return -1;
  return YStringEditDetail::ScanNoCase(View(), pattern, start, last, +1);
}

template <int N>
int32_t YBasicString<N>::FindLastNoCase(YTextView pattern, int32_t start) const {
  int32_t first = Length - pattern.Length;
  if (start < first) first = start;
  if (first < 0) return -1;
  return YStringEditDetail::ScanNoCase(View(), pattern, first, 0, -1);
}

template <int N>
void YBasicString<N>::TrimLeft() {
  const char16_t* chars = MutableChars();
  int32_t n = 0;
  while (n < Length && YStringEditDetail::IsBlank(chars[n])) ++n;
  Delete(0, n);
}

template <int N>
void YBasicString<N>::TrimRight() {
  const char16_t* chars = MutableChars();
  int32_t end = Length;
  while (end > 0 && YStringEditDetail::IsBlank(chars[end - 1])) --end;
  SetLength(end);
}

template <int N>
void YBasicString<N>::RemoveWhitespace() {
  SetLength(YStringEditDetail::Compact(MutableChars(), Length,
                                       [](char16_t c) { return !YStringEditDetail::IsBlank(c); }));
}

template <int N>
void YBasicString<N>::TrimDigitsLeft() {
  const char16_t* chars = MutableChars();
  int32_t n = 0;
  while (n < Length && (YStringEditDetail::IsBlank(chars[n]) || YStringEditDetail::IsDigit(chars[n]))) ++n;
  Delete(0, n);
}

template <int N>
void YBasicString<N>::TrimDigitsRight() {
  const char16_t* chars = MutableChars();
  int32_t end = Length;
  while (end > 0 && (YStringEditDetail::IsBlank(chars[end - 1]) || YStringEditDetail::IsDigit(chars[end - 1]))) --end;
  SetLength(end);
}

template <int N>
void YBasicString<N>::RemoveNonAlphanumeric() {
  SetLength(YStringEditDetail::Compact(MutableChars(), Length, [](char16_t c) {
    return YStringEditDetail::IsDigit(c) || YStringEditDetail::IsAsciiLetter(c);
  }));
}

template <int N>
void YBasicString<N>::Filter(const YCharFilter& filter) {
  // The filter sees a copy of each character, never the string's own storage.
  SetLength(YStringEditDetail::Compact(MutableChars(), Length, [&filter](char16_t c) { return filter.Accepts(c); }));
}

template <int N>
void YBasicString<N>::RemoveControlChars() {
  // Tab (9) and line feed (10) stay, and so does the code unit 0.
  SetLength(YStringEditDetail::Compact(MutableChars(), Length, [](char16_t c) {
    return !((c >= 1 && c <= 8) || (c >= 11 && c <= 31));
  }));
}
