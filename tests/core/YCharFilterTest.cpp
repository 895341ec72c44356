// The four shared character filters.

#include "core/YCharFilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FilterCase {
  const char* Name;
  const YCharFilter* Filter;
  std::u16string Accepted;
  std::u16string Rejected;
  uint8_t KeyGroups;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.Name; }

std::u16string AllOf(char16_t first, char16_t last) {
  std::u16string s;
  for (char32_t c = first; c <= last; ++c) s += char16_t(c);
  return s;
}

const std::u16string Digits = u"0123456789";
const std::u16string Letters = AllOf(u'A', u'Z') + AllOf(u'a', u'z');

class YCharFilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(YCharFilterCases, AcceptsExactlyItsCharacters) {
  const FilterCase& c = GetParam();
  for (char16_t ch : c.Accepted) EXPECT_TRUE(c.Filter->Accepts(ch)) << "U+" << std::hex << int(ch);
  for (char16_t ch : c.Rejected) EXPECT_FALSE(c.Filter->Accepts(ch)) << "U+" << std::hex << int(ch);
  EXPECT_EQ(c.Filter->GetKeyGroups(), c.KeyGroups);
}

// Neighbours of every accepted range, punctuation, accented letters and the
// extremes of the code-unit range are in the rejected lists.
INSTANTIATE_TEST_SUITE_P(
    YCharFilterShared, YCharFilterCases,
    testing::Values(FilterCase{"Any", &YCharFilter::Any,
                               std::u16string(1, u'\0') + u"\x01\x1F\t\n\r aZ09-.,_\u00E9\u00FF\u0100\uFFFF" +
                                   std::u16string(1, char16_t(0xD800)),
                               u"", 23},
                    FilterCase{"AlphaNumeric", &YCharFilter::AlphaNumeric, Digits + Letters,
                               std::u16string(1, u'\0') + u" _-.,/:@[`{\u00E9\u00C9\u00AA\uFF10\uFF21\uFFFF", 3},
                    FilterCase{"Integer", &YCharFilter::Integer, u"-" + Digits,
                               std::u16string(1, u'\0') + u".,+e E/:\u2212\uFF10", 2},
                    FilterCase{"Float", &YCharFilter::Float, u",-." + Digits + u"1,5-0.25",
                               std::u16string(1, u'\0') + u"eE+ +/:\u2212\u00B7\uFF0E", 6}),
    [](const testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.Name); });

TEST(YCharFilter, KeyGroupBits) {
  // Letter block from bit 0 or 3, number block from bit 1.
  EXPECT_EQ(YCharFilter::Any.GetKeyGroups(), 0b10111);
  EXPECT_TRUE(YCharFilter::AlphaNumeric.GetKeyGroups() & YCharFilter::KeyGroupLetters);
  EXPECT_FALSE(YCharFilter::Integer.GetKeyGroups() & (YCharFilter::KeyGroupLetters | YCharFilter::KeyGroupLettersAlt));
  EXPECT_TRUE(YCharFilter::Float.GetKeyGroups() & YCharFilter::KeyGroupNumbers);
}

TEST(YCharFilter, InstancesAreDistinctAndStable) {
  const YCharFilter* filters[] = {&YCharFilter::Any, &YCharFilter::AlphaNumeric, &YCharFilter::Integer,
                                  &YCharFilter::Float};
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(filters[i], filters[j]);
  EXPECT_EQ(&YCharFilter::Any, filters[0]);
}

// Usable from another translation unit's static initialisation.
const bool AcceptedAtStaticInit = YCharFilter::Integer.Accepts(u'7') && !YCharFilter::Integer.Accepts(u'x');

TEST(YCharFilter, ReadyBeforeMain) { EXPECT_TRUE(AcceptedAtStaticInit); }

}  // namespace
