// The tree control's model, rows, geometry, painting and description; its
// input, saved state and help text are in YTreeControlInput.cpp.

#include "gui/controls/YTreeControl.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "graphics/YClipGuard.h"
#include "graphics/YContentBlock.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t MetricDefaultTreeItemHeight = 10;
constexpr int32_t MetricTreeItemCheckBoxSize = 11;
// Row rectangles keep this much space to the client area's sides.
constexpr int32_t RowInset = 2;
constexpr uint8_t RowCurrent = 0x08;

YHashedName TreeKey(const char* text) { return YHashedName(YString::FromCString(text)); }

bool IsItemElement(const YXmlNode& node) { return node.GetName() == YString("item"); }

// The tree of the "treecontrol" element: its description builds the nodes.
class YDescribedTreeControl final : public YTreeControl {
 public:
  explicit YDescribedTreeControl(YControl* parent) : YTreeControl(parent, YString()) {}

  void LoadDescription(const YXmlNode& node) override {
    YTreeControl::LoadDescription(node);
    CreateRoot();
    SetTreeFlag(OwnsNodes, true);
    YTreeNode* selected = nullptr;
    for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (!IsItemElement(*child)) continue;
      LoadNode(rootNode, *child, selected);
      break;
    }
    RebuildRows();
    if (selected != nullptr) {
      currentNode = selected;
      EnsureNodeVisible(selected);
      Invalidate();
    }
    if (node.HasAttribute(TreeKey("checkboxes"))) SetItemChecks(node.GetAttribute().GetBool());
    if (node.HasAttribute(TreeKey("showroot"))) SetTreeFlag(ShowRoot, node.GetAttribute().GetBool());
    if (node.HasAttribute(TreeKey("open"))) SetSubtreeExpanded(rootNode, node.GetAttribute().GetBool());
    RebuildRows();
  }

 private:
  // The node's keys, then one child per "item" element, loaded alike; the
  // last node marked "selected" wins.
  static void LoadNode(YTreeNode* target, const YXmlNode& node, YTreeNode*& selected) {
    target->caption.Edit().LoadDescription(node);
    if (node.HasAttribute(TreeKey("check"))) target->SetCheckState(node.GetAttribute().GetInt());
    if (node.HasAttribute(TreeKey("hascheckbox"))) target->SetHasCheck(node.GetAttribute().GetBool());
    if (node.HasAttribute(TreeKey("enabled"))) target->SetEnabled(node.GetAttribute().GetBool());
    if (node.HasAttribute(TreeKey("open"))) target->SetOpen(node.GetAttribute().GetBool());
    if (node.HasAttribute(TreeKey("selected")) && node.GetAttribute().GetInt() != 0) selected = target;
    for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (IsItemElement(*child)) LoadNode(target->AddChild(), *child, selected);
    }
  }
};

}  // namespace

YTreeControl::YTreeControl(YControl* parent, const YString& name) : YItemListControl(parent, name) {
  if (YStyleBase* treeStyle = GetStyle()) itemHeight = treeStyle->GetMetric(MetricDefaultTreeItemHeight);
  controlType = TypeControl;
}

YTreeControl::~YTreeControl() {
  if (HasTreeFlag(OwnsNodes)) DeleteTree(rootNode);
  rootNode = nullptr;
  currentNode = nullptr;
  pendingReveal = nullptr;
}

YControl* YTreeControl::MakeDescribed(YControl* parent) { return new YDescribedTreeControl(parent); }

void YTreeControl::DeleteTree(YTreeNode* node) { delete node; }

void YTreeControl::PostSelectionChanged() { SelectionChanged.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0}); }

void YTreeControl::PostNodeEvent(YValueEvent& event, YTreeNode* node) {
  YValueEventArgs args{nullptr, this, 0, {}};
  args.Value.SetPointer(node);
  event.ExecuteLater(nullptr, args);
}

// ---- description and sizes ----

void YTreeControl::LoadDescription(const YXmlNode& node) {
  YItemListControl::LoadDescription(node);
  // A height the description gives is taken as written.
  if (node.HasAttribute(TreeKey("itemheight"))) itemListOptions |= UnscaledItemHeight;
  if (node.HasAttribute(TreeKey("showroot"))) SetTreeFlag(ShowRoot, node.GetAttribute().GetBool());
}

