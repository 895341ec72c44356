#include "modules/YSpectralDynamics.h"

#include <algorithm>
#include <cmath>

#include "core/YLocker.h"
#include "platform/YVector.h"

namespace {

const char* const QualityItemNames[YSpectralDynamics::QualityCount] = {"Minimal", "Very low",  "Low",    "Medium",
                                                                       "High",    "Very high", "Extreme"};
const char* const* QualityItems = QualityItemNames;
const char* const DetectorInputItemNames[YSpectralDynamics::DetectorInputCount] = {
    "Input",   "SideChain", "Input + SideChain", "Input - SideChain", "SideChain - Input", "Multiply",
    "Maximum", "Minimum"};
const char* const* DetectorInputItems = DetectorInputItemNames;
const char* const ShapeModeItemNames[YSpectralDynamics::ShapeModeCount] = {"Linear", "Squared", "Logarithmic"};
const char* const* ShapeModeItems = ShapeModeItemNames;
const char* const ReleaseModeItemNames[YSpectralDynamics::ReleaseModeCount] = {"Manual",         "Automatic",
                                                                               "Automatic fast", "Linear 1",
                                                                               "Linear 2",       "Opto"};
const char* const* ReleaseModeItems = ReleaseModeItemNames;

// Time constants of the meters' decaying peaks, in seconds.
constexpr double FastMeterTime = 0.1;
constexpr double SlowMeterTime = 2.5;

// exp(-1 / (time x rate)); an immediate jump when the product is negligible.
double DecayCoefficient(double seconds, double rate) {
  const double samples = seconds * rate;
  if (std::fabs(samples) < 1e-10) return 0.0;
  return std::exp(-1.0 / samples);
}

}  // namespace

std::unique_ptr<YAudioPlugin> YSpectralDynamics::Create(const YPluginCreationInfo& creation) {
  auto module = std::make_unique<YSpectralDynamics>(creation);
  module->SetKindFlags(uint8_t(module->GetKindFlags() | KindNested));
  // A module of this type has no modulation objects of its own.
  module->Options.StateFlags = uint8_t(module->Options.StateFlags | YPluginOptions::NoModulation);
  return module;
}

std::unique_ptr<YAudioPlugin> YSpectralDynamics::CreateEx(const YPluginCreationInfo& creation) {
  auto module = std::make_unique<YSpectralDynamics>(creation);
  // A plug-in of its own: its macro parameters are the module's default
  // count.
  module->Options.PreferredMultiParameterCount = MacroParameterCount;
  return module;
}

