// YAudioPlugin: the plug-in's element of the settings tree.
//
// Store runs its steps in both directions:
//   1-2  "#" and the stored parameters (the root's store)
//   3    loading: ResetBeforeLoad (links cleared, controllers reset)
//   4    "Version" and EveryModulationElementKey (not for a plug-in
//        without modulation)
//   5    the global options, unless the document is a preset
//   6-7  the multiparameters' and the modulators' own settings
//   8    the parameter list rebuilt, so every target of a link exists
//   9-10 the multiparameters' and the modulators' links
//   11   MIDI controllers, "Arp", "ParamLock"
//   12   the options of every document
//   13   loading: ramps skipped at the next block, then Setup
// A plug-in without modulation (its StateFlags NoModulation) runs only steps
// 1 to 3, 5, 12 and 13.

#include <algorithm>
#include <cmath>

#include "core/YGuard.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YLFO.h"
#include "plugin/YParameterLock.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

// A switch byte with its default: written only when it differs, missing reads
// as the default. Storing leaves the byte alone: the audio thread reads these
// switches while a host saves.
void StoreSwitch(const YSettingsArchive& archive, const char* name, uint8_t& value, bool fallback) {
  bool on = value != 0;
  YSettingsValues::StoreBool(archive, Key(name), on, fallback);
  if (!archive.IsStoring()) value = on ? 1 : 0;
}

void DeleteIfEmpty(YXmlNode& parent, YXmlNode& element) {
  if (element.GetAttributeCount() == 0 && element.GetSubItemCount() == 0) parent.RemoveSubItem(&element, false);
}

// The index of a channel-mode name (case and accents do not matter), or -1.
int32_t FindChannelMode(const YString& name) {
  for (int32_t i = 0; i < YAudioPlugin::ChannelModeCount; ++i) {
    const YString mode = YString::FromCString(YAudioPlugin::ChannelModes[i].Name);
    if (mode.GetLength() == name.GetLength() && name.CompareNoCaseNoAccents(0, mode, 0, mode.GetLength()) == 0) {
      return i;
    }
  }
  return -1;
}

// The stored factor of an oversampling parameter: written when its item is
// not the first, a factor read back selects the item.
void StoreOversampling(const YSettingsArchive& archive, const char* name, YSelectionParameter& parameter) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    const int32_t index = parameter.GetIndex();
    if (index > 0 && index < YAudioPlugin::OversamplingItemCount) {
      node.SetAttribute(Key(name), YVariant(YAudioPlugin::OversamplingFactors[index]));
    }
    return;
  }
  YAudioPlugin::SelectOversamplingFactor(parameter, YSettingsValues::ReadInt(node, Key(name), 1));
}

// Whether a parameter the host sees holds a value other than its default.
bool DiffersFromDefault(const YParameter& parameter) {
  return std::fabs(parameter.GetNormalized() - parameter.GetDefaultNormalized()) >= YSettingsValues::WriteThreshold;
}

// A multiparameter is written when it is active, and also when the host moved
// one of its published parameters: otherwise a macro's value would not
// survive the host's state.
bool NeedsElement(const YMultiParameter& multi) {
  return multi.IsActive() || DiffersFromDefault(multi.Value) || DiffersFromDefault(multi.Enabled) ||
         DiffersFromDefault(multi.Visible);
}

}  // namespace

bool YAudioPlugin::IsPresetDocument(const YSettingsArchive& archive) {
  return (archive.GetNode().GetRoot()->GetFlags() & YXmlNode::UserFlag0) != 0;
}

