#pragma once
// YStyleSettings: the colour-scheme presets of a style, a preset manager that
// is its own preset handler. A scheme holds the style's five main colours,
// "InvertColors" and "EnableUpperCase". The preset type is "StyleSettings"
// until SetStyleName names the style (GetColorSchemePresetType in
// gui/styles/YColorSchemeStore.h), so each style keeps its own scheme file.
// While a style's file holds no scheme, the style definition's authored
// schemes become its root folder (saved at once).

#include <cstdint>

#include "graphics/YCaption.h"
#include "gui/presets/YCaptionedPresetable.h"
#include "gui/presets/YPresetManager.h"

class YStyle;
class YXmlNode;

class YStyleSettings : public YPresetManager, public YCaptionedPresetable {
 public:
  static constexpr char BasePresetType[] = "StyleSettings";
  static constexpr int32_t DefaultSwatchSize = 24;

  YStyleSettings();
  ~YStyleSettings() override;

  // The preset type of the style's schemes; the target style's own schemes
  // fill an empty store of its name.
  void SetStyleName(const YString& styleName);

  // A bitmap of five swatches (5 w x h) in the caption, the colours as
  // LoadPreset reads them.
  bool MakePreview(const YXmlNode& preset, YCaptionRef& caption);
  // The target style's configured main colours and flags into the preset.
  bool StorePreset(YXmlNode& preset);
  // The preset's colours (missing ones as YStyle::ReadMainColors gives them)
  // become the target's configured and effective main colours;
  // "InvertColors" (off when absent) and "EnableUpperCase" (on when absent)
  // its flags. The window re-initialises the style.
  bool LoadPreset(YXmlNode& preset);

  // ---- the preset interface ----
  // The preset list shows each scheme's preview, made from its packed data.
  bool CaptionNeedsContent() const override { return true; }
  bool ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) override;
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;

  YStyle* TargetStyle = nullptr;
  int32_t SwatchWidth = DefaultSwatchSize;
  int32_t SwatchHeight = DefaultSwatchSize;
};
