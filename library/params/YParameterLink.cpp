#include "params/YParameterLink.h"

#include <algorithm>
#include <cmath>

#include "core/YVariant.h"
#include "params/YLinkArray.h"
#include "params/YLinkOwner.h"
#include "core/YLocker.h"
#include "core/YNoWaitScope.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// The defaults the link element is written against, and what a missing key
// loads; a new link starts elsewhere (Value 0, mode 4).
constexpr double StoredValueDefault = 0.5;
constexpr double StoredMaxValueDefault = 1.0;
constexpr double StoredRangeDefault = 1.0;
constexpr double WriteTolerance = 1e-10;
constexpr double NoBackup = -1.0;

struct Keys {
  YHashedName ParameterEnabled{YString("ParameterEnabled")};
  YHashedName ParameterName{YString("ParameterName")};
  YHashedName Name{YString("Name")};
  YHashedName FullRange{YString("FullRange")};
  YHashedName Invert{YString("Invert")};
  YHashedName UseFirstRange{YString("UseFirstRange")};
  YHashedName ExpressionEnabled{YString("ParameterExpressionEnabled")};
  YHashedName ExpressionPostProcess{YString("ParameterExpressionPostProcess")};
  YHashedName Expression{YString("ParameterExpression")};
  YHashedName ShapeEnabled{YString("ShapeEnabled")};
  YHashedName ValueBackup{YString("ValueBackup")};
};

const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

constexpr char ShapeElement[] = "Shape";

double Limit01(double x) { return std::clamp(x, 0.0, 1.0); }

bool ReadFlag(const YXmlNode& node, const YHashedName& key, bool fallback) {
  return node.HasAttribute(key) ? node.GetAttribute().GetBool() : fallback;
}

void WriteFlag(YXmlNode& node, const YHashedName& key, bool on) {
  if (on) node.SetAttribute(key, YVariant(int8_t(1)));
}

// A range parameter under the settings name it reports itself: written when
// it differs from the stored default, read limited to its range (a missing
// or non-finite number loads the stored default).
void SerializeRange(const YSettingsArchive& archive, YContinuousParameter& parameter, double storedDefault) {
  YXmlNode& node = archive.GetNode();
  YDoubleValue& value = parameter.GetDoubleValue();
  const YHashedName key(parameter.GetSettingsName(archive.IsStoring() || archive.HasCurrentNaming(), false));
  if (archive.IsStoring()) {
    if (std::fabs(value.GetNumber() - storedDefault) >= WriteTolerance) {
      node.SetAttribute(key, YVariant(value.GetNumber()));
    }
    return;
  }
  double number = storedDefault;
  if (node.HasAttribute(key)) {
    const double stored = node.GetAttribute().GetDouble();
    if (std::isfinite(stored)) number = stored;
  }
  value.SetNumber(std::clamp(number, value.GetMin(), value.GetMax()));
  parameter.CommitProcessingValue();
}

}  // namespace

std::atomic<uint64_t> YLinkEdits::Count{1};

// ---- construction ----

YParameterLink::YParameterLink(YLinkOwner* owner)
    : Owner(owner),
      Value(owner, &TargetIndex, &ValueNumber),
      MaxValue(owner, &TargetIndex, &MaxValueNumber),
      Range(YValueStore::Bind(RangeNumber), 0.0, 1.0) {
  // Marked changed, as a store of the parameter's own starts.
  Range.GetTypedValue().GetStore().MarkChanged();
  Value.Init(nullptr, YString("Value"), YString(), YString());
  MaxValue.Init(nullptr, YString("MaxValue"), YString(), YString());
  Range.Init(nullptr, YString("Range"), YString(), YString());
}

YParameterLink::~YParameterLink() = default;

YMultiParameterLink::YMultiParameterLink(YLinkOwner* owner) : YParameterLink(owner) {
  std::fill(std::begin(BankValues), std::end(BankValues), 0.5);
}

void YParameterLink::SetOwner(YLinkOwner* owner) {
  Owner = owner;
  Value.SetOwner(owner);
  MaxValue.SetOwner(owner);
}

void YParameterLink::SetSourceLock(YLockable* lock) {
  Value.SetLock(lock);
  MaxValue.SetLock(lock);
}

