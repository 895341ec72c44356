#include "gui/YSortedNameSet.h"

namespace {

int32_t Compare(const YString& left, const YString& right) {
  return left.CompareNoCaseNoAccents(0, right, 0, INT32_MAX);
}

}  // namespace

bool YSortedNameSet::Insert(const YString& name) {
  if (Contains(name)) return true;
  Names.InsertSorted(name, Compare);
  return false;
}

bool YSortedNameSet::Contains(const YString& name) const { return Names.FindSorted(name, Compare) >= 0; }
