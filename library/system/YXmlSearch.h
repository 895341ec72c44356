#pragma once
// Whole-list operations on the settings tree for the editor: counting the
// nodes that match a search query, sorting a node's sub-items by one
// attribute, and mixing a second tree into a first at random. They are
// members of YXmlNode (CountSearchMatches, SortSubItemsByAttribute,
// RandomMerge); this header adds what they need besides the node.

#include <cstdint>

#include "core/YString.h"
#include "system/YXmlNode.h"

// What the tree search asks of a search query: whether it matches one text.
// The preset search's query (groups of terms, a group matching when all its
// terms are found) implements it.
class YTextSearchQuery {
 public:
  virtual bool Matches(const YString& text) const = 0;

 protected:
  YTextSearchQuery() = default;
  YTextSearchQuery(const YTextSearchQuery&) = default;
  YTextSearchQuery& operator=(const YTextSearchQuery&) = default;
  ~YTextSearchQuery() = default;
};

// Negative, 0 or positive as a's attribute text sorts before, equal to or
// after b's, without regard to case and accents; a missing attribute counts as
// the empty text.
int32_t CompareNodesByAttribute(const YHashedName& attribute, const YXmlNode& a, const YXmlNode& b);
