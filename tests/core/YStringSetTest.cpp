#include "core/YStringSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/YException.h"

namespace ystringset_test {

namespace {

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

YString Repeated(char16_t c, int32_t count) { return Wide(std::u16string(size_t(count), c)); }

TEST(YStringSetTest, TerminatedLiteralIsReturnedAsItIs) {
  YStringSet set;
  static const char name[] = "Gain";
  const YString literal = YString::BorrowLiteral(name, 4);
  EXPECT_EQ(set.Add(literal), name);
  EXPECT_EQ(set.GetPageCount(), 0);
}

TEST(YStringSetTest, LiteralPrefixIsCopied) {
  // A literal borrowing the first bytes of a longer constant has no zero at
  // its end: handing out its pointer would give the longer text.
  YStringSet set;
  static const char name[] = "GainLeft";
  const char* stored = set.Add(YString::BorrowLiteral(name, 4));
  EXPECT_NE(stored, name);
  EXPECT_STREQ(stored, "Gain");
}

TEST(YStringSetTest, CharacterConversionTable) {
  struct Case {
    std::u16string Text;
    std::string Expected;
  };
  const Case cases[] = {
      {u"Gain", "Gain"},   {u"Caf\u00E9", "Caf\xE9"},  // below 256: kept
      {u"\u0107a", "ca"},                              // c with acute: its base letter
      {u"\u0141", "A"},                                // L with stroke has no base letter: low byte 0x41
      {u"\u4E01", "\x01"},                             // low byte
      {u"", ""},
  };
  YStringSet set;
  for (const Case& c : cases) {
    const char* stored = set.Add(Wide(c.Text));
    EXPECT_EQ(std::string(stored), c.Expected);
  }
  EXPECT_EQ(set.GetPageCount(), 1);
}

TEST(YStringSetTest, StoredTextsStayWhereTheyAre) {
  YStringSet set;
  const char* first = set.Add(Wide(u"Gain"));
  const char* second = set.Add(Wide(u"Mix"));
  EXPECT_EQ(second, first + 5);  // packed one after another, each with its zero
  EXPECT_EQ(set.GetUsed(), 9);
  // Many more texts than a page holds: the early ones stay intact.
  for (int i = 0; i < 5000; ++i) set.Add(Repeated(u'x', 10));
  EXPECT_STREQ(first, "Gain");
  EXPECT_STREQ(second, "Mix");
  EXPECT_GT(set.GetPageCount(), 5);
}

TEST(YStringSetTest, PageBoundaries) {
  YStringSet set;
  const char* big = set.Add(Repeated(u'a', 8000));
  EXPECT_EQ(set.GetUsed(), 8001);
  set.Add(Repeated(u'b', 190));  // 190 + 8001 + 1 = 8192: still fits
  EXPECT_EQ(set.GetPageCount(), 1);
  EXPECT_EQ(set.GetUsed(), 8192);
  YStringSet other;
  other.Add(Repeated(u'a', 8000));
  other.Add(Repeated(u'b', 191));  // one byte too many: a new page
  EXPECT_EQ(other.GetPageCount(), 2);
  EXPECT_EQ(other.GetUsed(), 192);
  EXPECT_EQ(std::strlen(big), 8000u);

  const char* longest = set.Add(Repeated(u'c', 8191));
  EXPECT_EQ(set.GetPageCount(), 2);
  EXPECT_EQ(set.GetUsed(), 8192);
  EXPECT_EQ(std::strlen(longest), 8191u);
}

TEST(YStringSetTest, TooLongTextRaisesAndChangesNothing) {
  YStringSet set;
  set.Add(Wide(u"Gain"));
  try {
    set.Add(Repeated(u'a', 8192));
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetMessage() == YTextView("YStringSet failure"));
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(set.GetPageCount(), 1);
  EXPECT_EQ(set.GetUsed(), 5);
}

TEST(YStringSetTest, PageArrayGrowsInPowersOfTwo) {
  YStringSet set;
  const int32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
  for (int32_t capacity : expected) {
    set.Add(Repeated(u'p', 5000));  // one page each
    EXPECT_EQ(set.GetCapacity(), capacity) << set.GetPageCount();
  }
  set.Clear();
  EXPECT_EQ(set.GetPageCount(), 0);
  EXPECT_EQ(set.GetCapacity(), 0);
  EXPECT_EQ(set.GetUsed(), YStringSet::PageSize);
  EXPECT_STREQ(set.Add(Wide(u"again")), "again");
}

}  // namespace

}  // namespace ystringset_test
