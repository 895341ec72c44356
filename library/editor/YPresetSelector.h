#pragma once
// YPresetSelector: the editor's preset-name button, a knob-look button of
// the plug-in whose presets it names. The builder makes it for the target
// "presets" with the plug-in as owner and no preset id; its look, its
// description and its click belong to the plug-in's preset window.

#include "core/YString.h"
#include "gui/skins/YSkinControls.h"

class YAudioPlugin;

class YPresetSelector : public YSkinButton {
 public:
  YPresetSelector(YControl* parent, const YString& name, YAudioPlugin* plugin);

  YAudioPlugin* owner = nullptr;
  YString presetId;
};
