#pragma once
// YAudioPlugin::YLFO: one modulator of a plug-in. A modulation source whose
// links drive target parameters of its plug-in, and a MIDI trigger whose
// notes restart it. One object holds all five modes at once ("Normal" shape
// LFO, "Envelope" follower, "MIDI Envelope", "Random", "Pitch"), so switching
// the mode keeps every mode's settings.
//
// Life: the plug-in constructs it (the constructor runs ResetModulator), adds
// it to its lists, sets index and host-order base and calls InitSections.
// Registration, set-up, processing, displays and the settings form use the
// members below.
//
//   auto lfo = std::make_unique<YAudioPlugin::YLFO>(plugin);
//   lfo->Index = 0;
//   lfo->InitSections();
//
// Threads: the links are guarded by the source's lock; OnEnabledChanged holds
// it while it records or restores target values. The timing flags are plain
// bytes that the handlers set and block processing clears.

#include <cstdint>
#include <memory>

#include "midi/YMIDITrigger.h"
#include "modulation/generator/YSignalGenerator.h"
#include "modulation/modulator/YLFOEnvelopeSection.h"
#include "modulation/modulator/YLFOFollowerSection.h"
#include "modulation/modulator/YLFOPitchSection.h"
#include "modulation/modulator/YLFORandomSection.h"
#include "params/YLFOFrequencyParameter.h"
#include "params/YModulationSource.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YHostSync.h"
#include "plugin/YLFOShapeSection.h"
#include "modulation/modulator/YModulatorDetector.h"

// The modulation-source part of a modulator. The MIDI part has a Reset of its
// own (all notes and controllers), so the source's Reset reaches the
// modulator under another name.
class YLFOModulationSource : public YModulationSource {
 public:
  using YModulationSource::YModulationSource;

  void Reset() final { ResetModulator(); }
  // The modulator's Reset: deletes the links and gives every parameter its
  // identity, range and default.
  virtual void ResetModulator() = 0;
};

class YAudioPlugin::YLFO : public YLFOModulationSource, public YMIDITrigger {
 public:
  // Modes, stored by name under "Mode".
  static constexpr int32_t ModeNormal = 0;
  static constexpr int32_t ModeEnvelope = 1;
  static constexpr int32_t ModeMIDIEnvelope = 2;
  static constexpr int32_t ModeRandom = 3;
  static constexpr int32_t ModePitch = 4;
  static constexpr int32_t ModeCount = 5;
  static const char* const ModeNames[ModeCount];
  // The registration pages of the modes ("" for "Normal").
  static const char* const ModePages[ModeCount];
  // The host-order base of modulators at or above the plug-in's late index,
  // and the least base of the shape section.
  static constexpr int32_t WideHostOrderBase = 90000;
  static constexpr int32_t ShapeHostOrderMinimum = 5;
  // "TransientMode".
  static constexpr int32_t TransientEnhanced = 0;
  static constexpr int32_t TransientBasic = 1;
  static constexpr int32_t TransientEnhancedAttack = 2;
  static constexpr int32_t TransientBasicAttack = 3;

  explicit YLFO(YAudioPlugin* owner);
  ~YLFO() override;
  YLFO(const YLFO&) = delete;
  YLFO& operator=(const YLFO&) = delete;

  // The second construction phase: binds the shape section to the plug-in
  // and the generator (base at least 5) and creates the envelope section's
  // ADSR parameters (with the tremolo and hold ones).
  void InitSections();

  // ---- modulation-source operations ----
  // The slots' creation and the shape section's block; true when either
  // was created or removed.
  bool CreateTargets() override;
  // The slots' update, then whether the outermost plug-in links any of the
  // shape block's parameters.
  void UpdateTargets() override;
  // Deletes the links, names every parameter and gives it its range and
  // default (YLFOReset.cpp).
  void ResetModulator() override;

  // ---- MIDI part ----
  // The trigger action: while "Enabled" is on, the LFO restarts at the MIDI
  // part's reset phase.
  void OnTrigger() override;

  // ---- handlers ----
  // "Enabled" changed: with "RestoreWhenDisabled", switching on records every
  // target's value in its link's "ValueBackup" and switching off writes it
  // back for enabled links that have one.
  void OnEnabledChanged(YEventArgs* args);
  void OnFollowerTimingChanged(YEventArgs* args);
  void OnDetectorTimingChanged(YEventArgs* args);

  // The group of the modulator's parameters, "Modulators - Mod " and
  // index + 1, and the name of its settings element, "LFO" and the index.
  YString GetGroupName() const;
  YString GetElementName() const;

  YAudioPlugin* GetPlugin() const { return Plugin; }
  bool IsEnabled() const { return Enabled.IsOn(); }

  // ---- members, in construction order ----
  YSwitchParameter Enabled;
  bool LastEnabled = false;
  YSignalGenerator ShapeGenerator;
  YLFOShapeSection ShapeSection;
  YLFOFrequencyParameter Frequency;
  YSwitchParameter SideChain;
  int32_t FeedbackChannel = 0;
  int32_t Mode = ModeNormal;
  YLFOFollowerSection Follower;
  YLFOEnvelopeSection Envelope;
  YLFORandomSection Random;
  YLFOPitchSection Pitch;
  YPercentParameter PitchModulation;
  YPercentParameter TransientModulation;
  int32_t TransientMode = TransientEnhanced;
  // Made by set-up when a mode needs the audio input.
  std::unique_ptr<YModulatorDetector> Detector;
  bool RestoreWhenDisabled = false;
  double ModulatorPhase = 1.0;
  double FollowerValue = 0.0;
  double EnvelopeValue = 0.0;
  int32_t PhaseSyncGroup = 0;
  YHostSync HostSync;
  YSwitchParameter MIDIResetParameter;
  bool LastResetValue = false;
  bool ArpReset = false;
  int32_t Index = 0;
  int32_t HostOrderBase = 0;
  bool FollowerDetectorDirty = false;
  bool EnvelopeDetectorDirty = false;

 private:
  // The parameter rows that exist only with an audio input.
  void ResetFollower();
  void ResetEnvelopeDetector();
  void ResetPitch();

  YAudioPlugin* Plugin;
};
