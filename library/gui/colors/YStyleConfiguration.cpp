#include "gui/colors/YStyleConfiguration.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YColorConversion.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "graphics/YStyleBase.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/colors/YColorSelectButton.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuCommand.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YSelectorList.h"
#include "gui/controls/YStatic.h"
#include "gui/presets/YPresetWindow.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YHashedName.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

namespace {

constexpr uint8_t ConfigurationTextFlags = 24;
constexpr int32_t ConfigurationCaptionType = 2;
constexpr int32_t Large2Font = 5;
constexpr int32_t MaxStyleColumns = 4;
constexpr YPoint StyleListSize{300, 200};
constexpr int32_t ColorButtonHeight = 32;
constexpr int32_t ConfigurationButtonHeight = 24;
constexpr int32_t ColorColumns = 4;
constexpr int32_t ColorsPanelWidth = 520;

const char* const SizeNames[YColorSettingsPanel::SizeCount] = {"60%",  "80%",  "90%",  "100%", "120%", "140%",
                                                               "160%", "180%", "200%", "250%", "300%"};
const char* const* const SizeTable = SizeNames;
// Each item's percentage, which is also the largest E = 100 Resize that
// selects it (the first item takes every E below 61).
constexpr int32_t SizePercent[YColorSettingsPanel::SizeCount] = {60, 80, 90, 100, 120, 140, 160, 180, 200, 250, 300};

const char* const ColorLabels[YStyle::MainColorCount] = {"Background", "Title & border", "Text & shapes", "Highlights",
                                                         "Inactive window overlay"};

constexpr char ColorsHelp[] =
    "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
    "This way you can alter the appearance of the selected style. The presets available here are the color schemes "
    "(palettes) available for the style. You can organise them into folders, manage them, export and import them. "
    "<p>When you first look at the schemes for a particular style you will see 8 color schemes contained in the Root "
    "folder. There may be more or there may be some in sub-folders. These first 8 (remember that they run across, "
    "then down) have a special use. When the default style is selected for a plugin then the color scheme to be used "
    "is chosen from these 8 presets, depending on the category into which the software falls (with one or two "
    "exceptions).The recommended conventions for the color schemes are:<p>Blue - dynamics<p>Green - equalization, "
    "filtering<p>Brown - reverb, delay<p>Grey/blue - modulation<p>Red - limiting, saturation, "
    "distortion<p>Cyan/yellow "
    "- stereo<p>Purple/pink - time, pitch, unison...<p>Grey - utilities, tools<p>in that order.";
constexpr char ColorButtonHelp[] = "<name>Color</name> button shows a color editor to configure particular color.";
constexpr char InvertHelp[] =
    "<name>Invert</name> button toggles between the normal and inverted state, where bright colors become dark and "
    "vice versa.";
constexpr char UpperCaseHelp[] =
    "<name>Upper-case</name> button enables the upper-case transformation, which makes most labels displayed in "
    "upper-case.";
constexpr char OkHelp[] = "<name><img icon=ok> Ok</name> button accepts the settings and closes the window.";
constexpr char CancelHelp[] = "<name><img icon=cancel> Cancel</name> button cancels any changes.";

YHashedName ConfigurationKey(const char* text) { return YHashedName(YString::FromCString(text)); }

YMenuCommand* MakeToggle(YControl* panel, YBaseStyleConfiguration* window, const char* name, const char* caption,
                         bool* state, const char* help) {
  auto* command = new YMenuCommand(YString::FromCString(name),
                                   YCaptionRef(YString::FromCString(caption), ConfigurationTextFlags), true, state);
  command->SetHelpText(YString::FromCString(help), false);
  command->onCommand.AddHandler(window, &YBaseStyleConfiguration::OnSettingChanged);
  panel->AddAttachment(command);
  return command;
}

}  // namespace

// ---- the base ----

YBaseStyleConfiguration::YBaseStyleConfiguration(YControl* owner, YTexturedStyle* targetStyle)
    : YControl(GetDesktopControl(owner), YString("YBaseStyleConfiguration")), style(targetStyle) {
  CreateWindow(owner != nullptr ? owner->root : nullptr, YString(WindowTitle), false, YPoint{}, YPoint{}, false);
  captionText = YString(WindowTitle);
  Set(Flag::AutoSaveState);
  Clear(Flag::SaveWindowSize);
  SetStyle(style);
  style->SaveSettings(savedSettings);
  presets.TargetStyle = style;
  presets.OnPresetLoaded.AddHandler(this, &YBaseStyleConfiguration::OnPresetLoaded);
}

YBaseStyleConfiguration::~YBaseStyleConfiguration() { presets.OnPresetLoaded.Disconnect(this); }

void YBaseStyleConfiguration::MakeStyleUnique() {
  YWindowsModule* module = style->OwningModule;
  if (module == nullptr || module->Style != style) return;
  module->Style = YWindows::MakeStyleUnique(module->Style);
  style = static_cast<YTexturedStyle*>(module->Style);
  presets.TargetStyle = style;
  SetStyle(style);
}

