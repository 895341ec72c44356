// YSpectralDynamics: the shapes drawn over frequency turned into per-column
// tables, shapes that follow their parameters, the dynamics detector's set-up
// from the panels, the custom transfer shape and the dynamics settings.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YFormat.h"
#include "core/YLocker.h"
#include "dsp/YTransferEnvelope.h"
#include "modules/YSpectralDynamics.h"
#include "params/YValueFormat.h"
#include "platform/YVector.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

// A last threshold at or above this was never set.
constexpr double UnsetThreshold = 8.5e307;
constexpr double Tolerance = 1e-10;
// The ratio parameter's top value stands for an infinite ratio.
constexpr double InfiniteRatioSetting = 5.0;
constexpr double InfiniteRatio = 1.7e308;
// The detector's threshold unless the curve says otherwise.
constexpr double DefaultDetectorThreshold = 0.3;
// The transfer curve reaches up to 0 dB.
constexpr double TransferTop = 0.0;
// The detector's default shape modes of the stored settings.
constexpr int32_t DefaultAttackMode = YDetectorShapeMode::Fast;
constexpr int32_t DefaultReleaseMode = YDetectorShapeMode::Slow;
constexpr int32_t UnknownShapeMode = YDetectorShapeMode::Fast;

// exp(-1 / t), or an immediate jump for a negligible t.
double TimeCoefficient(double t) {
  if (std::fabs(t) < Tolerance) return 0.0;
  return std::exp(-1.0 / t);
}

// The processor ratio of a ratio parameter's value: the top is infinite,
// values below 1 : 1 map onto expansion ratios 1 / (2 - q).
double RatioFromSetting(double q) {
  if (std::fabs(q - InfiniteRatioSetting) < Tolerance) return InfiniteRatio;
  if (q + Tolerance >= 1.0) return q;
  return 1.0 / (2.0 - q);
}

bool IsCustomMode(int32_t mode) {
  return mode == YDetectorShapeMode::Custom || mode == YDetectorShapeMode::CustomLogarithmic;
}

// A shape mode stored by name: written when it differs from its default; a
// missing or empty name loads the default, an unknown one "Fast".
void StoreShapeMode(const YSettingsArchive& archive, const char* key, int32_t& mode, int32_t fallback) {
  YXmlNode& node = archive.GetNode();
  const YHashedName name = YHashedName::FromAscii(key);
  if (archive.IsStoring()) {
    if (mode != fallback)
      node.SetAttribute(name, YVariant(YString::FromCString(YLevelDetectorSettings::GetShapeModeName(mode))));
    return;
  }
  const YString text = node.HasAttribute(name) ? node.GetAttribute().ToString() : YString();
  if (text.IsEmpty()) {
    mode = fallback;
    return;
  }
  const int32_t found = YLevelDetectorSettings::FindShapeMode(text.View());
  mode = found < 0 ? UnknownShapeMode : found;
}

// The sub-item of that name, added when saving (and, like the design, when
// loading), as an archive of the same direction.
YSettingsArchive SubArchive(const YSettingsArchive& archive, const char* name) {
  return archive.ForSubItem(archive.GetNode().GetOrAddSubItem(YString::FromCString(name)));
}

// What a compiled curve of a shape with point parameters reads: the first
// points' positions, curvatures and smoothing from the shape's cache, where
// the parameters write their automated values, kept in order.
void TakeCachedPoints(YEnvelope& copy, const YEnvelope& shape) {
  const int32_t count = std::min(copy.GetPointCount(), YEnvelope::CachedPointCount);
  bool ordered = true;
  for (int32_t i = 0; i < count; ++i) {
    const YEnvelopePoint& cached = shape.GetCachedPoint(i);
    YEnvelopePoint& point = copy.GetPoint(i);
    point.x = cached.x;
    point.y = cached.y;
    point.c = cached.c;
    point.SmoothX1 = cached.SmoothX1;
    point.SmoothX2 = cached.SmoothX2;
    if (i > 0 && point.x < copy.GetPoint(i - 1).x) ordered = false;
  }
  if (count < copy.GetPointCount() && count > 0 && copy.GetPoint(count).x < copy.GetPoint(count - 1).x)
    ordered = false;
  if (!ordered) copy.SortPoints();
}

}  // namespace

