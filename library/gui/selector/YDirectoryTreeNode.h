#pragma once
// YDirectoryTreeNode: one folder (or, when the tree lists files, one file) of
// the file selector's folder tree. It is a tree-control node (links, depth,
// flag byte, caption, owned children) that knows its file-system entry: the
// listed name, the text its row shows, whether it is a folder, and its place
// among its siblings.
//
// Children are listed from disk the first time somebody asks for them
// (EnsurePopulated) and kept sorted: priority, then files before folders,
// then natural name order. A folder may hold a settings file ".dirsettings"
// whose root element gives the row's font ("font") and its priority
// ("priority"); nothing here writes it.
//
// The root node stands for a folder path (rootPath). An empty root path
// stands for the whole computer: its children are the drive ("/") and the
// user's profile, desktop, documents and downloads folders, each of those
// listed by its whole path and shown by its last component.
//
// Listing only reads folder entries: no listed entry is ever opened, so a
// FIFO or a device shows up as a file and is never read. A settings file is
// read only when it is a regular file.

#include <cstdint>

#include "core/YString.h"
#include "gui/controls/YTreeNode.h"

class YBitmap;
class YFileEntry;
class YXmlNode;

class YDirectoryTreeNode : public YTreeNode {
 public:
  // The flag byte every directory node starts with: enabled, shows a check
  // box, closed, unchecked.
  static constexpr uint8_t DirectoryNewFlags = Enabled | HasCheckBox;

  // Bits of listFlags.
  static constexpr uint8_t Populated = 0x01;
  static constexpr uint8_t LeafTested = 0x02;
  static constexpr uint8_t LeafFound = 0x04;

  // Bits of options; children inherit both.
  static constexpr uint8_t ListFiles = 0x01;
  static constexpr uint8_t LoadSettings = 0x02;

  // The settings file inside a folder.
  static constexpr char SettingsFileName[] = ".dirsettings";

  // A listed child of the folder parentPath. With loadSettings its icon and
  // the folder's settings file are read; a bad settings file only leaves the
  // defaults.
  YDirectoryTreeNode(const YString& parentPath, bool loadSettings, bool listFiles, const YFileEntry& entry);
  // A root node for the folder (empty: the drives and special folders). It
  // never loads an icon or settings.
  YDirectoryTreeNode(const YString& rootPathText, bool listFiles, bool loadSettings, int8_t priorityValue);

  // Lists the children once (until the populated bit is cleared again).
  // Listing errors pass to the caller with the populated bit already set.
  void EnsurePopulated();
  // True for a folder without any visible subfolder. The disk is asked once;
  // the answer stays until a caller clears LeafTested. A folder that cannot
  // be listed is not a leaf.
  bool IsLeaf();
  // The node's full path ("/" separators); the root answers its root path.
  YString GetPath() const;
  // The path below the root: empty for the root.
  YString GetRelativePath() const;
  // Deletes the children (unless keepNodes) and empties the list; the
  // caller clears the populated bit when the folder is to be listed again.
  // A tree that shows the node goes through its own DeleteNodeChildren.
  void DeleteChildren(bool keepNodes, bool freeStorage);

  // The child at index, as a directory node.
  YDirectoryTreeNode* GetChild(int32_t index) const { return static_cast<YDirectoryTreeNode*>(children[index]); }
  YDirectoryTreeNode* GetParentNode() const { return static_cast<YDirectoryTreeNode*>(parent); }
  bool IsRoot() const { return parent == nullptr; }
  bool HasListFlag(uint8_t bit) const { return (listFlags & bit) != 0; }
  void ClearListFlags(uint8_t bits) { listFlags = uint8_t(listFlags & ~bits); }

  // The settings file's two keys, read into font and priority (exposed for
  // the tests of their value forms).
  void ApplySettings(const YXmlNode& document);

  // The listed name: a plain name, "/" for the drive, a whole path for a
  // special folder, the root path for a root.
  YString name;
  // The row's text: the name, or the last component of a whole path; empty
  // for a root (the tree shows its root caption there).
  YString displayText;
  bool isDirectory = true;
  bool nameIsPath = false;
  // The entry is a symbolic link: whole-subtree operations do not enter it.
  bool isLink = false;
  // Sort key among siblings: 0 for folders and the drive, 1 for special
  // folders, or the settings file's "priority".
  int8_t priority = 0;
  uint8_t listFlags = 0;
  uint8_t options = 0;
  // The style font of the row; -1 is the tree's own font.
  int32_t font = -1;
  YString rootPath;
  // The folder's icon, owned by the icon cache; null when it has none.
  YBitmap* icon = nullptr;

 private:
  // Lists the folder's children (and files, with ListFiles), sorts them and
  // links them in order.
  void Populate();
  void LoadDirectorySettings(const YString& fullPath);
  // The caption of the row: displayText, one line centred, the icon, font.
  void MakeRowCaption();
  YString JoinNamesBelowRoot() const;
};
