// YSpectralDynamics: the parameters of the "Spectrum" panel and of the
// dynamics panels, their handlers, the shapes' ranges and the marks of the
// reduced editions.

#include <cmath>
#include <iterator>

#include "modules/YModuleParameterRow.h"
#include "modules/YSpectralDynamics.h"
#include "plugin/YPluginDescription.h"

namespace {

// Presentation bytes of the parameter layer that the editor reads: the
// display style (4 = the compact selector) and the display options, whose
// bit 0 marks a parameter the reduced edition does not offer.
constexpr uint8_t CompactSelectorStyle = 4;
constexpr uint8_t ReducedEditionOption = 0x01;

// Host ordering keys.
constexpr int32_t LinkHostOrder = 161100;
constexpr int32_t ApplyEQHostOrder = 141400;
constexpr int32_t CaptureHostOrder = 150000;
constexpr int32_t DetectorInputHostOrder = 110600;
constexpr int32_t InvertHostOrder = 110600;

// Panel colours, 0xAARRGGBB.
constexpr uint32_t SpectrumPanelColour = 0xFF007F1Bu;
constexpr uint32_t DetectorPanelColour = 0xFF007F7Du;

constexpr char DecibelFormat[] = "{+0.2} dB";

// One continuous parameter of a panel table with its display and ramp.
struct ContinuousRow {
  YContinuousParameter* Parameter;
  YModuleParameterRow Row;
  // Shown and typed as "{+0.2} dB".
  bool Decibels;
  // While an automation ramp runs, the core cuts sub-blocks to its
  // interpolation step.
  bool Ramp;
};

void RegisterContinuous(YAudioPluginRoot* owner, const ContinuousRow& row) {
  YContinuousParameter& parameter = *row.Parameter;
  if (row.Decibels) parameter.GetDoubleValue().SetFormat(YString::FromCString(DecibelFormat));
  InitModuleParameter(owner, parameter, row.Row);
  if (row.Ramp) parameter.SetFlagsA(uint8_t(parameter.GetFlagsA() | YParameter::FlagSmoothRamp));
}

// The help text of a parameter whose text is the description of that name.
YString NamedDescription(const char* name) {
  return GetRowDescription(
      YModuleParameterRow{0.0, 0.0, 0.0, 0.0, YString(), YString(), YString(), YString::FromCString(name)});
}

void RegisterContinuousRows(YAudioPluginRoot* owner, const ContinuousRow* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) RegisterContinuous(owner, rows[i]);
}

void SetPanelColour(YParameter& parameter, uint32_t colour) {
  uint8_t* bytes = parameter.GetPresentation().Colour;
  for (int32_t i = 0; i < 4; ++i) bytes[i] = uint8_t(colour >> (8 * i));
}

void MarkReducedEdition(YParameter& parameter) {
  YParameter::Presentation& look = parameter.GetPresentation();
  look.Byte1 = uint8_t(look.Byte1 | ReducedEditionOption);
}

// Whether the creation name is the given name, accents ignored, whole text.
bool IsCreationName(const YString& name, const char* wanted) {
  const YString other = YString::FromCString(wanted);
  return name.GetLength() == other.GetLength() && name.CompareNoAccents(0, other.View(), 0, name.GetLength()) == 0;
}

void SetShapeRange(YEnvelope& shape, double minY, double maxY) {
  shape.MinX = YSpectralDynamics::LogMinFrequency;
  shape.MaxX = YSpectralDynamics::LogMaxFrequency;
  shape.MinY = minY;
  shape.MaxY = maxY;
}

}  // namespace

