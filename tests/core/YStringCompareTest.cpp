#include "core/YStringCompare.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr int32_t Whole = 2147483647;

// The 8-bit (Latin-1) form of a text, when every character fits in a byte.
std::optional<std::string> Narrowed(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c > 0xFF) return std::nullopt;
    out.push_back(char(static_cast<unsigned char>(c)));
  }
  return out;
}

struct Family {
  const char* Name;
  int32_t (*AA)(const char*, const char*, int32_t);
  int32_t (*AW)(const char*, const char16_t*, int32_t);
  int32_t (*WA)(const char16_t*, const char*, int32_t);
  int32_t (*WW)(const char16_t*, const char16_t*, int32_t);
  int32_t (*Views)(YTextView, YTextView, int32_t);
};

int32_t NaturalViews(YTextView a, YTextView b, int32_t limit) {
  EXPECT_EQ(limit, Whole) << "CompareNatural compares whole texts only";
  return CompareNatural(a, b);
}

const Family NoCase{"CompareNoCase", CompareNoCaseAA,
                    CompareNoCaseAW, CompareNoCaseWA,
                    CompareNoCaseWW, [](YTextView a, YTextView b, int32_t n) { return CompareNoCase(a, b, n); }};
const Family NoAccents{"CompareNoAccents",
                       CompareNoAccentsAA,
                       CompareNoAccentsAW,
                       CompareNoAccentsWA,
                       CompareNoAccentsWW,
                       [](YTextView a, YTextView b, int32_t n) { return CompareNoAccents(a, b, n); }};
const Family Natural{"CompareNatural", CompareNaturalAA, CompareNaturalAW,
                     CompareNaturalWA, CompareNaturalWW, NaturalViews};

enum class Expect { Exact, Negative, Positive };

struct Case {
  std::u16string A;
  std::u16string B;
  int32_t Limit;
  int32_t Result;  // the exact result, or only its sign
  Expect Kind = Expect::Exact;
};

void ExpectResult(const Case& c, int32_t got, const std::string& form) {
  SCOPED_TRACE(form);
  switch (c.Kind) {
    case Expect::Exact:
      EXPECT_EQ(got, c.Result);
      break;
    case Expect::Negative:
      EXPECT_LT(got, 0);
      break;
    case Expect::Positive:
      EXPECT_GT(got, 0);
      break;
  }
}

// Runs a case through every width combination the texts allow, raw and as views.
void Check(const Family& family, const Case& c) {
  SCOPED_TRACE(std::string(family.Name) + " case limit " + std::to_string(c.Limit));
  const auto a8 = Narrowed(c.A);
  const auto b8 = Narrowed(c.B);
  const YTextView aWide(c.A.c_str(), int32_t(c.A.size()));
  const YTextView bWide(c.B.c_str(), int32_t(c.B.size()));
  ExpectResult(c, family.WW(c.A.c_str(), c.B.c_str(), c.Limit), "WW");
  if (c.Limit == Whole || family.Views != NaturalViews)
    ExpectResult(c, family.Views(aWide, bWide, c.Limit), "view WW");
  if (a8 && b8) ExpectResult(c, family.AA(a8->c_str(), b8->c_str(), c.Limit), "AA");
  if (a8) ExpectResult(c, family.AW(a8->c_str(), c.B.c_str(), c.Limit), "AW");
  if (b8) ExpectResult(c, family.WA(c.A.c_str(), b8->c_str(), c.Limit), "WA");
  if (c.Limit != Whole && family.Views == NaturalViews) return;
  if (a8 && b8)
    ExpectResult(c,
                 family.Views(YTextView(a8->c_str(), int32_t(a8->size())), YTextView(b8->c_str(), int32_t(b8->size())),
                              c.Limit),
                 "view AA");
  if (a8) ExpectResult(c, family.Views(YTextView(a8->c_str(), int32_t(a8->size())), bWide, c.Limit), "view AW");
  if (b8) ExpectResult(c, family.Views(aWide, YTextView(b8->c_str(), int32_t(b8->size())), c.Limit), "view WA");
}