// ---- custom shape ----

YString YSpectralDynamics::FormatCustomShapePoint(double x, double y) {
  YFormat format = YFormat::FromLiteral("In : {0}\nOut : {1}");
  format << FormatDecibels(x * x) << FormatDecibels(y * y);
  return format.GetText();
}

void YSpectralDynamics::ResetCustomShape() {
  YLocker lock(&GetProcessingLock());
  // Reset replaces every point and advances the change stamp; it also
  // releases the list's storage, which the rebuilds need back.
  CustomShape.Reset(0.0, 1.0);
  ReserveDetectorCurves();
  CustomShapeLabel = &YSpectralDynamics::FormatCustomShapePoint;
}

// ---- per-column tables ----

void YSpectralDynamics::RenderShape(int32_t index, const YEnvelope& shape, float* columns) {
  YEnvelopeCurve& curve = ShapeCurves[index];
  curve.Build(shape);
  const double minX = curve.GetMinX();
  const double step = (curve.GetMaxX() - minX) / double(ColumnCount - 1);
  curve.RenderRange(columns, minX, step, ColumnCount);
}

void YSpectralDynamics::CompileShapeTables() {
  YLocker lock(&GetProcessingLock());
  ShapeTableSerials[0] = EQShape.GetEditSerial();
  ShapeTableSerials[1] = ThresholdShape.GetEditSerial();
  float* weights = SpectrumBuffers[4];
  float* thresholds = SpectrumBuffers[5];
  float* equaliser = SpectrumBuffers[6];
  RenderShape(0, EQShape, equaliser);
  for (int32_t i = 0; i < ColumnCount; ++i) equaliser[i] = float(std::exp(double(equaliser[i]) * NepersPerDecibel));
  RenderShape(1, ThresholdShape, weights);
  double moved = LastShapeValues[0];
  if (moved >= UnsetThreshold) moved = 0.0;
  for (int32_t i = 0; i < ColumnCount; ++i) {
    // How far the drawn threshold lies below the processor's.
    const double weight = std::exp((moved - double(weights[i])) * NepersPerDecibel);
    weights[i] = float(weight);
    thresholds[i] = float(1.0 / weight);
  }
  YVector::MulInPlace(equaliser, weights, ColumnCount);
}

void YSpectralDynamics::GetTimeKey(double* key) const {
  // The release coefficients of the adaptive release modes move with the
  // level: the tables restart them at every update, as they always did (a
  // key that never compares equal).
  const bool manual = DynamicsBlock.ReleaseTimeMode == YReleaseTimeMode::Manual;
  key[0] = manual ? DynamicsBlock.SampleRate : std::nan("");
  key[1] = double(GetColumnDetectorCount());
  const YEnvelope* const shapes[2] = {&AttackShape, &ReleaseShape};
  const YContinuousParameter* const parameters[2] = {&AttackParameter, &ReleaseParameter};
  for (int32_t t = 0; t < 2; ++t) {
    const YDoubleValue& value = parameters[t]->GetDoubleValue();
    double* entry = key + 2 + 5 * t;
    entry[0] = double(shapes[t]->GetEditSerial());
    entry[1] = IsFlatAsCompiled(*shapes[t]) ? 1.0 : 0.0;
    entry[2] = parameters[t]->GetProcessingNumber();
    entry[3] = value.GetMin();
    entry[4] = value.GetMax();
  }
}

