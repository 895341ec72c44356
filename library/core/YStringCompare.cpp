#include "core/YStringCompare.h"

#include <algorithm>

char16_t FindAccentBase(char16_t c) {
  // At most ten probes over 988 rows.
  int32_t low = 0;
  int32_t high = AccentTableSize - 1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const char16_t probe = AccentTable[mid].Character;
    if (probe == c) return AccentTable[mid].Base;
    if (probe < c)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return c;
}

namespace {

inline char16_t Unit(char c) { return char16_t(static_cast<unsigned char>(c)); }
inline char16_t Unit(char16_t c) { return c; }

// A zero-terminated text.
template <typename Char>
struct TerminatedCursor {
  const Char* At;
  char16_t Get() const { return Unit(*At); }
  void Next() { ++At; }
};

// A text of known length that may lie inside a longer one: the end reads as 0
// whatever follows in memory. The algorithms never step past a 0.
template <typename Char>
struct BoundedCursor {
  const Char* At;
  const Char* End;
  char16_t Get() const { return At < End ? Unit(*At) : 0; }
  void Next() { ++At; }
};

template <typename Char>
BoundedCursor<Char> Bounded(const void* data, int32_t length) {
  const auto* start = static_cast<const Char*>(data);
  return {start, start + std::max(length, 0)};
}

// Calls compare(first, second) with cursors of the right widths.
template <typename Compare>
int32_t WithCursors(YTextView a, YTextView b, Compare compare) {
  if (a.Wide) {
    const auto p = Bounded<char16_t>(a.Data, a.Length);
    return b.Wide ? compare(p, Bounded<char16_t>(b.Data, b.Length)) : compare(p, Bounded<char>(b.Data, b.Length));
  }
  const auto p = Bounded<char>(a.Data, a.Length);
  return b.Wide ? compare(p, Bounded<char16_t>(b.Data, b.Length)) : compare(p, Bounded<char>(b.Data, b.Length));
}

template <bool IgnoreCase>
inline char16_t Fold(char16_t c) {
  return IgnoreCase ? FoldNoCase(c) : RemoveAccent(c);
}

template <bool IgnoreCase, typename P, typename Q>
int32_t CompareFolded(P p, Q q, int32_t limit) {
  for (int32_t n = limit; n > 0; --n) {
    const char16_t a = Fold<IgnoreCase>(p.Get());
    const char16_t b = Fold<IgnoreCase>(q.Get());
    if (a != b) return int32_t(a) - int32_t(b);
    if (a == 0) return 0;
    p.Next();
    q.Next();
  }
  return 0;
}

inline bool IsNumberChar(char16_t c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }
inline bool IsBlank(char16_t c) { return c <= 32; }

// Reads up to `limit` number characters; the value wraps around in 64 bits.
template <typename Cursor>
int64_t ReadNumber(Cursor& cursor, int32_t limit, int64_t& count) {
  uint64_t value = 0;
  while (count < limit && IsNumberChar(cursor.Get())) {
    value = value * 10 + uint64_t(int64_t(cursor.Get()) - 48);
    cursor.Next();
    ++count;
  }
  return int64_t(value);
}

template <typename P, typename Q>
int32_t CompareNaturalOrder(P p, Q q, int32_t limit) {
  int64_t n = limit;
  bool wordStart = true;
  while (n > 0) {
    if (wordStart && IsNumberChar(p.Get()) && IsNumberChar(q.Get())) {
      int64_t pCount = 0;
      int64_t qCount = 0;
      const int64_t pValue = ReadNumber(p, int32_t(n), pCount);
      const int64_t qValue = ReadNumber(q, int32_t(n), qCount);
      if (pValue != qValue) return pValue < qValue ? -1 : 1;
      const char16_t pNext = p.Get();
      const char16_t qNext = q.Get();
      if (pNext == 0) return -int32_t(qNext);
      if (qNext == 0) return 1;
      if (IsBlank(pNext)) {
        p.Next();
        ++pCount;
      }
      if (IsBlank(qNext)) {
        q.Next();
        ++qCount;
      }
      n -= std::min(pCount, qCount);
      continue;  // a number ends a word
    }
    const char16_t raw = p.Get();
    const char16_t a = FoldNoCase(raw);
    const char16_t b = FoldNoCase(q.Get());
    if (a != b) return int32_t(a) - int32_t(b);
    if (a == 0) return 0;
    p.Next();
    q.Next();
    --n;
    wordStart = IsBlank(raw);
  }
  return 0;
}

template <typename P>
TerminatedCursor<P> Terminated(const P* text) {
  return {text};
}

}  // namespace

// ---- case- and accent-insensitive ----

int32_t CompareNoCaseAA(const char* p, const char* q, int32_t limit) {
  return CompareFolded<true>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoCaseAW(const char* p, const char16_t* q, int32_t limit) {
  return CompareFolded<true>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoCaseWA(const char16_t* p, const char* q, int32_t limit) {
  return CompareFolded<true>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoCaseWW(const char16_t* p, const char16_t* q, int32_t limit) {
  return CompareFolded<true>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoCase(YTextView a, YTextView b, int32_t limit) {
  return WithCursors(a, b, [limit](auto p, auto q) { return CompareFolded<true>(p, q, limit); });
}

// ---- accent-insensitive ----

int32_t CompareNoAccentsAA(const char* p, const char* q, int32_t limit) {
  return CompareFolded<false>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoAccentsAW(const char* p, const char16_t* q, int32_t limit) {
  return CompareFolded<false>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoAccentsWA(const char16_t* p, const char* q, int32_t limit) {
  return CompareFolded<false>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoAccentsWW(const char16_t* p, const char16_t* q, int32_t limit) {
  return CompareFolded<false>(Terminated(p), Terminated(q), limit);
}
int32_t CompareNoAccents(YTextView a, YTextView b, int32_t limit) {
  return WithCursors(a, b, [limit](auto p, auto q) { return CompareFolded<false>(p, q, limit); });
}

// ---- natural order ----

int32_t CompareNaturalAA(const char* p, const char* q, int32_t limit) {
  return CompareNaturalOrder(Terminated(p), Terminated(q), limit);
}
int32_t CompareNaturalAW(const char* p, const char16_t* q, int32_t limit) {
  return CompareNaturalOrder(Terminated(p), Terminated(q), limit);
}
int32_t CompareNaturalWA(const char16_t* p, const char* q, int32_t limit) {
  return CompareNaturalOrder(Terminated(p), Terminated(q), limit);
}
int32_t CompareNaturalWW(const char16_t* p, const char16_t* q, int32_t limit) {
  return CompareNaturalOrder(Terminated(p), Terminated(q), limit);
}
int32_t CompareNatural(YTextView a, YTextView b) {
  return WithCursors(a, b, [](auto p, auto q) { return CompareNaturalOrder(p, q, 2147483647); });
}
