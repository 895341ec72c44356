// The tree control towards the user: clicks on boxes, columns and rows, the
// wheel, the keys, the cursor, the saved state and the help text.

#include <algorithm>

#include "gui/controls/YScrollBar.h"
#include "gui/controls/YTreeControl.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t TreeKeyEnter = 13;
constexpr int32_t TreeKeySpace = 32;
constexpr int32_t TreeKeyPageUp = 33;
constexpr int32_t TreeKeyPageDown = 34;
constexpr int32_t TreeKeyEnd = 35;
constexpr int32_t TreeKeyHome = 36;
constexpr uint8_t TreeWheelModifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

YHashedName TreeStateKey(const char* text) { return YHashedName(YString::FromCString(text)); }

bool IsStateItem(const YXmlNode& node) { return node.GetName() == YString("item"); }

void TreeAddHelpLine(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

bool IsTreeKey(int32_t key) {
  return key == TreeKeyEnter || key == TreeKeySpace || (key >= TreeKeyPageUp && key <= TreeKeyHome) ||
         key == YControlEvent::KeyArrowUp || key == YControlEvent::KeyArrowDown;
}

}  // namespace

// ---- mouse and keys ----

int32_t YTreeControl::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      if (!clientRect.Contains(point.X, point.Y)) return YControl::OnEvent(event);
      return OnPress(event, point);
    case YControlEvent::LeftButtonUp:
      return clientRect.Contains(point.X, point.Y) ? 1 : YControl::OnEvent(event);
    case YControlEvent::MouseWheel:
      if ((event->Input & TreeWheelModifiers) != 0) return YControl::OnEvent(event);
      return scrollBar->OnEvent(event);
    case YControlEvent::KeyDown:
      if (currentNode == nullptr) return YControl::OnEvent(event);
      return OnKeyDown(event);
    case YControlEvent::KeyUp:
      if (currentNode == nullptr || !IsTreeKey(event->Key)) return YControl::OnEvent(event);
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YTreeControl::OnPress(YControlEvent* event, YPoint point) {
  const int32_t row = RowAt(point);
  YTreeNode* node = GetRowNode(row);
  // Everything inside the client area is the tree's, also below the last row.
  if (node == nullptr) return 1;
  if (ShowsCheckBox(node)) {
    const int32_t left = GetContentLeft(node);
    if (point.X >= left && point.X <= left + checkBoxSize) {
      ToggleNodeCheck(node);
      return 1;
    }
  }
  if (node->HasChildren()) {
    const int32_t left = GetColumnLeft(node);
    if (point.X >= left && point.X <= left + indent) {
      ToggleNodeOpen(node);
      return 1;
    }
  }
  if (HasTreeFlag(OpenOnClick)) {
    if (HasTreeFlag(CloseOthers)) CloseRootChildren();
    for (YTreeNode* up = node; up != nullptr; up = up->parent) up->SetOpen(true);
    SelectRow(row, true);
    RebuildRows();
    EnsureNodeVisible(node);
    return 1;
  }
  SelectRow(row, true);
  if (event->Type == YControlEvent::LeftDoubleClick) ToggleNodeOpen(node);
  return 1;
}

