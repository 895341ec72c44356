#pragma once
// YShapeSettings: the basic-shape settings of a signal generator, kept twice
// (edited and active; the generator commits one to the other). The ranges are
// those of the parameters that expose the fields; only ShapePosition is
// clamped by the generator, when it renders.

#include <cstdint>

struct YShapeSettings {
  static constexpr int32_t HarmonicCount = 7;
  static constexpr int32_t StepCapacity = 32;

  YShapeSettings() {
    for (int32_t k = 0; k < StepCapacity; ++k) StepValues[k] = (k % 2 == 0) ? 1.0 : -1.0;
  }

  double ShapePosition = 5.0;  // catalogue index of "Sine"
  double EnvelopeDepth = 0.0;
  double StepDepth = 0.0;
  double Smoothness = 0.0;
  double CustomSampleDepth = 0.0;
  double Phase = 0.0;
  double Skew = 0.0;
  double FullSkew = 0.0;
  double Halve = 0.0;
  // Copies of the shape at 2 to 8 times its frequency, and their phases.
  double HarmonicLevels[HarmonicCount] = {};
  double HarmonicPhases[HarmonicCount] = {};
  double StepValues[StepCapacity];
  bool PostEnable = false;
  bool PostWrap = false;
  double PostScale = 1.0;
  double PostAdd = 0.0;
};
