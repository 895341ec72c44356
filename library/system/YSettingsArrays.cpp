#include "system/YSettingsArrays.h"

#include <cmath>

#include "core/YNumberText.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

namespace {

constexpr double kEpsilon = 1e-10;

YString EntryKey(const YString& baseName, int32_t index) {
  YString key = baseName;
  YString digits;
  FormatInteger(digits, index, 10, 0, u'0');
  key.Append(digits.View());
  return key;
}

// The entry's text from either form; false when neither is present.
bool ReadEntryText(const YXmlNode& node, const YString& key, const YHashedName& name, YString& text) {
  static const YHashedName valueKey = YHashedName::FromAscii("value");
  if (const YXmlNode* older = node.FindSubItem(key)) {
    text = older->GetRequiredAttribute(valueKey).ToString();
    return true;
  }
  if (const YXmlAttribute* attribute = node.FindAttribute(name)) {
    text = attribute->GetValue().ToString();
    return true;
  }
  return false;
}

// Writes values that differ from the default (by `differs`); reads with `parse`.
template <typename T, typename Differs, typename Parse>
void StoreArray(const YSettingsArchive& archive, T* values, int32_t count, const YString& baseName, int32_t firstIndex,
                T defaultValue, Differs differs, Parse parse) {
  YXmlNode& node = archive.GetNode();
  YString text;
  for (int32_t i = 0; i < count; ++i) {
    const YString key = EntryKey(baseName, firstIndex + i);
    const YHashedName name(key);
    if (archive.IsStoring()) {
      if (differs(values[i], defaultValue)) node.SetAttribute(name, YVariant(values[i]));
      continue;
    }
    values[i] = ReadEntryText(node, key, name, text) ? parse(text) : defaultValue;
  }
}

bool DoublesDiffer(double a, double b) { return !(std::fabs(a - b) < kEpsilon); }

}  // namespace

void StoreDoubleArray(const YSettingsArchive& archive, double* values, int32_t count, const YString& baseName,
                      int32_t firstIndex, double defaultValue) {
  StoreArray(archive, values, count, baseName, firstIndex, defaultValue, DoublesDiffer,
             [](const YString& text) { return text.ToDouble(); });
}

void StoreIntArray(const YSettingsArchive& archive, int32_t* values, int32_t count, const YString& baseName,
                   int32_t firstIndex, int32_t defaultValue) {
  StoreArray(
      archive, values, count, baseName, firstIndex, defaultValue, [](int32_t a, int32_t b) { return a != b; },
      [](const YString& text) { return ReadInteger<int32_t>(text.View()); });
}

void StoreFloatArray(const YSettingsArchive& archive, float* values, int32_t count, const YString& baseName,
                     int32_t firstIndex) {
  StoreArray(
      archive, values, count, baseName, firstIndex, 0.0f, [](float a, float b) { return DoublesDiffer(a, b); },
      [](const YString& text) { return float(text.ToDouble()); });
}