void YSpectralDynamics::CompileTimeTables() {
  YLocker lock(&GetProcessingLock());
  GetTimeKey(LastTimeKey);
  TimeTablesCurrent = true;
  const double rate = DynamicsBlock.SampleRate;
  const int32_t detectors = GetColumnDetectorCount();
  // The records take the coefficients: the bank takes them again from there.
  ColumnBank.Release(DetectorChannelPointers.Data(), DetectorChannelPointers.Count());
  struct Target {
    const YEnvelope* Shape;
    const YContinuousParameter* Parameter;
    bool Release;
    int32_t Curve;
  } const targets[] = {{&AttackShape, &AttackParameter, false, 2}, {&ReleaseShape, &ReleaseParameter, true, 3}};
  float y[ColumnCount];
  for (const Target& target : targets) {
    const YDoubleValue& value = target.Parameter->GetDoubleValue();
    const double lo = value.GetMin();
    const double hi = value.GetMax();
    const bool flat = IsFlatAsCompiled(*target.Shape);
    double flatCoefficient = 0.0;
    if (flat) {
      flatCoefficient = TimeCoefficient(rate * target.Parameter->GetProcessingNumber());
    } else {
      RenderShape(target.Curve, *target.Shape, y);
    }
    // Every analysis channel's column i takes column i's time, so that
    // unlinked channels follow the drawn shapes too.
    for (int32_t d = 0; d < detectors; ++d) {
      double c = flatCoefficient;
      if (!flat) {
        const double v = double(y[d % ColumnCount]);
        const double t = std::clamp((hi - lo) * (v * v * v * v) + lo, lo, hi) * rate;
        c = TimeCoefficient(t);
      }
      const YColumnDetectorBank::Column column = ColumnDetector(d);
      (target.Release ? column.ReleaseCoefficient : column.AttackCoefficient) = c;
    }
  }
}

bool YSpectralDynamics::IsFlatAsCompiled(const YEnvelope& shape) {
  if (!shape.IsFlat()) return false;
  if (!shape.ParametersAttached) return true;
  // A point parameter that moved a height leaves the records flat; the
  // curve then follows the moved point, not the parameter.
  const int32_t cached = std::min(shape.GetPointCount(), YEnvelope::CachedPointCount);
  for (int32_t i = 0; i < cached; ++i) {
    if (!(std::fabs(shape.GetCachedPoint(i).y - shape.GetPoint(i).y) < Tolerance)) return false;
  }
  return true;
}

bool YSpectralDynamics::FollowParameter(double value, double& slot, YEnvelope& shape) {
  if (std::fabs(value - slot) < Tolerance) return false;
  const int32_t count = shape.GetPointCount();
  if (count == 2 && std::fabs(shape.GetPoint(0).y - shape.GetPoint(1).y) < Tolerance) {
    // What Reset makes of it, in the two point objects it has: the update
    // hook follows automation on the audio thread.
    const double ends[2] = {shape.MinX, shape.MaxX};
    for (int32_t i = 0; i < 2; ++i) {
      YEnvelopePoint& point = shape.GetPoint(i);
      point = YEnvelopePoint(ends[i], value, 0.0);
      point.Flags = uint8_t(YEnvelopePoint::DefaultFlags | YEnvelopePoint::FixedX);
    }
    shape.MarkChanged();
    shape.RefreshCache();
    shape.MarkChanged();
  } else if (count < 2) {
    shape.Reset(value, value);
  } else {
    shape.Offset(0.0, slot == UnsetValue ? 0.0 : value - slot, false);
  }
  slot = value;
  return true;
}

YEnvelope& YSpectralDynamics::GetFollowedShape(int32_t index) {
  YEnvelope* const shapes[FollowedShapeCount] = {&ThresholdShape, &AttackShape, &ReleaseShape};
  return *shapes[index];
}

double YSpectralDynamics::GetFollowedValue(int32_t index, bool stored) const {
  const YContinuousParameter* const parameters[FollowedShapeCount] = {&Threshold1Parameter, &AttackParameter,
                                                                      &ReleaseParameter};
  const YContinuousParameter& parameter = *parameters[index];
  const double number = stored ? parameter.GetNumber() : parameter.GetProcessingNumber();
  // The threshold's square is the level.
  if (index == 0) return DecibelsPerNeper * std::log(number * number);
  const YDoubleValue& value = parameter.GetDoubleValue();
  const double span = value.GetMax() - value.GetMin();
  const double position = span != 0.0 ? (number - value.GetMin()) / span : 0.0;
  return std::pow(std::clamp(position, 0.0, 1.0), 0.25);
}

