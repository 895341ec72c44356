#include "product/YXXXPlugin.h"

#include "plugin/YPluginDescription.h"

YXXXPlugin::YXXXPlugin(const YPluginCreationInfo& creation, int32_t rowCount) : YAudioPluginModular(creation) {
  // The type table is complete (dynamics types included) before anything
  // below may look a type up.
  RegisterModuleTypes(false);
  SidechainName = YString("Sidechain");
  SetClassName(YString("YXXX"), YString());
  RowCount = rowCount;
  Options.MultiParameterCount = DefaultMultiParameterCount;
  Options.ModulatorCount = DefaultModulatorCount;
  // Both input-bus counts of the core: the main input and the side-chain.
  InputBusCount = InputBuses;
  ReservedCount = InputBuses;
  // The product shows the meters of every module slot.
  FxFlags = uint8_t(FxFlags | FxMetersOn);
  // The modules' parameters and MIDI reach the host through the product.
  Options.HostListFlags =
      uint8_t(Options.HostListFlags | YPluginOptions::ListSubPluginParameters | YPluginOptions::CollectSubPluginMIDI);
}

YXXXPlugin::~YXXXPlugin() = default;

void YXXXPlugin::InitializeParameters() {
  if (IsNested()) {
    if (const YAutomationOptions* automation = FindAutomationOptions()) {
      Options.ModulatorCount = automation->ModularExMods;
      Options.MultiParameterCount = automation->ModularExMPs;
    }
  }
  YAudioPluginModular::InitializeParameters();
}

void YXXXPlugin::InitializeProcessing() {
  InputLaneNames.Clear();
  InputLaneNames.Add(YString("Input"));
  if (InputBusCount > 1) InputLaneNames.Add(SidechainName);
  YAudioPluginModular::InitializeProcessing();
}