void YAudioPlugin::Store(YSettingsArchive& archive) {
  const bool withModulation = (Options.StateFlags & YPluginOptions::NoModulation) == 0;
  YAudioPluginBase::Store(archive);
  ResetBeforeLoad(archive);
  if (withModulation) {
    YXmlNode& node = archive.GetNode();
    if (archive.IsStoring()) {
      node.SetAttribute(Key(VersionKey), YVariant(int32_t(SettingsVersion)));
      // Tells a state of this saver from one of the earlier saver.
      if (StoresEveryModulationElement) node.SetAttribute(Key(EveryModulationElementKey), YVariant(int8_t(1)));
    } else {
      GetSettingsContext().SettingsVersion = YSettingsValues::ReadInt(node, Key(VersionKey), 0);
    }
  }
  if (!IsPresetDocument(archive)) StoreGlobal(archive);
  if (withModulation) {
    StoreMultiParameters(archive, false);
    StoreModulatorPass(archive, false);
    PrepareLinkTargets(archive);
    StoreMultiParameters(archive, true);
    StoreModulatorPass(archive, true);
    StoreControllers(archive);
    StoreArp(archive);
    StoreParamLock(archive);
  }
  StoreOptions(archive);
  if (archive.IsLoading()) {
    // The loaded values apply at once, not as ramps from the old ones.
    SetListFlags(ListResetRamps);
    Setup();
  }
}

void YAudioPlugin::ResetBeforeLoad(const YSettingsArchive& archive) {
  if (archive.IsStoring()) return;
  // Only the links go here (each under its source's lock); the objects keep
  // their other settings until their elements are read.
  for (YMultiParameter* multi : MultiParameters) multi->YModulationSource::Reset();
  for (const auto& lfo : Modulators) lfo->YModulationSource::Reset();
  ResetControllersForLoad(archive);
}

void YAudioPlugin::StoreUnstorableMultiParameter(YMultiParameter& multi, const YSettingsArchive& item) {
  // The plug-in decided that this multiparameter's value stays out of its
  // settings: a document neither carries the value nor changes it, nor the
  // decision itself. Its other settings and links are stored as usual.
  const double value = multi.Value.GetNumber();
  const bool inPresets = multi.StorableInPresets;
  multi.Serialize(item);
  if (item.IsStoring()) {
    item.GetNode().RemoveAttribute(Key("Value"));
    item.GetNode().RemoveAttribute(Key("Storable"));
    item.GetNode().RemoveAttribute(Key("StorableInPresets"));
    return;
  }
  multi.Storable = false;
  multi.StorableInPresets = inPresets;
  multi.Value.SetBoth(value);
}

void YAudioPlugin::StoreMultiParameters(YSettingsArchive& archive, bool links) {
  if (MultiParameters.GetCount() == 0) return;
  YGuard(links ? StoreMultiParameterLinksOperation : StoreMultiParameterSettingsOperation, [&] {
    YXmlNode& list = archive.GetNode().GetOrAddSubItem(YString(MultiParametersElement));
    for (int32_t k = 0; k < MultiParameters.GetCount(); ++k) {
      YMultiParameter& multi = *MultiParameters[k];
      const YString name = NumberedName(MultiParameterElement, k);
      if (archive.IsStoring()) {
        if (!StoresEveryModulationElement && !NeedsElement(multi)) continue;
      } else if (!list.HasSubItem(name)) {
        multi.Reset();
        continue;
      }
      const YSettingsArchive item = archive.ForSubItem(list.GetOrAddSubItem(name));
      if (links) {
        multi.SerializeLinks(item);
      } else if (multi.Storable) {
        multi.Serialize(item);
      } else {
        StoreUnstorableMultiParameter(multi, item);
      }
      // An empty name too, so that a missing one is a part the state lacks.
      const YHashedName nameKey = Key(MultiParameterNameKey);
      if (!links && archive.IsStoring() && StoresEveryModulationElement && !item.GetNode().HasAttribute(nameKey))
        item.GetNode().SetAttribute(nameKey, YVariant(YString()));
    }
    if (!links) return;
    DeleteIfEmpty(archive.GetNode(), list);
    // Which multiparameters the link expressions read, anew.
    for (YMultiParameter* multi : MultiParameters) multi->ClearDependents();
    for (YMultiParameter* multi : MultiParameters) {
      for (YParameterLink* link : multi->GetLinks()) {
        if (link != nullptr && link->ExpressionEnabled) link->UpdateExpressionVariables(multi->GetIndex(), true);
      }
    }
  });
}

