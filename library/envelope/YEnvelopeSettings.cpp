// The settings form of envelopes and their points: the envelope's attributes,
// the short "ENVPRESET" form of two-point straight envelopes, and one "Point"
// element per control point. One function per class serves both directions.

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YVariant.h"
#include "envelope/YEnvelope.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YSettingsValues.h"
#include "system/YXmlNode.h"

namespace {

struct Keys {
  // Envelope element.
  YHashedName Assignable = YHashedName::FromAscii("Assignable");
  YHashedName EnvPreset = YHashedName::FromAscii("ENVPRESET");
  YHashedName DrawingMode = YHashedName::FromAscii("DrawingMode");
  YHashedName SnapToGridX = YHashedName::FromAscii("SnapToGridX");
  YHashedName SnapToGridY = YHashedName::FromAscii("SnapToGridY");
  YHashedName OverrideUnitsX = YHashedName::FromAscii("OverrideUnitsX");
  YHashedName OverrideUnitsY = YHashedName::FromAscii("OverrideUnitsY");
  // The ranges a preset file was saved in (matched without case, so the
  // editor's "minx" ... "maxy" are found too).
  YHashedName MinX = YHashedName::FromAscii("MinX");
  YHashedName MaxX = YHashedName::FromAscii("MaxX");
  YHashedName MinY = YHashedName::FromAscii("MinY");
  YHashedName MaxY = YHashedName::FromAscii("MaxY");
  // Point element.
  YHashedName X = YHashedName::FromAscii("x");
  YHashedName Y = YHashedName::FromAscii("y");
  YHashedName C = YHashedName::FromAscii("c");
  YHashedName Cx = YHashedName::FromAscii("cx");
  YHashedName Type = YHashedName::FromAscii("Type");
  YHashedName FlagsB = YHashedName::FromAscii("FlagsB");
  YHashedName Flags = YHashedName::FromAscii("Flags");
  YHashedName Fixed = YHashedName::FromAscii("fixed");
  YHashedName SmoothingType = YHashedName::FromAscii("SmoothingType");
  YHashedName SmoothX1 = YHashedName::FromAscii("SmoothX1");
  YHashedName SmoothX2 = YHashedName::FromAscii("SmoothX2");
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

const YString PointElement("Point");

using YSettingsValues::ReadBool;
using YSettingsValues::ReadInt;
using YSettingsValues::ReadNumber;
using YSettingsValues::WriteNumber;
using YSettingsValues::WriteThreshold;

// How close the ends of a two-point envelope must lie to qualify for the
// short form.
constexpr double ShortFormTolerance = 1e-8;

// Older documents: "Flags" lacked the integral-curvature bit, "fixed" carried
// only the pinning bits.
constexpr uint8_t AddedToOldFlags = YEnvelopePoint::IntegralCurvature;
constexpr uint8_t AddedToFixed = YEnvelopePoint::LockSides | YEnvelopePoint::Proportional;

// Without a stored type, a straight segment is "Mode 2" and a curved one
// "Mode 3".
int32_t DefaultTypeFor(double c) {
  return std::fabs(c) < WriteThreshold ? YEnvelopePoint::TypeMode2 : YEnvelopePoint::TypeMode3;
}

bool Within(double a, double b, double tolerance) { return std::fabs(a - b) < tolerance; }

// The short-form code of one end's y: 0 the bottom, 2 the top, 1 the middle
// of the Y range, tried in that order; -1 for any other value.
int32_t ShortFormLevel(const YEnvelope& envelope, double y) {
  if (Within(y, envelope.MinY, ShortFormTolerance)) return 0;
  if (Within(y, envelope.MaxY, ShortFormTolerance)) return 2;
  if (Within(y, (envelope.MinY + envelope.MaxY) / 2.0, ShortFormTolerance)) return 1;
  return -1;
}

double ShortFormValue(const YEnvelope& envelope, int32_t level) {
  switch (level) {
    case 0:
      return envelope.MinY;
    case 2:
      return envelope.MaxY;
    default:
      return (envelope.MinY + envelope.MaxY) / 2.0;  // 1, and 3 from older files
  }
}

bool HasNoSmoothing(const YEnvelopePoint& point) {
  return std::fabs(point.SmoothX1) < WriteThreshold && std::fabs(point.SmoothX2) < WriteThreshold &&
         point.SmoothingType == YEnvelopePoint::SmoothingNormal;
}

// The "ENVPRESET" code of a two-point straight envelope with default editor
// settings whose ends lie at the bottom, middle or top of the ranges; -1 when
// the envelope needs the full form.
int32_t ShortFormCode(const YEnvelope& envelope) {
  if (envelope.GetPointCount() != 2) return -1;
  if (envelope.DrawingMode || envelope.SnapToGridX || envelope.SnapToGridY || envelope.OverrideUnitsX != 0 ||
      envelope.OverrideUnitsY != 0)
    return -1;
  const YEnvelopePoint& first = envelope.GetPoint(0);
  const YEnvelopePoint& second = envelope.GetPoint(1);
  if (!Within(first.x, envelope.MinX, ShortFormTolerance) || !Within(second.x, envelope.MaxX, ShortFormTolerance))
    return -1;
  constexpr uint8_t firstBits = YEnvelopePoint::IntegralCurvature | YEnvelopePoint::Proportional;
  if (std::fabs(first.cx) >= WriteThreshold || std::fabs(first.c) >= WriteThreshold || !HasNoSmoothing(first) ||
      first.Type != YEnvelopePoint::TypeMode2 || (first.Flags & firstBits) != firstBits)
    return -1;
  if (!HasNoSmoothing(second) || !second.Has(YEnvelopePoint::Proportional)) return -1;
  const int32_t start = ShortFormLevel(envelope, first.y);
  const int32_t end = ShortFormLevel(envelope, second.y);
  if (start < 0 || end < 0) return -1;
  return start + 4 * end;
}

// Maps positions from a stored range onto the current one. A stored range of
// no width (or one that gives no finite scale) leaves that axis alone.
template <typename Field>
void RescaleAxis(YEnvelope& envelope, double storedMin, double storedMax, double min, double max, Field field) {
  const double storedWidth = storedMax - storedMin;
  const double width = max - min;
  if (!std::isfinite(width / storedWidth)) return;
  for (int32_t i = 0; i < envelope.GetPointCount(); ++i) {
    double& value = field(envelope.GetPoint(i));
    value = (value - storedMin) * width / storedWidth + min;
  }
}

// Preset files carry the ranges they were saved in; their points are mapped
// onto the envelope's own ranges.
void RescaleFromStoredRanges(const YXmlNode& node, YEnvelope& envelope) {
  const Keys& keys = GetKeys();
  RescaleAxis(envelope, ReadNumber(node, keys.MinX, envelope.MinX), ReadNumber(node, keys.MaxX, envelope.MaxX),
              envelope.MinX, envelope.MaxX, [](YEnvelopePoint& point) -> double& { return point.x; });
  RescaleAxis(envelope, ReadNumber(node, keys.MinY, envelope.MinY), ReadNumber(node, keys.MaxY, envelope.MaxY),
              envelope.MinY, envelope.MaxY, [](YEnvelopePoint& point) -> double& { return point.y; });
}

// Neighbours at one place that agree in their pinning are one point saved
// twice.
bool Coincide(const YEnvelopePoint& a, const YEnvelopePoint& b) {
  constexpr uint8_t pins = YEnvelopePoint::FixedX | YEnvelopePoint::FixedY;
  return std::fabs(a.x - b.x) < WriteThreshold && std::fabs(a.y - b.y) < WriteThreshold &&
         (a.Flags & pins) == (b.Flags & pins);
}

}  // namespace

// ---- point ----

void YEnvelopePoint::Serialize(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const Keys& keys = GetKeys();
  if (archive.IsStoring()) {
    WriteNumber(node, keys.X, x);
    WriteNumber(node, keys.Y, y);
    WriteNumber(node, keys.C, c);
    WriteNumber(node, keys.Cx, cx);
    if (Type != DefaultTypeFor(c))
      node.SetAttribute(keys.Type, YVariant(YString::FromCString(EnvelopePointTypeName(Type))));
    node.SetAttribute(keys.FlagsB, YVariant(int8_t(Flags)));
    if (SmoothingType != SmoothingNormal) {
      const char* name = EnvelopeSmoothingTypeKeywords().GetKeyword(SmoothingType);
      node.SetAttribute(keys.SmoothingType, YVariant(YString::FromCString(name)));
    }
    // One width serves both sides; saving brings the right side in line.
    if (Has(LockSides) && SmoothX2 != SmoothX1) SmoothX2 = SmoothX1;
    WriteNumber(node, keys.SmoothX1, SmoothX1);
    if (!Has(LockSides)) WriteNumber(node, keys.SmoothX2, SmoothX2);
    return;
  }

  x = ReadNumber(node, keys.X, 0.0);
  y = ReadNumber(node, keys.Y, 0.0);
  c = std::clamp(ReadNumber(node, keys.C, 0.0), -1.0, 1.0);
  cx = std::clamp(ReadNumber(node, keys.Cx, 0.0), -1.0, 1.0);
  Type = DefaultTypeFor(c);
  if (node.HasAttribute(keys.Type)) {
    // Looked up as text: a number or an unknown name gives "Mode 2".
    const int32_t found = FindEnvelopePointType(node.GetAttribute().ToString().View());
    Type = found >= 0 ? found : TypeMode2;
  }
  if (node.HasAttribute(keys.FlagsB)) {
    Flags = uint8_t(node.GetAttribute().GetInt() & 0xFF);
  } else if (node.HasAttribute(keys.Flags)) {
    Flags = uint8_t((node.GetAttribute().GetInt() & 0xFF) | AddedToOldFlags);
  } else {
    Flags = uint8_t((ReadInt(node, keys.Fixed, 0) & 0xFF) | AddedToFixed);
  }
  SmoothingType = SmoothingNormal;
  if (node.HasAttribute(keys.SmoothingType) &&
      EnvelopeSmoothingTypeKeywords().Find(node.GetAttribute().ToString().View()) == SmoothingFaster)
    SmoothingType = SmoothingFaster;
  SmoothX1 = ReadNumber(node, keys.SmoothX1, 0.0);
  SmoothX2 = Has(LockSides) ? SmoothX1 : ReadNumber(node, keys.SmoothX2, 0.0);
}

// ---- envelope ----

void YEnvelope::SerializePoints(const YSettingsArchive& archive, YEnvelope& envelope, const YString& name,
                                bool replace) {
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    for (const auto& point : envelope.Points) point->Serialize(archive.ForSubItem(node.AddSubItem(name)));
    return;
  }
  if (replace) envelope.DeleteAllPoints();
  YXmlSubItemIterator element(node, name);
  while (element.Next()) {
    auto point = std::make_unique<YEnvelopePoint>();
    point->Serialize(archive.ForSubItem(*element.GetCurrent()));
    envelope.Points.Add(std::move(point));
  }
  envelope.TakeEditSerial();
}

