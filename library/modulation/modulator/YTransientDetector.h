#pragma once
// YTransientDetector: turns a level signal into a transient signal 0..1. Two
// running windows follow the input: the first gives the amplitude of the
// recent input, the second the mean of that amplitude; the ratio of the
// second window's mean after and before each sample measures how quickly the
// level moves. The ratio above 1 (or its inverse below 1) is scaled by the
// sensitivity and limited by the cap, a polynomial of the window length.
//
// Setup allocates (set-up); Process and ProcessAttack run on the audio thread
// and neither allocate nor lock.

#include <cstdint>

#include "dsp/YDelayLine.h"

class YTransientDetector {
 public:
  // The window length in seconds that set-up always gives.
  static constexpr double DefaultWindowLength = 0.05;
  // The shortest input window, in seconds.
  static constexpr double ShortestInputWindow = 0.01;
  // The rate at which the sensitivity is 1.
  static constexpr double ReferenceRate = 44100.0;

  // The cap of a window length d: a polynomial of degree 6 in d.
  static double GetCap(double windowLength);

  // Set-up for a sample rate: window length 0.05 s, sensitivity rate / 44100,
  // both windows sized and cleared.
  void Setup(double sampleRate);

  // Audio thread: the transient of count values of source into destination
  // (which may be the source). Enhanced multiplies each result by its input.
  void Process(const float* source, float* destination, int32_t count, bool enhanced);
  // Audio thread: as Process, but only rising levels count.
  void ProcessAttack(const float* source, float* destination, int32_t count, bool enhanced);

  double WindowLength = 0.0;
  double SampleRate = 0.0;
  double Sensitivity = 0.0;
  double Cap = 0.0;
  double LastValue = 0.0;
  YMovingAverage InputWindow;
  YMovingAverage ValueWindow;

 private:
  // The ratio of the value window's mean after x entered to the one before.
  double Advance(float x);
  template <bool AttackOnly>
  void Run(const float* source, float* destination, int32_t count, bool enhanced);
};
