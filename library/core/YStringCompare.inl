// Members of YBasicString; compiled inside YString.cpp.
#include "core/YStringCompare.h"

namespace YStringCompareRun {
// The character of a view at a position that may lie outside it (then 0).
inline char16_t At(YTextView text, int64_t position) {
  return position < 0 || position >= text.Length ? char16_t(0) : text[int32_t(position)];
}

template <bool IgnoreCase>
int32_t Compare(YTextView self, int32_t index, YTextView other, int32_t otherIndex, int32_t count) {
  for (int64_t k = 0; k < count; ++k) {
    const char16_t a = IgnoreCase ? FoldNoCase(At(self, index + k)) : RemoveAccent(At(self, index + k));
    const char16_t b = IgnoreCase ? FoldNoCase(At(other, otherIndex + k)) : RemoveAccent(At(other, otherIndex + k));
    const int32_t d = int32_t(a) - int32_t(b);
    if (a == 0 || d != 0) return d;
  }
  return 0;
}
}  // namespace YStringCompareRun

template <int N>
void YBasicString<N>::RemoveAccents() {
  char16_t* chars = MutableChars();
  for (int32_t i = 0; i < Length; ++i) chars[i] = RemoveAccent(chars[i]);
}

template <int N>
int32_t YBasicString<N>::CompareNoCaseNoAccents(int32_t index, YTextView other, int32_t otherIndex,
                                                int32_t count) const {
  return YStringCompareRun::Compare<true>(View(), index, other, otherIndex, count);
}

template <int N>
int32_t YBasicString<N>::CompareNoAccents(int32_t index, YTextView other, int32_t otherIndex, int32_t count) const {
  return YStringCompareRun::Compare<false>(View(), index, other, otherIndex, count);
}
