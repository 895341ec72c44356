#pragma once
// YDirectoryTree: the folder tree of the file selector and of the directory
// selection window ("directorytree" in GUI descriptions). A tree control over
// YDirectoryTreeNode objects: the root row (its caption the tree's root
// caption) and below it the folders, listed from disk when a folder is
// opened and destroyed when it is closed, so that the next opening reads the
// folder again.
//
// The tree control supplies the rows, geometry, check marks, selection and
// the branch deletion that keeps the current node and a waiting reveal out of
// freed nodes (DeleteNodeChildren); every branch deleted here goes through
// it. What differs: an open node is listed before its rows are built, the
// expander shows for a folder with visible subfolders (the node's cached leaf
// test), closing deletes the children, and the saved state names folders.
//
// A folder is found by name as the file system finds it: the exact name
// first, then the looser comparison (natural order for paths, case and
// accents ignored for saved state), so "Data" is never taken for "data".
//
// The owner adds the command buttons (BuildButtons): Create, Rename and
// Delete on the selected folder, and on the drive list the location buttons
// and the menus of drives and favourite folders ("FavouritePaths.xml" in the
// user's data folder). Rename and Delete never act on the root, the drive
// or the special folders.
//
// Events, posted for the next GUI tick: SelectionChanged (the tree as
// sender), NodeCheckChanged and NodeOpenChanged (the node in the value's
// pointer), and onChange when the root is replaced with notification.

#include <cstdint>

#include "core/YStringArray.h"
#include "gui/selector/YDirectoryTreeNode.h"
#include "graphics/YCaption.h"
#include "gui/controls/YTreeControl.h"

class YButton;
class YLayout;
class YPopupMenu;
class YXmlNode;
struct YButtonClickArgs;

// Wires "directorytree" in the GUI type registry: a tree at the drive list
// that loads icons and folder settings.
void RegisterDirectoryTreeMaker();

class YDirectoryTree : public YTreeControl {
 public:
  // Root rows up to this height grow to the least height of rows that show
  // folder icons.
  static constexpr int32_t IconRowHeight = 18;

  // A root node for rootPath (empty: the drives and special folders), open,
  // owned by the tree; "Root" as root caption.
  YDirectoryTree(YControl* parent, const YString& name, const YString& rootPath, bool listFiles, bool loadSettings);
  ~YDirectoryTree() override;

  // ---- the control operations replaced here ----
  void UpdateRectangles() override;
  void Refresh(const YRect* rect = nullptr) override;
  int32_t OnEvent(YControlEvent* event) override;
  // "selected" (the selected folder's names) beside the open and checked
  // folders; always reports that it stored something.
  bool SaveState(YXmlNode& node) override;
  // Relists the root, reads the open and check states, then selects the
  // deepest saved folder that still exists.
  void LoadState(const YXmlNode& node) override;
  YCaptionRef GetNodeCaption(YTreeNode* node) override;
  // A folder has an expander unless it is a leaf (a cached answer: no listing).
  bool HasExpander(YTreeNode* node) override { return !AsDirectory(node)->IsLeaf(); }
  bool SaveNodeState(YTreeNode* node, YXmlNode& state) override;
  void LoadNodeState(YTreeNode* node, const YXmlNode& state) override;

  // ---- the directory tree's operations ----
  // Replaces the root with one for the path (the old root's options), opens
  // it, and shows the path (captionIsPath, a non-empty path) or "Root" as
  // its caption. With notify: onChange, then SelectionChanged.
  void SetRoot(const YString& path, bool notify, bool captionIsPath);
  // The node of a "/" path below the root, each step listed as needed; a
  // step that matches nothing gives the node reached (allowPartial) or null.
  YDirectoryTreeNode* FindNodeByPath(const YString& relativePath, bool allowPartial);
  // Opens the way to the deepest folder of the path and selects it.
  void SelectPath(const YString& relativePath, bool notify);
  void SelectAbsolutePath(const YString& path, bool notify);
  // The node's path, the root's for null.
  YString GetNodePath(YDirectoryTreeNode* node) const;
  // Rebuilds the rows from the open folders, listing each open one first.
  void RebuildVisibleRows();
  // Closes (deleting the children; a selection inside moves onto the node)
  // or opens and lists a folder with subfolders; a leaf does nothing.
  void ToggleOpen(YTreeNode* node);
  // Removes a node (after its folder was deleted): a selection in it moves
  // to the previous sibling's last open descendant, else the parent. The
  // root leaves the tree empty.
  void RemoveNode(YDirectoryTreeNode* node, bool notify);
  // With expand the node's whole subtree is listed and opened; without, its
  // direct children close and lose their children. The node itself (the
  // root for null) stays as it is.
  void SetSubtreeExpanded(YTreeNode* node, bool expand);
  // Clears the node's open and check state and lists its folder again.
  void ReloadNode(YTreeNode* node);
  // Writes the node's names below the root as "item" elements with "id"
  // under a new sub-item of that name; true when an "item" was written.
  bool SaveNodePath(YTreeNode* node, YXmlNode& settings, const YString& itemName);
  // Follows such a path (the sub-item added empty when missing): the deepest
  // node that matched, the root when nothing did.
  YDirectoryTreeNode* FindSavedNode(YXmlNode& settings, const YString& itemName);
  // "check" = true when check boxes are shown and the node is checked.
  bool StoreNodeCheck(YTreeNode* node, YXmlNode& settings);

