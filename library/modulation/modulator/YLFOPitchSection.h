#pragma once
// YLFOPitchSection: the settings and run-time state of a modulator's mode
// "Pitch": the modulator follows the detected pitch of its audio input
// between "Min frequency" and "Max frequency", optionally pulled towards the
// nearest allowed note (auto-tune) and shifted by octaves, semitones and
// cents. The parameters are constructed with generic ranges (the four
// frequencies at 440 Hz); the modulator's Reset gives them names, ranges and
// defaults. The pitch detector is made by the pitch processing the first time
// it needs one and stays until the section goes.

#include <cstdint>
#include <memory>

#include "dsp/YPitchQuantizer.h"
#include "midi/YPitchDetector.h"
#include "modulation/modulator/YModulatorSectionParameters.h"
#include "params/YLogFrequencyParameter.h"

class YLFOPitchSection {
 public:
  // log10 of 440 Hz, where the four frequencies start.
  static constexpr double Log440Hz = 2.6434526764861874;

  YLFOPitchSection();
  // The pitch detector first, then the parameters in reverse order.
  ~YLFOPitchSection();
  YLFOPitchSection(const YLFOPitchSection&) = delete;
  YLFOPitchSection& operator=(const YLFOPitchSection&) = delete;

  // The numbers of the parameters the modulator's block asks (the
  // parameters below read and write them in place; read them with
  // LoadBlockNumber), the detected value and the auto-tune switch come
  // first and together; the parameters are over a kilobyte each.
  struct BlockNumbers {
    double LFOModulation, MinFrequency, MaxFrequency, MinRecognizedFrequency, MaxRecognizedFrequency;
    double Stabilization, Speed, Threshold, DetectionAccuracy, AutoTuneSpeed, AutoTuneDepth, ShiftCents;
    int32_t PitchDetectionMode, FFTSize, ShiftOctaves, ShiftSemitones;
  };
  BlockNumbers Numbers = {};
  double PitchValue = 0.0;
  bool AutoTuneEnable = false;

  YPercentParameter LFOModulation;
  YLogFrequencyParameter MinFrequency, MaxFrequency;
  YLogFrequencyParameter MinRecognizedFrequency, MaxRecognizedFrequency;
  // The item table of "Pitch detection mode" (none until Reset gives it).
  const char* const* DetectionModeNames = nullptr;
  YSelectionParameter PitchDetectionMode;
  YLinearTimeParameter Stabilization;
  YPercentParameter Speed;
  YLevelParameter Threshold;
  YPercentParameter DetectionAccuracy;
  YPowerOfTwoParameter FFTSize;
  YPercentParameter AutoTuneSpeed, AutoTuneDepth;
  // The pitch shift.
  YIntParameter ShiftOctaves, ShiftSemitones;
  YCentsParameter ShiftCents;
  std::unique_ptr<YPitchDetector> PitchDetector;
  YPitchQuantizer AutoTune;
};
