#include "core/YStringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/YArray.h"
#include "core/YException.h"
#include "core/YStringCompare.h"

namespace ystringarray_test {

namespace {

std::u16string ToU16(const YString& text) {
  std::u16string out;
  for (int32_t i = 0; i < text.GetLength(); ++i) out.push_back(text[i]);
  return out;
}

std::vector<std::u16string> ToVector(const YStringArray& array) {
  std::vector<std::u16string> out;
  for (const YString& text : array) out.push_back(ToU16(text));
  return out;
}

YString Wide(const std::u16string& text) { return YString::FromUtf16(text.data(), int32_t(text.size())); }

// A text long enough to live in a shared block.
YString LongText(char16_t fill, int32_t length = 100) { return Wide(std::u16string(size_t(length), fill)); }

YStringArray MakeArray(const std::vector<std::u16string>& texts) {
  YStringArray array;
  for (const auto& text : texts) array.Add(Wide(text));
  return array;
}

void ExpectIndexError(const std::function<void()>& action) {
  try {
    action();
    FAIL() << "no exception";
  } catch (const YException& e) {
    EXPECT_TRUE(e.GetMessage() == YTextView("Index out of range."));
    EXPECT_EQ(e.GetCode(), 0);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
}

}  // namespace

// ---- growth, adding, access ----

TEST(YStringArray, GrowsThroughPowersOfTwo) {
  YStringArray array;
  EXPECT_EQ(array.GetCapacity(), 0);
  std::vector<int32_t> seen;
  for (int i = 0; i < 17; ++i) {
    array.Add("x");
    if (seen.empty() || seen.back() != array.GetCapacity()) seen.push_back(array.GetCapacity());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 4, 8, 16, 32}));
  EXPECT_EQ(array.GetCount(), 17);
}

TEST(YStringArray, AddFollowsTheCopyRule) {
  static const char literal[] = "borrowed";
  const YString borrowed = YString::BorrowLiteral(literal, 8);
  YString block = LongText(u'b');
  YString smallInBlock = LongText(u'c');
  smallInBlock.Delete(0, 90);  // 10 characters, still in a private block
  ASSERT_EQ(smallInBlock.GetKind(), YString::KindBlock);

  YStringArray array;
  array.Add(borrowed);
  array.Add(block);
  array.Add(smallInBlock);

  EXPECT_EQ(array[0].GetKind(), YString::KindLiteral);
  EXPECT_EQ(array[0].LiteralChars(), literal);
  EXPECT_EQ(array[1].GetKind(), YString::KindBlock);
  EXPECT_EQ(array[1].WideChars(), block.WideChars());
  EXPECT_EQ(block.GetRefCount(), 2);
  EXPECT_EQ(array[2].GetKind(), YString::KindInline);
  EXPECT_EQ(smallInBlock.GetRefCount(), 1);
  EXPECT_TRUE(array[2] == smallInBlock);
}

TEST(YStringArray, AddOfOwnElementSurvivesGrowth) {
  YStringArray array;
  array.Add(LongText(u'a'));
  array.Add(YString::FromCString("inline"));
  // Each Add of an element grows the block (2 -> 4 -> 8), which moves it.
  for (int i = 0; i < 6; ++i) {
    const YString& added = array.Add(array[i % 2]);
    EXPECT_TRUE(added == array[i % 2]);
  }
  ASSERT_EQ(array.GetCount(), 8);
  for (int i = 0; i < 8; i += 2) EXPECT_TRUE(array[i] == LongText(u'a'));
  for (int i = 1; i < 8; i += 2) EXPECT_TRUE(array[i] == YTextView("inline"));
  EXPECT_EQ(array[0].GetRefCount(), 4);
}

TEST(YStringArray, AccessChecksTheIndex) {
  YStringArray array = MakeArray({u"a", u"b"});
  const YStringArray& constArray = array;
  for (int32_t index : {-1, 2, 100}) {
    ExpectIndexError([&] { (void)array[index]; });
    ExpectIndexError([&] { (void)constArray[index]; });
  }
  array[1] = "c";
  EXPECT_EQ(ToVector(array), (std::vector<std::u16string>{u"a", u"c"}));
}

// ---- removing and clearing ----

