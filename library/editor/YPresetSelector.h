#pragma once
// YPresetSelector: the editor's preset-name button, a knob-look button of
// the plug-in whose presets it names. The builder makes it for the target
// "presets" with the plug-in as owner and no preset id. It paints the
// current preset's name (with "presetfoldersshow", the main preset's folder
// first) in its font template; a click opens or closes the plug-in's preset
// window, and an Alt-click on a selector of a preset id randomises that
// id's multiparameters instead (Ctrl: slightly). It repaints whenever the
// plug-in announces a changed current preset (a step, a load, a save, an A/B
// switch), so the name shown is always the preset loaded.

#include "core/YEventKinds.h"
#include "core/YString.h"
#include "gui/skins/YSkinConventions.h"
#include "gui/skins/YSkinControls.h"

class YAudioPlugin;

class YPresetSelector : public YSkinButton {
 public:
  // Text layout flags of the name: one line, centred both ways.
  static constexpr uint8_t NameLayout = 25;

  YPresetSelector(YControl* parent, const YString& name, YAudioPlugin* plugin);

  bool Paint(YDrawer& drawer) override;
  // The base's loading, then the font template and "presetid".
  void LoadSkin(const YXmlNode& element, YImageLibrary* library) override;
  // The base's click (its action event), then randomising or the window.
  void OnClick() override;

  // The text painted: folder + " / " + name, or the name, as shown.
  YString GetShownText() const;

  // CurrentPresetChanged of the owner: the name is painted anew.
  void OnCurrentPresetChanged(YEventArgs* args);

  YAudioPlugin* owner = nullptr;
  YString presetId;
  YFontTemplate fontTemplate;
};
