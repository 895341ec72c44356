#include "gui/presets/YNewPresetDialog.h"

#include "gui/controls/YEditDialog.h"
#include "gui/presets/YAskingWindow.h"
#include "presets/YNewPresetQuestion.h"

bool AskNewPresetInDialog(YPresetWindow* window, YString& name, YString& info) {
  YControl* parent = AskingControl(window);
  if (parent == nullptr) return true;
  return EditDialogWithInfo(parent, YString::FromCString("Enter the name of the new preset"), name,
                            YString::FromCString("Information"), info);
}

void InstallNewPresetDialog() { SetNewPresetQuestion(&AskNewPresetInDialog); }
