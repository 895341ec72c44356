#include "plugin/YLFOShapeSection.h"

#include <algorithm>

#include "core/YFormat.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YParameterList.h"
#include "plugin/YPluginDescription.h"

namespace {

constexpr char UnstoredName[] = "~";

// The prefix ("Value ", "Shape ", "Level ", "Phase ") and the 1-based number.
YString NumberedName(const char* prefix, int32_t n) {
  YFormat format(YString("{0}{1}"));
  format << YString::FromCString(prefix) << int64_t(n);
  return format.GetText();
}

}  // namespace

const char* const YLFOShapeSection::HarmonicsSettingNames[YShapeParameterBlock::HarmonicsSettingCount] = {
    "Harmonicity", "Slope",    "Fullness", "Fundamental minimum", "Sample ratio", "Sharpen", "Noise",
    "Clean",       "Compress", "Harmonize"};

// ---- the morph parameter ----

YLFOShapeMorphParameter::YLFOShapeMorphParameter()
    : YGeneratorBoundParameter(YValueStore::Own<double>(double(YLFOShapeSection::MorphDefault)), 0.0,
                               double(YLFOShapeSection::MorphMaximum)) {}

YString YLFOShapeMorphParameter::NormalizedToText(double x) const {
  const double position = GetDoubleValue().FromNormalized(x);
  if (GetGenerator() == nullptr) return GetDoubleValue().NormalizedToText(x);
  return GetGenerator()->FormatShapeMorph(position);
}

// ---- the section ----

YLFOShapeSection::YLFOShapeSection() = default;

YLFOShapeSection::~YLFOShapeSection() {
  if (InPluginList && Plugin != nullptr) Plugin->RemoveParameterSection(this);
  // The block's parameters go before the fixed ones.
  Block.reset();
  DisconnectAll();
}

template <class P>
void YLFOShapeSection::Finish(P& parameter, const YString& name, double& active, YPlainEvent* settingEvent,
                              YPlainEvent& groupEvent, bool listed, int32_t keyMinimum) {
  parameter.Init(nullptr, name, YString(UnstoredName), YString());
  // Bound after the initialiser, which starts the processing number at the
  // default: the active copy keeps what the generator holds.
  parameter.GetProcessingStore() = YValueStore::Bind(active);
  parameter.SetHostOrder(std::max(keyMinimum, HostOrderBase));
  uint8_t flags = parameter.GetFlagsA();
  flags = listed ? uint8_t(flags | YParameter::FlagAutomatable) : uint8_t(flags & ~YParameter::FlagAutomatable);
  parameter.SetFlagsA(flags);
  if (settingEvent != nullptr) settingEvent->AddHandler(&parameter, &P::NotifyParameterChanged);
  parameter.NotifyEvent.AddRelay(&groupEvent);
}

template <class P>
void YLFOShapeSection::InitBound(P& parameter, const YString& name, double& edited, double& active,
                                 YPlainEvent* settingEvent, YPlainEvent& groupEvent, bool listed, int32_t keyMinimum) {
  parameter.SetGenerator(Generator);
  parameter.GetDoubleValue().GetStore() = YValueStore::Bind(edited);
  Finish(parameter, name, active, settingEvent, groupEvent, listed, keyMinimum);
}

template <class P>
void YLFOShapeSection::InitRanged(P& parameter, const YString& name, double& edited, double& active, double first,
                                  double second, YPlainEvent* settingEvent, YPlainEvent& groupEvent, bool listed,
                                  int32_t keyMinimum) {
  parameter.SetGenerator(Generator);
  YDoubleValue& value = parameter.GetDoubleValue();
  value.GetStore() = YValueStore::Bind(edited);
  const double current = edited;
  value.SetRange(std::min(first, second), std::max(first, second));
  // The generator's current setting is the default; the range must not
  // have moved it.
  edited = current;
  value.SetDefault(current);
  Finish(parameter, name, active, settingEvent, groupEvent, listed, keyMinimum);
}

