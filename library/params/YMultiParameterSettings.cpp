// YMultiParameter: its element of the plug-in's settings ("MultiParameter"
// followed by its index), its links as "Parameter" sub-elements with their
// bank values, the value kept in presets and snapshots, and the activity
// test that decides whether the element is written at all.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/YColorConversion.h"
#include "core/YKeywordTable.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "kernels/KernelTable.h"
#include "params/YLinkOwner.h"
#include "params/YMultiParameter.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double Tolerance = 1e-10;
constexpr double StoredSpeedDefault = 0.2;
constexpr double DefaultXYRatioPower = 3.0;
constexpr double DefaultBankValuePower = 1.0;
constexpr double UnsetBankValue = 0.5;
constexpr char BankNameKey[] = "BankName";
constexpr char BankNameCheckKey[] = "BankNameCheck";
constexpr char LegacyBigXYPad[] = "XY-pad big";
constexpr int32_t LegacyBigXYPadLength = 10;
constexpr int32_t EditorModeNormal = 0;
constexpr int32_t EditorModeBig = 1;
constexpr int32_t EditorModeCheckBoxes = 9;
constexpr int32_t EditorModeXYPad1 = 18;
constexpr int32_t EditorModeXYPad3 = 20;
constexpr int32_t EditorModeSpacer = 22;
constexpr int32_t PresetValueDecimals = 10;

void Trim(YString& text) {
  text.TrimLeft();
  text.TrimRight();
}

bool HasBanks(int32_t mode) { return mode == YMultiParameter::ModeBanks || mode == YMultiParameter::ModeMeter; }

bool StartsWithNoCase(const YString& text, const char* prefix) {
  const auto length = int32_t(std::strlen(prefix));
  return text.GetLength() >= length && text.CompareNoCaseNoAccents(0, YTextView(prefix, length), 0, length) == 0;
}

// A name followed by a decimal number ("BankName3").
YString NumberedKey(const char* name, int64_t number) {
  return NumberedName(YTextView(name, int32_t(std::strlen(name))), number);
}

// One direction of the element: each call writes the key (when its
// condition holds) or reads it (the default when it is missing).
class SettingsIO {
 public:
  explicit SettingsIO(const YSettingsArchive& archive) : Archive(archive), Node(archive.GetNode()) {}

  bool Storing() const { return Archive.IsStoring(); }
  bool Has(const char* key) const { return Node.HasAttribute(YHashedName::FromAscii(key)); }
  const YVariant& Get() const { return Node.GetAttribute(); }
  void Set(const char* key, const YVariant& value) const { Node.SetAttribute(YHashedName::FromAscii(key), value); }

  // A boolean written as a number when it differs from fallback.
  void Flag(const char* key, bool& field, bool fallback) const {
    if (Storing()) {
      if (field != fallback) Set(key, YVariant(int8_t(field ? 1 : 0)));
      return;
    }
    field = Has(key) ? Get().GetBool() : fallback;
  }
  // A text written when not empty, trimmed after loading and saving.
  void Text(const char* key, YString& field) const {
    if (Storing()) {
      Trim(field);
      if (!field.IsEmpty()) Set(key, YVariant(field));
      return;
    }
    field = Has(key) ? Get().ToString() : YString();
    Trim(field);
  }
  void Text(const YString& key, YString& field) const {
    const YHashedName name(key);
    if (Storing()) {
      if (!field.IsEmpty()) Node.SetAttribute(name, YVariant(field));
      return;
    }
    field = Node.HasAttribute(name) ? Node.GetAttribute().ToString() : YString();
  }
  // An enumeration by name: written always (or when not 0 with
  // writeAlways off); a name the table does not know loads as 0.
  void Name(const char* key, int32_t& field, const YKeywordTableBase& table, bool writeAlways,
            int32_t fallback) const {
    if (Storing()) {
      if (writeAlways || field != 0) Set(key, YVariant(YString::FromCString(table.GetKeyword(field))));
      return;
    }
    field = Has(key) ? Lookup(table, Get().ToString()) : fallback;
  }
  static int32_t Lookup(const YKeywordTableBase& table, const YString& name) {
    return std::max(table.Find(name.View()), 0);
  }
  // A finite number written when it differs from fallback.
  void Number(const char* key, double& field, double fallback) const {
    if (Storing()) {
      if (std::fabs(field - fallback) >= Tolerance) Set(key, YVariant(field));
      return;
    }
    field = Has(key) ? Get().GetDouble() : fallback;
    if (!std::isfinite(field)) field = fallback;
  }
  // A colour as eight hexadecimal digits red, green, blue, alpha; one without
  // alpha is the default grey and not written.
  void Colour(const char* key, uint32_t& field) const {
    if (Storing()) {
      if ((field >> 24) == 0) field = YMultiParameter::DefaultColor;
      if (field != YMultiParameter::DefaultColor) Set(key, YVariant(ColorToHex(YColor::FromValue(field))));
      return;
    }
    field = Has(key) ? HexToColor(Get().ToString().View()).GetValue() : YMultiParameter::DefaultColor;
  }

