#pragma once
// YLFOEnvelopeSection: the settings of a modulator's mode "MIDI Envelope", in
// which an envelope is started and stopped by MIDI notes or by the audio level
// crossing "Threshold on" and "Threshold off", with LFO modulation added. It
// holds the trigger rules (source, actions, MIDI channel and note range, the
// manual "Trigger" button), the detector timing and band-pass, the window on
// the shape and the two threshold markers. The parameters are constructed
// with generic ranges; the modulator's Reset gives them names, ranges and
// defaults. The envelope itself is an ADSR generator whose parameter set the
// modulator's InitSections creates; the voice is the envelope that plays.
// The modulator listens to the four detector timing parameters.

#include <cstdint>

#include "modulation/YADSR.h"
#include "modulation/YADSRParameters.h"
#include "modulation/YEnvelopeVoice.h"
#include "modulation/modulator/YLevelMarkerGraph.h"
#include "modulation/modulator/YModulatorGraphSource.h"
#include "modulation/modulator/YModulatorSectionParameters.h"
#include "system/YXmlNode.h"

class YLFOEnvelopeSection {
 public:
  static constexpr int32_t TriggerMIDI = 0;
  static constexpr int32_t TriggerAudio = 1;
  // ActionOn and ActionOff.
  static constexpr int32_t ActionStartSingle = 0;
  static constexpr int32_t ActionStart = 1;
  static constexpr int32_t ActionStartForced = 2;
  static constexpr int32_t ActionStartLegato = 3;
  static constexpr int32_t ActionStopSingle = 4;
  static constexpr int32_t ActionStop = 5;
  static constexpr int32_t ActionIgnore = 6;

  YLFOEnvelopeSection();
  YLFOEnvelopeSection(const YLFOEnvelopeSection&) = delete;
  YLFOEnvelopeSection& operator=(const YLFOEnvelopeSection&) = delete;

  YPercentParameter LFOModulation;
  YADSR ADSR;
  // Empty until the modulator's InitSections.
  YADSRParameters ADSRParameters;
  YEnvelopeVoice Voice;
  // Audio gate state or count of held notes.
  int32_t GateCounter = 0;
  bool Project = false;
  YPhaseParameter Phase, IntervalSize;
  int32_t TriggerSource = TriggerMIDI;
  int32_t ReleaseTimeMode = 0;
  int32_t ActionOn = ActionStartSingle;
  int32_t ActionOff = ActionStopSingle;
  YSwitchParameter Trigger;
  bool LastTriggerValue = false;
  // 0 any channel, else 1 to 16.
  int32_t MIDIChannel = 0;
  int32_t MIDINoteMin = 0;
  int32_t MIDINoteMax = 127;
  YGainParameter ThresholdOn, ThresholdOff;
  YLevelMarkerGraph OnMarker, OffMarker;
  YTimeParameter DetectorAttack, DetectorRelease, DetectorHold, RMSLength;
  YFrequencyOffParameter BandpassMin;
  YFrequencyOffMaxParameter BandpassMax;
  YQuarticNumberParameter BandpassQ;
  // The time graphs of the gate level, the output and the input; the level
  // graph is fed only while the meter display is enabled.
  YModulatorGraphSource LevelGraph, OutputGraph, InputGraph;
  bool MeterEnabled = true;
  // The meter display an open editor shows (GUI thread), refreshed by the
  // modulator's GUI tick; null without one.
  YGraphView* MeterDisplay = nullptr;
  // The meters panel's settings ("Meters2"), kept while no display shows
  // them; a display reads them when it is built and writes them back when
  // it goes.
  YXmlNode MeterSettings{YString("Meters")};
};
