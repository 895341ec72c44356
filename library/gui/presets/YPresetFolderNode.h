#pragma once
// YPresetFolderNode: one folder of a preset store as the preset window's
// folder tree shows it. It is a tree node named by its folder name (not by
// its caption, which the window fills with counts), standing for the
// store's "Directory" element (the top node for the store's root).

#include <cstdint>

#include "core/YString.h"
#include "gui/controls/YTreeNode.h"

class YXmlNode;

class YPresetFolderNode : public YTreeNode {
 public:
  static constexpr uint8_t FolderFlags = NewFlags;  // 52: enabled, open, has a check box

  // The folder name: the node's name in the tree's saved state.
  YString GetName() const override { return Name; }
  YPresetFolderNode* GetParent() const { return static_cast<YPresetFolderNode*>(parent); }
  YPresetFolderNode* GetChild(int32_t index) const { return static_cast<YPresetFolderNode*>(children[index]); }
  // The node of the element, this node first, then the children in order
  // (depth first); null when none stands for it.
  YPresetFolderNode* FindByElement(const YXmlNode* element);
  // Takes the child out of the list and relinks its neighbours; the child is
  // deleted unless keep (then the caller owns it). A bad index raises
  // "Index out of range.". A tree showing the node goes through
  // YPresetTree::RemoveFolder, which moves its selection out first.
  void RemoveChildAt(int32_t index, bool keep);

  YString Name;
  // Not owned.
  const YXmlNode* Element = nullptr;
};
