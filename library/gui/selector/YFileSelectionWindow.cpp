#include "gui/selector/YFileSelectionWindow.h"

#include <algorithm>

#include "core/YFormat.h"
#include "core/YNumberText.h"
#include "core/YStringArray.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/selector/YFileListControl.h"
#include "gui/selector/YFileSelector.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YStatic.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YXmlEntities.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t LineFlags = 24;
constexpr int32_t MinimalWidth = 600;
constexpr int32_t PaneRows = 16;
constexpr int32_t BoxBorder = 4;
constexpr int32_t ButtonHeight = 24;
constexpr int32_t LocateWidth = 50;


YString Text(const char* text) { return YString::FromCString(text); }

YHashedName StateKey(const char* text) { return YHashedName::FromAscii(text); }

// The saved attribute's text; false when the state has none.
bool ReadSaved(const YXmlNode& node, const char* key, YString& value) {
  if (node.FindAttribute(StateKey(key)) == nullptr) return false;
  value = node.GetAttributeText(StateKey(key), YString());
  return true;
}

YButton* MakeTextButton(YControl* window, const char* name, const char* text) {
  auto* button = new YButton(window, Text(name), YCaptionRef(Text(text), LineFlags));
  button->minClientSize.Y = std::max(button->minClientSize.Y, ButtonHeight);
  return button;
}

const char WindowHelp[] = "<name>File selection window</name> serves to select a file to save or load data.";
const char PathHelp[] = "<name>Path</name> contains the current path.";
const char LocateHelp[] =
    "<name><img icon=search> Locate</name> button shows the selected folder in system explorer/finder.";
const char FileNameHelp[] = "<name>Filename</name> contains the current filename into which to save data.";
const char FilterHelp[] =
    "<name>Filter</name> button changes the current filter, which modifies the set of files shown in the file "
    "list based on their extension.";

}  // namespace

YFileSelectionWindow::YFileSelectionWindow(YControl* parent, const YString& identifier, bool saveMode,
                                           const YString& title, const YFileFilterList* filterList,
                                           const YString& rootPath, uint16_t selectorOptions)
    : YControl(GetDesktopControl(parent), YString("File_").Append(identifier)), filters(filterList) {
  CreateWindow(parent, title, false, YPoint{}, YPoint{}, false);
  captionText = title;
  Clear(Flag::SaveSubControlState);
  Set(Flag::SaveStateOnlyIfAccepted);
  mode = uint8_t((saveMode ? SaveMode : 0) | ConfirmOverwrite);
  minClientSize.X = MinimalWidth;
  helpText = Text(WindowHelp);

  // The path row.
  auto* top = new YSideLayout(this, YSideLayout::Top);
  pathBox = new YEditControl(this, Text("path"), YString(), false);
  pathBox->helpText = Text(PathHelp);
  AddControlWithLabel(this, Text("Path"), pathBox);
  pathBox->layoutRatio.X = 100;
  pathBox->layoutBorder.Y = BoxBorder;
  pathBox->onEnter.AddHandler(this, &YFileSelectionWindow::OnPathEntered);
  if ((selectorOptions & YFileSelector::NoTree) == 0) {
    locateButton = new YButton(this, YString(), MakeStdIconCaption(LocateIcon, LineFlags));
    locateButton->layoutRatio.X = 0;
    locateButton->minClientSize.X = LocateWidth;
    locateButton->helpText = Text(LocateHelp);
    locateButton->onButtonClick.AddHandler(this, &YFileSelectionWindow::OnLocate);
    top->AddControl(locateButton);
  } else {
    pathBox->SetVisible(false);
  }

  // The selector fills the window.
  selector = new YFileSelector(this, Text("fileselector"), rootPath, filters, selectorOptions);
  selector->tree->minVisibleRows = PaneRows;
  selector->list->minVisibleRows = PaneRows;
  SetClientControl(selector);
  selector->DirectoryChanged.AddHandler(this, &YFileSelectionWindow::OnDirectoryChanged);
  selector->FileClicked.AddHandler(this, &YFileSelectionWindow::OnFileClicked);
  selector->FileChosen.AddHandler(this, &YFileSelectionWindow::OnFileChosen);

  YStatic* fileNameLabel = nullptr;
  if (saveMode) {
    fileNameLabel = new YStatic(this, Text("filenamelabel"), YCaptionRef(Text("Filename"), LineFlags), false);
    fileNameLabel->layoutRatio.X = 0;
    fileNameBox = new YEditControl(this, Text("filename"), YString(), false);
    fileNameBox->layoutBorder = YPoint{BoxBorder, BoxBorder};
    fileNameBox->helpText = Text(FileNameHelp);
  }

  if (filters != nullptr && filters->GetCount() > 1) {
    filterButton = MakeTextButton(this, "filter", "Filter");
    filterButton->helpText = Text(FilterHelp);
    filterButton->onButtonClick.AddHandler(this, &YFileSelectionWindow::OnFilterButton);
    ApplyFilter();
  } else {
    selector->UpdateFileList(YString());
  }

  customPanel = new YPanel(this, Text("custom"), false);
  okButton = MakeTextButton(this, "ok", "Ok");
  okButton->MakeDefault();
  okButton->onButtonClick.AddHandler(this, &YFileSelectionWindow::OnOk);
  cancelButton = MakeTextButton(this, "cancel", "Cancel");
  cancelButton->modalValue = YButton::ResultCancel;

  // Stacked from the bottom edge upwards.
  auto* buttons = new YSideLayout(this, YSideLayout::Bottom);
  buttons->AddControl(okButton);
  buttons->AddControl(cancelButton);
  (new YSideLayout(this, YSideLayout::Bottom))->AddControl(customPanel);
  if (filterButton != nullptr) (new YSideLayout(this, YSideLayout::Bottom))->AddControl(filterButton);
  if (saveMode) {
    auto* nameRow = new YSideLayout(this, YSideLayout::Bottom);
    nameRow->AddControl(fileNameLabel);
    nameRow->AddControl(fileNameBox);
    fileNameBox->SetFocus();
  } else {
    selector->list->SetFocus();
  }
  UpdatePathBox();
}