void YTreeControl::ComputeRowMetrics() {
  YStyleBase* treeStyle = GetStyle();
  if (treeStyle == nullptr) {
    rowHeight = itemHeight;
    return;
  }
  const int32_t lineHeight = GetFontLineHeight(treeStyle->GetFont(GetFontIndex(), this));
  const int32_t fixed = (itemListOptions & UnscaledItemHeight) != 0 ? itemHeight : treeStyle->ScaleY(itemHeight);
  const int32_t least = treeStyle->ScaleY(treeStyle->GetMetric(MetricDefaultTreeItemHeight));
  rowHeight = std::max({lineHeight, fixed, least});
  checkBoxSize = treeStyle->ScaleX(treeStyle->GetMetric(MetricTreeItemCheckBoxSize));
}

void YTreeControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
  ComputeRowMetrics();
  width = 0;
  height = minVisibleRows * rowHeight;
}

// ---- root ----

void YTreeControl::CreateRoot() {
  auto fresh = std::make_unique<YTreeNode>();
  fresh->caption = YTreeNode::MakeCaption();
  SetRoot(fresh.release());
  // A root made here is the control's own, whoever filled the tree before.
  SetTreeFlag(OwnsNodes, true);
}

void YTreeControl::SetRoot(YTreeNode* node) {
  if (node == rootNode) return;
  if (rootNode != nullptr && HasTreeFlag(OwnsNodes)) {
    YTreeNode* old = rootNode;
    ForgetNodesBelow(old, true);
    rootNode = nullptr;
    DeleteTree(old);
  }
  rootNode = node;
  if (root != nullptr && root->Has(Flag::LaidOut)) {
    currentNode = nullptr;
    Refresh();
  }
}

void YTreeControl::ForgetNodesBelow(YTreeNode* node, bool withNode) {
  const auto inside = [node, withNode](const YTreeNode* n) {
    return n != nullptr && ((withNode && n == node) || n->IsBelow(node));
  };
  if (inside(currentNode)) currentNode = withNode ? nullptr : node;
  if (inside(pendingReveal)) pendingReveal = nullptr;
  rows.Clear(false, false);
}

void YTreeControl::DeleteNodeChildren(YTreeNode* node) {
  if (node == nullptr) return;
  ForgetNodesBelow(node, false);
  YTreeNode::ClearChildren(node->children, false, true);
}

// ---- rows ----

void YTreeControl::AddRows(YTreeNode* node, bool& currentMet) {
  rows.Add(node);
  if (node == currentNode) currentMet = true;
  if (!node->IsOpen()) return;
  for (YTreeNode* child : node->children) AddRows(child, currentMet);
}

void YTreeControl::RebuildRows() {
  ComputeRowMetrics();
  rows.Clear(false, false);
  bool currentMet = false;
  if (rootNode != nullptr) {
    if (HasTreeFlag(ShowRoot)) {
      AddRows(rootNode, currentMet);
    } else {
      // Every top-level branch of a hidden root is listed.
      for (YTreeNode* child : rootNode->children) AddRows(child, currentMet);
    }
  }
  if (!currentMet) currentNode = rows.IsEmpty() ? nullptr : rows[0];
  const int64_t total = std::min<int64_t>(int64_t(rows.GetCount()) * rowHeight, INT32_MAX);
  scrollBar->SetRange(0, int32_t(total) - 1, scrollBar->position, clientRect.Bottom - clientRect.Top + 1, false);
  if (pendingReveal != nullptr) {
    YTreeNode* waiting = pendingReveal;
    pendingReveal = nullptr;
    EnsureNodeVisible(waiting);
  }
  EnsureNodeVisible(currentNode);
}

void YTreeControl::UpdateRectangles() {
  YControl::UpdateRectangles();
  RebuildRows();
}

void YTreeControl::Refresh(const YRect* /*rect*/) {
  RebuildRows();
  Invalidate();
}

int32_t YTreeControl::RowOf(const YTreeNode* node) const {
  if (node == nullptr) return -1;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows[i] == node) return i;
  }
  return -1;
}

int32_t YTreeControl::RowAt(YPoint point) const {
  if (rowHeight < 1) return -1;
  const int64_t y = int64_t(point.Y) - clientRect.Top + scrollBar->position;
  if (y < 0) return -1;
  const int64_t row = y / rowHeight;
  return row < rows.GetCount() ? int32_t(row) : -1;
}