void YLFOShapeSection::Attach(YAudioPlugin* plugin, YSignalGenerator* generator, YString name, bool addToPluginList) {
  Plugin = plugin;
  Generator = generator;
  Name = std::move(name);
  if (addToPluginList && Plugin != nullptr && !InPluginList) {
    Plugin->AddParameterSection(this);
    InPluginList = true;
  }
  const YAutomationOptions* automation = plugin != nullptr ? plugin->FindAutomationOptions() : nullptr;
  if (automation != nullptr) {
    StepSwitch = automation->OscAutomateStepSequencer != 0;
    CustomShapeSwitch = automation->OscAutomateCustomShape != 0;
    TransformationSwitch = automation->OscAutomateTransform != 0;
    ShapeHarmonicsSwitch = automation->OscAutomateShapeHarmonics != 0;
    HarmonicsSwitch = automation->OscAutomateHarmonics != 0;
  }
  YShapeSettings& edited = Generator->EditedShapeSettings;
  YShapeSettings& active = Generator->ActiveShapeSettings;
  YPlainEvent& group = Generator->ShapeSettingsChanged;
  InitBound(Shape, YString("Shape"), edited.ShapePosition, active.ShapePosition, &Generator->ShapePositionChanged,
            group, FixedHostListing, 0);
  InitBound(CustomMorph, YString("Custom morph"), edited.EnvelopeDepth, active.EnvelopeDepth,
            &Generator->EnvelopeDepthChanged, group, FixedHostListing, 0);
  InitBound(StepSequencer, YString("Step sequencer"), edited.StepDepth, active.StepDepth, &Generator->StepDepthChanged,
            group, FixedHostListing, 0);
  InitBound(Smoothness, YString("Smoothness"), edited.Smoothness, active.Smoothness, &Generator->SmoothnessChanged,
            group, FixedHostListing, 0);
  UpdateParameterBlock();
}

bool YLFOShapeSection::UpdateParameterBlock() {
  const bool wanted = Generator != nullptr && (Generator->Assignable || YAudioPlugin::IsACMOn());
  if (!wanted) {
    if (Block == nullptr) return false;
    Block.reset();
    return true;
  }
  if (Block != nullptr) return true;
  auto block = std::make_unique<YShapeParameterBlock>();
  BuildBlock(*block);
  Block = std::move(block);
  return true;
}

void YLFOShapeSection::InitPointSet(YShapeEnvelopeParameters& set, YEnvelope& envelope) {
  set.Generator = Generator;
  set.HostOrderBase = PointSetKey;
  set.HostListing = (Options & ListPointsOption) != 0 && BlockHostListing;
  set.Attach(Plugin, &envelope, YString(), false);
}

