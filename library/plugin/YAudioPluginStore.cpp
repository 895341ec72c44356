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
  ResetControllersForLoad(archive);
  StoreControllers(archive);
  if (!IsPresetDocument(archive)) StoreGlobal(archive);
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