void YSpectralDynamics::FollowStoredValue(double value, double& slot, YEnvelope& shape) {
  // A shape that does not follow its parameter yet is left to the first
  // update, which starts it.
  if (std::fabs(slot - UnsetValue) < Tolerance) return;
  if (shape.GetPointCount() < 2) slot = UnsetValue;
  FollowParameter(value, slot, shape);
}

// ---- the detector ----

void YSpectralDynamics::ConfigureDetector(double frameRate, double sampleRate) {
  YLockable* processingLock = &GetProcessingLock();
  CustomShape.SetLock(processingLock);
  DynamicsBlock.ProcessingLock = processingLock;

  // What the transfer curve and the gains depend on, and what the level
  // half depends on. The update hook runs on the audio thread at every
  // marked change: the curve is rebuilt (in reserved point objects and
  // curves) only when its own inputs changed, and nothing is done when
  // neither changed.
  const double gainKey[GainKeyLength] = {
      TempGainParameter.GetProcessingNumber(),  DryWetParameter.GetProcessingNumber(),
      InputGainParameter.GetProcessingNumber(), OutputGainParameter.GetProcessingNumber(),
      double(InvertParameter.IsOn()),           double(Processor1Panel.IsOn()),
      Ratio1Parameter.GetProcessingNumber(),    double(EnabledCustomShape)};
  const double curveKey[CurveKeyLength] = {double(Processor1Panel.IsOn()),
                                           Threshold1Parameter.GetProcessingNumber(),
                                           Ratio1Parameter.GetProcessingNumber(),
                                           KneeSize1Parameter.GetProcessingNumber(),
                                           Range1Parameter.GetProcessingNumber(),
                                           double(Processor2Panel.IsOn()),
                                           Threshold2Parameter.GetProcessingNumber(),
                                           Ratio2Parameter.GetProcessingNumber(),
                                           KneeSize2Parameter.GetProcessingNumber(),
                                           Range2Parameter.GetProcessingNumber(),
                                           double(GatePanel.IsOn()),
                                           GateThresholdParameter.GetProcessingNumber(),
                                           GateKneeParameter.GetProcessingNumber(),
                                           GateSizeParameter.GetProcessingNumber(),
                                           GateBottomParameter.GetProcessingNumber(),
                                           double(ShapeModeParameter.GetIndex()),
                                           double(EnabledCustomShape),
                                           double(Expander1),
                                           double(Expander2),
                                           double(CustomShape.GetEditSerial())};
  const double levelKey[LevelKeyLength] = {frameRate,
                                           sampleRate,
                                           AttackParameter.GetProcessingNumber(),
                                           ReleaseParameter.GetProcessingNumber(),
                                           RMSLengthParameter.GetProcessingNumber(),
                                           PeakHoldParameter.GetProcessingNumber(),
                                           double(AttackMode),
                                           double(ReleaseMode),
                                           double(TrueHold),
                                           double(ReleaseModeParameter.GetIndex()),
                                           AutoSpeedParameter.GetProcessingNumber(),
                                           LookAheadParameter.GetProcessingNumber(),
                                           double(DynamicsBlock.TrueRMSEnabled),
                                           double(DynamicsBlock.SuperFastAttack),
                                           double(DynamicsBlock.CustomAttackShape.GetEditSerial()),
                                           double(DynamicsBlock.CustomReleaseShape.GetEditSerial()),
                                           double(GetColumnDetectorCount())};
  const bool gainChanged = !std::equal(std::begin(gainKey), std::end(gainKey), std::begin(LastGainKey));
  const bool curveChanged = !std::equal(std::begin(curveKey), std::end(curveKey), std::begin(LastCurveKey));
  const bool levelChanged = !std::equal(std::begin(levelKey), std::end(levelKey), std::begin(LastLevelKey));
  if (!gainChanged && !curveChanged && !levelChanged) return;
  std::copy(std::begin(gainKey), std::end(gainKey), std::begin(LastGainKey));
  std::copy(std::begin(curveKey), std::end(curveKey), std::begin(LastCurveKey));
  std::copy(std::begin(levelKey), std::end(levelKey), std::begin(LastLevelKey));

  // The kept record, as new: its curves reuse their point objects.
  YDynamicsDetectorSettings& s = DetectorSettings;
  s.Clear();
  s.SetDefaults();
  s.SampleRate = frameRate;
  s.Attack = AttackParameter.GetProcessingNumber();
  s.Release = ReleaseParameter.GetProcessingNumber();
  s.Threshold = DefaultDetectorThreshold;
  s.RMSLength = RMSLengthParameter.GetProcessingNumber();
  s.PeakHold = PeakHoldParameter.GetProcessingNumber();
  s.AttackMode = AttackMode;
  s.ReleaseMode = ReleaseMode;
  s.TrueHold = TrueHold;
  s.ReleaseTimeMode = ReleaseModeParameter.GetIndex();
  s.AutoReleaseSpeed = AutoSpeedParameter.GetProcessingNumber();
  DynamicsBlock.LookAheadDelay = int32_t(std::lround(sampleRate * LookAheadParameter.GetProcessingNumber()));

  if (curveChanged) {
    BuildDetectorCurve(s);
    DetectorThreshold = s.Threshold;
    DynamicsBlock.ConfigureWithSideChain(s);
    // The custom shape was written (or read) for this curve.
    LastCurveKey[CurveKeyLength - 1] = double(CustomShape.GetEditSerial());
  } else {
    if (levelChanged) {
      s.Threshold = DetectorThreshold;
      DynamicsBlock.ConfigureLevelsWithSideChain(s);
    }
    // Gains, mix and inversion alone (automated most): the curve stays.
    if (gainChanged) {
      FillDetectorGains(s);
      DynamicsBlock.ConfigureGains(s);
    }
    if (!levelChanged) return;
  }

  // Only the processed channels' records lend their look-ahead lines to the
  // signal; the other column records need none.
  ColumnBank.Release(DetectorChannelPointers.Data(), DetectorChannelPointers.Count());
  const int32_t lines = std::min(GetChannelCount(), DetectorChannels.GetCount());
  for (int32_t i = 0; i < DetectorChannelPointers.Count(); ++i) {
    DynamicsBlock.YDynamicsDetector::AttachChannel(*DetectorChannelPointers[i]);
    if (i < lines) DetectorChannels[i].LookAheadLine.SetLength(std::max(DynamicsBlock.LookAheadDelay, 0));
  }
  ColumnBank.Attach(DynamicsBlock);
  TimeTablesCurrent = false;
}