void YLFOShapeSection::BuildBlock(YShapeParameterBlock& block) {
  YSignalGenerator& g = *Generator;
  YShapeSettings& edited = g.EditedShapeSettings;
  YShapeSettings& active = g.ActiveShapeSettings;
  const bool listPost = (Options & ListPostOption) != 0 && BlockHostListing;
  if (StepSwitch) {
    block.Steps = std::make_unique<YShapeStepParameters>();
    for (int32_t k = 0; k < YShapeParameterBlock::StepCount; ++k) {
      YShapeBoundParameter& value = block.Steps->StepValues[k];
      value.GetDoubleValue().SetRange(-1.0, 1.0);
      value.GetDoubleValue().SetDefault(0.0);
      InitBound(value, NumberedName("Value ", k + 1), edited.StepValues[k], active.StepValues[k], nullptr,
                g.StepsChanged, BlockHostListing, BlockKey);
    }
    for (int32_t k = 0; k < YShapeParameterBlock::StepCount; ++k) {
      YShapeStepTypeParameter& type = block.Steps->StepTypes[k];
      YSelectionValue& selection = type.GetSelectionValue();
      selection.GetStore() = YValueStore::Bind(g.StepTypes[k]);
      const int32_t current = g.StepTypes[k];
      type.Init(nullptr, NumberedName("Shape ", k + 1), YString(UnstoredName), YString(), 0);
      g.StepTypes[k] = current;
      type.SetHostOrder(std::max(BlockKey, HostOrderBase));
      type.NotifyEvent.AddRelay(&g.StepsChanged);
      type.Clamp();
    }
    if (!StepHandlers) {
      g.StepValueChanged.AddHandler(this, &YLFOShapeSection::OnStepValueChanged);
      g.StepTypeChanged.AddHandler(this, &YLFOShapeSection::OnStepTypeChanged);
      StepHandlers = true;
    }
  }
  YPlainEvent& operations = g.OperationsChanged;
  InitRanged(block.Phase, YString("Phase"), edited.Phase, active.Phase, -1.0, 1.0, &g.PhaseChanged, operations,
             BlockHostListing, BlockKey);
  InitRanged(block.Skew, YString("Skew"), edited.Skew, active.Skew, -1.0, 1.0, &g.SkewChanged, operations,
             BlockHostListing, BlockKey);
  InitRanged(block.FullSkew, YString("Full skew"), edited.FullSkew, active.FullSkew, -1.0, 1.0, &g.FullSkewChanged,
             operations, BlockHostListing, BlockKey);
  InitRanged(block.Halve, YString("Halve"), edited.Halve, active.Halve, -1.0, 1.0, &g.HalveChanged, operations,
             BlockHostListing, BlockKey);
  // The switch works on the generator's flag byte itself.
  block.Invert.GetStore() = YValueStore::Bind(reinterpret_cast<int8_t&>(g.Invert));
  const bool inverted = g.Invert;
  block.Invert.Init(nullptr, YString("Invert"), YString(UnstoredName), YString(), false, 0, false);
  g.Invert = inverted;
  block.Invert.SetHostOrder(std::max(InvertKey, HostOrderBase));
  block.Invert.SetFlagsA(BlockHostListing ? uint8_t(block.Invert.GetFlagsA() | YParameter::FlagAutomatable)
                                          : uint8_t(block.Invert.GetFlagsA() & ~YParameter::FlagAutomatable));
  g.InvertChanged.AddHandler(&block.Invert, &YShapeSwitchParameter::NotifyParameterChanged);
  block.Invert.NotifyEvent.AddRelay(&operations);
  InitRanged(block.CustomSample, YString("Custom sample"), edited.CustomSampleDepth, active.CustomSampleDepth, 0.0,
             1.0, &g.CustomSampleDepthChanged, operations, false, CustomSampleKey);
  if (CustomShapeSwitch) InitPointSet(block.CustomShape, g.CustomShape);
  if (TransformationSwitch) {
    InitPointSet(block.Transform, g.TransformShape);
    InitPointSet(block.AmplitudeTransform, g.AmplitudeShape);
  }
  if (ShapeHarmonicsSwitch) {
    block.ShapeHarmonics = std::make_unique<YShapeHarmonicParameters>();
    for (int32_t k = 0; k < YShapeParameterBlock::ShapeHarmonicCount; ++k) {
      InitRanged(block.ShapeHarmonics->ShapeHarmonicLevels[k], NumberedName("Level ", k + 1), edited.HarmonicLevels[k],
                 active.HarmonicLevels[k], -1.0, 1.0, nullptr, operations, listPost, BlockKey);
      InitBound(block.ShapeHarmonics->ShapeHarmonicPhases[k], NumberedName("Phase ", k + 1), edited.HarmonicPhases[k],
                active.HarmonicPhases[k], nullptr, operations, listPost, BlockKey);
    }
    if (!ShapeHarmonicHandlers) {
      g.HarmonicLevelChanged.AddHandler(this, &YLFOShapeSection::OnShapeHarmonicLevelChanged);
      g.HarmonicPhaseChanged.AddHandler(this, &YLFOShapeSection::OnShapeHarmonicPhaseChanged);
      ShapeHarmonicHandlers = true;
    }
  }
  InitRanged(block.Scale, YString("Scale"), edited.PostScale, active.PostScale, 0.0, 10.0, &g.PostScaleChanged,
             operations, listPost, PostKey);
  InitRanged(block.Offset, YString("Offset"), edited.PostAdd, active.PostAdd, -1.0, 1.0, &g.PostAddChanged, operations,
             listPost, PostKey);
  if ((Options & HarmonicsOption) == 0) return;
  block.Harmonics = std::make_unique<YHarmonicsGeneratorParameters>();
  YHarmonicsGeneratorParameters& h = *block.Harmonics;

  YHarmonics& he = g.EditedHarmonics;
  YHarmonics& ha = g.ActiveHarmonics;
  double* editedSettings[YShapeParameterBlock::HarmonicsSettingCount] = {&he.Harmonicity, &he.Slope,
                                                                         &he.Fullness,    &he.FundamentalMinimum,
                                                                         &he.SampleRatio, &he.Sharpen,
                                                                         &he.Noise,       &he.Clean,
                                                                         &he.Compress,    &he.Harmonize};
  double* activeSettings[YShapeParameterBlock::HarmonicsSettingCount] = {&ha.Harmonicity, &ha.Slope,
                                                                         &ha.Fullness,    &ha.FundamentalMinimum,
                                                                         &ha.SampleRatio, &ha.Sharpen,
                                                                         &ha.Noise,       &ha.Clean,
                                                                         &ha.Compress,    &ha.Harmonize};
  YPlainEvent* settingEvents[YShapeParameterBlock::HarmonicsSettingCount] = {
      &g.HarmonicityChanged, &g.SlopeChanged, &g.FullnessChanged, &g.FundamentalMinimumChanged, &g.SampleRatioChanged,
      &g.SharpenChanged,     &g.NoiseChanged, &g.CleanChanged,    &g.CompressChanged,           &g.HarmonizeChanged};
  for (int32_t i = 0; i < YShapeParameterBlock::HarmonicsSettingCount; ++i) {
    // "Harmonicity", "Slope" and "Sharpen" are bipolar, with the current
    // setting as default; the others keep 0..1 and default 0.
    const bool ranged = i == 0 || i == 1 || i == 5;
    if (ranged) {
      InitRanged(h.HarmonicsSettings[i], YString::FromCString(HarmonicsSettingNames[i]), *editedSettings[i],
                 *activeSettings[i], -1.0, 1.0, settingEvents[i], g.HarmonicsGeneratorChanged, BlockHostListing,
                 HarmonicsKey);
    } else {
      InitBound(h.HarmonicsSettings[i], YString::FromCString(HarmonicsSettingNames[i]), *editedSettings[i],
                *activeSettings[i], settingEvents[i], g.HarmonicsGeneratorChanged, BlockHostListing, HarmonicsKey);
    }
  }
  if (!HarmonicsSwitch) return;
  for (int32_t k = 0; k < YShapeParameterBlock::HarmonicCount; ++k) {
    YHarmonicParameter* pairs[2] = {&h.HarmonicLevels[k], &h.HarmonicPhases[k]};
    float* targets[2] = {&ha.Magnitudes[k], &ha.Phases[k]};
    float* numbers[2] = {&he.Magnitudes[k], &he.Phases[k]};
    const char* prefixes[2] = {"Level ", "Phase "};
    for (int32_t j = 0; j < 2; ++j) {
      YHarmonicParameter& parameter = *pairs[j];
      parameter.Bind(targets[j], &g);
      parameter.GetFloatValue().SetNumber(*numbers[j]);
      parameter.Init(nullptr, NumberedName(prefixes[j], k + 1), YString(UnstoredName), YString());
      parameter.SetHostOrder(std::max(HarmonicsKey, HostOrderBase));
      parameter.NotifyEvent.AddRelay(&g.HarmonicsTableChanged);
    }
  }
  if (!HarmonicHandlers) {
    g.HarmonicLevelChanged.AddHandler(this, &YLFOShapeSection::OnHarmonicLevelChanged);
    g.HarmonicPhaseChanged.AddHandler(this, &YLFOShapeSection::OnHarmonicPhaseChanged);
    HarmonicHandlers = true;
  }
}

