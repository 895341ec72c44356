#include "params/YModelParameters.h"

#include <cmath>
#include <cstring>

#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "kernels/KernelTable.h"
#include "envelope/YEnvelope.h"
#include "envelope/YEnvelopeCurve.h"
#include "core/YNoWaitScope.h"
#include "params/YValueFormat.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double Tolerance = 1e-10;
constexpr double MorphMaximum = 15.0;

double Limit(double number, double min, double max) {
  if (!(number >= min)) return min;
  return number > max ? max : number;
}

}  // namespace

// ---- YBipolarSquareValue ----

double YBipolarSquareValue::CurveToNormalized(double a) const {
  const double x = 2.0 * a - 1.0;
  const double root = std::sqrt(std::fabs(x)) * 0.5;
  return (x < 0.0 ? -root : root) + 0.5;
}

double YBipolarSquareValue::CurveFromNormalized(double a) const {
  const double x = 2.0 * a - 1.0;
  return x * std::fabs(x) * 0.5 + 0.5;
}

void YBipolarSquareValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] = CurveFromNormalized(values[i]);
}

void YBipolarSquareValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) {
    const float x = 2.0f * values[i] - 1.0f;
    values[i] = x * std::fabs(x) * 0.5f + 0.5f;
  }
}

// ---- YSquarePercentValue ----

double YSquarePercentValue::CurveToNormalized(double a) const { return a > 0.0 ? std::sqrt(a) : 0.0; }

void YSquarePercentValue::CurveFromNormalizedArray(double* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

void YSquarePercentValue::CurveFromNormalizedArray(float* values, int32_t count) const {
  for (int32_t i = 0; i < count; ++i) values[i] *= values[i];
}

// ---- YModulationDepthValue ----

double YModulationDepthValue::TextToNormalized(YTextView text) const { return ReadDouble(text) * 0.005 + 0.5; }

// ---- YShapeMorphValue ----

YShapeMorphValue::YShapeMorphValue(const YValueStore& cell, const YBoundParameterModel* model) noexcept
    : YDoubleValue(cell, 0.0, MorphMaximum), Model(model) {
  const double range = Max - Min;
  Inc = 0.01;
  MaxInc = 0.1;
  if (range * 0.01 < Inc) {
    Inc = range * 0.01;
    MaxInc = range * 0.1;
  }
}

YString YShapeMorphValue::MorphText(double position) const {
  return Model ? Model->FormatShapeMorph(position) : NumberToText(position);
}

// ---- model parameters ----

bool YModelParameter::SetNormalized(double x) {
  const bool changed = YDoubleParameter::SetNormalized(x);
  if (Model) Model->NotifyModel(false);
  return changed;
}

void YModelParameter::CommitProcessingValue() {
  if (Model) Model->CommitParameters();
}

void YModelNotifyParameter::SetProcessingNormalized(double x) {
  YDoubleParameter::SetProcessingNormalized(x);
  if (Model) Model->NotifyModel(false);
}

// ---- parameters writing a double field ----

void YTargetDoubleParameter::WriteTarget() {
  const YDoubleValue& value = GetDoubleValue();
  const double d = value.CurveFromNormalized(GetNormalized());
  if (Target) *Target = value.GetMin() + (value.GetMax() - value.GetMin()) * d;
  TargetWritten = 1;
  NotifyChanged();
}

bool YTargetDoubleParameter::SetAndPost(double x) {
  // The continuous parameter's set is this step: value from the position,
  // clamped, the update posted once.
  return YContinuousParameter::SetNormalized(x);
}

void YModelDoubleParameter::SetProcessingNormalized(double) {
  WriteTarget();
  if (Model) Model->NotifyModel(true);
}

bool YModelDoubleParameter::SetNormalized(double x) {
  const bool changed = YContinuousParameter::SetNormalized(x);
  if (Model) Model->RenderHarmonics();
  return changed;
}

void YTargetDoubleParameter::SerializeNamed(const YSettingsArchive& archive, const YString& name, double reference) {
  const YHashedName key(name);
  YXmlNode& node = archive.GetNode();
  YDoubleValue& value = GetDoubleValue();
  if (archive.IsStoring()) {
    if (std::fabs(value.GetNumber() - reference) >= Tolerance)
      node.SetAttribute(key, YVariant(ToStored(value.GetNumber())));
    return;
  }
  const double stored = node.HasAttribute(key) ? FromStored(node.GetAttribute().GetDouble()) : reference;
  const double number = Limit(stored, value.GetMin(), value.GetMax());
  if (Target) *Target = number;
  TargetWritten = 1;
  value.GetStore().MarkChanged();
  if (number != value.GetNumber()) value.GetStore().Get<double>() = number;
}

YModulationDepthParameter::YModulationDepthParameter(double* target) noexcept
    : YTargetDoubleParameter(target), Value(YValueStore::Own<double>(0.0), -1.0, 1.0) {}

YString YModulationDepthParameter::NormalizedToText(double x) const {
  YFormat format(Modulated ? YString("{0.2}% , max {1}") : YString("{0.2}%"));
  format << (2.0 * x - 1.0) * 100.0;
  if (Modulated) {
    double reach = Modulated->GetNormalized() + (2.0 * x - 1.0);
    if (Circular) reach -= std::floor(reach);
    format << Modulated->NormalizedToText(YValueText::Limit01(reach));
  }
  return format.GetText();
}

// ---- YModelFloatParameter ----

void YModelFloatParameter::Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                                const YString& description) {
  YParameter::Init(owner, displayName, identifier, description);
  SetFlagsA(uint8_t(GetFlagsA() & ~FlagHostHidden));
  Options = uint8_t(Options & ~0x07);
  Last = Value.GetNumber();
  if (Target) *Target = Last;
  TargetWritten = 1;
}