YSpectralDynamics::YSpectralDynamics(const YPluginCreationInfo& creation)
    : YAudioPlugin(creation),
      QualityParameter(YValueStore::Bind(QualityIndex), QualityCount, &QualityItems),
      ResolutionParameter(YValueStore::Bind(ResolutionNumber), 0.001, 0.05),
      SmoothnessParameter(YValueStore::Bind(SmoothnessNumber), 0.0, 0.2),
      NaturalityParameter(YValueStore::Bind(NaturalityNumber), 0.0, 0.2),
      SlopeParameter(YValueStore::Bind(SlopeNumber), 0.0, 6.0),
      UseMaximumParameter(YValueStore::Bind(UseMaximumOn)),
      LinkParameter(YValueStore::Bind(LinkOn)),
      DetectorInputParameter(YValueStore::Bind(DetectorInputIndex), DetectorInputCount, &DetectorInputItems),
      ApplyEQParameter(YValueStore::Bind(ApplyEQOn)),
      CaptureThresholdParameter(YValueStore::Bind(CaptureThresholdOn)),
      InputGainParameter(YValueStore::Bind(InputGainNumber), -24.0, 24.0),
      OutputGainParameter(YValueStore::Bind(OutputGainNumber), -24.0, 24.0),
      TempGainParameter(YValueStore::Bind(TempGainNumber), -24.0, 24.0),
      DryWetParameter(YValueStore::Bind(DryWetNumber), 0.0, 1.0),
      ShapeModeParameter(YValueStore::Bind(ShapeModeIndex), ShapeModeCount, &ShapeModeItems),
      InvertParameter(YValueStore::Bind(InvertOn)),
      AttackParameter(YValueStore::Bind(AttackNumber), 0.0, 1.0),
      ReleaseParameter(YValueStore::Bind(ReleaseNumber), 0.001, 5.0),
      ReleaseModeParameter(YValueStore::Bind(ReleaseModeIndex), ReleaseModeCount, &ReleaseModeItems),
      AutoSpeedParameter(YValueStore::Bind(AutoSpeedNumber), 0.001, 10.0),
      PeakHoldParameter(YValueStore::Bind(PeakHoldNumber), 0.0, 1.0),
      RMSLengthParameter(YValueStore::Bind(RMSLengthNumber), 0.0, 0.1),
      LookAheadParameter(YValueStore::Bind(LookAheadNumber), 0.0, 1.0),
      GatePanel(YValueStore::Bind(GateOn)),
      GateThresholdParameter(YValueStore::Bind(GateThresholdNumber), 0.01, 1.0),
      GateSizeParameter(YValueStore::Bind(GateSizeNumber), 0.0, 24.0),
      GateKneeParameter(YValueStore::Bind(GateKneeNumber), 0.0, 1.0),
      GateBottomParameter(YValueStore::Bind(GateBottomNumber), 0.0, 0.01),
      Processor1Panel(YValueStore::Bind(Processor1On)),
      Threshold1Parameter(YValueStore::Bind(Threshold1Number), 0.01, 1.0),
      Ratio1Parameter(YValueStore::Bind(Ratio1Number), 0.5, 5.0),
      KneeSize1Parameter(YValueStore::Bind(KneeSize1Number), 0.0, 1.0),
      Range1Parameter(YValueStore::Bind(Range1Number), 1.0, 96.0),
      Processor2Panel(YValueStore::Bind(Processor2On)),
      Threshold2Parameter(YValueStore::Bind(Threshold2Number), 0.01, 1.0),
      Ratio2Parameter(YValueStore::Bind(Ratio2Number), 0.5, 5.0),
      KneeSize2Parameter(YValueStore::Bind(KneeSize2Number), 0.0, 1.0),
      Range2Parameter(YValueStore::Bind(Range2Number), 1.0, 96.0) {
  RMSLengthParameter.GetTypedValue().SetOffText(YString("Peak"));
  for (auto& buffer : SpectrumBuffers) std::fill(std::begin(buffer), std::end(buffer), EmptyLevel);
  SetClassName(YString(ClassName), YString(CategoryName));
  // The main input and a side-chain input.
  InputBusCount = 2;
  DetectorInputMode = 0;
  FFTSize = 0;
  CaptureFrames = -1;
  FFTSetupRequest.AddHandler(this, &YSpectralDynamics::OnFFTSetupRequest);
  InputSetsRequest.AddHandler(this, &YSpectralDynamics::OnInputSetsRequest);
  FFTProcessor.ShareFFTWork(&FFTWork);
  SmoothingKernel.ShareFFTWork(&FFTWork);
  SpectrumSmoothingKernel.ShareFFTWork(&FFTWork);
}

YSpectralDynamics::~YSpectralDynamics() {
  // A posted set-up must not run for a destroyed module.
  FFTSetupRequest.CancelPending();
  InputSetsRequest.CancelPending();
  // An editor that outlives the module keeps nothing of it.
  ReleaseDisplay(GetAnalyserDisplay(), AnalyserZoom);
  ReleaseDisplay(GetShapeDisplay(), CustomShapeZoom);
  DetectorChannels.Clear(false, true);
}

// ---- handlers ----