  // ---- the command buttons (YDirectoryCommands.cpp) ----
  // "Create", "Rename" and "Delete" into the layout (a new bottom side
  // layout of the tree when null); on the drive list (an empty root path) a
  // second row with "Root", "Home", "Desktop", "Documents", "Downloads",
  // "Drives" and "Favourites". Buttons without background when flat.
  void BuildButtons(YLayout* layout, bool flat);
  // The three commands on the selected folder (the root when none is
  // selected), each with its dialog; failures are shown, never raised.
  void CreateDirectory();
  void RenameDirectory();
  void DeleteDirectory();
  // Makes the location's folder (an index of locationPaths) the root.
  void GoToLocation(int32_t index);
  // Whether Rename and Delete may act on the node: not on the root, a drive
  // or a special folder (null stands for the root).
  static bool CanRenameOrDelete(const YDirectoryTreeNode* node);
  // Whether Create may make a folder in the node (null: the root): not in
  // the drive list's root, which is no folder.
  bool CanCreateIn(const YDirectoryTreeNode* node) const;
  // Enables Create, Rename and Delete for the selected folder.
  void UpdateCommandButtons();

  // ---- the drive and favourite menus (YDirectoryFavourites.cpp) ----
  // Ids of the favourites menu's two commands.
  static constexpr int32_t AddFavouriteId = 10000;
  static constexpr int32_t RemoveFavouriteId = 10001;
  // The per-user favourites file.
  static constexpr char FavouritesFileName[] = "FavouritePaths.xml";
  static YString GetFavouritesPath();
  // The favourites in the order of the file; a missing or unreadable file
  // gives none.
  static void LoadFavourites(YStringArray& paths);

  void ShowDrivesMenu();
  void ShowFavouritesMenu();
  // The menus' choices by id (negative: nothing chosen).
  void OnDriveChosen(int32_t id);
  void OnFavouriteChosen(int32_t id);

  YDirectoryTreeNode* GetRoot() const { return static_cast<YDirectoryTreeNode*>(rootNode); }
  YDirectoryTreeNode* GetSelected() const { return static_cast<YDirectoryTreeNode*>(currentNode); }

  YCaptionRef rootCaption;
  // The location buttons' folders, in the order of the buttons.
  YStringArray locationPaths;
  // The paths of the menu last opened, in menu order: an entry's id is its
  // index.
  YStringArray menuPaths;
  // The menu last opened (owned; the next menu replaces it).
  YPopupMenu* popupMenu = nullptr;
  YButton* createButton = nullptr;
  YButton* renameButton = nullptr;
  YButton* deleteButton = nullptr;
  YButton* locationButtons[5] = {};
  YButton* drivesButton = nullptr;
  YButton* favouritesButton = nullptr;

  // The handlers of the buttons and menus.
  void OnCommandClicked(YButtonClickArgs* args);
  void OnMenuClosed(YEventArgs* args);
  void OnMenuDestroyed(YEventArgs* args);

 private:
  void OnSelectionForButtons(YEventArgs* args);
  // Replaces the menu last opened with a new one.
  YPopupMenu* NewPopupMenu();
  // Removes the first "Path" of the file equal to the path (exact, else
  // ignoring case and accents) and writes the file; false when none was
  // found. Failures are shown.
  bool RemoveFavourite(const YString& path, bool reportLoadFailure);
  bool selectionHandlerAdded = false;
  // The open menu lists favourites (else drives).
  bool favouritesMenuOpen = false;
  static YDirectoryTreeNode* AsDirectory(YTreeNode* node) { return static_cast<YDirectoryTreeNode*>(node); }
  // Lists every open node that is not listed yet.
  void PopulateOpenNodes(YTreeNode* node);
  // Closes the node: children deleted (pointers into them cleared first),
  // listed again when next needed.
  void CollapseNode(YTreeNode* node);
  YDirectoryTreeNode* FollowSavedPath(const YXmlNode* path);
  // Lists the node when it is not listed yet; a folder that cannot be
  // listed stays open and empty (false), the operation goes on.
  static bool TryPopulate(YDirectoryTreeNode* node);
  // The child of that name: the exact name first, then the first the loose
  // comparison accepts.
  static YDirectoryTreeNode* FindChildNamed(YDirectoryTreeNode* parent, const YString& wanted,
                                            bool (*loose)(const YString&, const YString&));
  int32_t OnPress(YControlEvent* event, YPoint point);
  int32_t OnKeyDown(YControlEvent* event);
  void MakeRootCaption(const YString& text);
};
