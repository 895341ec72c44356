#pragma once
// YSpectrumAnalyzer: the complete spectrum analyzer of a plug-in: the analysis
// core with two engines, its settings, the prefilter weighting of the display,
// the smoothing bank and the looks of the display items (eight curve graphs,
// the comparison graph and the sonogram).
//
// It sits below the GUI, so the plug-in that owns one (the multiband plug-in,
// through its adapter) links no GUI code. What lives with the graph editors
// reaches it through two small interfaces the editor side fills:
// YSpectrumAnalyzerDisplay (the shared zoom range, the level grid, the
// sonogram) and YSpectrumAnalyzerEditor (one graph editor that shows the
// analyzer). The display items read their looks from the records here and
// hand their lines in through YSpectrumLineItem.
//
//   analyzer.SetOwnerLock(&plugin.ProcessingLock);   // set-up
//   analyzer.Setup(48000.0, true);                     // set-up
//   analyzer.AnalyzeBlock(in, side, out, n, 2);        // audio thread
//   analyzer.SerializeSettings(archive);               // settings
//
// Locks, never taken the other way round: the owner's lock (set-up, applying
// settings, smoothing), the input lock (feeding), each engine's lock (frames
// on the audio thread, lines on the GUI thread). The audio thread only tries
// the input lock and leaves a block out when it is busy.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/YCriticalSection.h"
#include "dsp/YSmoothingKernelBank.h"
#include "dsp/YSpectrumDisplayProcessor.h"
#include "dsp/YSpectrumAnalyzerCore.h"
#include "dsp/YSpectrumEngine.h"
#include "dsp/YSpectrumGraphStyle.h"
#include "envelope/YEnvelope.h"

class YLockable;
class YSettingsArchive;

// What the editor side keeps for an analyzer: the zoom range its displays
// share and the level grid they draw.
class YSpectrumAnalyzerDisplay {
 public:
  virtual ~YSpectrumAnalyzerDisplay() = default;
  // Stores or loads the shared zoom range in the sub-item "Zoom" of the
  // archive's node.
  virtual void SerializeZoom(const YSettingsArchive& archive) = 0;
  // Rebuilds the level grid linear from `from` to `to` dB with `divisions`
  // divisions and the unit "dB".
  virtual void BuildLevelGrid(double from, double to, int32_t divisions) = 0;
  // Forgets the sonogram's lines (the sonogram was switched off).
  virtual void ClearSonogram() {}
};

// One graph editor that shows the analyzer, as the analyzer restyles it.
class YSpectrumAnalyzerEditor {
 public:
  enum Side : int32_t { LeftAxis = 0, RightAxis = 1 };
  virtual ~YSpectrumAnalyzerEditor() = default;
  // The value range of one level axis; its grid becomes the level grid.
  virtual void SetLevelAxis(int32_t side, double minimum, double maximum) = 0;
  virtual void SetAxisColors(uint32_t axisColor, uint32_t gridColor) = 0;
  virtual void Invalidate() = 0;
};

// A display item's line, brought up to date before the editor paints.
class YSpectrumLineItem {
 public:
  virtual ~YSpectrumLineItem() = default;
  // Under the analyzer's data lock: copies the fresh source line, nothing
  // more (UpdateLine does the rest outside the lock).
  virtual void FetchLine() {}
  // Updates the line and returns its peak (linear).
  virtual float UpdateLine() = 0;
  virtual bool IsShown() const = 0;
  // The common peak level the item normalises by (extra items count only
  // when it is their analyzer's).
  virtual const float* GetPeakLevelReference() const { return nullptr; }
};

// How one display item is drawn, as the analyzer's settings say.
struct YSpectrumGraphLook {
  bool Shown = false;
  float Opacity = 1.0f;
  float LineOpacity = 1.0f;
  int32_t LineWidth = 1;
  float FillOpacity = 1.0f;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  // The number of its value label; -1 without one.
  int32_t LabelNumber = -1;
  // Whether Color replaces the graph's automatic colour.
  bool HasColor = false;
  uint32_t Color = 0;
  bool Rainbow = false;
  float RainbowAlpha = 0.0f;
};

class YSpectrumAnalyzer : public YSpectrumAnalyzerCore {
 public:
  static constexpr int32_t CurveTypes = YSpectrumAverager::CurveTypeCount;
  static constexpr int32_t CurveGraphCount = 2 * CurveTypes;
  static constexpr int32_t PaletteSize = SpectrumPaletteSize;

