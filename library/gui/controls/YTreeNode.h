#pragma once
// YTreeNode: one node of a tree control, owned by its parent (the root by
// the control that owns its nodes). It links to its parent and siblings,
// knows its depth, and carries a flag byte, a caption and an optional object
// of the caller's.
//
// The flag byte: bits 0-1 the check state, 0x04 enabled, 0x10 open (the
// children are shown), 0x20 shows a check box. A new node reads 0x34.

#include <cstdint>

#include "core/YArray.h"
#include "graphics/YCaption.h"
#include "gui/controls/YListItem.h"

class YTreeNode {
 public:
  static constexpr uint8_t CheckMask = 0x03;
  static constexpr uint8_t Enabled = 0x04;
  static constexpr uint8_t Open = 0x10;
  static constexpr uint8_t HasCheckBox = 0x20;
  static constexpr uint8_t NewFlags = Enabled | Open | HasCheckBox;

  YTreeNode() = default;
  YTreeNode(const YTreeNode&) = delete;
  YTreeNode& operator=(const YTreeNode&) = delete;
  // Deletes the children with their trees; the caption and an owned object
  // go with the members.
  virtual ~YTreeNode() { ClearChildren(children, false, true); }

  // Deletes the nodes of the list (unless keep: then they are only dropped,
  // the caller keeps them) and empties it; with freeStorage the list's
  // storage goes too.
  static void ClearChildren(YArray<YTreeNode*, 1>& list, bool keep, bool freeStorage);

  // Takes the node over as the last child: parent, depth and sibling links
  // set. Returns it.
  YTreeNode* AddChild(YTreeNode* child);
  // A new child with the new flags and the tree's caption defaults.
  YTreeNode* AddChild();

  // One line, centred vertically, aligned left: the caption every node
  // starts with.
  static YCaptionRef MakeCaption();

  bool IsOpen() const { return (flags & Open) != 0; }
  void SetOpen(bool open) { SetFlag(Open, open); }
  bool IsEnabled() const { return (flags & Enabled) != 0; }
  void SetEnabled(bool enabled) { SetFlag(Enabled, enabled); }
  bool HasCheck() const { return (flags & HasCheckBox) != 0; }
  void SetHasCheck(bool has) { SetFlag(HasCheckBox, has); }
  int32_t GetCheckState() const { return flags & CheckMask; }
  void SetCheckState(int32_t state) { flags = uint8_t((flags & ~CheckMask) | (state & CheckMask)); }
  bool HasChildren() const { return children.GetCount() > 0; }
  // Whether the node lies somewhere below the ancestor (not the node itself).
  bool IsBelow(const YTreeNode* ancestor) const;
  // The node's name in saved state: the caption text here; a subclass may
  // name its nodes otherwise.
  virtual YString GetName() const;

  YTreeNode* parent = nullptr;
  YTreeNode* nextSibling = nullptr;
  YTreeNode* previousSibling = nullptr;
  int32_t depth = 0;
  // Owned: deleted through ClearChildren.
  YArray<YTreeNode*, 1> children;
  uint8_t flags = NewFlags;
  YCaptionRef caption;
  // The caller's object; an owned one is deleted with the node.
  YListItemData attached;

 private:
  void SetFlag(uint8_t bit, bool on) { flags = uint8_t(on ? flags | bit : flags & ~bit); }
};
