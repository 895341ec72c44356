#include "presets/YPresetable.h"

#include "core/YVariant.h"
#include "presets/YNewPresetQuestion.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

const YHashedName& PresetableNameKey() {
  static const YHashedName key = YHashedName::FromAscii("name");
  return key;
}

}  // namespace

YString GetPresetElementName(const YXmlNode& preset) {
  return preset.GetAttributeText(PresetableNameKey(), YString());
}

YPresetable::~YPresetable() = default;

bool YPresetable::ReadPresetName(const YXmlNode& preset, YString& caption, YPresetWindow*) {
  if (!preset.HasAttribute(PresetableNameKey())) return false;
  caption = GetPresetElementName(preset);
  if (caption.IsEmpty()) caption = YString::FromCString("Unnamed preset");
  return true;
}

bool YPresetable::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                             const YString& proposedName) {
  return AskNewPresetNameAndInfo(preset, index, window, quiet, proposedName);
}

bool YPresetable::LoadPreset(YXmlNode&, YPresetWindow*) { return false; }

bool YPresetableSettings::SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                                     const YString& proposedName) {
  if (!YPresetable::SavePreset(preset, index, window, quiet, proposedName)) return false;
  Store(YSettingsArchive(YSettingsArchive::Storing, preset));
  return true;
}

bool YPresetableSettings::LoadPreset(YXmlNode& preset, YPresetWindow*) {
  Store(YSettingsArchive(0, preset));
  return true;
}
