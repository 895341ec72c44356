#pragma once
// YAudioPluginWithFX: the plug-in layer that holds nested plug-ins (modules,
// each a complete YAudioPlugin) in effect slots, and YEffectSlot, one such
// slot with the nested plug-in's names and six meter parameters.
//
// The layer forwards the core's life-cycle and query operations to every
// nested plug-in, so that the plug-in and its nested plug-ins look like one
// plug-in to the host. The modular layer fills the slot list (its module
// slots derive from YEffectSlot) and its processors feed the slots' meters on
// every block.
//
// Threads: the slot list changes only on the set-up side, under the
// plug-in's setup and processing locks (held by the modular layer). The meter
// feeds run on the audio thread: they allocate nothing and take no lock.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "core/YArray.h"
#include "core/YPointerArray.h"
#include "core/YString.h"
#include "kernels/KernelTable.h"
#include "params/YTypedParameters.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YMeterWrite.h"
#include "plugin/YModuleType.h"

class YAudioPluginWithFX;
class YParameterList;
class YSettingsArchive;

class YEffectSlot {
 public:
  // The six meters, in creation order.
  enum Meter : int32_t {
    MeterIn = 0,
    MeterInDB = 1,
    MeterOut = 2,
    MeterOutDB = 3,
    MeterGainReduction = 4,
    MeterLevelDetector = 5,
    MeterCount = 6
  };
  static constexpr const char* MeterNames[MeterCount] = {
      "Meters - In",     "Meters - In dB",          "Meters - Out",
      "Meters - Out dB", "Meters - Gain reduction", "Meters - Level detector"};
  // The peak below which a dB meter reads its floor: 20 log10(1e-10) = -200.
  static constexpr double SilencePeak = 1e-10;
  // 20 / ln(10): dB from a natural logarithm of an amplitude.
  static constexpr double DecibelsPerNeper = 8.685889638065037;
  // DecibelsAbove's constants: the gap, the margin in dB, dB per unit of
  // a double's bits (20 log10(2) / 2^52) and the offset of the exponent's
  // bias (with the gap and the margin).
  static constexpr double DecibelBoundSlack = 0.0861;
  static constexpr double DecibelBoundMargin = 1e-9;
  static constexpr double DecibelsPerBinaryOctave = 6.020599913279624;
  static constexpr double DecibelsPerBoundUnit = DecibelsPerBinaryOctave / 4503599627370496.0;
  static constexpr double DecibelBoundOffset = (DecibelBoundSlack - 1023.0) * DecibelsPerBinaryOctave +
                                               DecibelBoundMargin;
  // Option bits of the nested plug-in's core (Options.MeterFlags) by which it
  // declares that it feeds these two meters.
  static constexpr uint8_t DeclaresGainReductionMeter = 0x01;
  static constexpr uint8_t DeclaresLevelDetectorMeter = 0x02;
  // Settings keys.
  static constexpr char RenamedKey[] = "Renamed";
  static constexpr char PluginSettingsKey[] = "PluginSettings";

 private:
  // The six meters in meter order, each on its level record (the source
  // gives each its range).
  struct MeterSet {
    explicit MeterSet(YMeterWrite::Level* levels);
    template <size_t... I>
    MeterSet(YMeterWrite::Level* levels, std::index_sequence<I...>);
    YDoubleParameter Parameters[MeterCount];
  };

  // What a block reads and writes of the slot's meters, first in the slot
  // (and so in the module slot deriving from it), beside the lines the
  // chain's calls read anyway: the meters' numbers and ranges (their value
  // stores are bound to Levels, in meter order), the owner whose switch
  // and decay the feeds ask for, the nested plug-in the chain runs, and the
  // meters, which a block reaches only to post their updates: they follow,
  // the level meters first, so that those posts read lines near the ones
  // before (Meters points into MeterParameters; null for a hidden owner,
  // whose meters are never set up).
  YMeterWrite::Level Levels[MeterCount];
  YAudioPluginWithFX* Owner;
  std::unique_ptr<YAudioPlugin> Plugin;
  YDoubleParameter* Meters[MeterCount] = {};
  // The peaks last handed to the pairs (their dB is worked out when asked:
  // 1 reads 0 dB, as before the first feed).
  double LastInputPeak = 1.0;
  double LastOutputPeak = 1.0;
  MeterSet MeterParameters;

 public:
  // Makes the nested plug-in with the factory and the owner's creation
  // record, then sets the slot up as the constructor below. A null factory,
  // or one that makes nothing, raises a YException naming the slot.
  YEffectSlot(YAudioPluginWithFX& owner, const YString& name, const YString& fullName, const YString& groupName,
              YModuleTypeFactory factory);
  // Takes over an already made nested plug-in (for instance from
  // YModuleType::CreatePlugin), attaches it to the owner (with the owner's
  // FxRelaySetupRequests bit) and, unless the owner is hidden, creates the
  // six meters. A null plug-in raises a YException. The slot is not added to
  // the owner's list: hand it to YAudioPluginWithFX::AddEffectSlot.
  YEffectSlot(YAudioPluginWithFX& owner, const YString& name, const YString& fullName, const YString& groupName,
              std::unique_ptr<YAudioPlugin> plugin);
  YEffectSlot(const YEffectSlot&) = delete;
  YEffectSlot& operator=(const YEffectSlot&) = delete;
  // Deinitialises and deletes the nested plug-in.
  virtual ~YEffectSlot();

