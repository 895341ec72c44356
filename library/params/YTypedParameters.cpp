#include "params/YTypedParameters.h"

#include <cmath>

#include "core/YRandom.h"
#include "core/YVariant.h"
#include "kernels/KernelTable.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

// The natural exponent to decibels (the inverse of DecibelsToExponent).
constexpr double ExponentToDecibels = 8.685889638065037;
// Continuous numbers this close to their default are not stored.
constexpr double DefaultTolerance = 1e-10;
// Stored frequencies this close to an end of the range snap to it.
constexpr double StoredFrequencySnap = 0.0001;

// A number that is not a number (a broken attribute) takes the minimum.
double Limit(double number, double min, double max) {
  if (!(number >= min)) return min;
  return number > max ? max : number;
}

// Nearest integer of x, halves to the even neighbour, for a number already
// limited to the 32-bit range.
int32_t RoundEven(double x) { return int32_t(std::nearbyint(x)); }

}  // namespace

// ---- YIntParameter ----

void YIntParameter::InitWithDefault(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                                    const YString& description, int32_t number) {
  YParameter::Init(owner, displayName, identifier, description);
  Options = uint8_t((Options & 0x80) | 0x20);
  Value.SetDefault(number);
  Value.SetNumber(number);
}

bool YIntParameter::SetNormalized(double x) {
  const double min = Value.GetMin();
  const double max = Value.GetMax();
  double y = min + (max - min) * x;
  // A position that is not a number gives the maximum.
  y = std::isnan(y) ? max : Limit(y, min, max);
  const int32_t number = RoundEven(y);
  if (number == Value.GetNumber()) return false;
  Value.SetNumber(number);
  PostUpdate();
  return true;
}

double YIntParameter::ToNormalized(int32_t number) const {
  const int32_t min = Value.GetMin();
  const int32_t max = Value.GetMax();
  if (min == max) return 1.0;
  return YValueText::Limit01((double(number) - min) / (double(max) - min));
}

int32_t YIntParameter::GetStepCount() const {
  const int64_t count = int64_t(Value.GetMax()) - Value.GetMin() + 1;
  return count > INT32_MAX ? INT32_MAX : int32_t(count);
}

void YIntParameter::Randomize() {
  if ((Options & Randomisable) == 0) return;
  const int64_t span = int64_t(Value.GetMax()) - Value.GetMin() + 1;
  // An empty range (min above max) has nothing to draw from.
  if (span <= 0) return;
  const uint32_t r = YRandom::Next();
  Value.SetNumber(int32_t(Value.GetMin() + int64_t(r % uint64_t(span))));
}

void YIntParameter::Serialize(const YSettingsArchive& archive, bool baseName) {
  if (!MaySerialize(archive)) return;
  YXmlNode& node = archive.GetNode();
  const YHashedName name(GetArchiveName(archive, baseName));
  if (archive.IsStoring()) {
    if (baseName || Value.GetNumber() != Value.GetDefault()) node.SetAttribute(name, YVariant(Value.GetNumber()));
    return;
  }
  int32_t number = node.HasAttribute(name) ? node.GetAttribute().GetInt() : Value.GetDefault();
  if (number < Value.GetMin()) number = Value.GetMin();
  if (number > Value.GetMax()) number = Value.GetMax();
  Value.GetStore().MarkChanged();
  if (number != Value.GetNumber()) Value.SetNumber(number);
}

void YIntParameter::SerializeValue(const YSettingsArchive& archive, const YString& name, int32_t reference) {
  const YHashedName key(name);
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (Value.GetNumber() != reference) node.SetAttribute(key, YVariant(Value.GetNumber()));
    return;
  }
  Value.SetNumber(node.HasAttribute(key) ? node.GetAttribute().GetInt() : reference);
}

// ---- switches ----

YString YSwitchParameterBase::GetValueText() const { return IsOn() ? YString("On") : YString("Off"); }

YString YSwitchParameterBase::NormalizedToText(double x) const { return x >= 0.5 ? YString("On") : YString("Off"); }

