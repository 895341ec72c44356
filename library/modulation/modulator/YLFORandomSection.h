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

  // What the modulator's block reads and writes comes first and together:
  // the numbers of the five parameters (which read and write them in place;
  // read them with LoadBlockNumber), the settings and the run-time state.
  // The parameters after them are over a kilobyte each.
  struct BlockNumbers {
    double LFOModulation, Speed, Smoothness, Phase, IntervalSize;
  };
  BlockNumbers Numbers = {};
  int32_t RandomType = TypeSmooth;
  bool EachTargetDifferent = false;
  bool SyncToLFO = false;
  bool Project = false;
  bool TrueRandom = false;
  double RandomClock = 0.0;
  uint64_t RandomStep = 0;
  uint64_t RandomSeeds[SeedCount] = {};
  double NoteRandomValue = 0.0;

  YPercentParameter LFOModulation;
  YPercentParameter Speed;
  YPercentParameter Smoothness;
  YPhaseParameter Phase, IntervalSize;
};