void YBaseStyleConfiguration::RefreshStyle(bool makeUnique) {
  if (makeUnique) MakeStyleUnique();
  YControl* presetWindow = presets.Window;
  const bool keep = presetWindow != nullptr && presetWindow->size.X > 0 && presetWindow->size.Y > 0 &&
                    presetWindow->IsEffectivelyVisible();
  const YPoint kept = keep ? presetWindow->GetEffectiveSize() : YPoint{};
  style->Initialize(style->OwningModule);
  YWindows::UpdateStyle(style);
  if (keep) {
    presetWindow->SetSize(std::max(presetWindow->size.X, kept.X), std::max(presetWindow->size.Y, kept.Y));
    presetWindow->ActivateWindow();
  } else {
    ActivateWindow();
  }
}

void YBaseStyleConfiguration::OnCancel(YButtonClickArgs*) {
  MakeStyleUnique();
  style->LoadSettings(savedSettings);
  RefreshStyle(true);
  CloseWindow(YButton::ResultCancel);
}

// ---- the panel ----

YColorSettingsPanel::YColorSettingsPanel(YControl* owner, YTexturedStyle* targetStyle)
    : YBaseStyleConfiguration(owner, targetStyle),
      sizeValue(YValueStore::Own<int32_t>(DefaultSizeIndex), SizeCount, &SizeTable, DefaultSizeIndex) {
  sizeValue.SetName(YString("value"));
  auto* buttonRow = new YSideLayout(this, YSideLayout::Bottom);
  auto* sections = new YStackLayout(this, YStackLayout::Vertical);

  styles = new YSelectorList(this, YString("Styles"), nullptr, false, false);
  styles->controlType = YSelectorList::LookSelector;
  styles->SetFont(Large2Font);
  style->GetStyleNames(styleNames);
  styles->columnCount = std::min(MaxStyleColumns, int32_t(std::sqrt(double(styleNames.GetCount()))));
  styles->minClientSize = StyleListSize;
  int32_t selected = -1;
  for (int32_t i = 0; i < styleNames.GetCount(); ++i) {
    styles->AddItem(YCaptionRef(styleNames[i], ConfigurationTextFlags));
    if (selected < 0 &&
        styleNames[i].CompareNoCaseNoAccents(0, style->GetCurrentStyleName().View(), 0, 2147483647) == 0)
      selected = i;
  }
  if (selected >= 0) styles->SelectIndex(selected, false);
  sections->AddControl(styles);
  styles->onChange.AddHandler(static_cast<YBaseStyleConfiguration*>(this), &YBaseStyleConfiguration::OnStyleSelected);

  auto* sizePanel = new YPanel(this, YString("size"), true);
  sizePanel->SetCaption(YString("Size"), ConfigurationCaptionType);
  sizePanel->layoutRatio.Y = 0;
  sections->AddControl(sizePanel);
  auto* sizeGrid = new YGridLayout(sizePanel, 2);
  sizeGrid->InsertControl(
      new YLabel(sizePanel, YString("Resizelabel"), YCaptionRef(YString("Resize"), ConfigurationTextFlags)));
  sizeValue.GetStore().Get<int32_t>() = SizeIndexForResize(style->Resize);
  sizes = new YSelectorList(sizePanel, YString("Resize"), &sizeValue, false, true);
  sizeGrid->InsertControl(sizes);
  sizes->onChange.AddHandler(static_cast<YBaseStyleConfiguration*>(this), &YBaseStyleConfiguration::OnSettingChanged);

  auto* colorsPanel = new YPanel(this, YString("colors"), true);
  colorsPanel->SetCaption(YString("Color settings"), ConfigurationCaptionType);
  colorsPanel->layoutRatio.Y = 0;
  colorsPanel->helpText = YString(ColorsHelp);
  // Wide enough for its caption bar to show the title and the preset and
  // toggle commands whole.
  colorsPanel->minClientSize.X = ColorsPanelWidth;
  sections->AddControl(colorsPanel);
  presets.CreatePresetBar(colorsPanel, 1, true, true);
  presets.OnPresetLoaded.AddHandler(static_cast<YBaseStyleConfiguration*>(this),
                                    &YBaseStyleConfiguration::OnPresetsChanged);

  ReadStyleValues();
  auto* colorGrid = new YGridLayout(colorsPanel, ColorColumns);
  for (int32_t i = 0; i < YStyle::MainColorCount; ++i) {
    YString buttonName("maincoloreditor");
    buttonName.Append(char16_t(u'0' + i));
    const YString label = YString::FromCString(ColorLabels[i]);
    colorGrid->InsertControl(new YLabel(colorsPanel, YString(), YCaptionRef(label, ConfigurationTextFlags)));
    auto* button = new YColorSelectButton(colorsPanel, buttonName, YValueLink<uint32_t>::Outside(&mainColors[i]));
    button->minClientSize.Y = ColorButtonHeight;
    button->helpText = YString(ColorButtonHelp);
    button->onChange.AddHandler(static_cast<YBaseStyleConfiguration*>(this),
                                &YBaseStyleConfiguration::OnSettingChanged);
    colorGrid->InsertControl(button);
  }
  MakeToggle(colorsPanel, this, "InvertColors", "Invert", &invert, InvertHelp);
  MakeToggle(colorsPanel, this, "EnableUpperCase", "Upper-case", &upperCase, UpperCaseHelp);
  // The panels' titles and the colours' commands (the toggles beside the
  // preset commands) are shown by their caption bars.
  if (YStyleBase* shown = GetStyle()) {
    shown->UpdateCaptionBar(sizePanel);
    shown->UpdateCaptionBar(colorsPanel);
  }

  auto* ok = new YButton(this, YString("ok"), YButton::KindOk);
  ok->modalValue = YButton::ResultOk;
  ok->helpText = YString(OkHelp);
  auto* cancel = new YButton(this, YString("cancel"), YButton::KindCancel);
  cancel->modalValue = YButton::ResultCancel;
  cancel->helpText = YString(CancelHelp);
  cancel->onButtonClick.AddHandler(static_cast<YBaseStyleConfiguration*>(this), &YBaseStyleConfiguration::OnCancel);
  for (YButton* button : {ok, cancel}) {
    button->minClientSize.Y = std::max(button->minClientSize.Y, ConfigurationButtonHeight);
    buttonRow->AddControl(button);
  }
  ReadStyleValues();
  presets.SetStyleName(GetSelectedStyleName());
}

