// The directory tree: root changes, listing open folders into rows, opening
// and closing, path search and selection, removal, painting and input; the
// saved state and the subtree operations are in YDirectoryTreeState.cpp.

#include "gui/selector/YDirectoryTree.h"

#include <memory>

#include "core/YGuard.h"
#include "core/YStringArray.h"
#include "core/YStringCompare.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YScrollBar.h"
#include "system/YFile.h"

namespace {

constexpr int32_t DirectoryKeyEnter = 13;
constexpr int32_t DirectoryKeySpace = 32;
// The root caption's style font: italic.
constexpr int32_t RootCaptionFont = 2;

YControl* MakeDirectoryTree(YControl* parent) { return new YDirectoryTree(parent, YString(), YString(), false, true); }

}  // namespace

void RegisterDirectoryTreeMaker() { SetGuiControlMaker(YTextView("directorytree"), &MakeDirectoryTree); }

YDirectoryTree::YDirectoryTree(YControl* parent, const YString& name, const YString& rootPath, bool listFiles,
                               bool loadSettings)
    : YTreeControl(parent, name) {
  SetTreeFlag(CloseOthers, false);
  MakeRootCaption(YString("Root"));
  if (loadSettings && itemHeight < IconRowHeight) itemHeight = IconRowHeight;
  auto fresh = std::make_unique<YDirectoryTreeNode>(rootPath, listFiles, loadSettings, int8_t(0));
  fresh->SetOpen(true);
  YTreeControl::SetRoot(fresh.release());
  SetTreeFlag(OwnsNodes, true);
}

YDirectoryTree::~YDirectoryTree() {
  YPopupMenu* menu = popupMenu;
  popupMenu = nullptr;
  delete menu;
}

void YDirectoryTree::MakeRootCaption(const YString& text) {
  rootCaption = YTreeNode::MakeCaption();
  YCaption& shown = rootCaption.Edit();
  shown.SetText(text);
  shown.FontIndex = RootCaptionFont;
}

YCaptionRef YDirectoryTree::GetNodeCaption(YTreeNode* node) { return node == rootNode ? rootCaption : node->caption; }

// ---- root ----

void YDirectoryTree::SetRoot(const YString& path, bool notify, bool captionIsPath) {
  const uint8_t options = GetRoot() != nullptr ? GetRoot()->options : uint8_t(0);
  auto fresh = std::make_unique<YDirectoryTreeNode>(path, (options & YDirectoryTreeNode::ListFiles) != 0,
                                                    (options & YDirectoryTreeNode::LoadSettings) != 0, int8_t(0));
  fresh->SetOpen(true);
  currentNode = nullptr;
  YTreeControl::SetRoot(fresh.release());
  SetTreeFlag(OwnsNodes, true);
  MakeRootCaption(captionIsPath && !path.IsEmpty() ? path : YString("Root"));
  Refresh();
  if (!notify) return;
  PostControlChange();
  PostSelectionChanged();
}

YString YDirectoryTree::GetNodePath(YDirectoryTreeNode* node) const {
  if (node != nullptr) return node->GetPath();
  return GetRoot() != nullptr ? GetRoot()->GetPath() : YString();
}

// ---- rows ----

void YDirectoryTree::PopulateOpenNodes(YTreeNode* node) {
  // A hidden root is always listed: its children are the top rows.
  const bool hiddenRoot = node == rootNode && !HasTreeFlag(ShowRoot);
  if (!node->IsOpen() && !hiddenRoot) return;
  TryPopulate(AsDirectory(node));
  for (YTreeNode* child : node->children) PopulateOpenNodes(child);
}

bool YDirectoryTree::TryPopulate(YDirectoryTreeNode* node) {
  return YGuard("YDirectoryTree::Populate", false, [node] {
    node->EnsurePopulated();
    return true;
  });
}

void YDirectoryTree::RebuildVisibleRows() {
  if (rootNode != nullptr) PopulateOpenNodes(rootNode);
  RebuildRows();
}

