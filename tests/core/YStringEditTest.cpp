// Editing, searching, trimming and filtering of the text type.

#include "core/YString.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/YCharFilter.h"

namespace ystringedit_test {

namespace {

std::u16string Units(YTextView s) {
  std::u16string out;
  for (int32_t i = 0; i < s.Length; ++i) out += s[i];
  return out;
}

template <int N>
std::u16string Units(const YBasicString<N>& s) {
  return Units(s.View());
}

// A borrowed 8-bit literal of a constant text (test tables hold string literals).
YString Lit(const char* constant) { return YString::BorrowLiteral(constant, int32_t(std::strlen(constant))); }
YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }
// The terminator of 16-bit storage sits right after the last character.
template <int N>
bool Terminated(const YBasicString<N>& s) {
  return s.GetKind() == YBasicString<N>::KindLiteral || s.WideChars()[s.GetLength()] == 0;
}

std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char('a' + i % 26);
  return s;
}
std::u16string Widen(const std::string& s) {
  std::u16string out;
  for (unsigned char c : s) out += char16_t(c);
  return out;
}

}  // namespace

// ---- Delete ----

TEST(YStringEdit, Delete) {
  struct Case {
    const char* Text;
    int32_t Start, Count;
    const char16_t* Expected;
    bool StaysLiteral;
  };
  const Case cases[] = {
      {"abcdef", 1, 2, u"adef", false},   {"abcdef", 0, 6, u"", false},
      {"abcdef", 4, 100, u"abcd", false}, {"abcdef", 5, 1, u"abcde", false},
      {"abcdef", 6, 1, u"abcdef", true},  {"abcdef", 60, 1, u"abcdef", true},
      {"abcdef", 2, 0, u"abcdef", true},  {"abcdef", 2, -3, u"abcdef", true},
      {"abcdef", -1, 3, u"abcdef", true}, {"", 0, 1, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " " << c.Start << "," << c.Count);
    YString s = Lit(c.Text);
    s.Delete(c.Start, c.Count);
    EXPECT_EQ(Units(s), std::u16string(c.Expected));
    EXPECT_EQ(s.GetKind() == YString::KindLiteral, c.StaysLiteral);
    EXPECT_TRUE(Terminated(s));
  }
}

TEST(YStringEdit, DeleteLeavesOtherHoldersAlone) {
  YString a = YString::FromCString(Letters(100).c_str());
  YString b = a;
  b.Delete(0, 90);
  EXPECT_EQ(Units(b), Widen(Letters(100).substr(90)));
  EXPECT_EQ(Units(a), Widen(Letters(100)));
  EXPECT_EQ(a.GetRefCount(), 1);
  // A private block keeps its storage when the text shrinks.
  YString c = YString::FromCString(Letters(100).c_str());
  const char16_t* block = c.WideChars();
  c.Delete(5, 90);
  EXPECT_EQ(c.GetKind(), YString::KindBlock);
  EXPECT_EQ(c.WideChars(), block);
  EXPECT_EQ(c.GetLength(), 10);
  EXPECT_TRUE(Terminated(c));
}

// ---- Mid ----

TEST(YStringEdit, Mid) {
  struct Case {
    int32_t Start, Count;
    const char16_t* Expected;
    YString::StorageKind Kind;
  };
  const Case cases[] = {
      {2, 3, u"cde", YString::KindInline},        {0, 6, u"abcdef", YString::KindLiteral},
      {-4, 100, u"abcdef", YString::KindLiteral}, {0, 5, u"abcde", YString::KindInline},
      {4, 100, u"ef", YString::KindInline},       {6, 1, u"", YString::KindLiteral},
      {100, 1, u"", YString::KindLiteral},        {1, -1, u"", YString::KindLiteral},
      {1, 0, u"", YString::KindLiteral},
  };
  static constexpr char text[] = "abcdef";
  const YString literal = text;
  const YString inlineText = YString::FromCString(text);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << "," << c.Count);
    YString fromLiteral = literal.Mid(c.Start, c.Count);
    EXPECT_EQ(Units(fromLiteral), std::u16string(c.Expected));
    EXPECT_EQ(fromLiteral.GetKind(), c.Kind);
    if (c.Kind == YString::KindLiteral && fromLiteral.GetLength() > 0) {
      EXPECT_EQ(fromLiteral.LiteralChars(), text);
    }
    YString fromInline = inlineText.Mid(c.Start, c.Count);
    EXPECT_EQ(Units(fromInline), std::u16string(c.Expected));
    EXPECT_TRUE(Terminated(fromInline));
    if (fromInline.IsEmpty()) {
      EXPECT_EQ(fromInline.GetKind(), YString::KindLiteral);
    }
  }
}

