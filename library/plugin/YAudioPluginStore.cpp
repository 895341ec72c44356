// YAudioPlugin: the plug-in's element of the settings tree. The stored
// parameters come from the root; the global options follow unless the
// document is a preset, so a preset never changes them.

#include "core/YGuard.h"
#include "core/YNumberText.h"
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
  StoreMultiParameters(archive, false);
  PrepareLinkTargets(archive);
  StoreMultiParameters(archive, true);
  ResetControllersForLoad(archive);
  StoreControllers(archive);
  StoreArp(archive);
  if (!IsPresetDocument(archive)) StoreGlobal(archive);
}

void YAudioPlugin::StoreMultiParameters(YSettingsArchive& archive, bool links) {
  if (MultiParameters.GetCount() == 0) return;
  YGuard(links ? StoreMultiParameterLinksOperation : StoreMultiParameterSettingsOperation, [&] {
    YXmlNode& list = archive.GetNode().GetOrAddSubItem(YString(MultiParametersElement));
    for (int32_t k = 0; k < MultiParameters.GetCount(); ++k) {
      YMultiParameter& multi = *MultiParameters[k];
      const YString name = NumberedName(MultiParameterElement, k);
      if (archive.IsStoring()) {
        if (!multi.IsActive()) continue;
      } else if (!list.HasSubItem(name)) {
        multi.Reset();
        continue;
      }
      const YSettingsArchive item = archive.ForSubItem(list.GetOrAddSubItem(name));
      if (links) {
        multi.SerializeLinks(item);
      } else {
        multi.Serialize(item);
      }
    }
    if (!links) return;
    if (list.GetAttributeCount() == 0 && list.GetSubItemCount() == 0) archive.GetNode().RemoveSubItem(&list, false);
    if (archive.IsStoring()) return;
    // Which multiparameters the link expressions read, anew.
    for (YMultiParameter* multi : MultiParameters) multi->ClearDependents();
    for (YMultiParameter* multi : MultiParameters) {
      for (YParameterLink* link : multi->GetLinks()) {
        if (link != nullptr && link->ExpressionEnabled) link->UpdateExpressionVariables(multi->GetIndex(), true);
      }
    }
  });
}

void YAudioPlugin::PrepareLinkTargets(YSettingsArchive& archive) {
  if (!archive.IsStoring()) {
    // Target slots that a loaded ranges switch asks for join the list before
    // the links name them.
    bool changed = false;
    for (YMultiParameter* multi : MultiParameters) changed = multi->CreateTargets() || changed;
    if (changed) ClearParameters();
  }
  BuildParameterList(false);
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
