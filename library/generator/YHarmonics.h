#pragma once
// YHarmonics: one harmonics record of a signal generator: the square roots of
// the amplitudes and the start phases (in cycles, sine convention) of 256
// harmonics, and the ten settings of the harmonics generator that made them.

#include <cstdint>

struct YHarmonics {
  static constexpr int32_t Capacity = 256;

  YHarmonics() { Magnitudes[0] = 1.0f; }

  float Magnitudes[Capacity] = {};
  float Phases[Capacity] = {};
  double Harmonicity = 0.5;
  double Slope = -0.5;
  double Fullness = 0.5;
  double FundamentalMinimum = 0.75;
  double SampleRatio = 1.0;
  double Sharpen = 0.0;
  double Noise = 0.0;
  double Clean = 0.0;
  double Compress = 0.0;
  double Harmonize = 0.0;
};
