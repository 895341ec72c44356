#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/YKeywordTable.h"

namespace {

const char* const LeftCenterRight[] = {"Left", "Center", "Right"};

YString Text(const char* s) { return YString::FromCString(s); }

TEST(YKeywordTable, HashOfThePrefix) {
  // 1 XOR (code * 5) for one character; case of A-Z does not count.
  EXPECT_EQ(YKeywordTableBase::Hash("Left", 1), 541u);
  EXPECT_EQ(YKeywordTableBase::Hash("Center", 1), 494u);
  EXPECT_EQ(YKeywordTableBase::Hash("RIGHT", 1), 571u);
  EXPECT_EQ(YKeywordTableBase::Hash("", 5), 1u);
  EXPECT_EQ(YKeywordTableBase::Hash("abc", 0), 1u);
  // Characters beyond the prefix are not read.
  EXPECT_EQ(YKeywordTableBase::Hash("Leftovers", 4), YKeywordTableBase::Hash("left", 4));
  // Two characters: 1 ^ ('a' * 5) ^ ('b' * 6).
  EXPECT_EQ(YKeywordTableBase::Hash("ab", 2), uint32_t(1 ^ (97 * 5) ^ (98 * 6)));
  // A byte above 127 enters as a negative value; 8-bit and 16-bit texts agree.
  const uint32_t expected = uint32_t(1) ^ uint32_t(int32_t(int8_t(0xF7)) * 5);  // U+00F7 has no base letter
  EXPECT_EQ(YKeywordTableBase::Hash(YTextView("\xF7", 1), 1), expected);
  EXPECT_EQ(YKeywordTableBase::Hash(YTextView(u"\u00F7", 1), 1), expected);
  // Of a 16-bit character only the low byte counts.
  EXPECT_EQ(YKeywordTableBase::Hash(YTextView(u"\u4161", 1), 1), YKeywordTableBase::Hash("a", 1));
}

TEST(YKeywordTable, BuildsTheCoalescedChains) {
  YKeywordTable<3> table(LeftCenterRight);
  EXPECT_EQ(table.GetPrefixLength(), 1);
  const int32_t* slots = table.GetSlots();
  const int32_t* chain = table.GetChain();
  EXPECT_EQ(std::vector<int32_t>(slots, slots + 3), (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(std::vector<int32_t>(chain, chain + 3), (std::vector<int32_t>{3, 0, 3}));
}

TEST(YKeywordTable, PrefixGrowsUntilChainsAreShort) {
  // With one character all three words share a bucket; two characters split
  // them into chains of at most two.
  static const char* const words[] = {"x", "xa", "xb"};
  YKeywordTable<3> table(words);
  EXPECT_EQ(table.GetPrefixLength(), 2);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(table.Find(YTextView(words[i], int32_t(std::strlen(words[i])))), i);
}

TEST(YKeywordTable, LaterOverflowKeywordsStandNearerTheHead) {
  // Three equal words can never be split: all lie in bucket 484 % 3 = 1, and
  // the chain runs k0, k2, k1.
  static const char* const words[] = {"a", "a", "a"};
  YKeywordTable<3> table(words);
  EXPECT_EQ(table.GetPrefixLength(), 1);
  const int32_t* slots = table.GetSlots();
  const int32_t* chain = table.GetChain();
  EXPECT_EQ(std::vector<int32_t>(slots, slots + 3), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(std::vector<int32_t>(chain, chain + 3), (std::vector<int32_t>{3, 2, 0}));
  EXPECT_EQ(table.Find("A"), 0);
}

struct FindCase {
  const char* Label;
  YTextView Word;
  int32_t Expected;
};

TEST(YKeywordTable, FindsWordsIgnoringCaseAndAccents) {
  static const YKeywordTable<3> table(LeftCenterRight);
  const FindCase cases[] = {
      {"lower", "left", 0},
      {"upper", "LEFT", 0},
      {"as listed", "Left", 0},
      {"middle", "cEnTeR", 1},
      {"last", "right", 2},
      {"longer", "Lefty", -1},
      {"shorter", "Lef", -1},
      {"empty", "", -1},
      {"shares the prefix only", "Centre", -1},
      {"accent beyond the prefix", YTextView(u"cent\u00E9r", 6), 1},
      {"accent inside the prefix", YTextView(u"\u00C7enter", 6), 1},
      {"accent in 8-bit text", YTextView("\307ENTER", 6), 1},
      {"accented first letter of the last keyword", YTextView(u"\u0158ight", 5), 2},
      {"unrelated 16-bit text", YTextView(u"\u4161\u4162", 2), -1},
  };
  for (const FindCase& c : cases) EXPECT_EQ(table.Find(c.Word), c.Expected) << c.Label;
  // Any storage kind of YString.
  EXPECT_EQ(table.Find(YString("Right")), 2);
  EXPECT_EQ(table.Find(Text("RIGHT")), 2);
  YString wide = Text("center");
  wide.Append(YTextView(u"", 0));
  EXPECT_EQ(table.Find(wide), 1);
}

TEST(YKeywordTable, DuplicateKeywordFindsItsFirstOccurrence) {
  static const char* const words[] = {"One", "Two", "one", "Three"};
  YKeywordTable<4> table(words);
  EXPECT_EQ(table.Find("ONE"), 0);
  EXPECT_EQ(table.Find("three"), 3);
}

TEST(YKeywordTable, FirstLookupsFromManyThreadsBuildOnce) {
  static const char* const words[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
  for (int round = 0; round < 20; ++round) {
    YKeywordTable<7> table(words);
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        for (int32_t i = 0; i < 7; ++i) {
          if (table.Find(YTextView(words[i], int32_t(std::strlen(words[i])))) != i) ++failures[t];
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 8; ++t) EXPECT_EQ(failures[t], 0);
  }
}

// ---- every shared table ----

struct TableCase {
  const char* Name;
  const YKeywordTableBase& (*Get)();
  int32_t Count;
  int32_t PrefixLength;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.Name; }

// clang-format off
#define TABLE(function, count, prefix) \
  TableCase { #function, +[]() -> const YKeywordTableBase& { return function(); }, count, prefix }

const TableCase Tables[] = {
    TABLE(ChannelModeKeywords, 13, 5),
    TABLE(ModulatorThresholdKeywords, 2, 1),
    TABLE(ModulatorSmoothnessKeywords, 3, 1),
    TABLE(MidiEnvelopeActionKeywords, 7, 7),
    TABLE(ModulatorModeKeywords, 5, 2),
    TABLE(ReleaseTimeModeKeywords, 6, 1),
    TABLE(TransientModeKeywords, 4, 1),
    TABLE(FollowerModeKeywords, 4, 3),
    TABLE(ModulationDomainKeywords, 2, 1),
    TABLE(EnvelopeCurveTypeKeywords, 13, 8),
    TABLE(EnvelopeSmoothingTypeKeywords, 2, 1),
    TABLE(MultiparameterModeKeywords, 5, 2),
    TABLE(GUIEditorModeKeywords, 33, 12),
    TABLE(GUIPanelTypeKeywords, 19, 9),
    TABLE(MidiControllerModeKeywords, 11, 11),
    TABLE(TVOByKeywords, 3, 1),
    TABLE(AttackReleaseModeKeywords, 8, 6),
    TABLE(CrossoverModeKeywords, 8, 1),
    TABLE(CrossoverTypeKeywords, 14, 1),
    TABLE(AnalyzerChannelModeKeywords, 4, 1),
    TABLE(WindowTypeKeywords, 9, 2),
    TABLE(PitchDetectionModeKeywords, 3, 2),
    TABLE(SignalGeneratorModeKeywords, 2, 1),
    TABLE(DetectionModeKeywords, 3, 1),
    TABLE(ADSRTempoSyncKeywords, 8, 3),
    TABLE(TempoSyncKeywords, 25, 3),
    TABLE(ThreadPriorityKeywords, 7, 1),
    TABLE(ControlTypeKeywords, 25, 6),
    TABLE(CaptionTypeKeywords, 4, 1),
    TABLE(AlignmentKeywords, 11, 8),
    TABLE(LayoutTargetKeywords, 8, 2),
    TABLE(FontKeywords, 8, 6),
    TABLE(BitmapKeywords, 5, 2),
    TABLE(TextAlignKeywords, 3, 1),
    TABLE(TextVAlignKeywords, 3, 2),
    TABLE(TextColorKeywords, 5, 2),
    TABLE(ModalValueKeywords, 5, 2),
    TABLE(ThreeStateKeywords, 3, 1),
    TABLE(FontLayoutKeywords, 3, 1),
    TABLE(ColorizeAlgorithmKeywords, 3, 1),
    TABLE(ImageFillKeywords, 5, 3),
    TABLE(GradientTypeKeywords, 8, 13),
    TABLE(CornerTypeKeywords, 11, 8),
    TABLE(InversionKeywords, 4, 1),
    TABLE(BlendModeKeywords, 27, 8),
};
#undef TABLE
// clang-format on

static_assert(std::size(Tables) == 45);

class SharedKeywordTable : public testing::TestWithParam<TableCase> {};

TEST_P(SharedKeywordTable, SettlesOnItsPrefixLengthAndFindsEveryKeyword) {
  const TableCase& c = GetParam();
  const YKeywordTableBase& table = c.Get();
  ASSERT_EQ(table.GetCount(), c.Count);
  EXPECT_EQ(table.GetPrefixLength(), c.PrefixLength);
  const int32_t n = table.GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const char* keyword = table.GetKeyword(i);
    EXPECT_EQ(table.Find(YTextView(keyword, int32_t(std::strlen(keyword)))), i) << keyword;
    std::string upper(keyword);
    for (char& ch : upper) ch = char(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    EXPECT_EQ(table.Find(Text(upper.c_str())), i) << upper;
    EXPECT_EQ(table.Find(Text((std::string(keyword) + "~").c_str())), -1) << keyword;
  }
  EXPECT_EQ(table.Find(""), -1);

  // Every slot holds one keyword, and every chain stays in its bucket.
  const int32_t* slots = table.GetSlots();
  const int32_t* chain = table.GetChain();
  std::vector<int> seen(size_t(n), 0);
  for (int32_t s = 0; s < n; ++s) {
    ASSERT_GE(slots[s], 0);
    ASSERT_LT(slots[s], n);
    ++seen[size_t(slots[s])];
  }
  for (int32_t k = 0; k < n; ++k) EXPECT_EQ(seen[size_t(k)], 1);
  for (int32_t b = 0; b < n; ++b) {
    int32_t steps = 0;
    for (int32_t s = b; s != n && steps <= n; s = chain[s], ++steps) {
      const char* keyword = table.GetKeyword(slots[s]);
      const uint32_t hash =
          YKeywordTableBase::Hash(YTextView(keyword, int32_t(std::strlen(keyword))), table.GetPrefixLength());
      if (s == b && int32_t(hash % uint32_t(n)) != b) break;  // slot b holds an overflow keyword of another bucket
      EXPECT_EQ(int32_t(hash % uint32_t(n)), b) << keyword;
    }
    EXPECT_LE(steps, n);
  }
}

INSTANTIATE_TEST_SUITE_P(All, SharedKeywordTable, testing::ValuesIn(Tables),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.Name); });

// The standard icon names: 138 words read, hashed over 8 characters; the
// control-item icon's word beyond them is not read, and no lookup gives 138.
TEST(YKeywordTable, StandardIconNames) {
  const YKeywordTable<138>& table = StdIconKeywords();
  EXPECT_EQ(table.GetCount(), 138);
  EXPECT_EQ(table.GetPrefixLength(), 8);
  struct Case {
    const char* Word;
    int32_t Expected;
  };
  const Case cases[] = {{"rotate-left", 18},    {"ROTATE-LEFT", 18}, {"left", 0},
                        {"stepsequencer", 137}, {"controlitem", -1}, {"unknownword", -1},
                        {"rotate-leftmost", -1}};
  for (const Case& c : cases) EXPECT_EQ(table.Find(Text(c.Word)), c.Expected) << c.Word;
}

}  // namespace