 private:
  const YSettingsArchive& Archive;
  YXmlNode& Node;
};

}  // namespace

// ---- the element ----

void YMultiParameter::Serialize(const YSettingsArchive& archive) {
  const SettingsIO io(archive);
  const bool storing = io.Storing();
  const bool compact = PluginOwner != nullptr && PluginOwner->IsCompactLayout();

  io.Text("Name", Name);
  Enabled.SerializeValue(archive, YString("GUIEnabled"), true);
  io.Text("Group", Group);
  io.Text("Info", Info);
  io.Name("Mode", Mode, GetModeTable(), true, ModeNormal);
  if (!storing && Mode != ModeTrigger) {
    Randomizer = false;
    ActLikeRandomizer = false;
  }
  if (Mode == ModeTrigger) {
    io.Flag("Randomizer", Randomizer, false);
    io.Flag("ActLikeRandomizer", ActLikeRandomizer, false);
  }
  if (Mode == ModeBanks) {
    io.Flag("XYPad4Banks", XYPad4Banks, false);
    io.Number("BankValuePower", BankValuePower, DefaultBankValuePower);
    io.Number("XYRatioPower", XYRatioPower, DefaultXYRatioPower);
  } else if (!storing) {
    XYPad4Banks = false;
    XYRatioPower = DefaultXYRatioPower;
    BankValuePower = DefaultBankValuePower;
  }
  io.Name("ValueMode", ValueMode, GetValueModeTable(), true, ValueModePercents);
  io.Flag("MinIsOff", MinIsOff, false);
  io.Flag("MaxIsOff", MaxIsOff, false);
  io.Flag("OriginIsOff", OriginIsOff, false);
  if (ValueMode == ValueModeExpression) {
    io.Text("VMExpression", VMExpression);
    io.Text("VMExpressionToValue", VMExpressionToValue);
  }
  SwitchTime.SerializeValue(archive, YString("SwitchTime"), 0.0);
  StepCount.SerializeValue(archive, YString("StepCount"), 1);
  if (!storing) {
    // The count is read without a limit; hold it to its own range.
    YIntValue& steps = StepCount.GetIntValue();
    steps.SetNumber(std::clamp(steps.GetNumber(), steps.GetMin(), steps.GetMax()));
  }
  Speed.SerializeValue(archive, YString("Speed"), StoredSpeedDefault);

  YDoubleValue& value = Value.GetDoubleValue();
  double defaultValue = value.GetDefault();
  double origin = value.GetOrigin();
  io.Number("DefaultValue", defaultValue, 0.5);
  io.Number("Origin", origin, 0.0);
  if (!storing) {
    value.SetDefault(std::clamp(defaultValue, value.GetMin(), value.GetMax()));
    value.SetOrigin(std::clamp(origin, value.GetMin(), value.GetMax()));
  }
  Value.SerializeValue(archive, YString("Value"), value.GetDefault());

  SerializeEditorMode(archive);
  if (storing) {
    io.Set("GUISameRow", YVariant(int8_t(GUISameRow ? 1 : 0)));
  } else {
    io.Flag("GUISameRow", GUISameRow, compact);
  }
  io.Flag("GUISeparateCollapse", GUISeparateCollapse, false);
  Visible.SerializeValue(archive, YString("GUIVisible"), true);
  io.Flag("GUICollapsed", GUICollapsed, false);
  io.Flag("GUIResizable", GUIResizable, true);
  io.Flag("GUIResizableY", GUIResizableY, false);
  io.Flag("GUIShowName", GUIShowName, true);
  io.Flag("GUIAllowSteppedContinous", GUIAllowSteppedContinous, false);
  io.Flag("GUIFineControl", GUIFineControl, false);
  io.Flag("GUIAdvanced", GUIAdvanced, false);
  if (!storing) {
    RecomputeIncrements();
    value.SetQuantisationSteps(GetEffectiveStepCount());
  }
  io.Flag("GUIRandomizable", GUIRandomizable, true);
  io.Flag("GUIFuncDisabled", GUIFuncDisabled, false);
  io.Flag("MachineLearningEnable", MachineLearningEnable, true);
  io.Flag("Storable", Storable, true);
  io.Flag("StorableInPresets", StorableInPresets, true);
  io.Flag("ControlsMPs", ControlsMPs, false);
  io.Flag("GenerateDoc", GenerateDoc, true);
  io.Colour("GUIColor", GUIColor);
  io.Colour("GUIGroupColor", GUIGroupColor);
  if (Group.FindNoCase(YTextView("#"), 0) >= 1) {
    if (storing) {
      if (GUISelectedTab != 0) io.Set("GUISelectedTab", YVariant(GUISelectedTab));
    } else {
      GUISelectedTab = io.Has("GUISelectedTab") ? io.Get().GetInt() : 0;
    }
  }
  io.Name("GUIPanelType", GUIPanelType, GetPanelTypeTable(), false, 0);
  SerializeBanks(archive);

  bool ranges = GetRangesEnabled();
  io.Flag("ParameterRangesEnabled", ranges, true);
  // Ranges of a multiparameter without links have nothing to show.
  if (!storing && ranges && !archive.GetNode().HasSubItem(YString(YModulationSource::LinkElement))) ranges = false;
  SetRangesEnabled(ranges);
  // A loaded mode and value: the plug-in's activity scan asks again.
  if (!storing) MarkForScan();
}