// ---- the generator's indexed events ----

void YLFOShapeSection::OnStepValueChanged(YEventArgs* args) {
  const uint64_t k = args->Extra;
  if (Block != nullptr && Block->Steps != nullptr && k < uint64_t(YShapeParameterBlock::StepCount)) {
    SendEdit(Block->Steps->StepValues[k]);
  }
}

void YLFOShapeSection::OnStepTypeChanged(YEventArgs* args) {
  const uint64_t k = args->Extra;
  if (Block != nullptr && Block->Steps != nullptr && k < uint64_t(YShapeParameterBlock::StepCount)) {
    SendEdit(Block->Steps->StepTypes[k]);
  }
}

void YLFOShapeSection::OnShapeHarmonicLevelChanged(YEventArgs* args) {
  const uint64_t k = args->Extra;
  if (Block != nullptr && Block->ShapeHarmonics != nullptr && k < uint64_t(YShapeParameterBlock::ShapeHarmonicCount)) {
    SendEdit(Block->ShapeHarmonics->ShapeHarmonicLevels[k]);
  }
}

void YLFOShapeSection::OnShapeHarmonicPhaseChanged(YEventArgs* args) {
  const uint64_t k = args->Extra;
  if (Block != nullptr && Block->ShapeHarmonics != nullptr && k < uint64_t(YShapeParameterBlock::ShapeHarmonicCount)) {
    SendEdit(Block->ShapeHarmonics->ShapeHarmonicPhases[k]);
  }
}

