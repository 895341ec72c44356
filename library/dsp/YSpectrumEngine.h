#pragma once
// YSpectrumEngine: the analysis state of one signal. Samples are collected for
// the next FFT frame at five resolutions (resolution r at the analysis rate /
// 2^r), and four averagers per resolution, one per curve type, turn the frames
// into the curves the analyzer shows. The analysis core (YSpectrumAnalyzerCore)
// sizes, feeds and reads engines; an analyzer owns two of them.
//
// The audio thread fills the collectors and adds frames to the averagers; the
// display thread reads the averagers and reconfigures the engine. Configuring,
// adding frames and reading hold the engine's lock.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/YCriticalSection.h"
#include "dsp/YAlignedBuffer.h"
#include "dsp/YSpectrumAverager.h"
#include "kernels/IIRSection.h"

class YSpectrumEngine;

// What an engine applies when the analyzer configures it. The member defaults
// are the engine's own start: what it is configured with when samples arrive
// before any configuration.
struct YSpectrumEngineSettings {
  double averageLength = 0.0;    // seconds, the moving average's span
  double overlapFraction = 0.0;  // 1 - 1/2^OverlapPow, 0 .. 15/16
  bool multiResolution = true;
  bool logAveraging = true;
  bool curveEnabled[YSpectrumAverager::CurveTypeCount] = {true, true, true, true};
};

// Told after every new frame of resolution 0, on the audio thread with the
// engine's lock held. Whichever of listener and engine goes first unlinks the
// two.
class YSpectrumFrameListener {
 public:
  YSpectrumFrameListener() = default;
  YSpectrumFrameListener(const YSpectrumFrameListener&) = delete;
  YSpectrumFrameListener& operator=(const YSpectrumFrameListener&) = delete;
  virtual ~YSpectrumFrameListener();

  virtual void OnFrame(YSpectrumEngine& engine) = 0;

 private:
  friend class YSpectrumEngine;
  // The engines whose listener lists hold this listener.
  std::vector<YSpectrumEngine*> Engines;
};

// The samples of the next frame of one resolution, with the history of the
// half-band sections that feed the next resolution from them.
struct YSpectrumCollector {
  static constexpr int32_t SectionCount = 4;
  YAlignedFloatArray Samples;  // sized to the FFT size
  int32_t Fill = 0;            // samples collected for the current frame
  SectionState HalfBandState[SectionCount] = {};
};

class YSpectrumEngine {
 public:
  static constexpr int32_t ResolutionCount = 5;
  static constexpr int32_t DecimationSectionCount = 4;

  YSpectrumEngine() = default;
  YSpectrumEngine(const YSpectrumEngine&) = delete;
  YSpectrumEngine& operator=(const YSpectrumEngine&) = delete;
  ~YSpectrumEngine();

  // Set-up, under the lock: sizes the collector of resolution r to fftSize
  // (capacity kept when it suffices), empties it, clears its filter history,
  // and sets up the existing averagers of r.
  void SetupResolution(int32_t resolution, int32_t frameCount, int32_t fftSize, double framesPerSecond);
  // Under the lock: frees the collector of r and deletes its averagers.
  void ClearResolution(int32_t resolution);
  // Appends a listener (not owned); set-up only.
  void AddListener(YSpectrumFrameListener* listener);
  void RemoveListener(YSpectrumFrameListener* listener);

  // The averager of a resolution and curve type; null where the type is off or
  // outside the ranges.
  YSpectrumAverager* GetAverager(int32_t resolution, int32_t curveType) const;
  // Creates the averager where there is none (set-up).
  YSpectrumAverager* EnsureAverager(int32_t resolution, int32_t curveType);
  void DeleteAverager(int32_t resolution, int32_t curveType);

  YCriticalSection& GetLock() { return Lock; }
  const YSpectrumEngineSettings& GetSettings() const { return Settings; }
  int32_t GetOverlap() const { return Overlap; }
  bool IsMultiResolution() const { return Settings.multiResolution; }
  bool IsLogAveraging() const { return Settings.logAveraging; }
  const YSpectrumCollector& GetCollector(int32_t resolution) const { return Collectors[resolution]; }
  int32_t GetListenerCount() const { return int32_t(Listeners.size()); }

 private:
  friend class YSpectrumAnalyzerCore;

  YCriticalSection Lock;
  // The settings last applied; the overlap in samples follows from them and
  // the FFT size (a multiple of 4).
  YSpectrumEngineSettings Settings;
  int32_t Overlap = 0;
  YSpectrumCollector Collectors[ResolutionCount];
  std::unique_ptr<YSpectrumAverager> Averagers[ResolutionCount][YSpectrumAverager::CurveTypeCount];
  std::vector<YSpectrumFrameListener*> Listeners;
  // The input decimation: history of the anti-alias sections, and where the
  // engine stands in the current group of `decimation` input samples with the
  // filtered first sample of that group, kept across blocks so that blocks of
  // any size give one sample per group.
  SectionState DecimationState[DecimationSectionCount] = {};
  int32_t DecimationPhase = 0;
  float DecimationHeld = 0.0f;
};