void YDirectoryTree::UpdateRectangles() {
  YControl::UpdateRectangles();
  RebuildVisibleRows();
}

void YDirectoryTree::Refresh(const YRect* /*rect*/) {
  RebuildVisibleRows();
  Invalidate();
}

// ---- opening and closing ----

void YDirectoryTree::CollapseNode(YTreeNode* node) {
  // The tree's branch deletion: a current node or waiting reveal inside the
  // branch is taken out of it before the nodes go.
  DeleteNodeChildren(node);
  AsDirectory(node)->ClearListFlags(YDirectoryTreeNode::Populated | YDirectoryTreeNode::LeafTested);
}

void YDirectoryTree::ToggleOpen(YTreeNode* node) {
  if (node == nullptr || !HasExpander(node)) return;
  if (node->IsOpen()) {
    node->SetOpen(false);
    CollapseNode(node);
  } else {
    node->SetOpen(true);
    AsDirectory(node)->EnsurePopulated();
    if (node->HasChildren()) {
      // As many children as fit, the node itself still in view.
      EnsureNodeVisible(node->children[node->children.GetCount() - 1]);
      EnsureNodeVisible(node);
    }
  }
  Refresh();
  PostNodeEvent(NodeOpenChanged, node);
  PostSelectionChanged();
}

// ---- paths and selection ----

YDirectoryTreeNode* YDirectoryTree::FindChildNamed(YDirectoryTreeNode* parent, const YString& wanted,
                                                   bool (*loose)(const YString&, const YString&)) {
  // The file system tells names apart by exact text: the exact one wins over
  // a looser match.
  for (int32_t i = 0; i < parent->children.GetCount(); ++i) {
    if (parent->GetChild(i)->name == wanted) return parent->GetChild(i);
  }
  for (int32_t i = 0; i < parent->children.GetCount(); ++i) {
    if (loose(parent->GetChild(i)->name, wanted)) return parent->GetChild(i);
  }
  return nullptr;
}

namespace {

bool SameNatural(const YString& a, const YString& b) { return CompareNatural(a, b) == 0; }

// Whether the whole-path name (a drive or a special folder) holds the path.
bool PathStartsWith(const YString& path, const YString& folder) {
  if (folder.IsEmpty() || path.GetLength() < folder.GetLength()) return false;
  for (int32_t i = 0; i < folder.GetLength(); ++i) {
    if (path[i] != folder[i]) return false;
  }
  return path.GetLength() == folder.GetLength() || folder[folder.GetLength() - 1] == u'/' ||
         path[folder.GetLength()] == u'/';
}

}  // namespace

YDirectoryTreeNode* YDirectoryTree::FindNodeByPath(const YString& relativePath, bool allowPartial) {
  YDirectoryTreeNode* node = GetRoot();
  if (node == nullptr) return nullptr;
  TryPopulate(node);
  YString rest = relativePath;
  if (node->rootPath.IsEmpty()) {
    // Below the drive list the paths are absolute: the drive or special
    // folder with the longest name that holds the path comes first.
    YDirectoryTreeNode* best = nullptr;
    for (int32_t i = 0; i < node->children.GetCount(); ++i) {
      YDirectoryTreeNode* child = node->GetChild(i);
      if (PathStartsWith(relativePath, child->name) &&
          (best == nullptr || child->name.GetLength() > best->name.GetLength()))
        best = child;
    }
    if (best == nullptr) return relativePath.IsEmpty() || allowPartial ? node : nullptr;
    node = best;
    TryPopulate(node);
    rest = relativePath.Mid(best->name.GetLength(), relativePath.GetLength() - best->name.GetLength());
  }
  YStringArray parts;
  Split(rest, u'/', parts, YString());
  for (const YString& part : parts) {
    if (part.IsEmpty()) continue;
    YDirectoryTreeNode* child = FindChildNamed(node, part, &SameNatural);
    if (child == nullptr) return allowPartial ? node : nullptr;
    node = child;
    TryPopulate(node);
  }
  return node;
}