  // Option bits.
  static constexpr uint8_t SideChainSource = 0x02;
  static constexpr uint8_t InputSource = 0x04;
  static constexpr uint8_t FrequencyAxis = 0x08;
  static constexpr uint8_t LeftLevelAxis = 0x10;
  static constexpr uint8_t RightLevelAxis = 0x20;
  static constexpr uint8_t PointReadout = 0x40;
  static constexpr uint8_t ConstructorOptions = 0xD9;

  // Effective sources: what is analysed.
  enum EffectiveSourceKind : int32_t {
    OutputAlone = -1,  // neither an input nor a side chain to choose
    InputSignal = 0,
    OutputSignal = 1,
    SideChainSignal = 2,
    InputAndOutput = 3,
    InputAndSideChain = 4,
    OutputAndSideChain = 5,
  };
  static constexpr int32_t SourceCount = 6;

  // Ranges a load holds its settings to.
  static constexpr int32_t MinFFTSizePow = 8;
  static constexpr int32_t MaxFFTSizePow = 15;
  static constexpr int32_t MaxOverlapPow = 4;
  static constexpr double MaxAverageLength = 60.0;
  static constexpr int32_t MinResolutionDb = -200;
  static constexpr int32_t MaxResolutionDb = -6;
  static constexpr int32_t ViewTypeCount = 3;

  YSpectrumAnalyzer();
  ~YSpectrumAnalyzer() override;

  // The signals analysed for "Source" (0 .. 5; others count as 0) and the
  // two source options. The one table of it: the multiband feeds use it too.
  static int32_t EffectiveSource(int32_t source, bool inputAvailable, bool sideChainAvailable);
  int32_t GetEffectiveSource() const;
  // The signals an effective source analyses, in feeding order: each one's
  // signal (InputSignal, OutputSignal, SideChainSignal) and curve (-1 alone,
  // 0, 1). Returns how many: 0 for an unknown source.
  struct SourceSignal {
    int32_t Signal;
    int32_t Curve;
  };
  static int32_t GetSourceSignals(int32_t effectiveSource, SourceSignal (&signals)[2]);
  // Whether two signals are shown (left and right, or a pair of sources).
  bool ShowsTwoSignals() const;
  // The legacy "FFTSize"/"Overlap" values as powers of two: floor(log2 v),
  // 0 below 2.
  static int32_t LegacyPow(int64_t value);

  // Set-up, under the owner's lock: the core for the rate (nothing below 1)
  // and the settings applied.
  void Setup(double sampleRate, bool reconfigure);
  // Applies the settings: activity, weighting, and with reconfigure the
  // engines and the curve graphs' visibility (under the owner's lock).
  // Nothing before the first set-up.
  void ApplySettings(bool reconfigure);
  // The looks of every display item and the level axes of every editor.
  void UpdateGraphStyles();
  // The smoothing bank's widths from "Smoothness" and "MinSmoothness".
  void UpdateSmoothing();
  // Reads or writes every setting in the archive's node. A load holds the
  // sizes and ranges to what the analyzer can use, rebuilds the smoothing and
  // applies nothing else (Setup or ApplySettings does).
  void SerializeSettings(const YSettingsArchive& archive);

  // Audio thread, after each block: feeds the engines by the effective source.
  void AnalyzeBlock(const float* const* input, const float* const* sideChain, const float* const* output,
                    int32_t count, int32_t channels);
  // Audio thread: one signal to an engine (-1 none chosen, 0, 1), under the
  // input lock, which is only tried.
  void AddSamples(const float* const* channels, int32_t count, int32_t channelCount, int32_t engineIndex);
  // Whether the feeds run at all now.
  bool IsFed() const;

  void ApplyPrefilter(float* line) override;
  // Points a display item's processing at this analyzer's settings: tilt,
  // gain, Deharmonize, view type, the normalisation switches and the common
  // peak level, and the smoothing bank unless withoutSmoothing (the
  // sonogram's).
  void BindDisplayProcessor(YSpectrumDisplayProcessor& processor, bool withoutSmoothing = false);

  // Editor side: registers a graph editor and restyles it; DetachEditor
  // before it goes.
  void AttachEditor(YSpectrumAnalyzerEditor* editor);
  void DetachEditor(YSpectrumAnalyzerEditor* editor);
  // Safe on the audio thread.
  int32_t GetEditorCount() const { return EditorCount.load(std::memory_order_relaxed); }
  // Before every paint of an attached editor: the shown items' lines, and
  // their common peak level. The source lines are copied under the data lock
  // (the input lock, which the audio thread only tries); weighting, hold,
  // smoothing and the maximum run outside every lock.
  void UpdateAnalyzerLines();
  // The items UpdateAnalyzerLines brings up to date, in its order.
  int32_t GetUpdatedItems(YSpectrumLineItem* (&items)[CurveGraphCount + 1]) const;

