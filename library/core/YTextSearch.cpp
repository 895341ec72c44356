#include "core/YTextSearch.h"

#include <algorithm>
#include <cstdlib>

#include "core/YStringArray.h"
#include "core/YStringCompare.h"

YTextSearch::YTextSearch(YString term, bool caseSensitive) : CaseSensitive(caseSensitive) {
  const YTextView view = term.View();
  const int32_t n = view.Length;
  Pattern = YBuffer(int64_t(n) * int64_t(sizeof(char16_t)));
  auto* units = reinterpret_cast<char16_t*>(Pattern.GetData());
  for (int32_t k = 0; k < n; ++k) units[k] = Fold(view[k]);
  std::fill(Shift, Shift + 256, n + 1);
  // A later occurrence overwrites an earlier one: the shift of a character is
  // measured from its last place in the term.
  for (int32_t k = 0; k < n; ++k) Shift[units[k] & 0xFF] = n - k;
}

char16_t YTextSearch::Fold(char16_t c) const { return CaseSensitive ? RemoveAccent(c) : FoldNoCase(c); }

YString YTextSearch::GetPattern() const {
  if (GetLength() == 0) return YString();
  return YString::FromUtf16(reinterpret_cast<const char16_t*>(Pattern.GetData()), GetLength());
}

template <typename Char>
int32_t YTextSearch::Scan(const Char* text, int32_t length, int32_t start) const {
  const auto* pattern = reinterpret_cast<const char16_t*>(Pattern.GetData());
  const int32_t n = GetLength();
  const int32_t last = length - n;
  int32_t i = start;
  while (i <= last) {
    int32_t j = 0;
    while (j < n && pattern[j] == Fold(char16_t(text[i + j]))) ++j;
    if (j == n) return i;
    // The character after the window decides the jump. At the last window
    // there is none inside the text, and any jump ends the search.
    if (i == last) break;
    i += Shift[Fold(char16_t(text[i + n])) & 0xFF];
  }
  return -1;
}

int32_t YTextSearch::Find(YTextView text, int32_t start) const {
  const int32_t n = GetLength();
  if (start < 0) start = 0;
  if (start > text.Length - n) return -1;
  if (n == 0) return start;
  if (text.Wide) return Scan(text.WideChars(), text.Length, start);
  return Scan(reinterpret_cast<const unsigned char*>(text.Narrow()), text.Length, start);
}

namespace {
bool EqualNoAccents(const YString& a, const YString& b) { return CompareNoAccents(a.View(), b.View()) == 0; }
bool EqualNoCase(const YString& a, const YString& b) { return CompareNoCase(a.View(), b.View()) == 0; }

int32_t CommonPrefix(const YString& a, const YString& b) {
  const int32_t shorter = std::min(a.GetLength(), b.GetLength());
  int32_t count = 0;
  while (count < shorter && a[count] == b[count]) ++count;
  return count;
}
}  // namespace

int32_t MatchScore(const YStringArray& words, const YStringArray& other) {
  const int32_t n = words.GetCount();
  const int32_t m = other.GetCount();
  int32_t k = 0;
  for (const YString& word : words) {
    for (const YString& candidate : other) {
      if (EqualNoAccents(word, candidate)) {
        ++k;
        break;
      }
    }
  }
  constexpr int64_t Best = 2147483647;
  if (k >= n || k >= m) return int32_t(Best - std::max(std::abs(m - k), std::abs(n - k)));

  // Kept in 64 bits and capped below every containment score, so that very
  // long names can neither overflow nor outrank a name that contains the other.
  const int64_t cap = Best - std::max(n, m) - 1;
  int64_t sum = 0;
  for (int32_t h = 0; h < n; ++h) {
    int32_t j = 0;
    while (j < m) {
      if (EqualNoCase(words[h], other[j])) {
        int64_t r = 1;
        while (h + r < n && j + r < m && EqualNoCase(words[h + int32_t(r)], other[j + int32_t(r)])) ++r;
        sum += 16384 * r * r;
        j += int32_t(r);
      } else {
        sum += CommonPrefix(words[h], other[j]);
        ++j;
      }
      if (sum > cap) return int32_t(cap);
    }
  }
  return int32_t(sum);
}
