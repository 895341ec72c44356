#pragma once
// YFileSelectionWindow: the framework's modal dialog for a file to load or a
// file name to save to (settings files, envelope points, presets, audio
// files, screenshots). A path box with Locate, the file selector, in save
// mode a file-name box, a filter button when the filter list has several
// rows, a panel for the caller's options, and Ok and Cancel.
//
//   YFileSelectionWindow window(this, YString("Points"), true, YString("Export points"), &csvFilters,
//                               YString(), YFileSelector::DefaultOptions);
//   if (YModalScript::Run(window) == YButton::ResultOk) Save(window.GetChosenPath());
//
// Each identifier keeps its folder, file name, filter, root (when the root
// was empty), geometry and the caller's options in
// "Window_File_<identifier>.winstate"; Ok stores them, Cancel does not.
// In load mode the window returns regular files only: a FIFO or a device
// (which would block the reader) is refused as "no file".

#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "core/YString.h"
#include "gui/YControl.h"

class YButton;
class YEditControl;
class YFileFilterList;
class YFileSelector;
class YPanel;
class YPopupMenu;
struct YButtonClickArgs;

class YFileSelectionWindow : public YControl {
 public:
  // Bits of mode.
  static constexpr uint8_t SaveMode = 0x01;
  static constexpr uint8_t ConfirmOverwrite = 0x02;
  static constexpr uint8_t StayOpenOnDoubleClick = 0x04;
  // The standard icon of the Locate button.
  static constexpr int32_t LocateIcon = 121;

  // A top-level window "File_<identifier>" owned by the parent's window,
  // titled, over the root path (empty: the drives) with the caller's filter
  // list (not owned; null lists every file).
  YFileSelectionWindow(YControl* parent, const YString& identifier, bool saveMode, const YString& title,
                       const YFileFilterList* filterList, const YString& rootPath, uint16_t selectorOptions);
  ~YFileSelectionWindow() override;

  // The window's attributes, the selector and the caller's options, the
  // filter row, the root (when it was empty), folder and file name.
  bool SaveState(YXmlNode& node) override;
  // Reads them back; a "filterindex" outside the filter rows is ignored.
  void LoadState(const YXmlNode& node) override;

  // The chosen name without a folder: load mode the current file's name;
  // save mode the typed name with the filter's single extension appended.
  YString GetFileName();
  // The current folder joined with GetFileName.
  YString GetChosenPath();
  void SetFileName(const YString& fileName, bool fromSavedState);
  // Navigates to the folder (relative to the root) when it exists.
  void ShowFromRoot(const YString& relativePath, bool fromSavedState);
  void ApplyFilter();
  YString GetFilterLabel(int32_t row) const;
  // Closes with the result; Ok in save mode asks before overwriting.
  void Close(int32_t result);
  // The file-name box gets the current file's name (save mode), without
  // the filter's single extension, all of it selected.
  void CopyFileNameFromList();
  void UpdatePathBox();

  YEditControl* pathBox = nullptr;
  YButton* locateButton = nullptr;
  YFileSelector* selector = nullptr;
  YEditControl* fileNameBox = nullptr;
  YButton* filterButton = nullptr;
  YPanel* customPanel = nullptr;
  YPopupMenu* filterMenu = nullptr;
  const YFileFilterList* filters = nullptr;
  int32_t filterIndex = 0;
  // A copy of the chosen row, what the selector lists through while the
  // filter button exists.
  std::unique_ptr<YFileFilterList> currentFilter;
  uint8_t mode = 0;
  YButton* okButton = nullptr;
  YButton* cancelButton = nullptr;
  // Posted with the window's change event when a file is double-clicked.
  YPlainEvent FileChosen;

  // The handlers.
  void OnOk(YButtonClickArgs* args);
  void OnLocate(YButtonClickArgs* args);
  void OnFilterButton(YButtonClickArgs* args);
  void OnFilterChosen(YEventArgs* args);
  void OnFilterMenuDestroyed(YEventArgs* args);
  void OnPathEntered(YEventArgs* args);
  void OnDirectoryChanged(YEventArgs* args);
  void OnFileClicked(YEventArgs* args);
  void OnFileChosen(YEventArgs* args);

 private:
  // Whether the path may be returned: save mode a name that is not blank
  // (without the filter's extension) in a folder of the disk, never the
  // tree's root (no folder: the host's working folder) and never a folder;
  // load mode a regular file (links followed).
  bool IsUsable(const YString& path) const;
  // The name without the filter's single extension when it carries it.
  YString ShortenName(const YString& name) const;
  bool GetSingleExtension(YString& extension) const;
};
