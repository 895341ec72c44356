#pragma once
// YLFORandomSection: the settings and run-time state of a modulator's mode
// "Random": random values whose speed follows the tempo, smoothed or in steps,
// or a new value on each MIDI note. The parameters are constructed with
// generic ranges; the modulator's Reset gives them names, ranges and defaults,
// set-up gives the seeds. The run-time state is the audio thread's.

#include <cstdint>

#include "modulation/modulator/YModulatorSectionParameters.h"

class YLFORandomSection {
 public:
  static constexpr int32_t TypeSmooth = 0;
  static constexpr int32_t TypeSteps = 1;
  static constexpr int32_t TypeChangeOnNote = 2;
  static constexpr int32_t SeedCount = 4;

  YLFORandomSection();
  YLFORandomSection(const YLFORandomSection&) = delete;
  YLFORandomSection& operator=(const YLFORandomSection&) = delete;

  YPercentParameter LFOModulation;
  YPercentParameter Speed;
  YPercentParameter Smoothness;
  int32_t RandomType = TypeSmooth;
  bool EachTargetDifferent = false;
  bool SyncToLFO = false;
  bool Project = false;
  YPhaseParameter Phase, IntervalSize;
  double RandomClock = 0.0;
  bool TrueRandom = false;
  uint64_t RandomStep = 0;
  uint64_t RandomSeeds[SeedCount] = {};
  double NoteRandomValue = 0.0;
};
