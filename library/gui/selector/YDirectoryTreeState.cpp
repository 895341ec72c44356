// The directory tree's saved state (which folders are open and checked, and
// the selected folder's names) and its whole-subtree operations.

#include "gui/selector/YDirectoryTree.h"

#include <climits>

#include "core/YArray.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

YHashedName DirectoryStateKey(const char* text) { return YHashedName(YString::FromCString(text)); }

bool IsDirectoryStateItem(const YXmlNode& node) { return node.GetName() == YString("item"); }

bool SameNoCaseNoAccents(const YString& a, const YString& b) {
  return a.CompareNoCaseNoAccents(0, b, 0, INT32_MAX) == 0;
}

YString ReadId(const YXmlNode& item) { return item.GetAttributeText(DirectoryStateKey("id"), YString()); }

}  // namespace

// ---- subtree operations ----

void YDirectoryTree::SetSubtreeExpanded(YTreeNode* node, bool expand) {
  if (node == nullptr) node = rootNode;
  if (node == nullptr) return;
  TryPopulate(AsDirectory(node));
  for (YTreeNode* child : node->children) {
    if (!expand) {
      child->SetOpen(false);
      CollapseNode(child);
      continue;
    }
    // A link may point above itself: opening everything below would never
    // end, so a link stays closed.
    if (AsDirectory(child)->isLink) continue;
    child->SetOpen(true);
    SetSubtreeExpanded(child, true);
  }
}

void YDirectoryTree::ReloadNode(YTreeNode* node) {
  if (node == nullptr) return;
  node->SetOpen(false);
  node->SetCheckState(0);
  CollapseNode(node);
  TryPopulate(AsDirectory(node));
}

// ---- node paths ----

bool YDirectoryTree::SaveNodePath(YTreeNode* node, YXmlNode& settings, const YString& itemName) {
  if (node == nullptr) return false;
  YArray<YDirectoryTreeNode*, 8> path;
  for (YTreeNode* up = node; up != nullptr && up != rootNode; up = up->parent) {
    if (!AsDirectory(up)->name.IsEmpty()) path.Add(AsDirectory(up));
  }
  YXmlNode& saved = settings.AddSubItem(itemName);
  for (int32_t i = path.GetCount() - 1; i >= 0; --i)
    saved.AddSubItem(YString("item")).SetAttribute(DirectoryStateKey("id"), YVariant(path[i]->name));
  return !path.IsEmpty();
}

YDirectoryTreeNode* YDirectoryTree::FindSavedNode(YXmlNode& settings, const YString& itemName) {
  return FollowSavedPath(&settings.GetOrAddSubItem(itemName));
}

YDirectoryTreeNode* YDirectoryTree::FollowSavedPath(const YXmlNode* path) {
  YDirectoryTreeNode* node = GetRoot();
  if (node == nullptr || path == nullptr) return node;
  for (const YXmlNode* item = path->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (!IsDirectoryStateItem(*item)) continue;
    const YString id = ReadId(*item);
    if (id.IsEmpty()) break;
    TryPopulate(node);
    YDirectoryTreeNode* child = FindChildNamed(node, id, &SameNoCaseNoAccents);
    if (child == nullptr) break;
    node = child;
  }
  return node;
}

// ---- saved state ----

bool YDirectoryTree::StoreNodeCheck(YTreeNode* node, YXmlNode& settings) {
  if (!HasItemChecks() || node->GetCheckState() == 0) return false;
  settings.SetAttribute(DirectoryStateKey("check"), YVariant(true));
  return true;
}

bool YDirectoryTree::SaveNodeState(YTreeNode* node, YXmlNode& state) {
  bool stored = StoreNodeCheck(node, state);
  if (node->IsOpen()) {
    state.SetAttribute(DirectoryStateKey("open"), YVariant(true));
    stored = true;
  } else if (!HasItemChecks()) {
    return stored;
  }
  TryPopulate(AsDirectory(node));
  for (int32_t i = 0; i < node->children.GetCount(); ++i) {
    YDirectoryTreeNode* child = AsDirectory(node)->GetChild(i);
    YXmlNode& item = state.AddSubItem(YString("item"));
    // Only listed children can hold open or checked folders below them.
    const bool wrote = child->HasListFlag(YDirectoryTreeNode::Populated) ? SaveNodeState(child, item)
                                                                         : StoreNodeCheck(child, item);
    if (!wrote) {
      state.RemoveSubItem(&item, false);
      continue;
    }
    item.SetAttribute(DirectoryStateKey("id"), YVariant(child->name));
    stored = true;
  }
  return stored;
}

bool YDirectoryTree::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  SaveNodePath(currentNode, node, YString("selected"));
  if (rootNode != nullptr) {
    // A hidden root is always open: its children are the top rows.
    if (!HasTreeFlag(ShowRoot)) rootNode->SetOpen(true);
    SaveNodeState(rootNode, node);
  }
  return true;
}

void YDirectoryTree::LoadNodeState(YTreeNode* node, const YXmlNode& state) {
  const YHashedName check = DirectoryStateKey("check");
  const YHashedName open = DirectoryStateKey("open");
  if (HasItemChecks()) node->SetCheckState(state.HasAttribute(check) ? state.GetAttribute().GetInt() & 3 : 0);
  if (state.HasAttribute(open) && state.GetAttribute().GetBool()) {
    node->SetOpen(true);
  } else {
    node->SetOpen(false);
    CollapseNode(node);
  }
  for (const YXmlNode* item = state.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (!IsDirectoryStateItem(*item)) continue;
    const YString id = ReadId(*item);
    if (id.IsEmpty()) continue;
    TryPopulate(AsDirectory(node));
    if (YDirectoryTreeNode* child = FindChildNamed(AsDirectory(node), id, &SameNoCaseNoAccents))
      LoadNodeState(child, *item);
  }
}

void YDirectoryTree::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (rootNode == nullptr) return;
  currentNode = nullptr;
  ReloadNode(rootNode);
  LoadNodeState(rootNode, node);
  RebuildVisibleRows();
  YDirectoryTreeNode* reached = FollowSavedPath(node.FindSubItem(YString("selected")));
  if (reached == currentNode) return;
  currentNode = reached;
  EnsureNodeVisible(reached);
  Invalidate();
  PostSelectionChanged();
}