void YEnvelope::Serialize(const YSettingsArchive& archive, bool validate) {
  YXmlNode& node = archive.GetNode();
  const Keys& keys = GetKeys();
  if (archive.IsStoring()) {
    YOptionalLocker lock(Lock, true, YLockable::Shared);
    if (!Assignable) node.SetAttribute(keys.Assignable, YVariant(int8_t(0)));
    if (const int32_t code = ShortFormCode(*this); code >= 0) {
      node.SetAttribute(keys.EnvPreset, YVariant(code));
      return;
    }
    if (DrawingMode) node.SetAttribute(keys.DrawingMode, YVariant(int8_t(1)));
    if (SnapToGridX) node.SetAttribute(keys.SnapToGridX, YVariant(int8_t(1)));
    if (SnapToGridY) node.SetAttribute(keys.SnapToGridY, YVariant(int8_t(1)));
    if (OverrideUnitsX != 0) node.SetAttribute(keys.OverrideUnitsX, YVariant(OverrideUnitsX));
    if (OverrideUnitsY != 0) node.SetAttribute(keys.OverrideUnitsY, YVariant(OverrideUnitsY));
    SerializePoints(archive, *this, PointElement, true);
    return;
  }

  YOptionalLocker lock(Lock, true, YLockable::Exclusive);
  Assignable = ReadBool(node, keys.Assignable, true);
  if (node.HasAttribute(keys.EnvPreset)) {
    const int32_t code = node.GetAttribute().GetInt();
    const double yStart = ShortFormValue(*this, code & 3);
    const double yEnd = ShortFormValue(*this, (code >> 2) & 3);
    DeleteAllPoints();
    MarkChanged();
    Reset(yStart, yEnd);
    DrawingMode = false;
    SnapToGridX = false;
    SnapToGridY = false;
    OverrideUnitsX = 0;
    OverrideUnitsY = 0;
  } else {
    DrawingMode = ReadBool(node, keys.DrawingMode, false);
    SnapToGridX = ReadBool(node, keys.SnapToGridX, false);
    SnapToGridY = ReadBool(node, keys.SnapToGridY, false);
    OverrideUnitsX = ReadInt(node, keys.OverrideUnitsX, 0);
    OverrideUnitsY = ReadInt(node, keys.OverrideUnitsY, 0);
    SerializePoints(archive, *this, PointElement, true);
    if ((node.GetRoot()->GetFlags() & YXmlNode::PresetDocument) != 0) RescaleFromStoredRanges(node, *this);
  }
  if (validate) {
    NormalizePoints();
    RefreshCache();
    MarkChanged();
  }
  // While point parameters are attached the count must stay as stored: the
  // parameters address points by index.
  if (!ParametersAttached) {
    for (int32_t i = 0; i + 1 < GetPointCount(); ++i) {
      while (i + 1 < GetPointCount() && Coincide(GetPoint(i), GetPoint(i + 1))) RemovePoint(i + 1, false, true);
    }
  }
  MarkChanged();
}
