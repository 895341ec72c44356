#pragma once
// YXXXPlugin: the first generic product layer over the modular plug-in. It
// registers the module types and sets the counts every modular product of
// the framework starts from: main and side-chain inputs, the rows of the
// module grid, default multiparameter and modulator counts, metered slots.

#include <cstdint>

#include "core/YString.h"
#include "plugin/YAudioPluginModular.h"

class YXXXPlugin : public YAudioPluginModular {
 public:
  static constexpr int32_t DefaultMultiParameterCount = 32;
  static constexpr int32_t DefaultModulatorCount = 4;
  // Main input and side-chain input.
  static constexpr int32_t InputBuses = 2;

  // rowCount: the rows of the module grid.
  YXXXPlugin(const YPluginCreationInfo& creation, int32_t rowCount);
  ~YXXXPlugin() override;

  // Inside another plug-in the counts come from the enclosing product's
  // automation options ("ModularExMods", "ModularExMPs"); then the modular
  // layer's step.
  void InitializeParameters() override;
  // The input lanes ("Input", and the side-chain lane when the plug-in has a
  // second input bus), then the core's step.
  void InitializeProcessing() override;

  // The display name of the second input bus.
  YString SidechainName;
};