double YSwitchParameterBase::TextToNormalized(YTextView text) const {
  const YString typed = YString::FromView(text);
  if (typed.GetLength() == 1 && typed.CompareNoCaseNoAccents(0, YTextView("0"), 0, 1) == 0) return 0.0;
  return 1.0;
}

bool YSwitchParameterBase::SetSwitch(double x) {
  const bool on = x >= 0.5;
  if (on == IsOn()) return false;
  Store.Put<int8_t>(on ? 1 : 0);
  Store.MarkChanged();
  PostUpdate();
  return true;
}

void YSwitchParameterBase::SetNumberAndDefault(bool on) {
  Default = on ? 1 : 0;
  Store.Get<int8_t>() = int8_t(Default);
  Store.MarkChanged();
}

void YSwitchParameterBase::Serialize(const YSettingsArchive& archive, bool baseName) {
  if (!MaySerialize(archive)) return;
  YXmlNode& node = archive.GetNode();
  const YHashedName name(GetArchiveName(archive, baseName));
  if (archive.IsStoring()) {
    if (baseName || IsOn() != (Default != 0)) node.SetAttribute(name, YVariant(int8_t(IsOn() ? 1 : 0)));
    return;
  }
  const bool on = node.HasAttribute(name) ? node.GetAttribute().GetInt() != 0 : Default != 0;
  Store.MarkChanged();
  Store.Get<int8_t>() = on ? 1 : 0;
}

void YSwitchParameter::Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                            const YString& description, bool defaultOn, int32_t number, bool flag) {
  YParameter::Init(owner, displayName, identifier, description);
  SetFlagsA(uint8_t(GetFlagsA() | FlagImmediate));
  SetNumberAndDefault(defaultOn);
  uint8_t options = uint8_t(Options & 0xf0);
  options |= flag ? 0x01 : 0x04;
  options |= 0x08;
  Options = options;
  Number = number;
  Reserved = 0;
}

bool YSwitchParameter::SetNormalized(double x) {
  if (!SetSwitch(x)) return false;
  NotifyChanged();
  return true;
}

void YSwitchParameter::SerializeValue(const YSettingsArchive& archive, const YString& name, bool reference) {
  const YHashedName key(name);
  YXmlNode& node = archive.GetNode();
  if (archive.IsStoring()) {
    if (IsOn() != reference) node.SetAttribute(key, YVariant(IsOn()));
    return;
  }
  const bool on = node.HasAttribute(key) ? node.GetAttribute().GetBool() : reference;
  Store.Get<int8_t>() = on ? 1 : 0;
  Store.MarkChanged();
}

void YPanelSwitchParameter::PrepareInit(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                                        const YString& description) {
  Panel1 = 0x50;
  Panel2 = uint8_t(Panel2 & 0xc0);
  Panel3 = 0;
  SetFlagsC(uint8_t(GetFlagsC() & ~FlagPanelC1));
  GetPresentation().Byte0 = 2;
  YParameter::Init(owner, displayName, identifier, description);
  SetFlagsA(uint8_t(GetFlagsA() | FlagImmediate));
}

void YPanelSwitchParameter::Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                                 const YString& description, bool flag, bool defaultOn) {
  PrepareInit(owner, displayName, identifier, description);
  Panel2 = uint8_t(Panel2 | PanelHasSwitch);
  if (flag) Panel2 = uint8_t(Panel2 | PanelFlag);
  SetNumberAndDefault(defaultOn);
}

void YPanelSwitchParameter::InitPanel(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                                      const YString& description, bool flag) {
  PrepareInit(owner, displayName, identifier, description);
  if (flag) Panel2 = uint8_t(Panel2 | PanelFlag);
  SetNumberAndDefault(false);
  SetFlagsA(uint8_t(GetFlagsA() | FlagHostHidden));
}

YPanelPresets::~YPanelPresets() = default;

