#include "gui/colors/YColorEditor.h"

#include <memory>

#include "core/YColorConversion.h"
#include "core/YRandom.h"
#include "core/YVariant.h"
#include "graphics/YBitmap.h"
#include "graphics/YStyleBase.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGridLayout.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/YLayout.h"
#include "gui/colors/YColorBox.h"
#include "gui/colors/YColorField.h"
#include "gui/colors/YColorSelectButton.h"
#include "gui/colors/YStyleConfiguration.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/controls/YEditControl.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YTracker.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t ComponentMax = 255;
constexpr int32_t ComponentDefault = 128;
constexpr int32_t MinimalSide = 32;
constexpr int32_t SwatchHeight = 32;
constexpr int32_t SliderWidth = 64;
constexpr int32_t PaletteColumns = 21;
constexpr int32_t SpacerWidth = 20;
constexpr int32_t SliderColumns = 2;
// Spacing that cancels the style's layout space: the two boxes touch.
constexpr int32_t TouchingSpacing = -32767;
constexpr uint32_t ModeTag = 0;
constexpr uint8_t LabelFlags = 24;

const char* const ComponentNames[YColorEditor::ComponentCount] = {"Red", "Green",      "Blue", "Alpha",
                                                                  "Hue", "Saturation", "Value"};

const YHashedName& ColorKey() {
  static const YHashedName key(YString("color"));
  return key;
}

const YHashedName& ValueKey() {
  static const YHashedName key(YString("value"));
  return key;
}

uint32_t PackColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) {
  return uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

// One step of the shared generator: bits 16-23 of the new state.
uint8_t RandomByte() { return uint8_t(YRandom::NextState() >> 16); }

}  // namespace

bool ReadColorText(YTextView text, uint32_t& color) {
  if (text.Length == 0) return false;
  const char16_t c = text[0];
  const bool digit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
  if (!digit) return false;
  color = HexToColor(text).GetValue();
  return true;
}

YColorEditor::YColorEditor(YControl* parent, const YString& name, const YValueLink<uint32_t>& colorLink)
    : YPanel(parent, name, true), color(colorLink) {
  for (YIntValue& value : values) {
    value.SetRange(0, ComponentMax);
    value.SetNumber(ComponentMax);
    value.SetDefault(ComponentDefault);
    value.SetName(YString("value"));
  }
  if (!color.IsOutside() && !color.HasValue()) *color.GetVariable() = DefaultColor;
  Clear(Flag::TabStop);
  Clear(Flag::SaveSubControlState);
  styleFlags = uint8_t(styleFlags & ~StyleShowHelp);

  auto* random = new YMenuCommand(YString("Random"), YCaptionRef(YString("Random"), LabelFlags), false);
  random->SetHelpText(YString("<name><img icon=randomize> Random</name> button generates a random color, it does "
                              "not change the alpha channel."),
                      false);
  random->optionsB |= YMenuCommand::GapBefore;
  random->onCommand.AddHandler(this, &YColorEditor::OnRandom);
  AddAttachment(random);
  auto* randomAlpha =
      new YMenuCommand(YString("RandomizeWithAlpha"), YCaptionRef(YString("Random with alpha"), LabelFlags), false);
  randomAlpha->SetHelpText(YString("<name><img icon=randomize> Random</name> button generates a random color, it "
                                   "modifies alpha channel as well as all color components."),
                           false);
  randomAlpha->optionsB |= YMenuCommand::GapBefore;
  randomAlpha->onCommand.AddHandler(this, &YColorEditor::OnRandomWithAlpha);
  AddAttachment(randomAlpha);

  presets.SetPresetType(this, YString(PresetTypeName), this);
  presets.CreatePresetBar(this, 0, true, true);
  presets.CreateCopyPasteButtons(this);
  presets.OnPresetLoaded.AddHandler(this, &YColorEditor::OnPresetLoaded);

  BuildPalette();
  new YOccupyBorderLayout(this, 0, 10, 0, 0);
  field = new YColorField(this, YString("field"));
  field->onChange.AddHandler(this, &YColorEditor::OnFieldChanged);
  (new YSideLayout(this, YSideLayout::Left))->AddControl(field);
  BuildSliders();

  new YOccupyBorderLayout(this, 10, 10, 10, 10);
  auto* boxes = new YStackLayout(this, YStackLayout::Horizontal);
  boxes->spacing = TouchingSpacing;
  currentBox = new YColorBox(this, YString("ColorBox"));
  previousBox = new YColorBox(this, YString("ColorBoxPrevious"));
  for (YColorBox* box : {currentBox, previousBox}) {
    box->SetColor(YColor::FromValue(color.Get()));
    box->layoutBorder = YPoint{0, 0};
    boxes->AddControl(box);
  }
  previousBox->clickable = true;
  previousBox->onClick.AddHandler(this, &YColorEditor::OnPreviousClicked);
}

YColorEditor::~YColorEditor() = default;

YControl* YColorEditor::MakeDescribed(YControl* parent) {
  return new YColorEditor(parent, YString(), YValueLink<uint32_t>());
}

