#pragma once
// YSideChainFilter: shapes the signal a detector listens to, never the audio
// that is heard. Seven optional stages always run in this order:
//   1. a psycho-acoustic weighting curve of four sections;
//   2. the loudness weighting of ITU-R BS.1770 (two sections);
//   3. a second-order low-pass at SideChainMaxF;
//   4. a second-order high-pass at SideChainMinF;
//   5. the side-chain equalizer;
//   6. three-phase filtering: two all-pass chains in quadrature combined into a
//      rectified magnitude;
//   7. a gain.
// One object filters any number of channels; each channel's memory is a
// YSideChainChannel that the owner holds.
//
// Threads: Process runs on the owner's audio thread and neither allocates nor
// waits: the equalizer stage (its rebuild and its run) only tries the
// equalizer's lock and is left out of a block while another thread holds it
// (an owner whose blocks hold that lock already always gets it). Store,
// Reset, SetSampleRate and UpdateFilters must not run concurrently with it.

#include <cmath>
#include <cstdint>
#include <memory>

#include "core/YEvent.h"
#include "dsp/YPrefilterBank.h"
#include "dsp/YSideChainEqualizer.h"
#include "kernels/IIRSection.h"
#include "kernels/YFilterSection.h"

class YSettingsArchive;

// The stored settings of the filter.
struct YSideChainFilterSettings {
  static constexpr double DefaultMinF = 20.0;
  static constexpr double DefaultMaxF = 20000.0;
  static constexpr double DefaultResonance = 0.7071067811865476;
  static constexpr double DefaultMaxQ = 0.5;
  static constexpr double DefaultGain = 1.0;

  void SetDefaults();

  bool EnabledSideChain = false;
  double SideChainMinF = DefaultMinF;
  double SideChainMaxF = DefaultMaxF;
  double SideChainResonance = DefaultResonance;
  double SideChainMaxQ = DefaultMaxQ;
  double SideChainGain = DefaultGain;
  bool PsychoAcousticPrefiltering = false;
  bool PsychoAcousticPrefilteringITU1770 = false;
  bool ThreePhaseFiltering = false;
  bool SideChainEqEnabled = false;
};

// The filter memory of one channel, zero-initialised.
struct YSideChainChannel {
  SectionState LowPassState = {};
  SectionState HighPassState = {};
  std::unique_ptr<YEqualizerChannel> EqualizerChannel;
  SectionState PrefilterStates[4] = {};
  SectionState LoudnessStates[kLoudnessWeightingSections] = {};
  SectionState PhaseStates[kPrefilterSections] = {};
};

class YSideChainFilter : public YEventReceiver, public YSideChainFilterSettings {
 public:
  static constexpr int32_t PrefilterCapacity = 4;
  // Bands of the equalizer after Reset.
  static constexpr int32_t DefaultBandCount = 6;

  YSideChainFilter();
  ~YSideChainFilter() override;
  YSideChainFilter(const YSideChainFilter&) = delete;
  YSideChainFilter& operator=(const YSideChainFilter&) = delete;

  // Defaults, the owner handed to the equalizer, six bands in their default
  // layout with their parameters, rate 0.
  void Reset(void* owner);
  // Reads or writes the settings in the archive's node; the frequencies,
  // resonance, maximum Q and gain only with withFilterKeys. The equalizer's
  // "SideChainEq" element only while SideChainEqEnabled is on.
  void Store(const YSettingsArchive& archive, bool withFilterKeys);
  // Designs every stage for a new rate (below 1 only stores the rate).
  void SetSampleRate(double sampleRate);
  // Redesigns the low- and high-pass stages from the settings.
  void UpdateFilters(double sampleRate);
  void RebuildEqualizer() { Equalizer.RebuildSections(); }
  // Set-up (a load, under the owner's set-up and processing locks): turns
  // the equalizer stage on or off, its sections made first when on, so that
  // a block never makes them. Off, they are not made at all (a filter whose
  // equalizer was never on holds none).
  void EnableEqualizer(bool enabled) {
    Equalizer.WantSectionRoom(enabled);
    SideChainEqEnabled = enabled;
  }
  // Whether any stage runs or the gain is not 0.
  bool IsActive() const;
  // Whether Process would hand its input on unchanged (a copy at most): no
  // stage runs and the gain is 1. A caller may then read the input itself.
  bool PassesUnchanged(bool allowThreePhase) const {
    return !RunsStage(allowThreePhase) && !(std::fabs(SideChainGain - 1.0) >= NeutralGainTolerance);
  }
  // Whether any filter stage runs (the three-phase one only when allowed).
  bool RunsStage(bool allowThreePhase) const {
    return PsychoAcousticPrefiltering || PsychoAcousticPrefilteringITU1770 || LowPassActive || HighPassActive ||
           SideChainEqEnabled || (allowThreePhase && ThreePhaseFiltering);
  }
  // Gains within this of 1 leave the signal as it is.
  static constexpr double NeutralGainTolerance = 1e-10;
  // Zeroes the channel's memory and readies its equalizer record (set-up).
  void ResetChannel(YSideChainChannel& channel);
  // Filters count samples; input may be output.
  void Process(YSideChainChannel& channel, const float* input, float* output, int32_t count, bool allowThreePhase);

  // The three-phase rectifier: out = (|q a + q b| + |q a - q b| + |a| + |b|)
  // x 0.35355338 with q = 0.70710677, all in single precision. Never negative.
  static void CombineQuadrature(const float* a, const float* b, float* t, float* out, int32_t count);

  bool LowPassActive = false;
  bool HighPassActive = false;
  YFilterSection LowPass;
  YFilterSection HighPass;
  YFilterSection Prefilter[PrefilterCapacity];
  int32_t PrefilterCount = PrefilterCapacity;
  YFilterSection LoudnessFilter[kLoudnessWeightingSections];
  int32_t LoudnessFilterCount = kLoudnessWeightingSections;
  // Sections 0, 2, 4, 6 form chain A; 1, 3, 5, 7 chain B.
  YFilterSection PhaseSplitter[kPrefilterSections];
  double SampleRate = 0.0;
  YSideChainEqualizer Equalizer;

 private:
  // The equalizer stage, rebuilt first when marked; false when it was left out.
  bool ProcessEqualizer(YEqualizerChannel& channel, const float* input, float* output, int32_t count);
  void ProcessThreePhase(YSideChainChannel& channel, const float* input, float* output, int32_t count);
};
