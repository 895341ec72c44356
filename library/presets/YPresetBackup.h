#pragma once
// Backing up and restoring every preset store of the vendor: the files
// "*.presets" at any depth below the vendor's per-user data folder go into
// one large resource library (a "presetbackup" file) and come back from one.
// The preset window's Backup and Restore commands are these two with the
// file window, the question and the report around them.
//
//   YStringArray stores;
//   BuildPresetBackup(root, target, stores, files, &pool);
//   YPresetRestoreReport report;
//   RestorePresetBackup(root, archive, report);
//   ShowMultiLineText(window, title, FormatRestoreReport(report));
//
// The archive: one "file" element per store below the root "PresetBackup",
// its "path" relative to the backup root with "/" between the parts; each
// store zlib-compressed on its own by the worker pool; flags 3.
//
// A restore merges an archived store into an existing one (by name, the
// archived presets replacing those of equal names, each marked with
// "ExchangeIndex" 0) after copying the existing file below "PRESETBACKUP".
// An archive comes from anywhere: only stores are restored (paths ending in
// ".presets" or the older "presets.xml"), never a path that leaves the
// backup root.

#include <cstdint>

#include "core/YString.h"
#include "core/YStringArray.h"

class YResourceFileSource;
class YThreadPool;

// The folder below the backup root that keeps the stores a restore merged
// into, as they were before.
inline constexpr char PresetBackupSafetyFolder[] = "PRESETBACKUP";
// The flags of the archive: entries and definition compressed, zlib.
inline constexpr uint32_t PresetBackupFlags = 3;

// The vendor's per-user data folder: every program's presets lie below it.
YString GetPresetBackupRoot();
// The store files below the root, relative, in the listing's order.
void ListPresetStores(const YString& root, YStringArray& paths);
// Lists the stores into paths and writes the archive to target through the
// source (files on disk in use; tests give their own), compressing on the
// pool (one of the machine's size when null). A failure, a store that could
// not be stored among them, raises; the target is then left as it was before.
void BuildPresetBackup(const YString& root, const YString& target, YStringArray& paths, YResourceFileSource& source,
                       YThreadPool* pool);
// "Backup has been successful, processed {0} preset files:\n\n{1}".
YString FormatBackupReport(const YStringArray& paths);

struct YPresetRestoreReport {
  // The lines of the refused entries, each naming its archived path whole
  // (control characters as "\xNN"), with the reason or the error's message.
  YString Errors;
  // The restored paths, written or merged (a merge that changed nothing too).
  YStringArray Processed;
  // The store files written.
  int32_t Written = 0;
  // The entries refused: not restorable, too large, or failing as they were
  // restored (a missing "path", data that is no document, a name the file
  // system refuses, a failed write).
  int32_t Refused = 0;
};

// Restores the archive's stores below the root, each entry on its own: one
// that cannot be restored is refused in the report and the next one goes on,
// and a refused entry leaves its target as it was. Only an archive that
// cannot be opened raises ("Resource library file is corrupt." and the file
// errors); what was restored before stays.
void RestorePresetBackup(const YString& root, const YString& archive, YPresetRestoreReport& report);
// The restore's report text: "There have been errors:\n\n{0}\nProcessed {1}
// preset files:\n\n{2}" when an entry was refused ({0} counts the refused
// entries and lists their lines), else "Restore has been successful,
// processed {0} preset files:\n\n{1}".
YString FormatRestoreReport(const YPresetRestoreReport& report);
// Whether an archived path may be restored: a relative path inside the root
// (no "..", no drive, no backslash) naming a store.
bool IsRestorablePresetPath(const YString& path);
// The path an archived store is restored to: "<type>presets.xml" comes back
// as "<type>.presets".
YString RestoredPresetPath(const YString& path);