void YDirectoryTree::SelectPath(const YString& relativePath, bool notify) {
  YDirectoryTreeNode* node = FindNodeByPath(relativePath, true);
  if (node == nullptr) return;
  for (YTreeNode* up = node->parent; up != nullptr; up = up->parent) up->SetOpen(true);
  Refresh();
  EnsureNodeVisible(node);
  if (node == currentNode) return;
  currentNode = node;
  EnsureNodeVisible(node);
  Invalidate();
  if (notify) PostSelectionChanged();
}

void YDirectoryTree::SelectAbsolutePath(const YString& path, bool notify) {
  const YString base = GetNodePath(nullptr);
  SelectPath(base.IsEmpty() ? YFile::MakeAbsolute(path) : YFile::GetRelativePath(YFile::MakeAbsolute(path), base),
             notify);
}

void YDirectoryTree::RemoveNode(YDirectoryTreeNode* node, bool notify) {
  if (node == nullptr) return;
  if (node == rootNode) {
    const bool hadSelection = currentNode != nullptr;
    ForgetNodesBelow(node, true);
    rootNode = nullptr;
    const std::unique_ptr<YTreeNode> owned(HasTreeFlag(OwnsNodes) ? node : nullptr);
    if (notify && hadSelection) PostSelectionChanged();
    Refresh();
    return;
  }
  bool moved = false;
  if (currentNode == node || (currentNode != nullptr && currentNode->IsBelow(node))) {
    // The row above: the previous sibling's last open descendant, else the
    // parent.
    YTreeNode* next = node->previousSibling;
    if (next == nullptr) {
      next = node->parent;
    } else {
      while (next->IsOpen() && next->HasChildren()) next = next->children[next->children.GetCount() - 1];
    }
    currentNode = next;
    moved = true;
  }
  ForgetNodesBelow(node, true);
  if (node->previousSibling != nullptr) node->previousSibling->nextSibling = node->nextSibling;
  if (node->nextSibling != nullptr) node->nextSibling->previousSibling = node->previousSibling;
  YArray<YTreeNode*, 1>& siblings = node->parent->children;
  for (int32_t i = 0; i < siblings.GetCount(); ++i) {
    if (siblings[i] != node) continue;
    siblings.RemoveAt(i, false, true);
    break;
  }
  std::unique_ptr<YTreeNode>(node).reset();
  Refresh();
  if (!moved) return;
  EnsureNodeVisible(currentNode);
  if (notify) PostSelectionChanged();
}

// ---- input ----

int32_t YDirectoryTree::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      if (!clientRect.Contains(point.X, point.Y)) return YControl::OnEvent(event);
      return OnPress(event, point);
    case YControlEvent::KeyDown:
      if (currentNode == nullptr) return YControl::OnEvent(event);
      return OnKeyDown(event);
    default:
      // Button release, wheel, key release and the rest as the tree does.
      return YTreeControl::OnEvent(event);
  }
}

int32_t YDirectoryTree::OnPress(YControlEvent* event, YPoint point) {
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
  const int32_t column = GetColumnLeft(node);
  if (point.X >= column && point.X <= column + indent && HasExpander(node)) {
    ToggleOpen(node);
    return 1;
  }
  SelectRow(row, true);
  if (event->Type == YControlEvent::LeftDoubleClick) ToggleOpen(node);
  return 1;
}

int32_t YDirectoryTree::OnKeyDown(YControlEvent* event) {
  switch (event->Key) {
    case DirectoryKeyEnter:
      ToggleOpen(currentNode);
      return 1;
    case DirectoryKeySpace:
      if (ShowsCheckBox(currentNode)) {
        ToggleNodeCheck(currentNode);
      } else {
        ToggleOpen(currentNode);
      }
      return 1;
    default:
      // The moving keys select rows as in every tree.
      return YTreeControl::OnEvent(event);
  }
}
