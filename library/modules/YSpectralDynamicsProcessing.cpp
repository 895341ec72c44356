// YSpectralDynamics: the block path with its look-ahead and meters, the sleep
// test, the module's settings, the editor-side update, the shape handlers and
// the threshold capture.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/YGuard.h"
#include "core/YLocker.h"
#include "core/YWarning.h"
#include "gui/editors/YGraphEditor.h"
#include "modules/YSpectralDynamics.h"
#include "platform/YVector.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

constexpr char ProcessUpdateOperation[] = "YSpectralDynamicsPlugin::ProcessUpdate";
// Blocks up to this length delay their processed input through a buffer of
// at least this length.
constexpr int32_t MinLookAheadBlock = 1024;

// The shapes stored as sub-items, in order.
const char* const ShapeKeys[4] = {"Equalizer", "ThresholdGraph", "GraphAttack", "GraphRelease"};

}  // namespace

// ---- handlers ----

void YSpectralDynamics::OnParameterMark(YEventArgs*) { UpdatePending.store(true); }

void YSpectralDynamics::OnShapeTablesChanged(YEventArgs*) { CompileShapeTables(); }

void YSpectralDynamics::OnShapeTablesValueChanged(YValueEventArgs*) { CompileShapeTables(); }

void YSpectralDynamics::OnTimeTablesChanged(YEventArgs*) { CompileTimeTables(); }

void YSpectralDynamics::OnAttackShapeChanged(YValueEventArgs*) {
  CompileTimeTables();
  FollowFlatShape(AttackShape, AttackParameter);
}

void YSpectralDynamics::OnReleaseShapeChanged(YValueEventArgs*) {
  CompileTimeTables();
  FollowFlatShape(ReleaseShape, ReleaseParameter);
}

void YSpectralDynamics::FollowFlatShape(YEnvelope& shape, YContinuousParameter& parameter) {
  if (!shape.IsFlat() || shape.GetPointCount() == 0) return;
  // A flat shape is the parameter: its height is the quartic position.
  const double v = shape.GetPoint(0).y;
  YDoubleValue& value = parameter.GetDoubleValue();
  const double number =
      std::clamp(value.GetMin() + (value.GetMax() - value.GetMin()) * (v * v * v * v), value.GetMin(), value.GetMax());
  value.SetNumber(number);
  value.GetStore().MarkChanged();
  parameter.SendChange(false, true, true);
}

// ---- set-up ----

void YSpectralDynamics::PrepareLookAhead() {
  const int32_t channels = std::min(GetChannelCount(), DetectorChannels.GetCount());
  // The longest look-ahead in samples; each ring may grow to twice its
  // length while it is unwrapped.
  const double longest = std::ceil(InternalSampleRate * LookAheadParameter.GetDoubleValue().GetMax()) + 2.0;
  const int32_t room = longest < 5e8 ? 2 * int32_t(longest) : 0;
  for (int32_t c = 0; c < channels; ++c) {
    YAlignedFloatArray& ring = DetectorChannels[c].LookAheadLine.GetBuffer();
    if (ring.Capacity() < room) ring.SetCapacity(room);
  }
  const int32_t oversampling = std::max(Options.OversamplingFactor, 1);
  LookAheadBlockLength = std::max(MinLookAheadBlock, std::max(MaxBlockLength, 1) * oversampling);
  // A delayed block per channel, a silent one and a scratch one.
  const int32_t buffers = std::max(GetChannelCount(), 1) + 2;
  LookAheadBuffers.ResizeZeroed(buffers * LookAheadBlockLength, true);
  // The silent block may hold another layout's samples.
  YVector::Zero(LookAheadBuffers.Data() + std::max(GetChannelCount(), 1) * LookAheadBlockLength, LookAheadBlockLength);
  FrameInputTable.Resize(YSpectralFrameProcessor::SetCount * std::max(GetChannelStride(), 1), true);
  FrameOutputTable.Resize(std::max(GetChannelStride(), 1), true);
  for (int32_t i = 0; i < FrameOutputTable.Count(); ++i) FrameOutputTable[i] = nullptr;
  // The silent and the scratch block are the last two: past every delayed
  // block of any layout that fits.
  LayoutSilence = LookAheadBuffers.Data() + (buffers - 2) * LookAheadBlockLength;
  LayoutScratch = LookAheadBuffers.Data() + (buffers - 1) * LookAheadBlockLength;
  const int32_t n = GetChannelCount();
  const bool fits = n >= 1 && FitsBlockLayout(n, GetChannelStride());
  LayoutChannels = fits ? n : -1;
  LayoutStride = fits ? GetChannelStride() : -1;
}

