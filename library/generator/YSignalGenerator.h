#pragma once
// YSignalGenerator: the shape generator of the modulators, the ADSR
// generator's tremolo and the shape-generator editors. It renders one period
// of a shape into an 8192-entry table that its owner reads while processing:
// in the mode "Normal" a morph between two catalogue shapes, mixed with a
// drawn custom shape, a step sequence and a custom sample and reshaped by a
// chain of operations; in the mode "Harmonics" the sum of up to 256 harmonics
// made by the harmonics generator.
//
// Settings that rendering reads exist twice: editors, parameters and stores
// write the edited copy, CommitParameters publishes it to the active copy
// that RenderTable reads. Both run under Lock, so a commit never overlaps a
// render on the audio thread. Owners read the table by linear interpolation;
// the guard entries around it (entry -1, 8192 and 8193) make reads at both
// ends valid:
//
//   generator.EditedShapeSettings.Phase = 0.25;
//   generator.CommitParameters();
//   generator.RenderTable();
//   float value = generator.Table[i] + (generator.Table[i + 1] - generator.Table[i]) * t;

#include <atomic>
#include <cstdint>

#include "core/YCriticalSection.h"
#include "core/YEventKinds.h"
#include "core/YLockable.h"
#include "core/YString.h"
#include "dsp/YSmoothingKernel.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"
#include "files/YSampleBuffer.h"
#include "generator/YCustomSampleTable.h"
#include "generator/YGeneratorTableCache.h"
#include "generator/YHarmonics.h"
#include "generator/YShapeCatalogue.h"
#include "generator/YShapeSettings.h"
#include "params/YBoundParameterModel.h"
#include "presets/YCurrentPreset.h"
#include "presets/YPresetable.h"
#include "system/YReadWriteLock.h"

class YLFOShapeSection;
class YSettingsArchive;
class YXmlNode;

// The model of the parameters bound to its settings (the modulators' shape
// sections): CommitParameters publishes the edited settings, the bound
// parameters' realtime writes set RebuildNeeded, the catalogue names the
// morph text.
class YSignalGenerator : public YPresetableSettings, public YBoundParameterModel {
 public:
  static constexpr int32_t TableSize = YShapeCatalogue::TableSize;
  static constexpr int32_t StepCapacity = YShapeSettings::StepCapacity;
  static constexpr int32_t HarmonicCapacity = YHarmonics::Capacity;
  // Step types 1 to 36 play the step shapes at catalogue index 16 + type.
  static constexpr int32_t StepTypeCount = YShapeCatalogue::StepCount - 1;
  static constexpr int32_t ModeNormal = 0;
  static constexpr int32_t ModeHarmonics = 1;
  // The names of the 37 step types ("Default", "Linear up", ...), for the
  // selection values that point at them.
  static const char* const* const StepTypeNames;

  YSignalGenerator();
  ~YSignalGenerator() override;
  YSignalGenerator(const YSignalGenerator&) = delete;
  YSignalGenerator& operator=(const YSignalGenerator&) = delete;

  // ---- settings ----
  // Defaults for every setting; with commitAndRender the active copies and
  // the table follow at once.
  void Reset(bool commitAndRender);
  // Copies the edited settings to the active ones, under Lock.
  void CommitParameters() override;
  // The catalogue name of shape index (0 to 15).
  YString GetShapeName(int32_t index) const override;
  // Renders the table from the active settings under Lock, then sets the
  // guard entries and posts TableRendered. May run on the audio thread.
  void RenderTable();
  // Renders the edited settings into a caller's 8192 floats (editor previews).
  void RenderPreview(float* destination);

  // Harmonics used by the "Harmonics" render (0 to 256; renders use at least 1).
  int32_t GetCount() const { return Count; }
  void SetCount(int32_t count);
  // Steps of the step sequence, 1 to 32.
  int32_t GetStepItemCount() const { return StepItemCount; }
  void SetStepItemCount(int32_t count);

  // The display text of a shape position: a catalogue name, or the two
  // neighbours with their shares ("70% Sine, 30% Harmonics").
  static YString ShapeMorphText(double position);
  static void BuildShapeCatalogue() { YShapeCatalogue::Build(); }

  // Posts SettingsChanged when a handler listens and no call is pending.
  void PostSettingsChanged();
  // Publishes an edit of the edited settings. While an editor shows an
  // assignable generator the owner renders later (RenderPending, and
  // SettingsChanged posted); otherwise the edit is committed and rendered at
  // once. harmonicsSettings: a harmonics-generator setting or the seed
  // changed, so the harmonics are regenerated before the render.
  void PublishEdit(bool harmonicsSettings);
  // After a preset was applied: render and regenerate before the next use.
  void OnPresetLoaded(YEventArgs* args);

