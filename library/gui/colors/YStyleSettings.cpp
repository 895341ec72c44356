#include "gui/colors/YStyleSettings.h"

#include "core/YColorConversion.h"
#include "core/YException.h"
#include "core/YVariant.h"
#include "graphics/YBitmap.h"
#include "gui/colors/YColorEditor.h"
#include "gui/styles/YColorSchemeStore.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

YHashedName SettingsKey(const char* text) { return YHashedName(YString::FromCString(text)); }

bool ReadFlag(const YXmlNode& node, const char* key, bool absent) {
  const YXmlAttribute* attribute = node.FindAttribute(SettingsKey(key));
  return attribute != nullptr ? attribute->GetValue().GetInt() != 0 : absent;
}

}  // namespace

YStyleSettings::YStyleSettings() { SetPresetType(this, YString(BasePresetType), nullptr); }

YStyleSettings::~YStyleSettings() { DisconnectAll(); }

void YStyleSettings::SetStyleName(const YString& styleName) {
  SetPresetType(this, GetColorSchemePresetType(styleName), RefreshControl);
  LoadPresets();
  auto* textured = dynamic_cast<YTexturedStyle*>(TargetStyle);
  if (textured == nullptr || !textured->HasResources() || !IsColorSchemeStoreEmpty(*this)) return;
  if (textured->GetCurrentStyleName().CompareNoCaseNoAccents(0, styleName.View(), 0, 2147483647) != 0) return;
  if (!AddAuthoredColorSchemes(*this, textured->GetResources())) return;
  try {
    SaveStore();
  } catch (const YException&) {
    // The schemes stay in memory; the next save tries again.
  }
}

bool YStyleSettings::MakePreview(const YXmlNode& preset, YCaptionRef& caption) {
  YColor colors[YStyle::MainColorCount];
  YStyle::ReadMainColors(preset, colors);
  YBitmap& bitmap = SetOwnedCaptionBitmap(caption, YStyle::MainColorCount * SwatchWidth, SwatchHeight);
  for (int32_t i = 0; i < YStyle::MainColorCount; ++i) {
    YRect block{i * SwatchWidth, 0, (i + 1) * SwatchWidth, SwatchHeight};
    bitmap.FillRect(block, colors[i]);
  }
  return true;
}

bool YStyleSettings::StorePreset(YXmlNode& preset) {
  if (TargetStyle == nullptr) return true;
  for (int32_t i = 0; i < YStyle::MainColorCount; ++i)
    preset.SetAttribute(SettingsKey(YStyle::GetMainColorKey(i)),
                        YVariant(ColorToHex(TargetStyle->ConfiguredMainColors[i])));
  preset.SetAttribute(SettingsKey("InvertColors"), YVariant(TargetStyle->InvertColors));
  preset.SetAttribute(SettingsKey("EnableUpperCase"), YVariant(TargetStyle->EnableUpperCase));
  return true;
}

bool YStyleSettings::LoadPreset(YXmlNode& preset) {
  if (TargetStyle == nullptr) return true;
  YColor colors[YStyle::MainColorCount];
  YStyle::ReadMainColors(preset, colors);
  for (int32_t i = 0; i < YStyle::MainColorCount; ++i) {
    TargetStyle->ConfiguredMainColors[i] = colors[i];
    TargetStyle->EffectiveMainColors[i] = colors[i];
  }
  TargetStyle->InvertColors = ReadFlag(preset, "InvertColors", false);
  TargetStyle->EnableUpperCase = ReadFlag(preset, "EnableUpperCase", true);
  return true;
}

bool YStyleSettings::ReadPresetName(const YXmlNode& preset, YCaptionRef& caption, YPresetWindow*) {
  return MakePreview(preset, caption);
}

bool YStyleSettings::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                                const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  return StorePreset(preset);
}

bool YStyleSettings::LoadPreset(YXmlNode& preset, YPresetWindow*) { return LoadPreset(preset); }
