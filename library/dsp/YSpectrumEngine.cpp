#include "dsp/YSpectrumEngine.h"

#include <algorithm>

#include "core/YLocker.h"

// ---------------------------------------------------------------------------
// YSpectrumFrameListener

YSpectrumFrameListener::~YSpectrumFrameListener() {
  // RemoveListener edits Engines; work on a copy.
  const std::vector<YSpectrumEngine*> engines = Engines;
  for (YSpectrumEngine* engine : engines) engine->RemoveListener(this);
}

// ---------------------------------------------------------------------------
// YSpectrumEngine

YSpectrumEngine::~YSpectrumEngine() {
  YLocker lock(&Lock);
  for (YSpectrumFrameListener* listener : Listeners) std::erase(listener->Engines, this);
  Listeners.clear();
}

void YSpectrumEngine::SetupResolution(int32_t resolution, int32_t frameCount, int32_t fftSize,
                                      double framesPerSecond) {
  if (resolution < 0 || resolution >= ResolutionCount) return;
  YLocker lock(&Lock);
  YSpectrumCollector& collector = Collectors[resolution];
  collector.Samples.Resize(fftSize, false);
  collector.Fill = 0;
  std::fill(std::begin(collector.HalfBandState), std::end(collector.HalfBandState), SectionState{});
  for (auto& averager : Averagers[resolution])
    if (averager) averager->Setup(frameCount, fftSize, framesPerSecond);
}

void YSpectrumEngine::ClearResolution(int32_t resolution) {
  if (resolution < 0 || resolution >= ResolutionCount) return;
  YLocker lock(&Lock);
  YSpectrumCollector& collector = Collectors[resolution];
  collector.Samples.Resize(0, true);
  collector.Fill = 0;
  std::fill(std::begin(collector.HalfBandState), std::end(collector.HalfBandState), SectionState{});
  for (auto& averager : Averagers[resolution]) averager.reset();
}

void YSpectrumEngine::AddListener(YSpectrumFrameListener* listener) {
  if (!listener) return;
  YLocker lock(&Lock);
  Listeners.push_back(listener);
  listener->Engines.push_back(this);
}

void YSpectrumEngine::RemoveListener(YSpectrumFrameListener* listener) {
  YLocker lock(&Lock);
  if (std::erase(Listeners, listener) > 0) std::erase(listener->Engines, this);
}

YSpectrumAverager* YSpectrumEngine::GetAverager(int32_t resolution, int32_t curveType) const {
  if (resolution < 0 || resolution >= ResolutionCount) return nullptr;
  if (curveType < 0 || curveType >= YSpectrumAverager::CurveTypeCount) return nullptr;
  return Averagers[resolution][curveType].get();
}

YSpectrumAverager* YSpectrumEngine::EnsureAverager(int32_t resolution, int32_t curveType) {
  if (resolution < 0 || resolution >= ResolutionCount) return nullptr;
  if (curveType < 0 || curveType >= YSpectrumAverager::CurveTypeCount) return nullptr;
  auto& averager = Averagers[resolution][curveType];
  if (!averager) averager = YSpectrumAverager::Create(curveType);
  return averager.get();
}

void YSpectrumEngine::DeleteAverager(int32_t resolution, int32_t curveType) {
  if (resolution < 0 || resolution >= ResolutionCount) return;
  if (curveType < 0 || curveType >= YSpectrumAverager::CurveTypeCount) return;
  Averagers[resolution][curveType].reset();
}
