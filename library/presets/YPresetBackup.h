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
  // One line per entry that was not restored or failed to merge.
  YString Errors;
  YStringArray Processed;
  int32_t Written = 0;
};

// Restores the archive's stores below the root. Entry errors go to the
// report; a damaged archive, an entry without "path", data that is no
// document and failed file operations raise (what was restored stays).
void RestorePresetBackup(const YString& root, const YString& archive, YPresetRestoreReport& report);
// The restore's report text: the errors first when there were any.
YString FormatRestoreReport(const YPresetRestoreReport& report);
// Whether an archived path may be restored: a relative path inside the root
// (no "..", no drive, no backslash) naming a store.
bool IsRestorablePresetPath(const YString& path);
// The path an archived store is restored to: "<type>presets.xml" comes back
// as "<type>.presets".
YString RestoredPresetPath(const YString& path);
