#pragma once
// A modular plug-in at 48 kHz stereo with the processing modules registered,
// set up, into whose chain a test places one module by type name. The plug-in
// class may be one derived from YAudioPluginModular (a product's description
// switches, for one).

#include <cstring>
#include <memory>

#include "modules/YProcessingModules.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleType.h"

template <typename PluginClass = YAudioPluginModular>
class BasicModuleChainRig {
 public:
  explicit BasicModuleChainRig(const YPluginCreationInfo& creation) : Plugin(creation) {
    RegisterProcessingModuleTypes();
    Plugin.RegisterModuleTypes(false);
    Plugin.Initialize();
    Plugin.HostSampleRate = Plugin.InternalSampleRate = 48000.0;
    Plugin.HostChannels = Plugin.ProcessedChannels = Plugin.ProcessedChannelCount = Plugin.BufferChannelCount = 2;
    Plugin.MaxBlockLength = 256;
    Plugin.Setup();
  }
  ~BasicModuleChainRig() { Plugin.Deinitialize(); }

  // The module of the type placed first in the chain, or null.
  YAudioPlugin* PlaceModule(const char* typeName) {
    const YModuleType* type = Plugin.FindModuleType(YTextView(typeName, int32_t(std::strlen(typeName))));
    if (type == nullptr) return nullptr;
    YModuleSlot* slot = Plugin.SetModule(0, 0, *type, false);
    if (slot == nullptr) return nullptr;
    Plugin.RebuildProcessors();
    return &slot->GetPlugin();
  }

  PluginClass Plugin;
};

using ModuleChainRig = BasicModuleChainRig<>;
