#pragma once
// Host synchronisation of a modulator. YSyncSettings is the record the plug-in
// core provides: the "Sync" panel switch with its name suffix, a change event
// and the rate (cycles per whole note, -1 until first computed); InitSyncPanel
// registers its panel. YHostSync adds the note length, note type, phase offset
// and count, turns them into the rate and stores them in the modulator's
// "Sync" settings element.
//
// One cycle lasts 240 / (tempo x rate) seconds: "1 / 4" "Straight" with count
// 1 at 120 bpm gives rate 4 and half a second. Dotted notes last 1.5 times
// their straight length (rate factor 2/3), triplets 2/3 of it (factor 1.5),
// tuplets 4/5 (factor 1.25).

#include <cstdint>

#include "core/YEventKinds.h"
#include "core/YString.h"
#include "params/YModulatorParameters.h"
#include "params/YTypedParameters.h"

class YAudioPluginRoot;
class YSettingsArchive;
struct YTransportInfo;

class YSyncSettings {
 public:
  YSyncSettings() noexcept = default;
  virtual ~YSyncSettings();
  YSyncSettings(const YSyncSettings&) = delete;
  YSyncSettings& operator=(const YSyncSettings&) = delete;

  // Recomputes the rate from the settings.
  virtual void UpdateRate() = 0;
  // The phase offset that aligns the cycle with the host's position.
  virtual double GetPhaseOffset() const = 0;

  double GetRate() const { return Rate; }
  bool IsEnabled() const { return Enabled.IsOn(); }

  YString Name;
  YPanelSwitchParameter Enabled;
  YPlainEvent ChangeEvent;

 protected:
  double Rate = -1.0;
};

// Registers the record's "Synchronization" panel switch with owner: display
// name "Synchronization" (then a blank and the record's name when it has
// one), identifier "sync" + name, short name "Sync", colour 0xFF4F6C7F,
// default off.
void InitSyncPanel(YSyncSettings& settings, YAudioPluginRoot* owner);

class YHostSync : public YSyncSettings {
 public:
  // Option bits: which of the optional parameters the object has.
  static constexpr uint8_t HasPhase = 0x01;
  static constexpr uint8_t HasCount = 0x06;

  static constexpr int32_t LengthCount = 15;
  static constexpr int32_t TypeCount = 4;
  static constexpr int32_t CountMax = 64;
  // The Length index whose note is one whole note (rate 1).
  static constexpr int32_t WholeNoteIndex = 7;
  static constexpr int32_t DefaultLengthIndex = 9;
  static constexpr double DefaultPhase = 0.25;
  static constexpr int32_t CountHostOrder = 110300;

  static const char* const LengthNames[LengthCount];
  static const char* const TypeNames[TypeCount];
  // Rate factors of the types "Straight", "Triplets", "Dotted", "Tuplets".
  static const double TypeFactors[TypeCount];
  static const char LengthHelp[];
  static const char TypeHelp[];
  static const char PhaseHelp[];
  static const char CountHelp[];

  YHostSync() noexcept;

  // Registers the panel (InitSyncPanel), then Length, Type, Phase and Count,
  // and computes the rate.
  void Init(YAudioPluginRoot* owner);
  // rate = 2^(Length index - 7) x the type's factor / Count.
  void UpdateRate() override;
  double GetPhaseOffset() const override { return (Options & HasPhase) ? Phase.GetNumber() : 0.0; }
  // The host-sync step of a modulator block. Nothing unless sync is on and
  // the tempo is not negative; then increment = tempo x rate / (240 x
  // sampleRate), and while the transport plays at a position p >= 0,
  // phase = p / 4 x rate + the phase offset.
  void UpdatePhase(const YTransportInfo& transport, double& phase, double& increment, double sampleRate) const;
  // Stores or loads "Enabled", "Length" (index - 7), "Type", "Phase" and
  // "Count" in the archive's element; values read are limited to their
  // ranges, then the phase jumps to its value and the rate is recomputed.
  void Store(const YSettingsArchive& archive);

  uint8_t Options = HasPhase | HasCount;
  int32_t LengthIndex = DefaultLengthIndex;
  int32_t TypeIndex = 0;
  double PhaseNumber = DefaultPhase;
  int32_t CountNumber = 1;
  YSelectionParameter Length;
  YSelectionParameter Type;
  YPhaseParameter Phase;
  YIntParameter Count;

 private:
  // What the rate was last made from (Length and Type indexes, the count or
  // 0 without one): every modulator block asks for the rate, and an
  // unchanged setting keeps it without the power of two.
  int32_t RateLength = -1;
  int32_t RateType = -1;
  int32_t RateCount = -1;
  const char* const* LengthTable = LengthNames;
  const char* const* TypeTable = TypeNames;
};
