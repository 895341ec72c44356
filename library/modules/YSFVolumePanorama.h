#pragma once
// YSFVolumePanorama: the volume and panorama module ("Volume & Panorama",
// "VolPan"). It sets the output level, trims the left and right channel,
// places the signal in the stereo field with a selectable pan law, and
// narrows or widens the stereo image.
//
// It is the simplest processing module and the pattern the others follow:
// a complete plug-in object made by its factory (Create) with the module
// flag set, its parameters plain members registered in panel order by
// InitializeParameters, and only the plug-in operations it needs overridden.
// Its settings are its parameters, which the plug-in core stores as "#" and
// the identifier. All state between blocks lives in the parameters (the
// previous block's values their ramps start from).
//
// The block path (ProcessBasicPlugin) and the direct path (PrepareDirect,
// ProcessDirect) run on the audio thread under the module's processing lock; it allocates nothing, and stages whose
// parameters are neutral and unchanged do no arithmetic.

#include <cstdint>
#include <memory>

#include "modules/YWideningParameter.h"
#include "params/YPanoramaParameter.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YDirectParameter.h"

class YSFVolumePanorama : public YAudioPlugin {
 public:
  static constexpr char ClassName[] = "YSFVolumePanorama";
  static constexpr char CategoryName[] = "Filter";
  // The registry's names of the module type.
  static constexpr char TypeName[] = "VolPan";
  static constexpr char TypeLongName[] = "Volume & Panorama";

  // The registry's factory: a new module with the module flag set.
  static std::unique_ptr<YAudioPlugin> Create(const YPluginCreationInfo& creation);

  explicit YSFVolumePanorama(const YPluginCreationInfo& creation);
  ~YSFVolumePanorama() override;

  // Ranges, defaults, origins, names and option bits of the seven
  // parameters, registered in this order.
  void InitializeParameters() override;
  // Audio thread: output gain, volume, left and right trims, panorama and
  // widening, in this order; the first stage reads the inputs, the others
  // work in place on the outputs. A block in which every stage is neutral
  // and steady (IsNeutral) is the first stage's copy only.
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) override;
  // The direct path, when an enclosing chain runs the module directly:
  // once per block the pending update and the block records of the five
  // modulatable parameters, then output gain, volume, panorama (exactly two
  // channels), the trims and the widening, the parameters read per sample
  // while modulated and moving. The pan does not ramp between blocks and the
  // widening takes the direct stage's level curve instead of the power
  // compensation. Always DirectProcessed; the accumulate flag is not used.
  bool ProcessesDirectly() const override { return true; }
  void PrepareDirect() override;
  int32_t ProcessDirect(YVoiceModulationContext* context, YDirectState* state, float* const* inputs,
                        float* const* outputs, int32_t length, bool accumulate) override;
  // No output after the input ends.
  int32_t GetProcessingTail() const override { return 0; }
  // The module has no settings beyond its parameters and no editor of its own.
  void SettingsLoaded() override {}
  void RefreshEditorIfPending() override {}

 private:
  // The parameters' numbers; declared before the parameters bound to them.
  double VolumeNumber = 1.0;
  double OutputGainNumber = 0.0;
  double PanoramaNumber = 0.0;
  double PanoramaLawNumber = 0.0;
  double GainLeftNumber = 0.0;
  double GainRightNumber = 0.0;
  double WideningNumber = 0.0;

 public:
  // The square root of the linear gain, 0..1.
  YQuadraticGainParameter Volume;
  // Decibels, -24..24.
  YGainParameter OutputGain;
  // -1 (left) .. 1 (right).
  YPanoramaParameter Panorama;
  // Decibels, -12..12; 6 is a plain balance, lower laws attenuate the sides.
  YGainParameter PanoramaLaw;
  YGainParameter GainLeft;
  YGainParameter GainRight;
  // -1 ("Mono") .. 2.
  YWideningParameter Widening;

 private:
  // Audio thread: whether every stage of the block path would leave the
  // signal as it is (each parameter at its neutral number, no ramp running).
  bool IsNeutral(int32_t channels) const;
  // IsNeutral's answer kept while ParameterMark stands where it was read
  // before the answer was made, for the same channel count.
  bool IsNeutralKept(int32_t channels);

  // Moved by every write of the seven parameters' processing numbers and
  // ramp starts (their stores watch it), from any thread: a block that finds
  // it where it was takes the kept answer instead of reading the parameters.
  YChangeMark ParameterMark;
  struct NeutralRecord {
    uint32_t Mark = 0;
    int32_t Channels = -1;
    bool Neutral = false;
  };
  NeutralRecord Kept;

  // The direct path's block records of the modulatable parameters.
  YDirectParameter DirectVolume;
  YDirectParameter DirectOutputGain;
  YDirectParameter DirectPanorama;
  YDirectParameter DirectPanoramaLaw;
  YDirectParameter DirectWidening;
};