void YSpectralDynamics::OnQualityChanged(YEventArgs*) {
  UserRequest2.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

void YSpectralDynamics::OnLookAheadChanged(YEventArgs*) {
  UserRequest2.ExecuteImmediately(YEventArgs{nullptr, this, 1});
  MakeUsedInputSets();
}

void YSpectralDynamics::OnDetectorInputChanged(YEventArgs*) { MakeUsedInputSets(); }

void YSpectralDynamics::OnInputSetsRequest(YEventArgs*) { MakeUsedInputSets(); }

void YSpectralDynamics::OnAnalysisChanged(YEventArgs*) { ConfigureAnalysis(); }

void YSpectralDynamics::OnLinkUpdate(YEventArgs*) { Reinitialize(); }

void YSpectralDynamics::OnCustomShapeChanged(YEventArgs*) { UpdatePending.store(true); }

void YSpectralDynamics::OnCustomShapeValueChanged(YValueEventArgs*) {
  // An edit may have added points: the update hook copies the shape on the
  // audio thread, into room made here.
  ReserveDetectorCurves();
  UpdatePending.store(true);
}

void YSpectralDynamics::OnFFTSetupRequest(YEventArgs*) {
  // Only a size that still differs from the one in force needs the set-up.
  if (ComputeFFTSize() != FFTSize) SetupAndReportLatency();
}

// ---- set-up ----

int32_t YSpectralDynamics::GetAnalysisChannelCount() const {
  if (LinkParameter.IsOn()) return 1;
  return std::max(GetChannelCount(), 1);
}

// The core's locked set-up calls this slot just before the update hook, with
// the rate and channels in force: the module's processing set-up runs here.
void YSpectralDynamics::PrepareArpeggiator() {
  ResetArpeggiator();
  for (YEnvelope* shape : {&EQShape, &ThresholdShape, &AttackShape, &ReleaseShape})
    shape->SetLock(&GetProcessingLock());
  for (YMeterSmoother& smoother : MeterSmoothers) smoother.Level = 0.0;
  DynamicsBlock.SetSideChainSampleRate(InternalSampleRate);
  SetupColumnDetectors();
  PrepareLookAhead();
  InvalidateDetectorKeys();
  ReserveDetectorCurves();
  for (int32_t k = 3; k < SpectrumBufferCount; ++k) YVector::Zero(SpectrumBuffers[k], ColumnCount);
  MinimumGain = 1.0f;
  // Both smoothing kernels reach their widest taps and work buffers now, so
  // a later change of width from automation allocates nothing.
  float line[ColumnCount] = {};
  for (YSmoothingKernel* kernel : {&SmoothingKernel, &SpectrumSmoothingKernel}) {
    const double width = kernel->GetWidth();
    kernel->Configure(SmoothnessParameter.GetDoubleValue().GetMax() * ColumnCount, 0.0);
    kernel->ApplyWeighted(line, line, ColumnCount, true);
    kernel->Configure(width, 0.0);
  }
  ConfigureAnalysis();
  UpdateHook();
  CompileShapeTables();
}

void YSpectralDynamics::AttachColumnDetectors() {
  const int32_t lines = DetectorChannels.GetCount();
  for (int32_t i = 0; i < lines; ++i) DynamicsBlock.AttachChannel(DetectorChannels[i]);
  ColumnBank.Attach(DynamicsBlock);
}

void YSpectralDynamics::SetupColumnDetectors() {
  const int32_t analysis = GetAnalysisChannelCount();
  FFTProcessor.AnalysisChannels = analysis;
  ConfigureFFT(true);

  const int32_t detectors = analysis * ColumnCount;
  ColumnBank.Release(DetectorChannelPointers.Data(), DetectorChannelPointers.Count());
  // Only the processed channels' records lend their look-ahead lines to the
  // signal (as the update sizes them); the other column detectors' state is
  // the bank's alone.
  const int32_t lines = std::min(GetChannelCount(), detectors);
  DetectorChannels.SetCount(std::min(lines, DetectorChannels.GetCount()), false);
  while (DetectorChannels.GetCount() < lines) DetectorChannels.Append();
  DetectorChannelPointers.Resize(lines, true);
  for (int32_t i = 0; i < lines; ++i) DetectorChannelPointers[i] = &DetectorChannels[i].Level;
  ColumnBank.Reserve(detectors, lines);
  AttachColumnDetectors();
  TimeTablesCurrent = false;
  for (YAlignedFloatArray& buffer : ChannelBuffers) {
    const int32_t old = buffer.Count();
    buffer.Resize(detectors, true);
    if (detectors > old) YVector::Zero(buffer.Data() + old, detectors - old);
  }

  // The frames' own lists, so that a frame only uses them.
  FFTProcessor.AnalysisColumns.SetCount(analysis);
  FFTProcessor.StoredColumns.SetCount(analysis);
  FFTProcessor.FrameColumns.SetCount(analysis);
  // Only the linked analysis of more than two channels sums their spectra
  // into a working copy; the others read the frames themselves.
  YAlignedBufferList& spectra = FFTProcessor.WorkSpectra;
  const bool summed = analysis == 1 && GetChannelCount() > 2;
  spectra.Truncate(summed ? 1 : 0);
  spectra.Grow(summed ? 1 : 0);
  if (summed) {
    spectra[0].Resize(std::max(FFTSize, 2), true);
    YVector::Zero(spectra[0].Data(), spectra[0].Count());
  }
}

// Audio thread, under the processing lock.
void YSpectralDynamics::UpdateHook() {
  const double rate = InternalSampleRate;
  const double fast = DecayCoefficient(FastMeterTime, rate);
  const double slow = DecayCoefficient(SlowMeterTime, rate);
  for (int32_t channel = 0; channel < 2; ++channel) {
    MeterSmoothers[channel].InputWeight = 1.0 - fast;
    MeterSmoothers[channel].Decay = fast;
    MeterSmoothers[2 + channel].InputWeight = 1.0 - slow;
    MeterSmoothers[2 + channel].Decay = slow;
  }
  FollowFFTParameters();
  SpectrumSmoothingKernel.Configure(std::min(NaturalityParameter.GetNumber() * ColumnCount, double(ColumnCount)), 0.0);

  // The drawn shapes move with the parameters that govern them.
  if (FollowParameter(GetFollowedValue(0, false), LastShapeValues[0], ThresholdShape)) CompileShapeTables();
  // A point parameter moved a point of the EQ or threshold shape (it marks
  // the cache changed and fires no event of the shape's).
  if (ShapeMovedByParameters(EQShape, ShapeTableSerials[0]) ||
      ShapeMovedByParameters(ThresholdShape, ShapeTableSerials[1]))
    CompileShapeTables();
  for (int32_t i = 1; i < FollowedShapeCount; ++i)
    FollowParameter(GetFollowedValue(i, false), LastShapeValues[i], GetFollowedShape(i));

  DetectorInputMode = DetectorInputParameter.GetIndex();
  InputBusCount = DetectorInputMode == DetectorInput ? 1 : 2;
  ConfigureDetector(FrameRate, rate);
  LookAheadInForce = DynamicsBlock.LookAheadActive;
  // The time tables and the analysis set-up again only when what they are
  // made from changed (a gain or a mix alone changes neither).
  double timeKey[TimeKeyLength];
  GetTimeKey(timeKey);
  if (!TimeTablesCurrent || !std::equal(timeKey, timeKey + TimeKeyLength, LastTimeKey)) CompileTimeTables();
  double analysisKey[AnalysisKeyLength];
  GetAnalysisKey(analysisKey);
  if (!AnalysisCurrent || !std::equal(analysisKey, analysisKey + AnalysisKeyLength, LastAnalysisKey))
    ConfigureAnalysis();
  RefreshRequest.store(true, std::memory_order_release);
}
