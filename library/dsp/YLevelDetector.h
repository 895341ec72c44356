#pragma once
// YLevelDetector: the state of one detector channel (one audio channel, or one
// frequency column of the spectral dynamics module). YDynamicsDetector holds
// what the settings derive and runs the channel; one detector serves any
// number of channels.
//
// Channels live by value in their owners' arrays and move with their move
// constructor: the moving average's ring may lie inside the channel, and a
// moved ring keeps pointing at its own storage.

#include <cstdint>
#include <limits>

#include "dsp/YAlignedBuffer.h"
#include "dsp/YDelayLine.h"
#include "dsp/YPeakHoldWindow.h"

class YDynamicsDetector;

struct YLevelDetector {
  // An empty channel: a one-sample average and hold window, no detector.
  YLevelDetector();
  YLevelDetector(YLevelDetector&&) noexcept = default;
  YLevelDetector& operator=(YLevelDetector&&) noexcept = default;

  // Clears the state for a new stream; the window lengths stay. The copies of
  // the detector's coefficients are cleared too: attach the channel again
  // before it processes.
  void Reset();
  // As Reset, but frees the memory of the windows and work arrays instead of
  // clearing it (for channels an owner removes).
  void Free();

  // Mean power: the state of the averaging stage.
  double Power = 0.0;
  // The envelope: the last output level.
  double Level = 0.0;
  // Lowest level recorded by the dynamics detector's settle test.
  double LowestLevel = -1.0;
  // Largest output level of the last block run through YDynamicsDetector::Process.
  double BlockPeak = 0.0;
  // The last level whose logarithm the logarithmic gain took, and that
  // logarithm: the next step's log of its level usually asks for the same
  // sum (NaN: none yet).
  double LoggedLevel = std::numeric_limits<double>::quiet_NaN();
  double LevelLog = 0.0;
  double AttackCoefficient = 0.0;
  // The release coefficient in use; the adaptive release modes change it.
  double ReleaseCoefficient = 0.0;
  // Release time in samples of the "Automatic" modes.
  double AutoReleaseTime = 0.0;
  // The running-sum RMS window.
  YMovingAverage Average;
  // The exact peak-hold window.
  YPeakHoldWindow HoldWindow;
  // Counts calls of the adaptive release-time functions, 0..15.
  int8_t UpdateCounter = 0;
  YDynamicsDetector* Detector = nullptr;
  // The levels and mixed gains of the last block, kept for displays when the
  // dynamics processing asks for them.
  YAlignedFloatArray LevelCopy;
  YAlignedFloatArray GainCopy;

 private:
  void ClearScalars();
};
