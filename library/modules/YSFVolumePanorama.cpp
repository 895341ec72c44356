#include "modules/YSFVolumePanorama.h"

#include <initializer_list>
#include <iterator>

#include "modules/YModuleParameterRow.h"
#include "platform/YVector.h"
#include "plugin/YModulationSourceList.h"
#include "plugin/YSignalOperations.h"

namespace {

// The option bits InitializeParameters clears: a change never asks for the
// update hook (the stages read the parameters every block), and the highest
// bit of the same byte, which the widening keeps.
constexpr uint8_t NoUpdateRequest = uint8_t(~YParameter::FlagMarksOwner);
constexpr uint8_t HighestOptionBit = 0x80;

// A parameter at `neutral` with no ramp from an earlier number: its stage
// leaves the signal as it is. Exact comparisons: a number near the neutral
// one takes the stages, which decide with their own tolerances.
bool SteadyAt(const YContinuousParameter& parameter, double neutral) {
  return parameter.GetProcessingNumber() == neutral && parameter.GetRampStart() == neutral;
}

}  // namespace

std::unique_ptr<YAudioPlugin> YSFVolumePanorama::Create(const YPluginCreationInfo& creation) {
  auto module = std::make_unique<YSFVolumePanorama>(creation);
  module->SetKindFlags(uint8_t(module->GetKindFlags() | KindNested));
  // A module of this type has no modulation objects of its own.
  module->Options.StateFlags = uint8_t(module->Options.StateFlags | YPluginOptions::NoModulation);
  return module;
}

YSFVolumePanorama::YSFVolumePanorama(const YPluginCreationInfo& creation)
    : YAudioPlugin(creation),
      Volume(YValueStore::Bind(VolumeNumber), 0.0, 1.0),
      OutputGain(YValueStore::Bind(OutputGainNumber)),
      Panorama(YValueStore::Bind(PanoramaNumber)),
      PanoramaLaw(YValueStore::Bind(PanoramaLawNumber)),
      GainLeft(YValueStore::Bind(GainLeftNumber)),
      GainRight(YValueStore::Bind(GainRightNumber)),
      Widening(YValueStore::Bind(WideningNumber), -1.0, 2.0) {
  SetClassName(YString(ClassName), YString(CategoryName));
}

YSFVolumePanorama::~YSFVolumePanorama() = default;

void YSFVolumePanorama::InitializeParameters() {
  YAudioPlugin::InitializeParameters();
  const YModuleParameterRow rows[] = {
      {0.0, 1.0, 1.0, 0.0, "Volume", "Volume", "<name>Volume</name> controls the output level.", YString()},
      {-24.0, 24.0, 0.0, 0.5, "Gain", "Gain", "<name>Output gain</name> defines the output gain.", YString()},
      {-1.0, 1.0, 0.0, 0.5, "Panorama", "Panorama", "<name>Panorama</name> defines the output panorama.", YString()},
      {-12.0, 12.0, 6.0, 0.5, "Panorama law", "PanoramaLaw", YString(), "P_PanLaw"},
      {-24.0, 24.0, 0.0, 0.5, "Gain left", "GainLeft",
       "<name>Gain left</name> defines the output volume adjustment for the left channel.", YString()},
      {-24.0, 24.0, 0.0, 0.5, "Gain right", "GainRight",
       "<name>Gain right</name> defines the output volume adjustment for the right channel.", YString()},
      {-1.0, 2.0, 0.0, 1.0 / 3.0, "Widening", "Widening", YString(), "P_Widening"},
  };
  YContinuousParameter* const parameters[] = {&Volume,   &OutputGain, &Panorama, &PanoramaLaw,
                                              &GainLeft, &GainRight,  &Widening};
  static_assert(std::size(rows) == std::size(parameters));
  for (size_t i = 0; i < std::size(rows); ++i) {
    YContinuousParameter& parameter = *parameters[i];
    InitModuleParameter(this, parameter, rows[i]);
    uint8_t flags = uint8_t(parameter.GetFlagsA() & NoUpdateRequest);
    if (&parameter != &Widening) flags = uint8_t(flags & ~HighestOptionBit);
    parameter.SetFlagsA(flags);
    parameter.WatchWith(&ParameterMark);
  }
  OutputGain.SetSecondDisplayName(YString("Output"));
  // Run directly, the module's parameters are modulated by the enclosing
  // chain's sources; never the trims.
  YDirectParameter* const direct[] = {&DirectVolume, &DirectOutputGain, &DirectPanorama, &DirectPanoramaLaw,
                                      &DirectWidening};
  YContinuousParameter* const modulated[] = {&Volume, &OutputGain, &Panorama, &PanoramaLaw, &Widening};
  static_assert(std::size(direct) == std::size(modulated));
  YModulationSourceList* sources = IsDirectProcessing() ? FindModulationSources() : nullptr;
  for (size_t i = 0; i < std::size(modulated); ++i) {
    if (sources != nullptr) modulated[i]->EnableModulation(*sources);
    direct[i]->Bind(*modulated[i]);
  }
}