TEST(YStringArray, RemoveAtOutOfRangeLeavesTheArrayUnchanged) {
  YStringArray empty;
  ExpectIndexError([&] { empty.RemoveAt(0); });
  EXPECT_EQ(empty.GetCount(), 0);

  YStringArray array = MakeArray({u"a", u"b", u"c"});
  for (int32_t index : {-1, 3, 2147483647}) {
    ExpectIndexError([&] { array.RemoveAt(index, false, true); });
    EXPECT_EQ(ToVector(array), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(array.GetCapacity(), 4);
  }
}

TEST(YStringArray, RemoveAtShrinkRule) {
  struct Case {
    int32_t count;
    int32_t index;
    bool shrink;
    int32_t capacity;  // after the removal
  };
  const Case cases[] = {
      {5, 2, true, 4}, {5, 2, false, 8},  {1, 0, true, 0},   {1, 0, false, 1}, {2, 1, true, 1},
      {3, 0, true, 2}, {17, 0, true, 16}, {18, 5, true, 32}, {9, 8, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " index " << c.index << " shrink " << c.shrink);
    YStringArray array;
    std::vector<std::u16string> expected;
    for (int32_t i = 0; i < c.count; ++i) {
      const std::u16string text = i % 2 ? std::u16string(80, char16_t(u'A' + i))
                                        : std::u16string(1, char16_t(u'a' + i));
      array.Add(Wide(text));
      expected.push_back(text);
    }
    array.RemoveAt(c.index, false, c.shrink);
    expected.erase(expected.begin() + c.index);
    EXPECT_EQ(ToVector(array), expected);
    EXPECT_EQ(array.GetCapacity(), c.capacity);
  }
}

TEST(YStringArray, RemoveAtReleasesUnlessKept) {
  const YString block = LongText(u'z');
  YStringArray array;
  array.Add("a");
  array.Add(block);
  array.Add("c");
  ASSERT_EQ(block.GetRefCount(), 2);
  array.RemoveAt(1);
  EXPECT_EQ(block.GetRefCount(), 1);

  // With keep the caller has already relocated the text out of its slot.
  array.Add(block);
  alignas(YString) unsigned char taken[sizeof(YString)];
  std::memcpy(taken, static_cast<const void*>(&array[2]), sizeof(YString));
  array.RemoveAt(2, true);
  EXPECT_EQ(block.GetRefCount(), 2);
  EXPECT_EQ(ToVector(array), (std::vector<std::u16string>{u"a", u"c"}));
  auto* text = reinterpret_cast<YString*>(taken);
  EXPECT_TRUE(*text == block);
  text->~YString();
  EXPECT_EQ(block.GetRefCount(), 1);
}

TEST(YStringArray, ClearReleasesEverything) {
  const YString block = LongText(u'q');
  YStringArray array;
  for (int i = 0; i < 5; ++i) array.Add(block);
  EXPECT_EQ(block.GetRefCount(), 6);
  array.Clear();
  EXPECT_EQ(block.GetRefCount(), 1);
  EXPECT_EQ(array.GetCount(), 0);
  EXPECT_EQ(array.GetCapacity(), 0);
  EXPECT_EQ(array.begin(), nullptr);
  array.Clear();  // no block: only the count
  array.Add("again");
  EXPECT_EQ(array.GetCount(), 1);
}

// ---- the array as a value ----

TEST(YStringArray, CopyMoveAndAssignment) {
  const YString block = LongText(u'm');
  YStringArray original;
  original.Add("lit");
  original.Add(block);
  original.Add(YString::FromCString("inline"));

  YStringArray copy(original);
  EXPECT_EQ(ToVector(copy), ToVector(original));
  EXPECT_EQ(block.GetRefCount(), 3);
  copy[0] = "changed";
  EXPECT_TRUE(original[0] == YTextView("lit"));

  YStringArray moved(std::move(copy));
  EXPECT_EQ(copy.GetCount(), 0);
  EXPECT_EQ(copy.GetCapacity(), 0);
  EXPECT_EQ(moved.GetCount(), 3);
  EXPECT_EQ(block.GetRefCount(), 3);

  YStringArray assigned = MakeArray({u"old", std::u16string(90, u'o')});
  assigned = original;
  EXPECT_EQ(ToVector(assigned), ToVector(original));
  EXPECT_EQ(block.GetRefCount(), 4);
  assigned = assigned;  // self-assignment keeps the texts
  EXPECT_EQ(ToVector(assigned), ToVector(original));
  assigned = std::move(moved);
  EXPECT_EQ(block.GetRefCount(), 3);
  EXPECT_TRUE(assigned[0] == YTextView("changed"));

  YStringArray empty;
  assigned = empty;
  EXPECT_EQ(assigned.GetCount(), 0);
  EXPECT_EQ(block.GetRefCount(), 2);
}

// ---- concatenation ----

TEST(YStringArray, ConcatOfNothingIsTheEmptyLiteral) {
  YStringArray none;
  EXPECT_EQ(none.Concat().GetKind(), YString::KindLiteral);
  EXPECT_EQ(none.Concat().GetLength(), 0);
  YStringArray empties = MakeArray({u"", u""});
  const YString result = empties.Concat();
  EXPECT_EQ(result.GetLength(), 0);
  EXPECT_EQ(result.GetKind(), YString::KindLiteral);
}

TEST(YStringArray, ConcatJoinsInOrder) {
  YStringArray array;
  array.Add("ab");
  array.Add("");
  array.Add("cd");
  EXPECT_TRUE(array.Concat() == YTextView("abcd"));

  YStringArray latin;
  latin.Add("caf\xE9");
  latin.Add(Wide(u"\u20AC"));
  EXPECT_EQ(ToU16(latin.Concat()), u"caf\u00E9\u20AC");
}

TEST(YStringArray, ConcatAcrossTheStagingSize) {
  // Totals on both sides of one and two staging runs, from pieces of every
  // kind: borrowed 8-bit literals, empty texts and UTF-16 text.
  static const char letters[] =
      "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"
      "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz";
  for (int32_t total : {1, 254, 255, 256, 300, 509, 510, 511, 1000}) {
    SCOPED_TRACE(total);
    YStringArray array;
    std::u16string expected;
    for (int32_t piece = 0; int32_t(expected.size()) < total; ++piece) {
      const int32_t size = std::min<int32_t>(total - int32_t(expected.size()), 1 + (piece * 37) % 120);
      switch (piece % 3) {
        case 0:
          array.Add(YString::BorrowLiteral(letters, size));
          expected.append(letters, letters + size);
          break;
        case 1: {
          std::u16string text;
          for (int32_t i = 0; i < size; ++i) text.push_back(char16_t(0x100 + (piece + i) % 500));
          array.Add(Wide(text));
          expected += text;
          break;
        }
        default:
          array.Add("");
      }
    }
    const YString result = array.Concat();
    EXPECT_EQ(ToU16(result), expected);
    EXPECT_EQ(result.WideChars()[result.GetLength()], 0);
  }

  YStringArray singles;
  for (int i = 0; i < 300; ++i) singles.Add("z");
  const YString joined = singles.Concat();
  EXPECT_EQ(ToU16(joined), std::u16string(300, u'z'));
  EXPECT_EQ(joined.GetKind(), YString::KindBlock);
}

// ---- sorting ----

TEST(YStringArray, SortNoCaseKeepsEqualKeysInOrder) {
  YStringArray array;
  array.Add("b");
  array.Add("A");
  array.Add("a");
  array.SortNoCase();
  EXPECT_EQ(ToVector(array), (std::vector<std::u16string>{u"A", u"a", u"b"}));

  // Accents fold too: every spelling of "emile" is equal and keeps its place.
  YStringArray names = MakeArray({u"zoe", u"\u00C9mile", u"adam", u"emile", u"EMILE", u"\u00E9mile"});
  names.SortNoCase();
  EXPECT_EQ(ToVector(names),
            (std::vector<std::u16string>{u"adam", u"\u00C9mile", u"emile", u"EMILE", u"\u00E9mile", u"zoe"}));
}

// Compares only the first two characters, so many elements are equal and the
// order among them shows whether the sort is stable.
int32_t CompareFirstTwo(const YString& left, const YString& right) {
  return CompareNoCase(left.View(), right.View(), 2);
}

class YStringArraySortSizes : public testing::TestWithParam<int32_t> {};

TEST_P(YStringArraySortSizes, MatchesStdStableSort) {
  const int32_t count = GetParam();
  std::mt19937 random(uint32_t(count) * 7919u + 1);
  std::vector<std::u16string> texts;
  YStringArray array;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string text;
    text.push_back(char16_t(u'a' + random() % 3));
    text.push_back(char16_t((random() % 2 ? u'A' : u'a') + random() % 3));
    // A unique tail (some long enough for a block) tells equal keys apart.
    const std::u16string tail = u"#" + std::u16string(size_t(random() % 2 ? 70 : 3), u'.') +
                                char16_t(0x3000 + i % 4096);
    text += tail;
    text += std::u16string(1, char16_t(u'0' + i % 10));
    texts.push_back(text);
    array.Add(Wide(text));
  }
  std::vector<int32_t> counts;
  for (const YString& text : array) counts.push_back(text.GetRefCount());

  array.Sort(CompareFirstTwo);
  std::stable_sort(texts.begin(), texts.end(), [](const std::u16string& a, const std::u16string& b) {
    return CompareNoCase(YTextView(a.data(), int32_t(a.size())), YTextView(b.data(), int32_t(b.size())), 2) < 0;
  });
  EXPECT_EQ(ToVector(array), texts);
  // Elements were moved, not copied: every block is still held once.
  for (const YString& text : array) EXPECT_LE(text.GetRefCount(), 1);
}

