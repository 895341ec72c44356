#pragma once
// YFFTBinState: the state of one frequency bin of one channel of a short-time
// FFT processor: how fast the bin's level is rising. It keeps the bin's last
// levels in a moving window (one value per frame) and turns the rise of the
// window's mean from one frame to the next into a transient amount between 0
// and 1 that falls back with a release time. The spectral crossover's
// "Tonal/Transient" split reads it per bin and frame; its set-up gives every
// channel one record per bin (half the FFT size).

#include <cstdint>

#include "core/YPointerArray.h"
#include "dsp/YDelayLine.h"

struct YFFTBinState {
  // Averaging time 0.01 s, rates 0, both averages one value long at rest.
  YFFTBinState();

  // Set-up: averaging time T (s), release time (s) and the processor's frame
  // rate e (frames per second). The window becomes trunc(T e) frames long (at
  // least 1; a new length starts it from rest, an unchanged one keeps its
  // history), the long average max(T, 0.01) e frames. The held amount stays.
  void Configure(double averagingTime, double releaseTime, double frameRate);
  // Clears both averages and the held amount.
  void Reset();

  // Audio thread: feeds one frame's level of the bin and returns its
  // transient amount, 0 (steady or falling) to 1 (rising by the rise limit
  // or faster).
  float Feed(float level);

  // The rise limit P(T): the rise, per frame and scaled by e / 44100, that
  // counts as a full transient for an averaging time T.
  static double RiseLimitFor(double averagingTime);

  double AveragingTime = 0.01;
  double FrameRate = 0.0;
  // Frame rate / 44100.
  double RiseScale = 0.0;
  double RiseLimit = 0.0;
  double ReleaseTime = 0.0;
  // The long average: the bin's mean over at least 0.01 s.
  YMovingAverage Average;
  // The window whose mean the transient amount follows.
  YMovingAverage Window;
  // Per-frame decay of the held amount.
  double Decay = 0.0;
  // The transient amount before limiting to 1.
  double Held = 0.0;
};

// One channel's records, one per bin; owned.
class YFFTBinStateList : public YPointerArray<YFFTBinState> {
 public:
  // Appends records at rest up to n, deletes those beyond n. Set-up.
  void Resize(int32_t n);
};