void YAudioPlugin::StoreModulatorPass(YSettingsArchive& archive, bool links) {
  if (Modulators.empty()) return;
  if (!links) {
    // Loading: the links read here name targets that may join the list only
    // between the passes; the second pass reads them again and reports
    // what is still missing.
    struct QuietScope {
      std::atomic<int32_t>& Count;
      const int32_t Step;
      ~QuietScope() { Count -= Step; }
    } quiet{QuietNameLookups, archive.IsLoading() ? 1 : 0};
    QuietNameLookups += quiet.Step;
    StoreModulators(archive);
    YGuard(StoreModulatorSettingsOperation, [&] {
      YXmlNode& list = archive.GetNode().GetOrAddSubItem(YString(ModulatorsElement));
      StoreSwitch(archive.ForSubItem(list), ModulatorsEnabledKey, ModulatorsEnabled, true);
      DeleteIfEmpty(archive.GetNode(), list);
    });
    return;
  }
  // The links were written with the settings; read them again now that every
  // target exists.
  if (archive.IsStoring()) return;
  YGuard(StoreModulatorLinksOperation, [&] {
    YXmlNode* list = archive.GetNode().FindSubItem(YString(ModulatorsElement));
    if (list == nullptr) return;
    for (const auto& lfo : Modulators) {
      if (YXmlNode* item = list->FindSubItem(lfo->GetElementName())) lfo->SerializeLinks(archive.ForSubItem(*item));
    }
  });
}

void YAudioPlugin::PrepareLinkTargets(YSettingsArchive& archive) {
  if (archive.IsLoading()) {
    // Target slots that the loaded settings ask for join the list before the
    // links name them.
    if (CreateSourceTargets()) {
      ClearParameters();
      TargetsChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    }
    BuildParameterList(false);
    ParametersRebuilt.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    return;
  }
  BuildParameterList(false);
}

bool YAudioPlugin::CreateSourceTargets() {
  bool changed = false;
  for (YMultiParameter* multi : MultiParameters) changed = multi->CreateTargets() || changed;
  for (const auto& lfo : Modulators) changed = lfo->CreateTargets() || changed;
  return changed;
}

void YAudioPlugin::StoreParamLock(YSettingsArchive& archive) {
  if (!ParameterLock) return;
  YGuard(StoreParamLockOperation, [&] {
    if (IsPresetDocument(archive)) {
      // A preset neither carries nor replaces the lock.
      if (archive.IsLoading()) ParameterLock->ResolveTargets();
      return;
    }
    YXmlNode& element = archive.GetNode().GetOrAddSubItem(YString(ParamLockElement));
    ParameterLock->Store(archive.ForSubItem(element));
    DeleteIfEmpty(archive.GetNode(), element);
  });
}

