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
  // The targets that "EachTargetDifferent" gives values of their own.
  static constexpr int32_t TargetCount = 64;

  YLFORandomSection();
  YLFORandomSection(const YLFORandomSection&) = delete;
  YLFORandomSection& operator=(const YLFORandomSection&) = delete;

  // What the modulator's block reads and writes comes first and together:
  // the numbers of the five parameters (which read and write them in place;
  // read them with LoadBlockNumber), the settings, the run-time state and
  // the smooth curve's terms.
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
  // The smooth curve's terms per target, made from the four step seeds they
  // were hashed from: the seeds move only when the position passes a step,
  // so the blocks between take the four hashes once. The first TermCount
  // entries hold for TermSeeds. Right after the state above: a block with
  // one target reads the first entry on the same page.
  struct Terms {
    // The value at the step, the line's rise to the next, and the cubic's
    // three coefficients.
    double Start, Rise, Linear, Square, Cube;
  };
  uint64_t TermSeeds[SeedCount] = {};
  int32_t TermCount = 0;
  Terms TermTable[TargetCount] = {};

  YPercentParameter LFOModulation;
  YPercentParameter Speed;
  YPercentParameter Smoothness;
  YPhaseParameter Phase, IntervalSize;
};
