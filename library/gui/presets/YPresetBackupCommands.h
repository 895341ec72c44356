#pragma once
// The preset window's "Backup" and "Restore from backup" commands: every
// preset store of the vendor's programs into one "presetbackup" file and
// back (presets/YPresetBackup.h), with the file window, the question, the
// wait cursor and the report around them.
//
// The texts name the maker. Who the maker is lies in the plug-in's
// description, above this layer: the editor hands its company down once it
// has read the description (SetPresetBackupCompany); until then the vendor
// folder's name stands for it.

#include "core/YString.h"

class YPresetWindow;
class YThreadPool;

void SetPresetBackupCompany(const YString& company);
YString GetPresetBackupCompany();

// The window titles and the restore's question with the company.
YString GetBackupTitle();
YString GetRestoreTitle();
YString GetRestoreQuestion();

// The backup compresses on this pool when one is given (tests keep theirs
// small); null: a pool of the machine's size for each backup.
void SetPresetBackupPool(YThreadPool* pool);

void BackupAllPresets(YPresetWindow& window);
void RestorePresetsFromBackup(YPresetWindow& window);