  // ---- rendering (the renderers read the generator's members beside the record) ----
  // The "Normal" shape; clamps ShapePosition and clears CustomSampleDepth
  // without a custom sample in the record. forTable: a table render, not a preview.
  void RenderBasicShape(YShapeSettings& settings, float* destination, bool forTable);
  // Its stages, on three scratch tables (w the shape, v and s work space):
  // the catalogue shapes, envelope, steps and custom sample mixed (1-5);
  // phase, skew, full skew and halve (6-9); the added harmonics (10); the
  // transform and the circular smoothing (11-12); normalisation, amplitude
  // transform, post and invert into the destination (13-16).
  void MixShapeSources(YShapeSettings& settings, float* w, float* v, float* s);
  void WarpShapePositions(const YShapeSettings& settings, float* w, float* v);
  void AddHarmonicCopies(const YShapeSettings& settings, float* w, float* v);
  void TransformAndSmoothShape(const YShapeSettings& settings, float* w, float* v, float* s);
  void FinishShape(const YShapeSettings& settings, const float* w, float* s, float* destination);
  // The step sequence scaled by amplitude.
  void RenderSteps(const YShapeSettings& settings, float* destination, double amplitude);
  // One period from the record's first Count harmonics, by one inverse FFT.
  void RenderFromHarmonics(const YHarmonics& harmonics, float* destination, bool forTable);

  // ---- harmonics generator ----
  // Recomputes the record's magnitudes and phases from its settings and Seed
  // (and the analysed sample's harmonics), under Lock.
  void GenerateHarmonics(YHarmonics& harmonics);
  // Varies the edited generator settings by amount (a new timbre and Seed at 1).
  void Randomize(double amount);
  // Magnitudes and phases of harmonics 1 to 256 of an 8192-entry table; leaves
  // the generator in the "Harmonics" mode with Count 256, committed and rendered.
  void ConvertTableToHarmonics(const float* table, float* magnitudes, float* phases);
  // The "Normal" table as harmonics (nothing in any other mode).
  void ConvertToHarmonics();

  // ---- custom sample and sample analysis (YSampleAnalysis.cpp) ----
  // Resamples the sample (in place) to one table length and takes its first
  // channel as CustomSampleTable, limited to a peak of 1; one frame gives a
  // constant table. An empty sample raises "The specified sample is empty.".
  // The caller commits and renders. Not on the audio thread (the table's
  // memory is made here the first time).
  void SetCustomSample(YSampleBuffer& sample);
  // Drops the custom sample (the table keeps its contents).
  void ClearCustomSample();
  // Analyses AnalysisSource into AnalysisPeriod, SampleMagnitudes and
  // SamplePhases (leaving the "Harmonics" mode rendered) and reports in
  // AnalysisMessage; a failure clears SampleAvailable and raises nothing.
  void AnalyzeSample();

  // ---- settings document (YGeneratorSettings.cpp) ----
  // Writes every setting into the archive's element, leaving defaults out, or
  // resets the generator and reads them back, then commits and renders.
  void Store(const YSettingsArchive& archive) override;
  // Count and the edited harmonics ("Magnitudes", "Phases", compressed
  // blocks; the older "X0"/"Y0" entries when reading).
  void StoreHarmonics(const YSettingsArchive& archive);
  // The harmonics generator's settings, the seed and the sample analysis.
  void StoreSampleHarmonics(const YSettingsArchive& archive);
  // "Operations" (phase operations, harmonics 2 to 8, post-processing,
  // transformation curves) and the embedded "CustomSample".
  void StoreAdvancedSettings(const YSettingsArchive& archive);
  // Replaces an envelope's points by the default custom shape: (0, 0),
  // (0.25, 1), (0.75, -1), (1, 0).
  static void SetDefaultCustomShape(YEnvelope& envelope);
  // Four points at the default custom shape's positions (within 1e-10).
  static bool IsDefaultCustomShape(const YEnvelope& envelope);

  // ---- presets ----
  // Saved after the new-preset question and loaded through Store
  // (YPresetableSettings), in the store of this type.
  static constexpr char PresetTypeName[] = "YSignalGenerator";
  // The preset randomizer's post-processing: a new timbre in the "Harmonics"
  // mode, nothing otherwise.
  void RandomizeHarmonicShape();
  void PostProcessRandom() override { RandomizeHarmonicShape(); }

  // ---- the table ----
  // What the owner's block reads every time, side by side: the table and
  // whether a render is due before reading it.
  float* Table;
  bool RenderPending = false;
  double MorphFraction = 0.0;

 private:
  // Entry -1, the table, entries 8192 and 8193.
  float TableStorage[TableSize + 3];

