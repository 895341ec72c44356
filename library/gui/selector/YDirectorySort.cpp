#include "gui/selector/YDirectorySort.h"

#include "core/YStringCompare.h"
#include "gui/selector/YDirectoryTreeNode.h"

void SortDirectoryTreeNodes(YArray<YTreeNode*, 1>& list) {
  StableMergeSortPointers(list, [](const YTreeNode* a, const YTreeNode* b) {
    const auto* left = static_cast<const YDirectoryTreeNode*>(a);
    const auto* right = static_cast<const YDirectoryTreeNode*>(b);
    if (left->priority != right->priority) return left->priority < right->priority;
    if (left->isDirectory != right->isDirectory) return !left->isDirectory;
    return CompareNatural(left->name, right->name) < 0;
  });
}

void SortFileListEntries(YArray<YFileListEntry*, 1>& list) {
  StableMergeSortPointers(list, [](const YFileListEntry* left, const YFileListEntry* right) {
    const bool leftFolder = (left->Flags & YFileListEntry::FolderFlag) != 0;
    const bool rightFolder = (right->Flags & YFileListEntry::FolderFlag) != 0;
    if (leftFolder != rightFolder) return !leftFolder;
    return CompareNatural(left->Name, right->Name) < 0;
  });
}
