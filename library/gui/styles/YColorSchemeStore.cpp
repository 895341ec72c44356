#include "gui/styles/YColorSchemeStore.h"

#include "presets/YPresetStore.h"
#include "system/YXmlNode.h"

namespace {

constexpr char PresetTypePrefix[] = "StyleSettings_";
constexpr char AuthoredSchemesName[] = "colorschemes";
constexpr char PresetElementName[] = "preset";

bool IsAsciiLetterOrDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

}  // namespace

YString GetColorSchemePresetType(const YString& styleName) {
  YString type(PresetTypePrefix);
  const YTextView name = styleName.View();
  for (int32_t i = 0; i < name.Length; ++i) {
    if (IsAsciiLetterOrDigit(name[i])) type.Append(name[i]);
  }
  return type;
}

bool IsColorSchemeStoreEmpty(const YPresetStore& store) {
  for (const YXmlNode* child = store.Root.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (YPresetStore::IsPresetElement(*child) || YPresetStore::IsFolderElement(*child)) return false;
  }
  return true;
}

bool AddAuthoredColorSchemes(YPresetStore& store, const YXmlNode& definition) {
  const YXmlNode* schemes = definition.FindSubItem(YString(AuthoredSchemesName));
  if (schemes == nullptr) return false;
  bool added = false;
  for (const YXmlNode* child = schemes->GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!YPresetStore::IsPresetElement(*child)) continue;
    store.Root.AddSubItem(YString(PresetElementName)).CopyFrom(*child);
    added = true;
  }
  return added;
}

void ReadColorSchemePreset(const YString& styleName, int32_t number, const YXmlNode* definition, YXmlNode& preset) {
  YPresetStore store;
  store.PresetType = GetColorSchemePresetType(styleName);
  store.LoadPresets();
  if (definition != nullptr && IsColorSchemeStoreEmpty(store)) AddAuthoredColorSchemes(store, *definition);
  store.LoadRootPresetDocument(number, preset);
}
