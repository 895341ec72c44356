#pragma once
// YColorEditor: a panel that edits one colour with alpha ("coloreditor" in
// GUI descriptions). It holds a hue-saturation-value field, seven sliders
// (red, green, blue, alpha, hue, saturation, value), a hexadecimal field, a
// palette of 89 swatches, boxes with the current and the previous colour,
// two random-colour commands and presets of the type "ycolor" (each holds the
// colour as eight hexadecimal digits in "value").
//
//   YColorEditor editor(parent, YString("ColorEditor"), YValueLink<uint32_t>());
//   editor.SetColor(YValueLink<uint32_t>(0xFF336699u), true, true);
//
// Hue and saturation follow the colour except where it cannot say: a grey
// keeps the hue shown, black keeps hue and saturation. Every user change
// posts the panel's change event (onChange) with the editor as sender;
// SetColor itself posts nothing.

#include <cstdint>
#include <memory>

#include "core/YArray.h"
#include "graphics/YBitmap.h"
#include "graphics/YCaption.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YValueLink.h"
#include "gui/presets/YCaptionedPresetable.h"
#include "gui/presets/YPresetManager.h"
#include "params/YIntValue.h"

class YColorBox;
class YColorField;
class YEditControl;
struct YButtonClickArgs;
struct YControlPointArgs;

class YColorEditor : public YPanel, public YCaptionedPresetable {
 public:
  static constexpr uint32_t DefaultColor = 0xFFFFFFFFu;
  static constexpr char PresetTypeName[] = "ycolor";
  // The components of the seven values, in slider order.
  enum Component : int32_t { Red, Green, Blue, Alpha, Hue, Saturation, Value, ComponentCount };
  static constexpr int32_t GreySwatchCount = 9;
  static constexpr int32_t HueSwatchCount = 10;
  static constexpr int32_t PaletteRowCount = 4;
  static constexpr int32_t PresetCaptionWidth = 48;
  static constexpr int32_t PresetCaptionHeight = 24;

  YColorEditor(YControl* parent, const YString& name, const YValueLink<uint32_t>& colorLink);
  ~YColorEditor() override;

  // What the registry's "coloreditor" makes: a link of its own storage.
  static YControl* MakeDescribed(YControl* parent);

  // Takes the link by the link rule; the values, sliders, the field (with
  // updateField), the hex field and the current box follow (the previous box
  // too with setPrevious), then the panel repaints. Posts nothing.
  void SetColor(const YValueLink<uint32_t>& link, bool updateField, bool setPrevious);
  void SetColor(uint32_t value, bool updateField, bool setPrevious) {
    SetColor(YValueLink<uint32_t>(value), updateField, setPrevious);
  }
  // The colour being edited, and the one of the four RGBA values.
  uint32_t GetColor() const { return color.Get(); }
  uint32_t GetRgbaColor() const;
  uint32_t GetPreviousColor() const;

  // ---- the control operations replaced here ----
  bool QueryTraitA() override { return true; }
  void LoadDescription(const YXmlNode& node) override;
  // 32 x 32, scaled: the children give the real size.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // ---- presets ----
  // A preset's entry shows its colour (a 48 x 24 bitmap, scaled); its text
  // stays. The colour is inside the stored preset's packed data.
  bool GetPresetCaption(const YXmlNode& preset, YCaptionRef& caption);
  bool CaptionNeedsContent() const override { return true; }
  bool ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow* window) override;
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  // Takes "value"; a text without a hexadecimal digit first changes nothing.
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;

  // ---- handlers ----
  void OnRandom(YEventArgs* args);
  void OnRandomWithAlpha(YEventArgs* args);
  void OnSwatchClicked(YButtonClickArgs* args);
  void OnFieldChanged(YEventArgs* args);
  void OnRgbaChanged(YEventArgs* args);
  void OnHsvChanged(YEventArgs* args);
  void OnHexAccepted(YEventArgs* args);
  void OnPreviousClicked(YControlPointArgs* args);
  void OnModeChanged(YEventArgs* args);
  void OnPresetLoaded(YEventArgs* args);

  YIntValue values[ComponentCount];
  YValueLink<uint32_t> color;
  YColorField* field = nullptr;
  YCheckBoxGroup modeGroup;
  YArray<YControl*, 8> sliders;
  YEditControl* hexEdit = nullptr;
  YColorBox* currentBox = nullptr;
  YColorBox* previousBox = nullptr;
  YPresetManager presets;

 private:
  void BuildPalette();
  void BuildSliders();
  // SetColor with the colour, field updated, previous kept; then the change
  // event.
  void ApplyUserColor(uint32_t value);
  // The mode under tag 0 of the checked mode box (0 without one).
  int32_t CheckedMode() const;
  uint8_t Byte(Component component) const { return uint8_t(values[component].GetNumber()); }
};

// Reads a colour text: the hexadecimal digits up to the first other
// character (HexToColor); false, leaving the colour, when the text does not
// start with a digit.
bool ReadColorText(YTextView text, uint32_t& color);

// Gives the registry's "coloreditor" and "colorselectbutton" their makers and
// CreateColorSettingsPanel its window; the window framework's start-up calls
// it.
void RegisterColorEditorMakers();
