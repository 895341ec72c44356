#include "plugin/YBandAnalyzer.h"

#include <optional>

#include "core/YCriticalSection.h"
#include "core/YLocker.h"
#include "dsp/YSpectrumAnalyzer.h"

namespace {

// Whether the feeds run at all for this state.
bool Attached(const YBandAnalyzerFeedState& state) {
  return state.EnableWhenHidden || (state.DisplayCount > 0 && !state.Freeze);
}

}  // namespace

static_assert(YBandAnalyzer::NoFeed == YSpectrumAnalyzer::OutputAlone, "no source to choose feeds the output alone");

int32_t YBandAnalyzer::FeedMode(int32_t source, bool inputAnalysable, bool sideChainPresent) {
  return YSpectrumAnalyzer::EffectiveSource(source, inputAnalysable, sideChainPresent);
}

bool YBandAnalyzer::TryDataLock(std::optional<YTryLocker>& hold) {
  YCriticalSection* lock = GetDataLock();
  if (lock == nullptr) return true;
  hold.emplace(*lock);
  return hold->IsHeld();
}

void YBandAnalyzer::FeedInput(float* const* input, float* const* sideChain, int32_t count, int32_t channels) {
  const YBandAnalyzerFeedState state = GetFeedState();
  if (!state.SpectrumOn && !state.SonogramOn && !state.EnableWhenHidden) return;
  if (!Attached(state)) return;
  const int32_t mode = FeedMode(state.Source, state.InputAnalysable, state.SideChainPresent);
  if (mode != 0 && mode != 2 && mode != 3 && mode != 4 && mode != 5) return;
  std::optional<YTryLocker> lock;
  if (!TryDataLock(lock)) return;
  switch (mode) {
    case 0:
      AddSamples(input, count, channels, SingleCurve);
      break;
    case 2:
      AddSamples(sideChain, count, channels, SingleCurve);
      break;
    case 3:
      AddSamples(input, count, channels, 0);
      break;
    case 4:
      AddSamples(input, count, channels, 0);
      AddSamples(sideChain, count, channels, 1);
      break;
    default:
      AddSamples(sideChain, count, channels, 1);
      break;
  }
}

void YBandAnalyzer::FeedOutput(float* const* output, int32_t count, int32_t channels) {
  const YBandAnalyzerFeedState state = GetFeedState();
  if (!state.SpectrumOn && !state.SonogramOn) return;
  if (!Attached(state)) return;
  int32_t curve = 0;
  switch (FeedMode(state.Source, state.InputAnalysable, state.SideChainPresent)) {
    case 1:
    case NoFeed:
      curve = SingleCurve;
      break;
    case 3:
      curve = 1;
      break;
    case 5:
      curve = 0;
      break;
    default:
      return;
  }
  std::optional<YTryLocker> lock;
  if (!TryDataLock(lock)) return;
  AddSamples(output, count, channels, curve);
}
