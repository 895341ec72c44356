// The file list of the file selector: listing a folder through a filter
// list, the natural order with folders last, the rows' captions, and the
// Rename and Delete commands on the current file.

#include "gui/selector/YFileListControl.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "core/YStringCompare.h"
#include "gui/selector/YDirectoryCommands.h"
#include "gui/selector/YDirectorySort.h"
#include "graphics/icons/YDirectoryIcon.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YXmlEntities.h"

namespace {

// Captions of one line, centred; rows add the 0x10 flag.
constexpr uint8_t FileCaptionFlags = 24;
constexpr uint8_t FileRowFlag = 0x10;

YControl* MakeFileList(YControl* parent) { return new YFileList(parent, YString(), false, true); }

YCaptionRef MakeMarkupCaption(const YString& markup) {
  YCaptionRef caption;
  caption.Edit().SetFormattedText(markup);
  return caption;
}

}  // namespace

void RegisterFileListMaker() { SetGuiControlMaker(YTextView("filelistbox"), &MakeFileList); }

// ---- entries ----

YFileListItem::YFileListItem(const YString& itemName, const YString& shownText, bool folder)
    : name(itemName), displayText(shownText), isDirectory(folder) {}

YCaptionRef YFileListItem::GetCaption(YControl* /*list*/, uint8_t /*state*/) {
  if (caption.Get() == nullptr) caption = MakeCaption();
  return caption;
}

YCaptionRef YFileListItem::MakeCaption() const {
  YCaptionRef made(displayText, FileCaptionFlags);
  YCaption& edited = made.Edit();
  if (icon != nullptr) {
    edited.SetBitmap(icon);
  } else if (bitmap.GetWidth() > 0 && bitmap.GetHeight() > 0) {
    edited.SetBitmap(const_cast<YBitmap*>(&bitmap));
  } else if (isDirectory) {
    edited.SetIcon(YFileList::FolderIcon);
  }
  edited.TextLayoutFlags = uint8_t(edited.TextLayoutFlags | FileRowFlag);
  return made;
}

int32_t YFileListItem::CompareName(const YString& text) const { return CompareNatural(name, text); }

// ---- the list ----

YFileList::YFileList(YControl* parent, const YString& name, bool withDirectories, bool withIcons)
    : YListBox(parent, name), listDirectories(withDirectories), showIcons(withIcons) {
  items = new YListItemArray(true);
  SetSource(items, true);
  SetOption(OwnsSource, true);
  SetOption(ComputeColumns, true);
  if (showIcons && itemHeight <= IconRowHeight - 1) {
    itemHeight = IconRowHeight;
    if (root != nullptr && root->Has(Flag::LaidOut)) Refresh();
  }
}

YFileList::~YFileList() = default;

bool YFileList::OnDeleteKey() {
  DeleteCurrentFile();
  return true;
}

bool YFileList::GetSingleExtension(YString& extension) const {
  if (filters == nullptr) return false;
  int32_t total = 0;
  for (int32_t row = 0; row < filters->GetCount(); ++row) {
    const YStringArray& extensions = filters->GetExtensions(row);
    if (total == 0 && extensions.GetCount() > 0) extension = extensions[0];
    total += extensions.GetCount();
  }
  return total == 1;
}

YString YFileList::GetDisplayText(const YFileListItem& item) const {
  YString extension;
  if (item.isDirectory || !GetSingleExtension(extension)) return item.name;
  return YFile::GetFileTitle(item.name);
}

void YFileList::SortItems() {
  StableMergeSortPointers(items->items, [](const YListItem* a, const YListItem* b) {
    const auto* left = static_cast<const YFileListItem*>(a);
    const auto* right = static_cast<const YFileListItem*>(b);
    if (left->isDirectory != right->isDirectory) return !left->isDirectory;
    return CompareNatural(left->displayText, right->displayText) < 0;
  });
}

