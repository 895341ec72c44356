#pragma once
// YGlobalModulationOptions: the plug-in's settings that every per-parameter
// modulation shares: the global switch that analog drift needs, the global
// drift amount and speed, the switch of the processing state that suspends
// drift, the sample rate the drift runs at, and the list of per-voice
// modulation sources that the modulations' slots index. The plug-in owns one
// record and shares it with its modules.

#include "plugin/YModulationSourceList.h"

class YGlobalModulationOptions {
 public:
  YGlobalModulationOptions() : Sources(this) {}
  YGlobalModulationOptions(const YGlobalModulationOptions&) = delete;
  YGlobalModulationOptions& operator=(const YGlobalModulationOptions&) = delete;

  // The global switch; analog drift runs only while it is on.
  bool Enabled = false;
  // Scales every parameter's own "Analog drift".
  double DriftAmount = 0.5;
  // 0..1: a new random drift point 2^(4 x speed) times per second.
  double DriftSpeed = 0.0;
  // Set by the processing state while drift must stay off.
  bool DriftSuspended = false;
  double SampleRate = 44100.0;

  YModulationSourceList Sources;
};