bool YSpectralDynamics::FitsBlockLayout(int32_t n, int32_t stride) const {
  return FrameInputTable.Count() >= YSpectralFrameProcessor::SetCount * stride && FrameOutputTable.Count() >= stride &&
         LookAheadBlockLength >= 1 && LookAheadBuffers.Count() >= (n + 2) * LookAheadBlockLength;
}

// ---- block path ----

// Audio thread: the frame processor's tables for the piece of `count`
// samples from `offset` on, its processed set through the look-ahead when
// one delays it.
[[gnu::always_inline]] inline void YSpectralDynamics::FillPieceTables(const YBlockPiece& piece, int32_t offset,
                                                                      int32_t count) {
  const float** table = FrameInputTable.Data();
  float** pieceOutputs = FrameOutputTable.Data();
  const int32_t stride = piece.Stride;
  for (int32_t c = 0; c < piece.Channels; ++c) {
    const float* input = piece.Inputs != nullptr && piece.Inputs[c] != nullptr ? piece.Inputs[c] + offset
                                                                               : piece.Silence;
    const float* side = piece.Sides != nullptr && piece.Sides[c] != nullptr ? piece.Sides[c] + offset : input;
    table[c] = input;
    table[stride + c] = input;
    table[2 * stride + c] = side;
    pieceOutputs[c] = piece.Outputs[c] != nullptr ? piece.Outputs[c] + offset : piece.Scratch;
  }
  if (!piece.Delayed) return;
  for (int32_t c = 0; c < piece.Channels; ++c) {
    float* buffer = LookAheadBuffers.Data() + c * LookAheadBlockLength;
    DetectorChannels[c].LookAheadLine.Process(table[c], buffer, count);
    table[c] = buffer;
  }
}

// Audio thread.
void YSpectralDynamics::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t length) {
  const int32_t n = GetChannelCount();
  const int32_t stride = GetChannelStride();
  if (length <= 0 || outputs == nullptr || n < 1) return;
  if ((n != LayoutChannels || stride != LayoutStride) && !FitsBlockLayout(n, stride)) {
    // Not set up for this layout: silence rather than unknown memory.
    for (int32_t c = 0; c < n; ++c) {
      if (outputs[c] != nullptr) YVector::Zero(outputs[c], length);
    }
    return;
  }
  const float* silence = LayoutSilence;
  // Where a missing output channel goes.
  float* scratch = LayoutScratch;
  const float** table = FrameInputTable.Data();
  const bool delayed = LookAheadInForce && DetectorChannels.GetCount() >= n;
  const bool sideChain = InputBusCount >= 2;
  // The detector input's own number, which its parameter is bound to.
  const int32_t mode = DetectorInputIndex;
  // Work that cannot change the output is skipped: the side-chain set while
  // only the input is heard, and the detection set while it equals the
  // processed one.
  uint32_t skipped = 0;
  if (mode == DetectorInput) skipped |= 1u << YSpectralFrameProcessor::SideChainSet;
  if (!delayed) skipped |= 1u << YSpectralFrameProcessor::DetectionSet;
  FFTProcessor.SkippedInputSets = skipped;
  // A set the settings use that has no blocks yet (the settings changed on
  // this thread, or a handler has not run yet) is made off this thread; the
  // processor skips it meanwhile (the detectors hear the processed set).
  if ((~skipped & FFTProcessor.GetMissingInputSets() & ((1u << YSpectralFrameProcessor::SetCount) - 1u)) != 0)
    TryPostOnce(InputSetsRequest, this);

  // The slots of the channels beyond the module's (a layout the set-up did
  // not make) hear silence and write into the scratch block.
  float** pieceOutputs = FrameOutputTable.Data();
  for (int32_t c = n; c < stride; ++c) {
    table[c] = table[stride + c] = table[2 * stride + c] = silence;
    pieceOutputs[c] = scratch;
  }
  const YBlockPiece piece{inputs,  outputs, sideChain && inputs != nullptr ? inputs + stride : nullptr,
                          silence, scratch, n,
                          stride,  delayed};
  // Blocks longer than the look-ahead buffers run in pieces.
  if (length <= LookAheadBlockLength) {
    FillPieceTables(piece, 0, length);
    FFTProcessor.Process(table, pieceOutputs, length);
  } else {
    for (int32_t offset = 0; offset < length; offset += LookAheadBlockLength) {
      const int32_t count = std::min(LookAheadBlockLength, length - offset);
      FillPieceTables(piece, offset, count);
      FFTProcessor.Process(table, pieceOutputs, count);
    }
  }

  if (!IsAnalyserDisplayAttached()) return;
  const int32_t meters[2] = {0, std::min(1, n - 1)};
  for (int32_t k = 0; k < 2; ++k) {
    const float* output = outputs[meters[k]];
    double peak = 0.0;
    if (output != nullptr) {
      for (int32_t i = 0; i < length; ++i) peak = std::max(peak, double(std::fabs(output[i])));
    }
    for (YMeterSmoother* smoother : {&MeterSmoothers[k], &MeterSmoothers[2 + k]}) {
      smoother->Level = std::max(smoother->Level * std::pow(smoother->Decay, double(length)), peak * peak);
    }
  }
  FeedMeters();
}

