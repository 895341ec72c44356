#include "hosts/aax/YAAXDescription.h"

#include <string>

#include "hosts/aax/YAAXEntryPoints.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "plugin/YAudioPlugin.h"
#include "system/YDataFolders.h"

namespace {

constexpr int32_t ConfigurationNumber(int32_t in, int32_t out) { return out * (out - 1) / 2 + in - 1; }

void AddComponent(AAX_IEffectDescriptor* descriptor, const YAAXPluginInformation& info,
                  const YAAXChannelConfiguration& configuration) {
  AAX_IComponentDescriptor* component = descriptor->NewComponentDescriptor();
  if (!component) return;
  component->AddAudioIn(YAAXFieldAudioIn);
  if (info.InputBusCount >= 2) component->AddSideChainIn(YAAXFieldSideChainIn);
  component->AddAudioOut(YAAXFieldAudioOut);
  for (int32_t bus = 2; bus <= info.OutputBusCount; ++bus) {
    const std::string name = "Output " + std::to_string(bus);
    component->AddAuxOutputStem(0, AAX_eStemFormat_Stereo, name.c_str());
  }
  component->AddAudioBufferLength(YAAXFieldBufferLength);
  component->AddDataInPort(YAAXFieldBypassPort, 4, 1);
  component->AddPrivateData(YAAXFieldPrivateData, 8, 0);
  if (info.MIDIInput) component->AddMIDINode(YAAXFieldMIDIIn, AAX_eMIDINodeType_LocalInput, YAAXMIDIInputName, 0xFFFF);
  if (info.MIDIOutput)
    component->AddMIDINode(YAAXFieldMIDIOut, AAX_eMIDINodeType_LocalOutput, YAAXMIDIOutputName, 0xFFFF);

  AAX_IPropertyMap* properties = component->NewPropertyMap();
  if (properties) {
    const auto value = [](uint32_t v) { return AAX_CPropertyValue(int32_t(v)); };
    properties->AddProperty(AAX_eProperty_ManufacturerID, value(YAAXManufacturerID));
    properties->AddProperty(AAX_eProperty_ProductID, value(YAAXProductID));
    properties->AddProperty(AAX_eProperty_Switch60, 1);
    properties->AddProperty(AAX_eProperty_InputStemFormat,
                            value(YAAXStemFormat(configuration.Inputs, configuration.Ambisonic)));
    properties->AddProperty(AAX_eProperty_OutputStemFormat,
                            value(YAAXStemFormat(configuration.Outputs, configuration.Ambisonic)));
    properties->AddProperty(AAX_eProperty_PlugInID_Native, value(YAAXManufacturerID + uint32_t(configuration.Number)));
    properties->AddProperty(AAX_eProperty_PlugInID_AudioSuite,
                            value(uint32_t(YAAXAudioSuiteIDBase) + uint32_t(configuration.Number)));
    properties->AddProperty(AAX_eProperty_Switch304, 1);
    properties->AddProperty(AAX_eProperty_Switch308, 1);
  }
  component->AddProcessProc_Native(&YAAXProcessCallback, properties, nullptr, nullptr);
  descriptor->AddComponent(component);
}

}  // namespace

YAAXMIDIOptions GetMIDIOptions(const YAudioPlugin& plugin) {
  YAAXMIDIOptions options;
  options.Input = true;
  options.Output = plugin.SendsMIDI;
  return options;
}

YAAXPluginInformation GetPluginInformation(const YAudioPlugin& plugin) {
  YAAXPluginInformation info;
  info.InputBusCount = plugin.InputBusCount;
  info.OutputBusCount = plugin.GetOutputBusCount();
  info.MinChannelCount = plugin.Options.MinChannels;
  info.MaxChannelCount = plugin.Options.MaxChannels;
  const YAAXMIDIOptions midi = GetMIDIOptions(plugin);
  info.MIDIInput = midi.Input ? 1 : 0;
  info.MIDIOutput = midi.Output ? 1 : 0;
  return info;
}

