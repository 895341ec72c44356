#include "core/YTextSearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/YStringArray.h"
#include "core/YStringCompare.h"

namespace ytextsearch_test {

namespace {

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

YStringArray Words(std::initializer_list<std::u16string> words) {
  YStringArray array;
  for (const std::u16string& word : words) array.Add(Wide(word));
  return array;
}

struct FindCase {
  std::u16string Term;
  bool CaseSensitive;
  std::u16string Text;
  int32_t Start;
  int32_t Expected;
};

const FindCase FindCases[] = {
    {u"Gain", false, u"Output gain", 0, 7},
    {u"Gain", false, u"GA\u00CDN", 0, 0},
    {u"gain", true, u"Output Gain", 0, -1},
    {u"Gain", true, u"Output Gain", 0, 7},
    {u"cafe", false, u"caf\u00E9", 0, 0},
    {u"cafe", true, u"caf\u00E9", 0, 0},
    {u"Caf\u00E9", false, u"CAFE au lait", 0, 0},
    {u"xx", false, u"axxb", 2, -1},
    {u"xx", false, u"axxb", 1, 1},
    {u"xx", false, u"axxb", -5, 1},
    {u"xx", false, u"x", 0, -1},
    {u"", false, u"abc", 1, 1},
    {u"", false, u"abc", 3, 3},
    {u"", false, u"abc", 4, -1},
    {u"abc", false, u"abc", 0, 0},
    {u"abc", false, u"ab", 0, -1},
    {u"bc", false, u"abcabc", 2, 4},
    // U+0107 (c with acute) folds to c; U+0141 (L with stroke) has no base
    // letter and matches only itself, never the 'A' that shares its low byte.
    {u"\u0107", false, u"abc", 0, 2},
    {u"\u0141odz", true, u"\u0141odz", 0, 0},
    {u"\u0141", true, u"AAA\u0141", 0, 3},
    {u"\u0141", false, u"Aa", 0, -1},
    {u"\u4E01", false, u"x\u4E01", 0, 1},
};

TEST(YTextSearchTest, FindTable) {
  for (const FindCase& c : FindCases) {
    const YTextSearch search(Wide(c.Term), c.CaseSensitive);
    EXPECT_EQ(search.Find(Wide(c.Text), c.Start), c.Expected)
        << "term " << std::string(c.Term.begin(), c.Term.end()) << " in " << std::string(c.Text.begin(), c.Text.end())
        << " from " << c.Start << (c.CaseSensitive ? " (case-sensitive)" : "");
  }
}

TEST(YTextSearchTest, EightBitTextsAreLatin1) {
  const YTextSearch search(YString("cafe"), false);
  // A literal with the Latin-1 byte 0xC9 (E with acute).
  const YString literal("le CAF\xC9");
  EXPECT_EQ(literal.GetKind(), YString::KindLiteral);
  EXPECT_EQ(search.Find(literal, 0), 3);
  // A view that borrows only the first bytes of a longer text ends at its length.
  const YTextView prefix("le CAF\xC9 noir", 6);
  EXPECT_EQ(search.Find(prefix, 0), -1);
}

TEST(YTextSearchTest, PatternIsFoldedOnce) {
  EXPECT_TRUE(YTextSearch(Wide(u"Caf\u00C9"), false).GetPattern() == YTextView("cafe"));
  EXPECT_TRUE(YTextSearch(Wide(u"Caf\u00C9"), true).GetPattern() == YTextView("CafE"));
  EXPECT_EQ(YTextSearch(YString(""), false).GetLength(), 0);
}

// Folding a copy of both texts and searching with std::u16string::find must
// give the same answer, over an alphabet where several characters share a low
// byte (A, U+0141, U+0241) and some fold to others (E with acute, a, A).
TEST(YTextSearchTest, AgreesWithStandardFindOnRandomTexts) {
  const char16_t alphabet[] = {u'a',      u'A',      u'b',      u'B',      u'e', u'\u00E9',
                               u'\u00C9', u'\u0141', u'\u0241', u'\u0107', u'c'};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 1);
  auto randomText = [&](int maxLength) {
    std::u16string text(size_t(std::uniform_int_distribution<int>(0, maxLength)(random)), u' ');
    for (char16_t& c : text) c = alphabet[pick(random)];
    return text;
  };
  for (int round = 0; round < 4000; ++round) {
    const bool caseSensitive = round % 2 == 0;
    const std::u16string term = randomText(4);
    const std::u16string text = randomText(30);
    const int32_t start = std::uniform_int_distribution<int>(-1, int(text.size()) + 1)(random);
    auto fold = [&](std::u16string s) {
      for (char16_t& c : s) c = caseSensitive ? RemoveAccent(c) : FoldNoCase(c);
      return s;
    };
    const size_t from = size_t(std::max(start, 0));
    int32_t expected = -1;
    if (from <= text.size()) {
      const size_t at = fold(text).find(fold(term), from);
      if (at != std::u16string::npos) expected = int32_t(at);
    }
    const YTextSearch search(Wide(term), caseSensitive);
    ASSERT_EQ(search.Find(Wide(text), start), expected) << "round " << round;
  }
}

// ---- MatchScore ----

TEST(YTextSearchTest, MatchScoreTable) {
  struct Case {
    YStringArray A, B;
    int32_t Expected;
  };
  const Case cases[] = {
      {Words({u"Band", u"1", u"Gain"}), Words({u"Band", u"1", u"Gain"}), 2147483647},
      {Words({u"Gain"}), Words({u"Band", u"1", u"Gain"}), 2147483645},
      {Words({u"Band", u"1", u"Gain"}), Words({u"Gain"}), 2147483645},
      {Words({u"gain", u"lo"}), Words({u"Gain", u"High"}), 16384},
      // Equal without accents, case significant: contained.
      {Words({u"Caf\u00E9"}), Words({u"Cafe", u"Mix"}), 2147483646},
      // A run of two case-insensitively equal words: 16384 * 2 * 2; then the
      // second word alone runs once more against the second word of the other.
      {Words({u"band", u"gain", u"x"}), Words({u"Band", u"Gain"}), 65536 + 16384},
      // No equal word: only shared prefixes count.
      {Words({u"Frequency", u"Hi"}), Words({u"Freq", u"Low"}), 4},
      {Words({}), Words({u"a", u"b"}), 2147483645},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(MatchScore(cases[i].A, cases[i].B), cases[i].Expected) << "case " << i;
  }
}

TEST(YTextSearchTest, MatchScorePicksTheClosestName) {
  const YStringArray wanted = Words({u"low", u"gain"});
  const YStringArray candidates[] = {Words({u"High", u"Gain"}), Words({u"Low", u"Gain"}), Words({u"Low", u"Freq"})};
  int32_t best = -1;
  int32_t bestScore = -1;
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t score = MatchScore(wanted, candidates[i]);
    if (score > bestScore) {
      best = i;
      bestScore = score;
    }
  }
  EXPECT_EQ(best, 1);
}

}  // namespace

}  // namespace ytextsearch_test
