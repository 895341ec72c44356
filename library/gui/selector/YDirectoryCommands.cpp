// The directory tree's command buttons: Create, Rename and Delete on the
// selected folder, and on the drive list the location buttons and the menus
// of drives and favourites.

#include "gui/selector/YDirectoryCommands.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YXmlEntities.h"

namespace {

// Captions of one line, centred.
constexpr uint8_t CommandCaptionFlags = 24;
constexpr int32_t DrivesIcon = 44;
constexpr int32_t FavouritesIcon = 109;
constexpr uint32_t DrivesColor = 0xff007f1bu;
constexpr uint32_t FavouritesColor = 0xff7f0000u;

struct Location {
  const char* Label;
  int32_t Kind;  // a YDataFolders kind; -1 the drive list
};
constexpr Location Locations[] = {
    {"Root", -1},
    {"Home", YDataFolders::Profile},
    {"Desktop", YDataFolders::Desktop},
    {"Documents", YDataFolders::Documents},
    {"Downloads", YDataFolders::Downloads},
};
static_assert(sizeof(Locations) / sizeof(Locations[0]) == 5);

YButton* AddCommandButton(YDirectoryTree* tree, YLayout* layout, const YString& name, const YCaptionRef& caption,
                          bool flat) {
  YButton* button = AddSelectorButton(tree, layout, name, caption, flat);
  button->onButtonClick.AddHandler(tree, &YDirectoryTree::OnCommandClicked);
  return button;
}

// The "delete directory" question: formatted text with the name escaped.
YCaptionRef MakeDeleteQuestion(const YString& name) {
  YCaptionRef question;
  question.Edit().SetFormattedText(
      (YFormat::FromLiteral(
           "Are you sure you want to delete directory<p><p singleline=1><cred>{0}</cred><p><p>and all "
           "subdirectories?")
       << EscapeXmlText(name))
          .GetText());
  return question;
}

void ShowError(YControl* parent, const YString& message) {
  ShowErrorMessage(parent, YCaptionRef(message, CommandCaptionFlags));
}

}  // namespace

YButton* AddSelectorButton(YControl* parent, YLayout* layout, const YString& name, const YCaptionRef& caption,
                           bool flat) {
  auto* button = new YButton(parent, name, caption);
  button->SetShowBackground(!flat);
  button->Clear(YControl::Flag::TabStop);
  layout->AddControl(button);
  return button;
}

YCaptionRef MakeIconCaption(const YString& text, int32_t icon, int32_t imagePosition) {
  YCaptionRef caption(text, CommandCaptionFlags);
  YCaption& edited = caption.Edit();
  edited.SetIcon(icon);
  edited.ImagePosition = imagePosition;
  return caption;
}

bool TrimTypedName(YString& name, bool levels) {
  name.TrimLeft();
  name.TrimRight();
  if (name.IsEmpty()) return false;
  for (int32_t i = 0; i < name.GetLength(); ++i) {
    if (name[i] == u'\\') return false;
    if (name[i] == u'/' && !levels) return false;
  }
  YStringArray parts;
  Split(name, u'/', parts, YString());
  for (const YString& part : parts) {
    if (part.IsEmpty() || part == YTextView(".") || part == YTextView("..")) return false;
  }
  return true;
}

YString MakeInvalidNameMessage(const YString& name) {
  return (YFormat::FromLiteral("Invalid name \"{0}\".") << name).GetText();
}

// ---- the buttons ----

void YDirectoryTree::BuildButtons(YLayout* layout, bool flat) {
  if (layout == nullptr) layout = new YSideLayout(this, YSideLayout::Bottom);
  createButton =
      AddCommandButton(this, layout, YString("create"), YCaptionRef(YString("Create"), CommandCaptionFlags), flat);
  renameButton =
      AddCommandButton(this, layout, YString("rename"), YCaptionRef(YString("Rename"), CommandCaptionFlags), flat);
  deleteButton =
      AddCommandButton(this, layout, YString("delete"), YCaptionRef(YString("Delete"), CommandCaptionFlags), flat);
  if (!selectionHandlerAdded) {
    SelectionChanged.AddHandler(this, &YDirectoryTree::OnSelectionForButtons);
    selectionHandlerAdded = true;
  }
  UpdateCommandButtons();
  if (!GetNodePath(GetRoot()).IsEmpty()) return;

  locationPaths.Clear();
  auto* row = new YSideLayout(this, YSideLayout::Left);
  for (int32_t i = 0; i < 5; ++i) {
    const Location& location = Locations[i];
    locationPaths.Add(location.Kind < 0 ? YString() : YDataFolders::GetSystemFolder(location.Kind));
    YString name = YString::FromCString(location.Label);
    name.RemoveWhitespace();
    locationButtons[i] = AddCommandButton(this, row, name,
                                          YCaptionRef(YString::FromCString(location.Label), CommandCaptionFlags),
                                          flat);
  }
  drivesButton = AddCommandButton(this, row, YString("Drives"),
                                  MakeIconCaption(YString("Drives"), DrivesIcon, YCaption::ImageAbove), flat);
  drivesButton->colorize = YColor::FromValue(DrivesColor);
  favouritesButton = AddCommandButton(this, row, YString("Favourites"),
                                      MakeIconCaption(YString("Favourites"), FavouritesIcon, YCaption::ImageAbove),
                                      flat);
  favouritesButton->colorize = YColor::FromValue(FavouritesColor);
}