YFileSelectionWindow::~YFileSelectionWindow() {
  YPopupMenu* menu = filterMenu;
  filterMenu = nullptr;
  delete menu;
}

// ---- names ----

bool YFileSelectionWindow::GetSingleExtension(YString& extension) const {
  if (filters == nullptr || filterIndex < 0 || filterIndex >= filters->GetCount()) return false;
  const YStringArray& extensions = filters->GetExtensions(filterIndex);
  if (extensions.GetCount() != 1 || extensions[0].IsEmpty()) return false;
  extension = extensions[0];
  return true;
}

YString YFileSelectionWindow::GetFileName() {
  if (fileNameBox == nullptr) return selector->IsCurrentEntryFile() ? selector->GetCurrentEntryName() : YString();
  YString name = fileNameBox->GetText();
  YString extension;
  // A typed name that ends in the extension already keeps it as typed
  // ("shot.png" does not become "shot.png.png").
  if (GetSingleExtension(extension) && ShortenName(name).GetLength() == name.GetLength())
    name.Append(u'.').Append(extension);
  return name;
}

YString YFileSelectionWindow::GetChosenPath() {
  return YFile::CombinePath(selector->GetCurrentDirectory(), GetFileName());
}

YString YFileSelectionWindow::ShortenName(const YString& name) const {
  YString extension;
  if (!GetSingleExtension(extension)) return name;
  const YString own = YFile::GetExtension(name);
  if (own.GetLength() != extension.GetLength() || own.CompareNoCaseNoAccents(0, extension, 0, INT32_MAX) != 0)
    return name;
  // What StripExtension leaves: the name without "." and the extension.
  return name.Mid(0, name.GetLength() - own.GetLength() - 1);
}

bool YFileSelectionWindow::IsUsable(const YString& path) const {
  if ((mode & SaveMode) != 0) {
    YString name = fileNameBox != nullptr ? ShortenName(fileNameBox->GetText()) : YString();
    name.TrimLeft();
    name.TrimRight();
    const YString folder = selector->GetCurrentDirectory();
    return !name.IsEmpty() && !folder.IsEmpty() && YFile::IsDirectory(folder) && !YFile::IsDirectory(path);
  }
  // Only a regular file may be opened for reading: a FIFO or a device
  // would block the GUI thread in its reader.
  return YFile::IsRegularFile(path);
}

void YFileSelectionWindow::CopyFileNameFromList() {
  if (fileNameBox == nullptr) return;
  const YString name = selector->IsCurrentEntryFile() ? selector->GetCurrentEntryName() : YString();
  fileNameBox->SetText(ShortenName(name));
  fileNameBox->SetSelection(0, YEditControl::SelectAllEnd);
}

