#include "presets/YPresetPaths.h"

#include "core/YException.h"
#include "core/YStringCompare.h"
#include "system/YFile.h"

namespace {

bool HasSlash(const YString& path) {
  for (int32_t i = 0; i < path.GetLength(); ++i)
    if (path[i] == u'/') return true;
  return false;
}

// Natural order with digit runs anywhere in a name compared by value, so
// "a2" comes before "a10"; other characters compare without case.
int32_t CompareFileNamesNaturally(YTextView a, YTextView b) {
  const int32_t lengthA = a.Length;
  const int32_t lengthB = b.Length;
  int32_t i = 0;
  int32_t j = 0;
  auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  while (i < lengthA && j < lengthB) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      while (i < lengthA && a[i] == u'0') ++i;
      while (j < lengthB && b[j] == u'0') ++j;
      int32_t endA = i;
      int32_t endB = j;
      while (endA < lengthA && isDigit(a[endA])) ++endA;
      while (endB < lengthB && isDigit(b[endB])) ++endB;
      if (endA - i != endB - j) return (endA - i) < (endB - j) ? -1 : 1;
      for (; i < endA; ++i, ++j)
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      continue;
    }
    const char16_t x = FoldNoCase(a[i++]);
    const char16_t y = FoldNoCase(b[j++]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (i < lengthA) return 1;
  if (j < lengthB) return -1;
  return 0;
}

}  // namespace

int32_t ComparePresetPaths(const YString& a, const YString& b) {
  const bool deepA = HasSlash(a);
  const bool deepB = HasSlash(b);
  if (deepA != deepB) return deepA ? 1 : -1;
  return CompareFileNamesNaturally(a.View(), b.View());
}

void FillPresetFolderOnce(const YString& working, const YString& shared) {
  if (YFile::IsDirectory(working)) return;
  YString temporary = working;
  temporary.Append(YTextView(".copying"));
  if (YFile::Exists(temporary)) YFile::DeleteTree(temporary);
  try {
    YFile::CreateFullPath(YFile::GetPath(working));
    YFile::CreateFullPath(temporary);
    if (YFile::IsDirectory(shared)) YFile::CopyTree(shared, temporary);
    YFile::Rename(temporary, working);
  } catch (const YException&) {
    try {
      if (YFile::Exists(temporary)) YFile::DeleteTree(temporary);
    } catch (const YException&) {
    }
    throw;
  }
}
