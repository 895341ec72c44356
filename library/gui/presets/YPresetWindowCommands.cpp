// The preset window's caption commands, buttons and list events, each led
// to its operation; the failure report every editing operation shares.


#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/presets/YPresetBackupCommands.h"
#include "gui/presets/YPresetFolderFiles.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"

namespace {

using Operation = void (*)(YPresetWindow& window);

struct CommandRoute {
  const char* Name;
  Operation Run;
};

// "ShowFavourite" and "Sort" switch fields that the refresh reads; they
// refresh through their own handler.
const CommandRoute CommandRoutes[] = {
    {"Backup", [](YPresetWindow& w) { BackupAllPresets(w); }},
    {"Restore", [](YPresetWindow& w) { RestorePresetsFromBackup(w); }},
    {"AutoOpen", [](YPresetWindow& w) { w.OnAutoOpen(); }},
    {"OpenAll", [](YPresetWindow& w) { w.OnOpenAll(); }},
    {"CloseAll", [](YPresetWindow& w) { w.OnCloseAll(); }},
    {"Favourite", [](YPresetWindow& w) { w.OnToggleFavourite(); }},
    {"RandomPreset", [](YPresetWindow& w) { w.OnRandomPreset(); }},
    {"Previous", [](YPresetWindow& w) { w.OnPreviousPreset(); }},
    {"Next", [](YPresetWindow& w) { w.OnNextPreset(); }},
    {"Edit", [](YPresetWindow& w) { w.OnEditInformation(); }},
};

struct ButtonRoute {
  YButton* YPresetWindow::*Button;
  Operation Run;
};

const ButtonRoute ButtonRoutes[] = {
    {&YPresetWindow::FolderAdd, [](YPresetWindow& w) { w.OnNewFolder(); }},
    {&YPresetWindow::FolderRename, [](YPresetWindow& w) { w.OnRenameFolder(); }},
    {&YPresetWindow::FolderDelete, [](YPresetWindow& w) { w.OnDeleteFolder(); }},
    {&YPresetWindow::FolderExport, [](YPresetWindow& w) { ExportPresetFolder(w); }},
    {&YPresetWindow::FolderImport, [](YPresetWindow& w) { ImportPresetFolder(w); }},
    {&YPresetWindow::PresetLoad, [](YPresetWindow& w) { w.LoadSelectedPreset(); }},
    {&YPresetWindow::PresetAdd, [](YPresetWindow& w) { w.OnAddPreset(); }},
    {&YPresetWindow::PresetRename, [](YPresetWindow& w) { w.OnRenamePreset(); }},
    {&YPresetWindow::PresetReplace, [](YPresetWindow& w) { w.OnReplacePreset(); }},
    {&YPresetWindow::PresetDelete, [](YPresetWindow& w) { w.OnDeletePreset(); }},
    {&YPresetWindow::PresetSubmit, [](YPresetWindow& w) { w.OnSubmitPreset(); }},
    {&YPresetWindow::PresetsDownload, [](YPresetWindow& w) { w.OnDownloadPresets(); }},
};

int32_t LowHalf(uint64_t packed) { return int32_t(uint32_t(packed)); }
int32_t HighHalf(uint64_t packed) { return int32_t(uint32_t(packed >> 32)); }

}  // namespace

bool YPresetList::OnItemDoubleClick(int32_t /*index*/) {
  if (Window == nullptr) return false;
  Window->LoadSelectedPreset();
  return true;
}

void YPresetWindow::ConnectCommands() {
  for (YControl* control : {static_cast<YControl*>(this), static_cast<YControl*>(Tree), static_cast<YControl*>(List),
                            static_cast<YControl*>(Information)}) {
    if (control == nullptr) continue;
    for (YControlAttachment* attachment : control->attachments) {
      auto* command = dynamic_cast<YMenuCommand*>(attachment);
      if (command != nullptr) command->onCommand.AddHandler(this, &YPresetWindow::OnCommandEvent);
    }
  }
  for (const ButtonRoute& route : ButtonRoutes) {
    if (YButton* button = this->*route.Button) button->onButtonClick.AddHandler(this, &YPresetWindow::OnButtonEvent);
  }
  List->ItemActivated.AddHandler(this, &YPresetWindow::OnItemActivated);
  List->ItemMoving.AddHandler(this, &YPresetWindow::OnItemMoving);
  List->ItemsMoved.AddHandler(this, &YPresetWindow::OnItemsMoved);
}

void YPresetWindow::OnCommandEvent(YEventArgs* args) {
  const auto* command = static_cast<const YMenuCommand*>(args->Sender);
  for (const CommandRoute& route : CommandRoutes) {
    if (command->name == YString::FromCString(route.Name)) {
      route.Run(*this);
      return;
    }
  }
}

void YPresetWindow::OnButtonEvent(YButtonClickArgs* args) {
  for (const ButtonRoute& route : ButtonRoutes) {
    if (args->Button != nullptr && this->*route.Button == args->Button) {
      route.Run(*this);
      return;
    }
  }
}

void YPresetWindow::OnItemActivated(YEventArgs* /*args*/) { LoadSelectedPreset(); }

void YPresetWindow::OnItemMoving(YEventArgs* args) {
  const int32_t reached = HighHalf(args->Extra);
  const auto presetAt = [this](int32_t row) {
    const YPresetListEntry* entry = List->GetEntry(row);
    return entry != nullptr ? entry->Preset : nullptr;
  };
  Dragged = DraggedRow{presetAt(reached), presetAt(reached - 1), presetAt(reached + 1)};
}

void YPresetWindow::OnItemsMoved(YEventArgs* args) { OnPresetMoved(LowHalf(args->Extra), HighHalf(args->Extra)); }

void YPresetWindow::ReportFailure(const YString& message, bool reload) {
  ShowErrorMessage(this, YCaptionRef(message, 24));
  if (!reload) return;
  try {
    Manager.ReloadPresets();
  } catch (const YException& error) {
    ShowErrorMessage(this, YCaptionRef(error.GetMessage(), 24));
  }
  Rebuild();
}
