#pragma once
// YBandAnalyzer: what the multiband plug-in asks of the spectrum analyzer that
// shows its input and output in the editor. The analyzer itself comes with
// the editor's analysis displays; the plug-in holds it through this interface
// (none until the editor side provides one), so that set-up, settings and the
// initial configuration reach it without the plug-in knowing its inner
// working.

#include <cstdint>

class YCriticalSection;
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

class YBandAnalyzer {
 public:
  virtual ~YBandAnalyzer() = default;

  // The lock the analyzer takes for its set-up and feeding (not owned).
  virtual void SetLock(YCriticalSection* lock) = 0;
  // Prepares the analysis for a sample rate; a rate below 1 does nothing.
  virtual void Setup(double sampleRate, bool applySettings) = 0;
  // Writes or reads the analyzer's settings in the archive's node.
  virtual void Store(const YSettingsArchive& archive) = 0;
  // The multiband initialisation's choices.
  virtual void Configure(const YBandAnalyzerOptions& options) = 0;
};