void YMultiParameter::SerializeEditorMode(const YSettingsArchive& archive) {
  const SettingsIO io(archive);
  const YKeywordTableBase& table = GetEditorModeTable();
  if (io.Storing()) {
    io.Set("GUIEditorMode2", YVariant(YString::FromCString(table.GetKeyword(GUIEditorMode))));
    return;
  }
  if (io.Has("GUIEditorMode2")) {
    GUIEditorMode = SettingsIO::Lookup(table, io.Get().ToString());
    return;
  }
  if (io.Has("GUIEditorMode")) {
    const YString legacy = io.Get().ToString();
    if (StartsWithNoCase(legacy, "XY")) {
      GUIEditorMode = StartsWithNoCase(legacy, LegacyBigXYPad) && legacy.GetLength() >= LegacyBigXYPadLength
                          ? EditorModeXYPad3
                          : EditorModeXYPad1;
    } else {
      GUIEditorMode = SettingsIO::Lookup(table, legacy);
    }
    return;
  }
  const bool compact = PluginOwner != nullptr && PluginOwner->IsCompactLayout();
  bool checkBoxes = false;
  bool big = !compact;
  io.Flag("GUICheckBoxes", checkBoxes, false);
  io.Flag("GUISize", big, !compact);
  GUIEditorMode = checkBoxes ? EditorModeCheckBoxes : big ? EditorModeBig : EditorModeNormal;
}

void YMultiParameter::SerializeBanks(const YSettingsArchive& archive) {
  const SettingsIO io(archive);
  if (!HasBanks(Mode)) {
    if (!io.Storing()) ResetBanks();
    return;
  }
  if (io.Storing()) {
    if (BankCount != DefaultBankCount) io.Set("BankCount", YVariant(BankCount));
  } else {
    const int64_t count = io.Has("BankCount") ? io.Get().GetInt64() : DefaultBankCount;
    // Outside 1..128 the bank arrays would not hold the banks.
    SetBankCount(int32_t(std::clamp<int64_t>(count, 1, MaxBankCount)));
  }
  ResizeBankNames();
  io.Flag("CyclicMode", CyclicMode, false);
  for (int32_t i = 0; i < BankCount; ++i) {
    io.Text(NumberedKey(BankNameKey, i), BankName[i]);
    io.Text(NumberedKey(BankNameCheckKey, i), BankNameCheck[i]);
  }
}