bool YParameterLink::ResolveTarget() {
  if (TargetName.IsEmpty()) {
    // No name, no target: index 0 would be a real parameter that the link
    // drives as soon as someone enables it again.
    ParameterEnabled = false;
    TargetIndex = NoTarget;
    return false;
  }
  TargetIndex = Owner != nullptr ? Owner->ResolveLinkTargetName(TargetName) : NoTarget;
  return true;
}

// ---- settings ----

void YParameterLink::Serialize(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const Keys& keys = GetKeys();
  if (archive.IsStoring()) {
    if (!ParameterEnabled) node.SetAttribute(keys.ParameterEnabled, YVariant(int8_t(0)));
    node.SetAttribute(keys.ParameterName, YVariant(TargetName));
    if (!DisplayName.IsEmpty()) node.SetAttribute(keys.Name, YVariant(DisplayName));
    SerializeRange(archive, Value, StoredValueDefault);
    SerializeRange(archive, MaxValue, StoredMaxValueDefault);
    SerializeRange(archive, Range, StoredRangeDefault);
    node.SetAttribute(keys.FullRange, YVariant(RangeMode));
    WriteFlag(node, keys.Invert, Invert);
    WriteFlag(node, keys.UseFirstRange, UseFirstRange);
    WriteFlag(node, keys.ExpressionEnabled, ExpressionEnabled);
    WriteFlag(node, keys.ExpressionPostProcess, ExpressionPostProcess);
    if (!(ExpressionText == YTextView(DefaultExpression)))
      node.SetAttribute(keys.Expression, YVariant(ExpressionText));
    WriteFlag(node, keys.ShapeEnabled, ShapeEnabled);
    if (ShapeEnabled) GetShape().Serialize(archive.ForSubItem(node.AddSubItem(YString(ShapeElement))), false);
    return;
  }

  ParameterEnabled = ReadFlag(node, keys.ParameterEnabled, true);
  TargetName = node.HasAttribute(keys.ParameterName) ? node.GetAttribute().ToString() : YString();
  if (!ResolveTarget()) return;
  DisplayName = node.HasAttribute(keys.Name) ? node.GetAttribute().ToString() : YString();
  SerializeRange(archive, Value, StoredValueDefault);
  SerializeRange(archive, MaxValue, StoredMaxValueDefault);
  SerializeRange(archive, Range, StoredRangeDefault);
  RangeMode = node.HasAttribute(keys.FullRange) ? node.GetAttribute().GetInt() : ModeCentredShrinking;
  Invert = ReadFlag(node, keys.Invert, false);
  UseFirstRange = ReadFlag(node, keys.UseFirstRange, false);
  ExpressionEnabled = ReadFlag(node, keys.ExpressionEnabled, false);
  ExpressionPostProcess = ReadFlag(node, keys.ExpressionPostProcess, false);
  ExpressionText = node.HasAttribute(keys.Expression) ? node.GetAttribute().ToString() : YString(DefaultExpression);
  if (node.HasSubItem(YString(ShapeElement))) {
    YXmlNode& shape = node.GetSubItem();
    // The shape is made and loaded before its switch turns it on.
    if (ReadFlag(node, keys.ShapeEnabled, false)) {
      GetShape().Serialize(archive.ForSubItem(shape), true);
      ShapeCurve.Build(GetShape());
      ShapeEnabled = true;
    } else {
      ShapeEnabled = false;
    }
  }
  if (ExpressionEnabled) CompileExpression(false);
}

void YParameterLink::SerializeWithBackup(const YSettingsArchive& archive) {
  Serialize(archive);
  YXmlNode& node = archive.GetNode();
  const YHashedName& key = GetKeys().ValueBackup;
  if (archive.IsStoring()) {
    if (std::fabs(ValueBackup - NoBackup) >= WriteTolerance) node.SetAttribute(key, YVariant(ValueBackup));
    return;
  }
  ValueBackup = node.HasAttribute(key) ? node.GetAttribute().GetDouble() : NoBackup;
}

// ---- mapping ----

double YParameterLink::MapRange(double s, int32_t mode, double h, double r, double m, bool invert) {
  return MapRangeInline(s, mode, h, r, m, invert);
}

