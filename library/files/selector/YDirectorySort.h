#pragma once
// The orders of the file selector's lists: the children of a directory node
// and the entries of a file list. Both are stable bottom-up merge sorts over
// pointers (runs of 1, 2, 4, ...; the left element wins a tie), so entries
// that compare equal keep their listing order. Names compare in natural order:
// digit runs by value, everything else without regard to letter case.

#include <cstdint>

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
