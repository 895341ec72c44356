#include "editor/YPluginPresetWindow.h"

#include <algorithm>
#include <string_view>

#include "core/YException.h"
#include "core/YFormat.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCaptionListItem.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YOnScreenKeyboard.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "plugin/YPluginDescription.h"
#include "presets/YPresetName.h"
#include "system/YFile.h"

namespace {

constexpr int32_t MinimalClientSize = 300;
constexpr int32_t ListCaptionType = 2;
constexpr uint8_t ButtonTextFlags = 8;
constexpr char PresetExtension[] = ".preset";
// The editor's width a name dialog without its keyboard leaves free, as a
// box leaves its frame and margins.
constexpr int32_t NameDialogSurround = 40;

YString WindowTitle(const YString& id) {
  if (id.IsEmpty()) return YString::FromCString("Presets");
  YString upper = id;
  char16_t* chars = upper.MutableChars();
  for (int32_t i = 0; i < upper.GetLength(); ++i)
    if (chars[i] >= u'a' && chars[i] <= u'z') chars[i] = char16_t(chars[i] - 32);
  YString title = YString::FromCString("Presets for ");
  title.Append(upper.View());
  return title;
}

// The file name without ".preset", or empty when it has another extension.
YString PresetNameOf(const YString& file) {
  const YTextView extension(PresetExtension);
  const int32_t length = file.GetLength();
  const int32_t n = extension.Length;
  if (length <= n) return YString();
  for (int32_t i = 0; i < n; ++i) {
    char16_t c = file[length - n + i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    if (c != extension[i]) return YString();
  }
  return file.Mid(0, length - n);
}

// The list's entries become one text entry per name.
void FillList(YListBox* list, const YStringArray& names, const YString* first) {
  auto* source = new YListItemArray(true);
  if (first != nullptr) source->Add(new YTextListItem(*first));
  for (const YString& name : names) source->Add(new YTextListItem(name));
  list->SetSource(source, true);
}

// The position of the first name equal to the text (ignoring case and
// accents), or -1.
int32_t FindName(const YStringArray& names, const YString& text) {
  for (int32_t i = 0; i < names.GetCount(); ++i)
    if (names[i].CompareNoCaseNoAccents(0, text, 0, INT32_MAX) == 0) return i;
  return -1;
}

// A question over the window about the named preset.
bool AskAbout(YControl* window, const char* question, const YString& preset) {
  YFormat format(YString::FromCString(question));
  format << preset;
  return AskYesNoQuestion(window, YCaptionRef(format, 24), false);
}

}  // namespace

YPluginPresetWindow::YPluginPresetWindow(YControl* clicked, YAudioPlugin& owner, const YString& id)
    : YControl(GetDesktopControl(clicked), YString::FromCString("Presets")),
      plugin(owner),
      presetId(id),
      title(WindowTitle(id)) {
  YControl* desktop = GetDesktopControl(clicked);
  CreateWindow(clicked == desktop ? nullptr : clicked, title, false, YPoint{}, YPoint{}, false);
  captionText = title;
  minClientSize = YPoint{MinimalClientSize, MinimalClientSize};

  folder = plugin.GetPresetFolder(presetId, false);
  YFile::CreateFullPath(folder);
  const YPluginDescription* description = plugin.GetPresetDescription();
  foldersEnabled = description != nullptr && description->GetPresetFoldersEnabled() != 0;

  if (foldersEnabled) {
    folderList = new YListBox(this, YString::FromCString("Folders"));
    folderList->SetCaption(YString::FromCString("Folders"), ListCaptionType);
    folderList->SelectionChanged.AddHandler(this, &YPluginPresetWindow::FolderSelectedHandler);
    auto* row = new YSideLayout(folderList, YSideLayout::Bottom);
    row->InsertControl(AddCommandButton(folderList, "NewFolder"));
  }
  presetList = new YListBox(this, YString::FromCString("Presets"));
  // The window's saved state is shared by every instance: the rows shown
  // selected are this instance's current folder and preset, never a row
  // another window remembered.
  presetList->Set(Flag::EnableSaveState, false);
  if (folderList != nullptr) folderList->Set(Flag::EnableSaveState, false);
  if (foldersEnabled) presetList->SetCaption(YString::FromCString("Presets"), ListCaptionType);
  presetList->onDoubleClick.AddHandler(this, &YPluginPresetWindow::DoubleClickHandler);
  auto* row = new YSideLayout(presetList, YSideLayout::Bottom);
  for (const char* name : {"Load", "New", "Replace", "Delete"}) row->InsertControl(AddCommandButton(presetList, name));

  AddCloseButton(this);
  if (foldersEnabled) {
    auto* stack = new YStackLayout(this, YStackLayout::Horizontal);
    stack->InsertControl(folderList);
    stack->InsertControl(presetList);
    RefreshFolders();
  } else {
    SetClientControl(presetList);
  }
  RefreshPresets();
}

YPluginPresetWindow::~YPluginPresetWindow() {
  // Deleted by its GUI rather than by the plug-in: the plug-in forgets it.
  if (plugin.PresetWindow.get() == this) (void)plugin.PresetWindow.release();
}

YButton* YPluginPresetWindow::AddCommandButton(YControl* list, const char* name) {
  // The folder list's "New" carries its own name so that the two "New"
  // buttons can be told apart; both show "New".
  const bool folderNew = std::string_view(name) == "NewFolder";
  const YString caption = YString::FromCString(folderNew ? "New" : name);
  const YButton::ClickHandler handler = YButton::ClickHandler::Make(this, &YPluginPresetWindow::ButtonHandler);
  return new YButton(list, YString::FromCString(name), YCaptionRef(caption, ButtonTextFlags), &handler);
}

template <class F>
void YPluginPresetWindow::Guarded(F command) {
  try {
    command();
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), 24));
  }
}

