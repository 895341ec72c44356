#include "gui/presets/YPresetBackupCommands.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "gui/YControl.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "net/YResourceLibraryBuilder.h"
#include "presets/YPresetBackup.h"
#include "system/YDataFolders.h"
#include "system/YFile.h"
#include "system/YFileList.h"

namespace {

// Backup and restore share one window state.
constexpr char BackupWindowName[] = "BackupPresets";
constexpr char BackupTitle[] = "Backup presets for all {0} software";
constexpr char RestoreTitle[] = "Restore presets from backup for all {0} software";
constexpr char RestoreQuestion[] =
    "Are you sure you want to replace all preset files for every {0} software with the contents of the backup?";
constexpr char BackupFilterLabel[] = "Preset backup files";
constexpr char BackupExtension[] = "presetbackup";
constexpr char BackupReportTitle[] = "Backup";
constexpr char RestoreReportTitle[] = "Restore from backup";

YString& Company() {
  static YString company = YString(YDataFolders::VendorName);
  return company;
}

YThreadPool*& BackupPool() {
  static YThreadPool* pool = nullptr;
  return pool;
}

YString WithCompany(const char* pattern) {
  YFormat text{YString::FromCString(pattern)};
  text << Company();
  return text.GetText();
}

YCaptionRef BackupMessage(const YString& text) { return YCaptionRef(text, 24); }

// The chosen path; empty when the window was not confirmed.
YString ChooseBackupFile(YPresetWindow& window, bool save, const YString& title) {
  YFileFilterList filters;
  filters.Add(YString(BackupFilterLabel), YString(BackupExtension));
  YFileSelectionWindow files(&window, YString(BackupWindowName), save, title, &filters, YString(),
                             YFileSelector::DefaultOptions);
  if (YModalScript::Run(files) != YButton::ResultOk) return YString();
  return files.GetChosenPath();
}

void ReloadAndRebuild(YPresetWindow& window) {
  try {
    window.Manager.ReloadPresets();
  } catch (const YException& error) {
    ShowErrorMessage(&window, BackupMessage(error.GetMessage()));
  }
  window.Rebuild();
}

}  // namespace

void SetPresetBackupCompany(const YString& company) { Company() = company; }
YString GetPresetBackupCompany() { return Company(); }
YString GetBackupTitle() { return WithCompany(BackupTitle); }
YString GetRestoreTitle() { return WithCompany(RestoreTitle); }
YString GetRestoreQuestion() { return WithCompany(RestoreQuestion); }
void SetPresetBackupPool(YThreadPool* pool) { BackupPool() = pool; }

void BackupAllPresets(YPresetWindow& window) {
  const YString target = ChooseBackupFile(window, true, GetBackupTitle());
  if (target.IsEmpty()) return;
  YStringArray stores;
  try {
    // The wait cursor for the work between the window and the report.
    YWaitCursorScope wait;
    YFileResourceSource files;
    BuildPresetBackup(GetPresetBackupRoot(), target, stores, files, BackupPool());
  } catch (const YException& error) {
    // Nothing was written: the builder's message names every store that
    // failed, and no report of success follows.
    ShowErrorMessage(&window, BackupMessage(error.GetMessage()));
    return;
  }
  ShowMultiLineText(&window, YString(BackupReportTitle), FormatBackupReport(stores));
}

void RestorePresetsFromBackup(YPresetWindow& window) {
  const YString archive = ChooseBackupFile(window, false, GetRestoreTitle());
  if (archive.IsEmpty()) {
    ReloadAndRebuild(window);
    return;
  }
  if (!AskYesNoQuestion(&window, BackupMessage(GetRestoreQuestion()), false)) return;
  YPresetRestoreReport report;
  bool restored = false;
  try {
    // The wait cursor for the work between the window and the report.
    YWaitCursorScope wait;
    RestorePresetBackup(GetPresetBackupRoot(), archive, report);
    restored = true;
  } catch (const YException& error) {
    ShowErrorMessage(&window, BackupMessage(error.GetMessage()));
  }
  if (restored) ShowMultiLineText(&window, YString(RestoreReportTitle), FormatRestoreReport(report));
  ReloadAndRebuild(window);
}
