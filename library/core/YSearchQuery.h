#pragma once
// YSearchQuery: the preset search's query, a text such as "bass&warm|pad"
// parsed into alternatives ("|") of search terms ("&"). A name matches when
// every term of at least one alternative occurs in it, ignoring case and
// accents; an empty query matches every name.

#include <cstdint>

#include "core/YPointerArray.h"
#include "core/YString.h"
#include "core/YTextSearch.h"

// The terms of one alternative.
using YSearchTermList = YPointerArray<YTextSearch>;

class YSearchQuery {
 public:
  YSearchQuery() = default;
  YSearchQuery(const YSearchQuery&) = delete;
  YSearchQuery& operator=(const YSearchQuery&) = delete;
  ~YSearchQuery() = default;

  // Replaces the contents by the parsed text. Empty alternatives are skipped;
  // an empty term (as in "a&&b") is kept and occurs in every name. Never fails.
  void Parse(const YString& text);
  // Empties the query and frees its storage.
  void Clear();
  // True when the query has no alternatives, or when one alternative has all
  // of its terms in the name. Reads the query only.
  bool Matches(YTextView name) const;

  int32_t GetAlternativeCount() const { return Alternatives.GetCount(); }
  // Checked access: a bad index raises "Index out of range.".
  const YSearchTermList& GetAlternative(int32_t index) const { return *Alternatives[index]; }

 private:
  YPointerArray<YSearchTermList> Alternatives;
};
