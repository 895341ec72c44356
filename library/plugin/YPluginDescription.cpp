#include "plugin/YPluginDescription.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/YException.h"
#include "core/YFormatParser.h"
#include "core/YLocker.h"
#include "core/YNumberText.h"
#include "plugin/YAudioPlugin.h"
#include "system/YMemoryStream.h"
#include "system/YXmlDocument.h"

namespace {

const YHashedName& RootElementName() {
  static const YHashedName name = YHashedName::FromAscii("plugin");
  return name;
}

// Calls visit(field) for every field of the text between commas, the empty
// ones included (also after a trailing comma), each trimmed of blanks. An
// empty text has no fields.
template <class Visit>
void ForEachField(const YString& text, Visit visit) {
  if (text.IsEmpty()) return;
  int32_t start = 0;
  const int32_t length = text.GetLength();
  for (int32_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != u',') continue;
    YString field = text.Mid(start, i - start);
    field.TrimLeft();
    field.TrimRight();
    visit(field);
    start = i + 1;
  }
}

// A pair of integers "x,y", else "x;y". Both start at 0, so a value the text
// does not give stays 0. False when the text is empty.
bool ReadPair(const YString& text, int32_t& first, int32_t& second) {
  if (text.IsEmpty()) return false;
  first = 0;
  second = 0;
  ReadEditorPair(text, first, second);
  return true;
}

int32_t HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

void ReadEditorPair(const YString& text, int32_t& first, int32_t& second) {
  int32_t a = 0;
  int32_t b = 0;
  YFormatParser comma(YString("{0},{1}"), text);
  comma >> a >> b;
  if (comma.GetMatched() != 2) {
    a = 0;
    b = 0;
    YFormatParser semicolon(YString("{0};{1}"), text);
    semicolon >> a >> b;
  }
  first = a;
  second = b;
}

// Attribute names of the options that belong to effect types of other
// products follow the pattern of the named ones.
const YAutomationOptionField AutomationOptionFields[21] = {
    {"OscAutomateStepSequencer", &YAutomationOptions::OscAutomateStepSequencer, nullptr, 0},
    {"OscAutomateCustomShape", &YAutomationOptions::OscAutomateCustomShape, nullptr, 0},
    {"OscAutomateTransform", &YAutomationOptions::OscAutomateTransform, nullptr, 0},
    {"OscAutomateShapeHarmonics", &YAutomationOptions::OscAutomateShapeHarmonics, nullptr, 0},
    {"OscAutomateHarmonics", &YAutomationOptions::OscAutomateHarmonics, nullptr, 0},
    {"ModulatorAutomateShape", &YAutomationOptions::ModulatorAutomateShape, nullptr, 0},
    {"ModularExMods", nullptr, &YAutomationOptions::ModularExMods, 1},
    {"ModularExMPs", nullptr, &YAutomationOptions::ModularExMPs, 0},
    {"EqAutomateCustomShape", &YAutomationOptions::EqAutomateCustomShape, nullptr, 0},
    {"DynamicsAutomateCustomShape", &YAutomationOptions::DynamicsAutomateCustomShape, nullptr, 0},
    {"DynamicsAutomateEq", &YAutomationOptions::DynamicsAutomateEq, nullptr, 0},
    {"ReverbAutomateTaps", &YAutomationOptions::ReverbAutomateTaps, nullptr, 0},
    {"ReverbAutomateMPRanges", &YAutomationOptions::ReverbAutomateMPRanges, nullptr, 0},
    {"CompressorAutomateMPRanges", &YAutomationOptions::CompressorAutomateMPRanges, nullptr, 0},
    {"CompressorAutomateFollowerEq", &YAutomationOptions::CompressorAutomateFollowerEq, nullptr, 0},
    {"CompressorAutomateFollowerTransform", &YAutomationOptions::CompressorAutomateFollowerTransform, nullptr, 0},
    {"CompressorMods", nullptr, &YAutomationOptions::CompressorMods, 0},
    {"ReverbMods", nullptr, &YAutomationOptions::ReverbMods, 0},
    {"SpectralDynamicsAutomateShapes", &YAutomationOptions::SpectralDynamicsAutomateShapes, nullptr, 0},
    {"TransientAutomateShapes", &YAutomationOptions::TransientAutomateShapes, nullptr, 0},
    {"TransformerAutomateShapes", &YAutomationOptions::TransformerAutomateShapes, nullptr, 0},
};

