#include "gui/selector/YFileSelector.h"

#include <climits>
#include <string>

#include "core/YFormat.h"
#include "core/YGuard.h"
#include "core/YRandom.h"
#include "core/YStringArray.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/selector/YFileListControl.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YSplitter.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t PaneMinVisibleRows = 4;
constexpr int32_t PaneCaptionType = 1;
constexpr uint8_t WalkIconFlags = 24;

const char SelectorHelpText[] =
    "File selector contains a directory tree that you use to move across the file system. The list beside it "
    "shows the files of the selected directory; double-click a file to choose it. Files and folders dropped from "
    "the desktop are shown here.";

bool SameTextLoosely(const YString& a, const YString& b) {
  return a.GetLength() == b.GetLength() && a.CompareNoCaseNoAccents(0, b, 0, INT32_MAX) == 0;
}

YControl* MakeFileSelector(YControl* parent) {
  return new YFileSelector(parent, YString(), YString(), nullptr, YFileSelector::DefaultOptions);
}

// The list's single extension when the filter rows hold exactly one in all.
bool HoldsOneExtension(const YFileFilterList* filters) {
  if (filters == nullptr) return false;
  int32_t total = 0;
  for (int32_t row = 0; row < filters->GetCount(); ++row) total += filters->GetExtensions(row).GetCount();
  return total == 1;
}

}  // namespace

void RegisterFileSelectorMaker() { SetGuiControlMaker(YTextView("fileselector"), &MakeFileSelector); }

YFileSelector::YFileSelector(YControl* parent, const YString& name, const YString& rootPath,
                             const YFileFilterList* filterList, uint16_t selectorOptions)
    : YPanel(parent, name, false), filters(filterList), options(selectorOptions), rootWasEmpty(rootPath.IsEmpty()) {
  helpText = YString::FromCString(SelectorHelpText);
  Set(Flag::AcceptsDroppedFiles);
  if (root != nullptr) root->Set(Flag::AcceptsDroppedFiles);

  YControl* paneParent = this;
  if ((options & NoTree) == 0) {
    splitter = new YSplitter(this, YString("splitter"), false);
    splitter->SetDimensions(2, 1);
    splitter->Set(Flag::UseParentHelp);
    SetClientControl(splitter);
    paneParent = splitter;
  }

  tree = new YDirectoryTree(paneParent, YString("DirectoryTree"), rootPath, false, (options & LoadSettings) != 0);
  if ((options & PaneCaptions) != 0) {
    tree->SetCaption(YString("Directory tree"), PaneCaptionType);
  }
  tree->SelectionChanged.AddHandler(this, &YFileSelector::OnTreeSelection);
  tree->Set(Flag::UseParentHelp);
  tree->minVisibleRows = PaneMinVisibleRows;
  if ((options & TreeButtons) != 0) tree->BuildButtons(nullptr, false);

  const bool oneExtension = (options & NoIconsForOneExtension) != 0 && HoldsOneExtension(filters);
  const bool icons = (options & FileIcons) != 0 && !oneExtension;
  list = new YFileList(paneParent, YString("FileList"), false, icons);
  if ((options & PaneCaptions) != 0) {
    list->SetCaption(YString("Available files"), PaneCaptionType);
  }
  list->Set(Flag::UseParentHelp);
  list->minVisibleRows = PaneMinVisibleRows;
  list->onDoubleClick.AddHandler(this, &YFileSelector::OnFileDoubleClick);
  if ((options & FileButtons) != 0) list->AddFileButtons(nullptr, false);
  list->onClick.AddHandler(this, &YFileSelector::OnFileClick);
  list->SelectionChanged.AddHandler(this, &YFileSelector::OnListSelection);

  if ((options & WalkButtons) != 0) {
    auto* row = new YSideLayout(list, YSideLayout::Top);
    new YOccupyBorderLayout(list, 0, 5, 0, 0);
    struct Walk {
      const char* Name;
      int32_t Icon;
      YButton** Made;
    };
    const Walk walks[] = {{"Previous", PreviousIcon, &previousButton},
                          {"Random", RandomIcon, &randomButton},
                          {"Next", NextIcon, &nextButton}};
    for (const Walk& walk : walks) {
      auto* button = new YButton(list, YString::FromCString(walk.Name), MakeStdIconCaption(walk.Icon, WalkIconFlags));
      button->onButtonClick.AddHandler(this, &YFileSelector::OnWalkButton);
      row->AddControl(button);
      *walk.Made = button;
    }
  }

  if ((options & NoTree) != 0) {
    tree->SetVisible(false);
    SetClientControl(list);
  } else {
    splitter->SetCell(0, 0, tree);
    splitter->SetCell(1, 0, list);
  }

  try {
    YFile::CreateFullPath(rootPath);
  } catch (const YException&) {
  } catch (...) {
    YFormat text = YFormat::FromLiteral("SYSTEM EXCEPTION! {0}");
    YString operation("YFileSelector::YFileSelector create root path ");
    operation.Append(rootPath);
    text << operation;
    ReportSystemException(YString(text.GetText()));
  }
  UpdateFileList(YString());
}