void YSpectralDynamics::ReserveDetectorCurves() {
  YLocker lock(&GetProcessingLock());
  const int32_t points = std::max(TransferPointLimit, CustomShape.GetPointCount());
  DetectorSettings.ReserveCurves(points);
  CustomShape.ReservePoints(points);
  DynamicsBlock.ReserveGainCurves(points);
  DynamicsBlock.AttackCurve.Reserve(DynamicsBlock.CustomAttackShape.GetPointCount());
  DynamicsBlock.ReleaseCurve.Reserve(DynamicsBlock.CustomReleaseShape.GetPointCount());
}

void YSpectralDynamics::InvalidateDetectorKeys() {
  std::fill(std::begin(LastGainKey), std::end(LastGainKey), -1.0);
  std::fill(std::begin(LastCurveKey), std::end(LastCurveKey), -1.0);
  std::fill(std::begin(LastLevelKey), std::end(LastLevelKey), -1.0);
}

void YSpectralDynamics::FillDetectorGains(YDynamicsDetectorSettings& s) const {
  s.Mix = 1.0;
  s.InputGain = 1.0;
  s.OutputGain = 1.0;
  s.GainScale = 1.0;
  s.MakeupWeight = 0.0;
  s.Invert = false;
  s.SecondCurveEnabled = true;

  // The temporary gain raises the input and lowers the output by what
  // processor 1's ratio leaves of it.
  double g = TempGainParameter.GetProcessingNumber();
  s.Mix = DryWetParameter.GetProcessingNumber();
  s.InputGain = std::pow(10.0, (InputGainParameter.GetProcessingNumber() + g) / 20.0);
  if (Processor1Panel.IsOn() && g > 0.0) g /= std::max(Ratio1Parameter.GetProcessingNumber(), 1.0);
  s.OutputGain = std::pow(10.0, (OutputGainParameter.GetProcessingNumber() - g) / 20.0);
  // The custom shape is never inverted.
  s.Invert = !EnabledCustomShape && InvertParameter.IsOn();
}