YColorSettingsPanel::~YColorSettingsPanel() = default;

int32_t YColorSettingsPanel::SizeIndexForResize(double resize) {
  const double e = std::round(resize * 100.0);
  if (e < 61.0) return 0;
  for (int32_t i = 1; i < SizeCount; ++i) {
    if (e <= SizePercent[i]) return i;
  }
  // Beyond the last item (or not a number): the value's default.
  return DefaultSizeIndex;
}

YString YColorSettingsPanel::GetSelectedStyleName() const {
  const int32_t index = styles->GetSelectedIndex();
  return index >= 0 && index < styleNames.GetCount() ? styleNames[index] : YString();
}

void YColorSettingsPanel::ReadStyleValues() {
  for (int32_t i = 0; i < YStyle::MainColorCount; ++i) mainColors[i] = style->ConfiguredMainColors[i].GetValue();
  invert = style->InvertColors;
  upperCase = style->EnableUpperCase;
  ShowHighlight();
}

void YColorSettingsPanel::ShowHighlight() {
  const YColor highlight = style->EffectiveMainColors[3].WithAlpha(255);
  if (styles != nullptr) styles->colorize = highlight;
  if (sizes != nullptr) sizes->colorize = highlight;
}

void YColorSettingsPanel::ApplySettings(bool styleChanged, bool presetLoaded) {
  YXmlNode node;
  style->SaveSettings(node);
  if (!presetLoaded) {
    node.SetAttribute(ConfigurationKey("Style"), YVariant(GetSelectedStyleName()));
    // A new style takes its default scheme: none of the old colours go with it.
    for (int32_t i = 0; i < YStyle::MainColorCount; ++i) {
      const YHashedName key = ConfigurationKey(YStyle::GetMainColorKey(i));
      if (styleChanged)
        node.RemoveAttribute(key);
      else
        node.SetAttribute(key, YVariant(ColorToHex(YColor::FromValue(mainColors[i]))));
    }
    node.SetAttribute(ConfigurationKey("Resize"),
                      YVariant(SizePercent[std::clamp(sizes->GetSelectedIndex(), 0, SizeCount - 1)] * 0.01));
    node.SetAttribute(ConfigurationKey("InvertColors"), YVariant(invert));
    node.SetAttribute(ConfigurationKey("EnableUpperCase"), YVariant(upperCase));
    if (styleChanged) node.SetAttribute(ConfigurationKey("SetDefaultColors"), YVariant(true));
  }
  // What is in force now comes back when the new settings fail.
  YXmlNode previous;
  style->SaveSettings(previous);
  MakeStyleUnique();
  try {
    style->LoadSettings(node);
    RefreshStyle(false);
  } catch (const YException&) {
    style->LoadSettings(previous);
    RefreshStyle(false);
    ReadStyleValues();
    throw;
  }
  if (styleChanged || presetLoaded) {
    ReadStyleValues();
    InvalidateAll();
  } else {
    ShowHighlight();
  }
  presets.SetStyleName(GetSelectedStyleName());
}

// ---- the opener ----

int32_t OpenStyleConfiguration(YControl* owner) {
  if (owner == nullptr) return 0;
  YWindowsModule* module = owner->guiModule;
  if (module == nullptr || module->Style == nullptr) return 0;
  std::unique_ptr<YControl> window(module->Style->CreateColorSettingsPanel(owner));
  if (window == nullptr) return 0;
  const int32_t result = YModalScript::Run(*window);
  if (result == YButton::ResultOk) module->SaveStyleSettings(-1);
  return result;
}
