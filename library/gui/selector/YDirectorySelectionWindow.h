#pragma once
// YDirectorySelectionWindow: the framework's modal dialog for a folder (the
// preset manager's import of a whole folder): a directory tree with its
// command buttons, a panel for the caller's options, and Ok and Cancel. The
// window "Directory_<identifier>" remembers its root and selected folder
// ("Root", "Path") whenever it closes, Cancel included; a saved root wins
// over the caller's.

#include "core/YString.h"
#include "gui/YControl.h"

class YButton;
class YDirectoryTree;
class YPanel;

class YDirectorySelectionWindow : public YControl {
 public:
  YDirectorySelectionWindow(YControl* parent, const YString& identifier, const YString& title, const YString& rootPath,
                            bool withOkCancel);
  ~YDirectorySelectionWindow() override;

  bool SaveState(YXmlNode& node) override;
  // "Root" and "Path" apply once: the tree's own state is left alone after.
  void LoadState(const YXmlNode& node) override;

  // The selected folder's full path, the root's when none is selected.
  YString GetChosenPath() const;

  YDirectoryTree* tree = nullptr;
  YPanel* customPanel = nullptr;
  YButton* okButton = nullptr;
  YButton* cancelButton = nullptr;
};
