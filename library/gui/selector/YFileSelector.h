#pragma once
// YFileSelector: a folder tree beside the files of the selected folder
// ("fileselector" in GUI descriptions), the middle of the file selection
// window. The tree (YDirectoryTree) and the list (YFileList) sit in a
// splitter and are kept in step: a new folder in the tree refills the list.
//
// It navigates to a path or to a file dropped from the desktop, optionally
// walks through the files with Previous, Random and Next, and posts
// DirectoryChanged (the tree's selection changed), FileClicked (a click on
// the list) and FileChosen (a double-click on a file, or a walk step), each
// with the selector as sender. The control's own onChange follows every
// selection change of either pane.

#include <cstdint>

#include "core/YEventKinds.h"
#include "core/YString.h"
#include "gui/controls/YStatic.h"

class YButton;
class YDirectoryTree;
class YFileFilterList;
class YFileList;
class YSplitter;
class YStringArray;
struct YButtonClickArgs;
struct YControlPointArgs;

// Wires "fileselector" in the GUI type registry: a selector at the drive
// list without filters, options FileSelector::DefaultOptions.
void RegisterFileSelectorMaker();

class YFileSelector : public YPanel {
 public:
  // Bits of options.
  static constexpr uint16_t PaneCaptions = 0x01;
  static constexpr uint16_t TreeButtons = 0x02;
  static constexpr uint16_t FileButtons = 0x04;
  static constexpr uint16_t LoadSettings = 0x08;
  static constexpr uint16_t FileIcons = 0x10;
  static constexpr uint16_t NoIconsForOneExtension = 0x20;
  static constexpr uint16_t NoTree = 0x40;
  static constexpr uint16_t WalkButtons = 0x80;
  // What every selector of the framework is made with.
  static constexpr uint16_t DefaultOptions = 62;
  // The standard icons of the walk buttons.
  static constexpr int32_t PreviousIcon = 9;
  static constexpr int32_t RandomIcon = 112;
  static constexpr int32_t NextIcon = 8;

  // The tree at rootPath (empty: the drives), the list filled through the
  // filter list (not owned; null lists every file). The root folder is
  // created when missing; a failure to create it does not stop the selector.
  YFileSelector(YControl* parent, const YString& name, const YString& rootPath, const YFileFilterList* filterList,
                uint16_t selectorOptions);
  ~YFileSelector() override;

  // ---- the control operations replaced here ----
  int32_t GetResizeFlags() override { return 3; }
  // The base's, then the colorize colour handed to both panes.
  void UpdateRectangles() override;
  void StoreInfo(YXmlNode& node) override;
  // A dropped file or folder is shown (the first of several); false when
  // disabled, for no paths, or when showing failed.
  bool AcceptFiles(const YStringArray& files) override;
  // The tree's state first (with it the folder), then the list refilled,
  // then the list's state, so that its selection applies to the new list.
  void LoadState(const YXmlNode& node) override;

  // ---- the selector's operations ----
  // The selected folder's full path, the root's when none is selected.
  YString GetCurrentDirectory() const;
  // Refills the list from the current folder and selects the file of the
  // name (none for an empty name). A folder that does not exist (or cannot
  // be listed) leaves the list disabled and empty.
  void UpdateFileList(const YString& fileName);
  // Selects the list's entry of the name, without notification; false when
  // there is none.
  bool SelectFile(const YString& fileName);
  // Re-roots the tree unless it is at the path already (case and accents
  // ignored), then refills.
  void SetRootPath(const YString& path, bool captionIsPath);
  // Selects the folder (relative to the root; the deepest existing one on
  // the way) and the file in it.
  void ShowPath(const YString& relativePath, const YString& fileName);
  // The same for an absolute path of a file or folder.
  void ShowFile(const YString& path);
  // Lists through another filter list, keeping the current file.
  void SetFilterList(const YFileFilterList* filterList);
  // Appends the marked files' paths; with none marked, the current file's.
  void GetSelectedFiles(YStringArray& paths);
  // A walk step: -1 Previous, +1 Next; Random for the random one.
  void Step(int32_t step);
  void SelectRandomFile();
  // Whether the current list entry is a file (not a folder, not none).
  bool IsCurrentEntryFile();
  // The current list entry's name; empty without one.
  YString GetCurrentEntryName();

  const YFileFilterList* filters = nullptr;
  uint16_t options = 0;
  YPlainEvent DirectoryChanged;
  YPlainEvent FileClicked;
  YPlainEvent FileChosen;
  bool rootWasEmpty = false;
  YDirectoryTree* tree = nullptr;
  YFileList* list = nullptr;
  YSplitter* splitter = nullptr;
  YButton* previousButton = nullptr;
  YButton* randomButton = nullptr;
  YButton* nextButton = nullptr;

  // The handlers of the panes and buttons.
  void OnTreeSelection(YEventArgs* args);
  void OnListSelection(YEventArgs* args);
  void OnFileDoubleClick(YControlPointArgs* args);
  void OnFileClick(YControlPointArgs* args);
  void OnWalkButton(YButtonClickArgs* args);

 private:
  void PostChosen();
};