// ---- the accent table ----

TEST(YAccentTable, IsSortedAndBoundedAsGenerated) {
  EXPECT_EQ(AccentTable[0].Character, 0x00C0);
  EXPECT_EQ(AccentTable[0].Base, 0x0041);
  EXPECT_EQ(AccentTable[AccentTableSize - 1].Character, 0xFB4E);
  EXPECT_EQ(AccentTable[AccentTableSize - 1].Base, 0x05E4);
  for (int32_t i = 1; i < AccentTableSize; ++i)
    ASSERT_LT(AccentTable[i - 1].Character, AccentTable[i].Character) << "row " << i;
}

TEST(YAccentTable, BasesAreFullyDecomposed) {
  // The base is the first code point of the full decomposition, so it never folds again.
  for (const YAccentPair& row : AccentTable) {
    EXPECT_EQ(RemoveAccent(row.Base), row.Base) << std::hex << int(row.Character);
    EXPECT_NE(row.Base, row.Character);
  }
}

TEST(YAccentTable, SampleRows) {
  const struct {
    char16_t Character, Base;
  } rows[] = {
      {0x00C0, 0x0041}, {0x00C7, 0x0043}, {0x00E9, 0x0065}, {0x00FF, 0x0079}, {0x0130, 0x0049},
      {0x01E2, 0x00C6}, {0x0386, 0x0391}, {0x0390, 0x03B9}, {0x0419, 0x0418}, {0x1E9B, 0x017F},
      {0x2260, 0x003D}, {0x304C, 0x304B}, {0xFB1D, 0x05D9}, {0xFB4E, 0x05E4},
  };
  for (const auto& row : rows) EXPECT_EQ(RemoveAccent(row.Character), row.Base) << std::hex << int(row.Character);
}

TEST(YAccentTable, CharactersWithoutTwoPartDecompositionStay) {
  // No decomposition, a single-code-point mapping, the excluded U+0344, a
  // Hangul syllable, and characters below U+00C0.
  const char16_t unchanged[] = {0x00C6, 0x00D8, 0x00DF, 0x0131, 0x212B, 0x1F71, 0x0344,
                                0xAC00, 0x00D7, u'z',   u'Z',   0x00BF, 0x0000, 0xFFFF};
  for (char16_t c : unchanged) EXPECT_EQ(RemoveAccent(c), c) << std::hex << int(c);
}

TEST(YAccentTable, BinarySearchAgreesWithScanForEveryCodeUnit) {
  int32_t row = 0;
  for (int32_t c = 0; c <= 0xFFFF; ++c) {
    char16_t expected = char16_t(c);
    if (row < AccentTableSize && AccentTable[row].Character == c) expected = AccentTable[row++].Base;
    ASSERT_EQ(RemoveAccent(char16_t(c)), expected) << std::hex << c;
  }
  EXPECT_EQ(row, AccentTableSize);
}

// ---- the three families ----

TEST(YStringCompareNoCase, Cases) {
  const Case cases[] = {
      {u"\u00C9mile", u"emile", Whole, 0},
      {u"EMILE", u"\u00E9mile", Whole, 0},
      {u"abc", u"abd", Whole, -1},
      {u"abd", u"abc", Whole, 1},
      {u"ab", u"abc", Whole, -u'c'},
      {u"abc", u"ab", Whole, u'c'},
      {u"abX", u"abY", 2, 0},
      {u"abX", u"abY", 3, -1},
      {u"abX", u"abY", 0, 0},
      {u"abX", u"abY", -5, 0},
      {u"", u"", Whole, 0},
      {u"\u00C6", u"A", Whole, 0xC6 - u'a'},           // no decomposition: no fold
      {u"\u2260", u"=", Whole, 0},                     // folds to the equals sign
      {u"\u00D7", u"a", Whole, 0xD7 - u'a'},           // a high byte is not sign-extended
      {u"[", u"a", Whole, u'[' - u'a'},                // only A..Z fold, so '[' sorts before 'a'
      {u"\u0419", u"\u0439", Whole, 0x0418 - 0x0438},  // no case folding beyond ASCII
      {u"\u00C5ngstr\u00F6m", u"ANGSTROM", Whole, 0},
  };
  for (const Case& c : cases) Check(NoCase, c);
}

