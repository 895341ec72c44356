#include "plugin/YParameterNameResolver.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "core/YStringCompare.h"

namespace {

YString Text(const std::string& text) { return YString::FromCString(text.c_str()); }

// A host list of names. FindParameter counts the warnings it would show.
class FakeList : public YParameterNameLookup {
 public:
  explicit FakeList(std::vector<std::string> names) : Names(std::move(names)) {}

  int32_t FindParameter(const YString& name) override {
    const int32_t index = IndexOf(name);
    if (index < 0) ++Warnings;
    return index;
  }
  int32_t LookupParameter(const YString& name) override { return IndexOf(name); }
  bool TranslateParameterName(YString& name) override {
    auto found = Translations.find(Utf8Of(name));
    if (found == Translations.end()) return false;
    name = Text(found->second);
    return true;
  }
  int32_t GetEntryCount() const override { return int32_t(Names.size()); }
  YString GetEntryName(int32_t index) const override {
    ++NameReads;
    return index >= 0 && index < GetEntryCount() ? Text(Names[size_t(index)]) : YString();
  }

  std::vector<std::string> Names;
  std::map<std::string, std::string> Translations;
  int Warnings = 0;
  mutable int NameReads = 0;

 private:
  int32_t IndexOf(const YString& name) const {
    const std::string key = Utf8Of(name);
    for (size_t i = 0; i < Names.size(); ++i) {
      if (Names[i] == key) return int32_t(i);
    }
    return -1;
  }
};

struct ResolveCase {
  const char* Stored;
  std::vector<std::string> Entries;
  const char* Expected;  // the resolved entry's name; nullptr: not found
  const char* LogLine;   // nullptr: the log stays empty
};

const ResolveCase ResolveCases[] = {
    // found as stored, or by the plug-in's own rules: nothing logged
    {"Mix", {"Gain", "Mix"}, "Mix", nullptr},
    {"Region selection - Time", {"Gain", "Legato - Time"}, "Legato - Time", nullptr},
    // renamed modulators
    {"LFO 3 - Value",
     {"Gain", "Modulators - Mod 3 - Parameter 1 Value"},
     "Modulators - Mod 3 - Parameter 1 Value",
     "LFO 3 - Value   >>>>   Modulators - Mod 3 - Parameter 1 Value\n"},
    {"Modulators - LFO 12 - Rate",
     {"Modulators - Mod 1 - Rate", "Modulators - Mod 12 - Rate"},
     "Modulators - Mod 12 - Rate",
     "Modulators - LFO 12 - Rate   >>>>   Modulators - Mod 12 - Rate\n"},
    {"Modulators - LFO 4 - Range",
     {"Modulators - Mod 4 - Parameter 1 Range"},
     "Modulators - Mod 4 - Parameter 1 Range",
     "Modulators - LFO 4 - Range   >>>>   Modulators - Mod 4 - Parameter 1 Range\n"},
    // renamed multiparameters: the group alone, then the moved value
    {"MultiParameter 2 - Value",
     {"Gain", "MultiParameters - Param 2 - Value"},
     "MultiParameters - Param 2 - Value",
     "MultiParameter 2 - Value   >>>>   MultiParameters - Param 2 - Value\n"},
    {"MultiParameter 2 - Value",
     {"MultiParameters - Param 1 - Parameter 1 Value", "MultiParameters - Param 2 - Parameter 1 Value"},
     "MultiParameters - Param 2 - Parameter 1 Value",
     "MultiParameter 2 - Value   >>>>   MultiParameters - Param 2 - Parameter 1 Value\n"},
    {"MultiParameters - Param 11 - MaxValue",
     {"MultiParameters - Param 11 - Parameter 1 MaxValue"},
     "MultiParameters - Param 11 - Parameter 1 MaxValue",
     "MultiParameters - Param 11 - MaxValue   >>>>   MultiParameters - Param 11 - Parameter 1 MaxValue\n"},
    // renamed words, found in the first rewritten lookup
    {"Output Gain (Band 2)",
     {"Output Band 1 Gain", "Output Band 2 Gain"},
     "Output Band 2 Gain",
     "Output Gain (Band 2)   >>>>   Output Band 2 Gain\n"},
    {"Equalizer Band 3 - Gain", {"EQ 3 - Gain"}, "EQ 3 - Gain", "Equalizer Band 3 - Gain   >>>>   EQ 3 - Gain\n"},
    {"Voice - VELOCITY MAX", {"Voice - Enable"}, "Voice - Enable", "Voice - VELOCITY MAX   >>>>   Voice - Enable\n"},
    {"MIDI controllers - Controller 3 - Value",
     {"MIDI controllers - 3 - Value"},
     "MIDI controllers - 3 - Value",
     "MIDI controllers - Controller 3 - Value   >>>>   MIDI controllers - 3 - Value\n"},
    {"MIDI note controllers - Note controller 2 - Note",
     {"MIDI note controllers - 2 - Note"},
     "MIDI note controllers - 2 - Note",
     "MIDI note controllers - Note controller 2 - Note   >>>>   MIDI note controllers - 2 - Note\n"},
    // band forms
    {"Drive", {"Band 2 - Drive", "Band 1 - Drive"}, "Band 1 - Drive", "Drive   >>>>   Band 1 - Drive\n"},
    {"Band 1 - Mix", {"Gain", "Mix"}, "Mix", "Band 1 - Mix   >>>>   Mix\n"},
    // part of a name: the first entry that contains it
    {"Gain", {"Input Level", "Output Gain", "Gain Boost"}, "Output Gain", "Gain   >>>>   Output Gain\n"},
    // words in common
    {"Filter Cutoff Old",
     {"Filter Resonance", "Filter Cutoff", "Cutoff"},
     "Filter Cutoff",
     "Filter Cutoff Old   >>>>   Filter Cutoff   (similarity!)\n"},
    {"Alpha Beta", {"Beta Gamma", "Alpha Delta"}, "Beta Gamma", "Alpha Beta   >>>>   Beta Gamma   (similarity!)\n"},
    {"Low (Shelf) Q",
     {"High Q", "Low Shelf Q"},
     "Low Shelf Q",
     "Low (Shelf) Q   >>>>   Low Shelf Q   (similarity!)\n"},
    // nothing fits: not found, nothing logged
    {"Nothing Here", {"Gain", "Mix"}, nullptr, nullptr},
    {"gain", {"Gain", "Output Gain"}, nullptr, nullptr},
    {"Gain", {}, nullptr, nullptr},
    {"()", {"Gain"}, nullptr, nullptr},
};

TEST(YParameterNameResolverTest, ResolvesStoredNames) {
  for (const ResolveCase& c : ResolveCases) {
    FakeList list(c.Entries);
    YString log;
    YParameterSimilarityCache cache;
    YParameterNameResolver resolver(list, log, cache);
    YString resolved("unchanged");
    const int32_t index = resolver.ResolveParameterName(Text(c.Stored), &resolved);
    if (c.Expected == nullptr) {
      EXPECT_EQ(index, -1) << c.Stored;
      EXPECT_EQ(Utf8Of(resolved), "unchanged") << c.Stored;
    } else {
      ASSERT_GE(index, 0) << c.Stored;
      EXPECT_EQ(c.Entries[size_t(index)], c.Expected) << c.Stored;
      EXPECT_EQ(Utf8Of(resolved), c.Expected) << c.Stored;
    }
    EXPECT_EQ(Utf8Of(log), c.LogLine != nullptr ? c.LogLine : "") << c.Stored;
  }
}

TEST(YParameterNameResolverTest, WarningsComeOnlyFromTheWarningLookups) {
  struct Case {
    const char* Stored;
    int Warnings;
  };
  // Found as stored: no warning; found by the first lookup of the rewritten
  // name: one; later rules look up without warning; the legato form of a
  // missing name warns once more.
  const Case cases[] = {
      {"Mix", 0},
      {"Output Gain (Band 2)", 1},
      {"LFO 3 - Value", 2},
      {"Region selection - Level", 3},
  };
  for (const Case& c : cases) {
    FakeList list({"Mix", "Output Band 2 Gain", "Modulators - Mod 3 - Parameter 1 Value"});
    YString log;
    YParameterSimilarityCache cache;
    YParameterNameResolver(list, log, cache).ResolveParameterName(Text(c.Stored));
    EXPECT_EQ(list.Warnings, c.Warnings) << c.Stored;
  }
}

TEST(YParameterNameResolverTest, PluginTranslationIsTriedBeforeTheRules) {
  FakeList list({"Gain", "Drive Amount"});
  list.Translations["Distortion"] = "Drive Amount";
  YString log("earlier line\n");
  YParameterSimilarityCache cache;
  YParameterNameResolver resolver(list, log, cache);
  EXPECT_EQ(resolver.ResolveParameterName(Text("Distortion")), 1);
  EXPECT_EQ(Utf8Of(log), "earlier line\n");  // found before the rules: no line
}

TEST(YParameterNameResolverTest, LogLinesAccumulate) {
  FakeList list({"Output Band 2 Gain", "Filter Cutoff"});
  YString log;
  YParameterSimilarityCache cache;
  YParameterNameResolver resolver(list, log, cache);
  resolver.ResolveParameterName(Text("Output Gain (Band 2)"));
  resolver.ResolveParameterName(Text("Output Band 2 Gain"));
  resolver.ResolveParameterName(Text("Cutoff of Filter"));
  EXPECT_EQ(Utf8Of(log),
            "Output Gain (Band 2)   >>>>   Output Band 2 Gain\n"
            "Cutoff of Filter   >>>>   Filter Cutoff   (similarity!)\n");
}

TEST(YParameterNameResolverTest, SimilarityCacheIsBuiltOnceAndFollowsTheList) {
  FakeList list({"Filter Cutoff", "Filter Resonance"});
  YString log;
  YParameterSimilarityCache cache;
  YParameterNameResolver resolver(list, log, cache);
  EXPECT_EQ(resolver.ResolveParameterName(Text("Resonance Filter")), 1);
  EXPECT_EQ(cache.GetCount(), 2);
  const int readsAfterFirst = list.NameReads;
  EXPECT_EQ(resolver.ResolveParameterName(Text("Cutoff Filter")), 0);
  // The second guess reads only the chosen entry's name for the log: the
  // substring search and the scores read the cache; no profile again.
  EXPECT_EQ(list.NameReads - readsAfterFirst, 1);

  // A list of another length is never scored against an old cache.
  list.Names.push_back("Cutoff Filter Drive");
  EXPECT_EQ(resolver.ResolveParameterName(Text("Drive of Filter Cutoff")), 2);
  EXPECT_EQ(cache.GetCount(), 3);
  cache.Clear();
  EXPECT_TRUE(cache.IsEmpty());
}

TEST(YParameterNameResolverTest, ParenthesesMoveInFrontOfTheLastCapitalisedWord) {
  struct Case {
    const char* Before;
    const char* After;
  };
  const Case cases[] = {
      {"Output Gain (Band 2)", "Output Band 2 Gain"},
      {"Gain (L)", "L Gain"},
      {"gain (Band 2)", "Band 2 gain"},
      {"Low Shelf Gain (Band 2) (Left)", "Low Shelf Band 2 Left Gain"},
      {"Gain(Band 2)", "Band 2 Gain"},  // the letter before "(" stays
      {"Mix (wet", "Mix (wet"},
      {"Mix) (wet", "Mix) (wet"},
      {"Level (x) (y", "x Level (y"},
      {"No parentheses", "No parentheses"},
  };
  for (const Case& c : cases) {
    YString name = Text(c.Before);
    YParameterNameResolver::MoveParentheses(name);
    EXPECT_EQ(Utf8Of(name), c.After) << c.Before;
  }
}

TEST(YParameterNameResolverTest, WordsAndEqualPairs) {
  struct Case {
    const char* A;
    const char* B;
    int32_t Pairs;
  };
  const Case cases[] = {
      {"Band 1 Gain", "Band 1 Gain", 3},
      {"Band 1 Gain", "Gain (Band 1)", 3},
      {"Gain", "gain", 0},  // case counts
      {"M\xE9"
       "dium Gain",
       "Medium Level", 1},  // accents do not
      {"Band Band", "Band", 2},
      {"LFO1-Rate", "LFO1 Rate", 2},
      {"", "Gain", 0},
  };
  for (const Case& c : cases) {
    YStringArray a;
    YStringArray b;
    BuildSimilarityProfile(Text(c.A), a);
    BuildSimilarityProfile(Text(c.B), b);
    EXPECT_EQ(CountEqualWordPairs(a, b), c.Pairs) << c.A << " / " << c.B;
  }
  YStringArray words;
  BuildSimilarityProfile(YString("Output Gain (Band 2)"), words);
  ASSERT_EQ(words.GetCount(), 4);
  EXPECT_EQ(Utf8Of(words[0]), "Output");
  EXPECT_EQ(Utf8Of(words[2]), "Band");
  EXPECT_EQ(Utf8Of(words[3]), "2");
}

// The word index chooses what scoring every entry chose: the entry with the
// most equal word pairs (CountEqualWordPairs), the earliest on equal scores,
// none without a shared word. Names of a small vocabulary (accented and
// cased variants, repeated words) against lists of many sizes.
TEST(YParameterNameResolverTest, TheWordIndexChoosesAsScoringEveryEntryDid) {
  const char* const words[] = {"Gain", "gain", "Mix", "Dr\xE9ve", "Dreve", "Rate", "2", "12", "Wet", "Low", "High"};
  const int32_t wordCount = int32_t(std::size(words));
  uint32_t seed = 12345;
  auto next = [&](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  auto phrase = [&](int32_t most) {
    std::string text;
    const int32_t n = 1 + int32_t(next(uint32_t(most)));
    for (int32_t k = 0; k < n; ++k)
      text += std::string(k > 0 ? (next(2) == 0 ? " " : " - ") : "") + words[next(wordCount)];
    return text;
  };
  int compared = 0;
  for (int32_t round = 0; round < 300; ++round) {
    std::vector<std::string> entries;
    const int32_t size = 1 + int32_t(next(40));
    for (int32_t i = 0; i < size; ++i) entries.push_back(phrase(4));
    const std::string stored = phrase(3) + " old";
    // Only names that reach the similarity: no entry holds the name.
    bool contained = false;
    for (const std::string& entry : entries) contained = contained || entry.find(stored) != std::string::npos;
    if (contained) continue;
    YStringArray storedWords;
    BuildSimilarityProfile(Text(stored), storedWords);
    int32_t expected = -1;
    int32_t bestScore = 0;
    for (int32_t i = 0; i < size; ++i) {
      YStringArray entryWords;
      BuildSimilarityProfile(Text(entries[size_t(i)]), entryWords);
      const int32_t score = CountEqualWordPairs(storedWords, entryWords);
      if (score > bestScore) {
        bestScore = score;
        expected = i;
      }
    }
    FakeList list(entries);
    YString log;
    YParameterSimilarityCache cache;
    EXPECT_EQ(YParameterNameResolver(list, log, cache).ResolveParameterName(Text(stored)), expected)
        << stored << " among " << size;
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// The search for a part of a name finds what reading every name found: the
// first entry holding the part, accents folded and case kept, also a part
// that cuts words or holds only separators.
TEST(YParameterNameResolverTest, ThePartOfANameFindsTheFirstEntryHoldingIt) {
  const char* const words[] = {"Gain", "gain", "Mix", "Dr\xE9ve", "Dreve", "Rate", "2", "12", "Wet", "Low"};
  uint32_t seed = 777;
  auto next = [&](uint32_t range) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % range;
  };
  auto folded = [](const std::string& text) {
    std::u16string out;
    for (char c : text) out += RemoveAccent(char16_t(static_cast<unsigned char>(c)));
    return out;
  };
  int searched = 0;
  for (int32_t round = 0; round < 400; ++round) {
    std::vector<std::string> entries;
    const int32_t size = 1 + int32_t(next(30));
    for (int32_t i = 0; i < size; ++i) {
      std::string entry;
      const int32_t n = 1 + int32_t(next(4));
      for (int32_t k = 0; k < n; ++k)
        entry += std::string(k > 0 ? (next(2) == 0 ? " " : " - ") : "") + words[next(std::size(words))];
      entries.push_back(entry);
    }
    const std::string& from = entries[next(uint32_t(size))];
    const size_t start = next(uint32_t(from.size()));
    const std::string part = from.substr(start, 1 + next(uint32_t(from.size() - start)));
    int32_t expected = -1;
    for (int32_t i = 0; i < size && expected < 0; ++i) expected = entries[size_t(i)] == part ? i : -1;
    for (int32_t i = 0; i < size && expected < 0; ++i)
      expected = folded(entries[size_t(i)]).find(folded(part)) != std::u16string::npos ? i : -1;
    FakeList list(entries);
    YString log;
    YParameterSimilarityCache cache;
    EXPECT_EQ(YParameterNameResolver(list, log, cache).ResolveParameterName(Text(part)), expected)
        << "'" << part << "' among " << size;
    ++searched;
  }
  EXPECT_EQ(searched, 400);
}

// Inside a load the results of the names resolved before are kept: a name
// given again finds the same entry and writes the same log line, without a
// lookup or a name read; a list of another length is searched again.
TEST(YParameterNameResolverTest, ResultsOfALoadAnswerARepeatedName) {
  FakeList list({"Filter Cutoff", "Filter Resonance", "Mix"});
  YString log;
  YParameterSimilarityCache cache;
  YParameterNameResults results;
  YParameterNameResolver resolver(list, log, cache, &results);
  const char* const names[] = {"Cutoff of Filter", "Missing", "Mix"};
  for (const char* name : names) resolver.ResolveParameterName(Text(name));
  const std::string firstLog = Utf8Of(log);
  const int warnings = list.Warnings;
  const int reads = list.NameReads;
  YString resolved;
  EXPECT_EQ(resolver.ResolveParameterName(Text("Cutoff of Filter"), &resolved), 0);
  EXPECT_EQ(Utf8Of(resolved), "Filter Cutoff");
  EXPECT_EQ(resolver.ResolveParameterName(Text("Missing")), -1);
  EXPECT_EQ(resolver.ResolveParameterName(Text("Mix")), 2);
  EXPECT_EQ(Utf8Of(log), firstLog + "Cutoff of Filter   >>>>   Filter Cutoff   (similarity!)\n");
  EXPECT_EQ(list.Warnings, warnings);
  EXPECT_EQ(list.NameReads - reads, 1) << "the found entry's name only, for the caller";

  list.Names.push_back("Missing Parameter");
  EXPECT_EQ(resolver.ResolveParameterName(Text("Missing")), 3);
  results.Clear();
  EXPECT_TRUE(results.IsEmpty());
}

}  // namespace