bool YModelFloatParameter::SetNormalized(double x) {
  const bool changed = Value.SetNormalized(x);
  PostUpdate();
  return changed;
}

void YModelFloatParameter::SetProcessingNormalized(double) {
  const float d = float(Value.GetNormalized());
  if (Target) *Target = Value.GetMin() + (Value.GetMax() - Value.GetMin()) * d;
  TargetWritten = 1;
  NotifyChanged();
  if (Model) Model->NotifyModel(false);
}

void YModelFloatParameter::CommitProcessingValue() {
  Last = Value.GetNumber();
  if (Target) *Target = Last;
  TargetWritten = 1;
  if (Model) Model->CommitParameters();
}

YString YModelFloatParameter::NormalizedToText(double x) const { return FormatPercent(Value.FromNormalized(x)); }

double YModelFloatParameter::TextToNormalized(YTextView text) const {
  return Value.ToNormalized(ReadDouble(text) / 100.0);
}

void YModelFloatParameter::Serialize(const YSettingsArchive& archive, bool baseName) {
  if (!MaySerialize(archive)) return;
  YXmlNode& node = archive.GetNode();
  const YHashedName name(GetArchiveName(archive, baseName));
  if (archive.IsStoring()) {
    if (baseName || std::fabs(double(Value.GetNumber()) - double(Value.GetDefault())) >= Tolerance)
      node.SetAttribute(name, YVariant(double(Value.GetNumber())));
  } else {
    const double number = node.HasAttribute(name) ? node.GetAttribute().GetDouble() : double(Value.GetDefault());
    Value.SetNumber(float(Limit(number, Value.GetMin(), Value.GetMax())));
    Last = Value.GetNumber();
    if (Target) *Target = Last;
    TargetWritten = 1;
  }
  SerializeModulationAfter(archive, baseName);
}

// ---- shape sections ----

void YGeneratorPercentParameter::SetProcessingNormalized(double x) {
  YPercentParameter::SetProcessingNormalized(x);
  if (Model) Model->NotifyModel(false);
}

void YGeneratorPercentParameter::CommitProcessingValue() {
  YPercentParameter::CommitProcessingValue();
  if (Model) Model->CommitParameters();
}

void YShapeMorphParameter::Quantize(double steps, double size) {
  YDoubleValue& value = Value;
  double number = std::floor(steps * value.GetNumber() + 0.5) * size;
  if (number > value.GetMax()) {
    number = value.GetMax();
    value.GetStore().MarkChanged();
  }
  if (number < value.GetMin()) {
    number = value.GetMin();
    value.GetStore().MarkChanged();
  }
  value.GetStore().Get<double>() = number;
}

