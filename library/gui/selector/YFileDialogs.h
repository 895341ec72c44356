#pragma once
// The two entry points that hand the user's choice of a file to the rest of
// the system:
// - ShowNativeFileDialog, the editor's save commands' dialog (a screenshot,
//   the settings file). Linux has no system file dialog the framework could
//   rely on, so it opens the framework's file selection window in the same
//   mode with the same filters ("NativeSave" or "NativeOpen" keep its state)
//   and returns the full path, empty when cancelled.
// - LoadAudioFileDialog: an audio file chosen in the file selection window
//   and loaded into a sample buffer, a failed load reported.

#include "core/YString.h"

class YControl;
class YFileFilterList;
class YSampleBuffer;

// The chosen file's full path; empty when the user cancelled. A window
// without a saved state opens in initialFolder when that is a folder (a
// saved state reopens where the user last confirmed).
YString ShowNativeFileDialog(YControl* parent, bool saveMode, const YString& title, const YFileFilterList* filters,
                             const YString& initialFolder = YString());

// Lets the user pick an audio file ("Audio files" filter, root path empty
// for the drives) and loads it; true when one was chosen and loaded. An
// empty title or identifier means "Load audio file" and "LoadAudio"; the
// window reopens on the last file confirmed with that identifier. The path
// goes to chosenPath (when given) before loading. Only a regular file is
// opened: a FIFO or device is reported as a failed load, never read.
bool LoadAudioFileDialog(YControl* parent, YSampleBuffer& buffer, const YString& title, const YString& identifier,
                         YString* chosenPath, const YString& rootPath);