AAX_EStemFormat YAAXStemFormat(int32_t channels, bool ambisonic) {
  if (ambisonic) {
    switch (channels) {
      case 4:
        return AAX_eStemFormat_Ambi_1;
      case 9:
        return AAX_eStemFormat_Ambi_2;
      case 16:
        return AAX_eStemFormat_Ambi_3;
      default:
        return AAX_eStemFormat_None;
    }
  }
  switch (channels) {
    case 1:
      return AAX_eStemFormat_Mono;
    case 2:
      return AAX_eStemFormat_Stereo;
    case 3:
      return AAX_eStemFormat_LCR;
    case 4:
      return AAX_eStemFormat_Quad;
    case 5:
      return AAX_eStemFormat_5_0;
    case 6:
      return AAX_eStemFormat_5_1;
    case 7:
      return AAX_eStemFormat_7_0;
    case 8:
      return AAX_eStemFormat_7_1;
    default:
      return AAX_eStemFormat_None;
  }
}

int32_t YAAXChannelConfigurations(const YAAXPluginInformation& info, YAAXChannelConfiguration* out, int32_t room) {
  const int32_t minimum = info.MinChannelCount < 1 ? 1 : info.MinChannelCount;
  const int32_t maximum = info.MaxChannelCount;
  int32_t count = 0;
  const auto add = [&](int32_t in, int32_t outputs, int32_t number, bool ambisonic) {
    if (count < room) out[count] = {in, outputs, number, ambisonic};
    ++count;
  };
  if (minimum <= 1 && maximum >= 1) add(1, 1, ConfigurationNumber(1, 1), false);
  if (minimum <= 2 && maximum >= 2) {
    add(1, 2, ConfigurationNumber(1, 2), false);
    add(2, 2, ConfigurationNumber(2, 2), false);
  }
  for (int32_t channels = 3; channels <= 8; ++channels)
    if (minimum <= channels && channels <= maximum)
      add(channels, channels, ConfigurationNumber(channels, channels), false);
  if (maximum > 8) {
    add(4, 4, YAAXAmbisonicConfiguration, true);
    add(9, 9, YAAXAmbisonicConfiguration, true);
    add(16, 16, YAAXAmbisonicConfiguration, true);
  }
  return count < room ? count : room;
}

void YAAXDescribeEffect(AAX_IEffectDescriptor* descriptor, const YAAXPluginInformation& info,
                        AAX_CreateEffectParametersProc createEffect, AAX_CreateEffectGUIProc createGUI) {
  descriptor->AddName(YAAXEffectName);
  descriptor->AddProcPtr(createEffect, AAX_eProcPtrID_Create_EffectParameters);
  descriptor->AddProcPtr(createGUI, AAX_eProcPtrID_Create_EffectGUI);
  YAAXChannelConfiguration configurations[16];
  const int32_t count = YAAXChannelConfigurations(info, configurations, 16);
  for (int32_t i = 0; i < count; ++i) AddComponent(descriptor, info, configurations[i]);
}

AAX_Result YAAXDescribeCollection(AAX_ICollection* collection, const YAAXPluginInformation& info,
                                  AAX_CreateEffectParametersProc createEffect, AAX_CreateEffectGUIProc createGUI) {
  AAX_IEffectDescriptor* descriptor = collection ? collection->NewDescriptor() : nullptr;
  if (!descriptor) return AAX_ERROR_NULL_OBJECT;
  YAAXDescribeEffect(descriptor, info, createEffect, createGUI);
  collection->AddEffect(YAAXEffectName, descriptor);
  collection->SetManufacturerName(YDataFolders::VendorName);
  collection->AddPackageName(YAAXEffectName);
  collection->SetPackageVersion(YAAXPackageVersion);
  return AAX_SUCCESS;
}
