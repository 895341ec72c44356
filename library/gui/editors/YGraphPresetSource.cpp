#include "gui/editors/YGraphPresetSource.h"

#include "gui/editors/YGraph.h"
#include "gui/presets/YAskingWindow.h"

bool YGraphPresetSource::CaptionNeedsContent() const { return Graph != nullptr && Graph->WantsPresetContent(); }

bool YGraphPresetSource::ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) {
  return Graph != nullptr && Graph->MakePresetCaption(preset, caption, AskingControl(window));
}

bool YGraphPresetSource::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                                    const YString& proposedName) {
  return Graph != nullptr && Graph->SavePreset(preset, index, AskingControl(window), quiet, proposedName);
}

bool YGraphPresetSource::LoadPreset(YXmlNode& preset, YPresetWindow* window) {
  return Graph != nullptr && Graph->LoadPreset(preset, 0, AskingControl(window));
}
