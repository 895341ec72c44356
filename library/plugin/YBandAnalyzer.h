#pragma once
// YBandAnalyzer: what the multiband plug-in asks of the spectrum analyzer that
// shows its input and output in the editor. The analyzer itself comes with
// the editor's analysis displays; the plug-in holds it through this interface
// (none until the editor side provides one), so that set-up, settings and the
// initial configuration reach it without the plug-in knowing its inner
// working.

#include <cstdint>
#include <optional>

class YCriticalSection;
class YTryLocker;
class YSettingsArchive;

// The options the multiband initialisation gives the analyzer.
struct YBandAnalyzerOptions {
  // What the analyzer feeds: 0 .. 5 (input, output, side chain and the
  // comparisons of two of them).
  int32_t Source = 0;
  bool SideChainPresent = false;
  bool InputAnalysable = false;
  // Display option bits (0x10, 0x20 ...).
  uint8_t DisplayFlags = 0;
  double Alpha = 1.0;
  double DefaultAlpha = 1.0;
};

// What the feeds read of the analyzer, as of its last set-up.
struct YBandAnalyzerFeedState {
  bool SpectrumOn = false;
  bool SonogramOn = false;
  // "EnableWhenHidden" and "Freeze".
  bool EnableWhenHidden = false;
  bool Freeze = false;
  int32_t DisplayCount = 0;
  // "Source", 0 .. 5.
  int32_t Source = 0;
  // The two capability flags the multiband initialisation sets.
  bool InputAnalysable = true;
  bool SideChainPresent = false;
};

class YBandAnalyzer {
 public:
  // The single spectrum and the two spectra of a comparison.
  static constexpr int32_t SingleCurve = -1;
  static constexpr int32_t NoFeed = -1;

  virtual ~YBandAnalyzer() = default;

  // The feeding mode 0 .. 5 from "Source" and the capability flags, or
  // NoFeed when neither the input nor the side chain can be analysed: the
  // analyzer's own table (YSpectrumAnalyzer::EffectiveSource).
  static int32_t FeedMode(int32_t source, bool inputAnalysable, bool sideChainPresent);
  // Audio thread, before the bands: the input and the side chain (the input
  // again without one) as the feeding mode says, under the data lock. The
  // lock is only tried: while a display reads, the block is left out.
  void FeedInput(float* const* input, float* const* sideChain, int32_t count, int32_t channels);
  // Audio thread, after the bands: the output as the feeding mode says, under
  // the data lock, only tried as well.
  void FeedOutput(float* const* output, int32_t count, int32_t channels);

  // The analyzer's state the feeds read.
  virtual YBandAnalyzerFeedState GetFeedState() const { return {}; }
  // Adds samples to a curve (SingleCurve, or 0 and 1 of a comparison).
  virtual void AddSamples(float* const* channels, int32_t count, int32_t channelCount, int32_t curve) {
    static_cast<void>(channels);
    static_cast<void>(count);
    static_cast<void>(channelCount);
    static_cast<void>(curve);
  }
  // The lock the editor's displays take when they read the data; null when
  // there is none.
  virtual YCriticalSection* GetDataLock() { return nullptr; }

  // The lock the analyzer takes for its set-up and feeding (not owned).
  virtual void SetLock(YCriticalSection* lock) = 0;
  // Prepares the analysis for a sample rate; a rate below 1 does nothing.
  virtual void Setup(double sampleRate, bool applySettings) = 0;
  // Writes or reads the analyzer's settings in the archive's node.
  virtual void Store(const YSettingsArchive& archive) = 0;
  // The multiband initialisation's choices.
  virtual void Configure(const YBandAnalyzerOptions& options) = 0;

 private:
  // Takes the data lock into hold without waiting; true when it is held (or
  // there is none).
  bool TryDataLock(std::optional<YTryLocker>& hold);
};