void YSpectralDynamics::InitializeParameters() {
  YAudioPlugin::InitializeParameters();
  ReducedEdition = IsCreationName(GetProductName(), ReducedEditionName);

  SpectrumPanel.InitPanel(
      this, "Spectrum", "Spectrum",
      "<name>Spectrum panel</name> contains properties that affect how the spectral information is detected and "
      "processed. Please note that all of these parameters affect the processing too, which is not true for most "
      "Corvane plugins containing a spectral analyser.",
      false);
  SetPanelColour(SpectrumPanel, SpectrumPanelColour);

  QualityParameter.Init(
      this, "Quality", "quality",
      "<name>Quality</name> defines the analyser processing quality, therefore the quality of the output signal. It "
      "can have significant impact on the performance. Please note that different quality settings also produce "
      "different sound character, so you should not find optimal settings in low quality mode and then switch to the "
      "high quality mode to render the project, since the sound would be simply different.",
      4);
  QualityParameter.GetPresentation().Byte0 = CompactSelectorStyle;
  QualityParameter.NotifyEvent.AddHandler(this, &YSpectralDynamics::OnQualityChanged);

  const ContinuousRow spectrum[] = {
      {&ResolutionParameter,
       {0.001, 0.05, 0.01, 0.0, "Resolution", "resolution",
        "<name>Resolution</name> defines how accurately the analyser can control attack and other parameters. A lower "
        "value causes the processing to be more accurate but require much more CPU power. This parameter does not "
        "have significant impact on the quality of resulting signal, however it controls how precisely the requested "
        "time domain parameters are changed, mostly <reference>Attack</reference>. Optimally the value should be "
        "lower than the attack value.",
        YString()},
       false,
       false},
      {&SmoothnessParameter,
       {0.0, 0.2, 0.05, 0.0, "Smoothness", "smooth",
        "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less bumping up and down. It "
        "approximates the energy in each frequency and the resulting graph may be easier to understand. Higher "
        "smoothness value typically produces more natural results, since it removes unwanted peaks and troughs.",
        YString()},
       false,
       false},
      {&NaturalityParameter,
       {0.0, 0.2, 0.05, 0.0, "Naturality", "processingsmooth",
        "<name>Naturality</name> makes the processor smooth out the processing curve, so that it avoids disruption of "
        "frequency correlations, that may cause some artefacts. A higher value produces more natural results, "
        "however requires more CPU power and lowers the processing precision.",
        YString()},
       false,
       false},
      {&SlopeParameter,
       {0.0, 6.0, 3.0, 0.0, "Slope", "slope",
        "<name>Slope</name> makes the analyzer increase magnitude of higher frequencies, since they are typically "
        "lower in energy. 3dB per octave is a default value, which makes the graph horizontal if it contains equal "
        "energy in each octave. It helps you understand the spectral properties of your audio signal and can be also "
        "used to change the global output signal character like this: a lower value typically creates a descent, "
        "which makes higher frequencies fall below the threshold so only the low-end is processed. Conversely a "
        "higher value lets the higher frequencies exceed a threshold and get processed more than the low-end.",
        YString()},
       true,
       false},
  };
  RegisterContinuousRows(this, spectrum, std::size(spectrum));
  SmoothnessParameter.NotifyEvent.AddHandler(this, &YSpectralDynamics::OnAnalysisChanged);
  SlopeParameter.NotifyEvent.AddHandler(this, &YSpectralDynamics::OnAnalysisChanged);

  UseMaximumParameter.Init(
      this, "Use maximum frequency", "usemaximum",
      "<name>Use maximum frequency</name> makes the processor use maximum magnitude of all the frequencies and apply "
      "them to the whole spectrum. It is useful for example to compress spectrum where the problematic frequency is "
      "changing.",
      false, 0, false);
  LinkParameter.Init(this, "Link", "Link",
                     "<name>Link</name> makes all input channels respond to all channels. Disable this to make each "
                     "channel react only to itself. This will severally increase CPU consumption however.",
                     true, 0, false);
  LinkParameter.SetHostOrder(LinkHostOrder);
  LinkParameter.UpdateEvent.AddHandler(this, &YSpectralDynamics::OnLinkUpdate);
  ApplyEQParameter.Init(this, "Apply EQ", "ApplyEQ",
                        "<name>Apply EQ</name> makes the processor use the EQ curve on the audio signal. You can "
                        "disable it, if you want to change the detector signal only.",
                        true, 0, false);
  ApplyEQParameter.SetHostOrder(ApplyEQHostOrder);
  CaptureThresholdParameter.Init(this, "Capture threshold", YParameter::UnstoredIdentifier, YString(), false, 0,
                                 false);
  CaptureThresholdParameter.SetHostOrder(CaptureHostOrder);
  // Neither offered to the host nor automatable, and a change asks for no
  // update hook.
  CaptureThresholdParameter.SetFlagsA(
      uint8_t((CaptureThresholdParameter.GetFlagsA() & ~(YParameter::FlagAutomatable | YParameter::FlagMarksOwner)) |
              YParameter::FlagHostHidden));
  DetectorInputParameter.Init(this, "Detector input", "DetectorInput", NamedDescription("SD_DetectorInput"),
                              DetectorInput);
  DetectorInputParameter.SetHostOrder(DetectorInputHostOrder);
  DetectorInputParameter.NotifyEvent.AddHandler(this, &YSpectralDynamics::OnDetectorInputChanged);

  InitializeDynamicsParameters();

  CollapsedAnalyzer = false;
  CollapsedShape = false;
  // The shown curves as a document without them loads: the equaliser.
  ShowEqualizerGraph = true;

  // The shapes over frequency: the equaliser and threshold in dB, attack and
  // release as positions of their parameters.
  SetShapeRange(EQShape, -80.0, 0.0);
  EQShape.Reset(0.0, 0.0);
  SetShapeRange(ThresholdShape, -80.0, 0.0);
  ThresholdShape.DrawingMode = true;
  SetShapeRange(AttackShape, 0.0, 1.0);
  AttackShape.DrawingMode = true;
  SetShapeRange(ReleaseShape, 0.0, 1.0);
  ReleaseShape.DrawingMode = true;
  for (double& last : LastShapeValues) last = UnsetValue;
  EQShape.OnChange.AddHandler(this, &YSpectralDynamics::OnShapeTablesValueChanged);
  EQShape.OnChangeDeferred.AddHandler(this, &YSpectralDynamics::OnShapeTablesChanged);
  ThresholdShape.OnChange.AddHandler(this, &YSpectralDynamics::OnShapeTablesValueChanged);
  ThresholdShape.OnChangeDeferred.AddHandler(this, &YSpectralDynamics::OnShapeTablesChanged);
  AttackShape.OnChange.AddHandler(this, &YSpectralDynamics::OnAttackShapeChanged);
  AttackShape.OnChangeDeferred.AddHandler(this, &YSpectralDynamics::OnTimeTablesChanged);
  ReleaseShape.OnChange.AddHandler(this, &YSpectralDynamics::OnReleaseShapeChanged);
  ReleaseShape.OnChangeDeferred.AddHandler(this, &YSpectralDynamics::OnTimeTablesChanged);
  CaptureThresholdParameter.UpdateEvent.AddHandler(this, &YSpectralDynamics::OnCaptureThreshold);
  const YAutomationOptions* automation = FindAutomationOptions();
  if (automation != nullptr && automation->SpectralDynamicsAutomateShapes != 0) {
    YEnvelope* const shapes[4] = {&EQShape, &ThresholdShape, &AttackShape, &ReleaseShape};
    const char* const names[4] = {"EQ shape", "Threshold shape", "Attack shape", "Release shape"};
    for (int32_t i = 0; i < 4; ++i) AttachShapeParameters(ShapeParameters[i], *shapes[i], names[i], ShapeHostOrder);
  }
  // Every change of a parameter that asks for it runs the update hook before
  // the next block.
  for (YParameter* parameter : GetParameters()) {
    if (parameter->GetOwner() == this && (parameter->GetFlagsA() & YParameter::FlagMarksOwner) != 0)
      parameter->NotifyEvent.AddHandler(this, &YSpectralDynamics::OnParameterMark);
  }

  if (ReducedEdition) {
    YParameter* const reduced[] = {&QualityParameter,       &DetectorInputParameter, &AutoSpeedParameter,
                                   &PeakHoldParameter,      &RMSLengthParameter,     &GatePanel,
                                   &GateThresholdParameter, &GateSizeParameter,      &GateKneeParameter,
                                   &GateBottomParameter};
    for (YParameter* parameter : reduced) MarkReducedEdition(*parameter);
  }
}

