#pragma once
// The orders of the file selector's lists: the children of a directory node
// and the entries of a file list. Both are stable bottom-up merge sorts over
// pointers (runs of 1, 2, 4, ...; the left element wins a tie), so entries
// that compare equal keep their listing order. Names compare in natural order:
// digit runs by value, everything else without regard to letter case.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "core/YString.h"

class YTreeNode;

// One entry of a file list: its name and flags (FolderFlag marks a folder).
struct YFileListEntry {
  static constexpr uint8_t FolderFlag = 0x01;
  YString Name;
  uint8_t Flags = 0;
};

// Lists up to this many elements merge through a scratch array on the stack;
// longer ones through one on the heap.
inline constexpr int32_t SortStackScratchLimit = 25599;

// The children of a directory node (all YDirectoryTreeNode): priority (signed,
// lower first), then files before folders, then the listed name.
void SortDirectoryTreeNodes(YArray<YTreeNode*, 1>& list);
// Files before folders, then the name.
void SortFileListEntries(YArray<YFileListEntry*, 1>& list);

namespace YDirectorySortDetail {

// Bottom-up merge of runs of 1, 2, 4, ... between the items and the scratch
// array, which holds count pointers; ties take the left run's element.
template <class T, class Before>
void MergeRuns(T** items, T** scratch, int32_t count, Before before) {
  T** from = items;
  T** to = scratch;
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t left = 0; left < count; left += 2 * width) {
      const int32_t middle = std::min(left + width, count);
      const int32_t end = std::min(left + 2 * width, count);
      int32_t i = left;
      int32_t j = middle;
      int32_t k = left;
      while (i < middle && j < end) to[k++] = before(from[j], from[i]) ? from[j++] : from[i++];
      while (i < middle) to[k++] = from[i++];
      while (j < end) to[k++] = from[j++];
    }
    std::swap(from, to);
  }
  if (from != items) std::copy(from, from + count, items);
}

}  // namespace YDirectorySortDetail

// The stable merge sort itself, for other lists of pointers: before(a, b)
// tells whether a goes strictly before b.
template <class T, class Before>
void StableMergeSortPointers(YArray<T*, 1>& list, Before before) {
  const int32_t count = list.GetCount();
  if (count < 2) return;
  if (count <= SortStackScratchLimit) {
    T* scratch[SortStackScratchLimit];
    YDirectorySortDetail::MergeRuns(list.GetData(), scratch, count, before);
    return;
  }
  const auto scratch = std::make_unique<T*[]>(size_t(count));
  YDirectorySortDetail::MergeRuns(list.GetData(), scratch.get(), count, before);
}
