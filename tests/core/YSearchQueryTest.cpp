#include "core/YSearchQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

// The query's terms as "a,b|c".
std::string Shape(const YSearchQuery& query) {
  std::string shape;
  for (int32_t i = 0; i < query.GetAlternativeCount(); ++i) {
    if (i > 0) shape += '|';
    const YSearchTermList& terms = query.GetAlternative(i);
    for (int32_t j = 0; j < terms.GetCount(); ++j) {
      if (j > 0) shape += ',';
      const YString pattern = terms[j]->GetPattern();
      for (int32_t k = 0; k < pattern.GetLength(); ++k) shape += char(pattern[k]);
      EXPECT_FALSE(terms[j]->IsCaseSensitive());
    }
  }
  return shape;
}

TEST(YSearchQueryTest, ParseTable) {
  struct Case {
    const char* Text;
    const char* Shape;
    int32_t Alternatives;
  };
  const Case cases[] = {
      {"bass&warm|pad", "bass,warm|pad", 2},
      {"|pad", "pad", 1},
      {"", "", 0},
      {"|", "", 0},
      {"a&&b", "a,,b", 1},
      {"Bass&", "bass", 1},
      {"a||b", "a|b", 2},
      {"&x", ",x", 1},
  };
  for (const Case& c : cases) {
    YSearchQuery query;
    query.Parse(YString::FromCString(c.Text));
    EXPECT_EQ(query.GetAlternativeCount(), c.Alternatives) << c.Text;
    EXPECT_EQ(Shape(query), c.Shape) << c.Text;
  }
}

TEST(YSearchQueryTest, ParseReplacesAndClearEmpties) {
  YSearchQuery query;
  query.Parse(YString("a|b|c"));
  query.Parse(YString("d"));
  EXPECT_EQ(Shape(query), "d");
  query.Clear();
  EXPECT_EQ(query.GetAlternativeCount(), 0);
  EXPECT_TRUE(query.Matches(YString("anything")));
}

TEST(YSearchQueryTest, MatchesTable) {
  struct Case {
    const char* Query;
    std::u16string Name;
    bool Expected;
  };
  const Case cases[] = {
      {"", u"Warm Bass", true},
      {"bass", u"Warm Bass", true},
      {"bass&warm", u"Warm Bass", true},
      {"bass&cold", u"Warm Bass", false},
      {"bass&cold|warm", u"Warm Bass", true},
      {"pad|lead", u"Warm Bass", false},
      {"cafe", u"Caf\u00E9 Keys", true},
      {"CAF\xC9", u"cafe keys", true},
      {"a&&b", u"ab", true},
      {"warm&warm", u"warm", true},
      {"bass", u"", false},
  };
  for (const Case& c : cases) {
    YSearchQuery query;
    query.Parse(YString::FromCString(c.Query));
    EXPECT_EQ(query.Matches(Wide(c.Name)), c.Expected) << c.Query;
  }
}

}  // namespace