YPluginDescription::YPluginDescription() { AddPresetType(YString()); }

YPluginDescription::~YPluginDescription() { DestroyDisplays(); }

void YPluginDescription::SetAnalyzerDisplay(int32_t slot, std::unique_ptr<YAnalyzerDisplay> display) {
  if (slot < 0 || slot >= DisplaySlotCount) return;
  YLocker lock(&DisplayLock);
  AnalyzerDisplays[slot] = std::move(display);
  if (AnalyzerDisplays[slot]) DisplaysPresent.store(true, std::memory_order_release);
}

void YPluginDescription::SetTunerDisplay(int32_t slot, std::unique_ptr<YTunerDisplay> display) {
  if (slot < 0 || slot >= DisplaySlotCount) return;
  YLocker lock(&DisplayLock);
  TunerDisplays[slot] = std::move(display);
  if (TunerDisplays[slot]) DisplaysPresent.store(true, std::memory_order_release);
}

void YPluginDescription::DestroyDisplays() {
  YLocker lock(&DisplayLock);
  DisplaysPresent.store(false, std::memory_order_release);
  for (int32_t slot = 0; slot < DisplaySlotCount; ++slot) {
    AnalyzerDisplays[slot].reset();
    TunerDisplays[slot].reset();
  }
}

// ---- loading ----

void YPluginDescription::Load(const void* data, int64_t size) {
  YMemoryStream stream;
  stream.Attach(data, size);
  Load(stream);
}

void YPluginDescription::Load(YStream& stream) {
  // Loaded aside first, so a damaged document leaves the previous one whole.
  YXmlNode loaded;
  LoadFromStream(loaded, stream, FileDocumentLimits);
  if (YHashedName(loaded.GetName()) != RootElementName())
    ThrowException(YString("The plug-in description has no plugin element."), YException::StreamData);
  Root.CopyFrom(loaded);
}

// ---- attributes of the root ----

int32_t YPluginDescription::GetIntegerAttribute(const YHashedName& name, int32_t defaultValue) const {
  if (!Root.HasAttribute(name)) return defaultValue;
  return Root.GetAttribute().GetInt();
}

YString YPluginDescription::GetTextAttribute(const YHashedName& name, const YString& defaultText) const {
  return Root.GetAttributeText(name, defaultText);
}

// One reader per attribute; the names are built once.
#define Y_DESCRIPTION_INTEGER(Function, attribute, defaultValue)       \
  int32_t YPluginDescription::Function() const {                       \
    static const YHashedName name = YHashedName::FromAscii(attribute); \
    return GetIntegerAttribute(name, defaultValue);                    \
  }
#define Y_DESCRIPTION_TEXT(Function, attribute)                        \
  YString YPluginDescription::Function() const {                       \
    static const YHashedName name = YHashedName::FromAscii(attribute); \
    return GetTextAttribute(name, YString());                          \
  }

Y_DESCRIPTION_INTEGER(GetPublicMultiCount, "publicmulti", 0)
Y_DESCRIPTION_INTEGER(GetMultiCount, "multi", 0)
Y_DESCRIPTION_INTEGER(GetModulatorCount, "mod", 0)
Y_DESCRIPTION_INTEGER(GetMidiControllerCount, "midi", 0)
Y_DESCRIPTION_INTEGER(GetSidechain, "sidechain", 0)
Y_DESCRIPTION_INTEGER(GetMaxOversampling, "maxoversampling", 8)
Y_DESCRIPTION_INTEGER(GetResizable, "resizable", 1)
Y_DESCRIPTION_INTEGER(GetSmartInterpolation, "smartinterpolation", 32)
Y_DESCRIPTION_INTEGER(GetPresetFoldersEnabled, "presetfolders", 1)
Y_DESCRIPTION_INTEGER(GetPresetFoldersShown, "presetfoldersshow", 0)
Y_DESCRIPTION_INTEGER(GetDenoising, "demonoising", 1)
Y_DESCRIPTION_INTEGER(GetResetOnPreset, "resetonpreset", 0)
Y_DESCRIPTION_TEXT(GetWebAddress, "www")
Y_DESCRIPTION_TEXT(GetHelpAddress, "wwwhelp")
Y_DESCRIPTION_TEXT(GetEmailAddress, "email")
Y_DESCRIPTION_TEXT(GetCeilingParameter, "CeilingParam")

