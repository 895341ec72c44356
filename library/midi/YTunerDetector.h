#pragma once
// YTunerDetector: the tuner's single-note detector, a pitch detector set up
// for tuning (silence gate 0.001, smoothing 0.1 s, overlap 0.8, rate limit
// 0.75, eight refining overtones) with its own lock and settings record.
//
//   YTunerDetector tuner;
//   tuner.SetSampleRate(48000.0);          // set-up: FFT 4096 with "HighAccuracy"
//   tuner.TryFeed(samples, count);         // audio thread, never waits
//   double hz, semitones; YString note;
//   if (tuner.GetReading(hz, semitones, note)) ...   // UI thread: "A4", +0.19
//
// The lock serialises feeding, re-rating and reading; it is held only for that.

#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YString.h"
#include "midi/YPitchDetector.h"
#include "midi/YTunerSettings.h"

class YTunerDetector : public YPitchDetector {
 public:
  YTunerDetector();
  ~YTunerDetector() override = default;

  // Chooses the FFT size for `rate` (rate / 48000 x 4096 with "HighAccuracy",
  // x 16384 without, rounded to the nearer power of two) and restarts the
  // analysis. A rate below 1 changes nothing. Waits for the lock.
  void SetSampleRate(double rate);
  double GetSampleRate() const { return Analysis.SampleRate; }

  // The current estimate: its frequency, the deviation from the nearest note
  // in semitones (-0.5 .. 0.5) and that note's name with its octave ("A4").
  // False, with only the frequency set, while there is none. Waits for the lock.
  bool GetReading(double& frequency, double& deviation, YString& note);

  // Feeds samples under the lock, waiting for it (threads other than audio).
  void Feed(const float* samples, int32_t count);
  // The audio thread's feed: only tries the lock; when it is busy the samples
  // are skipped (a hop lost, never a wait) and the result is false.
  bool TryFeed(const float* samples, int32_t count);

  // Copies the record's range, smoothing time and detection mode into the
  // pitch analysis. Waits for the lock.
  void ApplySettings();

  // The record read; null returns to the detector's own.
  void SetSettings(YTunerSettings* settings) { Settings = settings ? settings : &OwnSettings; }
  YTunerSettings& GetSettings() const { return *Settings; }
  YCriticalSection& GetLock() { return Lock; }

 private:
  YCriticalSection Lock;
  YTunerSettings OwnSettings;
  YTunerSettings* Settings = &OwnSettings;
};