void YSpectralDynamics::InitializeDynamicsParameters() {
  ResetDetectorOptionsAndCustomShape();
  InitGeneralPanel();
  InitDetectorPanel();
  InitGatePanel();
  InitProcessorPanels();
  MarkReducedEditionParameters();
}

void YSpectralDynamics::ResetDetectorOptionsAndCustomShape() {
  Expander1 = false;
  Expander2 = false;
  EnabledCustomShape = false;
  TrueHold = true;
  AttackMode = 3;
  ReleaseMode = 3;

  CustomShape.OnChange.AddHandler(this, &YSpectralDynamics::OnCustomShapeValueChanged);
  CustomShape.OnChangeDeferred.AddHandler(this, &YSpectralDynamics::OnCustomShapeChanged);
  CustomShape.SetLock(&GetProcessingLock());
  const YAutomationOptions* automation = FindAutomationOptions();
  if (automation != nullptr && automation->DynamicsAutomateCustomShape != 0)
    AttachShapeParameters(CustomShapeParameters, CustomShape, "Custom shape", CustomShapeHostOrder);
  DynamicsBlock.ResetSideChain(this);
  ResetCustomShape();
}

void YSpectralDynamics::AttachShapeParameters(YEnvelopeParameters& set, YEnvelope& shape, const char* name,
                                              int32_t hostOrder) {
  set.HostOrderBase = hostOrder;
  // Without "ACM" the points are linkable inside the plug-in (macros,
  // modulators) but not offered to the host.
  set.HostListing = IsACMOn();
  set.Attach(this, &shape, YString::FromCString(name), true);
  for (int32_t i = 0; i < set.GetParameterCount(); ++i)
    set.GetParameter(i).NotifyEvent.AddHandler(this, &YSpectralDynamics::OnParameterMark);
}

