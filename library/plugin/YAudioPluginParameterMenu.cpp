// YAudioPlugin: the context menu the editor opens on a parameter control
// ("Default value", "Help") and the window of the parameter replacement log.
// Both reach the GUI only through the controls below the core: the popup
// menu, the information box and the text window, owned by the open editor.

#include <memory>

#include "graphics/YCaption.h"
#include "graphics/YContent.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YPopupMenu.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YHelpMarkup.h"

namespace {

constexpr int32_t IconDefaultValue = 116;
constexpr int32_t IconHelp = 30;

// The help page of an index that names no parameter.
constexpr char NoParameterHelpText[] = "No information is available for this parameter.";

YString MenuText(const char* text) { return YString::FromCString(text); }

// Moves the parameter to its default (the processing side too when its
// number changed) and publishes the change as an edit.
void ResetParameter(YParameterBase& parameter) {
  const double value = parameter.GetDefaultNormalized();
  if (parameter.SetNormalized(value)) parameter.SetProcessingNormalized(value);
}

}  // namespace

bool YAudioPlugin::ShowParameterMenu(int32_t index, void* parent) {
  YControl* owner = parent != nullptr ? static_cast<YControl*>(parent) : EditorControl;
  if (owner == nullptr) return false;
  std::vector<ParameterMenuItem> items;
  BuildParameterMenuItems(index, items);
  std::unique_ptr<YPopupMenu> menu = std::make_unique<YPopupMenu>(owner, MenuText("ParameterMenu"));
  for (const ParameterMenuItem& item : items) {
    if (item.Command < 0) {
      menu->AddSeparator();
    } else {
      menu->AddItem(new YMenuItem(item.Caption, item.Description, item.Icon, item.Command));
    }
  }
  YModalScript::Run(*menu);
  const int64_t chosen = menu->resultId;
  menu.reset();
  if (chosen >= 0) ExecuteParameterCommand(index, int32_t(chosen));
  return true;
}

void YAudioPlugin::BuildParameterMenuItems(int32_t index, std::vector<ParameterMenuItem>& items) {
  items.push_back(ParameterMenuItem{MenuText("Default value"), MenuText("Resets the parameter to its default value."),
                                    IconDefaultValue, CommandDefaultValue});
  const YParameter* parameter = GetParameterList().GetParameter(index);
  if (parameter != nullptr && parameter->GetDescription().IsEmpty()) return;
  items.push_back(ParameterMenuItem{MenuText("Help"), MenuText("Displays information about the parameter."), IconHelp,
                                    CommandHelp});
}

void YAudioPlugin::ExecuteParameterCommand(int32_t index, int32_t command) {
  YParameterList& list = GetParameterList();
  if (command == CommandDefaultValue) {
    YHostParameter* entry = list.GetEntry(index);
    if (entry == nullptr || entry->Parameter == nullptr) return;
    if (YParameter* driving = list.GetParameter(entry->HostIndex)) ResetParameter(*driving);
    entry->Parameter->SendChange(true, false, true);
    // The parameters linked to it follow, each through its own list entry.
    YParameterBase* start = entry->Parameter;
    for (YParameterBase* twin = start->GetTwin(); twin != nullptr && twin != start; twin = twin->GetTwin()) {
      YParameter* own = list.GetParameter(twin->GetHostIndex());
      ResetParameter(own != nullptr ? *own : *twin);
      twin->SendChange(true, false, true);
    }
    return;
  }
  if (command != CommandHelp || EditorControl == nullptr) return;
  const YParameter* parameter = list.GetParameter(index);
  const YString description = parameter != nullptr ? parameter->GetDescription() : MenuText(NoParameterHelpText);
  auto content = std::make_unique<YContent>();
  YString page = MenuText(HelpTagSetHeader);
  page.Append(description.View());
  content->SetText(page);
  ShowInformationMessage(EditorControl, MakeContentCaption(std::move(content)), MenuText("Help"));
}

void YAudioPlugin::ShowReplacementLog(bool force, const YString* text) {
  YAudioPlugin* root = this;
  while (root->Parent != nullptr) root = root->Parent;
  YString& log = GetSettingsContext().ReplacementLog;
  if (text != nullptr) log.Append(text->View());
  if (log.IsEmpty()) return;
  const bool wanted = force || ShowReplacementLogAlways;
  if (wanted && root->EditorControl != nullptr && root->GetWindowContext().EditorOpen.load() &&
      (root->Options.RunOptions & YPluginOptions::ReplacementLogWindow) != 0) {
    // The window reads a copy: the log is emptied below whatever it does.
    const YString shown = log;
    log = YString();
    ShowMultiLineText(root->EditorControl, MenuText(ReplacementLogTitle), shown);
    return;
  }
  log = YString();
}
