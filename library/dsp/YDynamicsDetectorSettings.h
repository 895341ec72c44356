#pragma once
// YDynamicsDetectorSettings: everything a level detector needs
// (YLevelDetectorSettings) followed by what the gain half of the dynamics
// detector derives its gains from: the mix, the fixed gains, the automatic
// make-up, the inversion and the transfer curves with their interpolation
// domain.
//
// Owners build a record afresh for each configuration: ConfigureDynamics
// rewrites the transfer curves in place (into the shape mode's domain), so the
// envelopes must be made for that one call.

#include <cstdint>

#include "dsp/YLevelDetectorSettings.h"
#include "envelope/YEnvelope.h"

// The interpolation domain of the transfer curves.
struct YGainShapeMode {
  enum : int32_t { Linear = 0, SquareRoot = 1, Logarithmic = 2 };
};

struct YDynamicsDetectorSettings : YLevelDetectorSettings {
  // Share of the processed gain: 0 leaves the signal untouched, 1 applies it fully.
  double Mix = 1.0;
  double InputGain = 1.0;
  // Linear gain after the curve; the automatic make-up scales it.
  double OutputGain = 1.0;
  double GainScale = 1.0;
  // Weight of the automatic make-up; 0 turns it off.
  double MakeupWeight = 0.0;
  // The processed gain is negated.
  bool Invert = false;
  int32_t ShapeMode = YGainShapeMode::SquareRoot;
  // A second transfer curve is prepared (a copy of the first when empty).
  bool SecondCurveEnabled = false;
  // Output level (y) over input level (x), linear units.
  YEnvelope TransferCurve;
  YEnvelope SecondTransferCurve;
};