// Audio thread.
bool YSpectralDynamics::CanSleep() const {
  const int32_t count = std::min(int32_t(ColumnCount), GetColumnDetectorCount());
  // The test records each detector's lowest level, state of the audio thread
  // like the detectors themselves.
  auto& self = const_cast<YSpectralDynamics&>(*this);
  // While the column bank holds the first records' state, their levels are
  // its (read in place: the editor's menu asks too, off the audio thread);
  // the other columns' lie only in the bank.
  const int32_t lent = std::min(count, DetectorChannelPointers.Count());
  const double* levels = self.ColumnBank.Holds() ? self.ColumnBank.GetLevels() : nullptr;
  const bool recordsSettled = self.DynamicsBlock.IsSettled(lent, self.DetectorChannelPointers.Data(), levels);
  if (DynamicsBlock.NoSideChain) return true;
  const bool bankSettled = self.ColumnBank.IsSettled(lent, count - lent, YSideChainDynamicsDetector::SettledLevel);
  return recordsSettled && bankSettled;
}

// ---- settings ----

void YSpectralDynamics::Store(YSettingsArchive& archive) {
  using namespace YSettingsValues;
  YAudioPlugin::Store(archive);
  StoreDynamics(archive);
  const bool storing = archive.IsStoring();
  // Saved, the followed shapes and their last values are what a load and the
  // update after it make of the stored parameters, so they are current before
  // the update hook has followed a host's change.
  std::optional<YEnvelope> followed[FollowedShapeCount];
  double lastValues[FollowedShapeCount];
  std::copy(std::begin(LastShapeValues), std::end(LastShapeValues), std::begin(lastValues));
  if (storing) {
    for (int32_t i = 0; i < FollowedShapeCount; ++i) {
      followed[i].emplace(CopyShape(GetFollowedShape(i)));
      FollowStoredValue(GetFollowedValue(i, true), lastValues[i], *followed[i]);
    }
  }
  YEnvelope* const shapes[4] = {&EQShape, &ThresholdShape, &AttackShape, &ReleaseShape};
  for (int32_t i = 0; i < 4; ++i) {
    YXmlNode& child = archive.GetNode().GetOrAddSubItem(YString::FromCString(ShapeKeys[i]));
    YEnvelope& shape = i > 0 && followed[i - 1] ? *followed[i - 1] : *shapes[i];
    shape.Serialize(archive.ForSubItem(child), true);
    if (i == 0 && EQShape.GetPointCount() == 0) EQShape.Reset(0.0, 0.0);
  }
  StoreBool(archive, YHashedName::FromAscii("ShowEqualizerGraph"), ShowEqualizerGraph, true);
  StoreFlag(archive, YHashedName::FromAscii("ShowThresholdGraph"), ShowThresholdGraph);
  StoreFlag(archive, YHashedName::FromAscii("ShowAttackGraph"), ShowAttackGraph);
  StoreFlag(archive, YHashedName::FromAscii("ShowReleaseGraph"), ShowReleaseGraph);
  const char* const lastKeys[3] = {"LastThreshold", "LastAttack", "LastRelease"};
  for (int32_t i = 0; i < 3; ++i) {
    StoreNumber(archive, YHashedName::FromAscii(lastKeys[i]), storing ? lastValues[i] : LastShapeValues[i],
                UnsetValue);
  }
  StoreFlag(archive, YHashedName::FromAscii("CollapsedAnalyzer"), CollapsedAnalyzer);
  StoreFlag(archive, YHashedName::FromAscii("CollapsedShape"), CollapsedShape);
  AnalyserZoom.Serialize(archive, YString("ZoomAnalyzer"));
  if (archive.IsStoring()) return;

  // Older settings chose the side-chain with a switch.
  YXmlNode& node = archive.GetNode();
  const YHashedName sideChainKey = YHashedName::FromAscii("SideChain");
  if (node.HasAttribute(sideChainKey)) {
    const bool on = node.GetAttribute().GetBool();
    DetectorInputParameter.GetSelectionValue().SetIndex(on ? DetectorSideChain : DetectorInput);
    DetectorInputParameter.NotifyChanged();
  }
  // The followed shapes where the loaded parameters put them; one that lost
  // its line is drawn again.
  for (int32_t i = 0; i < FollowedShapeCount; ++i)
    FollowStoredValue(GetFollowedValue(i, true), LastShapeValues[i], GetFollowedShape(i));
  CompileShapeTables();
  ConfigureAnalysis();
  UpdatePending.store(true);
  PostOnce(SettingsChangedEvent, this);
}

