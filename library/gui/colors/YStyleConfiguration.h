#pragma once
// The "Style configuration" window: the style (one of the styles folder's
// files), its size, the five main colours, the inverted scheme, upper-case
// labels and the style's colour-scheme presets. Every change is applied to
// the live style at once and every window of the style follows; "Cancel"
// puts back the settings of the moment the window opened, "Ok" keeps what
// was applied.
//
//   std::unique_ptr<YControl> window(style->CreateColorSettingsPanel(owner));
//   OpenStyleConfiguration(owner);   // modal; "Ok" also saves the settings file
//
// YBaseStyleConfiguration holds the presets and the saved settings;
// YColorSettingsPanel builds the controls and applies them.

#include <cstdint>

#include "core/YStringArray.h"
#include "gui/YControl.h"
#include "gui/colors/YStyleSettings.h"
#include "params/YSelectionValue.h"
#include "system/YXmlNode.h"

class YSelectorList;
class YStyle;
class YTexturedStyle;
struct YButtonClickArgs;

class YBaseStyleConfiguration : public YControl {
 public:
  static constexpr char WindowTitle[] = "Style configuration";

  YBaseStyleConfiguration(YControl* owner, YTexturedStyle* targetStyle);
  ~YBaseStyleConfiguration() override;

  // Applies the window's state to the style.
  virtual void ApplySettings(bool styleChanged, bool presetLoaded) = 0;

  void OnStyleSelected(YEventArgs*) { ApplySettings(true, false); }
  void OnSettingChanged(YEventArgs*) { ApplySettings(false, false); }
  void OnPresetLoaded(YEventArgs*) { ApplySettings(false, true); }
  // The window's change event, for every preset loaded.
  void OnPresetsChanged(YEventArgs*) { PostControlChange(); }
  // Restores the saved settings and closes the window with result 2.
  void OnCancel(YButtonClickArgs* args);
  // Re-initialises the style and lets every window re-apply it; a preset
  // window that was open keeps at least its size and stays active.
  void RefreshStyle(bool makeUnique);

  // The module's style made unique; the window follows it.
  void MakeStyleUnique();

  YStyleSettings presets;
  YXmlNode savedSettings;
  YTexturedStyle* style = nullptr;
};

class YColorSettingsPanel : public YBaseStyleConfiguration {
 public:
  // The size items: Resize 0.6 to 3.0.
  static constexpr int32_t SizeCount = 11;
  static constexpr int32_t DefaultSizeIndex = 2;

  YColorSettingsPanel(YControl* owner, YTexturedStyle* targetStyle);
  ~YColorSettingsPanel() override;

  void ApplySettings(bool styleChanged, bool presetLoaded) override;

  // The size item for a Resize: E = 100 Resize rounded; beyond 300 the
  // default item.
  static int32_t SizeIndexForResize(double resize);
  // The selected style's name (empty when the list is empty).
  YString GetSelectedStyleName() const;
  // Copies the style's colours and flags into the window's members; the
  // lists take the style's highlight colour for their selection.
  void ReadStyleValues();
  // The lists mark their selection in the style's highlight colour.
  void ShowHighlight();

  YSelectorList* styles = nullptr;
  YSelectorList* sizes = nullptr;
  YStringArray styleNames;
  YSelectionValue sizeValue;
  uint32_t mainColors[5] = {};
  bool invert = false;
  bool upperCase = false;
};

// Opens the style configuration window of the owner's module style modally;
// on "Ok" the style settings file is written (YWindowsModule::SaveStyleSettings).
// Returns the window's result (0 when the style makes no window).
int32_t OpenStyleConfiguration(YControl* owner);