YFileSelector::~YFileSelector() = default;

// ---- the control operations ----

void YFileSelector::UpdateRectangles() {
  YPanel::UpdateRectangles();
  tree->colorize = colorize;
  list->colorize = colorize;
}

void YFileSelector::StoreInfo(YXmlNode& node) {
  YPanel::StoreInfo(node);
  node.SetAttribute(YHashedName::FromAscii("controlname"), YVariant(YString("File selector")));
  node.SetAttribute(YHashedName::FromAscii("control"), YVariant(YString::FromCString(SelectorHelpText)));
}

bool YFileSelector::AcceptFiles(const YStringArray& files) {
  if (files.IsEmpty() || !IsEffectivelyEnabled()) return false;
  return YGuard("YFileSelector::AcceptFiles", false, [&] {
    ShowFile(files[0]);
    return true;
  });
}

void YFileSelector::LoadState(const YXmlNode& node) {
  const bool listSaves = list->Has(Flag::EnableSaveState);
  list->Clear(Flag::EnableSaveState);
  YPanel::LoadState(node);
  list->Set(Flag::EnableSaveState, listSaves);
  UpdateFileList(YString());
  const bool treeSaves = tree->Has(Flag::EnableSaveState);
  tree->Clear(Flag::EnableSaveState);
  YPanel::LoadState(node);
  tree->Set(Flag::EnableSaveState, treeSaves);
}

// ---- the selector's operations ----

YString YFileSelector::GetCurrentDirectory() const {
  const YDirectoryTreeNode* node = tree->GetSelected();
  if (node == nullptr) node = tree->GetRoot();
  return node != nullptr ? node->GetPath() : YString();
}

void YFileSelector::UpdateFileList(const YString& fileName) {
  const YString folder = GetCurrentDirectory();
  bool listed = false;
  if (YFile::IsDirectory(folder)) {
    // A folder that vanished or cannot be read since the test counts as
    // missing: the list is disabled, as for a folder that is not there.
    listed = YGuard("YFileSelector::UpdateFileList", false, [&] {
      list->SetDirectory(folder, filters);
      return true;
    });
  }
  if (!listed) {
    list->Enable(false);
    list->GetItems()->Clear();
    return;
  }
  list->Enable(true);
  if (!fileName.IsEmpty()) SelectFile(fileName);
}

bool YFileSelector::SelectFile(const YString& fileName) {
  YListItemArray& items = *list->GetItems();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    if (items.GetItem(i)->CompareName(fileName) == 0) {
      list->SelectItem(i, false);
      return true;
    }
  }
  return false;
}

void YFileSelector::SetRootPath(const YString& path, bool captionIsPath) {
  const YDirectoryTreeNode* rootNode = tree->GetRoot();
  if (rootNode != nullptr && SameTextLoosely(rootNode->GetPath(), path)) return;
  tree->SetRoot(path, false, captionIsPath);
  UpdateFileList(YString());
}