TEST(YStringCompareNoAccents, Cases) {
  const Case cases[] = {
      {u"\u00C9", u"E", Whole, 0},
      {u"e", u"E", Whole, 32},
      {u"\u00E9", u"E", Whole, 32},
      {u"\u00C9mile", u"Emile", Whole, 0},
      {u"\u00C9mile", u"emile", Whole, u'E' - u'e'},
      {u"r\u00E9sum\u00E9", u"resume", Whole, 0},
      {u"ab", u"abc", Whole, -u'c'},
      {u"abX", u"abx", 2, 0},
      {u"abX", u"abx", 3, u'X' - u'x'},
  };
  for (const Case& c : cases) Check(NoAccents, c);
}

TEST(YStringCompareNatural, Cases) {
  const Case cases[] = {
      {u"Track 9", u"Track 10", Whole, -1},
      {u"Track 10", u"Track 9", Whole, 1},
      {u"Track9", u"Track10", Whole, 0, Expect::Positive},  // digits inside a word are characters
      {u"Track10", u"Track9", Whole, 0, Expect::Negative},
      {u"007", u"7", Whole, 0},
      {u"10", u"10 a", Whole, -u' '},
      {u"10 a", u"10", Whole, 1},
      {u"-3", u"-5", Whole, -1},
      {u"+1", u"1", Whole, -1},
      {u"a 2b", u"a 2c", Whole, -1},
      {u"2 b", u"2 b", Whole, 0},
      {u"x 2", u"x 2 ", Whole, -u' '},
      {u"File 2.wav", u"file 10.wav", Whole, -1},
      {u"\u00C9cole 3", u"ecole 3", Whole, 0},
      {u"9", u"a", Whole, u'9' - u'a'},  // a number only against a number
      {u"abc", u"abd", Whole, -1},
      {u"", u"", Whole, 0},
      {u"", u"1", Whole, -u'1'},
      // The limit bounds the digits read: "12" against "13", then nothing left.
      {u"123", u"133", 2, -1},
      {u"12x", u"12y", 2, 0},
      {u"12x", u"12y", 3, -1},
      {u"99999999999999999999", u"1", Whole, 0, Expect::Positive},  // wraps, and must not trap
  };
  for (const Case& c : cases) Check(Natural, c);
}

