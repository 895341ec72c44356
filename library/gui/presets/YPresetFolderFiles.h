#pragma once
// A folder of the preset window's tree out to a file and back: "ypresets"
// files hold the folder's element with its presets and sub-folders as one
// document (YBX or XML text, in one zlib stream). An import replaces the
// selected folder's contents or adds the presets beside the existing ones
// (MergePresetFolder), optionally with a text put before every preset's
// information. Both run the file window and the questions modally.

class YPresetWindow;

// The "Export" button: the selected folder into a file the user names.
void ExportPresetFolder(YPresetWindow& window);
// The "Import" button. A failed import shows its message, and the store is
// read back from its file, so nothing of it stays.
void ImportPresetFolder(YPresetWindow& window);