  void SetOwnerLock(YLockable* lock) { OwnerLock = lock; }
  YLockable* GetOwnerLock() const { return OwnerLock; }
  void SetDisplay(YSpectrumAnalyzerDisplay* display) { Display = display; }
  YSpectrumAnalyzerDisplay* GetDisplay() const { return Display; }
  YCriticalSection& GetInputLock() { return InputLock; }
  YSpectrumEngine& GetEngine(int32_t index) { return index == 0 ? FirstEngine : SecondEngine; }
  YSmoothingKernelBank& GetSmoothing() { return Smoothing; }
  double GetLevelFloor() const { return LevelFloor; }
  double GetPeakDetection() const { return PeakDetection; }
  double GetPeakThreshold() const { return PeakThreshold; }
  // The graph of curve type t of engine e (0 first, 1 second).
  static int32_t CurveGraphIndex(int32_t engine, int32_t curveType) { return 2 * curveType + engine; }

  // ---- settings ----
  uint8_t Options = ConstructorOptions;
  bool Enabled = true;
  bool Active = false;
  int32_t Source = 1;
  bool SuperResolution = false;
  int32_t ViewType = 0;
  int32_t ResolutionDb = -60;
  // The lower end the level grid was last built with.
  int32_t AppliedResolutionDb = -30;
  int32_t FFTSizePow = 12;
  int32_t OverlapPow = 2;
  int32_t WindowType = YSignalWindow::Hann;
  double Slope = 3.0;
  double Gain = 0.0;
  double Deharmonize = 0.0;
  double Decay = 0.0;
  double AverageLength = 0.3;
  double Smoothness = 0.05;
  double MinSmoothness = 1.0;
  double TimeResolution = 0.0;
  int32_t ChannelMode = Mix;
  int32_t AppliedChannelMode = Mix;
  bool Freeze = false;
  bool Normalize = true;
  bool NormalizeAbove0 = true;
  bool MaximizedSmoothing = false;
  bool LogAveraging = true;
  bool EnableWhenHidden = false;
  // The common peak level of the shown lines.
  float PeakLevel = 1.0f;
  bool UsePeakMax = true;
  bool SonogramEnabled = false;
  bool SonogramActive = false;
  float SonogramAlpha = 1.0f;
  bool RainbowEnabled = true;
  float RainbowAlpha = 0.6f;
  float Alpha = 0.75f;
  float DefaultAlpha = 0.75f;
  // dB over log10 of frequency, 20 Hz .. 20 kHz.
  YEnvelope Prefilter;
  bool WeightingActive = false;
  double Depth = 1.0;
  float Weighting[LineColumns] = {};
  bool CurveEnabled[CurveTypes] = {true, false, false, false};
  bool AppliedCurveEnabled[CurveTypes] = {};
  YSpectrumGraphStyle CurveStyles[CurveTypes];
  YSpectrumGraphStyle ComparisonStyle;
  uint32_t AxisColor = 0;
  uint32_t GridColor = 0;
  float ComparisonLine[LineColumns] = {};
  bool ComparisonEnabled = false;
  uint32_t Palette[PaletteSize] = {};

  // ---- what the display items draw ----
  YSpectrumGraphLook CurveLooks[CurveGraphCount];
  YSpectrumGraphLook ComparisonLook;
  YSpectrumGraphLook SonogramLook;
  // The items whose lines UpdateAnalyzerLines brings up to date (not owned;
  // null where the editor side has none).
  YSpectrumLineItem* CurveItems[CurveGraphCount] = {};
  YSpectrumLineItem* ComparisonItem = nullptr;
  std::vector<YSpectrumLineItem*> ExtraItems;

  static const uint32_t DefaultPalette[PaletteSize];

 private:
  // Feeds one signal under the input lock already held.
  void AddSamples_Locked(const float* const* channels, int32_t count, int32_t channelCount, int32_t engineIndex);
  void UpdateWeighting();
  void UpdateEditors();
  void SerializeCurveTypes(const YSettingsArchive& archive);

  YLockable* OwnerLock = nullptr;
  YSpectrumAnalyzerDisplay* Display = nullptr;
  std::vector<YSpectrumAnalyzerEditor*> Editors;
  // The size of Editors, for the feeds.
  std::atomic<int32_t> EditorCount{0};
  YSpectrumEngine FirstEngine;
  YSpectrumEngine SecondEngine;
  YSmoothingKernelBank Smoothing;
  YCriticalSection InputLock;
};
