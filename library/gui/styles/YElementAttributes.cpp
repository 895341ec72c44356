#include "gui/styles/YElementAttributes.h"

#include <algorithm>
#include <limits>

#include "core/YColorConversion.h"
#include "platform/YPlatformNumbers.h"

YHashedName ElementKey(YTextView prefix, const char* name) {
  if (prefix.Length == 0) return YHashedName::FromAscii(name);
  YString text = YString::FromView(prefix);
  text.Append(YString::FromCString(name).View());
  return YHashedName(text);
}

int32_t ReadElementInt(const YXmlNode& node, const YHashedName& key, int32_t defaultValue) {
  const YXmlAttribute* attribute = node.FindAttribute(key);
  return attribute != nullptr ? attribute->GetValue().GetInt() : defaultValue;
}

uint8_t ReadElementByte(const YXmlNode& node, const YHashedName& key, uint8_t defaultValue) {
  return uint8_t(ReadElementInt(node, key, defaultValue));
}

bool ReadElementBool(const YXmlNode& node, const YHashedName& key, bool defaultValue) {
  return ReadElementInt(node, key, defaultValue ? 1 : 0) != 0;
}

double ReadElementDouble(const YXmlNode& node, const YHashedName& key, double defaultValue) {
  const YXmlAttribute* attribute = node.FindAttribute(key);
  return attribute != nullptr ? attribute->GetValue().GetDouble() : defaultValue;
}

YColor ReadElementColor(const YXmlNode& node, const YHashedName& key, YColor defaultValue) {
  const YXmlAttribute* attribute = node.FindAttribute(key);
  if (attribute == nullptr) return defaultValue;
  const YString text = attribute->GetValue().ToString();
  return text.IsEmpty() ? defaultValue : HexToColor(text.View());
}

int32_t ReadElementWord(const YXmlNode& node, const YHashedName& key, const YKeywordTableBase& words,
                        int32_t defaultValue, int32_t fallback, EmptyWord empty) {
  const YXmlAttribute* attribute = node.FindAttribute(key);
  if (attribute == nullptr) return defaultValue;
  const YString text = attribute->GetValue().ToString();
  if (text.IsEmpty()) return empty == EmptyWord::KeepsDefault ? defaultValue : fallback;
  const int32_t index = words.Find(text.View());
  return index >= 0 ? index : fallback;
}

int32_t ReadFontIndex(const YXmlNode& node, const YHashedName& key, int32_t defaultValue) {
  return ReadElementWord(node, key, FontKeywords(), defaultValue, 0, EmptyWord::GivesFallback);
}

int32_t SaturateToInt32(int64_t value) {
  return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t TruncateToInt32(double value) {
  const int64_t truncated = PlatformTruncateToInt64(value);
  if (truncated < std::numeric_limits<int32_t>::min() || truncated > std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::min();
  return int32_t(truncated);
}