YString YShapeMorphParameter::NormalizedToText(double x) const {
  const double position = MorphMaximum * Value.FromNormalized(x);
  return Model ? Model->FormatShapeMorph(position) : FormatPercent(Value.FromNormalized(x));
}

void YShapeMorphParameter::SetProcessingNormalized(double x) {
  YContinuousParameterOf::SetProcessingNormalized(x);
  if (NotifiesModel && Model) Model->NotifyModel(false);
}

void YShapeMorphParameter::CommitProcessingValue() {
  YContinuousParameterOf::CommitProcessingValue();
  Last = GetNumber();
  if (NotifiesModel && Model) Model->CommitParameters();
}

// ---- YDelegatedParameter ----

void YDelegatedParameter::SetProcessingNormalized(double x) {
  if (KeyOwner) KeyOwner->SetRealtimeValue(Key, x);
  NotifyChanged();
}

bool YDelegatedParameter::SetNormalized(double x) {
  const bool changed = KeyOwner ? KeyOwner->SetValue(Key, x) : false;
  PostUpdate();
  return changed;
}

YString YDelegatedParameter::GetDisplayName(bool) const {
  return KeyOwner ? KeyOwner->GetParameterName(Key) : YString();
}

// ---- YParameterModulationBlock ----

YParameterModulationBlock::Source::Source() : Amount(&AmountTarget, 0.0, 1.0) {}

YParameterModulationBlock::Source::~Source() = default;

void YParameterModulationBlock::Source::EnsureCurve() {
  YLocker lock(&Lock);
  if (Transformation) return;
  auto curve = std::make_unique<YEnvelope>();
  curve->SetLock(&Lock);
  curve->MinY = -1.0;
  curve->MaxY = 1.0;
  curve->Reset(0.0, 1.0);
  Transformation = std::move(curve);
}

bool YParameterModulationBlock::Source::PrepareCurve() {
  if (!Transformation) return false;
  if (!TransformationCurve) {
    // Only the first evaluation after the curve appears allocates.
    TransformationCurve = std::make_unique<YEnvelopeCurve>();
  }
  TransformationCurve->Build(*Transformation);
  return true;
}

double YParameterModulationBlock::Source::Transform(double v) {
  if (Invert) v = 1.0 - v;
  if (!TransformationEnabled) return v;
  YNoWaitScope::Locker lock(&Lock);
  if (!lock.IsHeld() || !PrepareCurve()) return v;
  return TransformationCurve->GetValue(v);
}

void YParameterModulationBlock::Source::TransformBlock(float* out, const float* src, int32_t n) {
  if (n <= 0) return;
  if (Invert) {
    gKernelTable.ConstantMinusFloat(out, src, n, 1.0f);
  } else if (out != src) {
    std::memcpy(out, src, size_t(n) * sizeof(float));
  }
  if (!TransformationEnabled) return;
  YNoWaitScope::Locker lock(&Lock);
  if (!lock.IsHeld() || !PrepareCurve()) return;
  TransformationCurve->EvaluateArray(out, out, n);
}

YParameterModulationBlock::YParameterModulationBlock()
    : Depth(&DepthTarget), Drift(YValueStore::Own<double>(0.0), 0.0, 1.0, YValueStore::Bind(DriftTarget)) {}

YParameterModulationBlock::~YParameterModulationBlock() = default;

void YParameterModulationBlock::ResetSource(Source& source) {
  source.SourceIndex = -1;
  source.Operation = 0;
  source.Invert = false;
  source.TransformationEnabled = false;
  YDoubleValue& amount = source.Amount.GetDoubleValue();
  double number = amount.GetMax();
  if (number > 1.0) number = 1.0;
  if (number < amount.GetMin()) number = amount.GetMin();
  amount.SetNumber(number);
  source.AmountTarget = number;
  source.Amount.SetOptions(uint8_t(source.Amount.GetOptions() & ~0x07));
  {
    YLocker lock(&source.Lock);
    source.TransformationCurve.reset();
    source.Transformation.reset();
  }
}
