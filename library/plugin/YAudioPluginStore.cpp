// YAudioPlugin: the plug-in's element of the settings tree. The stored
// parameters come from the root; the global options follow unless the
// document is a preset, so a preset never changes them.

#include "core/YGuard.h"
#include "core/YVariant.h"
#include "plugin/YAudioPlugin.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

bool YAudioPlugin::IsPresetDocument(const YSettingsArchive& archive) {
  return (archive.GetNode().GetRoot()->GetFlags() & YXmlNode::UserFlag0) != 0;
}

void YAudioPlugin::Store(YSettingsArchive& archive) {
  YAudioPluginBase::Store(archive);
  // A module's element holds only its parameters and options; a plug-in's
  // element says which version of the settings wrote it.
  if (!IsNested()) {
    YXmlNode& node = archive.GetNode();
    const YHashedName key = YHashedName::FromAscii(VersionKey);
    if (archive.IsStoring()) {
      node.SetAttribute(key, YVariant(int32_t(SettingsVersion)));
    } else {
      GetSettingsContext().SettingsVersion = node.HasAttribute(key) ? node.GetAttribute().GetInt() : 0;
    }
  }
  StoreMultiParameterValues(archive);
  ResetControllersForLoad(archive);
  StoreControllers(archive);
  StoreArp(archive);
  if (!IsPresetDocument(archive)) StoreGlobal(archive);
}

void YAudioPlugin::StoreMultiParameterValues(YSettingsArchive& archive) {
  if (MultiParameters.GetCount() == 0) return;
  const YString listName(MultiParametersElement);
  const YString itemName(MultiParameterElement);
  const YString valueKey(MultiParameterValueKey);
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    YXmlNode& list = node.AddSubItem(listName);
    for (YMultiParameter* multi : MultiParameters) {
      const double reference = multi->Value.GetDoubleValue().GetDefault();
      multi->Value.SerializeValue(archive.ForSubItem(list.AddSubItem(itemName)), valueKey, reference);
    }
    return;
  }
  // Elements in list order; a multiparameter without one keeps its value.
  YXmlNode* list = node.FindSubItem(listName);
  if (list == nullptr) return;
  int32_t index = 0;
  for (YXmlNode* item = list->GetFirstSubItem(); item != nullptr && index < MultiParameters.GetCount();
       item = item->GetNext()) {
    const YString& name = item->GetName();
    if (name.GetLength() != itemName.GetLength() || name.CompareNoCaseNoAccents(0, itemName, 0, name.GetLength()) != 0) {
      continue;
    }
    YMultiParameter& multi = *MultiParameters[index++];
    multi.Value.SerializeValue(archive.ForSubItem(*item), valueKey, multi.Value.GetDoubleValue().GetDefault());
    multi.RefreshValue();
    multi.ApplyValue(false, true);
  }
}

void YAudioPlugin::StoreGlobal(YSettingsArchive& archive) {
  YGuard(StoreGlobalOperation, [&] {
    YXmlNode& node = archive.GetNode();
    // "Bypass": written only when on; a document without it loads as off.
    if ((Options.FeatureFlags & YPluginOptions::BypassParameter) != 0) {
      const YHashedName key = YHashedName::FromAscii(BypassKey);
      if (archive.IsStoring()) {
        if (Bypass.IsOn()) node.SetAttribute(key, YVariant(int8_t(1)));
      } else {
        SetBypassState(node.HasAttribute(key) && node.GetAttribute().GetBool());
      }
    }
    StoreMainControllers(archive);
  });
}