TEST(YStringEdit, MidOfBlocks) {
  const YString block = YString::FromCString(Letters(200).c_str());
  YString whole = block.Mid(0, 200);
  EXPECT_EQ(whole.WideChars(), block.WideChars()) << "the whole text is shared";
  EXPECT_EQ(block.GetRefCount(), 2);
  YString longPart = block.Mid(10, 150);
  EXPECT_EQ(longPart.GetKind(), YString::KindBlock);
  EXPECT_EQ(longPart.GetRefCount(), 1);
  EXPECT_EQ(longPart.GetBlockSize(), 512);
  EXPECT_EQ(Units(longPart), Widen(Letters(200).substr(10, 150)));
  YString shortPart = block.Mid(190, 59);
  EXPECT_EQ(shortPart.GetKind(), YString::KindInline);
  EXPECT_EQ(Units(shortPart), Widen(Letters(200).substr(190)));
  // A long literal is widened into a block.
  static const std::string longConstant = Letters(100);
  YString literalPart = YString::BorrowLiteral(longConstant.c_str(), 100).Mid(1, 70);
  EXPECT_EQ(literalPart.GetKind(), YString::KindBlock);
  EXPECT_EQ(Units(literalPart), Widen(longConstant.substr(1, 70)));
}

// ---- Replace ----

