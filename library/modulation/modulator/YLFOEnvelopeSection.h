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

  // What the modulator's block reads and writes of the section's own
  // settings comes first and together: the numbers of the parameters it
  // asks every block (the parameters below read and write them in place;
  // read them with LoadBlockNumber), the trigger state and the graphs. The
  // envelope generator and its voice follow; the parameters are over a
  // kilobyte each.
  struct BlockNumbers {
    double LFOModulation, Phase, IntervalSize, ThresholdOn, ThresholdOff;
    double BandpassMin, BandpassMax, BandpassQ;
    int8_t Trigger;
  };
  BlockNumbers Numbers = {};
  // Audio gate state or count of held notes.
  int32_t GateCounter = 0;
  int32_t TriggerSource = TriggerMIDI;
  int32_t ActionOn = ActionStartSingle;
  int32_t ActionOff = ActionStopSingle;
  bool Project = false;
  bool LastTriggerValue = false;
  bool MeterEnabled = true;
  // The time graphs of the gate level, the output and the input; the level
  // graph is fed only while the meter display is enabled.
  YModulatorGraphSource LevelGraph, OutputGraph, InputGraph;

  YPercentParameter LFOModulation;
  YADSR ADSR;
  // Empty until the modulator's InitSections.
  YADSRParameters ADSRParameters;
  YEnvelopeVoice Voice;
  YPhaseParameter Phase, IntervalSize;
  int32_t ReleaseTimeMode = 0;
  YSwitchParameter Trigger;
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
  // The meter display an open editor shows (GUI thread), refreshed by the
  // modulator's GUI tick; null without one.
  YGraphView* MeterDisplay = nullptr;
  // The meters panel's settings ("Meters2"), kept while no display shows
  // them; a display reads them when it is built and writes them back when
  // it goes.
  YXmlNode MeterSettings{YString("Meters")};
};