void YAudioPlugin::StoreGlobal(YSettingsArchive& archive) {
  YGuard(StoreGlobalOperation, [&] {
    YXmlNode& node = archive.GetNode();
    const int32_t defaultMode = IsNested() ? ChannelModeSurround : 0;
    if (archive.IsStoring()) {
      if (ChannelMode != defaultMode && ChannelMode >= 0 && ChannelMode < ChannelModeCount) {
        node.SetAttribute(Key(ChannelModeKey), YVariant(YString::FromCString(ChannelModes[ChannelMode].Name)));
      }
    } else if (node.HasAttribute(Key(ChannelModeKey))) {
      const YString name = node.GetAttribute().ToString();
      const int32_t mode = name.IsEmpty() ? 0 : FindChannelMode(name);
      ChannelMode = mode < 0 ? 0 : mode;
    } else {
      ChannelMode = defaultMode;
    }
    if (ChannelMode >= ChannelModeSurround) Surround.Store(archive);
    // The older switch, read after the surround settings it does not carry.
    if (archive.IsLoading() && node.HasAttribute(Key(LegacySurroundKey))) {
      ChannelMode = node.GetAttribute().GetInt() != 0 ? ChannelModeSurround : 0;
    }
    if (!IsNested() && ChannelMode >= ChannelModeSurround && Options.MaxChannels <= 2) ChannelMode = 0;

    if ((Options.FeatureFlags & YPluginOptions::BypassParameter) != 0) {
      if (archive.IsStoring()) {
        if (Bypass.IsOn()) node.SetAttribute(Key(BypassKey), YVariant(true));
      } else {
        SetBypassState(YSettingsValues::ReadBool(node, Key(BypassKey), false));
      }
      StoreSwitch(archive, "SmartBypass", SmartBypass, true);
    }
    YSettingsValues::StoreInt(archive, Key("MaxLFOBlockSizeOffline"), GetSettingsContext().Options.Numbers1[1],
                              DefaultMaxLFOBlockSizeOffline);
    if ((Options.FeatureFlags & YPluginOptions::AGCOption) != 0) StoreSwitch(archive, "ACM", AGC, false);
    if ((Options.FeatureFlags & YPluginOptions::LimiterOption) != 0) StoreSwitch(archive, "Limiter", Limiter, false);
    if ((Options.FeatureFlags & YPluginOptions::AuditionDifferenceOption) != 0) {
      StoreSwitch(archive, "AuditionDifference", AuditionDifference, false);
    }
    StoreSwitch(archive, "EnableLatencyReporting", EnableLatencyReporting, true);
    uint8_t sleep = SleepOnSilence.load(std::memory_order_relaxed);
    StoreSwitch(archive, "SleepOnSilence", sleep, true);
    SleepOnSilence.store(sleep, std::memory_order_relaxed);
    StoreOversampling(archive, "Upsampling", OversamplingNormal);
    StoreOversampling(archive, "UpsamplingOffline", OversamplingOffline);
    uint8_t hq = HQOversampling.IsOn() ? 1 : 0;
    StoreSwitch(archive, "HQUpsampling", hq, true);
    if (archive.IsLoading() && HQOversampling.SetNormalized(hq != 0 ? 1.0 : 0.0)) {
      HQOversampling.SendChange(false, false, false);
    }
    if (archive.IsLoading()) UpdateOversamplingFactor();
    StoreControllerSlots(archive);
  });
}

void YAudioPlugin::StoreOptions(YSettingsArchive& archive) {
  // Never taken from a preset: the block size belongs to the machine.
  if (archive.IsStoring() || !IsPresetDocument(archive)) {
    YSettingsValues::StoreInt(archive, Key("MaxLFOBlockSize"), MaxLFOBlockSize, DefaultMaxLFOBlockSize);
    if (archive.IsLoading()) MaxLFOBlockSize = std::clamp(MaxLFOBlockSize, 0, MaxLFOBlockSizeLimit);
  }
  YSettingsValues::StoreBool(archive, Key("SampleAccurateEvents"), SampleAccurate, true);
  if (!IsNested() && (InputBusCount == 0 || MIDIInput)) StoreSwitch(archive, "MIDIThru", MIDIThru, false);
  if ((Options.ParameterFlags & YPluginOptions::Sinc) != 0) {
    StoreSwitch(archive, "Sinc", GetSettingsContext().Sinc, false);
  }
}

void YAudioPlugin::StoreControllerSlots(const YSettingsArchive& archive) {
  for (int32_t i = 0; i < MainControllerCount; ++i) {
    YSettingsValues::StoreInt(archive, YHashedName(NumberedName("MC", i + 1)), MainControllers[i],
                              GetInitialMainController(i + 1));
  }
}
