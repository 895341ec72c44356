#include "editor/YEditorSettingsFiles.h"

#include "editor/YPluginGuiWindow.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "graphics/YCaption.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YPluginDescription.h"
#include "system/YFile.h"
#include "system/YFileList.h"
#include "system/YFileStream.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

YString SettingsText(const char* text) { return YString::FromCString(text); }

// The path the settings window chose, or empty when it was cancelled.
YString AskSettingsPath(YPluginGuiWindow& window, bool saveMode) {
  YFileFilterList filters;
  filters.Add(SettingsText(YEditorSettingsFiles::FilterLabel), SettingsText(YEditorSettingsFiles::Extension));
  YFileSelectionWindow files(&window, SettingsText(YEditorSettingsFiles::WindowIdentifier), saveMode,
                             SettingsText(saveMode ? YEditorSettingsFiles::SaveTitle : YEditorSettingsFiles::LoadTitle),
                             &filters, YString(), YFileSelector::DefaultOptions);
  if (YModalScript::Run(files) != YButton::ResultOk) return YString();
  return files.GetChosenPath();
}

const YPluginDescription* DescriptionOf(YPluginGuiWindow& window) {
  return window.plugin != nullptr ? window.plugin->GetPresetDescription() : nullptr;
}

}  // namespace

namespace YEditorSettingsFiles {

YString MakeSettingsText(YAudioPlugin& plugin) {
  YXmlNode node;
  node.SetName(SettingsText(RootName));
  plugin.StorePreset(node, YString());
  return SaveToText(node);
}

void WriteSettingsFile(YAudioPlugin& plugin, const YString& path) {
  const YString line = MakeSettingsText(plugin);
  YFileStream file(path, StreamOpenWrite | StreamOpenCreate);
  file.WriteLine(line);
  file.Commit();
}

void ReadSettingsFile(YAudioPlugin& plugin, const YString& path) {
  YXmlNode node;
  LoadFromFile(node, path);
  plugin.ApplyPreset(node, YString());
}

}  // namespace YEditorSettingsFiles

void SaveSettingsFile(YPluginGuiWindow& window) {
  const YString path = AskSettingsPath(window, true);
  if (path.IsEmpty()) return;
  YEditorSettingsFiles::WriteSettingsFile(*window.plugin, path);
}

void LoadSettingsFile(YPluginGuiWindow& window) {
  const YString path = AskSettingsPath(window, false);
  if (path.IsEmpty()) return;
  YEditorSettingsFiles::ReadSettingsFile(*window.plugin, path);
}

void OpenWebAddress(YControl& window, const YString& address, const char* missingText) {
  if (address.IsEmpty()) {
    ShowInformationMessage(&window, YCaptionRef(SettingsText(missingText), 0));
    return;
  }
  YFile::ExecuteWWW(address);
}

void OpenHelpPage(YPluginGuiWindow& window) {
  const YPluginDescription* description = DescriptionOf(window);
  YString address;
  if (description != nullptr) {
    address = description->GetHelpAddress();
    if (address.IsEmpty()) address = description->GetWebAddress();
  }
  OpenWebAddress(window, address, YEditorSettingsFiles::NoHelpAddressText);
}

void OpenSupportMail(YPluginGuiWindow& window) {
  const YPluginDescription* description = DescriptionOf(window);
  const YString address = description != nullptr ? description->GetEmailAddress() : YString();
  if (address.IsEmpty()) {
    ShowInformationMessage(&window, YCaptionRef(SettingsText(YEditorSettingsFiles::NoMailAddressText), 0));
    return;
  }
  YFile::ExecuteMail(address, window.plugin != nullptr ? window.plugin->GetName() : YString());
}
