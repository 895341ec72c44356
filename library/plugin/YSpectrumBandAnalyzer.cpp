#include "plugin/YSpectrumBandAnalyzer.h"

#include "core/YCriticalSection.h"
#include "core/YString.h"

YSpectrumBandAnalyzer::YSpectrumBandAnalyzer() { Analyzer.SetDisplay(this); }

YBandAnalyzerFeedState YSpectrumBandAnalyzer::GetFeedState() const {
  YBandAnalyzerFeedState state;
  state.SpectrumOn = Analyzer.Active;
  state.SonogramOn = Analyzer.SonogramActive;
  state.EnableWhenHidden = Analyzer.EnableWhenHidden;
  state.Freeze = Analyzer.Freeze;
  state.DisplayCount = Analyzer.GetEditorCount();
  state.Source = Analyzer.Source;
  state.InputAnalysable = (Analyzer.Options & YSpectrumAnalyzer::InputSource) != 0;
  state.SideChainPresent = (Analyzer.Options & YSpectrumAnalyzer::SideChainSource) != 0;
  return state;
}

void YSpectrumBandAnalyzer::AddSamples(float* const* channels, int32_t count, int32_t channelCount, int32_t curve) {
  Analyzer.AddSamples(channels, count, channelCount, curve);
}

void YSpectrumBandAnalyzer::SetLock(YCriticalSection* lock) { Analyzer.SetOwnerLock(lock); }

void YSpectrumBandAnalyzer::Setup(double sampleRate, bool applySettings) { Analyzer.Setup(sampleRate, applySettings); }

void YSpectrumBandAnalyzer::Store(const YSettingsArchive& archive) { Analyzer.SerializeSettings(archive); }

void YSpectrumBandAnalyzer::Configure(const YBandAnalyzerOptions& options) {
  constexpr uint8_t sources = YSpectrumAnalyzer::InputSource | YSpectrumAnalyzer::SideChainSource;
  constexpr uint8_t levelAxes = YSpectrumAnalyzer::LeftLevelAxis | YSpectrumAnalyzer::RightLevelAxis;
  uint8_t bits = uint8_t(Analyzer.Options & ~(sources | levelAxes));
  if (options.InputAnalysable) bits |= YSpectrumAnalyzer::InputSource;
  if (options.SideChainPresent) bits |= YSpectrumAnalyzer::SideChainSource;
  bits |= uint8_t(options.DisplayFlags & levelAxes);
  Analyzer.Options = bits;
  Analyzer.Source = options.Source;
  Analyzer.Alpha = float(options.Alpha);
  Analyzer.DefaultAlpha = float(options.DefaultAlpha);
}

void YSpectrumBandAnalyzer::SerializeZoom(const YSettingsArchive& archive) {
  Zoom.Serialize(archive, YString("Zoom"));
}

void YSpectrumBandAnalyzer::BuildLevelGrid(double, double, int32_t) {}
