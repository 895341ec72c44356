#include "gui/selector/YFileDialogs.h"

#include "core/YFormat.h"
#include "files/YAudioFile.h"
#include "files/YSampleBuffer.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "system/YFile.h"
#include "system/YFileFilterTable.h"
#include "system/YFileList.h"

YString ShowNativeFileDialog(YControl* parent, bool saveMode, const YString& title, const YFileFilterList* filters,
                             const YString& initialFolder) {
  const YString identifier = YString::FromCString(saveMode ? "NativeSave" : "NativeOpen");
  YFileSelectionWindow window(parent, identifier, saveMode, title, filters, YString(), YFileSelector::DefaultOptions);
  // The state the first layout loads moves it on to the last folder used.
  if (!initialFolder.IsEmpty() && YFile::IsDirectory(initialFolder)) window.ShowFromRoot(initialFolder, false);
  if (YModalScript::Run(window) != YButton::ResultOk) return YString();
  return window.GetChosenPath();
}

bool LoadAudioFileDialog(YControl* parent, YSampleBuffer& buffer, const YString& title, const YString& identifier,
                         YString* chosenPath, const YString& rootPath) {
  const YString shownTitle = title.IsEmpty() ? YString("Load audio file") : title;
  const YString id = identifier.IsEmpty() ? YString("LoadAudio") : identifier;
  YFileFilterList audioFiles;
  audioFiles.Add(StaticFileFilters[AudioFileFilter]);
  YString path;
  {
    YFileSelectionWindow window(parent, id, false, shownTitle, &audioFiles, rootPath, YFileSelector::DefaultOptions);
    if (YModalScript::Run(window) != YButton::ResultOk) return false;
    path = window.GetChosenPath();
  }
  if (chosenPath != nullptr) *chosenPath = path;
  try {
    // A FIFO or a device would block the reader (the probing chain reads on
    // until it ends): only a regular file is opened.
    if (!YFile::IsRegularFile(path)) ThrowException(YFormat::FromLiteral("Not a regular file."));
    LoadAudioFile(buffer, path);
    buffer.SetName(path);
    return true;
  } catch (const YException&) {
    YFormat message = YFormat::FromLiteral("Error loading file \"{0}\".");
    message << path;
    ShowErrorMessage(parent, YCaptionRef(YString(message.GetText()), 24));
    return false;
  }
}
