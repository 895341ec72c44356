#pragma once
// YTreeControl: a tree of YTreeNode objects shown as a scrolling list of
// rows. Each row is a node whose ancestors are all open, indented by its
// depth, with connector lines, an open/close box for nodes with children, an
// optional check box and the caption. The folder trees of the preset window
// and of the file selector build on it.
//
// The rows are a cache of the open part of the tree, rebuilt by every
// Refresh and layout pass. The current node always lies in the tree; code
// that deletes nodes goes through DeleteNodeChildren (or SetRoot), which
// takes the current node and a waiting reveal out of the branch first.
//
// Events, posted for the next GUI tick: SelectionChanged (the item-list
// base's, the tree as sender), NodeCheckChanged and NodeOpenChanged (the
// node in the value's pointer).

#include <cstdint>

#include "core/YArray.h"
#include "core/YEventKinds.h"
#include "gui/controls/YItemListControl.h"
#include "gui/controls/YTreeNode.h"

class YTreeControl : public YItemListControl {
 public:
  // Bits of treeFlags.
  static constexpr uint8_t OwnsNodes = 0x01;
  static constexpr uint8_t ShowRoot = 0x02;
  static constexpr uint8_t OpenOnClick = 0x04;
  static constexpr uint8_t CloseOthers = 0x08;

  // No root yet; the item height from the style's tree row metric; look
  // "control".
  YTreeControl(YControl* parent, const YString& name);
  // Deletes the tree when it owns its nodes.
  ~YTreeControl() override;

  // ---- the control operations replaced here ----
  // The item-list keys, then "showroot".
  void LoadDescription(const YXmlNode& node) override;
  // Width 0, the minimal visible rows high.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  // Rebuilds the rows and repaints.
  void Refresh(const YRect* rect = nullptr) override;
  void StoreInfo(YXmlNode& node) override;
  int32_t OnEvent(YControlEvent* event) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // "selected" (the current node's path of names) beside the open and
  // checked branches, each an "item" with its name in "id".
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // ---- the tree's own operations, in their order ----
  // One row: background, lines and box, caption, check box.
  virtual void PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect& client, int32_t row);
  // Whether the node shows an expander box that opens and closes it (a
  // node with children; a subclass may answer without listing them).
  virtual bool HasExpander(YTreeNode* node) { return node->HasChildren(); }
  virtual YCaptionRef GetNodeCaption(YTreeNode* node);
  // True when something was written.
  virtual bool SaveNodeState(YTreeNode* node, YXmlNode& state);
  virtual void LoadNodeState(YTreeNode* node, const YXmlNode& state);
  // The first child whose name is the saved "id" (exactly here), or null.
  virtual YTreeNode* FindStateChild(const YTreeNode* parent, const YString& id);

  // ---- root, rows, selection ----
  // A fresh empty root (one line, left, centred) through SetRoot.
  void CreateRoot();
  // Replaces the root; the old tree is deleted when the control owns its
  // nodes. Once the window is laid out the current node is cleared and the
  // rows rebuilt.
  void SetRoot(YTreeNode* node);
  // Deletes the node's children, first moving the current node out of the
  // branch (onto the node) and dropping a waiting reveal and the rows that
  // point into it.
  void DeleteNodeChildren(YTreeNode* node);
  // Scrolls the node's row into view, opening its ancestors when it is not a
  // row; before the first layout (no row height or no view) the node waits
  // for the next rebuild.
  void EnsureNodeVisible(YTreeNode* node);
  void EnsureRowVisible(int32_t row);
  // Out of range or the current row: nothing.
  void SelectRow(int32_t row, bool notify);
  // Enabled nodes only.
  void ToggleNodeCheck(YTreeNode* node);
  // Nodes with children only.
  void ToggleNodeOpen(YTreeNode* node);
  // The node's subtree opened (or its children closed), then its ancestors
  // given the same state; the rows rebuilt on request.
  void SetOpenRecursive(YTreeNode* node, bool open, bool refresh);
  // Expand: every node below opens; collapse: only the direct children
  // close. The node itself (the root for null) stays as it is.
  void SetSubtreeExpanded(YTreeNode* node, bool expand);

  int32_t GetRowCount() const { return rows.GetCount(); }
  YTreeNode* GetRowNode(int32_t row) const { return row >= 0 && row < rows.GetCount() ? rows[row] : nullptr; }
  // The node's row, or -1.
  int32_t RowOf(const YTreeNode* node) const;
  // The row under a point (control coordinates), or -1.
  int32_t RowAt(YPoint point) const;
  bool HasTreeFlag(uint8_t bit) const { return (treeFlags & bit) != 0; }
  void SetTreeFlag(uint8_t bit, bool on) { treeFlags = uint8_t(on ? treeFlags | bit : treeFlags & ~bit); }

  // ---- row geometry (control coordinates) ----
  // The node's indentation level: its depth, plus one with the root shown.
  int32_t GetLevel(const YTreeNode* node) const;
  // The left edge of the node's own column.
  int32_t GetColumnLeft(const YTreeNode* node) const;
  // Where the check box (when shown) or the caption begins.
  int32_t GetContentLeft(const YTreeNode* node) const;
  bool ShowsCheckBox(const YTreeNode* node) const { return HasItemChecks() && node->HasCheck(); }
  int32_t GetCaptionLeft(const YTreeNode* node) const;
  YRect GetRowRect(int32_t row) const;

  // The "treecontrol" element's maker: a tree owning the nodes its
  // description builds from "item" elements.
  static YControl* MakeDescribed(YControl* parent);

  YTreeNode* rootNode = nullptr;
  YTreeNode* currentNode = nullptr;
  YArray<YTreeNode*, 1> rows;
  int32_t lines = 1;
  int32_t leftMargin = 2;
  int32_t indent = 14;
  int32_t lineOffset = 5;
  int32_t lineGap = 2;
  int32_t boxSize = 9;
  YTreeNode* pendingReveal = nullptr;
  YValueEvent NodeCheckChanged;
  YValueEvent NodeOpenChanged;
  uint8_t treeFlags = OwnsNodes | ShowRoot | CloseOthers;

 protected:
  // Row height and check-box size from the font, the item height and the
  // style.
  void ComputeRowMetrics();
  // The rows from the open part of the tree, the current node kept in them,
  // the scroll range, a waiting reveal, then the current node revealed.
  void RebuildRows();
  void PostSelectionChanged();
  void PostNodeEvent(YValueEvent& event, YTreeNode* node);
  // Takes the current node and a waiting reveal out of the tree below the
  // node (the node itself included with the node), and empties the rows.
  void ForgetNodesBelow(YTreeNode* node, bool withNode);
  // Closes the root's direct children (open on click with close others).
  void CloseRootChildren();

 private:
  void AddRows(YTreeNode* node, bool& currentMet);
  bool CanScroll() const;
  void ScrollRowIntoView(int32_t row);
  int32_t OnPress(YControlEvent* event, YPoint point);
  int32_t OnKeyDown(YControlEvent* event);
  // Clears the check state and open bit of the node and all below it.
  static void ClearStates(YTreeNode* node);
  static void DeleteTree(YTreeNode* node);
};