// Up to 32 strings sort in the stack area, more in a heap area; both give one order.
INSTANTIATE_TEST_SUITE_P(YStringArrayCounts, YStringArraySortSizes,
                         testing::Values(0, 1, 2, 3, 7, 31, 32, 33, 64, 100, 1599, 1600, 1601, 5000));

// Counts its calls and raises at a chosen one.
struct RaisingComparison {
  static inline int32_t Calls = 0;
  static inline int32_t RaiseAt = 0;  // 0: never
  static int32_t Compare(const YString& left, const YString& right) {
    if (++Calls == RaiseAt) throw std::runtime_error("stop");
    return CompareNoCase(left.View(), right.View());
  }
};

TEST(YStringArray, SortWhoseComparisonRaisesKeepsEveryText) {
  // A raise in any pass, with the elements in the array's block or in the
  // scratch area (stack or heap), must leave each text exactly once.
  for (int32_t count : {10, 33, 300}) {
    std::mt19937 random{uint32_t(count)};
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < count; ++i)
      texts.push_back(std::u16string(size_t(i % 2 ? 80 : 4), char16_t(u'a' + random() % 26)) +
                      char16_t(u'0' + i % 10));
    auto fill = [&texts] {
      YStringArray array;
      for (const auto& text : texts) array.Add(Wide(text));
      return array;
    };
    RaisingComparison::Calls = 0;
    RaisingComparison::RaiseAt = 0;
    YStringArray reference = fill();
    reference.Sort(RaisingComparison::Compare);
    const int32_t total = RaisingComparison::Calls;
    std::vector<std::u16string> sortedTexts = ToVector(reference);
    std::sort(sortedTexts.begin(), sortedTexts.end());

    for (int32_t raiseAt = 1; raiseAt <= total; raiseAt += std::max(1, total / 60)) {
      SCOPED_TRACE(testing::Message() << count << " strings, raise at call " << raiseAt << " of " << total);
      YStringArray array = fill();
      RaisingComparison::Calls = 0;
      RaisingComparison::RaiseAt = raiseAt;
      EXPECT_THROW(array.Sort(RaisingComparison::Compare), std::runtime_error);
      std::vector<std::u16string> after = ToVector(array);
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, sortedTexts);  // a permutation: nothing lost, nothing doubled
    }
  }
}

