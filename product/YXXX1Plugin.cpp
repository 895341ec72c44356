#include "product/YXXX1Plugin.h"

namespace {
// The core's option field with the number of multiparameters registered as
// host parameters.
constexpr int32_t HostMultiParameterLimitField = 3;
}  // namespace

YXXX1Plugin::YXXX1Plugin(const YPluginCreationInfo& creation) : YXXXPlugin(creation, GridRows) {
  SetClassName(YString("YXXX"), YString());
  LayerClassName = YString("YXXX1");
  Options.MultiParameterCount = DefaultMultiParameterCount;
  Options.PreferredMultiParameterCount = AppliedMultiParameterCount;
  SetHostMultiParameterLimit(HostMultiParameterLimit);
  Options.ModulatorCount = DefaultModulatorCount;
  Options.MIDIControllerCount = DefaultMIDIControllerCount;

  // A full product offers bypass, automatic gain and the limiter, the
  // oversampling and processing options, surround channels, the replaced-
  // name log and sleeping on silence.
  Options.FeatureFlags = uint8_t(Options.FeatureFlags | YPluginOptions::BypassParameter | YPluginOptions::AGCOption |
                                 YPluginOptions::LimiterOption);
  Options.ParameterFlags =
      uint8_t(Options.ParameterFlags | YPluginOptions::ListOversampling | YPluginOptions::ProcessingOptions);
  Options.SetupFlags = uint8_t(Options.SetupFlags | YPluginOptions::SurroundCapable);
  Options.RunOptions = uint8_t(Options.RunOptions | YPluginOptions::ReplacementLogWindow |
                               YPluginOptions::IntelligentSleepDefault | YPluginOptions::IntelligentSleep);
  // Every multiparameter lists its speed, step count and link ranges with
  // the host list, so that links (of the chain settings, of other
  // multiparameters and of modulators) can name them.
  MultiParameterPublishing.PublishDetails = true;
  // Resetting on preset load is the description's choice ("resetonpreset").
  Options.SetupFlags = uint8_t(Options.SetupFlags & ~YPluginOptions::ResetOnPreset);
}

YXXX1Plugin::~YXXX1Plugin() = default;

YString YXXX1Plugin::GetClassName() const {
  return LayerClassName.IsEmpty() ? YXXXPlugin::GetClassName() : LayerClassName;
}

void YXXX1Plugin::SetProductClassName(const YString& name) {
  SetClassName(name, YString());
  LayerClassName = YString();
}

void YXXX1Plugin::SetHostMultiParameterLimit(int32_t limit) { Options.Ints3[HostMultiParameterLimitField] = limit; }
