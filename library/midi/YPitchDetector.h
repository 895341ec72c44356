#pragma once
// YPitchDetector: the short-time analyser with a pitch analysis attached. Feed
// samples through Process; read Analysis.Frequency (Hz, -1 before the first
// estimate; callers treat values of 0 or below as no pitch).
//
//   YPitchDetector detector;
//   detector.BlockSize = 4096;
//   detector.Analysis.SampleRate = 48000.0;
//   detector.Setup();
//   detector.Process(samples, count);   // audio thread
//   const double hz = detector.Analysis.Frequency;
//
// Has no lock: one thread at a time feeds, configures and reads it. Setup
// sizes everything; Process allocates nothing afterwards.

#include <cstdint>

#include "dsp/YSTFTAnalyzer.h"
#include "midi/YPitchAnalysis.h"

class YPitchDetector : public YSTFTAnalyzer {
 public:
  // N unset (0), overlap 0.5.
  YPitchDetector();
  ~YPitchDetector() override = default;

  // The analyser's set-up; then, with a sample rate of at least 1 and N of at
  // least 2, the analysis' set-up (the estimate restarts) and a cleared analyser.
  void Setup() override;

  YPitchAnalysis Analysis;

 protected:
  void ProcessTimeBlock(int32_t size, float* block) override;
  void ProcessSpectrum(int32_t size, float* spectrum) override;
};