void YColorEditor::BuildPalette() {
  auto makeSwatch = [this](uint32_t value) {
    auto* swatch = new YColorSwatchButton(this, YString(), YValueLink<uint32_t>(value));
    swatch->minClientSize.Y = SwatchHeight;
    swatch->SetShowBackground(false);
    swatch->onButtonClick.AddHandler(this, &YColorEditor::OnSwatchClicked);
    return swatch;
  };
  auto* greys = new YSideLayout(this, YSideLayout::Top);
  for (int32_t i = 0; i < GreySwatchCount; ++i) {
    const uint32_t level = uint32_t(i * 255 / (GreySwatchCount - 1));
    greys->AddControl(makeSwatch(level * 0x010101u + 0xFF000000u));
  }
  auto* grid = new YGridLayout(this, PaletteColumns);
  for (int32_t o = PaletteRowCount; o >= 1; --o) {
    const uint8_t level = uint8_t(o * 255 / PaletteRowCount);
    for (int32_t run = 0; run < 2; ++run) {
      if (run == 1) {
        auto* spacer = new YPanel(this, YString(), false);
        spacer->minClientSize = YPoint{SpacerWidth, 1};
        spacer->layoutRatio = YPoint{0, 0};
        grid->InsertControl(spacer);
      }
      const uint8_t saturation = run == 0 ? 255 : 127;
      for (int32_t j = 0; j < HueSwatchCount; ++j) {
        YColor swatch{0, 0, 0, 255};
        HsvToRgb(swatch, uint8_t(j * 255 / HueSwatchCount), saturation, level);
        grid->InsertControl(makeSwatch(swatch.GetValue()));
      }
    }
  }
}

void YColorEditor::BuildSliders() {
  auto* grid = new YGridLayout(this, SliderColumns);
  for (int32_t i = 0; i < ComponentCount; ++i) {
    const YString componentName = YString::FromCString(ComponentNames[i]);
    YString labelName = componentName;
    labelName.Append(YTextView("label"));
    const YCaptionRef caption(componentName, LabelFlags);
    if (i < Hue) {
      grid->InsertControl(new YLabel(this, labelName, caption));
    } else {
      const int32_t mode = i - Hue;
      auto* box = new YCheckBox(this, labelName, caption, YLinkedValue<uint8_t>(uint8_t(mode == field->mode ? 1 : 0)));
      box->SetTag(ModeTag, new int32_t(mode), true);
      modeGroup.Add(box);
      box->onChange.AddHandler(this, &YColorEditor::OnModeChanged);
      grid->InsertControl(box);
    }
    auto* tracker = new YTracker(this, componentName, &values[i], false, nullptr, false);
    tracker->minClientSize.X = SliderWidth;
    tracker->Set(Flag::UseParentHelp);
    tracker->onChange.AddHandler(this, i < Hue ? &YColorEditor::OnRgbaChanged : &YColorEditor::OnHsvChanged);
    grid->InsertControl(tracker);
    sliders.Add(tracker);
  }
  hexEdit = new YEditControl(this, YString("hex"), YString(), false);
  AddControlWithLabel(this, YString("Hex"), hexEdit);
  hexEdit->onEnter.AddHandler(this, &YColorEditor::OnHexAccepted);
}

uint32_t YColorEditor::GetRgbaColor() const { return PackColor(Byte(Alpha), Byte(Red), Byte(Green), Byte(Blue)); }

uint32_t YColorEditor::GetPreviousColor() const { return previousBox->GetColor().GetValue(); }

void YColorEditor::SetColor(const YValueLink<uint32_t>& link, bool updateField, bool setPrevious) {
  color.Assign(link);
  const YColor k = YColor::FromValue(color.Get());
  values[Red].SetNumber(k.Red);
  values[Green].SetNumber(k.Green);
  values[Blue].SetNumber(k.Blue);
  values[Alpha].SetNumber(k.Alpha);
  uint8_t h = 0, s = 0, v = 0;
  RgbToHsv(k, h, s, v);
  values[Value].SetNumber(v);
  if (v != 0) {
    values[Saturation].SetNumber(s);
    if (s != 0) values[Hue].SetNumber(h);
  }
  for (YControl* slider : sliders) slider->Refresh();
  if (updateField) {
    field->hue = Byte(Hue);
    field->saturation = Byte(Saturation);
    field->value = Byte(Value);
    field->FillStrip();
    field->FillField();
    field->Invalidate();
  }
  hexEdit->SetText(ColorToHex(k));
  currentBox->SetColor(k);
  if (setPrevious) previousBox->SetColor(k);
  Invalidate();
}

void YColorEditor::ApplyUserColor(uint32_t value) {
  SetColor(value, true, false);
  PostControlChange();
}

void YColorEditor::OnRandom(YEventArgs*) {
  RandomByte();
  const uint8_t blue = RandomByte();
  const uint8_t green = RandomByte();
  const uint8_t red = RandomByte();
  ApplyUserColor(PackColor(Byte(Alpha), red, green, blue));
}