YString YPluginPresetWindow::SelectedFolder() {
  if (!foldersEnabled || folderList == nullptr) return YString();
  const int32_t index = folderList->GetCurrent();
  if (index <= 0 || index > folderNames.GetCount()) return YString();
  return folderNames[index - 1];
}

YString YPluginPresetWindow::SelectedPreset() {
  const int32_t index = presetList->GetCurrent();
  if (index < 0 || index >= presetNames.GetCount()) return YString();
  return presetNames[index];
}

void YPluginPresetWindow::RefreshFolders() {
  if (!foldersEnabled) return;
  YStringArray listed;
  YFile::GetFileList(true, false, folder, folder, false, listed);
  folderNames.Clear();
  for (const YString& name : listed)
    if (name.GetLength() > 0 && name[0] != u'@') folderNames.Add(name);
  const YString root = YString::FromCString("Root");
  FillList(folderList, folderNames, &root);
  const YString& current = plugin.CurrentPresetFolder(presetId);
  const int32_t found = current.IsEmpty() ? -1 : FindName(folderNames, current);
  folderList->SetSelectedIndex(found + 1, false);
  folderList->Refresh();
}

void YPluginPresetWindow::RefreshPresets() {
  const YString selected = SelectedFolder();
  const YString path = selected.IsEmpty() ? folder : YFile::CombinePath(folder, selected);
  YStringArray files;
  YFile::GetFileList(false, true, path, path, false, files);
  presetNames.Clear();
  for (const YString& file : files)
    if (YString name = PresetNameOf(file); !name.IsEmpty()) presetNames.Add(name);
  const int32_t kept = presetList->GetCurrent();
  FillList(presetList, presetNames, nullptr);
  const int32_t found = FindName(presetNames, plugin.CurrentPresetName(presetId));
  presetList->SetSelectedIndex(found >= 0 ? found : kept, false);
  presetList->Refresh();
}

void YPluginPresetWindow::OnFolderSelected() {
  Guarded([&] { RefreshPresets(); });
}

void YPluginPresetWindow::OnNewFolder() {
  Guarded([&] {
    YString name;
    if (!AskName("Create new preset folder", name)) return;
    CheckNewPresetFileName(name);
    YFile::CreateFullPath(YFile::CombinePath(folder, name));
  });
  Guarded([&] {
    RefreshFolders();
    RefreshPresets();
  });
}

void YPluginPresetWindow::OnLoad() {
  Guarded([&] {
    if (presetNames.IsEmpty()) return;
    plugin.SetCurrentPreset(presetId, SelectedFolder(), SelectedPreset());
    plugin.LoadPresetFile(presetId);
  });
  Guarded([&] { RefreshPresets(); });
}

int32_t YPluginPresetWindow::EditorWidth() const {
  const auto* editor = dynamic_cast<const YControl*>(plugin.GetEditorWindow());
  return editor != nullptr ? editor->size.X : 0;
}

