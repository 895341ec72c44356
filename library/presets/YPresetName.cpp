#include "presets/YPresetName.h"

#include "core/YException.h"

namespace {

bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool IsLetterOrDigit(char16_t c) { return IsLower(c) || IsUpper(c) || (c >= u'0' && c <= u'9'); }

}  // namespace

YString CapitalizeTrimmed(const YString& name) {
  YString text = name;
  text.TrimLeft();
  text.TrimRight();
  const int32_t length = text.GetLength();
  if (length == 0) return text;
  char16_t* chars = text.MutableChars();
  if (IsLower(chars[0])) chars[0] = char16_t(chars[0] - 32);
  int32_t first = 1;
  while (first < length && !IsLetterOrDigit(chars[first])) ++first;
  if (first < length && IsLower(chars[first])) return text;
  for (int32_t i = 1; i < length; ++i) {
    if (IsUpper(chars[i])) chars[i] = char16_t(chars[i] + 32);
  }
  return text;
}

bool IsSafePresetFileName(const YString& name) {
  const int32_t length = name.GetLength();
  if (length > 0 && name[0] == u'.') return false;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = name[i];
    if (c == u'/' || c == u'\\') return false;
    if (c == u'.' && i + 1 < length && name[i + 1] == u'.') return false;
  }
  return true;
}

void CheckPresetFileName(const YString& name) {
  if (!IsSafePresetFileName(name)) ThrowException(YString::FromCString(UnsafePresetNameMessage));
}

void CheckPresetFolderPath(const YString& folder) {
  const int32_t length = folder.GetLength();
  for (int32_t start = 0; start <= length;) {
    int32_t end = start;
    while (end < length && folder[end] != u'/') ++end;
    const YString part = folder.Mid(start, end - start);
    if (part.IsEmpty() && length > 0) ThrowException(YString::FromCString(UnsafePresetNameMessage));
    CheckPresetFileName(part);
    start = end + 1;
  }
}

void CheckNewPresetFileName(const YString& name) {
  YString trimmed = name;
  trimmed.TrimLeft();
  trimmed.TrimRight();
  if (trimmed.IsEmpty()) ThrowException(YString::FromCString(EmptyPresetNameMessage));
  CheckPresetFileName(name);
}