void YSpectralDynamics::InitGeneralPanel() {
  GeneralPanel.InitPanel(
      this, "General parameters", "General",
      "<name>General parameters panel</name> contains the parameters related to dynamic processing.", false);
  const ContinuousRow general[] = {
      {&InputGainParameter,
       {-24.0, 24.0, 0.0, 0.0, "Input gain", "gain",
        "<name>Input gain</name> defines gain applied to the incoming signal. If you set ratio to 1:1 and custom "
        "shape "
        "is disabled, then the plugin works simply as a fast gain processor.",
        YString()},
       true,
       true},
      {&OutputGainParameter,
       {-24.0, 24.0, 0.0, 0.0, "Output gain", "outputgain",
        "<name>Output gain</name> defines the gain applied to the output signal. If you set ratio to 1:1 and custom "
        "shape is disabled, then the plugin works simply as a fast gain processor.",
        YString()},
       true,
       true},
      {&TempGainParameter, {-24.0, 24.0, 0.0, 0.0, "Temp gain", "subgain", YString(), "D_TempGain"}, true, true},
      {&DryWetParameter, {0.0, 1.0, 1.0, 0.0, "Dry/Wet", "depth", YString(), "D_DryWet"}, false, true},
  };
  RegisterContinuousRows(this, general, std::size(general));
  InputGainParameter.SetSecondDisplayName(YString("Input"));
  OutputGainParameter.SetSecondDisplayName(YString("Output"));
  ShapeModeParameter.Init(this, "Mode", "ShapeMode", NamedDescription("D_ShapeMode"), 2);
  InvertParameter.Init(this, "Invert", "Invert",
                       "<name>Invert</name> reverts the polarity of the compressed signal, so the "
                       "<reference>Dry/Wet</reference> can then be used to invert the transfer shape. It can be used "
                       "to convert a gate into a ducker for example, dry/wet can then serve as amount of ducking.",
                       false, 0, false);
  InvertParameter.SetHostOrder(InvertHostOrder);
}

void YSpectralDynamics::InitDetectorPanel() {
  DetectorPanel.InitPanel(this, "Dynamic detection", "Detector",
                          "<name>Dynamic detection panel</name> contains the parameters defining how the plugin "
                          "determines the level of the source signal.",
                          false);
  SetPanelColour(DetectorPanel, DetectorPanelColour);
  const ContinuousRow attackRelease[] = {
      {&AttackParameter, {0.0, 1.0, 0.01, 0.0, "Attack", "Attack", YString(), "D_Attack"}, false, false},
      {&ReleaseParameter, {0.001, 5.0, 0.1, 0.0, "Release", "Release", YString(), "D_Release"}, false, false},
  };
  RegisterContinuousRows(this, attackRelease, std::size(attackRelease));
  ReleaseModeParameter.Init(this, "Release mode", "ReleaseMode", NamedDescription("D_ReleaseMode"), 0);
  ReleaseModeParameter.GetPresentation().Byte0 = CompactSelectorStyle;
  const ContinuousRow detection[] = {
      {&AutoSpeedParameter,
       {0.001, 10.0, 1.0, 0.0, "Auto speed", "Speed", YString(), "D_AutoReleaseSpeed"},
       false,
       false},
      {&PeakHoldParameter, {0.0, 1.0, 0.0, 0.0, "Peak hold", "PeakHold", YString(), "D_PeakHold"}, false, false},
      {&RMSLengthParameter, {0.0, 0.1, 0.001, 0.0, "RMS length", "RMSLength", YString(), "D_RMSLength"}, false, false},
      {&LookAheadParameter, {0.0, 1.0, 0.0, 0.0, "Look-ahead", "LookAhead", YString(), "D_LookAhead"}, false, false},
  };
  RegisterContinuousRows(this, detection, std::size(detection));
  LookAheadParameter.SetFlagsA(uint8_t(LookAheadParameter.GetFlagsA() | YParameter::FlagImmediate));
  LookAheadParameter.NotifyEvent.AddHandler(this, &YSpectralDynamics::OnLookAheadChanged);
}