void YPanelSwitchParameter::Serialize(const YSettingsArchive& archive, bool baseName) {
  if (!MaySerialize(archive)) return;
  if ((Storage & (ValueStored | Collapsible)) == 0 && !PresetManager) return;
  YXmlNode& node = archive.GetNode();
  const YString name = GetArchiveName(archive, baseName);
  YString collapsedName = name;
  collapsedName.Append(YTextView("Collapsed"));
  const YHashedName valueKey(name);
  const YHashedName collapsedKey(collapsedName);
  const bool byDefault = (Storage & CollapsedByDefault) != 0;
  if (archive.IsStoring()) {
    if ((Storage & ValueStored) && (baseName || IsOn() != GetDefault())) node.SetAttribute(valueKey, YVariant(IsOn()));
    // Collapsed by default: the expanded state is written too, so that it
    // comes back.
    if ((Storage & Collapsible) && (Collapsed != 0 || byDefault))
      node.SetAttribute(collapsedKey, YVariant(Collapsed != 0));
  } else {
    if (Storage & ValueStored) {
      const bool on = node.HasAttribute(valueKey) ? node.GetAttribute().GetInt() != 0 : GetDefault();
      Store.Get<int8_t>() = on ? 1 : 0;
      Store.MarkChanged();
    }
    // A preset never folds or unfolds the panel.
    const bool preset = (node.GetRoot()->GetFlags() & YXmlNode::PresetDocument) != 0;
    if ((Storage & Collapsible) && !preset)
      Collapsed = (node.HasAttribute(collapsedKey) ? node.GetAttribute().GetInt() != 0 : byDefault) ? 1 : 0;
  }
  if (!PresetManager) return;
  YString itemName = name;
  itemName.Append(YTextView("PresetManager"));
  YXmlNode& item = node.GetOrAddSubItem(itemName);
  PresetManager->StoreCurrentPreset(archive.ForSubItem(item));
  if (item.GetAttributeCount() == 0 && item.GetSubItemCount() == 0) YXmlNode::Delete(&item);
}

void YPanelSwitchParameter::Randomize() {
  if (PresetManager) PresetManager->GenerateRandomSettings();
}

void YPanelSwitchParameter::DetachControl() {
  YParameter::DetachControl();
  SecondControl = nullptr;
}

bool YPanelSwitchParameter::UpdateControl() {
  YControl* control = GetControl();
  const YBoundControlOperations* operations = GetBoundControlOperations();
  if (control == nullptr || operations == nullptr) return false;
  if ((Storage & ValueStored) != 0) operations->SetPanelOn(control, IsOn());
  operations->SetEnabledFlag(control, (GetFlagsB() & FlagEnabled) != 0);
  return operations->SetVisible(control, (GetFlagsE() & FlagVisible) != 0);
}

void YPanelSwitchParameter::RefreshControl() {
  UpdateControl();
  if (PresetManager) PresetManager->UpdatePresetButton();
}

// ---- YSelectionParameter ----

void YSelectionParameter::Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                               const YString& description, int32_t defaultIndex) {
  YParameter::Init(owner, displayName, identifier, description);
  SetFlagsA(uint8_t(GetFlagsA() | FlagImmediate));
  Value.GetStore().Get<int32_t>() = defaultIndex;
  Value.GetStore().MarkChanged();
  Value.Clamp();
  Value.SetDefaultIndex(defaultIndex);
  Value.SetFlags(uint8_t((Value.GetFlags() & ~0x0a) | 0x15));
}

int32_t YSelectionParameter::IndexAt(double x) const {
  const int32_t count = Value.GetCount();
  if (count <= 0) return 0;
  const double k = std::nearbyint(double(count) * x - 0.5);
  if (!(k >= 0.0)) return 0;
  if (k > double(count - 1)) return count - 1;
  return int32_t(k);
}

