#include "gui/controls/YTreeNode.h"

#include <memory>

namespace {

// One line, centred vertically.
constexpr uint8_t NodeLineFlags = 24;

}  // namespace

void YTreeNode::ClearChildren(YArray<YTreeNode*, 1>& list, bool keep, bool freeStorage) {
  // Each slot is emptied before its node goes, so a node being deleted never
  // sees itself in its parent's list.
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    YTreeNode* child = list[i];
    list[i] = nullptr;
    if (!keep) delete child;
  }
  list.Clear(false, freeStorage);
}

YTreeNode* YTreeNode::AddChild(YTreeNode* child) {
  child->parent = this;
  child->depth = depth + 1;
  child->nextSibling = nullptr;
  child->previousSibling = children.IsEmpty() ? nullptr : children[children.GetCount() - 1];
  children.Add(child);
  if (child->previousSibling != nullptr) child->previousSibling->nextSibling = child;
  return child;
}

YTreeNode* YTreeNode::AddChild() {
  auto child = std::make_unique<YTreeNode>();
  child->caption = MakeCaption();
  AddChild(child.get());
  return child.release();
}

YCaptionRef YTreeNode::MakeCaption() {
  YCaptionRef made(YString(), NodeLineFlags);
  made.Edit().BlockAlignment = YCaption::BlockLeft;
  return made;
}

bool YTreeNode::IsBelow(const YTreeNode* ancestor) const {
  if (ancestor == nullptr) return false;
  for (const YTreeNode* up = parent; up != nullptr; up = up->parent) {
    if (up == ancestor) return true;
  }
  return false;
}

YString YTreeNode::GetName() const {
  YString text;
  caption.GetText(text);
  return text;
}
