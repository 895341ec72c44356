#include "params/YValue.h"

#include <cstring>
#include <memory>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YFormatParser.h"
#include "core/YVariant.h"
#include "system/YHashedName.h"
#include "system/YSettingsArchive.h"
#include "system/YXmlNode.h"

YValueAttachment::~YValueAttachment() = default;

YValue::~YValue() { SetAttachedObject(nullptr, 0); }

void YValue::AddEntryPanel(YEditDialog* /*dialog*/) {}

YString YValue::ToString() const { return YString(); }

void YValue::FromString(YTextView) {}

bool YValue::IsDefault() const { return false; }

void YValue::Serialize(const YSettingsArchive& archive) {
  YXmlNode& node = archive.GetNode();
  const YHashedName key(YString::FromString4(Name));
  if (archive.IsStoring()) {
    // A value at its default writes nothing: a missing attribute means the
    // default, and an attribute already on the node stays as it was.
    if (!IsDefault()) node.SetAttribute(key, YVariant(ToString()));
  } else if (!node.HasAttribute(key)) {
    ResetToDefault();
  } else {
    FromString(node.GetAttribute().ToString());
  }
  Clamp();
}

const YVariant* YValue::FindAttribute(const YXmlNode& node, const char* name) {
  const YXmlAttribute* attribute = node.FindAttribute(YHashedName::FromAscii(name));
  return attribute ? &attribute->GetValue() : nullptr;
}

bool YValue::ReadAttributeText(const YXmlNode& node, const char* name, YString& text) {
  const YVariant* value = FindAttribute(node, name);
  if (!value) return false;
  text = value->ToString();
  return true;
}

void YValue::LoadDefinition(const YXmlNode& node) {
  YString id;
  if (ReadAttributeText(node, "id", id)) SetName(id);
}

bool YValue::SetFromPeriod(double) { return false; }

void YValue::CurveFromNormalizedArray(double*, int32_t) const {}

void YValue::CurveFromNormalizedArray(float*, int32_t) const {}

double YValue::IndexToNormalized(int32_t index) const {
  const int32_t count = GetStepCount();
  return count < 2 ? 0.0 : double(index) / double(count - 1);
}

YString YValue::IndexToText(int32_t index) const { return NormalizedToText(IndexToNormalized(index)); }

bool YValue::SetIndex(int32_t index) { return SetNormalized(IndexToNormalized(index)); }

void YValue::SetAttachedObject(YValueAttachment* object, int32_t tag) noexcept {
  std::unique_ptr<YValueAttachment> previous(AttachmentTag == AttachmentOwned ? Attached : nullptr);
  Attached = object;
  AttachmentTag = object ? tag : 0;
}

// ---- format patterns ----

namespace YValueText {

bool FormatInteger(const YString4& pattern, int64_t number, YString& text) {
  try {
    YFormat format(YString::FromString4(pattern));
    format << number;
    text = format.GetText();
    return true;
  } catch (const YException&) {
    return false;
  }
}

bool FormatDouble(const YString4& pattern, double number, YString& text) {
  try {
    YFormat format(YString::FromString4(pattern));
    format << number;
    text = format.GetText();
    return true;
  } catch (const YException&) {
    return false;
  }
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Whether a placeholder's text starts with a number (blanks and a sign may
// come first), so that a word where the number should be is refused rather
// than read as 0.
bool HoldsNumber(YTextView text) {
  int32_t i = 0;
  while (text[i] == u' ' || text[i] == u'\t') ++i;
  if (text[i] == u'+' || text[i] == u'-') ++i;
  if (IsDigit(text[i])) return true;
  return (text[i] == u'.' || text[i] == u',') && IsDigit(text[i + 1]);
}

// The text matched for the pattern's one placeholder, whatever its number.
YTextView FirstValue(const YFormatParser& parser) {
  for (int32_t number = 0; number < parser.GetHighest(); ++number)
    if (!parser.GetValue(number).IsEmpty()) return parser.GetValue(number).View();
  return YTextView();
}

template <typename T>
bool ParseOne(const YString4& pattern, YTextView text, T& number) {
  try {
    YFormatParser parser(YString::FromString4(pattern), YString::FromView(text));
    if (parser.GetMatched() != 1 || !HoldsNumber(FirstValue(parser))) return false;
    T read{};
    parser >> read;
    // An integer read of a placeholder that holds no number lowers the count.
    if (parser.GetMatched() != 1) return false;
    number = read;
    return true;
  } catch (const YException&) {
    return false;
  }
}

}  // namespace

bool ParseInteger(const YString4& pattern, YTextView text, int64_t& number) { return ParseOne(pattern, text, number); }
bool ParseInteger(const YString4& pattern, YTextView text, int32_t& number) { return ParseOne(pattern, text, number); }
bool ParseInteger(const YString4& pattern, YTextView text, int16_t& number) { return ParseOne(pattern, text, number); }
bool ParseInteger(const YString4& pattern, YTextView text, int8_t& number) { return ParseOne(pattern, text, number); }
bool ParseDouble(const YString4& pattern, YTextView text, double& number) { return ParseOne(pattern, text, number); }

YString Borrow(const char* name) { return YString::BorrowLiteral(name, int32_t(std::strlen(name))); }

}  // namespace YValueText