void YSelectionParameter::SerializeValue(const YSettingsArchive& archive, const YString& name) {
  const YHashedName key(name);
  YXmlNode& node = archive.GetNode();
  const bool byName = (Value.GetFlags() & YSelectionValue::StoredByName) != 0;
  YValueStore& store = Value.GetStore();
  if (archive.IsStoring()) {
    const int32_t index = Value.GetIndex();
    if (index == Value.GetDefaultIndex()) return;
    node.SetAttribute(key, byName ? YVariant(Value.GetItemName(Limit(index))) : YVariant(index));
    return;
  }
  int32_t index = Value.GetDefaultIndex();
  if (node.HasAttribute(key)) {
    const YVariant& stored = node.GetAttribute();
    index = byName ? Value.FindItem(stored.ToString().View()) : stored.GetInt();
  }
  store.Get<int32_t>() = Limit(index);
  store.MarkChanged();
  Value.Clamp();
}

int32_t YSelectionParameter::Limit(int32_t index) const {
  const int32_t count = Value.GetCount();
  if (index >= count) index = count - 1;
  return index < 0 ? 0 : index;
}

double YSelectionParameter::ToNormalized(int32_t index) const {
  const int32_t count = Value.GetCount();
  if (count < 2) return 0.0;
  return double(Limit(index)) / double(count - 1);
}

bool YSelectionParameter::SetNormalized(double x) {
  const int32_t index = IndexAt(x);
  if (index == Value.GetIndex()) return false;
  Value.GetStore().MarkChanged();
  Value.GetStore().Get<int32_t>() = index;
  Value.Clamp();
  PostUpdate();
  return true;
}

void YSelectionParameter::Serialize(const YSettingsArchive& archive, bool baseName) {
  if (!MaySerialize(archive)) return;
  YXmlNode& node = archive.GetNode();
  const bool byName = (Value.GetFlags() & YSelectionValue::StoredByName) != 0;
  YValueStore& store = Value.GetStore();
  if (archive.IsStoring()) {
    const int32_t limited = Limit(Value.GetIndex());
    if (limited != Value.GetIndex()) {
      store.Get<int32_t>() = limited;
      store.MarkChanged();
    }
    if (!baseName && limited == Value.GetDefaultIndex()) return;
    const YHashedName name(GetSettingsName(true, baseName));
    if (byName) {
      node.SetAttribute(name, YVariant(Value.GetItemName(limited)));
    } else {
      node.SetAttribute(name, YVariant(limited));
    }
    return;
  }

  const bool current = archive.HasCurrentNaming();
  const YString settingsName = GetSettingsName(current, baseName);
  const YHashedName name(settingsName);
  int32_t index = Value.GetDefaultIndex();
  bool found = false;
  if (byName) {
    // Old settings kept the item's name under the name followed by "Enum".
    YString nameAttribute = settingsName;
    if (!current) nameAttribute.Append(YTextView(OldNameSuffix));
    const YHashedName key(nameAttribute);
    if (node.HasAttribute(key)) {
      const int32_t item = Value.FindItem(node.GetAttribute().ToString());
      index = item < 0 ? 0 : item;
      found = true;
    }
  }
  if (!found && (!byName || !current) && node.HasAttribute(name)) index = node.GetAttribute().GetInt();
  index = Limit(index);
  store.MarkChanged();
  if (index != Value.GetIndex()) store.Get<int32_t>() = index;
  Value.Clamp();
}

// ---- YContinuousParameter ----

YContinuousParameter::~YContinuousParameter() = default;

void YContinuousParameter::Init(YAudioPluginRoot* owner, const YString& displayName, const YString& identifier,
                                const YString& description) {
  YParameter::Init(owner, displayName, identifier, description);
  SetFlagsA(uint8_t(GetFlagsA() & ~FlagImmediate));
  Options = uint8_t(Options & ~0x07);
  const double number = GetDoubleValue().GetDefault();
  RampStart = number;
  Processing.Get<double>() = number;
  Processing.MarkChanged();
}

void YContinuousParameter::InitRangeLayout(YAudioPluginRoot* owner, const YString& displayName,
                                           const YString& identifier, const YString& description) {
  YParameter::Init(owner, displayName, identifier, description);
  SetFlagsA(uint8_t(GetFlagsA() & ~FlagImmediate));
  YDoubleValue& value = GetDoubleValue();
  value.SetNumber(value.GetDefault());
}