  // ---- virtual operations ----
  // Hands the owner's rate, channels and block limits to the nested plug-in
  // and runs its set-up; returns the set-up's answer.
  virtual bool CopySetup();
  // Adds the meters to the list under prefix (see the source for which).
  virtual void RegisterMeters(YParameterList& list, const YString& prefix);
  // True while the nested plug-in is not hidden.
  virtual bool IsActive() const;
  // The nested plug-in reported a change of its name: marks the slot
  // renamed.
  virtual void OnPluginChanged();

  // Stores or loads "Renamed" and the nested plug-in's settings under
  // "PluginSettings"; nonzero when that sub-item holds anything (an empty one
  // is removed again).
  int32_t Store(YSettingsArchive& archive);

  // ---- meters (audio thread) ----
  // The peak of n samples over channels buffers (0 for n <= 0 or without
  // buffers) goes, as its square root, to the linear meter and, in dB, to the
  // dB meter. Nothing while the owner's meters are off, without meters, or
  // when the first buffer is missing. Null channel buffers are skipped.
  // `knownPeak`, when 0 or more, is that peak measured already (GetPeak of
  // the same samples). Each answers the peak fed, or -1 when nothing was.
  double FeedInputMeters(const float* const* buffers, int32_t n, int32_t channels, double knownPeak = -1.0);
  double FeedOutputMeters(const float* const* buffers, int32_t n, int32_t channels);
  // Both pairs of a block at once, from peaks measured already (GetPeak of
  // the block's input and of its output): a pair whose peak is below 0 is
  // left alone. The meters take the same values as from FeedInputMeters and
  // then FeedOutputMeters. Nothing while MetersFed() is false.
  void FeedLevelMeters(double inputPeak, double outputPeak, int32_t n);
  // FeedLevelMeters for a caller that found MetersFed() true this block (the
  // chain asks it before it measures the peaks): the same writes without
  // asking again.
  void FeedLevelMetersFed(double inputPeak, double outputPeak, int32_t n);
  // True while the owner's meters are on and the slot has meters: only then
  // do the feeds above write anything (a caller measures peaks only then).
  bool MetersFed() const;
  // The gain-reduction meter from the smallest linear gain of the block.
  void FeedGainReductionMeter(double gain, int32_t n);
  // The level-detector meter from the largest detector level of the block.
  void FeedLevelDetectorMeter(double level, int32_t n);

  // The largest absolute sample of n samples over the channels (0 when there
  // are none); null channel pointers are skipped. Inline: the chain asks for
  // several peaks every block.
  static double GetPeak(const float* const* buffers, int32_t n, int32_t channels) {
    if (buffers == nullptr || n <= 0) return 0.0;
    return double(gKernelTable.MaxAbsChannelsFloat(buffers, channels, n));
  }
  // 20 log10(max(peak, 1e-10)): -200 for silence.
  static double PeakToDecibels(double peak) { return std::log(std::max(peak, SilencePeak)) * DecibelsPerNeper; }
  // A number at or above PeakToDecibels(peak), told without the logarithm
  // (a dB meter's block need not convert a peak that cannot beat its
  // falling line): at most about 0.52 dB above it for a finite peak;
  // +infinity for a peak that is not a finite number. For q = max(peak,
  // 1e-10) = (1 + f) 2^e the bits of q read as an integer are (e + 1023 + f)
  // 2^52, and log2(1 + f) - f stays below DecibelBoundSlack (the logarithm
  // is concave: the largest gap, 0.08607, is at f = 1 / ln 2 - 1), so
  // log2 q is below bits / 2^52 - 1023 + DecibelBoundSlack.
  // DecibelBoundMargin covers the roundings of the bound and of the
  // logarithm (well under 1e-11 dB) many times over.
  static double DecibelsAbove(double peak) {
    const auto bits = std::bit_cast<uint64_t>(std::max(peak, SilencePeak));
    if (bits >= 0x7FF0000000000000ull) return std::numeric_limits<double>::infinity();
    return double(int64_t(bits)) * DecibelsPerBoundUnit + DecibelBoundOffset;
  }
  // ---- access ----
  YAudioPluginWithFX& GetOwner() const { return *Owner; }
  YAudioPlugin& GetPlugin() const { return *Plugin; }
  // The meter, or null when the slot has no meters (hidden owner).
  YDoubleParameter* GetMeter(Meter meter) const;
  // The dB of the peaks last handed to the pairs (before the meters' own
  // range limits them), worked out when asked; -200 after a silent block.
  double GetLastInputDecibels() const { return PeakToDecibels(LastInputPeak); }
  double GetLastOutputDecibels() const { return PeakToDecibels(LastOutputPeak); }