// ---- editor side ----

void YSpectralDynamics::ProcessUpdate() {
  YGuard(ProcessUpdateOperation, [&] {
    YAudioPlugin::ProcessUpdate();
    if (RefreshRequest.exchange(false, std::memory_order_acq_rel)) UpdateGraphVisibility();
    YGraphEditor* display = GetAnalyserDisplay();
    if (display == nullptr) return;
    if (TakeMeterValues()) MetersChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    if (AnalyserDisplayRefresh.exchange(false, std::memory_order_acq_rel)) display->Invalidate();
  });
}

// ---- threshold capture ----

void YSpectralDynamics::OnCaptureThreshold(YEventArgs*) {
  int32_t frames = 0;
  {
    YLocker lock(&GetProcessingLock());
    if (CaptureFrames < 0 || CaptureThresholdParameter.IsOn()) {
      YVector::Zero(SpectrumBuffers[3], ColumnCount);
      CaptureFrames = 0;
      return;
    }
    frames = CaptureFrames;
    CaptureFrames = -1;
    // The count is looked at before the sum is divided by it.
    if (frames > 1) YVector::MulConstantInPlace(float(1.0 / double(frames)), SpectrumBuffers[3], ColumnCount);
  }
  if (frames <= 1) {
    ShowWarningBox(YString(NoCaptureMessage));
    return;
  }

  try {
    {
      YLocker lock(&GetProcessingLock());
      ThresholdShape.SetPointCapacity(0);
      ThresholdShape.MarkChanged();
      const double minX = ThresholdShape.MinX;
      const double step = (ThresholdShape.MaxX - minX) / double(ColumnCount - 1);
      for (int32_t i = 0; i < ColumnCount; ++i) {
        double y = DecibelsPerNeper * std::log(double(SpectrumBuffers[3][i]));
        // A silent column (or one that is no number) lies at the floor.
        if (!(y >= CaptureFloor)) y = CaptureFloor;
        y = std::min(y, CaptureCeiling);
        ThresholdShape.AppendPoint(std::make_unique<YEnvelopePoint>(minX + double(i) * step, y, 0.0));
      }
      ThresholdShape.DrawingMode = true;
      ThresholdShape.RefreshCache();
      ThresholdShape.MarkChanged();
      YDoubleValue& value = Threshold1Parameter.GetDoubleValue();
      value.SetNumber(std::clamp(CapturedThresholdValue, value.GetMin(), value.GetMax()));
      value.GetStore().MarkChanged();
      Threshold1Parameter.CommitProcessingValue();
      LastShapeValues[0] = CapturedThresholdDecibels;
    }
    ShowEqualizerGraph = false;
    ShowAttackGraph = false;
    ShowReleaseGraph = false;
    ShowThresholdGraph = true;
    RefreshRequest.store(true, std::memory_order_release);
    CompileShapeTables();
    Threshold1Parameter.SendChange(false, false, true);
    UpdatePending.store(true);
    AnalyserDisplayRefresh.store(true, std::memory_order_release);
  } catch (const YException& error) {
    ShowWarningBox(error.GetMessage());
  }
}