void YSpectralDynamics::BuildDetectorCurve(YDynamicsDetectorSettings& s) {
  FillDetectorGains(s);
  s.ShapeMode = ShapeModeParameter.GetIndex();

  if (EnabledCustomShape) {
    // The shape holds square roots of levels.
    s.TransferCurve.AssignPointsFrom(CustomShape);
    if (CustomShape.ParametersAttached) TakeCachedPoints(s.TransferCurve, CustomShape);
    bool found = false;
    for (int32_t i = 0; i < s.TransferCurve.GetPointCount(); ++i) {
      YEnvelopePoint& point = s.TransferCurve.GetPoint(i);
      point.x *= point.x;
      point.y *= point.y;
      if (!found && point.y > Tolerance) {
        s.Threshold = point.x;
        found = true;
      }
    }
    s.TransferCurve.MarkChanged();
    s.SecondTransferCurve.AssignPointsFrom(s.TransferCurve);
    return;
  }

  const double lowest = BuildProcessorCurve(s.TransferCurve, false);
  if (lowest <= 1.0) s.Threshold = lowest;
  s.SecondTransferCurve.AssignPointsFrom(s.TransferCurve);
  // The custom shape editor always shows the curve in use.
  ShowInCustomShape(CustomShape, s.TransferCurve);
}

double YSpectralDynamics::BuildProcessorCurve(YEnvelope& curve, bool stored) const {
  const auto number = [stored](const YContinuousParameter& parameter) {
    return stored ? parameter.GetNumber() : parameter.GetProcessingNumber();
  };
  struct ProcessorSource {
    const YPanelSwitchParameter* Panel;
    const YContinuousParameter* Threshold;
    const YContinuousParameter* Ratio;
    const YContinuousParameter* Knee;
    const YContinuousParameter* Range;
    bool Expander;
  } const sources[] = {
      {&Processor1Panel, &Threshold1Parameter, &Ratio1Parameter, &KneeSize1Parameter, &Range1Parameter, Expander1},
      {&Processor2Panel, &Threshold2Parameter, &Ratio2Parameter, &KneeSize2Parameter, &Range2Parameter, Expander2},
  };
  YDynamicsProcessor processors[2];
  int32_t count = 0;
  for (const ProcessorSource& source : sources) {
    if (!source.Panel->IsOn()) continue;
    const double v = number(*source.Threshold);
    const double threshold = v * v;
    const double knee = std::fabs(threshold - 1.0) < Tolerance ? 0.0 : number(*source.Knee);
    processors[count++] = YDynamicsProcessor{threshold, RatioFromSetting(number(*source.Ratio)), knee,
                                             number(*source.Range), !source.Expander};
  }
  YDynamicsFloor gate{};
  const bool gated = GatePanel.IsOn();
  if (gated) {
    const double t = number(GateThresholdParameter);
    const double bottom = number(GateBottomParameter);
    gate = YDynamicsFloor{t * t, number(GateKneeParameter), number(GateSizeParameter), bottom * bottom};
  }
  return BuildTransferEnvelope(processors, count, gated ? &gate : nullptr, curve, TransferTop, false);
}