// Audio thread.
void YSFVolumePanorama::PrepareDirect() {
  YAudioPlugin::PrepareDirect();
  for (YDirectParameter* parameter :
       {&DirectVolume, &DirectOutputGain, &DirectPanorama, &DirectPanoramaLaw, &DirectWidening})
    parameter->Prepare();
}

// Audio thread.
int32_t YSFVolumePanorama::ProcessDirect(YVoiceModulationContext* context, YDirectState*, float* const* inputs,
                                         float* const* outputs, int32_t length, bool) {
  const int32_t channels = GetSignalOperations().ProcessedChannels;
  if (length > 0 && channels >= 1) {
    ApplyGainDirect(context, DirectOutputGain, inputs, outputs, length, 1.0, channels);
    ApplyQuadraticGainDirect(context, DirectVolume, outputs, outputs, length, false);
    ApplyPanoramaDirect(context, DirectPanorama, DirectPanoramaLaw, outputs, outputs, length, false);
    YSignalOperations::ApplyGainToChannel(GainLeft, outputs[0], outputs[0], length, 1.0, false);
    if (channels >= 2) {
      YSignalOperations::ApplyGainToChannel(GainRight, outputs[1], outputs[1], length, 1.0, false);
      ApplyStereoWidthDirect(context, DirectWidening, outputs, length);
    }
  }
  for (YDirectParameter* parameter :
       {&DirectVolume, &DirectOutputGain, &DirectPanorama, &DirectPanoramaLaw, &DirectWidening})
    parameter->Finish();
  return DirectProcessed;
}

[[gnu::always_inline]] inline bool YSFVolumePanorama::IsNeutral(int32_t channels) const {
  // 0 dB gains, full volume; with two channels also the centre and no widening
  // (the pan law then has nothing to shape).
  if (!SteadyAt(OutputGain, 0.0) || !SteadyAt(Volume, 1.0) || !SteadyAt(GainLeft, 0.0)) return false;
  return channels < 2 || (SteadyAt(GainRight, 0.0) && SteadyAt(Panorama, 0.0) && SteadyAt(Widening, 0.0));
}

// The mark is read before the parameters: a write racing the reading moves
// it after its number is stored, so the next block reads again.
[[gnu::always_inline]] inline bool YSFVolumePanorama::IsNeutralKept(int32_t channels) {
  const uint32_t mark = ParameterMark.Read();
  if (mark == Kept.Mark && channels == Kept.Channels) return Kept.Neutral;
  const bool neutral = IsNeutral(channels);
  Kept = {mark, channels, neutral};
  return neutral;
}

// Audio thread.
void YSFVolumePanorama::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) {
  if (length <= 0) return;
  const YSignalOperations operations = GetSignalOperations();
  const int32_t channels = operations.ProcessedChannels;
  if (channels < 1) return;
  if (IsNeutralKept(channels)) {
    // Every stage would leave the signal alone: the first one's copy is all
    // the block does, without each stage's ramp reading.
    for (int32_t k = 0; k < channels; ++k)
      if (inputs[k] != outputs[k]) YVector::Copy(inputs[k], outputs[k], length);
    NotePassedUnchanged(length, channels);
    return;
  }
  operations.ApplyGain(OutputGain, inputs, outputs, length, 1.0, false);
  operations.ApplyGainRamp(Volume, outputs, length, 1.0);
  YSignalOperations::ApplyGainToChannel(GainLeft, outputs[0], outputs[0], length, 1.0, false);
  if (channels < 2) return;
  YSignalOperations::ApplyGainToChannel(GainRight, outputs[1], outputs[1], length, 1.0, false);
  YSignalOperations::ApplyBalanceWithLaw(Panorama, PanoramaLaw, outputs[0], outputs[1], outputs[0], outputs[1], length,
                                         false);
  operations.ApplyWidth(Widening, outputs, length, true);
}
