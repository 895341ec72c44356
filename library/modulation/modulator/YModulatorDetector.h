#pragma once
// YModulatorDetector: the audio detector of a modulator's audio-driven modes.
// Set-up makes it the first time a mode needs the audio input; it keeps the
// level detector's settings, the custom attack and release shape modes (in
// the level settings) and the side-chain filter's settings, which the
// modulator's Reset puts back to their defaults.

#include "dsp/YLevelDetectorSettings.h"
#include "dsp/YSideChainFilter.h"

class YModulatorDetector {
 public:
  YModulatorDetector() { SetDefaults(); }

  // Every setting back to its default (the sample rate stays).
  void SetDefaults() {
    LevelSettings.SetDefaults();
    FilterSettings.SetDefaults();
  }

  YLevelDetectorSettings LevelSettings;
  YSideChainFilterSettings FilterSettings;
};
