#pragma once
// YLFOFollowerSection: the settings of a modulator's mode "Envelope", in
// which the modulator follows the level of its audio input, maps it between
// "Level min" and "Level max" and adds LFO modulation. It holds the detector
// timing, the window on the shape ("Phase", "Interval size"), the band-pass
// of the detector and the two level markers. The parameters are constructed
// with generic ranges; the modulator's Reset gives them names, ranges and
// defaults. The modulator listens to the five timing parameters.

#include <cstdint>

#include "modulation/modulator/YLevelMarkerGraph.h"
#include "modulation/modulator/YModulatorGraphSource.h"
#include "modulation/modulator/YModulatorSectionParameters.h"
#include "system/YXmlNode.h"

class YLFOFollowerSection {
 public:
  static constexpr int32_t FollowerLinear = 0;
  static constexpr int32_t FollowerSquared = 1;
  static constexpr int32_t FollowerLogarithmic = 2;
  static constexpr int32_t FollowerDirect = 3;

  YLFOFollowerSection();
  YLFOFollowerSection(const YLFOFollowerSection&) = delete;
  YLFOFollowerSection& operator=(const YLFOFollowerSection&) = delete;

  // What the modulator's block reads comes first and together, on one page
  // of the section's twenty kilobytes: the numbers of the parameters it
  // asks every block (the parameters below read and write them in place;
  // read them with LoadBlockNumber), the plain settings and the graphs.
  struct BlockNumbers {
    double LFOModulation, Phase, IntervalSize, LevelMin, LevelMax, Threshold;
    double BandpassMin, BandpassMax, BandpassQ;
  };
  BlockNumbers Numbers = {};
  bool Project = false;
  bool Maximize = false;
  int32_t FollowerMode = FollowerLogarithmic;
  int32_t ReleaseTimeMode = 0;
  // The time graphs of the level, the output and the analysed input.
  YModulatorGraphSource LevelGraph, OutputGraph, InputGraph;

  YPercentParameter LFOModulation;
  YTimeParameter Attack, Release, Hold, RMSLength, Delay;
  YPhaseParameter Phase, IntervalSize;
  YGainParameter LevelMin, LevelMax;
  YLevelMarkerGraph LevelMinMarker, LevelMaxMarker;
  YLevelParameter Threshold;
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
