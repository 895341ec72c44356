#include "plugin/YBandAnalyzer.h"

#include "core/YCriticalSection.h"
#include "core/YLocker.h"

namespace {

// Modes by "Source" 0 .. 5 when only one of input and side chain exists.
constexpr int32_t InputOnlyModes[6] = {0, 1, 3, 3, 3, 3};
constexpr int32_t SideChainOnlyModes[6] = {1, 2, 5, 1, 1, 1};

// Whether the feeds run at all for this state.
bool Attached(const YBandAnalyzerFeedState& state) {
  return state.EnableWhenHidden || (state.DisplayCount > 0 && !state.Freeze);
}

}  // namespace

int32_t YBandAnalyzer::FeedMode(int32_t source, bool inputAnalysable, bool sideChainPresent) {
  if (source < 0 || source > 5) source = 0;
  if (inputAnalysable && sideChainPresent) return source;
  if (inputAnalysable) return InputOnlyModes[source];
  if (sideChainPresent) return SideChainOnlyModes[source];
  return NoFeed;
}

void YBandAnalyzer::FeedInput(float* const* input, float* const* sideChain, int32_t count, int32_t channels) {
  const YBandAnalyzerFeedState state = GetFeedState();
  if (!state.SpectrumOn && !state.SonogramOn && !state.EnableWhenHidden) return;
  if (!Attached(state)) return;
  const int32_t mode = FeedMode(state.Source, state.InputAnalysable, state.SideChainPresent);
  if (mode != 0 && mode != 2 && mode != 3 && mode != 4 && mode != 5) return;
  YOptionalLocker lock(GetDataLock());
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
  YOptionalLocker lock(GetDataLock());
  AddSamples(output, count, channels, curve);
}