bool YTreeControl::CanScroll() const {
  // Without rows of height or a view to scroll (before the first layout), a
  // reveal waits for the next rebuild.
  return rowHeight >= 1 && clientRect.Bottom >= clientRect.Top;
}

void YTreeControl::ScrollRowIntoView(int32_t row) {
  const int32_t top = row * rowHeight;
  // The row's pixels run from top up to (not including) top + height.
  scrollBar->ScrollIntoView(top, top + rowHeight, true);
  Invalidate();
}

void YTreeControl::EnsureNodeVisible(YTreeNode* node) {
  if (node == nullptr) return;
  const auto openAncestors = [node] {
    for (YTreeNode* up = node->parent; up != nullptr; up = up->parent) up->SetOpen(true);
  };
  if (rows.IsEmpty()) {
    openAncestors();
    RebuildRows();
  }
  if (!CanScroll()) {
    pendingReveal = node;
    return;
  }
  int32_t row = RowOf(node);
  if (row < 0) {
    openAncestors();
    RebuildRows();
    row = RowOf(node);
    if (row < 0) return;
  }
  ScrollRowIntoView(row);
}

void YTreeControl::EnsureRowVisible(int32_t row) {
  if (rows.IsEmpty()) return;
  row = std::clamp(row, 0, rows.GetCount() - 1);
  if (CanScroll()) {
    ScrollRowIntoView(row);
  } else {
    pendingReveal = rows[row];
  }
}

void YTreeControl::SelectRow(int32_t row, bool notify) {
  YTreeNode* node = GetRowNode(row);
  if (node == nullptr || node == currentNode) return;
  currentNode = node;
  EnsureNodeVisible(node);
  Invalidate();
  if (notify) PostSelectionChanged();
}

// ---- checks and open states ----

void YTreeControl::ToggleNodeCheck(YTreeNode* node) {
  if (node == nullptr || !node->IsEnabled()) return;
  node->SetCheckState(node->GetCheckState() == 0 ? 1 : 0);
  const YRect rect = GetRowRect(RowOf(node));
  if (!rect.IsEmpty()) Invalidate(&rect);
  PostNodeEvent(NodeCheckChanged, node);
}

void YTreeControl::ToggleNodeOpen(YTreeNode* node) {
  if (node == nullptr || !node->HasChildren()) return;
  if (node->IsOpen()) {
    node->SetOpen(false);
    if (currentNode != nullptr && currentNode->IsBelow(node)) currentNode = node;
  } else {
    node->SetOpen(true);
    // As many children as fit, the node itself still in view.
    EnsureNodeVisible(node->children[node->children.GetCount() - 1]);
    EnsureNodeVisible(node);
  }
  Refresh();
  PostNodeEvent(NodeOpenChanged, node);
  PostSelectionChanged();
}

void YTreeControl::SetSubtreeExpanded(YTreeNode* node, bool expand) {
  if (node == nullptr) node = rootNode;
  if (node == nullptr) return;
  for (YTreeNode* child : node->children) {
    child->SetOpen(expand);
    if (expand) SetSubtreeExpanded(child, true);
  }
}

void YTreeControl::SetOpenRecursive(YTreeNode* node, bool open, bool refresh) {
  if (node == nullptr) return;
  SetSubtreeExpanded(node, open);
  for (YTreeNode* up = node->parent; up != nullptr; up = up->parent) up->SetOpen(open);
  if (refresh) RebuildRows();
}

void YTreeControl::CloseRootChildren() {
  if (rootNode == nullptr) return;
  for (YTreeNode* child : rootNode->children) child->SetOpen(false);
}

void YTreeControl::ClearStates(YTreeNode* node) {
  node->SetCheckState(0);
  node->SetOpen(false);
  for (YTreeNode* child : node->children) ClearStates(child);
}

// ---- geometry ----

int32_t YTreeControl::GetLevel(const YTreeNode* node) const {
  return HasTreeFlag(ShowRoot) ? node->depth + 1 : node->depth;
}

int32_t YTreeControl::GetColumnLeft(const YTreeNode* node) const {
  return clientRect.Left + leftMargin + indent * (GetLevel(node) - 1);
}

int32_t YTreeControl::GetContentLeft(const YTreeNode* node) const {
  return clientRect.Left + leftMargin + indent * GetLevel(node);
}

