#pragma once
// YPresetWindow: the management window of one preset manager's store. The
// folders of the store are a tree on the left (YPresetTree), the presets of
// the selected folder a list on the right (YPresetList); below are the
// search row and the information field (only for stores whose presets carry
// names). Every refresh rebuilds the folder captions (with counts), the
// list (folder or whole subtree, favourites, search, sort), repairs
// duplicate names in a folder and sets the buttons' states.
//
// The manager owns at most one window and toggles it with
// YPresetManager::ShowPresetWindow. GUI thread only.

#include <cstdint>

#include "core/YString.h"
#include "gui/YControl.h"
#include "gui/controls/YCaptionListItem.h"
#include "gui/controls/YListBox.h"
#include "gui/presets/YPresetTree.h"

class YButton;
struct YButtonClickArgs;
class YEditControl;
class YMenuCommand;
class YPresetManager;
class YPresetWindow;
class YTextSearchQuery;
class YXmlNode;

// One row of the preset list: the preset's caption and its store element
// (not owned).
class YPresetListEntry : public YCaptionListItem {
 public:
  YPresetListEntry(const YCaptionRef& shown, YXmlNode* element) : Preset(element) { caption = shown; }
  YXmlNode* Preset;
};

// The window's preset list: rows drag as "preset" onto the folder tree.
class YPresetList : public YListBox {
 public:
  YPresetList(YPresetWindow* owner, YControl* parent, const YString& name);

  // After the list box's own end of a drag: the window's current folder
  // selected again in the tree (revealed), then the window refreshed.
  void OnDragFinished(YControl* target, const YString& name, YPoint point, bool accepted) override;
  // The selection hook: a node waiting to be revealed in the linked tree
  // becomes its current node, scrolled to and repainted; then the linked
  // control refreshes.
  void OnSelectionHook(YEventArgs* args);
  // A double-click loads the row's preset.
  bool OnItemDoubleClick(int32_t index) override;

  YListItemArray* GetEntries() const { return static_cast<YListItemArray*>(itemSource); }
  YPresetListEntry* GetEntry(int32_t index) const;

  YPresetWindow* Window;
  YPresetTree* LinkedTree = nullptr;
  YControl* LinkedControl = nullptr;
};

class YPresetWindow : public YControl {
 public:
  // Builds the window over the manager's store (reloaded when its file
  // changed), not shown. The asking control gives the GUI and the owner
  // window.
  YPresetWindow(YPresetManager& manager, YControl* asking);
  ~YPresetWindow() override;

  void UpdateRectangles() override;
  // Folder captions, the list, duplicate names, button states, information.
  void Refresh(const YRect* rect = nullptr) override;
  // The tree's state, the list refilled for it, then the list's state; a
  // pending preset is selected once more.
  void LoadState(const YXmlNode& node) override;

  // Shows the preset's folder (revealed in the tree) and selects its row.
  void SelectPreset(YXmlNode* preset);
  // A new folder model from the store, the root selected.
  void Rebuild();
  // The selected preset's "info" into the information field.
  void ShowPresetInfo();
  void OnClearSearch();

  // ---- the refresh's steps ----
  void UpdateFolderCaptions(YPresetFolderNode* node, const YTextSearchQuery* query);
  static void CountFolderPresets(const YXmlNode& folder, const YTextSearchQuery* query, int32_t& total,
                                 int32_t& matched);
  // The counts a folder's caption shows: the store's root leaves out its
  // "Randomizer" and "Randomizer Multi" folders.
  void CountFolderCaption(const YPresetFolderNode& node, const YTextSearchQuery* query, int32_t& total,
                          int32_t& matched) const;
  // The caption markup: "name (total)", or "name (matched of total)" with a
  // search; the name escaped.
  static YString FormatFolderCaption(const YString& name, int32_t matched, int32_t total, bool search);
  // Appends the accepted presets of the current folder (its own, or with
  // subtree every one below it); returns how many names it changed.
  int32_t FillPresetList(bool subtree, const YTextSearchQuery* query);

  // Handlers.
  void OnRefreshEvent(YEventArgs* args);
  void OnListSelection(YEventArgs* args);
  void OnClearClicked(YButtonClickArgs* args);

