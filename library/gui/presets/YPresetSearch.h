#pragma once
// YPresetSearch: the preset window's search as the store's counting sees a
// query. The field's text has every blank read as "&" (all words must
// occur), then it is the landed YSearchQuery: "|" between alternatives,
// case and accents ignored.

#include "core/YSearchQuery.h"
#include "core/YString.h"
#include "system/YXmlSearch.h"

class YPresetSearch final : public YTextSearchQuery {
 public:
  explicit YPresetSearch(const YString& fieldText) {
    YString text = fieldText;
    char16_t* chars = text.MutableChars();
    for (int32_t i = 0; i < text.GetLength(); ++i)
      if (chars[i] == u' ') chars[i] = u'&';
    Query.Parse(text);
  }
  YPresetSearch(const YPresetSearch&) = delete;
  YPresetSearch& operator=(const YPresetSearch&) = delete;
  ~YPresetSearch() = default;

  bool Matches(const YString& text) const override { return Query.Matches(text.View()); }

 private:
  YSearchQuery Query;
};
