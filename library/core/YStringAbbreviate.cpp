// YBasicString::Abbreviate: shortens names for hosts that ask for a parameter
// name of a given length. Every word keeps the same number of leading
// characters, as many as fit, so "Input gain" becomes "InpuGain" at 8 and
// "InGa" at 4 rather than "Input ga".

#include <cstdint>

#include "core/YString.h"

namespace {

// Words are separated by the space and every control character. Each
// separator ends one word, so two in a row leave an empty word between them,
// which adds nothing to any length.
constexpr bool IsSeparator(char16_t c) { return c <= 32; }

constexpr char16_t Capitalise(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

// Calls visit(start, length) for every word of the text, in order.
template <class Visit>
void ForEachWord(YTextView text, Visit visit) {
  int32_t start = 0;
  for (int32_t i = 0; i <= text.Length; ++i) {
    if (i < text.Length && !IsSeparator(text[i])) continue;
    visit(start, i - start);
    start = i + 1;
  }
}

// The length of the words joined after cutting each to `cut` characters.
int64_t JoinedLength(YTextView text, int32_t cut) {
  int64_t sum = 0;
  ForEachWord(text, [&](int32_t, int32_t length) { sum += length < cut ? length : cut; });
  return sum;
}

int32_t LongestWord(YTextView text) {
  int32_t longest = 0;
  ForEachWord(text, [&](int32_t, int32_t length) {
    if (length > longest) longest = length;
  });
  return longest;
}

// The words cut to `cut` characters each, first letters in capitals, joined
// without separators.
template <int N>
YBasicString<N> JoinWords(YTextView text, int32_t cut) {
  const int32_t length = int32_t(JoinedLength(text, cut));
  YBasicString<N> result;
  result.Reserve(length);
  char16_t* chars = result.MutableChars();
  int32_t written = 0;
  ForEachWord(text, [&](int32_t start, int32_t wordLength) {
    const int32_t keep = wordLength < cut ? wordLength : cut;
    for (int32_t i = 0; i < keep; ++i) {
      const char16_t c = text[start + i];
      chars[written++] = i == 0 ? Capitalise(c) : c;
    }
  });
  result.SetLength(written);
  return result;
}

}  // namespace

template <int N>
YBasicString<N> YBasicString<N>::Abbreviate(YTextView text, int32_t maximum) {
  if (text.Length <= maximum) return FromView(text);

  const int32_t longest = LongestWord(text);
  if (JoinedLength(text, longest) <= maximum) return JoinWords<N>(text, longest);

  // The longest common cut below the longest word whose joined length fits.
  // The joined length grows with the cut, so the largest fitting cut in
  // 1 .. longest - 1 is found by bisection (names from outside may be long).
  int32_t low = 1;
  int32_t high = longest - 1;
  int32_t best = 0;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    if (JoinedLength(text, middle) <= maximum) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  if (best > 0) return JoinWords<N>(text, best);

  // Even the initials are too long: keep as many of them as fit. A negative
  // maximum asks for no cut.
  YBasicString<N> initials = JoinWords<N>(text, 1);
  if (maximum >= 0 && initials.GetLength() > maximum) initials.SetLength(maximum);
  return initials;
}

template YBasicString<60> YBasicString<60>::Abbreviate(YTextView, int32_t);
template YBasicString<24> YBasicString<24>::Abbreviate(YTextView, int32_t);
template YBasicString<4> YBasicString<4>::Abbreviate(YTextView, int32_t);