  // ---- folder operations (YPresetWindowFolders.cpp) ----
  // The "AutoOpen" switch into the tree's open-on-select flag; the list
  // follows at the next refresh.
  void OnAutoOpen();
  void OnOpenAll();
  // Closes the root's direct children; deeper folders keep their state.
  void OnCloseAll();
  // The delete question's markup, the name escaped.
  static YString FormatDeleteFolderQuestion(const YString& name);
  // A new folder, last in the selected folder ("New folder " proposed).
  void OnNewFolder();
  void OnRenameFolder();
  // The selected folder with everything below it, after a question.
  void OnDeleteFolder();

  // ---- preset operations (YPresetWindowPresets.cpp) ----
  // The replace or delete question's markup: with names, the preset's name
  // as plain text (markup taken out, then escaped).
  static YString FormatPresetQuestion(const YXmlNode& preset, bool named, bool replacing);
  // The selected row's preset, or null without a valid selection.
  YXmlNode* GetSelectedPreset() const;
  void LoadSelectedPreset();
  void OnRandomPreset();
  void OnPreviousPreset();
  void OnNextPreset();
  void OnToggleFavourite();
  // Adding and replacing close the window with result 2.
  void OnAddPreset();
  void OnRenamePreset();
  void OnReplacePreset();
  void OnDeletePreset();
  void OnEditInformation();
  // The end of a reordering drag in the list: the dragged preset moves among
  // its folder's elements next to the row it was dropped beside.
  void OnPresetMoved(int32_t from, int32_t to);
  // The preset becomes the manager's current preset (path and name).
  void SetCurrentPreset(const YXmlNode& preset);
  // The exchange row. Neither opens a connection nor changes the store:
  // "Submit preset" looks the selected row up (nothing without a valid
  // one) and rebuilds the window; "Download presets" rebuilds it. A failed
  // rebuild reloads the store and rebuilds again, as every edit does.
  void OnSubmitPreset();
  void OnDownloadPresets();

  // ---- the commands' and buttons' dispatch (YPresetWindowCommands.cpp) ----
  void OnCommandEvent(YEventArgs* args);
  void OnButtonEvent(YButtonClickArgs* args);
  void OnItemActivated(YEventArgs* args);
  void OnItemMoving(YEventArgs* args);
  void OnItemsMoved(YEventArgs* args);
  // A failed edit: the message shown, then with reload the store read back
  // from its file and the window rebuilt.
  void ReportFailure(const YString& message, bool reload);

  YPresetManager& Manager;
  bool NamedPresets = false;
  bool AutoOpen = false;
  bool ShowFavouritesOnly = false;
  bool Sorted = false;
  YPresetFolderNode* RootFolder = nullptr;
  YPresetTree* Tree = nullptr;
  YPresetFolderNode* CurrentFolder = nullptr;
  YButton* FolderAdd = nullptr;
  YButton* FolderRename = nullptr;
  YButton* FolderDelete = nullptr;
  YButton* FolderExport = nullptr;
  YButton* FolderImport = nullptr;
  YButton* PresetLoad = nullptr;
  YButton* PresetAdd = nullptr;
  YButton* PresetRename = nullptr;
  YButton* PresetReplace = nullptr;
  YButton* PresetDelete = nullptr;
  // The exchange row's "Submit preset" and "Download presets", both named
  // "OnlinePresetExchange".
  YButton* PresetSubmit = nullptr;
  YButton* PresetsDownload = nullptr;
  YMenuCommand* RandomCommand = nullptr;
  YMenuCommand* PreviousCommand = nullptr;
  YMenuCommand* NextCommand = nullptr;
  YXmlNode* PendingPreset = nullptr;
  YPresetList* List = nullptr;
  YEditControl* Information = nullptr;
  YEditControl* Search = nullptr;
  // The store saves of the duplicate renaming, for the tests.
  int32_t RenameSaves = 0;
  // The preset a reordering drag carries and the listed presets beside the
  // place it reached (null at an end), recorded at each step of the drag.
  struct DraggedRow {
    YXmlNode* Preset = nullptr;
    YXmlNode* Before = nullptr;
    YXmlNode* After = nullptr;
  };
  DraggedRow Dragged;

 private:
  YPresetFolderNode* MakeRoot();
  void AddFolderButtons();
  void AddListCommands();
  void AddPresetButtons();
  void AddSearchAndInformation();
  void ConnectCommands();
};