void YFileSelectionWindow::SetFileName(const YString& fileName, bool fromSavedState) {
  selector->SelectFile(fileName);
  selector->Set(Flag::EnableSaveState, !fromSavedState);
  if (fileNameBox == nullptr) return;
  fileNameBox->SetText(ShortenName(fileName));
  fileNameBox->SetSelection(0, YEditControl::SelectAllEnd);
}

// ---- navigation ----

void YFileSelectionWindow::ShowFromRoot(const YString& relativePath, bool fromSavedState) {
  const YString rootPath = selector->tree->GetNodePath(nullptr);
  const YString target = rootPath.IsEmpty() ? relativePath : YFile::CombinePath(rootPath, relativePath);
  if (!YFile::IsDirectory(target)) return;
  selector->ShowPath(relativePath, YString());
  UpdatePathBox();
  pathBox->Set(Flag::EnableSaveState, !fromSavedState);
}

void YFileSelectionWindow::UpdatePathBox() {
  const YDirectoryTreeNode* node = selector->tree->GetSelected();
  pathBox->SetText(node != nullptr ? node->GetRelativePath() : YString());
}

void YFileSelectionWindow::OnPathEntered(YEventArgs* /*args*/) {
  const YString typed = pathBox->GetText();
  const YString rootPath = selector->tree->GetNodePath(nullptr);
  // Under a folder root a typed path is taken relative to it; an absolute
  // one inside the root is made relative first.
  if (rootPath.IsEmpty()) {
    ShowFromRoot(YFile::MakeAbsolute(typed), false);
  } else if (!typed.IsEmpty() && typed[0] == u'/') {
    ShowFromRoot(YFile::GetRelativePath(YFile::MakeAbsolute(typed), rootPath), false);
  } else {
    ShowFromRoot(typed, false);
  }
}

void YFileSelectionWindow::OnDirectoryChanged(YEventArgs* /*args*/) { UpdatePathBox(); }

void YFileSelectionWindow::OnLocate(YButtonClickArgs* /*args*/) { YFile::ExecuteWWW(selector->GetCurrentDirectory()); }

// ---- the filter ----

YString YFileSelectionWindow::GetFilterLabel(int32_t row) const {
  if (filters == nullptr || row < 0 || row >= filters->GetCount()) return YString();
  YString joined;
  const YStringArray& extensions = filters->GetExtensions(row);
  for (int32_t i = 0; i < extensions.GetCount(); ++i) {
    if (i > 0) joined.Append(u';');
    joined.Append(extensions[i]);
  }
  if (joined.IsEmpty()) return YString((YFormat::FromLiteral("{0}") << filters->GetLabel(row)).GetText());
  return YString((YFormat::FromLiteral("{0} ({1})") << filters->GetLabel(row) << joined).GetText());
}

void YFileSelectionWindow::ApplyFilter() {
  if (filterButton == nullptr) return;
  auto chosen = std::make_unique<YFileFilterList>();
  YString extensions;
  const YStringArray& rowExtensions = filters->GetExtensions(filterIndex);
  for (int32_t i = 0; i < rowExtensions.GetCount(); ++i) {
    if (i > 0) extensions.Append(u';');
    extensions.Append(rowExtensions[i]);
  }
  chosen->Add(filters->GetLabel(filterIndex), extensions);
  selector->SetFilterList(chosen.get());
  currentFilter = std::move(chosen);
  filterButton->SetVisible(true);
  filterButton->SetCaption(YCaptionRef(GetFilterLabel(filterIndex), LineFlags));
}

void YFileSelectionWindow::OnFilterButton(YButtonClickArgs* /*args*/) {
  if (filters == nullptr || filters->GetCount() <= 1) return;
  YPopupMenu* old = filterMenu;
  filterMenu = nullptr;
  delete old;
  filterMenu = new YPopupMenu(this, Text("FilterMenu"));
  filterMenu->onWindowClosed.AddHandler(this, &YFileSelectionWindow::OnFilterChosen);
  filterMenu->onDestroy.AddHandler(this, &YFileSelectionWindow::OnFilterMenuDestroyed);
  for (int32_t row = 0; row < filters->GetCount(); ++row)
    filterMenu->AddItem(new YMenuItem(YCaptionRef(GetFilterLabel(row), LineFlags), row));
  filterMenu->Open();
}

void YFileSelectionWindow::OnFilterMenuDestroyed(YEventArgs* /*args*/) { filterMenu = nullptr; }

