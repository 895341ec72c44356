// The directory tree's menus of drives and favourite folders, and the
// per-user favourites file "FavouritePaths.xml": a root element with one
// "Path" element per favourite, in the order they were added (the menu
// sorts). It is written after every add and remove through the file
// stream's safe save, so that a failed write leaves the old file, in the
// writer's compact layout: each "Path" on a line of its own with its text
// in one piece, so that any XML reader reads back the path exactly, at any
// length (the indented layout breaks long texts at a blank and sets them
// between line feeds and tabs). Our XML reader collapses blanks in element
// text, so a path that would not come back from its text is also stored
// exactly in the element's "Exact" attribute (our reader keeps an
// attribute's blanks), which reading prefers.

#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YPopupMenu.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YXmlDocument.h"

namespace {

constexpr uint8_t MessageFlags = 24;
constexpr int32_t DriveIcon = 44;
constexpr int32_t FavouriteIcon = 42;
constexpr int32_t AddIcon = 12;
constexpr int32_t RemoveIcon = 13;
constexpr char RootName[] = "FavouritePaths";
constexpr char PathName[] = "Path";
constexpr char ExactPathName[] = "Exact";

bool IsPathItem(const YXmlNode& node) { return CompareNoCase(node.GetName(), YTextView(PathName)) == 0; }

// True when the reader gives the text back from an element's value: no
// blank but single spaces between other characters.
bool SurvivesElementText(const YString& text) {
  const int32_t length = text.GetLength();
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] > 32) continue;
    if (text[i] != u' ' || i == 0 || i == length - 1 || text[i + 1] <= 32) return false;
  }
  return true;
}

YString GetStoredPath(const YXmlNode& item) {
  const YXmlAttribute* exact = item.FindAttribute(YHashedName::FromAscii(ExactPathName));
  return exact != nullptr ? exact->GetValue().ToString() : item.GetValue().ToString();
}

void AddPathItem(YXmlNode& document, const YString& path) {
  YXmlNode& item = document.AddSubItem(YString(PathName));
  item.SetValue(YVariant(path));
  if (!SurvivesElementText(path)) item.SetAttribute(YHashedName::FromAscii(ExactPathName), YVariant(path));
}

bool SamePathText(const YString& a, const YString& b) {
  return a.GetLength() == b.GetLength() && a.CompareNoCaseNoAccents(0, b, 0, a.GetLength()) == 0;
}

// The first "Path" of the text: the exact text first, then the same text
// without regard to case and accents (as adding compares), so that a path
// stored in other letters is found too.
YXmlNode* FindPathItem(const YXmlNode& document, const YString& path) {
  for (YXmlNode* item = document.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (IsPathItem(*item) && GetStoredPath(*item) == path) return item;
  }
  for (YXmlNode* item = document.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (IsPathItem(*item) && SamePathText(GetStoredPath(*item), path)) return item;
  }
  return nullptr;
}

void ShowMessage(YControl* parent, const YString& text, bool error) {
  if (error) {
    ShowErrorMessage(parent, YCaptionRef(text, MessageFlags));
  } else {
    ShowInformationMessage(parent, YCaptionRef(text, MessageFlags));
  }
}

// Loads the favourites file into a fresh document; on failure the document
// is left empty and the message returned. Each "Path" takes its exact text
// back from "Exact", so that writing the document again keeps it.
std::unique_ptr<YXmlNode> LoadDocument(YString& failure) {
  auto document = std::make_unique<YXmlNode>(YString(RootName));
  try {
    LoadFromFile(*document, YDirectoryTree::GetFavouritesPath());
  } catch (const YException& error) {
    failure = error.GetMessage();
    document = std::make_unique<YXmlNode>(YString(RootName));
  }
  for (YXmlNode* item = document->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (IsPathItem(*item)) item->SetValue(YVariant(GetStoredPath(*item)));
  }
  return document;
}

// Writes the document over the favourites file; a failure is shown and the
// old file stays.
void SaveDocument(YControl* parent, const YXmlNode& document) {
  try {
    SaveXmlTextToFile(document, YDirectoryTree::GetFavouritesPath(), false, true);
  } catch (const YException& error) {
    ShowMessage(parent, error.GetMessage(), true);
  }
}

}  // namespace

YString YDirectoryTree::GetFavouritesPath() {
  return YDataFolders::GetDataPath_File_User(YString(FavouritesFileName), false);
}