#undef Y_DESCRIPTION_INTEGER
#undef Y_DESCRIPTION_TEXT

YString YPluginDescription::GetProductName(const YString& pluginName) const {
  static const YHashedName name = YHashedName::FromAscii("name");
  return GetTextAttribute(name, pluginName);
}

YString YPluginDescription::GetCompany(const YString& vendorName) const {
  static const YHashedName name = YHashedName::FromAscii("company");
  return GetTextAttribute(name, vendorName);
}

int32_t YPluginDescription::GetMaxOversamplingExponent() const {
  int32_t value = GetMaxOversampling();
  int32_t exponent = 0;
  while (value >= 2) {
    value >>= 1;
    ++exponent;
  }
  return exponent;
}

int32_t YPluginDescription::GetLatencyReporting(int32_t current) const {
  static const YHashedName name = YHashedName::FromAscii("latencyreporting");
  return GetIntegerAttribute(name, current);
}

bool YPluginDescription::GetColor(int32_t index, uint32_t& rgba) const {
  static const YHashedName names[4] = {YHashedName::FromAscii("color0"), YHashedName::FromAscii("color1"),
                                       YHashedName::FromAscii("color2"), YHashedName::FromAscii("color3")};
  if (index < 0 || index > 3) return false;
  const YString text = GetTextAttribute(names[index], YString());
  if (text.GetLength() != 8) return false;
  uint32_t value = 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t digit = HexDigit(text[i]);
    if (digit < 0) return false;
    value = (value << 4) | uint32_t(digit);
  }
  rgba = value;
  return true;
}

YString YPluginDescription::GetValueText() const { return Root.GetValue().ToString(); }

// ---- child elements ----

void YPluginDescription::GetControls(YArray<YPluginControlDescription, 1>& controls) const {
  static const YHashedName targetName = YHashedName::FromAscii("target");
  static const YHashedName typeName = YHashedName::FromAscii("type");
  static const YHashedName imageName = YHashedName::FromAscii("image");
  static const YHashedName posName = YHashedName::FromAscii("pos");
  static const YHashedName sizeName = YHashedName::FromAscii("size");
  static const YHashedName heightName = YHashedName::FromAscii("height");
  controls.Clear();
  YXmlSubItemIterator it(Root, YString("control"));
  while (it.Next()) {
    const YXmlNode& node = *it.GetCurrent();
    YPluginControlDescription control;
    control.node = &node;
    control.target = node.GetAttributeText(targetName, YString());
    control.type = node.GetAttributeText(typeName, YString());
    control.image = node.GetAttributeText(imageName, YString());
    control.hasPosition = ReadPair(node.GetAttributeText(posName, YString()), control.x, control.y);
    int32_t width = 0;
    int32_t height = 0;
    if (ReadPair(node.GetAttributeText(sizeName, YString()), width, height)) {
      control.width = width;
      control.height = height;
    }
    if (node.HasAttribute(heightName)) control.height = node.GetAttribute().GetInt();
    controls.Add(control);
  }
}