// ---- sorted lookup ----

TEST(YStringArray, FindSortedStringNoCase) {
  YStringArray array = MakeArray({u"alpha", u"Beta", u"delta", u"\u00C9cho", u"gamma", u"omega", u"Zeta"});
  array.SortNoCase();
  const int32_t last = array.GetCount() - 1;
  // Every element is found by any spelling of its key, wherever it lies.
  for (int32_t i = 0; i <= last; ++i) {
    YString upper = array[i];
    for (char16_t* c = upper.MutableChars(); *c; ++c)
      if (*c >= u'a' && *c <= u'z') *c = char16_t(*c - 32);
    EXPECT_EQ(FindSortedStringNoCase(0, last, array, upper), i);
  }
  EXPECT_EQ(FindSortedStringNoCase(0, last, array, "echo"), 3);

  struct Case {
    int32_t first, last;
    YTextView key;
    int32_t expected;
  };
  const Case cases[] = {
      {0, last, "aaa", -1},      // before the first
      {0, last, "zz", -1},       // after the last
      {0, last, "charlie", -1},  // between
      {0, last, "alph", -1},     // a prefix is not equal
      {2, 2, "DELTA", 2},        // one element, hit
      {2, 2, "gamma", -1},       // one element, miss
      {3, 2, "delta", -1},       // empty range
      {4, last, "alpha", -1},    // outside the range
      {-5, 100, "zeta", 6},      // clipped to the array
      {-5, 100, "alpha", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindSortedStringNoCase(c.first, c.last, array, c.key), c.expected);

  YStringArray empty;
  EXPECT_EQ(FindSortedStringNoCase(0, -1, empty, "a"), -1);
  EXPECT_EQ(FindSortedStringNoCase(0, 10, empty, "a"), -1);
}

// ---- splitting ----

struct SplitCase {
  const char* name;
  YString text;
  std::vector<std::u16string> expected;
};

TEST(YStringArraySplit, AtSeparator) {
  const std::u16string f = u"<f>";
  const SplitCase cases[] = {
      {"plain", "a,b", {u"a", u"b"}},
      {"doubled", "a,,b", {u"a", f, u"b"}},
      {"leading", ",a", {f, u"a"}},
      {"trailing", "a,", {u"a"}},
      {"two trailing", "a,,", {u"a", f}},
      {"three trailing", "a,,,", {u"a", f, f}},
      {"only separator", ",", {f}},
      {"only separators", ",,,", {f, f, f}},
      {"empty", "", {}},
      {"no separator", "abc", {u"abc"}},
      {"wide fields", Wide(u"\u00E9t\u00E9,,\u20AC"), {u"\u00E9t\u00E9", f, u"\u20AC"}},
      {"latin-1 literal", "x\xE9y,z", {u"x\u00E9y", u"z"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    YStringArray array;
    array.Add("kept");
    Split(c.text, u',', array, "<f>");
    std::vector<std::u16string> expected{u"kept"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(ToVector(array), expected);
  }
}

TEST(YStringArraySplit, SeparatorAboveLatin1AndLongFields) {
  const std::u16string field(100, u'w');
  YStringArray array;
  Split(Wide(field + u"\u2028" + u"x"), u'\u2028', array, "");
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(ToU16(array[0]), field);
  EXPECT_EQ(array[0].GetKind(), YString::KindBlock);

  YStringArray latin;
  Split(
      "a\xE9"
      "b",
      u'\u00E9', latin, "");
  EXPECT_EQ(ToVector(latin), (std::vector<std::u16string>{u"a", u"b"}));

  // A whole text without separator is a copy that shares the block.
  const YString whole = Wide(field);
  YStringArray one;
  Split(whole, u',', one, "");
  EXPECT_EQ(one[0].WideChars(), whole.WideChars());
}

TEST(YStringArraySplit, TextAndFillerMayBeElements) {
  YStringArray array;
  array.Add(Wide(u",a,," + std::u16string(70, u'b') + u",c"));
  array.Add(LongText(u'F', 64));
  Split(array[0], u',', array, array[1]);
  const std::u16string filler(64, u'F');
  EXPECT_EQ(ToVector(array), (std::vector<std::u16string>{ToU16(array[0]), filler, filler, u"a", filler,
                                                          std::u16string(70, u'b'), u"c"}));
}

TEST(YStringArraySplit, AtBlanks) {
  const std::u16string f = u"_";
  const SplitCase cases[] = {
      {"two spaces", "one  two", {u"one", f, u"two"}},
      {"single blanks", "a b\tc\nd", {u"a", u"b", u"c", u"d"}},
      {"leading blank", " a", {f, u"a"}},
      {"trailing blanks", "a  ", {u"a", f}},
      {"control characters",
       "a\x01\x1F"
       "b",
       {u"a", f, u"b"}},
      {"no blank", "word", {u"word"}},
      {"only blanks", "   ", {f, f, f}},
      {"empty", "", {}},
      {"0x21 is no blank", "a!b", {u"a!b"}},
      {"non-breaking space is no blank", Wide(u"a\u00A0b c"), {u"a\u00A0b", u"c"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    YStringArray array;
    SplitAtBlanks(c.text, array, "_");
    EXPECT_EQ(ToVector(array), c.expected);
  }
}

TEST(YStringArrayResize, CutsReleasesAndFitsTheCapacity) {
  struct Case {
    int32_t From;
    int32_t To;
    int32_t Count;
    int32_t Capacity;
  } cases[] = {{10, 3, 3, 4}, {10, 2, 2, 2}, {10, 0, 0, 0}, {10, 5, 5, 8}, {3, 7, 3, 4}};
  for (const Case& c : cases) {
    YStringArray array;
    // Long texts own heap blocks, so a text that is not released leaks.
    for (int32_t i = 0; i < c.From; ++i) array.Add(LongText(u'a' + char16_t(i), 40));
    array.Resize(c.To, false);
    EXPECT_EQ(array.GetCount(), c.Count) << c.From << " to " << c.To;
    EXPECT_EQ(array.GetCapacity(), c.Capacity) << c.From << " to " << c.To;
    for (int32_t i = 0; i < array.GetCount(); ++i) EXPECT_EQ(array[i], LongText(u'a' + char16_t(i), 40));
  }
}

TEST(YStringArrayResize, KeepLeavesTheTextsToTheirNewOwner) {
  YStringArray array;
  for (int32_t i = 0; i < 4; ++i) array.Add(LongText(u'k', 40));
  // Take the last text over by its bytes, as the array's owner would.
  alignas(YString) unsigned char taken[sizeof(YString)];
  std::memcpy(taken, static_cast<const void*>(&array[3]), sizeof(YString));
  array.Resize(3, true);
  YString* moved = std::launder(reinterpret_cast<YString*>(taken));
  EXPECT_EQ(*moved, LongText(u'k', 40));
  moved->~YString();
}

TEST(ParseIntegerListTest, FieldsAndDefaults) {
  struct Case {
    const char* Text;
    std::vector<int32_t> Expected;
  } cases[] = {
      {"1,,3", {1, 7, 3}}, {"1,2,", {1, 2}}, {",5", {7, 5}}, {"-4,12", {-4, 12}}, {"", {}}, {",,", {7, 7}}, {"9", {9}},
  };
  for (const Case& c : cases) {
    YArray<int32_t, 32, true> list;
    ParseIntegerList(YString::FromCString(c.Text), u',', list, 7);
    std::vector<int32_t> got(list.begin(), list.end());
    EXPECT_EQ(got, c.Expected) << c.Text;
  }
}

TEST(YStringArray, InsertAtClampsTheIndex) {
  struct Case {
    int32_t Index;
    int32_t Used;
    std::vector<std::u16string> Expected;
  };
  const Case cases[] = {
      {0, 0, {u"x", u"a", u"b", u"c"}},  {1, 1, {u"a", u"x", u"b", u"c"}},  {3, 3, {u"a", u"b", u"c", u"x"}},
      {99, 3, {u"a", u"b", u"c", u"x"}}, {-5, 0, {u"x", u"a", u"b", u"c"}},
  };
  for (const Case& c : cases) {
    YStringArray array = MakeArray({u"a", u"b", u"c"});
    EXPECT_EQ(array.InsertAt(c.Index, Wide(u"x")), c.Used) << c.Index;
    EXPECT_EQ(ToVector(array), c.Expected) << c.Index;
  }
  // Inserting an element of the array itself through growth, and long texts
  // that live in shared blocks, keep every text intact.
  YStringArray array;
  for (int i = 0; i < 4; ++i) array.Add(LongText(char16_t(u'a' + i)));
  array.InsertAt(2, array[3]);
  ASSERT_EQ(array.GetCount(), 5);
  EXPECT_EQ(ToU16(array[2]), ToU16(LongText(u'd')));
  EXPECT_EQ(ToU16(array[4]), ToU16(LongText(u'd')));
  EXPECT_EQ(ToU16(array[1]), ToU16(LongText(u'b')));
}

TEST(YStringArray, InsertionPointOfASortedArray) {
  // Nine elements sorted without case and accents.
  const YStringArray array =
      MakeArray({u"Alpha", u"beta", u"Charlie", u"delta", u"\u00C9cho", u"foxtrot", u"Golf", u"hotel", u"India"});
  struct Case {
    const char16_t* Text;
    bool AfterEqual;
    int32_t Expected;
  };
  const Case cases[] = {
      {u"echo", false, 4},    {u"echo", true, 4},  // equal to the middle element
      {u"GOLF", false, 6},    {u"golf", true, 6},  // equal, met by the halving
      {u"charlie", false, 2}, {u"Charlie", true, 2}, {u"aaa", true, 0}, {u"alpha", true, 0},  // at or before the first
      {u"zulu", false, 8},    {u"india", false, 8},                                           // at or after the last
      {u"golfer", false, 6},  {u"golfer", true, 7},                                           // between two neighbours
      {u"bravo", false, 1},   {u"bravo", true, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindInsertionPoint(array, 0, 8, Wide(c.Text), c.AfterEqual), c.Expected)
        << std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)) << " " << c.AfterEqual;
  }
  EXPECT_EQ(FindInsertionPoint(array, 5, 4, Wide(u"x"), false), -1);
}

}  // namespace ystringarray_test