TEST(YStringCompareNatural, SortsFileNames) {
  const char* sorted[] = {"\xC9tude 3", "Track 1", "track 2", "Track 10", "Track 10 b", "Track10", "Track9"};
  const size_t n = sizeof(sorted) / sizeof(sorted[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    EXPECT_LT(CompareNaturalAA(sorted[i], sorted[i + 1], Whole), 0) << sorted[i];
    EXPECT_GT(CompareNaturalAA(sorted[i + 1], sorted[i], Whole), 0) << sorted[i];
  }
}

// ---- 8-bit literals and views ----

TEST(YStringCompareLiterals, LatinByteFoldsLikeItsCodeUnit) {
  EXPECT_EQ(CompareNoCaseAW("\xE9", u"e", Whole), 0);
  EXPECT_EQ(CompareNoCaseWA(u"E", "\xE9", Whole), 0);
  EXPECT_EQ(CompareNoCase(YTextView("\xE9"), YTextView(u"e", 1)), 0);
  const YString literal = "caf\xE9";
  const YString wide = YString::FromUtf16(u"CAFE", 4);
  EXPECT_EQ(literal.GetKind(), YString::KindLiteral);
  EXPECT_EQ(CompareNoCase(literal, wide), 0);
  EXPECT_EQ(CompareNoAccents(literal, wide), u'c' - u'C');
  EXPECT_EQ(CompareNatural(literal, wide), 0);
}

TEST(YStringCompareViews, LengthEndsTheTextBeforeItsTerminator) {
  const char* constant = "123abc";
  const char16_t* wideConstant = u"123abc";
  for (const YTextView shortView : {YTextView(constant, 4), YTextView(wideConstant, 4)}) {
    SCOPED_TRACE(shortView.Wide ? "wide" : "narrow");
    EXPECT_EQ(CompareNoCase(shortView, "123A"), 0);
    EXPECT_EQ(CompareNoCase(shortView, "123ab"), -u'b');
    EXPECT_EQ(CompareNoCase("123ab", shortView), u'b');
    EXPECT_EQ(CompareNoAccents(shortView, "123a"), 0);
    EXPECT_EQ(CompareNatural(shortView, "123 A"), 0) << "number then letters";
  }
  // A number must stop at the view's end, not at the terminator.
  EXPECT_EQ(CompareNatural(YTextView(constant, 2), "12"), 0);
  EXPECT_EQ(CompareNatural(YTextView(constant, 2), "13"), -1);
  EXPECT_EQ(CompareNatural(YTextView(constant, 0), ""), 0);

  const YString borrowed = YString::BorrowLiteral(constant, 2);
  EXPECT_EQ(CompareNatural(borrowed, "12"), 0);
  EXPECT_EQ(CompareNoCase(borrowed, "12"), 0);
  EXPECT_LT(CompareNoCase(borrowed, "123"), 0);
}

// ---- members of the string ----

TEST(YStringCompareMembers, RunsFromPositions) {
  const YString text = YString::FromUtf16(u"xx\u00C9MILE", 7);
  const YString other = "__emile";
  EXPECT_EQ(text.CompareNoCaseNoAccents(2, other, 2, 5), 0);
  EXPECT_EQ(text.CompareNoAccents(2, other, 2, 5), u'E' - u'e');
  EXPECT_EQ(text.CompareNoCaseNoAccents(2, other, 2, 0), 0);
  EXPECT_EQ(text.CompareNoCaseNoAccents(0, other, 0, -3), 0);
  EXPECT_EQ(text.CompareNoCaseNoAccents(0, other, 0, 1), u'x' - u'_');
  // The terminators end a run that asks for more than the texts hold.
  EXPECT_EQ(text.CompareNoCaseNoAccents(3, YTextView(u"mile", 4), 0, 100), 0);
  EXPECT_EQ(text.CompareNoAccents(3, YTextView("MILEs"), 0, 100), -u's');
  // Positions outside the text read as its end, never as memory beyond it.
  EXPECT_EQ(text.CompareNoCaseNoAccents(50, YTextView(""), 0, 10), 0);
  EXPECT_EQ(text.CompareNoCaseNoAccents(-4, YTextView("a"), 0, 10), -u'a');
  EXPECT_EQ(YString::BorrowLiteral("abcdef", 3).CompareNoAccents(0, YTextView("abcd"), 0, 10), -u'd');

  const YString4 small = YString4::FromUtf16(u"\u00E0b", 2);
  EXPECT_EQ(small.CompareNoCaseNoAccents(0, YTextView("AB"), 0, 5), 0);
  const YString24 medium = "Ab";
  EXPECT_EQ(medium.CompareNoAccents(0, YTextView(u"\u00C0b", 2), 0, 5), 0);
}

TEST(YStringCompareMembers, RemoveAccentsWidensAndUnshares) {
  YString literal =
      "Cr\xE8me br\xFBl\xE9"
      "e \xC6";
  literal.RemoveAccents();
  EXPECT_TRUE(literal.IsWide());
  EXPECT_TRUE(literal == YTextView(u"Creme brulee \u00C6", 14));

  const std::u16string longText(70, u'\u00E9');
  YString first = YString::FromUtf16(longText.c_str(), 70);
  const YString second = first;
  ASSERT_EQ(second.GetRefCount(), 2);
  first.RemoveAccents();
  EXPECT_TRUE(first == YTextView(std::u16string(70, u'e').c_str(), 70));
  EXPECT_TRUE(second == YTextView(longText.c_str(), 70));
  EXPECT_EQ(second.GetRefCount(), 1);

  YString empty;
  empty.RemoveAccents();
  EXPECT_EQ(empty.GetLength(), 0);
}

}  // namespace