void YSpectralDynamics::ShowInCustomShape(YEnvelope& shape, const YEnvelope& curve) {
  shape.AssignPointsFrom(curve);
  for (int32_t i = 0; i < shape.GetPointCount(); ++i) {
    YEnvelopePoint& point = shape.GetPoint(i);
    point.x = std::sqrt(std::max(point.x, 0.0));
    point.y = std::sqrt(std::max(point.y, 0.0));
  }
  shape.RefreshCache();
  shape.MarkChanged();
}

// ---- settings ----

YEnvelope YSpectralDynamics::CopyShape(const YEnvelope& shape) {
  YLocker lock(&GetProcessingLock());
  YEnvelope copy(shape);
  copy.SetLock(nullptr);
  return copy;
}

void YSpectralDynamics::StoreDynamics(YSettingsArchive& archive) {
  using YSettingsValues::StoreFlag;
  const YSettingsArchive graph = SubArchive(archive, "graph");
  if (archive.IsStoring() && !EnabledCustomShape) {
    // The shape then shows the processors' curve, which the update after a
    // load rebuilds from the stored parameters: saved as that, it is current
    // before the update hook has followed a host's change.
    YEnvelope shown = CopyShape(CustomShape);
    YEnvelope curve;
    BuildProcessorCurve(curve, true);
    ShowInCustomShape(shown, curve);
    shown.Serialize(graph, true);
  } else {
    CustomShape.Serialize(graph, true);
  }
  if (CustomShape.GetPointCount() <= 1) ResetCustomShape();
  StoreFlag(archive, YHashedName::FromAscii("TrueHold"), TrueHold);
  CustomShapeZoom.Serialize(archive, YString("Zoom"));
  DynamicsBlock.StoreSideChain(archive, false);
  if (archive.IsStoring()) {
    // Saved as the delay the update after a load computes from the stored
    // look-ahead, so it is current before the update has followed a host's change.
    const double delay = std::round(InternalSampleRate * LookAheadParameter.GetNumber());
    if (InternalSampleRate > 0.0 && delay >= 0.0 && delay < 2e9)
      archive.GetNode().SetAttribute(YHashedName::FromAscii("LookAheadDelay"), YVariant(int32_t(delay)));
  } else {
    // The stored delay sizes look-ahead lines until the next update computes
    // it from "Look-ahead": a stored value never goes beyond what the
    // parameter gives at the current rate (none before a rate is known).
    const double longest = std::max(InternalSampleRate, 0.0) * LookAheadParameter.GetDoubleValue().GetMax();
    const int32_t limit = longest < 1e9 ? int32_t(std::lround(longest)) : 0;
    DynamicsBlock.LookAheadDelay = std::clamp(DynamicsBlock.LookAheadDelay, 0, limit);
  }
  StoreFlag(archive, YHashedName::FromAscii("EnabledCustomShape"), EnabledCustomShape);
  StoreFlag(archive, YHashedName::FromAscii("Expander1"), Expander1);
  StoreFlag(archive, YHashedName::FromAscii("Expander2"), Expander2);
  StoreShapeMode(archive, "AttackMode", AttackMode, DefaultAttackMode);
  StoreShapeMode(archive, "ReleaseMode", ReleaseMode, DefaultReleaseMode);
  const YSettingsArchive shapes = SubArchive(archive, "CustomShapes");
  if (IsCustomMode(AttackMode))
    DynamicsBlock.CustomAttackShape.Serialize(SubArchive(shapes, "CustomAttackShape"), true);
  if (IsCustomMode(ReleaseMode))
    DynamicsBlock.CustomReleaseShape.Serialize(SubArchive(shapes, "CustomReleaseShape"), true);
  // Loaded shapes may be longer than what the set-up reserved.
  if (!archive.IsStoring()) ReserveDetectorCurves();
}
