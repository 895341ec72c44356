#include "modules/YSaturator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "core/YStringCompare.h"
#include "dsp/YTransferEnvelope.h"
#include "gui/editors/YGraphEditor.h"
#include "kernels/KernelTable.h"
#include "modules/YModuleParameterRow.h"
#include "platform/YVector.h"
#include "plugin/YModulationSourceList.h"
#include "plugin/YModuleStages.h"
#include "plugin/YSignalOperations.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

const char* const YSaturator::ModeNames[ModeCount] = {"Soft 1", "Soft 2", "Soft 3",   "Soft 4",   "Clip 1",
                                                      "Clip 2", "Clip 3", "Folder 1", "Folder 2", "Disabled"};

namespace {

// A parameter is unchanged, a stage neutral, within this.
constexpr double kUnchanged = 1e-10;
// Even harmonics below this allow the anti-aliased curves.
constexpr double kNoEvenHarmonics = 1e-5;
// The compander threshold's minimum: the single-precision 0.01.
constexpr double kCompanderThresholdMinimum = double(0.01f);
constexpr double kSmoothingOld = 0.2;
constexpr double kSmoothingNew = 0.8;

// The parameters' texts.
constexpr char kModeHelp[] = "<name>Mode</name> defines the limiting shape.";
constexpr char kModeHelpWithSwitch[] =
    "<name>Mode</name> defines the limiting shape. When disabled the whole saturation unit is disabled leaving only "
    "the harmonics processor.";

bool IsPresent(const YParameter& parameter) { return !parameter.GetDisplayName(false).IsEmpty(); }

YTextView View(const char* text) { return YTextView(text, int32_t(std::strlen(text))); }

bool HasClass(const YAudioPlugin* plugin, const char* name) {
  return plugin != nullptr && CompareNoAccents(plugin->GetClassName().View(), View(name)) == 0;
}

// The number's linear ramp over n samples from the parameter's previous
// block; true when it moves (the ramp start then moves on).
bool LinearRamp(YContinuousParameter& parameter, int32_t n, double& start, double& step) {
  const double now = parameter.GetProcessingNumber();
  const double before = parameter.GetRampStart();
  if (std::fabs(now - before) >= kUnchanged && n >= 1) {
    start = before;
    step = (now - before) / n;
    SetParameterRampStart(parameter, now);
    return true;
  }
  start = now;
  step = 0.0;
  return false;
}

void ClampChannels(float* const* buffers, int32_t channels, int32_t n) {
  for (int32_t c = 0; c < channels; ++c) gKernelTable.ClampFloat(buffers[c], buffers[c], n, -1.0f, 1.0f);
}

}  // namespace

std::unique_ptr<YAudioPlugin> YSaturator::Create(const YPluginCreationInfo& creation) {
  auto module = std::make_unique<YSaturator>(creation);
  module->SetKindFlags(uint8_t(module->GetKindFlags() | KindNested));
  return module;
}