void YContinuousParameter::SetModulation(std::unique_ptr<YParameterModulationBase> modulation) {
  Modulation = std::move(modulation);
  if (Modulation) SetFlagsC(uint8_t(GetFlagsC() | FlagModulatable));
}

double YContinuousParameter::GetModulatedValue(YVoiceModulationContext* voice, int32_t sampleIndex) const {
  if (!IsModulationOn()) return GetProcessingNumber();
  const double x = NumberToNormalized(RampStart);
  return NormalizedToNumber(Modulation->ApplyToValue(x, voice, sampleIndex));
}

void YContinuousParameter::RenderBlock(YVoiceModulationContext* voice, int32_t n, float* out) const {
  if (n <= 0) return;
  const double a = NumberToNormalized(RampStart);
  const double b = NumberToNormalized(GetProcessingNumber());
  const double step = (b - a) / n;
  const bool modulated = IsModulationOn();
  const bool ramp = std::fabs(step) >= 1e-10 && (!modulated || RampOn);
  if (ramp) {
    gKernelTable.RampFloat(out, n, a, step);
  } else {
    const float start = float(a);
    for (int32_t i = 0; i < n; ++i) out[i] = start;
  }
  if (modulated) Modulation->ApplyToBuffer(voice, out, n);
  GetDoubleValue().FromNormalizedArray(out, n);
}

double YContinuousParameter::NormalizedToNumber(double x) const {
  const YDoubleValue& value = GetDoubleValue();
  return value.GetMin() + (value.GetMax() - value.GetMin()) * value.CurveFromNormalized(x);
}

double YContinuousParameter::NumberToNormalized(double number) const {
  const YDoubleValue& value = GetDoubleValue();
  const double range = value.GetMax() - value.GetMin();
  if (range == 0.0) return 0.0;
  return value.CurveToNormalized(YValueText::Limit01((number - value.GetMin()) / range));
}

void YContinuousParameter::SetProcessingNormalized(double x) {
  Processing.Get<double>() = NormalizedToNumber(x);
  Processing.MarkChanged();
  NotifyChanged();
}

bool YContinuousParameter::SetNormalized(double x) {
  YDoubleValue& value = GetDoubleValue();
  return WriteNormalizedNumber(value, value.FromNormalized(x));
}

double YContinuousParameter::GetNormalized() const {
  const YDoubleValue& value = GetDoubleValue();
  if (value.GetMax() == value.GetMin()) return 0.0;
  return value.ToNormalized(value.GetNumber());
}

double YContinuousParameter::GetDefaultNormalized() const {
  const YDoubleValue& value = GetDoubleValue();
  if (value.GetMax() == value.GetMin()) return 0.0;
  return value.ToNormalized(value.GetDefault());
}

void YContinuousParameter::CommitProcessingValue() {
  const double number = GetNumber();
  Processing.Get<double>() = number;
  Processing.MarkChanged();
  SetRampStart(number);
}

void YContinuousParameter::WriteBoth(double number) {
  YDoubleValue& value = GetDoubleValue();
  value.SetNumber(number);
  Processing.Get<double>() = number;
  Processing.MarkChanged();
}

bool YContinuousParameter::GetRamp(int32_t, double& start, double& step, double) {
  start = 0.0;
  step = 0.0;
  return false;
}

void YContinuousParameter::Serialize(const YSettingsArchive& archive, bool baseName) {
  if (!MaySerialize(archive)) return;
  YXmlNode& node = archive.GetNode();
  const YDoubleValue& value = GetDoubleValue();
  const YHashedName name(GetArchiveName(archive, baseName));
  if (archive.IsStoring()) {
    if (baseName || std::fabs(value.GetNumber() - value.GetDefault()) >= DefaultTolerance) {
      node.SetAttribute(name, YVariant(ToStored(value.GetNumber())));
    }
  } else {
    double number = node.HasAttribute(name) ? FromStored(node.GetAttribute().GetDouble()) : value.GetDefault();
    number = Limit(number, value.GetMin(), value.GetMax());
    WriteBoth(number);
  }
  SerializeModulationAfter(archive, baseName);
}

