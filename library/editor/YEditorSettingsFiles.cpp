#include "editor/YEditorSettingsFiles.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "editor/YManualGenerator.h"
#include "editor/YPluginGuiWindow.h"
#include "editor/YWindowCapture.h"
#include "gui/YManualWriter.h"
#include "system/YXmlEntities.h"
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
#include "system/YTextWriter.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

YString SettingsText(const char* text) { return YString::FromCString(text); }

// The path the settings window chose, or empty when it was cancelled.
YString AskSettingsPath(YPluginGuiWindow& window, bool saveMode) {
  YFileFilterList filters;
  filters.Add(SettingsText(YEditorSettingsFiles::FilterLabel), SettingsText(YEditorSettingsFiles::Extension));
  YFileSelectionWindow files(&window, SettingsText(YEditorSettingsFiles::WindowIdentifier), saveMode,
                             SettingsText(saveMode ? YEditorSettingsFiles::SaveTitle
                                                   : YEditorSettingsFiles::LoadTitle),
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

namespace {

// The help text's "<name>" part, and the rest without its markup.
void SplitHelpText(const YString& help, YString& title, YString& body) {
  YString plain;
  bool inTag = false;
  YString tag;
  bool inName = false;
  for (int32_t i = 0; i < help.GetLength(); ++i) {
    const char16_t c = help[i];
    if (c == u'<') {
      inTag = true;
      tag = YString();
      continue;
    }
    if (inTag) {
      if (c != u'>') {
        tag.Append(c);
        continue;
      }
      inTag = false;
      if (tag == YString("name")) inName = true;
      if (tag == YString("/name")) inName = false;
      // A paragraph or line break of the markup keeps the words apart.
      const bool breaks = tag == YString("p") || tag == YString("p/") || tag == YString("/p") ||
                          tag == YString("br") || tag == YString("br/");
      if (breaks && !inName && !plain.IsEmpty() && plain[plain.GetLength() - 1] != u' ') plain.Append(u' ');
      continue;
    }
    if (inName) {
      title.Append(c);
    } else {
      plain.Append(c);
    }
  }
  body = plain;
}

void AppendText(YString& html, const char* text) { html.Append(YString::FromCString(text).View()); }

}  // namespace

YString WriteEditorManual(YPluginGuiWindow& window) {
  const YString name = window.plugin != nullptr ? window.plugin->GetName() : YString("Plug-in");
  YString folderName = name;
  folderName.Append(YEditorSettingsFiles::ManualFolderSuffix);
  const YString folder = YWindowCapture::GetUserTempFilePath(folderName);
  YFile::CreateFullPath(folder);
  YManualWriter writer;
  writer.ImageFolder = folder;
  YString& html = writer.Html;
  AppendText(html, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>");
  html.Append(EscapeXmlText(name).View());
  AppendText(html, "</title></head>\n<body>\n<h1>");
  html.Append(EscapeXmlText(name).View());
  AppendText(html, "</h1>\n");
  // The editor's picture, when it is on the screen.
  if (window.IsWindowOnScreen()) {
    try {
      YManualGenerator::WriteSubWindowSection(window, writer, YString("Editor"), 0);
    } catch (const YException&) {
    }
  }
  bool listed = false;
  for (int32_t i = 0; i < window.children.GetCount(); ++i) {
    const YControl* control = window.children[i];
    if (control->helpText.IsEmpty()) continue;
    YString title, body;
    SplitHelpText(control->helpText, title, body);
    if (title.IsEmpty()) title = control->name;
    if (!listed) AppendText(html, "<h2>Controls</h2>\n<dl>\n");
    listed = true;
    AppendText(html, "<dt>");
    html.Append(EscapeXmlText(title).View());
    AppendText(html, "</dt><dd>");
    html.Append(EscapeXmlText(body).View());
    AppendText(html, "</dd>\n");
  }
  if (listed) AppendText(html, "</dl>\n");
  AppendText(html, "</body></html>\n");
  const YString page = YFile::CombinePath(folder, YString::FromCString(YEditorSettingsFiles::ManualPageName));
  YFileStream stream(page, StreamOpenWrite | StreamOpenCreate);
  YTextWriter text(stream, *YCodec::Find(YString("utf-8")));
  text.WriteText(html);
  text.Close();
  stream.Commit();
  return page;
}

void OpenWithDesktop(YControl& window, const YString& path) {
  try {
    YFile::Execute(path);
  } catch (const YException&) {
    YFormat message{SettingsText(YEditorSettingsFiles::NoOpenerText)};
    message << path;
    ShowErrorMessage(&window, YCaptionRef(message.GetText(), 0));
  }
}

void OpenHelpPage(YPluginGuiWindow& window) {
  const YPluginDescription* description = DescriptionOf(window);
  YString address;
  if (description != nullptr) {
    address = description->GetHelpAddress();
    if (address.IsEmpty()) address = description->GetWebAddress();
  }
  if (!address.IsEmpty()) {
    YFile::ExecuteWWW(address);
    return;
  }
  try {
    OpenWithDesktop(window, WriteEditorManual(window));
  } catch (const YException& error) {
    ShowErrorMessage(&window, YCaptionRef(error.GetMessage(), 0));
  }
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