YSaturator::YSaturator(const YPluginCreationInfo& creation)
    : YAudioPlugin(creation),
      InputGain(YValueStore::Own<double>(0.0)),
      OutputGain(YValueStore::Own<double>(0.0)),
      DryWet(YValueStore::Own<double>(0.0), 0.0, 1.0),
      Threshold(YValueStore::Own<double>(0.0), 0.0, 1.0),
      EvenHarmonics(YValueStore::Own<double>(0.0), 0.0, 1.0),
      Mode(YValueStore::Own<int32_t>(0), ModeCount, &ModeTable),
      HarmonicsGain(YValueStore::Own<double>(0.0)),
      Harmonic2(YValueStore::Own<double>(0.0), 0.0, 1.0),
      Harmonic3(YValueStore::Own<double>(0.0), 0.0, 1.0),
      Harmonic4(YValueStore::Own<double>(0.0), 0.0, 1.0),
      Harmonic5(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CompanderDryWet(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CompanderOutput(YValueStore::Own<double>(0.0)),
      CompanderThreshold(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CompanderRatio(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CompanderAttack(YValueStore::Own<double>(0.0), 0.0, 1.0),
      CompanderRelease(YValueStore::Own<double>(0.0), 0.0, 1.0) {
  SetClassName(YString(ClassName), YString(CategoryName));
  SetName(YString(AliasName));
  SetFurtherName(0, YString(AliasName));
  Halfgain = creation.productName.FindNoCase(View(HalfgainMark)) >= 0;
  LevelGraph.Colour = YColor::FromValue(LevelColour);
  LevelGraph.Value = &LevelShown;
}

YSaturator::~YSaturator() = default;

void YSaturator::ProcessUpdate() {
  YAudioPlugin::ProcessUpdate();
  YGraphEditor* editor = GetDisplayEditor();
  if (editor == nullptr) return;
  LevelShown = GetDisplayLevel();
  editor->RefreshItem(&LevelGraph);
}

void YSaturator::AttachDisplay(YGraphEditor& editor) {
  if (GetDisplayEditor() == &editor) return;
  editor.AddGraph(&CurveGraph, false);
  editor.AddGraph(&LevelGraph, false);
}

bool YSaturator::IsOwnClass(YTextView name) const { return CompareNoAccents(GetClassName().View(), name) == 0; }

void YSaturator::ComputeVariant() {
  const YAudioPlugin* parent = GetParentPlugin();
  YSaturatorVariant v;
  v.InSaturatorMB = HasClass(parent, SaturatorMBClassName);
  v.InLimiterMB = HasClass(parent, LimiterMBClassName);
  v.InMaximizer = HasClass(parent, MaximizerClassName);
  v.OwnClass = IsOwnClass(View(ClassName));
  v.LimiterStyle = v.InLimiterMB || v.InMaximizer;
  v.Standalone = !v.InSaturatorMB && !v.InLimiterMB && !v.InMaximizer && v.OwnClass;
  v.ShowGraph = v.Standalone || CompareNoAccents(GetProductName().View(), View(SaturatorMBClassName)) == 0;
  v.HasSaturationSwitch = !v.LimiterStyle;
  const bool optionShort = (Options.ShareFlags & ShortIdentifiersOption) != 0;
  v.HasClipping = v.InSaturatorMB || v.Standalone || optionShort;
  v.HasCompander = !v.InLimiterMB && (v.InSaturatorMB || v.Standalone);
  v.ShortIdentifiers = v.Standalone || optionShort;
  v.Ceiling = v.LimiterStyle;
  Variant = v;
}

void YSaturator::InitializeParameters() {
  YAudioPlugin::InitializeParameters();
  ComputeVariant();
  if (Variant.ShowGraph) CurveGraph.Unit = &State;
  const double range = (Options.ShareFlags & WideGainOption) != 0 ? WideGainRange : NarrowGainRange;
  InitGainParameters(range);
  InitShapingParameters();
  InitClippingParameters();
  InitHarmonicsParameters(range);
  InitCompanderParameters();
  ConnectUpdateRequests();
  NotePresentSwitches();
  // Run directly, the gains and the mix are modulated by the enclosing
  // chain's sources and act outside the chain.
  YModulationSourceList* sources = IsDirectProcessing() ? FindModulationSources() : nullptr;
  const std::pair<YDirectParameter*, YContinuousParameter*> direct[] = {{&DirectInputGain, &InputGain},
                                                                        {&DirectOutputGain, &OutputGain},
                                                                        {&DirectDryWet, &DryWet}};
  for (const auto& [record, parameter] : direct) {
    if (!IsPresent(*parameter)) continue;
    if (sources != nullptr) parameter->EnableModulation(*sources);
    record->Bind(*parameter);
  }
  UpdatePending.store(true);
}

void YSaturator::NotePresentSwitches() {
  ClippingAtEndPresent = IsPresent(ClippingAtEnd);
  EnableClippingPresent = IsPresent(EnableClipping);
}

void YSaturator::InitGainParameters(double range) {
  const YSaturatorVariant& v = Variant;
  if (!v.Ceiling) {
    InitModuleParameter(this, InputGain,
                        {-range, range, 0.0, 0.5, "Gain", v.ShortIdentifiers ? YString("Gain") : YString("GainIn"),
                         "<name>Input gain</name> defines the input gain.", YString()});
    InputGain.SetSecondDisplayName(YString("Input"));
    InitModuleParameter(this, OutputGain,
                        {-range, range, 0.0, 0.5, "Output gain", "OutputGain",
                         "<name>Output gain</name> defines the gain applied to the output.", YString()});
    OutputGain.SetSecondDisplayName(YString("Output"));
  } else {
    InitModuleParameter(this, OutputGain,
                        {-range, 0.0, 0.0, 1.0, "Ceiling", "OutputGain",
                         "<name>Ceiling</name> defines the gain applied to the output after the saturation, hence "
                         "this is the maximal level that the output can reach.",
                         YString()});
    LimiterCeiling = 1.0;
    Options.RunOptions = uint8_t(Options.RunOptions | YPluginOptions::OwnCeiling);
  }
}

void YSaturator::InitShapingParameters() {
  const YSaturatorVariant& v = Variant;
  InitModuleParameter(this, DryWet,
                      {0.0, 1.0, v.Ceiling ? 0.2 : 1.0, 0.0, "Dry/Wet", "depth",
                       "<name>Dry/Wet</name> defines ratio between dry and wet signals. 100% means fully processed, "
                       "0% means no processing at all.",
                       YString()});
  InitModuleParameter(this, Threshold,
                      {1e-40, 1.0, 1e-40, 0.0, "Threshold", "threshold",
                       "<name>Threshold</name> determines the minimal signal level above which the effect starts to "
                       "apply. By lowering the threshold you increase loudness and also distortion.",
                       YString()});
  InitModuleParameter(this, EvenHarmonics,
                      {0.0, 5.0, 0.5, 0.0, "Even harmonics", "evenharmonics",
                       "<name>Analog</name> determines the amount of even harmonics added to the signal in addition "
                       "to the main saturation, which is typical for analogue saturation. The amount of the "
                       "harmonics is dependent on the saturation signal, unlike the full harmonic control in the "
                       "<reference>Harmonics</reference> panel, which is completely independent of the actual "
                       "saturation processing.",
                       YString()});
  EvenHarmonics.SetSecondDisplayName(YString("Analog"));

  Mode.GetSelectionValue().SetCount(v.HasSaturationSwitch ? ModeCount : ModeCount - 1);
  Mode.Init(this, YString("Mode"), YString("mode"),
            v.HasSaturationSwitch ? YString(kModeHelpWithSwitch) : YString(kModeHelp), 0);
}

void YSaturator::InitClippingParameters() {
  const YSaturatorVariant& v = Variant;
  if (v.HasClipping) {
    EnableClipping.Init(this, YString("Enable clipping"), YString("Clip"),
                        YString("<name>Enable clipping</name> activates the clipper performed after the saturation "
                                "and before the harmonics generator."),
                        true, 0, false);
    // Its own identifier: sharing "Clip" with the switch above lost one of
    // the two in every store (Store reads older settings).
    ClippingAtEnd.Init(this, YString("Clipping at the end"), YString("ClipAtEnd"),
                       YString("<name>Clipping at the end</name> makes the optional clipping performed at the end of "
                               "the signal chain as opposed to after saturation."),
                       false, 0, false);
    if (!Halfgain && (v.InSaturatorMB || v.Standalone)) {
      EnableClipping.SetHostOrder(v.InSaturatorMB ? ClipKeyInSaturatorMB : ClipKey);
    }
    ClippingAtEnd.SetHostOrder(ClipAtEndKey);
  }
  if (v.InSaturatorMB && !v.Ceiling) InputGain.SetHostOrder(InputGainKeyInSaturatorMB);
}

void YSaturator::InitHarmonicsParameters(double range) {
  const YSaturatorVariant& v = Variant;
  if (v.HasSaturationSwitch) {
    Antialiasing.Init(this, YString("Antialiasing"), YString("Antialiasing"),
                      YString("<name>Antialiasing</name> activates the integrated antialiasing system which lowers "
                              "the level of aliasing without the need for oversampling."),
                      true, 0, false);
    HarmonicsPanel.Init(this, YString("Harmonics"), YString("Harmonics"),
                        YString("<name>Harmonics panel</name> provides a generator of additional harmonics. This "
                                "processing is applied after the saturation. It is well-known phenomenon, that "
                                "transistors and digital shaping devices generate only odd harmonics (3rd, 5th), "
                                "while tubes, tapes and other nonlinear analog devices create even harmonics (2nd, "
                                "4th) too."),
                        false, false);
    InitModuleParameter(this, HarmonicsGain,
                        {-range, range, 0.0, 0.5, "Gain", v.ShortIdentifiers ? YString("HGain") : YString("Gain"),
                         "<name>Gain</name> defines the input gain when the harmonics control is enabled. It may "
                         "come in handy as the character of each harmonic depends on the input level and also the "
                         "clipper being the last module in the plugin could cause hard digital distortion if "
                         "overdriven by generated harmonics.",
                         YString()});
    YContinuousParameter* const harmonics[] = {&Harmonic2, &Harmonic3, &Harmonic4, &Harmonic5};
    const YModuleParameterRow harmonicRows[] = {
        {-1.0, 1.0, 0.0, 0.5, "2nd", "H2", "<name>2nd</name> controls the amount of 2nd harmonic typical for tubes.",
         YString()},
        {-1.0, 1.0, 0.0, 0.5, "3rd", "H3",
         "<name>3rd</name> controls the amount of 3rd harmonic typical for transistors.", YString()},
        {-1.0, 1.0, 0.0, 0.5, "4th", "H4", "<name>4th</name> controls the amount of 4th harmonic typical for tubes.",
         YString()},
        {-1.0, 1.0, 0.0, 0.5, "5th", "H5",
         "<name>5th</name> controls the amount of 5th harmonic typical for transistors.", YString()},
    };
    for (size_t i = 0; i < std::size(harmonics); ++i) InitModuleParameter(this, *harmonics[i], harmonicRows[i]);
    YParameter* const keyed[] = {&HarmonicsPanel, &HarmonicsGain, &Harmonic2, &Harmonic3, &Harmonic4, &Harmonic5};
    for (YParameter* parameter : keyed) parameter->SetHostOrder(HarmonicsKey);
  }
}

void YSaturator::InitCompanderParameters() {
  const YSaturatorVariant& v = Variant;
  if (v.HasCompander) {
    CompanderPanel.Init(this, YString("Compander"), YString("EnableCompander"),
                        YString("<name>Compander panel</name> controls the integrated compander dynamics section, "
                                "which works like this: a compressor processes the input so that the levels are more "
                                "stable for the saturation section and afterwards the compressor effect is undone. "
                                "This feature greatly improves the saturation stability and produces sort of "
                                "analogue behaviour, which is generally dynamic."),
                        false, false);
    YContinuousParameter* const compander[] = {&CompanderDryWet, &CompanderOutput, &CompanderThreshold,
                                               &CompanderRatio,  &CompanderAttack, &CompanderRelease};
    const YModuleParameterRow companderRows[] = {
        {0.0, 1.0, 1.0, 0.0, "Dry/Wet", "CompanderDryWet", YString(), "Comp_DryWet"},
        {-20.0, 20.0, 0.0, 0.5, "Output", "CompanderOutput",
         "<name>Output gain</name> defines the power modification applied to the output signal. The compressor "
         "generally lowers the level, it is reasonable to amplify the output, so that the saturator can produce the "
         "desired effect. Since the gain is undone by the compander output, it mostly controls the amount of "
         "saturation actually.",
         YString()},
        {kCompanderThresholdMinimum, 1.0, 0.1, 0.0, "Threshold", "CompanderThreshold", YString(), "D_Threshold"},
        {1.0, InfiniteRatioSetting, InfiniteRatioSetting, 0.0, "Ratio", "CompanderRatio", YString(), "D_Ratio"},
        {0.0, 1.0, 0.01, 0.0, "Attack", "CompanderAttack", YString(), "D_Attack"},
        {0.001, 10.0, 0.1, 0.0, "Release", "CompanderRelease", YString(), "D_Release"},
    };
    static_assert(std::size(compander) == std::size(companderRows));
    for (size_t i = 0; i < std::size(compander); ++i) {
      InitModuleParameter(this, *compander[i], companderRows[i]);
      compander[i]->SetHostOrder(CompanderKey);
    }
    CompanderPanel.SetHostOrder(CompanderKey);
    // The attack changes the enclosing plug-in's timing: it asks it for a
    // deferred latency refresh.
    CompanderAttack.NotifyEvent.AddHandler(static_cast<YAudioPlugin*>(this), &YAudioPlugin::RequestDeferredSetup);
  }
}

void YSaturator::ConnectUpdateRequests() {
  // The stages read output gain and dry/wet every block; every other change
  // asks for the update hook before the next block.
  OutputGain.SetFlagsA(uint8_t(OutputGain.GetFlagsA() & ~YParameter::FlagMarksOwner));
  DryWet.SetFlagsA(uint8_t(DryWet.GetFlagsA() & ~YParameter::FlagMarksOwner));
  YParameter* const own[] = {
      &InputGain,          &OutputGain,     &DryWet,          &Threshold,       &EvenHarmonics,   &Mode,
      &EnableClipping,     &ClippingAtEnd,  &Antialiasing,    &HarmonicsPanel,  &HarmonicsGain,   &Harmonic2,
      &Harmonic3,          &Harmonic4,      &Harmonic5,       &CompanderPanel,  &CompanderDryWet, &CompanderOutput,
      &CompanderThreshold, &CompanderRatio, &CompanderAttack, &CompanderRelease};
  for (YParameter* parameter : own) {
    if (IsPresent(*parameter) && (parameter->GetFlagsA() & YParameter::FlagMarksOwner) != 0) {
      parameter->NotifyEvent.AddMethodHandler(this, &YSaturator::OnUpdateRequest);
    }
  }
}

void YSaturator::OnUpdateRequest(YEventArgs*) { UpdatePending.store(true); }

void YSaturator::UpdateHook() {
  const YSaturatorVariant& v = Variant;
  const int32_t mode = Mode.GetIndex();
  const bool evenFree = EvenHarmonics.GetProcessingNumber() < kNoEvenHarmonics;
  SaturationOn = !v.HasSaturationSwitch || mode < DisabledMode;
  const bool allowed = evenFree && (!v.HasSaturationSwitch || Antialiasing.IsOn());
  const double t = Threshold.GetProcessingNumber();
  State.Shaper.Configure(mode, t * t, true, allowed);
  CompanderOn = v.HasCompander && CompanderPanel.IsOn();
  if (CompanderOn) ConfigureCompander();
  // Watchers (the displays) take the mark.
  Reconfigured.store(true);
}

void YSaturator::ConfigureCompander() {
  const double threshold = CompanderThreshold.GetProcessingNumber();
  const double settings[CompanderSettingCount] = {InternalSampleRate,
                                                  CompanderAttack.GetProcessingNumber(),
                                                  CompanderRelease.GetProcessingNumber(),
                                                  threshold,
                                                  CompanderDryWet.GetProcessingNumber(),
                                                  CompanderOutput.GetProcessingNumber(),
                                                  CompanderRatio.GetProcessingNumber()};
  if (std::equal(std::begin(settings), std::end(settings), std::begin(CompanderSettings))) return;
  std::copy(std::begin(settings), std::end(settings), std::begin(CompanderSettings));

  YDynamicsDetectorSettings& s = CompanderCurveSettings;
  s.Clear();
  s.SetDefaults();
  s.ShapeMode = YGainShapeMode::SquareRoot;
  s.SecondCurveEnabled = false;
  s.SampleRate = InternalSampleRate;
  s.Attack = CompanderAttack.GetProcessingNumber();
  s.Release = CompanderRelease.GetProcessingNumber();
  s.Threshold = threshold * threshold;
  s.Mix = CompanderDryWet.GetProcessingNumber();
  s.OutputGain = DecibelsToFactor(CompanderOutput.GetProcessingNumber());
  s.MakeupWeight = CompanderMakeupWeight;
  const double ratio = CompanderRatio.GetProcessingNumber();
  const YDynamicsProcessor compressor{threshold * threshold,
                                      std::fabs(ratio - InfiniteRatioSetting) < kUnchanged ? InfiniteRatio : ratio,
                                      0.0, CompanderRange, true};
  BuildTransferEnvelope(&compressor, 1, nullptr, s.TransferCurve, CompanderTop, false);
  Detector.ConfigureDynamics(s);
  ++CompanderConfiguration;
  // Run directly, the module has no channels of its own: each direct state
  // attaches its channels when it next runs.
  for (YLevelDetector& channel : State.DetectorChannels) Detector.AttachChannel(channel);
}

void YSaturator::Store(YSettingsArchive& archive) {
  YAudioPlugin::Store(archive);
  YXmlNode& node = archive.GetNode();
  if (Halfgain) {
    const YHashedName key = YHashedName::FromAscii(HalfgainKey);
    if (archive.IsStoring()) {
      node.SetAttribute(key, YVariant(int32_t(0)));
    } else if ((!node.HasAttribute(key) || node.GetAttribute().GetInt() != 0) && IsPresent(InputGain)) {
      // Older settings stored half the input gain.
      YDoubleValue& value = InputGain.GetDoubleValue();
      if (std::fabs(value.GetNumber()) >= kUnchanged) {
        value.SetNumber(std::clamp(2.0 * value.GetNumber(), value.GetMin(), value.GetMax()));
        InputGain.GetProcessingStore().Get<double>() = value.GetNumber();
        InputGain.GetProcessingStore().MarkChanged();
      }
    }
  }
  if (!archive.IsStoring()) {
    // Settings from before "ClipAtEnd" had its own identifier kept both
    // switches under "Clip".
    if (IsPresent(ClippingAtEnd)) {
      const bool current = archive.HasCurrentNaming();
      if (!node.HasAttribute(YHashedName(ClippingAtEnd.GetSettingsName(current, false)))) {
        const YHashedName shared(EnableClipping.GetSettingsName(current, false));
        const bool on = node.HasAttribute(shared) ? node.GetAttribute().GetInt() != 0 : ClippingAtEnd.GetDefault();
        ClippingAtEnd.SetNormalized(on ? 1.0 : 0.0);
      }
    }
    UpdatePending.store(true);
  }
}

void YSaturator::PrepareArpeggiator() {
  YAudioPlugin::PrepareArpeggiator();
  NotePresentSwitches();
  if (Variant.HasCompander) {
    Detector.ProcessingLock = &GetProcessingLock();
    // Room for the compander's curve, rebuilt by the update hook on the
    // audio thread: one compressor's transfer curve, never a second curve.
    CompanderCurveSettings.ReserveCurves(TransferPointLimit, false);
    Detector.ReserveTransferGainCurves(TransferPointLimit);
  }
  const int32_t longest = std::max(MaxBlockLength, 1);
  Detector.SetMaxBlockLength(longest);
  // Run directly, the states are the processors' (PrepareDirectState).
  State.Resize(IsDirectProcessing() ? 0 : ProcessedChannelCount, longest);
  // The detector channels were reset: the next update attaches them again.
  std::fill(std::begin(CompanderSettings), std::end(CompanderSettings), -1.0);
}

// Audio thread.
void YSaturator::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) {
  if (length <= 0) return;
  const YSignalOperations operations = GetSignalOperations();
  const int32_t channels = std::min(operations.ProcessedChannels, State.GetChannelCount());
  // Channels set-up did not prepare pass through.
  for (int32_t c = std::max(channels, 0); c < operations.ProcessedChannels; ++c) {
    if (inputs[c] != outputs[c]) YVector::Copy(inputs[c], outputs[c], length);
  }
  if (channels < 1) return;
  // A block longer than set-up prepared for runs in pieces.
  const int32_t piece = State.GetBlockLength();
  if (length <= piece) {
    RunChain(State, inputs, outputs, length);
  } else {
    const float** in = State.PieceInputs.Data();
    float** out = State.PieceOutputs.Data();
    for (int32_t offset = 0; offset < length; offset += piece) {
      const int32_t n = std::min(piece, length - offset);
      for (int32_t c = 0; c < channels; ++c) {
        in[c] = inputs[c] + offset;
        out[c] = outputs[c] + offset;
      }
      RunChain(State, in, out, n);
    }
  }
  // At 0 dB with no ramp from an earlier gain the stage leaves the block as
  // it is: its ramp reading is left out.
  if (OutputGain.GetProcessingNumber() != 0.0 || OutputGain.GetRampStart() != 0.0)
    operations.ApplyGainRamp(OutputGain, outputs, length, 1.0);
  if (Variant.Ceiling) LimiterCeiling = DecibelsToFactor(OutputGain.GetProcessingNumber());
}

// Audio thread.
void YSaturator::RunChain(YSaturatorState& state, const float* const* inputs, float* const* outputs, int32_t length) {
  const int32_t channels = std::min(GetSignalOperations().ProcessedChannels, state.GetChannelCount());
  if (length <= 0 || channels < 1) return;
  if (length > state.GetBlockLength()) {
    // More than the gain blocks hold: passes through unprocessed.
    for (int32_t c = 0; c < channels; ++c) {
      if (inputs[c] != outputs[c]) YVector::Copy(inputs[c], outputs[c], length);
    }
    return;
  }
  const YSaturatorVariant& v = Variant;
  const int32_t n = length;

  // 1. Ramps from the previous block: the mix (a moving mix makes the
  // waveshaper run sample by sample) and the input gain in amplitude. Run
  // directly, both act outside the chain.
  double mix = 1.0, mixStep = 0.0;
  double gain = 1.0, gainStep = 0.0;
  bool ramp = false;
  if (!IsDirectProcessing()) {
    ramp = LinearRamp(DryWet, n, mix, mixStep);
    if (v.HasSaturationSwitch) InputGain.GetRamp(n, gain, gainStep, 1.0);
  }

  // 2. Compression: each channel's gain block w from the detector of its
  // power, out = in * w.
  if (CompanderOn) {
    for (int32_t c = 0; c < channels; ++c) {
      float* w = state.GetGainBlock(c);
      YVector::Sqr(inputs[c], w, n);
      Detector.ProcessGain(state.DetectorChannels[c], w, n);
      YVector::Mul(inputs[c], w, outputs[c], n);
    }
  } else {
    for (int32_t c = 0; c < channels; ++c) {
      if (inputs[c] != outputs[c]) YVector::Copy(inputs[c], outputs[c], n);
    }
  }

  // 3. The display's input level.
  if (v.ShowGraph && HasEditorWindowForBlocks()) {
    const float peak = gKernelTable.MaxAbsChannelsFloat(outputs, channels, n);
    const double level = DisplayLevel.load(std::memory_order_relaxed);
    DisplayLevel.store(kSmoothingOld * level + kSmoothingNew * double(peak) * gain, std::memory_order_relaxed);
  }

  // 4. Saturation.
  if (!v.HasSaturationSwitch || SaturationOn) {
    double asymmetry = 0.0, asymmetryStep = 0.0;
    bool allowed = false;
    if (LinearRamp(EvenHarmonics, n, asymmetry, asymmetryStep)) {
      ramp = true;
    } else {
      allowed = asymmetry < kNoEvenHarmonics && (!v.HasSaturationSwitch || Antialiasing.IsOn());
    }
    const double t = Threshold.GetProcessingNumber();
    state.Shaper.Configure(Mode.GetIndex(), t * t, true, allowed);
    state.Shaper.Process(state.ShaperStates.Data(), outputs, outputs, n, channels, ramp, mix, mixStep, gain, gainStep,
                         asymmetry, asymmetryStep);
    // 5. The clipper after the saturation; at full mix without asymmetry the
    // normalised curves stay within 1 by themselves.
    const bool clipHere = !ClipsAtEnd() && (!EnableClippingPresent || EnableClipping.IsOn());
    if (clipHere && (std::fabs(mix - 1.0) >= kUnchanged || asymmetry > kNoEvenHarmonics)) {
      ClampChannels(outputs, channels, n);
    }
  }

  // 6. Generated harmonics; the even orders are shifted so that silence stays
  // silent.
  if (v.HasSaturationSwitch && HarmonicsPanel.IsOn()) {
    const double coefficients[kHarmonicCoefficients] = {DecibelsToFactor(HarmonicsGain.GetProcessingNumber()),
                                                        1.0,
                                                        Harmonic2.GetProcessingNumber() * mix,
                                                        Harmonic3.GetProcessingNumber() * mix,
                                                        Harmonic4.GetProcessingNumber() * mix,
                                                        Harmonic5.GetProcessingNumber() * mix};
    for (int32_t c = 0; c < channels; ++c) ShapeHarmonics(coefficients, outputs[c], n);
  }

  // 7. Restoration: out / w. A gain of 0 (or one that is not a number) has
  // nothing to restore and gives 0.
  if (CompanderOn) {
    for (int32_t c = 0; c < channels; ++c) {
      float* out = outputs[c];
      const float* w = state.GetGainBlock(c);
      for (int32_t i = 0; i < n; ++i) out[i] = w[i] != 0.0f && std::isfinite(w[i]) ? out[i] / w[i] : 0.0f;
    }
  }

  // 8. The clip at the end, after the restoration.
  if (ClipsAtEnd() && (!EnableClippingPresent || EnableClipping.IsOn())) {
    ClampChannels(outputs, channels, n);
  }
}

// ---- the direct path ----

std::unique_ptr<YDirectState> YSaturator::CreateDirectState() { return std::make_unique<YSaturatorState>(); }

bool YSaturator::PrepareDirectState(YDirectState& direct) {
  auto* state = dynamic_cast<YSaturatorState*>(&direct);
  // The work buffers of every channel follow the stages' value channels in
  // the block scratch.
  if (state == nullptr || BlockScratchChannels < DirectWorkChannel + ProcessedChannelCount) return false;
  state->Resize(ProcessedChannelCount, std::max(MaxBlockLength, 1));
  for (YLevelDetector& channel : state->DetectorChannels) Detector.AttachChannel(channel);
  state->AttachedConfiguration = CompanderConfiguration;
  return true;
}

// Audio thread.
void YSaturator::PrepareDirect() {
  YAudioPlugin::PrepareDirect();
  for (YDirectParameter* parameter : {&DirectInputGain, &DirectOutputGain, &DirectDryWet}) parameter->Prepare();
}

// Audio thread.
int32_t YSaturator::ProcessDirect(YVoiceModulationContext* context, YDirectState* direct, float* const* inputs,
                                  float* const* outputs, int32_t length, bool) {
  auto* state = dynamic_cast<YSaturatorState*>(direct);
  const int32_t channels = GetSignalOperations().ProcessedChannels;
  // PrepareDirectState made the state fit every block the entry lets through.
  if (state == nullptr || length <= 0 || channels < 1 || channels > state->GetChannelCount() ||
      length > state->GetBlockLength() || BlockScratchChannels < DirectWorkChannel + channels ||
      length > MaxBlockLength)
    return DirectNotSupported;
  if (state->AttachedConfiguration != CompanderConfiguration) {
    for (YLevelDetector& channel : state->DetectorChannels) Detector.AttachChannel(channel);
    state->AttachedConfiguration = CompanderConfiguration;
  }
  float** work = state->PieceOutputs.Data();
  for (int32_t c = 0; c < channels; ++c) work[c] = GetScratchChannel(DirectWorkChannel + c);
  if (DirectInputGain.Parameter != nullptr) {
    ApplyGainDirect(context, DirectInputGain, inputs, work, length, 1.0, channels);
  } else {
    for (int32_t c = 0; c < channels; ++c) YVector::Copy(inputs[c], work[c], length);
  }
  RunChain(*state, work, work, length);
  ApplyGainDirect(context, DirectOutputGain, work, work, length, 1.0, channels);
  ApplyDryWetDirect(context, DirectDryWet, inputs, work, length, false);
  // The work buffers keep the dry signal apart from outputs that may be the
  // inputs.
  for (int32_t c = 0; c < channels; ++c) YVector::Copy(work[c], outputs[c], length);
  for (YDirectParameter* parameter : {&DirectInputGain, &DirectOutputGain, &DirectDryWet}) parameter->Finish();
  if (Variant.Ceiling) LimiterCeiling = DecibelsToFactor(OutputGain.GetProcessingNumber());
  return DirectProcessed;
}
