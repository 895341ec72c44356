#include "plugin/YEnvelopeParameters.h"

#include "core/YFormat.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "envelope/YEnvelope.h"
#include "core/YNoWaitScope.h"
#include "params/YValueFormat.h"
#include "plugin/YAudioPlugin.h"
#include "plugin/YParameterList.h"

namespace {

const char* const NamePatterns[YEnvelopeParameters::ComponentCount] = {"Point {0} X", "Point {0} Y",
                                                                       "Point {0} curvature", "Point {0} smoothness"};

// The position of a number in min..max, limited to 0..1.
double PositionIn(double number, double min, double max) { return YValueText::Limit01((number - min) / (max - min)); }

bool AcmIsOn() { return YAudioPlugin::IsACMOn(); }

}  // namespace

YEnvelopeParameters::~YEnvelopeParameters() {
  if (InPluginList && Plugin) Plugin->RemoveParameterSection(this);
  Name = YString();
  Parameters.Clear(false, true);
  DisconnectAll();
}

void YEnvelopeParameters::Attach(YAudioPluginBase* plugin, YEnvelope* envelope, YString name, bool addToPluginList) {
  Plugin = plugin;
  Envelope = envelope;
  Name = std::move(name);
  if (Envelope) Envelope->OnChange.AddHandler(this, &YEnvelopeParameters::OnEnvelopeChanged);
  if (addToPluginList && Plugin && !InPluginList) {
    Plugin->AddParameterSection(this);
    InPluginList = true;
  }
  RebuildParameters();
}

bool YEnvelopeParameters::RebuildParameters() {
  if (Envelope && (Envelope->Assignable || AcmIsOn())) {
    if (Parameters.IsEmpty()) {
      SetParameterCount(ComponentCount * MaximumPoints, true);
      for (int32_t i = 0; i < Parameters.GetCount(); ++i) {
        YEnvelopePointParameter& parameter = *Parameters[i];
        parameter.SetOwner(this, i);
        parameter.SetHostOrder(HostOrderBase);
        // Published to the host: the list moves automatable parameters to its
        // front and offers only those.
        const bool listed = HostListing && i < ComponentCount * HostListedPoints;
        const uint8_t flags = parameter.GetFlagsA();
        parameter.SetFlagsA(
            uint8_t(listed ? flags | YParameterBase::FlagAutomatable : flags & ~YParameterBase::FlagAutomatable));
      }
    }
    return true;
  }
  const bool had = !Parameters.IsEmpty();
  Parameters.Clear(false, true);
  return had;
}

void YEnvelopeParameters::SetParameterCount(int32_t count, bool shrink) {
  while (Parameters.GetCount() < count) Parameters.Add(std::make_unique<YEnvelopePointParameter>());
  if (shrink)
    while (Parameters.GetCount() > count) Parameters.RemoveAt(Parameters.GetCount() - 1);
}

bool YEnvelopeParameters::AnyParameterLinked(const YAudioPluginBase& plugin) const {
  if (!Envelope || !Envelope->Assignable) return false;
  for (const auto& parameter : Parameters)
    if (plugin.IsParameterLinked(parameter->GetHostIndex())) return true;
  return false;
}

void YEnvelopeParameters::RegisterParameters(YParameterList& list) {
  if (Envelope) Envelope->ParametersAttached = true;
  for (const auto& parameter : Parameters) list.AddParameter(parameter.get(), YString(Name));
}

void YEnvelopeParameters::OnEnvelopeChanged(YValueEventArgs* args) {
  if (!Envelope) return;
  if (Parameters.IsEmpty()) {
    YOptionalLocker lock(Envelope->GetLock());
    Envelope->RefreshCache();
    Envelope->MarkChanged();
    return;
  }
  const int64_t k = args ? args->Value.GetNumber() : -1;
  int32_t first = 0;
  int32_t end = 0;
  if (k < 0) {
    const int32_t points = Envelope->GetPointCount();
    end = ComponentCount * (points < MaximumPoints ? points : MaximumPoints);
  } else if (k * ComponentCount < Parameters.GetCount()) {
    first = int32_t(k) * ComponentCount;
    end = first + ComponentCount;
  }
  for (int32_t i = first; i < end && i < Parameters.GetCount(); ++i) Parameters[i]->SendChange(true, false, true);
}

// ---- values ----

