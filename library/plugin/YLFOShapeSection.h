#pragma once
// YLFOShapeSection: a modulator's shape generator as parameters. Four fixed
// parameters always exist ("Shape", "Custom morph", "Step sequencer",
// "Smoothness"); the block of further parameters (steps, phase operations,
// envelope points, shape harmonics, post-processing, harmonics generator)
// exists only while the generator is "Assignable" or the global "ACM" option
// is on. None of them keeps a value: each reads and writes a field of the
// generator, its edited settings as the value and the active settings as the
// processing number, so a host, a link or a modulation changes the generator
// and an edit in the generator's editor is sent out through the parameter.
//
//   section.HostOrderBase = 5;
//   section.Attach(&plugin, &generator, YString(), false);  // fixed parameters, block
//   if (section.UpdateParameterBlock()) plugin rebuilds its list;
//
// Attach, UpdateParameterBlock and AnyParameterLinked run where the plug-in
// builds its parameter list; the section takes no lock of its own. The
// indexed handlers run on the thread that fires the generator's events.

#include <cstdint>
#include <memory>

#include "core/YEventKinds.h"
#include "core/YString.h"
#include "generator/YSignalGenerator.h"
#include "params/YModelParameters.h"
#include "params/YSectionParameters.h"
#include "plugin/YEnvelopeParameters.h"

class YAudioPlugin;
class YParameterList;

// A double setting of the generator shown as percent.
using YShapeBoundParameter = YGeneratorBoundParameter<YPercentParameter>;
// A double setting of the harmonics generator shown as percent.
using YHarmonicsGeneratorParameter = YGeneratorBoundParameter<YPercentParameter>;
// A float of the harmonic tables.
using YHarmonicParameter = YModelFloatParameter;
// A flag byte of the generator.
class YShapeSwitchParameter : public YSwitchParameter {
 public:
  // The generator's setting event: sends the switch's change.
  void NotifyParameterChanged(YEventArgs*) { SendChange(false, false, true); }
};

// The generator's shape, a morph position 0..15 over its 16 catalogue shapes,
// shown as the morph text ("70% Sine, 30% Harmonics").
class YLFOShapeMorphParameter : public YGeneratorBoundParameter<YDoubleParameter> {
 public:
  YLFOShapeMorphParameter();

  YString GetValueText() const override { return NormalizedToText(GetNormalized()); }
  YString NormalizedToText(double x) const override;
};

// An index into the generator's 37 step types.
class YShapeStepTypeParameter : public YSelectionParameter {
 public:
  static constexpr int32_t ItemCount = 37;
  YShapeStepTypeParameter() noexcept
      : YSelectionParameter(YValueStore::Own<int32_t>(0), ItemCount, &YSignalGenerator::StepTypeNames) {}
};

// The step sequencer's parameters of a shape section (with StepSwitch).
struct YShapeStepParameters {
  static constexpr int32_t StepCount = YShapeSettings::StepCapacity;
  YShapeBoundParameter StepValues[StepCount];
  YShapeStepTypeParameter StepTypes[StepCount];
};

// The shape's harmonics (with ShapeHarmonicsSwitch).
struct YShapeHarmonicParameters {
  static constexpr int32_t ShapeHarmonicCount = YShapeSettings::HarmonicCount;
  YShapeBoundParameter ShapeHarmonicLevels[ShapeHarmonicCount];
  YShapeBoundParameter ShapeHarmonicPhases[ShapeHarmonicCount];
};

// The harmonics generator's parameters (with HarmonicsOption; the levels and
// phases bound with HarmonicsSwitch as well).
struct YHarmonicsGeneratorParameters {
  static constexpr int32_t HarmonicCount = 64;
  static constexpr int32_t HarmonicsSettingCount = 10;
  // "Harmonicity", "Slope", "Fullness", "Fundamental minimum", "Sample ratio",
  // "Sharpen", "Noise", "Clean", "Compress", "Harmonize".
  YHarmonicsGeneratorParameter HarmonicsSettings[HarmonicsSettingCount];
  YHarmonicParameter HarmonicLevels[HarmonicCount];
  YHarmonicParameter HarmonicPhases[HarmonicCount];
};

// The block of a shape section, constructed whole and destroyed in reverse
// order. Which members are bound depends on the section's switches; the
// groups of many parameters exist only where their switch was on when the
// block was built (a parameter is over a kilobyte, and an LFO without them
// lists ten).
struct YShapeParameterBlock {
  static constexpr int32_t StepCount = YShapeStepParameters::StepCount;
  static constexpr int32_t ShapeHarmonicCount = YShapeHarmonicParameters::ShapeHarmonicCount;
  static constexpr int32_t HarmonicCount = YHarmonicsGeneratorParameters::HarmonicCount;
  static constexpr int32_t HarmonicsSettingCount = YHarmonicsGeneratorParameters::HarmonicsSettingCount;

  YShapeParameterBlock() = default;
  YShapeParameterBlock(const YShapeParameterBlock&) = delete;
  YShapeParameterBlock& operator=(const YShapeParameterBlock&) = delete;

  std::unique_ptr<YShapeStepParameters> Steps;
  YShapeBoundParameter Phase, Skew, FullSkew, Halve, CustomSample;
  YShapeSwitchParameter Invert;
  YShapeEnvelopeParameters CustomShape, Transform, AmplitudeTransform;
  std::unique_ptr<YShapeHarmonicParameters> ShapeHarmonics;
  YShapeBoundParameter Scale, Offset;
  std::unique_ptr<YHarmonicsGeneratorParameters> Harmonics;
};