  void SetGuardEntries();
  // The custom sample's values for writing: the first call makes them
  // outside Lock and hands them over inside it, so that a render never sees
  // the table half made.
  float* WriteCustomSampleTable();
  // Back to zeros without memory: taken out under Lock, freed outside it.
  void ReleaseCustomSampleTable();
  // The "CustomSample" element of the generator element (StoreAdvancedSettings).
  void WriteCustomSample(YXmlNode& node);
  void ReadCustomSample(YXmlNode& node);

 public:
  bool Normalize = true;
  bool Invert = false;
  YLockable* Lock = nullptr;
  YReadWriteLock OwnLock;
  YSmoothingKernel Smoother{1};
  YCriticalSection SmootherLock;
  YEnvelope CustomShape;
  bool CustomSampleLoaded = false;
  // The custom sample's period: zeros without memory of its own until a
  // sample is set or loaded (most generators never have one).
  YCustomSampleTable CustomSampleTable;

 private:
  int32_t StepItemCount = 8;

 public:
  int32_t StepTypes[StepCapacity] = {};
  bool StepBaseLowest = true;
  int32_t StepQuantization = 1;
  double Fundamental = 1.0;
  bool TransformEnable = false;
  bool AmplitudeTransformEnable = false;
  YEnvelope TransformShape;
  YEnvelope AmplitudeShape;
  YShapeSettings ActiveShapeSettings;
  YShapeSettings EditedShapeSettings;

 private:
  int32_t Count = 32;

 public:
  int64_t Seed = 0;
  double SamplePosition = 0.2;
  double SampleAveraging = 1.0;
  int32_t DetectionMode = 2;
  YString SampleFilePath;
  bool SampleAvailable = false;
  float SampleMagnitudes[HarmonicCapacity] = {};
  float SamplePhases[HarmonicCapacity] = {};
  YString AnalysisMessage;
  // The sample to analyse (channel 0), and the averaged period of the last
  // analysis at the source's rate.
  YSampleBuffer AnalysisSource;
  YSampleBuffer AnalysisPeriod;
  YHarmonics ActiveHarmonics;
  YHarmonics EditedHarmonics;

  // ---- change events (the generator fires only SettingsChanged and TableRendered) ----
  YPlainEvent ShapePositionChanged;
  YPlainEvent EnvelopeDepthChanged;
  YPlainEvent StepDepthChanged;
  YPlainEvent SmoothnessChanged;
  YPlainEvent PhaseChanged;
  YPlainEvent SkewChanged;
  YPlainEvent FullSkewChanged;
  YPlainEvent HalveChanged;
  YPlainEvent InvertChanged;
  YPlainEvent CustomSampleDepthChanged;
  YPlainEvent PostScaleChanged;
  YPlainEvent PostAddChanged;
  // Indexed: the extra word is the entry's index.
  YPlainEvent StepValueChanged;
  YPlainEvent StepTypeChanged;
  YPlainEvent HarmonicLevelChanged;
  YPlainEvent HarmonicPhaseChanged;
  YPlainEvent HarmonicityChanged;
  YPlainEvent SlopeChanged;
  YPlainEvent FullnessChanged;
  YPlainEvent FundamentalMinimumChanged;
  YPlainEvent SampleRatioChanged;
  YPlainEvent SharpenChanged;
  YPlainEvent NoiseChanged;
  YPlainEvent CleanChanged;
  YPlainEvent CompressChanged;
  YPlainEvent HarmonizeChanged;
  YPlainEvent ShapeSettingsChanged;
  YPlainEvent OperationsChanged;
  YPlainEvent StepsChanged;
  YPlainEvent HarmonicsGeneratorChanged;
  YPlainEvent HarmonicsTableChanged;
  YPlainEvent HighlightPositionChanged;
  YPlainEvent SettingsChanged;
  YPlainEvent TableRendered;

  int32_t Mode = ModeNormal;
  bool SharpRectangle = false;
  bool InterpolateShapeChanges = true;
  void* Editor = nullptr;
  double HighlightPosition = -1.0;
  bool Interpolate10 = true;
  bool Assignable = true;
  // The parameter section that last registered the generator's parameters
  // (its editor finds the parameters behind its controls there); not owned.
  YLFOShapeSection* ParameterSection = nullptr;
  bool RegenerateHarmonics = false;

  // Editors draw HighlightPosition only while this is set. One flag for the
  // process: every generator writes it and every load sets it.
  static std::atomic<bool> ShowHighlightPosition;

  // The preset this generator was last set from (its presets' button).
  YCurrentPreset CurrentPreset;

  YGeneratorTableCache TableCache;

 private:
  // Compiled forms of the three envelopes, rebuilt only when an envelope
  // changed, so a warm render compiles and allocates nothing.
  YEnvelopeCurve CustomCurve;
  YEnvelopeCurve TransformCurve;
  YEnvelopeCurve AmplitudeCurve;
};