bool YPluginPresetWindow::AskName(const char* titleText, YString& name) {
  YEditDialog dialog(this, YString("EditDialog"), YString::FromCString(titleText), name, true, YCharFilter::Any, false,
                     YEditDialog::ModeSingleLine, false);
  const int32_t limit = EditorWidth();
  dialog.ComputeMinimalSize();
  if (limit > 0 && dialog.keyboard != nullptr && std::max(dialog.minimalSize.X, dialog.size.X) > limit) {
    // The field and the buttons alone: keys still come from the keyboard.
    dialog.keyboard->SetVisible(false);
    dialog.Clear(YControl::Flag::MinimalSizeComputed);
    dialog.ComputeMinimalSize();
    // As wide as fits inside the editor, for a long name's sake.
    const int32_t width = std::max(dialog.minimalSize.X, limit - NameDialogSurround);
    dialog.SetSize(width, dialog.minimalSize.Y);
    dialog.PlaceAtControl(this);
  }
  YCursorOverrideGuard guard(&dialog);
  if (YModalScript::Run(dialog) != YButton::ResultOk) return false;
  name = dialog.editor->GetText();
  return true;
}

void YPluginPresetWindow::OnNewPreset() {
  Guarded([&] {
    YString name;
    if (!AskName("Create new preset", name)) return;
    CheckNewPresetFileName(name);
    plugin.SavePresetFile(SelectedFolder(), name, presetId);
  });
  Guarded([&] { RefreshPresets(); });
}

void YPluginPresetWindow::OnReplace() {
  Guarded([&] {
    if (presetNames.IsEmpty()) return;
    const YString preset = SelectedPreset();
    if (!AskAbout(this, "Are you sure you want to replace preset '{0}'?", preset)) return;
    CheckPresetFileName(preset);
    plugin.SavePresetFile(SelectedFolder(), preset, presetId);
  });
  Guarded([&] { RefreshPresets(); });
}

void YPluginPresetWindow::OnDelete() {
  Guarded([&] {
    if (presetNames.IsEmpty()) return;
    const YString preset = SelectedPreset();
    if (!AskAbout(this, "Are you sure you want to delete preset '{0}'?", preset)) return;
    CheckPresetFileName(preset);
    YFile::Delete(plugin.GetPresetFilePath(SelectedFolder(), preset, presetId));
  });
  Guarded([&] { RefreshPresets(); });
}

void YPluginPresetWindow::FolderSelectedHandler(YEventArgs*) { OnFolderSelected(); }

void YPluginPresetWindow::DoubleClickHandler(YControlPointArgs*) { OnLoad(); }

void YPluginPresetWindow::ButtonHandler(YButtonClickArgs* args) {
  const YString& name = args->Button->name;
  if (name == YTextView("NewFolder"))
    OnNewFolder();
  else if (name == YTextView("Load"))
    OnLoad();
  else if (name == YTextView("New"))
    OnNewPreset();
  else if (name == YTextView("Replace"))
    OnReplace();
  else if (name == YTextView("Delete"))
    OnDelete();
}

void ShowPluginPresetWindow(YAudioPlugin& plugin, YControl* clicked, const YString& id) {
  if (auto* shown = dynamic_cast<YPluginPresetWindow*>(plugin.PresetWindow.get())) {
    const YPoint extent = shown->GetEffectiveSize();
    const bool visible = extent.X > 0 && extent.Y > 0 && shown->IsEffectivelyVisible();
    shown->OnCloseWindow();
    plugin.PresetWindow.reset();
    if (visible) return;
  }
  plugin.PresetWindow.reset();
  try {
    plugin.PresetWindow = std::make_unique<YPluginPresetWindow>(clicked, plugin, id);
  } catch (const YException& error) {
    ShowErrorMessage(clicked, YCaptionRef(error.GetMessage(), 24));
    return;
  }
  try {
    auto* window = static_cast<YPluginPresetWindow*>(plugin.PresetWindow.get());
    // At what opened it (under the preset name, centred on it), not in the
    // middle of the screen: the editor may lie anywhere, and inside a host.
    window->PlaceAtControl(clicked);
    // Opened without a modal loop, so that its own "Close" closes it.
    window->Open();
  } catch (const YException& error) {
    ShowErrorMessage(clicked, YCaptionRef(error.GetMessage(), 24));
  }
}