bool YPluginDescription::ReadIgnoredMultiparameters(int32_t multiCount, YArray<int32_t, 8>& indices) const {
  indices.Clear();
  const YXmlNode* element = Root.FindSubItem(YString("ignoremultiparameters"));
  if (element == nullptr) return false;
  ForEachField(element->GetValue().ToString(), [&](const YString& field) {
    const int32_t number = ReadInteger<int32_t>(field);
    if (number < 1 || number > multiCount)
      ThrowException(YString("Incorrect ignore multiparameters settings."), YException::General);
    indices.Add(number - 1);
  });
  return true;
}

void YPluginDescription::LoadModulePresets(const FindModuleFunction& findModule) {
  static const YHashedName idName = YHashedName::FromAscii("id");
  static const YHashedName presetsName = YHashedName::FromAscii("presets");
  ModulePresets.Clear();
  YXmlSubItemIterator it(Root, YString("storemodule"));
  while (it.Next()) {
    const YXmlNode& node = *it.GetCurrent();
    YModulePresetEntry entry;
    const YString moduleName = node.GetValue().ToString();
    entry.id = node.GetAttributeText(idName, moduleName);
    entry.module = findModule(moduleName);
    entry.hasPresets = node.HasAttribute(presetsName) ? node.GetAttribute().GetInt() : 1;
    ModulePresets.Add(entry);
  }
}

void YPluginDescription::AddPresetType(const YString& name) {
  PresetTypeNames.Add(name);
  for (int side = 0; side < 2; ++side) {
    PresetFolders[side].Add(YString());
    PresetNames[side].Add(YString("INIT"));
  }
}

int32_t YPluginDescription::IndexOfPresetId(const YString& id) const {
  for (int32_t i = 0; i < PresetTypeNames.GetCount(); ++i)
    if (id.CompareNoCaseNoAccents(0, PresetTypeNames[i].View(), 0, INT32_MAX) == 0) return i;
  ThrowException(YString("Unknown preset ID."), YException::General);
}

void YPluginDescription::LoadPresetTypes(const FindModuleFunction& findModule) {
  static const YHashedName nameName = YHashedName::FromAscii("name");
  static const YHashedName modulesName = YHashedName::FromAscii("Modules");
  // Only the default type survives a second reading, so types are never
  // listed twice.
  PresetTypeNames.Clear();
  for (int side = 0; side < 2; ++side) {
    PresetFolders[side].Clear();
    PresetNames[side].Clear();
  }
  PresetTypeMembers.Clear();
  PresetTypeModules.Clear();
  AddPresetType(YString());

  YXmlSubItemIterator it(Root, YString("presetid"));
  while (it.Next()) {
    const YXmlNode& node = *it.GetCurrent();
    AddPresetType(node.GetRequiredAttribute(nameName).ToString());

    YArray<int32_t, 8> members;
    ForEachField(node.GetValue().ToString(), [&](const YString& field) {
      if (!field.IsEmpty()) members.Add(ReadInteger<int32_t>(field) - 1);
    });
    PresetTypeMembers.Add(std::move(members));

    YArray<YModulePresetEntry, 4> modules;
    ForEachField(node.GetAttributeText(modulesName, YString()), [&](const YString& field) {
      YModulePresetEntry entry;
      entry.id = field;
      entry.module = findModule(field);
      entry.hasPresets = 1;
      modules.Add(entry);
    });
    PresetTypeModules.Add(std::move(modules));
  }
}

// ---- editor options ----

void YPluginDescription::ApplyEditorOptions(YPluginOptions& options) {
  const int32_t count = std::max(GetPublicMultiCount(), 0);
  for (YArray<double, 8>& values : SnapshotValues) {
    values.Clear();
    for (int32_t i = 0; i < count; ++i) values.Add(0.0);
  }
  Oversampling.SetRange(0, GetMaxOversamplingExponent());
  options.Resizable = GetResizable() != 0 ? 1 : 0;
}

// ---- A/B snapshots ----

namespace {

// The multiparameter whose value a snapshot entry holds, when the A/B
// comparison may touch it.
YMultiParameter* SnapshotMultiParameter(const YAudioPlugin& plugin, int32_t index) {
  YMultiParameter* multi = plugin.GetMultiParameter(index);
  return multi != nullptr && multi->Storable ? multi : nullptr;
}

double CurrentValueOf(const YMultiParameter& multi) { return multi.Value.YContinuousParameter::GetNormalized(); }

}  // namespace