void YLFOShapeSection::CopyHarmonic(int32_t index, bool phase) {
  YSignalGenerator& g = *Generator;
  if (phase) {
    g.ActiveHarmonics.Phases[index] = g.EditedHarmonics.Phases[index];
  } else {
    g.ActiveHarmonics.Magnitudes[index] = g.EditedHarmonics.Magnitudes[index];
  }
  g.RebuildNeeded = 1;
  g.RegenerateHarmonics = false;
  g.PostSettingsChanged();
}

void YLFOShapeSection::OnHarmonicLevelChanged(YEventArgs* args) {
  const uint64_t k = args->Extra;
  if (k >= uint64_t(YHarmonics::Capacity)) return;
  if (Block != nullptr && k < uint64_t(YShapeParameterBlock::HarmonicCount) && HarmonicsSwitch) {
    // Without the generator's parameters there is nothing to edit.
    if (Block->Harmonics != nullptr) SendEdit(Block->Harmonics->HarmonicLevels[k]);
    return;
  }
  CopyHarmonic(int32_t(k), false);
}

void YLFOShapeSection::OnHarmonicPhaseChanged(YEventArgs* args) {
  const uint64_t k = args->Extra;
  if (k >= uint64_t(YHarmonics::Capacity)) return;
  if (Block != nullptr && k < uint64_t(YShapeParameterBlock::HarmonicCount) && HarmonicsSwitch) {
    // Without the generator's parameters there is nothing to edit.
    if (Block->Harmonics != nullptr) SendEdit(Block->Harmonics->HarmonicPhases[k]);
    return;
  }
  CopyHarmonic(int32_t(k), true);
}

// ---- links ----

bool YLFOShapeSection::AnyParameterLinked(const YAudioPlugin& plugin) {
  if (Generator == nullptr || !Generator->Assignable) return false;
  if (Block != nullptr) {
    YShapeParameterBlock& b = *Block;
    auto any = [&](auto& parameters, int32_t count) {
      for (int32_t k = 0; k < count; ++k) {
        if (plugin.IsListedParameterLinked(parameters[k])) return true;
      }
      return false;
    };
    if (StepSwitch && b.Steps != nullptr &&
        (any(b.Steps->StepValues, YShapeParameterBlock::StepCount) ||
         any(b.Steps->StepTypes, YShapeParameterBlock::StepCount))) {
      return true;
    }
    const YParameter* operations[] = {&b.Phase, &b.Skew, &b.FullSkew, &b.Halve, &b.Invert, &b.CustomSample};
    for (const YParameter* parameter : operations) {
      if (plugin.IsListedParameterLinked(*parameter)) return true;
    }
    if (CustomShapeSwitch && b.CustomShape.AnyParameterLinked(plugin)) return true;
    if (TransformationSwitch &&
        (b.Transform.AnyParameterLinked(plugin) || b.AmplitudeTransform.AnyParameterLinked(plugin))) {
      return true;
    }
    // The levels keep the generator assignable; the phases do not.
    if (ShapeHarmonicsSwitch && b.ShapeHarmonics != nullptr &&
        any(b.ShapeHarmonics->ShapeHarmonicLevels, YShapeParameterBlock::ShapeHarmonicCount)) {
      return true;
    }
    if (plugin.IsListedParameterLinked(b.Scale) || plugin.IsListedParameterLinked(b.Offset)) return true;
    if ((Options & HarmonicsOption) != 0 && b.Harmonics != nullptr) {
      if (any(b.Harmonics->HarmonicsSettings, YShapeParameterBlock::HarmonicsSettingCount)) return true;
      if (HarmonicsSwitch && any(b.Harmonics->HarmonicLevels, YShapeParameterBlock::HarmonicCount)) return true;
    }
  }
  Generator->Assignable = false;
  return false;
}

