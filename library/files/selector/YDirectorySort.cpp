#include "files/selector/YDirectorySort.h"

#include <algorithm>
#include <memory>

#include "core/YStringCompare.h"
#include "files/selector/YDirectoryTreeNode.h"

namespace {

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

template <class T, class Before>
void StableMergeSort(YArray<T*, 1>& list, Before before) {
  const int32_t count = list.GetCount();
  if (count < 2) return;
  if (count <= SortStackScratchLimit) {
    T* scratch[SortStackScratchLimit];
    MergeRuns(list.GetData(), scratch, count, before);
    return;
  }
  const auto scratch = std::make_unique<T*[]>(size_t(count));
  MergeRuns(list.GetData(), scratch.get(), count, before);
}

}  // namespace

void SortDirectoryTreeNodes(YArray<YTreeNode*, 1>& list) {
  StableMergeSort(list, [](const YTreeNode* a, const YTreeNode* b) {
    const auto* left = static_cast<const YDirectoryTreeNode*>(a);
    const auto* right = static_cast<const YDirectoryTreeNode*>(b);
    if (left->priority != right->priority) return left->priority < right->priority;
    if (left->isDirectory != right->isDirectory) return !left->isDirectory;
    return CompareNatural(left->name, right->name) < 0;
  });
}

void SortFileListEntries(YArray<YFileListEntry*, 1>& list) {
  StableMergeSort(list, [](const YFileListEntry* left, const YFileListEntry* right) {
    const bool leftFolder = (left->Flags & YFileListEntry::FolderFlag) != 0;
    const bool rightFolder = (right->Flags & YFileListEntry::FolderFlag) != 0;
    if (leftFolder != rightFolder) return !leftFolder;
    return CompareNatural(left->Name, right->Name) < 0;
  });
}