void YPluginDescription::CopyToSnapshot(const YAudioPlugin& plugin) {
  YLocker lock(&SnapshotLock);
  const int32_t current = CurrentSnapshot == SnapshotB ? 1 : 0;
  YArray<double, 8>& values = SnapshotValues[current];
  for (int32_t i = 0; i < values.GetCount(); ++i) {
    if (const YMultiParameter* multi = SnapshotMultiParameter(plugin, i)) values[i] = CurrentValueOf(*multi);
  }
  if (SnapshotCopied != 0) return;
  SnapshotValues[1 - current] = values;
  SnapshotCopied = 1;
}

void YPluginDescription::ApplySnapshot(YAudioPlugin& plugin, bool notify, bool everyMacro) const {
  YArray<double, 8> values;
  {
    YLocker lock(&SnapshotLock);
    values = SnapshotValues[CurrentSnapshot == SnapshotB ? 1 : 0];
  }
  for (int32_t i = 0; i < values.GetCount(); ++i) {
    YMultiParameter* multi = SnapshotMultiParameter(plugin, i);
    const double value = std::isfinite(values[i]) ? std::clamp(values[i], 0.0, 1.0) : 0.0;
    // A macro that already holds the value is left alone: driving its links
    // again would move their targets by the rounding of the link mapping.
    if (multi == nullptr) continue;
    if (!everyMacro && std::fabs(value - CurrentValueOf(*multi)) < YAudioPluginBase::ValueEpsilon) continue;
    multi->Value.SetNormalized(value);
    multi->Value.CommitProcessingValue();
    multi->RefreshValue();
    // A randomizing trigger would fire, and a macro of macros would move the
    // others away from their own stored values.
    if ((multi->Mode == YMultiParameter::ModeTrigger && multi->Randomizer) || multi->ControlsMPs) continue;
    if (notify) multi->Value.SendChange(true, false, false);
    multi->ApplyValue(notify, true);
  }
}

void YPluginDescription::RefreshSnapshotSwitches() {
  SnapshotSwitchA.SetNumber(CurrentSnapshot == SnapshotA ? 1 : 0);
  SnapshotSwitchB.SetNumber(CurrentSnapshot == SnapshotB ? 1 : 0);
}

void YPluginDescription::ReadSnapshot(int32_t index, const unsigned char* bytes, int64_t size,
                                      const YAudioPlugin& plugin) {
  YLocker lock(&SnapshotLock);
  YArray<double, 8>& values = SnapshotValues[index == 0 ? 0 : 1];
  const int64_t arrived = std::min<int64_t>(std::max<int64_t>(size, 0) / int64_t(sizeof(double)), values.GetCount());
  for (int32_t i = 0; i < values.GetCount(); ++i) {
    double value = 0.0;
    if (i < arrived) std::memcpy(&value, bytes + int64_t(i) * int64_t(sizeof(double)), sizeof(double));
    const bool usable = i < arrived && std::isfinite(value) && value >= 0.0 && value <= 1.0;
    if (usable) {
      values[i] = value;
    } else if (const YMultiParameter* multi = plugin.GetMultiParameter(i)) {
      values[i] = CurrentValueOf(*multi);
    }
  }
}

void ReadAutomationOptions(YAutomationOptions& options, const YPluginDescription& description) {
  static const auto names = [] {
    struct Names {
      YHashedName list[21];
    } result;
    for (int i = 0; i < 21; ++i) result.list[i] = YHashedName::FromAscii(AutomationOptionFields[i].name);
    return result;
  }();
  for (int i = 0; i < 21; ++i) {
    const YAutomationOptionField& field = AutomationOptionFields[i];
    const int32_t value = description.GetIntegerAttribute(names.list[i], field.defaultValue);
    if (field.flag != nullptr)
      options.*field.flag = uint8_t(value);
    else
      options.*field.count = value;
  }
}