void YContinuousParameter::StoreValue(const YSettingsArchive& archive) {
  const YString4& identifier = GetIdentifier();
  SerializeValue(archive, YString::FromString4(identifier.IsEmpty() ? DisplayName : identifier),
                 GetDoubleValue().GetDefault());
}

void YContinuousParameter::SerializeValue(const YSettingsArchive& archive, const YString& attribute,
                                          double reference) {
  const YHashedName name(attribute);
  YXmlNode& node = archive.GetNode();
  const YDoubleValue& value = GetDoubleValue();
  if (archive.IsStoring()) {
    if (std::fabs(value.GetNumber() - reference) >= DefaultTolerance) {
      node.SetAttribute(name, YVariant(ToStored(value.GetNumber())));
    }
    return;
  }
  const double number = node.HasAttribute(name) ? FromStored(node.GetAttribute().GetDouble()) : reference;
  WriteBoth(Limit(number, value.GetMin(), value.GetMax()));
}

void YContinuousParameter::ResetToDefault() {
  const YDoubleValue& value = GetDoubleValue();
  WriteBoth(Limit(value.GetDefault(), value.GetMin(), value.GetMax()));
}

bool YContinuousParameter::ApplyDecibelFactor(double factor) {
  const YDoubleValue& value = GetDoubleValue();
  WriteBoth(Limit(value.GetNumber() + std::log(factor) * ExponentToDecibels, value.GetMin(), value.GetMax()));
  return true;
}

bool YContinuousParameter::ApplySquareRootFactor(double factor) {
  const YDoubleValue& value = GetDoubleValue();
  WriteBoth(Limit(std::sqrt(factor) * std::fabs(value.GetNumber()), value.GetMin(), value.GetMax()));
  return true;
}

void YContinuousParameter::KeepExponential(double exponent) {
  KeptExponential = std::exp(exponent);
  KeptExponent = exponent;
}

// ---- concrete continuous classes ----

YGainParameter::YGainParameter(const YValueStore& store, double min, double max, const YValueStore& processing)
    : YContinuousParameterOf(store, min, max, processing) {
  Value.InitDecibels(store, min, max);
}

YTimeOffSquareParameter::YTimeOffSquareParameter(const YValueStore& store, double min, double max,
                                                 const YValueStore& processing)
    : YContinuousParameterOf(store, min, max, processing) {
  Value.SetOffText("Peak");
}

template <class V>
double YFrequencyParameterOf<V>::ToStored(double number) const {
  return LogStored ? std::log10(number) : number;
}

template <class V>
double YFrequencyParameterOf<V>::FromStored(double stored) const {
  if (!LogStored) return stored;
  const double min = this->Value.GetMin();
  const double max = this->Value.GetMax();
  const double number = std::pow(10.0, stored);
  if (number < min + StoredFrequencySnap) return min;
  if (number > max - StoredFrequencySnap) return max;
  return number;
}

template <class V>
double YFrequencyParameterOf<V>::NormalizedToNumber(double x) const {
  const double lnMin = std::log(this->Value.GetMin());
  const double lnMax = std::log(this->Value.GetMax());
  return std::exp(lnMin + x * (lnMax - lnMin));
}

template <class V>
double YFrequencyParameterOf<V>::NumberToNormalized(double number) const {
  const double min = this->Value.GetMin();
  const double max = this->Value.GetMax();
  if (!(max > min) || !(min > 0.0)) return 0.0;
  const double lnMin = std::log(min);
  return YValueText::Limit01((std::log(number > min ? number : min) - lnMin) / (std::log(max) - lnMin));
}

template class YFrequencyParameterOf<YFrequencyOffValue>;
template class YFrequencyParameterOf<YFrequencyOffMaxValue>;
template class YFrequencyParameterOf<YFrequencyValue>;