void YDirectoryTree::OnCommandClicked(YButtonClickArgs* args) {
  const YButton* button = args->Button;
  if (button == nullptr) return;
  if (button == createButton) return CreateDirectory();
  if (button == renameButton) return RenameDirectory();
  if (button == deleteButton) return DeleteDirectory();
  if (button == drivesButton) return ShowDrivesMenu();
  if (button == favouritesButton) return ShowFavouritesMenu();
  for (int32_t i = 0; i < 5; ++i) {
    if (button == locationButtons[i]) return GoToLocation(i);
  }
}

bool YDirectoryTree::CanRenameOrDelete(const YDirectoryTreeNode* node) {
  // The root row stands for the drive list, "/" or the folder the dialog
  // was opened on; the drive and the special folders are the system's.
  if (node == nullptr || node->IsRoot() || node->nameIsPath) return false;
  const YDirectoryTreeNode* parent = node->GetParentNode();
  return !(parent->IsRoot() && parent->rootPath.IsEmpty());
}

bool YDirectoryTree::CanCreateIn(const YDirectoryTreeNode* node) const {
  // The drive list's root is no folder: a name joined to its empty path
  // would land in the process's current folder.
  const YDirectoryTreeNode* folder = node != nullptr ? node : GetRoot();
  return folder != nullptr && !folder->GetPath().IsEmpty();
}

void YDirectoryTree::UpdateCommandButtons() {
  if (createButton != nullptr) createButton->Enable(CanCreateIn(GetSelected()));
  const bool allowed = CanRenameOrDelete(GetSelected());
  if (renameButton != nullptr) renameButton->Enable(allowed);
  if (deleteButton != nullptr) deleteButton->Enable(allowed);
}

void YDirectoryTree::OnSelectionForButtons(YEventArgs* /*args*/) { UpdateCommandButtons(); }

// ---- the commands ----

void YDirectoryTree::GoToLocation(int32_t index) {
  if (index < 0 || index >= locationPaths.GetCount()) return;
  SetRoot(locationPaths[index], true, true);
}

void YDirectoryTree::CreateDirectory() {
  if (!CanCreateIn(GetSelected())) return;
  YString answer;
  if (!EditDialog(this, YString("Enter new directory name"), answer)) return;
  if (!TrimTypedName(answer, true)) {
    ShowError(this, MakeInvalidNameMessage(answer));
    return;
  }
  YDirectoryTreeNode* parent = GetSelected() != nullptr ? GetSelected() : GetRoot();
  if (parent == nullptr) return;
  const YString path = YFile::CombinePath(parent->GetPath(), answer);
  try {
    YFile::CreateFullPath(path);
  } catch (const YException& error) {
    ShowError(this, error.GetMessage());
  }
  // Listed again on the next need, so that the new folder shows.
  DeleteNodeChildren(parent);
  parent->ClearListFlags(YDirectoryTreeNode::Populated | YDirectoryTreeNode::LeafTested);
  parent->SetOpen(true);
  SelectAbsolutePath(path, true);
  Refresh();
}

void YDirectoryTree::RenameDirectory() {
  YDirectoryTreeNode* node = GetSelected();
  if (!CanRenameOrDelete(node)) return;
  YString answer = node->name;
  if (!EditDialog(this, (YFormat::FromLiteral("Rename directory \"{0}\" to") << node->name).GetText(), answer)) return;
  if (!TrimTypedName(answer, false)) {
    ShowError(this, MakeInvalidNameMessage(answer));
    return;
  }
  const YString oldPath = node->GetPath();
  try {
    YFile::Rename(oldPath, YFile::CombinePath(YFile::GetPath(oldPath), answer));
  } catch (const YException& error) {
    ShowError(this, error.GetMessage());
    return;
  }
  node->name = answer;
  node->displayText = answer;
  node->caption.Edit().SetText(answer);
  Refresh();
  PostSelectionChanged();
}

void YDirectoryTree::DeleteDirectory() {
  YDirectoryTreeNode* node = GetSelected();
  if (!CanRenameOrDelete(node)) return;
  if (!AskYesNoQuestion(this, MakeDeleteQuestion(node->name), false)) return;
  try {
    YFile::DeleteTree(node->GetPath());
  } catch (const YException& error) {
    ShowError(this, error.GetMessage());
    return;
  }
  RemoveNode(node, false);
  Refresh();
  PostSelectionChanged();
}