void YFileSelectionWindow::OnFilterChosen(YEventArgs* /*args*/) {
  if (filterMenu == nullptr || filters == nullptr) return;
  const int64_t chosen = filterMenu->resultId;
  if (chosen < 0 || chosen >= filters->GetCount()) return;
  filterIndex = int32_t(chosen);
  ApplyFilter();
}

// ---- closing ----

void YFileSelectionWindow::OnOk(YButtonClickArgs* /*args*/) {
  const YString path = GetChosenPath();
  if (IsUsable(path)) {
    ExecuteOnChange();
    Close(YButton::ResultOk);
    return;
  }
  ShowInformationMessage(this, YCaptionRef(Text("You have to select a file."), LineFlags));
}

void YFileSelectionWindow::Close(int32_t result) {
  if (result == YButton::ResultOk && (mode & (SaveMode | ConfirmOverwrite)) == (SaveMode | ConfirmOverwrite)) {
    const YString path = GetChosenPath();
    if (YFile::Exists(path)) {
      YCaptionRef question;
      if (selector->list->IsMultiSelect()) {
        question = YCaptionRef(Text("Are you sure you want to rewrite selected files?"), LineFlags);
      } else {
        YFormat text =
            YFormat::FromLiteral("Are you sure you want to rewrite the file?<p><p singleline=1><cred>{0}</cred>");
        text << EscapeXmlText(path);
        question.Edit().SetFormattedText(YString(text.GetText()));
      }
      if (!AskYesNoQuestion(this, question, false)) return;
    }
  }
  CloseWindow(result);
}

void YFileSelectionWindow::OnFileClicked(YEventArgs* /*args*/) {
  if (selector->IsCurrentEntryFile()) CopyFileNameFromList();
}

void YFileSelectionWindow::OnFileChosen(YEventArgs* /*args*/) {
  YFileListItem* item = selector->list->GetCurrentItem();
  if (item == nullptr) return;
  if (item->isDirectory) {
    const YDirectoryTreeNode* node = selector->tree->GetSelected();
    ShowFromRoot(YFile::CombinePath(node != nullptr ? node->GetRelativePath() : YString(), item->name), false);
    return;
  }
  CopyFileNameFromList();
  PostControlChange();
  FileChosen.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
  if ((mode & StayOpenOnDoubleClick) != 0) return;
  if ((mode & SaveMode) == 0 && !IsUsable(GetChosenPath())) {
    ShowInformationMessage(this, YCaptionRef(Text("You have to select a file."), LineFlags));
    return;
  }
  Close(YButton::ResultOk);
}

// ---- state ----

bool YFileSelectionWindow::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  selector->SaveState(node.GetOrAddSubItem(Text("Selector")));
  customPanel->SaveState(node.GetOrAddSubItem(Text("Custom")));
  if (filters != nullptr && filters->GetCount() > 1) node.SetAttribute(StateKey("filterindex"), YVariant(filterIndex));
  if (selector->rootWasEmpty) node.SetAttribute(StateKey("RootPath"), YVariant(selector->tree->GetNodePath(nullptr)));
  const YDirectoryTreeNode* selected = selector->tree->GetSelected();
  node.SetAttribute(StateKey("Path"), YVariant(selected != nullptr ? selected->GetRelativePath() : YString()));
  node.SetAttribute(StateKey("FileName"), YVariant(GetFileName()));
  return true;
}

void YFileSelectionWindow::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (selector->Has(Flag::EnableSaveState)) {
    if (const YXmlNode* saved = node.FindSubItem(Text("Selector"))) selector->LoadState(*saved);
  }
  if (const YXmlNode* custom = node.FindSubItem(Text("Custom"))) customPanel->LoadState(*custom);
  YString saved;
  if (filters != nullptr && filters->GetCount() > 1 && ReadSaved(node, "filterindex", saved)) {
    const int32_t index = ReadInteger<int32_t>(saved);
    // A damaged or foreign state file may name a row that is not there.
    if (index >= 0 && index < filters->GetCount()) {
      filterIndex = index;
      ApplyFilter();
    }
  }
  if (fileNameBox != nullptr) selector->SelectFile(GetFileName());
  if (pathBox->Has(Flag::EnableSaveState)) {
    if (selector->rootWasEmpty && ReadSaved(node, "RootPath", saved)) selector->SetRootPath(saved, true);
    if (ReadSaved(node, "Path", saved)) ShowFromRoot(saved, true);
  }
  if (selector->Has(Flag::EnableSaveState) && ReadSaved(node, "FileName", saved)) SetFileName(saved, true);
}
