#pragma once
// YSortedNameSet: names kept in ascending order by the framework's case- and
// accent-insensitive comparison, each name once. The manual generator uses it
// to document each window once.

#include <cstdint>

#include "core/YArray.h"
#include "core/YString.h"

class YSortedNameSet {
 public:
  // Adds the name at its sorted place. Returns true when the name (in any
  // case or accents) was already present, leaving the set unchanged; false
  // when it was added.
  bool Insert(const YString& name);
  bool Contains(const YString& name) const;

  int32_t GetCount() const { return Names.GetCount(); }
  const YString& operator[](int32_t index) const { return Names[index]; }

 private:
  YArray<YString, 4> Names;
};