void YFileSelector::ShowPath(const YString& relativePath, const YString& fileName) {
  YDirectoryTreeNode* selected = tree->GetSelected();
  const YString current = selected != nullptr ? selected->GetRelativePath() : YString();
  if (SameTextLoosely(current, relativePath)) {
    SelectFile(fileName);
    return;
  }
  // The deepest existing folder on the way, opened to and selected quietly.
  tree->SelectPath(relativePath, false);
  UpdateFileList(fileName);
}

void YFileSelector::ShowFile(const YString& path) {
  YString folder = path;
  YString name;
  if (!YFile::IsDirectory(path)) {
    name = YFile::GetFileName(path);
    folder = YFile::GetPath(path);
  }
  const YDirectoryTreeNode* rootNode = tree->GetRoot();
  const YString rootPath = rootNode != nullptr ? rootNode->GetPath() : YString();
  ShowPath(rootPath.IsEmpty() ? folder : YFile::GetRelativePath(folder, rootPath), name);
}

void YFileSelector::SetFilterList(const YFileFilterList* filterList) {
  filters = filterList;
  UpdateFileList(IsCurrentEntryFile() ? GetCurrentEntryName() : YString());
}

void YFileSelector::GetSelectedFiles(YStringArray& paths) {
  const int32_t before = paths.GetCount();
  YListItemArray& items = *list->GetItems();
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    if ((list->GetItemState(i) & 8) != 0)
      paths.Add(YFile::CombinePath(list->GetFolder(), items.GetItem(i)->GetName()));
  }
  if (paths.GetCount() != before) return;
  const YString current = list->GetCurrentFilePath();
  if (!current.IsEmpty()) paths.Add(current);
}

bool YFileSelector::IsCurrentEntryFile() {
  const YFileListItem* item = list->GetCurrentItem();
  return item != nullptr && !item->isDirectory;
}

YString YFileSelector::GetCurrentEntryName() {
  const YFileListItem* item = list->GetCurrentItem();
  return item != nullptr ? item->name : YString();
}

void YFileSelector::PostChosen() {
  PostControlChange();
  FileChosen.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}

void YFileSelector::Step(int32_t step) {
  const int32_t count = list->GetCount();
  if (count <= 1) return;
  const int32_t current = list->GetCurrentItem() != nullptr ? list->GetCurrent() : -1;
  int32_t index = current < 0 && step > 0 ? 0 : current + step;
  if (index < 0) index = 0;
  if (index > count - 1) index = count - 1;
  list->SetSelectedIndex(index, false);
  PostChosen();
}

void YFileSelector::SelectRandomFile() {
  const int32_t count = list->GetCount();
  if (count <= 1) return;
  const uint32_t r = YRandom::Next();
  const int32_t index = r < uint32_t(count) ? int32_t(r) : int32_t(r % uint32_t(count));
  list->SetSelectedIndex(index, true);
  PostChosen();
}

// ---- handlers ----

void YFileSelector::OnTreeSelection(YEventArgs* /*args*/) {
  UpdateFileList(YString());
  DirectoryChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  PostControlChange();
}

void YFileSelector::OnListSelection(YEventArgs* /*args*/) { PostControlChange(); }

void YFileSelector::OnFileClick(YControlPointArgs* /*args*/) {
  FileClicked.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

void YFileSelector::OnFileDoubleClick(YControlPointArgs* /*args*/) {
  const YFileListItem* item = list->GetCurrentItem();
  if (item == nullptr) return;
  if (!item->isDirectory) {
    FileChosen.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
    return;
  }
  const YDirectoryTreeNode* selected = tree->GetSelected();
  const YString folder = selected != nullptr ? selected->GetRelativePath() : YString();
  ShowPath(YFile::CombinePath(folder, item->name), YString());
}

void YFileSelector::OnWalkButton(YButtonClickArgs* args) {
  if (args->Button == randomButton) {
    SelectRandomFile();
  } else {
    Step(args->Button == previousButton ? -1 : 1);
  }
}
