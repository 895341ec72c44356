// The analyser's and the tuner's block feeds (audio thread).

#include "plugin/YDisplayFeeds.h"

#include "core/YLocker.h"
#include "dsp/YSpectrumAnalyzer.h"
#include "midi/YTunerDetector.h"
#include "midi/YTunerProcessor.h"
#include "midi/YTunerSettings.h"

bool YAnalyzerDisplay::AddPluginSamples(const float* const* input, const float* const* sideChain,
                                        const float* const* output, int32_t count, int32_t channels) {
  if (!WantsSamples()) return true;
  YTryLocker lock(GetFeedLock());
  if (!lock.IsHeld()) {
    SkippedBlocks.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  const int32_t source = GetSource();
  const bool inputSource = HasInputSource();
  const bool sideChainSource = HasSideChainSource();
  // With both flags "Source" is the mode itself: one it does not know feeds
  // nothing (the analyser's table holds an unknown one to 0).
  if (inputSource && sideChainSource && (source < 0 || source >= YSpectrumAnalyzer::SourceCount)) return true;
  const float* const* const signals[3] = {input, output, sideChain};
  YSpectrumAnalyzer::SourceSignal fed[2];
  const int32_t fedCount =
      YSpectrumAnalyzer::GetSourceSignals(YSpectrumAnalyzer::EffectiveSource(source, inputSource, sideChainSource),
                                          fed);
  for (int32_t i = 0; i < fedCount; ++i) AddSamples_Locked(signals[fed[i].Signal], count, channels, fed[i].Curve);
  return true;
}

void YTunerDisplay::AddSamples(const float* samples, int32_t count) {
  const YTunerSettings& settings = GetTunerSettings();
  const bool tuner = settings.GetTunerEnabled();
  if (tuner && !FeedDetector(samples, count)) SkippedBlocks.fetch_add(1, std::memory_order_relaxed);
  if (settings.GetPolyTunerEnabled() || (IsSingleTuner() && tuner)) FeedProcessor(samples, count);
}

void YTunerDetectorDisplay::SetSampleRate(double rate) {
  Detector.SetSampleRate(rate);
  Processor.SetSampleRate(rate);
}

const YTunerSettings& YTunerDetectorDisplay::GetTunerSettings() const { return Detector.GetSettings(); }

bool YTunerDetectorDisplay::FeedDetector(const float* samples, int32_t count) {
  return Detector.TryFeed(samples, count);
}

void YTunerDetectorDisplay::FeedProcessor(const float* samples, int32_t count) { Processor.Process(samples, count); }