namespace {

// The bodies of Map and GetRangeSource, inline where the value pipeline runs
// them: the library is position-independent, so a call to the exported
// members stays a call even from this file.
[[gnu::always_inline]] inline double MapWithRanges(double s, const YParameterLink& ranges, bool invert) {
  // The range parameters' numbers, kept in the link's head.
  return YParameterLink::MapRangeInline(s, ranges.RangeMode, YParameterLink::GetRangeNumber(ranges.ValueNumber),
                                        YParameterLink::GetRangeNumber(ranges.RangeNumber),
                                        YParameterLink::GetRangeNumber(ranges.MaxValueNumber), invert);
}

[[gnu::always_inline]] inline const YParameterLink& RangeSourceOf(const YParameterLink& link,
                                                                  const YLinkArray& links) {
  if (!link.UseFirstRange || links.GetCount() == 0) return link;
  const YParameterLink* first = links.GetData()[0];
  return first != nullptr ? *first : link;
}

}  // namespace

double YParameterLink::Map(double s, const YParameterLink& ranges) const { return MapWithRanges(s, ranges, Invert); }

const YParameterLink& YParameterLink::GetRangeSource(const YLinkArray& links) const {
  return RangeSourceOf(*this, links);
}

bool YParameterLink::RunExpression(double& s, const YLinkArray& links) {
  // Only tried on a no-wait path.
  const YNoWaitScope::Locker lock(&LinkLock);
  if (!lock.IsHeld()) return false;
  if (Expression == nullptr || !Expression->IsValid()) return true;
  RefreshExpressionVariables(links);
  s = Expression->Evaluate(s);
  return true;
}

bool YParameterLink::ComputeShapedValue(double s, const YLinkArray& links, double& result) {
  if (ShapeEnabled) s = ShapeCurve.GetValue(s);
  // The expression's step only where the link has one enabled.
  if (!ExpressionPostProcess) {
    if (ExpressionEnabled && !RunExpression(s, links)) return false;
    s = Limit01(s);
  }
  s = MapWithRanges(s, RangeSourceOf(*this, links), Invert);
  if (ExpressionPostProcess && ExpressionEnabled && !RunExpression(s, links)) return false;
  result = Limit01(s);
  return true;
}

bool YParameterLink::ApplyValue(double s, const YLinkArray& links) {
  YParameter* target = GetTargetParameter();
  if (target == nullptr) return false;
  double value = 0.0;
  if (!ComputeValue(s, links, value)) return false;
  if (!target->SetNormalized(value)) return false;
  target->SetProcessingNormalized(target->GetNormalized());
  return true;
}

// ---- expression ----

void YParameterLink::CompileExpression(bool lockHeld) {
  const YOptionalLocker lock(lockHeld ? nullptr : &LinkLock);
  if (Expression == nullptr) {
    Expression = std::make_unique<YLinkExpression>();
  } else if (!Expression->IsDifferentText(ExpressionText)) {
    return;
  }
  Expression->Compile(ExpressionText);
}

void YParameterLink::RefreshExpressionVariables(const YLinkArray& links) {
  if (Expression == nullptr) return;
  const int32_t multiParameters = Owner != nullptr ? Owner->GetMultiParameterCount() : 0;
  for (YLinkExpressionReference& reference : Expression->GetReferences()) {
    reference.Value = 0.0;
    const int32_t index = reference.Index;
    if (reference.Kind == YLinkExpressionReference::MultiParameterReference) {
      if (index >= 0 && index < multiParameters) reference.Value = Owner->GetMultiParameterValue(index);
    } else if (index >= 0 && index < links.GetCount()) {
      const YParameterLink* link = links.GetData()[index];
      if (const YParameter* target = link != nullptr ? link->GetTargetParameter() : nullptr) {
        reference.Value = target->GetNormalized();
      }
    }
  }
}

void YParameterLink::UpdateExpressionVariables(int32_t sourceIndex, bool add) {
  if (Owner == nullptr) return;
  const YLocker lock(&LinkLock);
  const int32_t multiParameters = Owner->GetMultiParameterCount();
  if (Expression != nullptr) {
    for (const YLinkExpressionReference& reference : Expression->GetReferences()) {
      if (reference.Kind == YLinkExpressionReference::MultiParameterReference && reference.Index >= 0 &&
          reference.Index < multiParameters) {
        Owner->UpdateMultiParameterDependents(reference.Index, sourceIndex, add);
      }
    }
  }
  // A link aimed at a multiparameter's "Value" (the first entries of the
  // list) makes that multiparameter a dependent as well.
  const int32_t target = TargetName.IsEmpty() ? NoTarget : Owner->ResolveLinkTargetName(TargetName);
  if (target >= 0 && target < multiParameters) Owner->UpdateMultiParameterDependents(target, sourceIndex, add);
}
