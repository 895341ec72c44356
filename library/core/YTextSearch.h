#pragma once
// YTextSearch: one search term prepared once and searched for in many texts
// (the preset search matches a query against every name of a list). The term
// is folded once: accents always (an accented letter matches its base letter),
// ASCII case unless the search is case-sensitive. Find is a Sunday quick
// search whose skip table jumps by up to the term's length + 1; it allocates
// nothing, and one search object may serve several threads.
//
// MatchScore rates how much two names, split into words, resemble each other
// (used to find a parameter by a display name that is not spelled exactly as
// the parameter's own).

#include <cstdint>

#include "core/YBuffer.h"
#include "core/YString.h"

class YStringArray;

class YTextSearch {
 public:
  YTextSearch(YString term, bool caseSensitive);

  // The first position at or after start where the term occurs in the text
  // under the search's folding, or -1. An empty term is found at start; a
  // start beyond the text gives -1, a negative start counts as 0.
  int32_t Find(YTextView text, int32_t start = 0) const;

  bool IsCaseSensitive() const { return CaseSensitive; }
  // Length of the folded term.
  int32_t GetLength() const { return int32_t(Pattern.GetSize() / int64_t(sizeof(char16_t))); }
  // The folded term.
  YString GetPattern() const;

 private:
  char16_t Fold(char16_t c) const;
  template <typename Char>
  int32_t Scan(const Char* text, int32_t length, int32_t start) const;

  bool CaseSensitive;
  // The folded term in UTF-16 code units. Characters above 255 stay whole, so
  // a term with such letters matches exactly them and not whatever shares
  // their low byte.
  YBuffer Pattern;
  // Per low byte of a folded text character: how far the term may move on
  // when that character follows the compared window.
  int32_t Shift[256];
};

// How similar two names are, each given as its words; higher is more similar.
// When all words of one name occur in the other (compared without accents,
// case significant) the score is 2147483647 less the number of extra words on
// the longer side. Otherwise runs of consecutive words equal without regard to
// case and accents score 16384 * run length squared, and unequal word pairs
// their count of equal leading characters, so whole-word runs dominate.
// Callers keep the candidate with the highest score, the first on a tie.
int32_t MatchScore(const YStringArray& words, const YStringArray& other);
