#include "gui/presets/YPresetTree.h"

#include <climits>

YPresetTree::YPresetTree(YControl* parent, const YString& name) : YTreeControl(parent, name) {}

void YPresetTree::DeleteRoot() {
  SetRoot(nullptr);
  currentNode = nullptr;
  Invalidate();
}

void YPresetTree::SelectNode(YPresetFolderNode* node) {
  if (node == nullptr || node == currentNode) return;
  currentNode = node;
  EnsureNodeVisible(node);
  Invalidate();
}

void YPresetTree::RemoveFolder(YPresetFolderNode* node) {
  YPresetFolderNode* parentNode = node != nullptr ? node->GetParent() : nullptr;
  if (parentNode == nullptr) return;
  ForgetNodesBelow(node, true);
  if (currentNode == nullptr) currentNode = parentNode;
  for (int32_t i = 0; i < parentNode->children.GetCount(); ++i) {
    if (parentNode->children[i] != node) continue;
    parentNode->RemoveChildAt(i, false);
    break;
  }
  Refresh();
}

YTreeNode* YPresetTree::FindStateChild(const YTreeNode* parent, const YString& id) {
  if (id.IsEmpty()) return nullptr;
  for (YTreeNode* child : parent->children) {
    if (static_cast<YPresetFolderNode*>(child)->Name.CompareNoCaseNoAccents(0, id, 0, INT32_MAX) == 0) return child;
  }
  return nullptr;
}
