#pragma once
// Finds the host list entry for a parameter name stored by settings, presets,
// links or MIDI controller settings. Names changed between versions (groups
// renamed, numbering changed, words moved), so a name that no longer exists is
// rewritten by a fixed sequence of rules and, as a last resort, matched with
// the entry that shares the most words with it. Every resolution that had to
// rewrite or guess adds one line to the plug-in's replacement log.
//
// The resolver reaches the host list through YParameterNameLookup; the log,
// the word cache and the results of a load belong to the caller (the plug-in
// context and the host parameter list), which clears them when the list is
// rebuilt or cleared (the results also when the load ends). None of them
// locks; the plug-in hands the results only to its loading thread.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/YString.h"
#include "core/YStringArray.h"

// What name resolution needs from a host parameter list.
class YParameterNameLookup {
 public:
  // The entry index of a name, trying the plug-in's own translation and the
  // "Band 1 " form; shows the "Parameter doesn't exist!" warning when missing
  // and then returns -1.
  virtual int32_t FindParameter(const YString& name) = 0;
  // The entry index of exactly that name, or -1; no warning.
  virtual int32_t LookupParameter(const YString& name) = 0;
  // Rewrites an outdated name of the plug-in's own; false when it has none.
  virtual bool TranslateParameterName(YString& name) = 0;
  // Length of the host list and the full name of an entry.
  virtual int32_t GetEntryCount() const = 0;
  virtual YString GetEntryName(int32_t index) const = 0;

 protected:
  ~YParameterNameLookup() = default;
};

// The names and words of every entry, built on the first guess (the
// substring search or the word similarity) and kept until the caller clears
// it (when the host list is cleared). An index from each word (accents
// folded) to the entries holding it lets a guess score only the entries that
// share a word with the name: a name that shares none costs no more than its
// own words.
class YParameterSimilarityCache {
 public:
  // An entry holding a word, and how often it holds it.
  struct WordEntry {
    int32_t Index;
    int32_t Count;
  };

  bool IsEmpty() const { return Names.empty(); }
  int32_t GetCount() const { return int32_t(Names.size()); }
  // The entries holding the word (accents folded), in list order; null when
  // none does.
  const std::vector<WordEntry>* FindWord(const YString& word) const;
  // The first entry whose name holds the text (accents folded, case kept: as
  // YTextSearch with case), or -1; one search over every name at once.
  int32_t FindEntryHolding(const YString& text) const;
  // Indexes the names and words of every entry of the lookup's list.
  void Fill(const YParameterNameLookup& lookup);
  void Clear();

 private:
  // The entry names (a text holding a NUL is searched name by name).
  std::vector<YString> Names;
  std::unordered_map<std::u16string, std::vector<WordEntry>> Words;
  // Every name with its accents folded, each followed by a NUL, and where
  // each starts; the words of the folded names and the entries holding each.
  std::u16string FoldedNames;
  std::vector<int32_t> NameStarts;
  std::unordered_map<std::u16string, std::vector<int32_t>> NameWords;
};

// A name's code units as a key of a standard container (the names a load
// resolved or missed).
std::u16string ParameterNameKey(const YString& name);

// The results of the stored names resolved while a load runs, so that a
// name that many links (or several passes) repeat is resolved once: the
// entry index (or -1) and the log text the resolution wrote. Valid for one
// list: the caller clears it with the list and when the load ends, and it
// empties itself when the list's length changes.
class YParameterNameResults {
 public:
  struct Result {
    int32_t Index;
    YString LogText;
  };
  // The result of the name for a list of that length; null when unknown.
  const Result* Find(const YString& name, int32_t entryCount) const;
  void Add(const YString& name, int32_t entryCount, int32_t index, const YString& logText);
  void Clear() {
    Results.clear();
    EntryCount = -1;
  }
  bool IsEmpty() const { return Results.empty(); }

 private:
  std::unordered_map<std::u16string, Result> Results;
  int32_t EntryCount = -1;
};

// The words of a name: runs of letters and digits ("Output Gain (Band 2)" gives
// Output, Gain, Band, 2); parentheses and punctuation separate words.
void BuildSimilarityProfile(YTextView text, YStringArray& words);
// The number of pairs (word of a, word of b) that are equal, accented letters
// compared as their base letters, case significant.
int32_t CountEqualWordPairs(const YStringArray& a, const YStringArray& b);

class YParameterNameResolver {
 public:
  // Separator of a log line between the stored and the resolved name.
  static constexpr YTextView LogArrow = "   >>>>   ";
  // Ends a log line whose entry was chosen by word similarity.
  static constexpr YTextView LogSimilarityMark = "   (similarity!)";

  // With results, a name resolved before for the same list gives its result
  // (and its log text again) without another search.
  YParameterNameResolver(YParameterNameLookup& lookup, YString& replacementLog, YParameterSimilarityCache& cache,
                         YParameterNameResults* results = nullptr)
      : Lookup(lookup), Log(replacementLog), Cache(cache), Results(results) {}

  // The entry index for a stored name, or -1 when nothing fits (an empty list,
  // or no entry sharing a word with the rewritten name). With resolvedName
  // given, a found entry's name is written there.
  int32_t ResolveParameterName(YString name, YString* resolvedName = nullptr);

  // The word-moving rule on its own: each parenthesised part moves in front of
  // the last capitalised word before it ("Output Gain (Band 2)" becomes
  // "Output Band 2 Gain").
  static void MoveParentheses(YString& name);

 private:
  int32_t Resolve(const YString& name);
  int32_t Rewrite(YString& name, bool& bySimilarity);
  int32_t FindBySubstring(const YString& name);
  int32_t FindBySimilarity(const YString& name);
  void AppendLogLine(const YString& requested, int32_t index, bool bySimilarity);

  YParameterNameLookup& Lookup;
  YString& Log;
  YParameterSimilarityCache& Cache;
  YParameterNameResults* Results;
};
