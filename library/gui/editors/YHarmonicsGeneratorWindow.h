#pragma once
// YHarmonicsGeneratorWindow: the shape generator editor's window over the
// generator's harmonics mode. The harmonics come from two sources, mixed by
// "Sample ratio": the procedural generator (harmonicity, slope, fullness,
// fundamental level and a seed) and the sample analyzer, which takes one
// period of a loaded audio file at the position mark and extracts its
// harmonics. A post-processor reshapes the mix. Every control writes the
// generator's edited settings, and each change regenerates the harmonics
// and publishes them; the window's change event tells the editor.
//
//   auto* window = new YHarmonicsGeneratorWindow(generator, editor);
//   window->onChange.AddHandler(editor, &YSignalGeneratorEditor::OnParameterEdited);
//   window->ShowWindow();
//
// The analysed sample lives in the generator (its buffer and SampleFilePath),
// so it outlives the window. Presets (type "YOscillator_HarmonicGenerator")
// hold the generator's harmonics-generator store.

#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "gui/YControl.h"
#include "gui/editors/YFunctionGraph.h"
#include "gui/editors/YGraphGrid.h"
#include "gui/editors/YMarkerGraph.h"
#include "gui/presets/YPresetManager.h"
#include "params/YDoubleValue.h"
#include "params/YEnumValue.h"
#include "params/YModelParameters.h"
#include "presets/YPresetable.h"

class YButton;
class YEditControl;
class YGraphEditor;
class YKnob;
class YSampleBuffer;
class YSignalGenerator;
class YSwitcher;
struct YButtonClickArgs;

// A double on the square curve (position = square root of the value's share
// of the range, so low values get most of the travel), shown as a number
// through its format rather than as a percentage.
class YSquareDoubleValue : public YSquarePercentValue {
 public:
  using YSquarePercentValue::YSquarePercentValue;

 protected:
  YString NumberToText(double number) const override { return YDoubleValue::NumberToText(number); }
  bool ReadDisplayText(YTextView text, double& number) const override {
    return YDoubleValue::ReadDisplayText(text, number);
  }
};

// The analysed position in a sample, 0 its start and 1 its end: a vertical
// marker whose label shows the position in percent.
class YSamplePositionMark : public YVerticalMarkerGraph {
 public:
  double ValueToAxis(double value) override { return value; }
  double AxisToValue(double axis) override { return axis; }
  void FormatValue(YString& text, YGraphEditor* editor, double value) override;
  // The label follows the value, then the marker's paint.
  void Paint(YGraphEditor* editor, YDrawer& drawer) override;
};

class YHarmonicsGeneratorWindow : public YControl, public YPresetable {
 public:
  static constexpr char WindowName[] = "SignalGenerator_Harmonics_Generator";
  static constexpr char Title[] = "Harmonics generator";
  static constexpr char PresetTypeName[] = "YOscillator_HarmonicGenerator";
  static constexpr char AnalysisTitle[] = "Analyse audio file";
  static constexpr char AnalysisIdentifier[] = "AudioFileAnalysis";
  static constexpr int32_t GraphWidth = 250;
  static constexpr int32_t GraphHeight = 150;
  static constexpr double AveragingMaximum = 256.0;
  // The percent knobs: four of the generator, five of the post-processor and
  // "Sample ratio".
  static constexpr int32_t PercentKnobCount = 10;

  // A top-level window owned by the editor's window, over the generator
  // (neither owned).
  YHarmonicsGeneratorWindow(YSignalGenerator* generator, YControl* editor);
  ~YHarmonicsGeneratorWindow() override;
  YHarmonicsGeneratorWindow(const YHarmonicsGeneratorWindow&) = delete;
  YHarmonicsGeneratorWindow& operator=(const YHarmonicsGeneratorWindow&) = delete;

  // ---- presets ----
  bool SavePreset(YXmlNode& preset, int32_t index, YPresetWindow* window, bool quiet,
                  const YString& proposedName) override;
  bool LoadPreset(YXmlNode& preset, YPresetWindow* window) override;
  // The randomizer's hook: a new random timbre without the sample.
  void PostProcessRandom() override { Randomize(); }

  // A random timbre (the generator's full randomisation), the analysed
  // sample dropped; SampleFilePath stays.
  void Randomize();
  // The harmonics generated again from the settings and published (commit
  // unless a render owner takes it), the report into "Log", the Period graph
  // redrawn, then the change event.
  void Regenerate(bool commit);
  // The analyzer's controls shown by what is loaded, the graphs rebound.
  void UpdateAnalyzerState();
  // Loads SampleFilePath into the analysed-sample buffer, or frees the buffer
  // when the path is empty or cannot be read (silently). A path that names
  // no regular file (a FIFO, a device) is never opened: the user is told.
  void ReloadSampleFile();
  // Whether the analysed-sample buffer holds frames and channels.
  bool IsSampleLoaded() const;

  // ---- handlers ----
  void OnHarmonicsParameterChanged(YEventArgs* args);
  void OnNewSeed(YButtonClickArgs* args);
  void OnAnalysisParameterChanged(YEventArgs* args);
  void OnLoadAnalysisFile(YButtonClickArgs* args);
  void OnGeneratorRefresh(YEventArgs* args);

  void Refresh(const YRect* rect = nullptr) override;

  YSignalGenerator* GetGenerator() const { return Generator; }

  // ---- members ----
 private:
  YSignalGenerator* Generator;
  YControl* Editor;

 public:
  YFunctionGraph SampleGraph;
  YFunctionGraph PeriodGraph;
  YGraphEditor* SampleEditor = nullptr;
  YGraphEditor* PeriodEditor = nullptr;
  YEditControl* Log = nullptr;
  YKnob* SampleRatioKnob = nullptr;
  YKnob* AveragingKnob = nullptr;
  YSwitcher* DetectionSwitcher = nullptr;

 private:
  // Both live in the generator.
  YSampleBuffer* SampleBuffer;
  YSampleBuffer* PeriodBuffer;

 public:
  YSamplePositionMark PositionMark;
  YGraphGrid Grid;
  YPresetManager Presets;
  // The percent knobs' values and the knobs, in the order above.
  std::unique_ptr<YDoubleValue> Values[PercentKnobCount];
  YKnob* KnobControls[PercentKnobCount] = {};
  std::unique_ptr<YSquareDoubleValue> AveragingValue;
  std::unique_ptr<YEnumValue<YEnumerations::DetectionMode>> DetectionValue;

 private:
  // The knob of a generator or post-processor setting (or the sample ratio)
  // in the panel's last layout, bound, relayed and kept under its slot.
  YKnob* AddBoundKnob(YControl* panel, int32_t slot);
  void RebindSampleGraph();
  void RebindPeriodGraph();
};
