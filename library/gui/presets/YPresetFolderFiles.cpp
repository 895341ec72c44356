#include "gui/presets/YPresetFolderFiles.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "gui/selector/YFileSelectionWindow.h"
#include "gui/selector/YFileSelector.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YStatic.h"
#include "gui/presets/YPresetManager.h"
#include "gui/presets/YPresetWindow.h"
#include "presets/YPresetMerge.h"
#include "presets/YPresetStore.h"
#include "system/YFileList.h"
#include "system/YXmlDocument.h"
#include "system/YXmlNode.h"

namespace {

// Export and import share one window state.
constexpr char ExchangeWindowName[] = "ExportPresets";
constexpr char ExportTitle[] = "Export a preset directory";
constexpr char ImportTitle[] = "Import a preset directory";
constexpr char ExchangeFilterLabel[] = "Preset files";
constexpr char ExchangeExtension[] = "ypresets";
constexpr char InfoFieldName[] = "Info";
constexpr char InfoFieldCaption[] = "Add text to information";
constexpr char ImportQuestion[] =
    "Do you want to replace the contents of the selected folder or add the imported presets next to existing presets?";
constexpr char ReplacedReport[] = "The contents have been replaced with {0} new presets.";
constexpr char AddedReport[] = "{0} new presets have been added.";
constexpr int32_t InfoCaptionType = 1;
constexpr uint8_t AnswerTextFlags = 8;

YCaptionRef ExchangeMessage(const YString& text) { return YCaptionRef(text, 24); }
YCaptionRef Answer(const char* text) { return YCaptionRef(YString::FromCString(text), AnswerTextFlags); }

}  // namespace

void ExportPresetFolder(YPresetWindow& window) {
  const YPresetFolderNode* folder = window.Tree->GetSelected();
  if (folder == nullptr || folder->Element == nullptr) return;
  YFileFilterList filters;
  filters.Add(YString(ExchangeFilterLabel), YString(ExchangeExtension));
  YFileSelectionWindow files(&window, YString(ExchangeWindowName), true, YString(ExportTitle), &filters, YString(),
                             YFileSelector::DefaultOptions);
  if (YModalScript::Run(files) != YButton::ResultOk) return;
  try {
    SaveToFile(*folder->Element, files.GetChosenPath(), true);
  } catch (const YException& error) {
    ShowErrorMessage(&window, ExchangeMessage(error.GetMessage()));
  }
}

void ImportPresetFolder(YPresetWindow& window) {
  const YPresetFolderNode* folder = window.Tree->GetSelected();
  if (folder == nullptr || folder->Element == nullptr) return;
  YFileFilterList filters;
  filters.Add(YString(ExchangeFilterLabel), YString(ExchangeExtension));
  YString path;
  YString prefix;
  {
    YFileSelectionWindow files(&window, YString(ExchangeWindowName), false, YString(ImportTitle), &filters, YString(),
                               YFileSelector::DefaultOptions);
    auto* info = new YEditControl(files.customPanel, YString(InfoFieldName), YString(), true);
    info->SetCaption(YString(InfoFieldCaption), InfoCaptionType);
    files.customPanel->SetClientControl(info);
    if (YModalScript::Run(files) != YButton::ResultOk) return;
    path = files.GetChosenPath();
    prefix = info->GetText();
  }
  try {
    YXmlNode imported;
    LoadFromFile(imported, path, PresetStoreLimits);
    const int32_t answer = AskQuestion(&window, ExchangeMessage(YString(ImportQuestion)), Answer("Add"),
                                       Answer("Replace"), Answer("Cancel"), 0);
    // Closed without an answer is no answer: nothing is imported.
    if (answer != YMessageResult::First && answer != YMessageResult::Second) return;
    if (!prefix.IsEmpty()) PrefixPresetInformation(imported, prefix);
    YXmlNode& element = const_cast<YXmlNode&>(*folder->Element);
    if (answer == YMessageResult::Second) {
      YFormat report{YString(ReplacedReport)};
      report << ReplacePresetFolderContents(element, imported);
      ShowInformationMessage(&window, ExchangeMessage(report.GetText()));
    } else {
      YFormat report{YString(AddedReport)};
      report << MergePresetFolder(element, imported, -1, PresetMergeAdd);
      ShowInformationMessage(&window, ExchangeMessage(report.GetText()));
    }
    window.Manager.SaveStore();
    window.Rebuild();
  } catch (const YException& error) {
    window.ReportFailure(error.GetMessage(), true);
  }
}