int32_t YTreeControl::GetCaptionLeft(const YTreeNode* node) const {
  const int32_t left = GetContentLeft(node);
  return ShowsCheckBox(node) ? left + checkBoxSize + checkBoxMargin - 1 : left;
}

YRect YTreeControl::GetRowRect(int32_t row) const {
  if (row < 0 || row >= rows.GetCount()) return YRect::Empty();
  YRect rect;
  rect.Left = clientRect.Left;
  rect.Right = clientRect.Right;
  rect.Top = clientRect.Top + row * rowHeight - scrollBar->position;
  rect.Bottom = rect.Top + rowHeight - 1;
  return rect;
}

// ---- painting ----

void YTreeControl::PaintContent(YDrawer& drawer) {
  YClipGuard client(drawer, clientRect, true);
  if (client.IsEmpty() || rowHeight < 1) return;
  const YRect entry = drawer.GetClipRect();
  for (int32_t i = scrollBar->position / rowHeight; i < rows.GetCount(); ++i) {
    YRect rect = GetRowRect(i);
    if (rect.Top > clientRect.Bottom) break;
    const YRect clip = IntersectRects(rect, entry);
    if (clip.IsEmpty()) continue;
    drawer.SetClipRect(clip);
    rect.Left += RowInset;
    rect.Right -= RowInset;
    PaintRow(drawer, rect, clientRect, i);
  }
  drawer.SetClipRect(entry);
}

YCaptionRef YTreeControl::GetNodeCaption(YTreeNode* node) { return node->caption; }

void YTreeControl::PaintRow(YDrawer& drawer, const YRect& rowRect, const YRect& /*client*/, int32_t row) {
  YTreeNode* node = GetRowNode(row);
  if (node == nullptr) return;
  uint8_t visual = 0;
  GetVisualState(visual);
  if (!node->IsEnabled()) visual = uint8_t(visual & ~StateEnabled);
  const uint8_t savedState = drawer.GetState();
  drawer.SetState(visual);
  YStyleBase* treeStyle = GetStyle();
  const bool current = node == currentNode && node->IsEnabled();
  if (treeStyle != nullptr)
    treeStyle->PaintListRow(this, drawer, rowRect, uint8_t(node->flags | (current ? RowCurrent : 0)), false);

  const int32_t middle = rowRect.Top + rowHeight / 2;
  const int32_t captionLeft = GetCaptionLeft(node);
  if (lines != 0 && treeStyle != nullptr) {
    const int32_t lineX = GetColumnLeft(node) + lineOffset;
    const int32_t lineEnd = node->nextSibling != nullptr ? rowRect.Bottom : middle;
    treeStyle->PaintTreeLine(this, drawer, lineX, rowRect.Top, lineX, lineEnd);
    treeStyle->PaintTreeLine(this, drawer, lineX, middle, captionLeft - lineGap, middle);
    if (HasExpander(node)) {
      const int32_t half = boxSize / 2;
      const YRect box{lineX - half, middle - half, lineX - half + boxSize - 1, middle - half + boxSize - 1};
      treeStyle->PaintTreeExpander(this, drawer, box, lineX, middle, node->IsOpen());
    }
    for (const YTreeNode* up = node->parent; up != nullptr; up = up->parent) {
      if (up == rootNode && !HasTreeFlag(ShowRoot)) break;
      if (up->nextSibling == nullptr) continue;
      const int32_t upX = GetColumnLeft(up) + lineOffset;
      treeStyle->PaintTreeLine(this, drawer, upX, rowRect.Top, upX, rowRect.Bottom);
    }
  }

  const YCaptionRef caption = GetNodeCaption(node);
  if (const YCaption* shown = caption.Get()) {
    shown->Paint(caption, drawer, YRect{captionLeft, rowRect.Top, rowRect.Right, rowRect.Bottom}, nullptr, 255);
  }
  if (ShowsCheckBox(node) && treeStyle != nullptr) {
    const int32_t left = GetContentLeft(node);
    const int32_t top = rowRect.Top + (rowHeight - checkBoxSize) / 2;
    treeStyle->PaintCheckIcon(this, drawer, node->flags,
                              YRect{left, top, left + checkBoxSize - 1, top + checkBoxSize - 1});
  }
  drawer.SetState(savedState);
}
