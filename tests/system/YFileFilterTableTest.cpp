#include "system/YFileFilterTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/YStringArray.h"

namespace {

std::vector<std::string> SortedExtensions(const char* text) {
  YStringArray extensions;
  Split(YString::FromCString(text), u';', extensions, YString());
  extensions.SortNoCase();
  std::vector<std::string> out;
  for (const YString& e : extensions) {
    std::string narrow;
    for (int32_t i = 0; i < e.GetLength(); ++i) narrow += char(e[i]);
    out.push_back(narrow);
  }
  return out;
}

}  // namespace

TEST(YFileFilterTable, RowsInTheOrderTheIconsReadThem) {
  struct Row {
    YStaticFileFilter Index;
    const char* Label;
    std::vector<std::string> Sorted;
  };
  const Row rows[] = {
      {AudioFileFilter, "Audio files", {"aif", "aiff", "flac", "mp3", "rf64", "wav", "yaf"}},
      {ImageFileFilter, "Image files", {"jpeg", "jpg", "png", "tga", "yimg"}},
      {TextFileFilter, "Text files", {"doc", "pdf", "rtf", "txt"}},
  };
  for (const Row& row : rows) {
    const YFileFilterRow& filter = StaticFileFilters[row.Index];
    EXPECT_STREQ(filter.Label, row.Label);
    EXPECT_EQ(SortedExtensions(filter.Extensions), row.Sorted) << row.Label;
  }
}