int32_t YTreeControl::OnKeyDown(YControlEvent* event) {
  const int32_t row = RowOf(currentNode);
  const int32_t last = rows.GetCount() - 1;
  switch (event->Key) {
    case TreeKeyEnter:
      ToggleNodeOpen(currentNode);
      return 1;
    case TreeKeySpace:
      if (ShowsCheckBox(currentNode)) {
        ToggleNodeCheck(currentNode);
      } else {
        ToggleNodeOpen(currentNode);
      }
      return 1;
    case TreeKeyPageUp:
    case TreeKeyPageDown: {
      if (last < 0) return 1;
      // Before the first layout (no row height) a page is one row.
      const int32_t page = rowHeight > 0 ? scrollBar->pageSize / rowHeight : 1;
      SelectRow(std::clamp(event->Key == TreeKeyPageUp ? row - page : row + page, 0, last), true);
      return 1;
    }
    case TreeKeyHome:
      SelectRow(0, true);
      return 1;
    case TreeKeyEnd:
      SelectRow(last, true);
      return 1;
    case YControlEvent::KeyArrowUp:
      if (row > 0) SelectRow(row - 1, true);
      return 1;
    case YControlEvent::KeyArrowDown:
      SelectRow(row < 0 ? 0 : row + 1, true);
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YTreeControl::GetCursor(YPoint point, YStyleCursor*& cursor) {
  YTreeNode* node = clientRect.Contains(point.X, point.Y) ? GetRowNode(RowAt(point)) : nullptr;
  if (node != nullptr) {
    const int32_t box = GetContentLeft(node);
    const int32_t column = GetColumnLeft(node);
    if (ShowsCheckBox(node) && point.X >= box && point.X <= box + checkBoxSize) return CursorClickable;
    if (point.X >= column && point.X <= column + indent && HasExpander(node)) return CursorClickable;
  }
  return YControl::GetCursor(point, cursor);
}

// ---- saved state ----

bool YTreeControl::SaveState(YXmlNode& node) {
  bool wrote = YControl::SaveState(node);
  if (currentNode != nullptr) {
    YArray<YTreeNode*, 8> path;
    for (YTreeNode* up = currentNode; up != nullptr && up != rootNode; up = up->parent) path.Add(up);
    YXmlNode& selected = node.AddSubItem(YString("selected"));
    for (int32_t i = path.GetCount() - 1; i >= 0; --i) {
      const YString levelName = path[i]->GetName();
      if (levelName.IsEmpty()) continue;
      selected.AddSubItem(YString("item")).SetAttribute(TreeStateKey("id"), YVariant(levelName));
    }
    wrote = true;
  }
  if (rootNode == nullptr) return wrote;
  // A hidden root is always open: its children are the top rows.
  if (!HasTreeFlag(ShowRoot)) rootNode->SetOpen(true);
  return SaveNodeState(rootNode, node) || wrote;
}

bool YTreeControl::SaveNodeState(YTreeNode* node, YXmlNode& state) {
  bool wrote = false;
  if (HasItemChecks() && node->GetCheckState() != 0) {
    state.SetAttribute(TreeStateKey("check"), YVariant(int32_t(1)));
    wrote = true;
  }
  if (node->IsOpen()) {
    state.SetAttribute(TreeStateKey("open"), YVariant(int32_t(1)));
    wrote = true;
  }
  if (!node->IsOpen() && !HasItemChecks()) return wrote;
  for (YTreeNode* child : node->children) {
    const YString childName = child->GetName();
    if (childName.IsEmpty()) continue;
    YXmlNode& item = state.AddSubItem(YString("item"));
    item.SetAttribute(TreeStateKey("id"), YVariant(childName));
    if (SaveNodeState(child, item)) {
      wrote = true;
    } else {
      state.RemoveSubItem(&item, false);
    }
  }
  return wrote;
}

void YTreeControl::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (rootNode == nullptr) return;
  currentNode = nullptr;
  ClearStates(rootNode);
  LoadNodeState(rootNode, node);
  // The rows follow the open states just read.
  RebuildRows();
  YTreeNode* reached = rootNode;
  if (const YXmlNode* selected = node.FindSubItem(YString("selected"))) {
    for (const YXmlNode* item = selected->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
      if (!IsStateItem(*item)) continue;
      YTreeNode* next = FindStateChild(reached, item->GetAttributeText(TreeStateKey("id"), YString()));
      if (next == nullptr) break;
      reached = next;
    }
  }
  if (reached == currentNode) return;
  currentNode = reached;
  EnsureNodeVisible(reached);
  Invalidate();
  PostSelectionChanged();
}

YTreeNode* YTreeControl::FindStateChild(const YTreeNode* parent, const YString& id) {
  for (YTreeNode* child : parent->children) {
    if (child->GetName() == id) return child;
  }
  return nullptr;
}

void YTreeControl::LoadNodeState(YTreeNode* node, const YXmlNode& state) {
  const auto read = [&state](const char* key) {
    return state.HasAttribute(TreeStateKey(key)) ? int32_t(state.GetAttribute().GetInt()) : 0;
  };
  if (HasItemChecks()) node->SetCheckState(read("check"));
  node->SetOpen(read("open") != 0);
  for (const YXmlNode* item = state.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (!IsStateItem(*item)) continue;
    YTreeNode* child = FindStateChild(node, item->GetAttributeText(TreeStateKey("id"), YString()));
    if (child != nullptr) LoadNodeState(child, *item);
  }
  if (HasTreeFlag(OpenOnClick)) {
    CloseRootChildren();
    RebuildRows();
  }
}

// ---- help ----

void YTreeControl::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(TreeStateKey("controlname"), YVariant(YString::FromCString("Tree-control")));
  TreeAddHelpLine(node,
                  "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will "
                  "be checked/unchecked.");
  TreeAddHelpLine(node,
                  "<control>Mouse-wheel</control>, <control>Up</control> and <control>Down</control> arrow keys, "
                  "<control>Page Up</control> and <control> Page Down</control> move the selection.");
  TreeAddHelpLine(node, "<control>Enter</control> opens/closes the selected item.");
  TreeAddHelpLine(node, "<control>Space</control> checks or unchecks the selected item.");
  TreeAddHelpLine(node,
                  "<control>Home</control> key selects the topmost item, <control>End</control> selects the last "
                  "one.");
}
