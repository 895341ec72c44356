#pragma once
// YFileList: the file selector's list of the files of one folder
// ("filelistbox" in GUI descriptions). A list box over YFileListItem entries
// that it owns: the files the filter list accepts, optionally the subfolders
// (after all files), each group in natural order of the shown text. With a
// filter list of exactly one extension in all, files show without it, and a
// renamed file gets it back.
//
// Rename and Delete act on the current file after asking (the Delete key
// deletes too); typed names are trimmed and checked as the folder commands
// check them, and failures are shown, never raised.

#include <cstdint>

#include "core/YString.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YListItem.h"

class YFileFilterList;
class YLayout;
struct YButtonClickArgs;

// Wires "filelistbox" in the GUI type registry: a list of files (no
// folders) with icons.
void RegisterFileListMaker();

class YFileListItem : public YListItem {
 public:
  YFileListItem(const YString& itemName, const YString& shownText, bool folder);

  YCaptionRef GetCaption(YControl* list, uint8_t state) override;
  bool HasName() const override { return true; }
  YString GetName() const override { return name; }
  // Natural order of the name against the text: 0 when they are the same.
  int32_t CompareName(const YString& text) const override;

  // The row's caption: the text, one line centred, with the icon (a
  // folder without one takes the style's folder icon).
  YCaptionRef MakeCaption() const;
  // Drops the cached caption (after a rename).
  void ForgetCaption() { caption = YCaptionRef(); }

  YString name;
  YString displayText;
  bool isDirectory = false;
  // Filled by the icon service for this entry, when it does.
  YBitmap bitmap;
  // The icon of the entry (owned by the icon cache), or null.
  YBitmap* icon = nullptr;

 private:
  YCaptionRef caption;
};

class YFileList : public YListBox {
 public:
  // The row height lists with icons need at least.
  static constexpr int32_t IconRowHeight = 18;
  // The style's folder icon for folder rows without an icon of their own.
  static constexpr int32_t FolderIcon = 42;

  YFileList(YControl* parent, const YString& name, bool listDirectories, bool showIcons);
  ~YFileList() override;

  // The Delete key: DeleteCurrentFile.
  bool OnDeleteKey() override;

  // Lists the folder through the filter list (not owned; null accepts every
  // file), sorts and refreshes. A folder that cannot be listed raises.
  void SetDirectory(const YString& folder, const YFileFilterList* filters);
  // The text shown for the entry: a file's name without its extension when
  // the filter list holds exactly one extension in all, else the name.
  YString GetDisplayText(const YFileListItem& item) const;
  // The current file's path; empty without one, or for a folder.
  YString GetCurrentFilePath();
  // Asks, then deletes the current file.
  void DeleteCurrentFile();
  // Asks for a new name, then renames the current file.
  void RenameCurrentFile();
  // "Rename" and "Delete" into the layout (a new bottom side layout of the
  // list when null).
  void AddFileButtons(YLayout* layout, bool flat);

  YFileListItem* GetCurrentItem();
  YListItemArray* GetItems() const { return items; }
  const YString& GetFolder() const { return folder; }

  bool listDirectories;
  bool showIcons;

  void OnButtonClicked(YButtonClickArgs* args);

 private:
  // The one extension of the filter list, when it holds exactly one in all.
  bool GetSingleExtension(YString& extension) const;
  void SortItems();

  YString folder;
  const YFileFilterList* filters = nullptr;
  YListItemArray* items = nullptr;
  YControl* renameButton = nullptr;
  YControl* deleteButton = nullptr;
};