void YDirectoryTree::LoadFavourites(YStringArray& paths) {
  YString failure;
  const auto document = LoadDocument(failure);
  for (const YXmlNode* item = document->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (IsPathItem(*item)) paths.Add(GetStoredPath(*item));
  }
}

// ---- the menus ----

YPopupMenu* YDirectoryTree::NewPopupMenu() {
  YPopupMenu* old = popupMenu;
  popupMenu = nullptr;
  delete old;
  popupMenu = new YPopupMenu(this, YString());
  popupMenu->onWindowClosed.AddHandler(this, &YDirectoryTree::OnMenuClosed);
  popupMenu->onDestroy.AddHandler(this, &YDirectoryTree::OnMenuDestroyed);
  return popupMenu;
}

void YDirectoryTree::OnMenuDestroyed(YEventArgs* /*args*/) { popupMenu = nullptr; }

void YDirectoryTree::OnMenuClosed(YEventArgs* /*args*/) {
  if (popupMenu == nullptr) return;
  const int64_t id = popupMenu->resultId;
  if (id < 0 || id > RemoveFavouriteId) return;
  if (favouritesMenuOpen) {
    OnFavouriteChosen(int32_t(id));
  } else {
    OnDriveChosen(int32_t(id));
  }
}

void YDirectoryTree::ShowDrivesMenu() {
  menuPaths.Clear();
  YFile::GetDriveList(menuPaths);
  if (menuPaths.IsEmpty()) return;
  YPopupMenu* menu = NewPopupMenu();
  favouritesMenuOpen = false;
  for (int32_t i = 0; i < menuPaths.GetCount(); ++i) menu->AddItem(new YMenuItem(menuPaths[i], DriveIcon, i));
  menu->Open();
}

void YDirectoryTree::OnDriveChosen(int32_t id) {
  if (id < 0 || id >= menuPaths.GetCount()) return;
  SetRoot(YString(menuPaths[id]), true, true);
}

void YDirectoryTree::ShowFavouritesMenu() {
  YPopupMenu* menu = NewPopupMenu();
  favouritesMenuOpen = true;
  menuPaths.Clear();
  LoadFavourites(menuPaths);
  menuPaths.SortNoCase();
  for (int32_t i = 0; i < menuPaths.GetCount(); ++i) menu->AddItem(new YMenuItem(menuPaths[i], FavouriteIcon, i));
  if (!menuPaths.IsEmpty()) menu->AddSeparator();
  menu->AddItem(new YMenuItem(YString("Add selected directory to favourites"), AddIcon, AddFavouriteId));
  menu->AddItem(new YMenuItem(YString("Remove selected directory from favourites"), RemoveIcon, RemoveFavouriteId));
  menu->Open();
}

bool YDirectoryTree::RemoveFavourite(const YString& path, bool reportLoadFailure) {
  YString failure;
  const auto document = LoadDocument(failure);
  if (!failure.IsEmpty() && reportLoadFailure) ShowMessage(this, failure, true);
  YXmlNode* item = FindPathItem(*document, path);
  if (item == nullptr) return false;
  document->RemoveSubItem(item, false);
  SaveDocument(this, *document);
  return true;
}

void YDirectoryTree::OnFavouriteChosen(int32_t id) {
  const YString current = GetNodePath(GetSelected());
  if (id == AddFavouriteId) {
    for (const YString& path : menuPaths) {
      if (!SamePathText(path, current)) continue;
      ShowMessage(this, (YFormat::FromLiteral("Directory '{0}' already is in the Favourites.") << current).GetText(),
                  false);
      return;
    }
    YString failure;
    const auto document = LoadDocument(failure);
    AddPathItem(*document, current);
    SaveDocument(this, *document);
    return;
  }
  if (id == RemoveFavouriteId) {
    if (!RemoveFavourite(current, true))
      ShowMessage(this,
                  (YFormat::FromLiteral("Directory '{0}' is not present in the Favourites.") << current).GetText(),
                  false);
    return;
  }
  if (id < 0 || id >= menuPaths.GetCount()) return;
  const YString path = menuPaths[id];
  if (YFile::IsDirectory(path)) {
    SetRoot(YString(), true, true);
    SelectAbsolutePath(path, true);
    return;
  }
  const YString question =
      (YFormat::FromLiteral("Directory '{0}' doesn't exist. Do you want to remove it from the favourites?") << path)
          .GetText();
  if (AskYesNoQuestion(this, YCaptionRef(question, MessageFlags), false)) RemoveFavourite(path, true);
}
