#pragma once
// YSpectrumBandAnalyzer: the multiband plug-in's spectrum analyzer behind the
// plug-in's narrow YBandAnalyzer interface. It owns the analyzer and the zoom
// range the analyzer's displays share (stored as "Zoom" with the analyzer's
// settings), and forwards set-up, settings, the initial options and the
// feeds. The analyzer's input lock is the data lock the feeds try.

#include "dsp/YSpectrumAnalyzer.h"
#include "graphics/YGraphRange.h"
#include "plugin/YBandAnalyzer.h"

class YSpectrumBandAnalyzer final : public YBandAnalyzer, private YSpectrumAnalyzerDisplay {
 public:
  YSpectrumBandAnalyzer();

  YBandAnalyzerFeedState GetFeedState() const override;
  void AddSamples(float* const* channels, int32_t count, int32_t channelCount, int32_t curve) override;
  YCriticalSection* GetDataLock() override { return &Analyzer.GetInputLock(); }

  void SetLock(YCriticalSection* lock) override;
  void Setup(double sampleRate, bool applySettings) override;
  void Store(const YSettingsArchive& archive) override;
  void Configure(const YBandAnalyzerOptions& options) override;

  YSpectrumAnalyzer& GetAnalyzer() { return Analyzer; }
  // The displays' zoom range; the editor side binds its graph editors to it.
  YGraphRange& GetZoom() { return Zoom; }

 private:
  void SerializeZoom(const YSettingsArchive& archive) override;
  // The level grid is the editor side's; without an editor there is none.
  void BuildLevelGrid(double from, double to, int32_t divisions) override;

  YSpectrumAnalyzer Analyzer;
  YGraphRange Zoom;
};