void YFileList::SetDirectory(const YString& folderPath, const YFileFilterList* filterList) {
  folder = folderPath;
  filters = filterList;
  items->Clear();
  if (listDirectories) {
    YStringArray names;
    YFile::GetFileList(true, false, folder, folder, false, names);
    for (const YString& entry : names) {
      auto* item = new YFileListItem(entry, entry, true);
      item->icon = GetDirectoryIcon(YFile::CombinePath(folder, entry));
      items->Add(item);
    }
  }
  YStringArray names;
  YFile::GetFileList(false, true, folder, folder, false, names, filters);
  for (const YString& entry : names) {
    auto* item = new YFileListItem(entry, YString(), false);
    item->displayText = GetDisplayText(*item);
    if (showIcons) item->icon = GetDirectoryIcon(YFile::CombinePath(folder, entry));
    items->Add(item);
  }
  SortItems();
  Refresh();
}

YFileListItem* YFileList::GetCurrentItem() { return static_cast<YFileListItem*>(ItemAt(GetCurrent())); }

YString YFileList::GetCurrentFilePath() {
  const YFileListItem* item = GetCurrentItem();
  if (item == nullptr || item->isDirectory || item->name.IsEmpty()) return YString();
  return YFile::CombinePath(folder, item->name);
}

void YFileList::DeleteCurrentFile() {
  const YString path = GetCurrentFilePath();
  YFileListItem* item = GetCurrentItem();
  const YString shown = EscapeXmlText(item != nullptr ? item->displayText : YString());
  const char* pattern =
      YFile::IsDirectory(path)
          ? "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
            "subdirectories?"
          : "Are you sure you want to delete the file?<p><p singleline=1><cred>{0}</cred>";
  if (!AskYesNoQuestion(this, MakeMarkupCaption((YFormat::FromLiteral(pattern) << shown).GetText()), false)) return;
  try {
    YFile::Delete(path);
    const int32_t index = items->IndexOf(item);
    if (index >= 0) {
      items->items.RemoveAt(index);
      delete item;
    }
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), FileCaptionFlags));
  }
  Refresh();
}

void YFileList::RenameCurrentFile() {
  const YString path = GetCurrentFilePath();
  YFileListItem* item = GetCurrentItem();
  YString text = item != nullptr ? item->displayText : YString();
  const char* pattern = YFile::IsDirectory(path) ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to";
  if (!EditDialog(this, (YFormat::FromLiteral(pattern) << text).GetText(), text)) return;
  if (!TrimTypedName(text, false)) {
    ShowErrorMessage(this, YCaptionRef(MakeInvalidNameMessage(text), FileCaptionFlags));
    return;
  }
  YString extension;
  if (GetSingleExtension(extension)) {
    text.Append(u'.');
    text.Append(extension.View());
  }
  try {
    YFile::Rename(path, YFile::CombinePath(YFile::GetPath(path), text));
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), FileCaptionFlags));
    return;
  }
  if (item == nullptr) return;
  item->name = text;
  item->displayText = GetDisplayText(*item);
  item->ForgetCaption();
  SortItems();
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    if (items->GetItem(i)->CompareName(text) != 0) continue;
    SelectItem(i, false);
    break;
  }
  Refresh();
}

void YFileList::AddFileButtons(YLayout* layout, bool flat) {
  if (layout == nullptr) layout = new YSideLayout(this, YSideLayout::Bottom);
  YButton* rename =
      AddSelectorButton(this, layout, YString("rename"), YCaptionRef(YString("Rename"), FileCaptionFlags), flat);
  rename->onButtonClick.AddHandler(this, &YFileList::OnButtonClicked);
  renameButton = rename;
  YButton* remove =
      AddSelectorButton(this, layout, YString("delete"), YCaptionRef(YString("Delete"), FileCaptionFlags), flat);
  remove->onButtonClick.AddHandler(this, &YFileList::OnButtonClicked);
  deleteButton = remove;
}

void YFileList::OnButtonClicked(YButtonClickArgs* args) {
  if (args->Button == renameButton) RenameCurrentFile();
  if (args->Button == deleteButton) DeleteCurrentFile();
}