void YColorEditor::OnRandomWithAlpha(YEventArgs*) {
  const uint8_t alpha = RandomByte();
  const uint8_t blue = RandomByte();
  const uint8_t green = RandomByte();
  const uint8_t red = RandomByte();
  ApplyUserColor(PackColor(alpha, red, green, blue));
}

void YColorEditor::OnSwatchClicked(YButtonClickArgs* args) {
  auto* swatch = args != nullptr ? dynamic_cast<YColorSwatchButton*>(args->Button) : nullptr;
  if (swatch != nullptr) ApplyUserColor(swatch->GetColor());
}

void YColorEditor::OnFieldChanged(YEventArgs*) {
  YColor k = YColor::FromValue(GetRgbaColor());
  HsvToRgb(k, field->hue, field->saturation, field->value);
  values[Hue].SetNumber(field->hue);
  values[Saturation].SetNumber(field->saturation);
  values[Value].SetNumber(field->value);
  SetColor(k.GetValue(), false, false);
  PostControlChange();
}

void YColorEditor::OnRgbaChanged(YEventArgs*) { ApplyUserColor(GetRgbaColor()); }

void YColorEditor::OnHsvChanged(YEventArgs*) {
  YColor k = YColor::FromValue(GetRgbaColor());
  HsvToRgb(k, Byte(Hue), Byte(Saturation), Byte(Value));
  ApplyUserColor(k.GetValue());
}

void YColorEditor::OnHexAccepted(YEventArgs*) {
  uint32_t value = 0;
  if (ReadColorText(hexEdit->GetText().View(), value)) ApplyUserColor(value);
}

void YColorEditor::OnPreviousClicked(YControlPointArgs*) { ApplyUserColor(GetPreviousColor()); }

int32_t YColorEditor::CheckedMode() const {
  if (modeGroup.selected == nullptr) return 0;
  const auto* mode = static_cast<const int32_t*>(modeGroup.selected->FindTag(ModeTag));
  return mode != nullptr ? *mode : 0;
}

void YColorEditor::OnModeChanged(YEventArgs*) {
  field->mode = CheckedMode();
  field->FillStrip();
  field->FillField();
  field->Invalidate();
}

void YColorEditor::OnPresetLoaded(YEventArgs*) { PostControlChange(); }

void YColorEditor::LoadDescription(const YXmlNode& node) {
  YPanel::LoadDescription(node);
  if (!node.HasAttribute(ColorKey())) return;
  SetColor(HexToColor(node.GetAttribute().ToString().View()).GetValue(), true, true);
}

void YColorEditor::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YStyleBase* style = GetStyle();
  width = style != nullptr ? style->ScaleX(MinimalSide) : MinimalSide;
  height = style != nullptr ? style->ScaleY(MinimalSide) : MinimalSide;
}

bool YColorEditor::SaveState(YXmlNode& node) {
  YPanel::SaveState(node);
  node.SetAttribute(ColorKey(), YVariant(ColorToHex(YColor::FromValue(GetRgbaColor()))));
  return true;
}

void YColorEditor::LoadState(const YXmlNode& node) {
  YPanel::LoadState(node);
  if (!Has(Flag::SaveSubControlState)) return;
  const YString text = node.GetAttributeText(ColorKey(), ColorToHex(YColor::FromValue(color.Get())));
  SetColor(HexToColor(text.View()).GetValue(), true, true);
  OnModeChanged(nullptr);
}

bool YColorEditor::GetPresetCaption(const YXmlNode& preset, YCaptionRef& caption) {
  YStyleBase* style = GetStyle();
  const int32_t width = style != nullptr ? style->ScaleX(PresetCaptionWidth) : PresetCaptionWidth;
  const int32_t height = style != nullptr ? style->ScaleY(PresetCaptionHeight) : PresetCaptionHeight;
  YBitmap& bitmap = SetOwnedCaptionBitmap(caption, width, height);
  bitmap.Fill(HexToColor(preset.GetAttributeText(ValueKey(), YString()).View()));
  return true;
}

bool YColorEditor::ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow*) {
  return GetPresetCaption(preset, caption);
}

bool YColorEditor::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                              const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  preset.SetAttribute(ValueKey(), YVariant(ColorToHex(YColor::FromValue(GetRgbaColor()))));
  return true;
}

bool YColorEditor::LoadPreset(YXmlNode& preset, YPresetWindow*) {
  uint32_t value = 0;
  if (!ReadColorText(preset.GetAttributeText(ValueKey(), YString()).View(), value)) return false;
  SetColor(value, true, false);
  return true;
}

namespace {

YControl* MakeColorSettingsPanel(YControl* owner, YTexturedStyle* style) {
  return new YColorSettingsPanel(owner, style);
}

}  // namespace

void RegisterColorEditorMakers() {
  SetGuiControlMaker(YTextView("coloreditor"), &YColorEditor::MakeDescribed);
  SetGuiControlMaker(YTextView("colorselectbutton"), &YColorSelectButton::MakeDescribed);
  SetColorSettingsPanelMaker(&MakeColorSettingsPanel);
}
