#pragma once
// A modular plug-in set up for 48 kHz stereo blocks of up to 256 samples with
// one module of a registered type in its first cell, for the modules' chain
// tests.

#include <memory>

#include "dsp/modules/YProcessingModules.h"
#include "plugin/YAudioPluginModular.h"
#include "plugin/YModuleSlot.h"
#include "plugin/YModuleType.h"

class ModuleChain {
 public:
  ModuleChain(const YPluginCreationInfo& creation, YTextView typeName) : Plugin(creation) {
    RegisterProcessingModuleTypes();
    Plugin.RegisterModuleTypes(false);
    Plugin.Initialize();
    Plugin.HostSampleRate = Plugin.InternalSampleRate = 48000.0;
    Plugin.HostChannels = Plugin.ProcessedChannels = Plugin.ProcessedChannelCount = Plugin.BufferChannelCount = 2;
    Plugin.MaxBlockLength = 256;
    Plugin.Setup();
    if (const YModuleType* type = Plugin.FindModuleType(typeName)) Slot = Plugin.SetModule(0, 0, *type, false);
    Plugin.RebuildProcessors();
  }
  ~ModuleChain() { Plugin.Deinitialize(); }

  // The module in the first cell; null when the type is unknown.
  YAudioPlugin* GetModule() { return Slot != nullptr ? &Slot->GetPlugin() : nullptr; }

  YAudioPluginModular Plugin;
  YModuleSlot* Slot = nullptr;
};