class YLFOShapeSection : public YEventReceiver, public YPluginParameterSection {
 public:
  // Options bits.
  static constexpr uint8_t HarmonicsOption = 0x01;       // the harmonics-generator parameters exist
  static constexpr uint8_t RegisterPointsOption = 0x02;  // the envelope point sets are registered
  static constexpr uint8_t ListPointsOption = 0x04;      // ... and host-listed (with BlockHostListing)
  static constexpr uint8_t ListPostOption = 0x08;        // shape harmonics, "Scale", "Offset" host-listed
  // Lowest host ordering keys of the block's parameters.
  static constexpr int32_t BlockKey = 78;
  static constexpr int32_t PointSetKey = 90000;
  static constexpr int32_t PostKey = 110500;
  static constexpr int32_t CustomSampleKey = 130300;
  static constexpr int32_t InvertKey = 150000;
  static constexpr int32_t HarmonicsKey = 90000;
  static constexpr int32_t MorphMaximum = 15;
  static constexpr int32_t MorphDefault = 5;
  static const char* const HarmonicsSettingNames[YShapeParameterBlock::HarmonicsSettingCount];

  YLFOShapeSection();
  ~YLFOShapeSection() override;
  YLFOShapeSection(const YLFOShapeSection&) = delete;
  YLFOShapeSection& operator=(const YLFOShapeSection&) = delete;

  // Binds the section to the plug-in and the generator, takes the product's
  // automation switches, initialises the four fixed parameters and runs
  // UpdateParameterBlock. With addToPluginList the plug-in also keeps the
  // section among its parameter sections and registers it with its list (the
  // modulators register their sections themselves and pass false).
  void Attach(YAudioPlugin* plugin, YSignalGenerator* generator, YString name, bool addToPluginList);
  // Creates the block when the generator is assignable or "ACM" is on and
  // there is none (true); deletes it when neither is on (true when there was
  // one); true without a change when a wanted block exists.
  bool UpdateParameterBlock();
  // Adds the section's parameters to the plug-in's list: the four fixed
  // ones under the section's name, then the block's by group (the section's
  // name joined with "Step sequencer", "Transformations", ...) as the
  // switches and options allow; the generator records the section.
  void RegisterParameters(YParameterList& list) override;
  void SetName(const YString& name) { Name = name; }
  // Whether the plug-in links any of the block's parameters that keep the
  // generator assignable; when none is, the generator's "Assignable" goes off.
  bool AnyParameterLinked(const YAudioPlugin& plugin);

  // ---- the generator's indexed events (Extra: the index) ----
  void OnStepValueChanged(YEventArgs* args);
  void OnStepTypeChanged(YEventArgs* args);
  void OnShapeHarmonicLevelChanged(YEventArgs* args);
  void OnShapeHarmonicPhaseChanged(YEventArgs* args);
  void OnHarmonicLevelChanged(YEventArgs* args);
  void OnHarmonicPhaseChanged(YEventArgs* args);

  YShapeParameterBlock* GetBlock() const { return Block.get(); }
  YSignalGenerator* GetGenerator() const { return Generator; }
  const YString& GetName() const { return Name; }

  int32_t HostOrderBase = 0;
  // Product switches, from the plug-in's automation options.
  bool StepSwitch = false;
  bool CustomShapeSwitch = false;
  bool TransformationSwitch = false;
  bool ShapeHarmonicsSwitch = false;
  bool HarmonicsSwitch = false;
  bool FixedHostListing = false;
  bool BlockHostListing = false;
  uint8_t Options = HarmonicsOption | RegisterPointsOption | ListPointsOption | ListPostOption;

  YLFOShapeMorphParameter Shape;
  YShapeBoundParameter CustomMorph;
  YShapeBoundParameter StepSequencer;
  YShapeBoundParameter Smoothness;

 private:
  // The common steps of every initialiser: settings name "~", no owner, key
  // max(keyMinimum, HostOrderBase), listing flag, the setting event that
  // re-sends the parameter's change and the relay into the group event.
  template <class P>
  void Finish(P& parameter, const YString& name, double& active, YPlainEvent* settingEvent, YPlainEvent& groupEvent,
              bool listed, int32_t keyMinimum);
  template <class P>
  void InitBound(P& parameter, const YString& name, double& edited, double& active, YPlainEvent* settingEvent,
                 YPlainEvent& groupEvent, bool listed, int32_t keyMinimum);
  template <class P>
  void InitRanged(P& parameter, const YString& name, double& edited, double& active, double first, double second,
                  YPlainEvent* settingEvent, YPlainEvent& groupEvent, bool listed, int32_t keyMinimum);
  void InitPointSet(YShapeEnvelopeParameters& set, YEnvelope& envelope);
  void BuildBlock(YShapeParameterBlock& block);
  // Sends the change of a block parameter as an edit of the generator's
  // editor would (edited event and update, not forced).
  static void SendEdit(YParameter& parameter) { parameter.SendChange(true, false, true); }
  // The harmonic handlers' step for an index without a parameter.
  void CopyHarmonic(int32_t index, bool phase);

  YAudioPlugin* Plugin = nullptr;
  // Set while the section is one of Plugin's parameter sections.
  bool InPluginList = false;
  YSignalGenerator* Generator = nullptr;
  YString Name;
  std::unique_ptr<YShapeParameterBlock> Block;
  // The indexed handlers are added to the generator's events once.
  bool StepHandlers = false;
  bool ShapeHarmonicHandlers = false;
  bool HarmonicHandlers = false;
};