// ---- registration ----

void YLFOShapeSection::RegisterParameters(YParameterList& list) {
  if (Generator != nullptr) Generator->ParameterSection = this;
  for (YParameter* fixed : {static_cast<YParameter*>(&Shape), static_cast<YParameter*>(&CustomMorph),
                            static_cast<YParameter*>(&StepSequencer), static_cast<YParameter*>(&Smoothness)}) {
    list.AddParameter(fixed, Name);
  }
  YShapeParameterBlock* block = Block.get();
  if (block == nullptr) return;
  list.AddParameter(&block->CustomSample, Name);
  auto group = [&](const char* part) { return JoinNameParts(Name, YString::FromCString(part)); };
  if (StepSwitch && block->Steps != nullptr) {
    const YString steps = group("Step sequencer");
    for (YShapeBoundParameter& value : block->Steps->StepValues) list.AddParameter(&value, steps);
    for (YShapeStepTypeParameter& type : block->Steps->StepTypes) list.AddParameter(&type, steps);
  }
  const YString transformations = group("Transformations");
  for (YParameter* operation : {static_cast<YParameter*>(&block->Phase), static_cast<YParameter*>(&block->Skew),
                                static_cast<YParameter*>(&block->FullSkew), static_cast<YParameter*>(&block->Halve),
                                static_cast<YParameter*>(&block->Invert)}) {
    list.AddParameter(operation, transformations);
  }
  const bool registerPoints = (Options & RegisterPointsOption) != 0;
  auto registerPointSet = [&](YShapeEnvelopeParameters& set, const char* part) {
    set.SetName(group(part));
    set.RegisterParameters(list);
  };
  if (CustomShapeSwitch && registerPoints) registerPointSet(block->CustomShape, "Custom shape");
  if (TransformationSwitch && registerPoints) {
    registerPointSet(block->Transform, "Shape transformation");
    registerPointSet(block->AmplitudeTransform, "Shape amplitude transformation");
  }
  if (ShapeHarmonicsSwitch && block->ShapeHarmonics != nullptr) {
    const YString harmonics = group("Shape harmonics");
    for (int32_t n = 0; n < YShapeParameterBlock::ShapeHarmonicCount; ++n) {
      list.AddParameter(&block->ShapeHarmonics->ShapeHarmonicLevels[n], harmonics);
      list.AddParameter(&block->ShapeHarmonics->ShapeHarmonicPhases[n], harmonics);
    }
  }
  const YString post = group("Shape post-processing");
  list.AddParameter(&block->Scale, post);
  list.AddParameter(&block->Offset, post);
  if ((Options & HarmonicsOption) == 0 || block->Harmonics == nullptr) return;
  YHarmonicsGeneratorParameters& h = *block->Harmonics;
  constexpr int32_t half = YShapeParameterBlock::HarmonicsSettingCount / 2;
  const YString generator = group("Generator");
  for (int32_t i = 0; i < half; ++i) list.AddParameter(&h.HarmonicsSettings[i], generator);
  const YString processor = group("Post-processor");
  for (int32_t i = half; i < 2 * half; ++i) list.AddParameter(&h.HarmonicsSettings[i], processor);
  if (!HarmonicsSwitch) return;
  const YString harmonics = group("Harmonics");
  for (int32_t n = 0; n < YShapeParameterBlock::HarmonicCount; ++n) {
    list.AddParameter(&h.HarmonicLevels[n], harmonics);
    list.AddParameter(&h.HarmonicPhases[n], harmonics);
  }
}