void YEnvelopeParameters::ApplyValue(YEnvelopePoint& point, int32_t p, int32_t index, double x) const {
  if (Parameters.IsEmpty() || index < 0) return;
  const YEnvelope& envelope = *Envelope;
  switch (index % ComponentCount) {
    case ComponentX: {
      if (point.Has(YEnvelopePoint::FixedX | YEnvelopePoint::Locked)) return;
      double number = envelope.MinX + (envelope.MaxX - envelope.MinX) * x;
      // The neighbours always come from the records, also for a cached point.
      if (p > 0) {
        const double low = envelope.GetPoint(p - 1).x + NeighbourGap;
        if (number < low) number = low;
      }
      if (p < envelope.GetPointCount() - 1) {
        const double high = envelope.GetPoint(p + 1).x - NeighbourGap;
        if (number > high) number = high;
      }
      point.x = number;
      return;
    }
    case ComponentY:
      if (point.Has(YEnvelopePoint::FixedY | YEnvelopePoint::Locked)) return;
      point.y = envelope.MinY + (envelope.MaxY - envelope.MinY) * x;
      return;
    case ComponentCurvature:
      if (point.Has(YEnvelopePoint::Locked)) return;
      point.c = 2.0 * x - 1.0;
      return;
    default:
      if (point.Has(YEnvelopePoint::Locked)) return;
      point.SmoothX1 = x;
      point.SmoothX2 = x;
      return;
  }
}

double YEnvelopeParameters::NormalizedOf(const YEnvelopePoint& point, int32_t index) const {
  switch (index % ComponentCount) {
    case ComponentX:
      return PositionIn(point.x, Envelope->MinX, Envelope->MaxX);
    case ComponentY:
      return PositionIn(point.y, Envelope->MinY, Envelope->MaxY);
    case ComponentCurvature:
      return point.c * 0.5 + 0.5;
    default:
      return point.SmoothX1;
  }
}

void YEnvelopeParameters::SetRealtimeValue(int64_t index, double x) {
  if (!IsValidIndex(index)) return;
  const int32_t i = int32_t(index);
  // The audio thread only tries the envelope's lock; a busy lock drops this
  // write, and the next automated value or the commit catches up.
  Envelope->EditCachedPoint(i / ComponentCount, !YNoWaitScope::IsActive(),
                            [&](YEnvelopePoint& cached, const YEnvelope&) {
                              ApplyValue(cached, i / ComponentCount, i, x);
                            });
}

bool YEnvelopeParameters::SetValue(int64_t index, double x) {
  if (!IsValidIndex(index)) return false;
  const int32_t i = int32_t(index);
  YOptionalLocker lock(Envelope->GetLock());
  const int32_t p = i / ComponentCount;
  if (p >= Envelope->GetPointCount()) return false;
  ApplyValue(Envelope->GetPoint(p), p, i, x);
  Envelope->PostChangeDeferred();
  return true;
}

double YEnvelopeParameters::GetRealtimeValue(int64_t index) const {
  if (!IsValidIndex(index)) return 0.0;
  return NormalizedOf(Envelope->GetCachedPoint(int32_t(index) / ComponentCount), int32_t(index));
}

double YEnvelopeParameters::GetValue(int64_t index) const {
  if (!IsValidIndex(index)) return 0.0;
  YOptionalLocker lock(Envelope->GetLock(), true, YLockable::Shared);
  const int32_t p = int32_t(index) / ComponentCount;
  if (p >= Envelope->GetPointCount()) return 0.0;
  return NormalizedOf(Envelope->GetPoint(p), int32_t(index));
}

void YEnvelopeParameters::RefreshCachedPoints(int64_t) {
  if (Envelope) Envelope->RefreshCache();
}

// ---- names and texts ----

YString YEnvelopeParameters::GetParameterName(int64_t index) const {
  if (!IsValidIndex(index)) return YString();
  YFormat format(YString::FromCString(NamePatterns[index % ComponentCount]));
  format << int32_t(index / ComponentCount + 1);
  return format.GetText();
}

YString YEnvelopeParameters::GetValueText(int64_t index) const {
  if (!IsValidIndex(index)) return YString();
  YOptionalLocker lock(Envelope->GetLock(), true, YLockable::Shared);
  const int32_t p = int32_t(index) / ComponentCount;
  if (p >= Envelope->GetPointCount()) return YString();
  const YEnvelopePoint& point = Envelope->GetPoint(p);
  // The curvature reads -100% to 100%.
  if (index % ComponentCount == ComponentCurvature) return FormatPercent(point.c);
  return FormatPercent(NormalizedOf(point, int32_t(index)));
}

YString YEnvelopeParameters::ValueToText(int64_t index, double x) const {
  if (!IsValidIndex(index)) return YString();
  return FormatPercent(index % ComponentCount == ComponentCurvature ? 2.0 * x - 1.0 : x);
}

double YEnvelopeParameters::TextToValue(int64_t index, YTextView text) const {
  if (!IsValidIndex(index)) return 0.0;
  const double typed = ReadDouble(text);
  return index % ComponentCount == ComponentCurvature ? typed * 0.005 + 0.5 : typed * 0.01;
}

// ---- YShapeEnvelopeParameters ----

void YShapeEnvelopeParameters::SetRealtimeValue(int64_t index, double x) {
  YEnvelopeParameters::SetRealtimeValue(index, x);
  if (Generator) Generator->NotifyModel(false);
}