// ---- links ----

std::unique_ptr<YParameterLink> YMultiParameter::CreateLink() {
  return std::make_unique<YMultiParameterLink>(GetOwner());
}

void YMultiParameter::SerializeLink(const YSettingsArchive& archive, YParameterLink& link) {
  if (auto* multiLink = dynamic_cast<YMultiParameterLink*>(&link)) {
    SerializeLink(archive, *multiLink);
  } else {
    link.Serialize(archive);
  }
}

void YMultiParameter::SerializeLink(const YSettingsArchive& archive, YMultiParameterLink& link) {
  link.Serialize(archive);
  if (!HasBanks(Mode)) {
    std::fill(std::begin(link.BankValues), std::end(link.BankValues), UnsetBankValue);
    link.Interpolate = true;
    return;
  }
  const SettingsIO io(archive);
  io.Flag("Interpolate", link.Interpolate, true);
  YXmlNode& node = archive.GetNode();
  const int32_t count = BankCount;
  if (io.Storing()) {
    io.Set("ExtRes", YVariant(int8_t(1)));
    node.SetValueData(link.BankValues, int64_t(count) * int64_t(sizeof(double)), false);
    return;
  }
  bool doubles = false;
  io.Flag("ExtRes", doubles, false);
  double values[YMultiParameterLink::BankValueCount];
  int64_t got = 0;
  if (doubles) {
    // Reads at most count values: a longer block is cut.
    got = node.ReadValueData(values, int64_t(count) * int64_t(sizeof(double)), false, YXmlNode::ReadStrict);
  } else {
    float singles[YMultiParameterLink::BankValueCount];
    got = node.ReadValueData(singles, int64_t(count) * int64_t(sizeof(float)), false, YXmlNode::ReadStrict);
    for (int32_t i = 0; i < count; ++i) values[i] = double(singles[i]);
  }
  // No block at all leaves the values as they are.
  if (got == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) values[i] = UnsetBankValue;
  }
  gKernelTable.ClampDouble(values, values, count, 0.0, 1.0);
  std::copy(values, values + count, link.BankValues);
}

// ---- values in presets and snapshots ----

bool YMultiParameter::IsStoredIn(bool preset) const { return preset ? StorableInPresets : Storable; }

void YMultiParameter::StorePresetValue(YXmlNode& node, bool preset) const {
  if (!IsStoredIn(preset)) return;
  const double v = QuantiseToSteps(Value.YContinuousParameter::GetNormalized(), Value.GetStepCount());
  YString text;
  FormatDouble(text, v, PresetValueDecimals);
  node.SetAttribute(YHashedName(NumberedKey("", int64_t(Index) + 1)), YVariant(text));
}

void YMultiParameter::LoadPresetValue(const YXmlNode& node, bool preset, double* values) {
  if (!IsStoredIn(preset)) return;
  if (LockFlag != nullptr && *LockFlag != 0) return;
  const YHashedName key(NumberedKey("", int64_t(Index) + 1));
  if (node.HasAttribute(key)) {
    const double v = node.GetAttribute().GetDouble();
    Value.SetNormalized(std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.5);
    Value.CommitProcessingValue();
  } else {
    Value.SetBoth(Value.GetDoubleValue().GetDefault());
  }
  if (values != nullptr)
    values[Index] = QuantiseToSteps(Value.YContinuousParameter::GetNormalized(), Value.GetStepCount());
  if (!(Mode == ModeTrigger && Randomizer)) ApplyValue(false, true);
}

// ---- activity ----

bool YMultiParameter::IsActive() const {
  if (GUIEditorMode == EditorModeSpacer || Mode == ModeMeter || !Name.IsEmpty()) return true;
  if (GetDependentCount() > 0) return true;
  for (const YParameterLink* link : GetLinks()) {
    if (link != nullptr && link->ParameterEnabled) return true;
  }
  return false;
}
