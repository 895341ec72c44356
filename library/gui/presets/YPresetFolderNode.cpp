#include "gui/presets/YPresetFolderNode.h"

YPresetFolderNode* YPresetFolderNode::FindByElement(const YXmlNode* element) {
  if (Element == element) return this;
  for (YTreeNode* child : children) {
    if (YPresetFolderNode* found = static_cast<YPresetFolderNode*>(child)->FindByElement(element)) return found;
  }
  return nullptr;
}

void YPresetFolderNode::RemoveChildAt(int32_t index, bool keep) {
  YTreeNode* child = children[index];
  children.RemoveAt(index, false, true);
  if (child->previousSibling != nullptr) child->previousSibling->nextSibling = child->nextSibling;
  if (child->nextSibling != nullptr) child->nextSibling->previousSibling = child->previousSibling;
  child->previousSibling = nullptr;
  child->nextSibling = nullptr;
  child->parent = nullptr;
  if (!keep) delete child;
}
