#pragma once
// YPresetTree: the folder tree of the preset window, the tree control over
// YPresetFolderNode. Its rows, painting, mouse, keys, events and saved state
// are the tree control's; what differs is that a folder is known by its
// folder name, matched without regard to case and accents when a saved
// state is restored, so a saved selection whose folder was renamed ends at
// its deepest folder that still matches.
//
// The tree owns its root (the constructor's flags: owns nodes, shows the
// root, closes other top-level folders in open-on-select mode).

#include "gui/controls/YTreeControl.h"
#include "gui/presets/YPresetFolderNode.h"

class YPresetTree : public YTreeControl {
 public:
  YPresetTree(YControl* parent, const YString& name);

  YPresetFolderNode* GetRoot() const { return static_cast<YPresetFolderNode*>(rootNode); }
  YPresetFolderNode* GetSelected() const { return static_cast<YPresetFolderNode*>(currentNode); }
  // Deletes the root with its subtree (the tree owns it) and clears the
  // selection.
  void DeleteRoot();
  // Every folder below the node opened, or its direct children closed
  // (the node itself unchanged).
  void SetSubtreeOpen(YPresetFolderNode* node, bool open) { SetSubtreeExpanded(node, open); }
  // The same, with the node's ancestors given that state; rows rebuilt on
  // request.
  void SetNodeOpen(YPresetFolderNode* node, bool open, bool refresh) { SetOpenRecursive(node, open, refresh); }
  // Selects the node (revealing it) without notifying; nothing for a node
  // that is already selected.
  void SelectNode(YPresetFolderNode* node);
  // Takes the folder out of the tree and deletes it; a selection inside it
  // moves to its parent first.
  void RemoveFolder(YPresetFolderNode* node);

 protected:
  YTreeNode* FindStateChild(const YTreeNode* parent, const YString& id) override;
};