void YSpectralDynamics::InitGatePanel() {
  GatePanel.Init(this, "Gate", "Gate", "<name>Gate panel</name> contains parameters for the noise-gate.", false,
                 false);
  const ContinuousRow gate[] = {
      {&GateThresholdParameter,
       {0.01, 1.0, 0.02, 0.0, "Threshold", "gatethreshold", YString(), "D_GateThreshold"},
       false,
       true},
      {&GateSizeParameter,
       {0.0, 24.0, 6.0, 0.0, "Size", "gatesize",
        "<name>Size</name> defines size of the interval between the gate threshold and point when the output signal "
        "level reaches zero.",
        YString()},
       true,
       true},
      {&GateKneeParameter,
       {0.0, 1.0, 0.25, 0.0, "Knee", "gateknee", "<name>Knee</name> defines the size of the smoothing knee.",
        YString()},
       false,
       true},
      {&GateBottomParameter,
       {0.0, 0.01, 0.0, 0.0, "Bottom", "gatebottom",
        "<name>Bottom</name> defines the volume reached when the gate is fully closed, hence the Threshold minus "
        "Size. "
        "In most cases you can leave this set to <value>silence</value>.",
        YString()},
       false,
       true},
  };
  RegisterContinuousRows(this, gate, std::size(gate));
}

void YSpectralDynamics::InitProcessorPanels() {
  struct ProcessorPanel {
    YPanelSwitchParameter* Panel;
    YString DisplayName;
    YString Identifier;
    YString Description;
    bool DefaultOn;
    double DefaultThreshold;
    YContinuousParameter* Parameters[4];
    // Threshold, ratio, knee size and range.
    YString Identifiers[4];
  };
  const ProcessorPanel processors[] = {
      {&Processor1Panel,
       "Processor 1",
       "Processor1",
       "<name>Processor 1 panel</name> contains parameters of the primary processor, which can behave like a "
       "compressor or expander.",
       true,
       0.1,
       {&Threshold1Parameter, &Ratio1Parameter, &KneeSize1Parameter, &Range1Parameter},
       {"threshold1", "ratio1", "kneesize1", "range1"}},
      {&Processor2Panel,
       "Processor 2",
       "Processor2",
       "<name>Processor 2 panel</name> contains parameters of the secondary processor, which can behave like a "
       "compressor or expander.",
       false,
       0.05,
       {&Threshold2Parameter, &Ratio2Parameter, &KneeSize2Parameter, &Range2Parameter},
       {"threshold2", "ratio2", "kneesize2", "range2"}},
  };
  for (const ProcessorPanel& p : processors) {
    p.Panel->Init(this, p.DisplayName, p.Identifier, p.Description, false, p.DefaultOn);
    const ContinuousRow rows[] = {
        {p.Parameters[0],
         {0.01, 1.0, p.DefaultThreshold, 0.0, "Threshold", p.Identifiers[0], YString(), "D_Threshold"},
         false,
         true},
        // 1 : 1 lies at a ninth of the range.
        {p.Parameters[1], {0.5, 5.0, 1.5, 1.0 / 9.0, "Ratio", p.Identifiers[1], YString(), "D_Ratio"}, false, true},
        {p.Parameters[2],
         {0.0, 1.0, 0.25, 0.0, "Knee size", p.Identifiers[2], "<name>Knee size</name> defines size of the knee.",
          YString()},
         false,
         true},
        {p.Parameters[3],
         {1.0, 96.0, 96.0, 0.0, "Range", p.Identifiers[3],
          "<name>Range</name> defines size of the interval above the threshold after which the original signal ratio "
          "is restored.",
          YString()},
         true,
         true},
    };
    RegisterContinuousRows(this, rows, std::size(rows));
  }
}

void YSpectralDynamics::MarkReducedEditionParameters() {
  if (IsCreationName(GetProductName(), ReducedEditionName) || IsCreationName(GetProductName(), ReducedDynamicsName)) {
    YParameter* const reduced[] = {&Processor2Panel, &Threshold2Parameter, &Ratio2Parameter, &KneeSize2Parameter,
                                   &Range2Parameter};
    for (YParameter* parameter : reduced) MarkReducedEdition(*parameter);
  }
}