TEST(YStringEdit, Replace) {
  struct Case {
    const char* Text;
    int32_t Index, Count;
    const char* With;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {"abcd", 1, 2, "XY", u"aXYd"},    {"abcd", 0, 0, "XY", u"XYabcd"}, {"abcd", 4, 0, "XY", u"abcdXY"},
      {"abcd", 99, 3, "XY", u"abcdXY"}, {"abcd", 1, 2, "", u"ad"},       {"abcd", 2, 99, "Z", u"abZ"},
      {"abcd", 0, 4, "", u""},          {"", 0, 0, "new", u"new"},       {"abcd", 1, 1, "\xE9", u"a\u00E9cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " " << c.Index << "," << c.Count << " " << c.With);
    YString literal = Lit(c.Text);
    literal.Replace(c.Index, c.Count, Lit(c.With));
    EXPECT_EQ(Units(literal), std::u16string(c.Expected));
    EXPECT_TRUE(Terminated(literal));
    YString wide = YString::FromCString(c.Text);
    wide.Replace(c.Index, c.Count, Wide(Widen(c.With)));
    EXPECT_EQ(Units(wide), std::u16string(c.Expected));
    EXPECT_TRUE(Terminated(wide));
  }
}

TEST(YStringEdit, ReplaceGrowsIntoABlock) {
  YString s = YString::FromCString(Letters(50).c_str());
  YString other = s;
  s.Replace(25, 0, YString::FromCString(Letters(30).c_str()));
  const std::string expected = Letters(25) + Letters(30) + Letters(50).substr(25);
  EXPECT_EQ(s.GetKind(), YString::KindBlock);
  EXPECT_EQ(Units(s), Widen(expected));
  EXPECT_EQ(Units(other), Widen(Letters(50)));
}

TEST(YStringEdit, ReplaceWithPartOfItself) {
  YString s = YString::FromCString("0123456789");
  s.Replace(0, 2, YTextView(s.WideChars() + 5, 5));  // the text as it was before the call
  EXPECT_EQ(Units(s), std::u16string(u"5678923456789"));
  YString block = YString::FromCString(Letters(123).c_str());
  block.Replace(0, 0, block);
  EXPECT_EQ(Units(block), Widen(Letters(123) + Letters(123)));
}

// ---- ReplaceChar / ReplaceCharByString ----

TEST(YStringEdit, ReplaceChar) {
  struct Case {
    const char* Text;
    char16_t From, To;
    int32_t Replaced;
    const char16_t* Expected;
    YString::StorageKind Kind;
  };
  const Case cases[] = {
      {"", u'a', u'b', 0, u"", YString::KindLiteral},
      {"xyz", u'a', u'b', 0, u"xyz", YString::KindInline},
      {"a/b/c", u'/', u'\\', 2, u"a\\b\\c", YString::KindInline},
      {"aAa", u'a', u'b', 2, u"bAb", YString::KindInline},
      {"\xE9t\xE9", u'\u00E9', u'e', 2, u"ete", YString::KindInline},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    YString s = Lit(c.Text);
    EXPECT_EQ(s.ReplaceChar(c.From, c.To), c.Replaced);
    EXPECT_EQ(Units(s), std::u16string(c.Expected));
    EXPECT_EQ(s.GetKind(), c.Kind);
  }
}

TEST(YStringEdit, ReplaceCharOnSisterTypes) {
  YString24 s24 = "C:\\Presets\\Default";
  EXPECT_EQ(s24.ReplaceChar(u'\\', u'/'), 2);
  EXPECT_EQ(s24.GetKind(), YString24::KindInline);
  EXPECT_EQ(Units(s24), std::u16string(u"C:/Presets/Default"));
  YString24 long24 = YString24::FromCString(Letters(40).c_str());
  YString24 other = long24;
  EXPECT_EQ(long24.ReplaceChar(u'a', u'A'), 2);
  EXPECT_EQ(long24[0], u'A');
  EXPECT_EQ(other[0], u'a');
  YString4 s4 = "a.b";
  EXPECT_EQ(s4.ReplaceChar(u'.', u'_'), 1);
  EXPECT_EQ(Units(s4), std::u16string(u"a_b"));
  YString4 empty4;
  EXPECT_EQ(empty4.ReplaceChar(u'a', u'b'), 0);
  EXPECT_EQ(empty4.GetKind(), YString4::KindLiteral);
}

TEST(YStringEdit, ReplaceCharByString) {
  struct Case {
    const char* Text;
    char16_t Character;
    const char* With;
    int32_t Replaced;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {"Aba", u'a', "aa", 2, u"aabaa"},  // the capital A is found too
      {"Aba", u'A', "x", 2, u"xbx"},        {"a&b&&c", u'&', "&amp;", 3, u"a&amp;b&amp;&amp;c"},
      {"a\"b", u'"', "\\\"", 1, u"a\\\"b"}, {"abc", u'z', "y", 0, u"abc"},
      {"a-b-c", u'-', "", 2, u"abc"},       {"", u'a', "b", 0, u""},
      {"xxx", u'x', "xx", 3, u"xxxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " " << c.With);
    YString s = Lit(c.Text);
    EXPECT_EQ(s.ReplaceCharByString(c.Character, Lit(c.With)), c.Replaced);
    EXPECT_EQ(Units(s), std::u16string(c.Expected));
    EXPECT_TRUE(Terminated(s));
  }
}

TEST(YStringEdit, ReplaceCharByStringTakesTextFromItself) {
  YString s = YString::FromCString("a-b");
  s.ReplaceCharByString(u'-', YTextView(s.WideChars(), 3));
  EXPECT_EQ(Units(s), std::u16string(u"aa-bb"));
}

// ---- MakeLower ----

TEST(YStringEdit, MakeLowerFoldsOnlyAsciiCapitals) {
  YString s = Wide(u"ABC xyz @[`{ \u00C9\u00E9 \u0130 Z");
  s.MakeLower();
  EXPECT_EQ(Units(s), std::u16string(u"abc xyz @[`{ \u00C9\u00E9 \u0130 z"));
  YString empty;
  empty.MakeLower();
  EXPECT_EQ(empty.GetKind(), YString::KindInline) << "a literal, even empty, becomes private";
}

// ---- searches ----

TEST(YStringSearch, FindNoCase) {
  struct Case {
    const char* Text;
    const char* Pattern;
    int32_t Start;
    int32_t Expected;
  };
  const Case cases[] = {
      {"Hello", "LO", 0, 3},      {"Hello", "lo", 3, 3},      {"Hello", "lo", 4, -1}, {"Hello", "h", 0, 0},
      {"Hello", "HELLO", 0, 0},   {"Hello", "Hello!", 0, -1}, {"Hello", "o", 5, -1},  {"Hello", "o", 6, -1},
      {"Hello", "l", 3, 3},       {"aAaA", "AA", 1, 1},       {"a@b", "`", 0, -1},    {"x[y", "{", 0, -1},
      {"caf\xC9", "\xE9", 0, -1}, {"caf\xE9", "\xE9", 0, 3},  {"", "a", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " / " << c.Pattern << " from " << c.Start);
    EXPECT_EQ(Lit(c.Text).FindNoCase(Lit(c.Pattern), c.Start), c.Expected);
    // Every combination of 8-bit and 16-bit text and pattern gives the same answer.
    const YString wideText = YString::FromCString(c.Text);
    const YString widePattern = YString::FromCString(c.Pattern);
    EXPECT_EQ(wideText.FindNoCase(Lit(c.Pattern), c.Start), c.Expected);
    EXPECT_EQ(Lit(c.Text).FindNoCase(widePattern, c.Start), c.Expected);
    EXPECT_EQ(wideText.FindNoCase(widePattern, c.Start), c.Expected);
  }
}

TEST(YStringSearch, FindLastNoCase) {
  struct Case {
    const char* Text;
    const char* Pattern;
    int32_t Start;
    int32_t Expected;
  };
  const Case cases[] = {
      {"foo", "o", 100, 2},  {"foo", "o", 1, 1},   {"foo", "o", 0, -1},      {"foo", "F", 0, 0},
      {"foo", "OO", 100, 1}, {"foo", "foo", 2, 0}, {"foo", "fooo", 100, -1}, {"a.b.c", ".", 2, 1},
      {"ABAB", "ab", 3, 2},  {"ABAB", "ab", 1, 0}, {"", "a", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Text << " / " << c.Pattern << " from " << c.Start);
    EXPECT_EQ(Lit(c.Text).FindLastNoCase(Lit(c.Pattern), c.Start), c.Expected);
    EXPECT_EQ(YString::FromCString(c.Text).FindLastNoCase(YString::FromCString(c.Pattern), c.Start), c.Expected);
  }
}

TEST(YStringSearch, AgreesWithAPlainScan) {
  // Cross-check against std::u16string::find/rfind on folded copies.
  const std::u16string text = u"The Quick brown FOX; the quick BROWN fox \u00C9 the end";
  auto fold = [](std::u16string s) {
    for (char16_t& c : s)
      if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return s;
  };
  const YString s = Wide(text);
  for (const std::u16string pattern : {u"the", u"QUICK", u"fox", u"n", u" ", u"\u00C9", u"zzz", u"E"}) {
    for (int32_t start = 0; start <= int32_t(text.size()); ++start) {
      const auto forward = fold(text).find(fold(pattern), size_t(start));
      EXPECT_EQ(s.FindNoCase(Wide(pattern), start), forward == std::u16string::npos ? -1 : int32_t(forward));
      const auto backward = fold(text).rfind(fold(pattern), size_t(start));
      EXPECT_EQ(s.FindLastNoCase(Wide(pattern), start), backward == std::u16string::npos ? -1 : int32_t(backward));
    }
  }
}

// ---- trimming and filtering ----

namespace {

using Operation = void (YString::*)();

struct CleanCase {
  const char* Name;
  Operation Op;
  std::u16string Text;
  std::u16string Expected;
};

const std::u16string Nul(1, u'\0');

// Each case runs on the text as a 16-bit string and, when it fits in Latin-1, as a literal.
const CleanCase CleanCases[] = {
    {"TrimLeft", &YString::TrimLeft, u"  \t\r\n abc  ", u"abc  "},
    {"TrimLeft blanks only", &YString::TrimLeft, u" \t ", u""},
    {"TrimLeft NUL and controls", &YString::TrimLeft, Nul + u"\x01\x1F x", u"x"},
    {"TrimLeft keeps U+00A0", &YString::TrimLeft, u"\u00A0x", u"\u00A0x"},
    {"TrimLeft nothing", &YString::TrimLeft, u"abc", u"abc"},
    {"TrimRight", &YString::TrimRight, u"  abc \t\r\n", u"  abc"},
    {"TrimRight blanks only", &YString::TrimRight, u"   ", u""},
    {"TrimRight empty", &YString::TrimRight, u"", u""},
    {"RemoveWhitespace", &YString::RemoveWhitespace, u" a b\tc\r\nd ", u"abcd"},
    {"RemoveWhitespace keeps DEL", &YString::RemoveWhitespace, u"a\x7F b",
     u"a\x7F"
     u"b"},
    {"TrimDigitsLeft", &YString::TrimDigitsLeft, u"01 Intro", u"Intro"},
    {"TrimDigitsLeft stops at letter", &YString::TrimDigitsLeft, u"1a2", u"a2"},
    {"TrimDigitsLeft all digits", &YString::TrimDigitsLeft, u" 12 3 ", u""},
    {"TrimDigitsRight", &YString::TrimDigitsRight, u"Preset 12", u"Preset"},
    {"TrimDigitsRight keeps minus", &YString::TrimDigitsRight, u"Gain -3", u"Gain -"},
    {"TrimDigitsRight fullwidth digit", &YString::TrimDigitsRight, u"A\uFF11", u"A\uFF11"},
    {"RemoveNonAlphanumeric", &YString::RemoveNonAlphanumeric, u"a-b_c 1", u"abc1"},
    {"RemoveNonAlphanumeric accents", &YString::RemoveNonAlphanumeric, u"Caf\u00E9 \u00C9t\u00E9 9", u"Caft9"},
    {"RemoveNonAlphanumeric borders", &YString::RemoveNonAlphanumeric, u"/09:@AZ[`az{", u"09AZaz"},
    {"RemoveControlChars", &YString::RemoveControlChars,
     u"a\r\n\t\x01"
     u"b",
     u"a\n\tb"},
    {"RemoveControlChars keeps NUL, DEL, C1", &YString::RemoveControlChars,
     u"x" + Nul + u"\x7F\x80\x9F\uFFFF\x0B\x0C\x1F\x08", u"x" + Nul + u"\x7F\x80\x9F\uFFFF"},
    {"RemoveControlChars nothing", &YString::RemoveControlChars, u"plain text", u"plain text"},
};

void PrintTo(const CleanCase& c, std::ostream* out) { *out << c.Name; }

bool FitsLatin1(const std::u16string& s) {
  for (char16_t c : s)
    if (c > 0xFF) return false;
  return true;
}

class YStringClean : public testing::TestWithParam<CleanCase> {};

TEST_P(YStringClean, WideAndLiteral) {
  const CleanCase& c = GetParam();
  YString wide = Wide(c.Text);
  (wide.*c.Op)();
  EXPECT_EQ(Units(wide), c.Expected);
  EXPECT_EQ(wide.GetLength(), int32_t(c.Expected.size()));
  EXPECT_TRUE(Terminated(wide));
  if (!FitsLatin1(c.Text)) return;
  std::string bytes(c.Text.begin(), c.Text.end());
  YString literal = YString::BorrowLiteral(bytes.data(), int32_t(bytes.size()));
  (literal.*c.Op)();
  EXPECT_NE(literal.GetKind(), YString::KindLiteral) << "always left private and 16-bit";
  EXPECT_EQ(Units(literal), c.Expected);
  EXPECT_TRUE(Terminated(literal));
  EXPECT_EQ(std::string(c.Text.begin(), c.Text.end()), bytes) << "the borrowed bytes are never written";
}

TEST_P(YStringClean, SharedBlockIsNotWritten) {
  const CleanCase& c = GetParam();
  const std::u16string padding(70, u'x');
  const YString original = Wide(c.Text + padding);
  YString copy = original;
  (copy.*c.Op)();
  EXPECT_EQ(Units(original), c.Text + padding);
  EXPECT_EQ(original.GetRefCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(YStringCleanCases, YStringClean, testing::ValuesIn(CleanCases),
                         [](const testing::TestParamInfo<CleanCase>& info) {
                           std::string name;
                           for (const char* p = info.param.Name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

}  // namespace

TEST(YStringEdit, RemoveControlCharsSetsLength) {
  YString s = Wide(
      u"a\r\n\t\x01"
      u"b");
  s.RemoveControlChars();
  EXPECT_EQ(s.GetLength(), 4);
  YString literal = "no controls here";
  literal.RemoveControlChars();
  EXPECT_EQ(literal.GetKind(), YString::KindInline);
  EXPECT_EQ(literal.GetLength(), 16);
}

TEST(YStringEdit, TrimmingKeepsStorage) {
  YString s = Wide(std::u16string(u"  ") + Widen(Letters(100)) + u"  ");
  const int32_t size = s.GetBlockSize();
  s.TrimRight();
  s.TrimLeft();
  EXPECT_EQ(s.GetLength(), 100);
  EXPECT_EQ(s.GetBlockSize(), size);
  s.RemoveNonAlphanumeric();
  EXPECT_EQ(Units(s), Widen(Letters(100)));
}

TEST(YStringEdit, FilterWithSharedFilters) {
  struct Case {
    const YCharFilter* Filter;
    const char16_t* Text;
    const char16_t* Expected;
  };
  const Case cases[] = {
      {&YCharFilter::AlphaNumeric, u"My Preset_#2 (\u00E9dit)", u"MyPreset2dit"},
      {&YCharFilter::Integer, u"-12.5e3 dB", u"-1253"},
      {&YCharFilter::Float, u"1,5 / -0.25e+1", u"1,5-0.251"},
      {&YCharFilter::Any, u"\x01 any \uFFFF", u"\x01 any \uFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    YString s = Wide(c.Text);
    s.Filter(*c.Filter);
    EXPECT_EQ(Units(s), std::u16string(c.Expected));
    EXPECT_TRUE(Terminated(s));
  }
}

TEST(YStringEdit, FilterAsksOncePerCharacterInOrder) {
  // Rejects every second character it is asked about and records what it saw.
  class Recorder final : public YCharFilter {
   public:
    mutable std::u16string Seen;
    mutable std::vector<const char16_t*> Addresses;
    bool Accepts(const char16_t& c) const override {
      Seen += c;
      Addresses.push_back(&c);
      return Seen.size() % 2 == 1;
    }
    uint8_t GetKeyGroups() const override { return 0; }
  };
  Recorder recorder;
  YString s = YString::FromCString("abcdef");
  const char16_t* storage = s.MutableChars();
  s.Filter(recorder);
  EXPECT_EQ(recorder.Seen, u"abcdef");
  EXPECT_EQ(Units(s), std::u16string(u"ace"));
  for (const char16_t* address : recorder.Addresses)
    EXPECT_FALSE(std::greater_equal<const char16_t*>()(address, storage) &&
                 std::less<const char16_t*>()(address, storage + 60))
        << "the filter gets a copy of the character";
  Recorder onLiteral;
  YString literal = "";
  literal.Filter(onLiteral);
  EXPECT_TRUE(onLiteral.Seen.empty());
  EXPECT_EQ(literal.GetKind(), YString::KindInline);
}

}  // namespace ystringedit_test