  YString Name;
  YString FullName;
  YString GroupName;
  uint8_t NameEdited = 0;

 private:
  void CreateMeters();
  double FeedMeters(const float* const* buffers, int32_t n, int32_t channels, bool input, double knownPeak);
};

class YAudioPluginWithFX : public YAudioPlugin {
 public:
  // FxFlags bits.
  // The nested plug-ins' parameters reach the host list without their
  // automatable flag.
  static constexpr uint8_t FxUnexposedParameters = 0x01;
  // Nested plug-ins relay their deferred set-up requests to this plug-in.
  static constexpr uint8_t FxRelaySetupRequests = 0x02;
  // Meters are registered and fed.
  static constexpr uint8_t FxMetersOn = 0x04;
  // The kind bit of a plug-in that is hidden inside its owner; AttachSubPlugin
  // hands it down to nested plug-ins.
  static constexpr uint8_t HiddenPluginFlag = 0x40;

  static constexpr char ProcessUpdateOperation[] = "YAudioPluginWithFX::ProcessUpdate";

  explicit YAudioPluginWithFX(const YPluginCreationInfo& creation);
  // Deletes every slot (in list order) while the core is still whole.
  ~YAudioPluginWithFX() override;

  // ---- slots ----
  int32_t GetEffectSlotCount() const { return EffectSlots.GetCount(); }
  // The slot at index, or null for an index out of range.
  YEffectSlot* GetEffectSlot(int32_t index) const;
  // Appends a slot of this plug-in and takes it over. Raises a YException for
  // a null slot or a slot of another plug-in.
  YEffectSlot& AddEffectSlot(std::unique_ptr<YEffectSlot> slot);
  // Makes a slot with the factory and appends it.
  YEffectSlot& CreateEffectSlot(const YString& name, const YString& fullName, const YString& groupName,
                                YModuleTypeFactory factory);
  // Deletes the slot at index; false for an index out of range.
  bool DeleteEffectSlot(int32_t index);
  // Deletes every slot, in list order, and empties the list.
  void DeleteAllEffectSlots();
  // The index of the slot that holds nested, or -1.
  int32_t FindEffectSlot(const YAudioPluginBase& nested) const;
  // base + " " + the smallest n >= 1 that no slot's full name uses
  // (case-insensitive).
  YString MakeUniqueName(const YString& base) const;
  // The creation record this plug-in was made with (module and names).
  YPluginCreationInfo GetCreationInfo() const;
  // True when this plug-in is hidden inside its owner (no meters then).
  bool IsHiddenPlugin() const { return (GetKindFlags() & HiddenPluginFlag) != 0; }

  // ---- core operations, forwarded to the nested plug-ins ----
  void Deinitialize() override;
  void SettingsLoaded() override;
  void RefreshEditorIfPending() override;
  void Setup_Locked() override;
  void ProcessUpdate() override;
  void ResetArpeggiator() override;
  void RegisterHostParameters() override;
  bool ReregisterHostParameters() override;
  bool IsParameterLinked(int32_t index) const override;
  void RequestReset() override;
  void UpdateMaxLFOBlockSize() override;
  // This plug-in, then every nested plug-in.
  virtual void CollectPlugins(YArray<YAudioPlugin*, 8>& plugins);
  // Run last by Setup_Locked, after every slot's CopySetup; empty here.
  virtual void FinishSetup_Locked() {}

  // ---- meter hooks of the nested plug-ins (audio thread) ----
  // The smallest of the channels' gain values over n samples (1 without
  // buffers) goes to the gain-reduction meter of the caller's slot.
  void FeedGainReductionMeter(const YAudioPluginBase& caller, const float* const* gains, int32_t channels, int32_t n);
  // The largest absolute value over the channels (0 without buffers or
  // samples) goes to the level-detector meter of the caller's slot.
  void FeedLevelDetectorMeter(const YAudioPluginBase& caller, const float* const* levels, int32_t channels, int32_t n);

  uint8_t FxFlags = 0;

  // What the slots' level meters worked out last (audio thread: the block
  // path's feeds of the slots' input and output meters only): MeterDecay^n
  // for the block length, and of the last peak fed its bound in dB
  // (YEffectSlot::DecibelsAbove) and, once a dB meter needed it, its dB,
  // which the next slot's input meters ask for again when they read the
  // buffers the slot before measured.
  struct SlotMeterMemo {
    double Decay = -1.0;
    int32_t Length = -1;
    double DecayOverBlock = 1.0;
    double Peak = -1.0;
    double Bound = 0.0;
    double Decibels = 0.0;
    bool DecibelsKnown = false;
  };
  SlotMeterMemo SlotMeters;

 protected:
  YPointerArray<YEffectSlot> EffectSlots;
};

// Inline: every metered slot asks this once a block, before and in its feeds.
inline bool YEffectSlot::MetersFed() const {
  return (Owner->FxFlags & YAudioPluginWithFX::FxMetersOn) != 0 && Meters[MeterIn] != nullptr;
}
