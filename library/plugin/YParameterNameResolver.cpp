#include "plugin/YParameterNameResolver.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/YFormat.h"
#include "core/YStringCompare.h"
#include "core/YTextSearch.h"

namespace {

// Old names and the texts they became.
constexpr YTextView RegionSelection = "Region selection - ";
constexpr YTextView Legato = "Legato - ";
constexpr YTextView EqualizerBand = "Equalizer band";
constexpr YTextView EQ = "EQ";
constexpr YTextView VelocityMax = " - Velocity max";
constexpr YTextView Enable = "Enable";
constexpr YTextView OldMidiControllers = "MIDI controllers - Controller ";
constexpr YTextView MidiControllers = "MIDI controllers - ";
constexpr YTextView OldMidiNoteControllers = "MIDI note controllers - Note controller ";
constexpr YTextView MidiNoteControllers = "MIDI note controllers - ";
constexpr YTextView OldMultiParameter = "MultiParameter ";
constexpr YTextView Param = "Param ";
constexpr YTextView MultiParametersGroup = "MultiParameters - ";
constexpr YTextView MultiParametersParam = "MultiParameters - Param ";
constexpr YTextView Lfo = "LFO ";
constexpr YTextView ModulatorsLfo = "Modulators - LFO ";
constexpr YTextView FirstParameter = "Parameter 1 ";
constexpr YTextView BandOne = "Band 1 - ";
// Parameter names of the old modulators and multiparameters that became the
// first parameter of the new ones.
constexpr YTextView MovedParameterNames[] = {"Value", "MaxValue", "Range"};

bool IsBlank(char16_t c) { return c <= 32; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }

// Letters and digits make words: ASCII ones, and the letters from U+00C0 on
// (without the multiplication and division signs).
bool IsWordCharacter(char16_t c) {
  if (IsDigit(c) || IsCapital(c) || (c >= u'a' && c <= u'z')) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// Case-sensitive search for exactly these code units; -1 when absent.
int32_t FindExact(YTextView text, YTextView pattern, int32_t start = 0) {
  if (start < 0) start = 0;
  for (int32_t i = start; i + pattern.Length <= text.Length; ++i) {
    int32_t k = 0;
    while (k < pattern.Length && text[i + k] == pattern[k]) ++k;
    if (k == pattern.Length) return i;
  }
  return -1;
}

// Equal runs of length count from text[at] and pattern[0], accents folded
// (and ASCII case too with noCase).
bool RunEqual(YTextView text, int32_t at, YTextView pattern, int32_t count, bool noCase) {
  for (int32_t k = 0; k < count; ++k) {
    const char16_t a = noCase ? FoldNoCase(text[at + k]) : RemoveAccent(text[at + k]);
    const char16_t b = noCase ? FoldNoCase(pattern[k]) : RemoveAccent(pattern[k]);
    if (a != b) return false;
  }
  return true;
}

// The whole prefix is present, accents folded, case significant.
bool StartsWith(const YString& name, YTextView prefix) {
  return name.GetLength() >= prefix.Length && RunEqual(name, 0, prefix, prefix.Length, false);
}

bool EqualsNoAccents(YTextView a, YTextView b) { return a.Length == b.Length && RunEqual(a, 0, b, b.Length, false); }

bool IsMovedParameterName(YTextView rest) {
  for (YTextView moved : MovedParameterNames) {
    if (EqualsNoAccents(rest, moved)) return true;
  }
  return false;
}

// Replaces every occurrence found with ASCII case folded.
void ReplaceAllNoCase(YString& name, YTextView from, YTextView to) {
  int32_t at = name.FindNoCase(from, 0);
  while (at >= 0) {
    name.Replace(at, from.Length, to);
    at = name.FindNoCase(from, at + to.Length);
  }
}

// Old modulator names: "LFO 3 - Value" and "Modulators - LFO 12 - Rate" become
// "Modulators - Mod 3 - Parameter 1 Value" and "Modulators - Mod 12 - Rate".
void RenameOldModulator(YString& name) {
  const int32_t prefix = StartsWith(name, Lfo)             ? Lfo.Length
                         : StartsWith(name, ModulatorsLfo) ? ModulatorsLfo.Length
                                                           : 0;
  if (prefix == 0) return;
  name.Delete(0, prefix);

  // The number: an optional "-", then decimal digits.
  int32_t length = name[0] == u'-' ? 1 : 0;
  int64_t number = 0;
  while (IsDigit(name[length])) {
    if (number < 1000000000) number = number * 10 + (name[length] - u'0');
    ++length;
  }
  if (length == 1 && name[0] == u'-') length = 0;  // a "-" without digits is no number
  if (length > 0 && name[0] == u'-') number = -number;
  // The number and the " - " behind it.
  if (RunEqual(name, length, " - ", 3, false)) length += 3;
  name.Delete(0, length);

  if (IsMovedParameterName(name)) name.Replace(0, 0, FirstParameter);
  YFormat format(YString("Modulators - Mod {0} - {1}"));
  format << number << name;
  name = format.GetText();
}

// "MultiParameters - Param 2 - Value" becomes
// "MultiParameters - Param 2 - Parameter 1 Value". False when the name has no
// such part.
bool RenameOldMultiParameterValue(YString& name) {
  const int32_t at = FindExact(name, MultiParametersParam);
  if (at < 0) return false;
  int32_t end = at + MultiParametersParam.Length;
  while (IsDigit(name[end])) ++end;
  end += 3;  // " - "
  if (end > name.GetLength()) return true;
  const YString rest = name.Mid(end, name.GetLength() - end);
  if (IsMovedParameterName(rest)) name.Replace(end, 0, FirstParameter);
  return true;
}

}  // namespace

// ---- similarity ----

void BuildSimilarityProfile(YTextView text, YStringArray& words) {
  int32_t i = 0;
  while (i < text.Length) {
    while (i < text.Length && !IsWordCharacter(text[i])) ++i;
    const int32_t start = i;
    while (i < text.Length && IsWordCharacter(text[i])) ++i;
    if (i > start) {
      YString word;
      word.Reserve(i - start);
      for (int32_t k = start; k < i; ++k) word.Append(text[k]);
      words.Add(word);
    }
  }
}

int32_t CountEqualWordPairs(const YStringArray& a, const YStringArray& b) {
  int64_t pairs = 0;
  for (const YString& x : a) {
    for (const YString& y : b) {
      if (EqualsNoAccents(x, y)) ++pairs;
    }
  }
  return pairs > INT32_MAX ? INT32_MAX : int32_t(pairs);
}

namespace {

// The text as the similarity and the substring search compare it: accents
// folded, case kept.
std::u16string FoldedText(const YString& word) {
  std::u16string folded(size_t(word.GetLength()), u'\0');
  for (int32_t k = 0; k < word.GetLength(); ++k) folded[size_t(k)] = RemoveAccent(word[k]);
  return folded;
}

// Calls word(start, length) for each run of word characters of the folded
// text, in order.
template <typename Word>
void ForEachFoldedWord(std::u16string_view text, Word&& word) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !IsWordCharacter(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && IsWordCharacter(text[i])) ++i;
    if (i > start) word(start, i - start);
  }
}

}  // namespace

std::u16string ParameterNameKey(const YString& name) {
  std::u16string key(size_t(name.GetLength()), u'\0');
  for (int32_t k = 0; k < name.GetLength(); ++k) key[size_t(k)] = name[k];
  return key;
}

const std::vector<YParameterSimilarityCache::WordEntry>* YParameterSimilarityCache::FindWord(
    const YString& word) const {
  const auto found = Words.find(FoldedText(word));
  return found == Words.end() ? nullptr : &found->second;
}

int32_t YParameterSimilarityCache::FindEntryHolding(const YString& text) const {
  const std::u16string folded = FoldedText(text);
  const int32_t count = GetCount();
  // A text holding a NUL could match across two names: searched name by name.
  if (folded.find(u'\0') != std::u16string::npos) {
    const YTextSearch search(text, true);
    for (int32_t i = 0; i < count; ++i) {
      if (search.Find(Names[size_t(i)]) >= 0) return i;
    }
    return -1;
  }
  // An occurrence holds the text's longest word inside a word of the name it
  // lies in: only the names with such a word are searched.
  std::u16string_view longest;
  ForEachFoldedWord(folded, [&](size_t start, size_t length) {
    if (length > longest.size()) longest = std::u16string_view(folded).substr(start, length);
  });
  if (longest.empty()) {
    const size_t at = FoldedNames.find(folded);
    if (at == std::u16string::npos) return -1;
    return int32_t(std::upper_bound(NameStarts.begin(), NameStarts.end(), int32_t(at)) - NameStarts.begin()) - 1;
  }
  std::vector<int32_t> candidates;
  for (const auto& [word, entries] : NameWords) {
    if (word.find(longest) != std::u16string::npos)
      candidates.insert(candidates.end(), entries.begin(), entries.end());
  }
  std::sort(candidates.begin(), candidates.end());
  const std::u16string_view names(FoldedNames);
  int32_t previous = -1;
  for (const int32_t i : candidates) {
    if (i == previous) continue;
    previous = i;
    const size_t start = size_t(NameStarts[size_t(i)]);
    const size_t end = i + 1 < count ? size_t(NameStarts[size_t(i) + 1]) - 1 : FoldedNames.size() - 1;
    if (names.substr(start, end - start).find(folded) != std::u16string_view::npos) return i;
  }
  return -1;
}

void YParameterSimilarityCache::Fill(const YParameterNameLookup& lookup) {
  Clear();
  const int32_t count = lookup.GetEntryCount();
  Names.reserve(size_t(count > 0 ? count : 0));
  NameStarts.reserve(size_t(count > 0 ? count : 0));
  for (int32_t i = 0; i < count; ++i) {
    Names.push_back(lookup.GetEntryName(i));
    NameStarts.push_back(int32_t(FoldedNames.size()));
    const std::u16string folded = FoldedText(Names.back());
    FoldedNames += folded;
    FoldedNames += u'\0';
    ForEachFoldedWord(folded, [&](size_t start, size_t length) {
      std::vector<int32_t>& entries = NameWords[folded.substr(start, length)];
      if (entries.empty() || entries.back() != i) entries.push_back(i);
    });
    YStringArray words;
    BuildSimilarityProfile(Names.back(), words);
    for (const YString& word : words) {
      std::vector<WordEntry>& entries = Words[FoldedText(word)];
      if (!entries.empty() && entries.back().Index == i) {
        ++entries.back().Count;
      } else {
        entries.push_back({i, 1});
      }
    }
  }
}

void YParameterSimilarityCache::Clear() {
  Names.clear();
  Words.clear();
  FoldedNames.clear();
  NameStarts.clear();
  NameWords.clear();
}

const YParameterNameResults::Result* YParameterNameResults::Find(const YString& name, int32_t entryCount) const {
  if (entryCount != EntryCount) return nullptr;
  const auto found = Results.find(ParameterNameKey(name));
  return found == Results.end() ? nullptr : &found->second;
}

void YParameterNameResults::Add(const YString& name, int32_t entryCount, int32_t index, const YString& logText) {
  if (entryCount != EntryCount) {
    Results.clear();
    EntryCount = entryCount;
  }
  Results[ParameterNameKey(name)] = Result{index, logText};
}

// ---- resolution ----

void YParameterNameResolver::MoveParentheses(YString& name) {
  // Each round takes one ")" out of the name, so the loop ends.
  for (;;) {
    const int32_t open = FindExact(name, "(");
    if (open < 0) return;
    const int32_t close = FindExact(name, ")", open + 1);
    if (close < 0) return;
    YString inner = name.Mid(open + 1, close - open - 1);
    // The blank in front of "(" goes with it; any other character belongs to
    // the word before and stays.
    const int32_t start = open > 0 && IsBlank(name[open - 1]) ? open - 1 : open;
    name.Delete(start, close - start + 1);
    // In front of the last capitalised word before the parenthesis, else at
    // the start.
    int32_t at = 0;
    if (open > 1) {
      for (int32_t p = start - 1; p >= 1; --p) {
        if (IsCapital(name[p]) && IsBlank(name[p - 1])) {
          at = p;
          break;
        }
      }
    }
    inner.Append(u' ');
    name.Replace(at, 0, inner);
  }
}

int32_t YParameterNameResolver::ResolveParameterName(YString name, YString* resolvedName) {
  const int32_t entryCount = Lookup.GetEntryCount();
  const YParameterNameResults::Result* known = Results != nullptr ? Results->Find(name, entryCount) : nullptr;
  int32_t index = -1;
  if (known != nullptr) {
    index = known->Index;
    Log.Append(known->LogText);
  } else {
    const int32_t logStart = Log.GetLength();
    index = Resolve(name);
    if (Results != nullptr) Results->Add(name, entryCount, index, Log.Mid(logStart, Log.GetLength() - logStart));
  }
  if (index >= 0 && resolvedName != nullptr) *resolvedName = Lookup.GetEntryName(index);
  return index;
}

int32_t YParameterNameResolver::Resolve(const YString& name) {
  int32_t index = Lookup.FindParameter(name);
  if (index < 0) {
    YString translated = name;
    if (Lookup.TranslateParameterName(translated)) index = Lookup.FindParameter(translated);
  }
  if (index < 0) {
    const int32_t at = FindExact(name, RegionSelection);
    if (at >= 0) {
      YString legato = name;
      legato.Replace(at, RegionSelection.Length, Legato);
      index = Lookup.FindParameter(legato);
    }
  }
  if (index < 0) {
    // From here on the stored name is kept for the log; the rules rewrite a copy.
    YString working = name;
    bool bySimilarity = false;
    index = Rewrite(working, bySimilarity);
    if (index >= 0) AppendLogLine(name, index, bySimilarity);
  }
  return index;
}

int32_t YParameterNameResolver::Rewrite(YString& name, bool& bySimilarity) {
  ReplaceAllNoCase(name, EqualizerBand, EQ);

  if (name.GetLength() >= VelocityMax.Length &&
      RunEqual(name, name.GetLength() - VelocityMax.Length, VelocityMax, VelocityMax.Length, true)) {
    name.Replace(name.GetLength() - 12, 12, Enable);
  }

  MoveParentheses(name);

  if (StartsWith(name, OldMidiControllers)) name.Replace(0, OldMidiControllers.Length, MidiControllers);
  if (StartsWith(name, OldMidiNoteControllers)) name.Replace(0, OldMidiNoteControllers.Length, MidiNoteControllers);

  int32_t index = Lookup.FindParameter(name);
  if (index >= 0) return index;

  const int32_t multi = name.FindNoCase(OldMultiParameter, 0);
  if (multi >= 0) {
    name.Replace(multi, OldMultiParameter.Length, Param);
    if (multi == 0 && name.GetLength() > 9) name.Replace(0, 0, MultiParametersGroup);
  }

  RenameOldModulator(name);

  index = Lookup.LookupParameter(name);
  if (index >= 0) return index;

  if (RenameOldMultiParameterValue(name)) {
    index = Lookup.LookupParameter(name);
    if (index >= 0) return index;
  }

  YString banded = YString::FromView(BandOne);
  banded.Append(name);
  index = Lookup.LookupParameter(banded);
  if (index >= 0) return index;

  if (StartsWith(name, BandOne)) {
    index = Lookup.LookupParameter(name.Mid(BandOne.Length, name.GetLength() - BandOne.Length));
    if (index >= 0) return index;
  }

  index = FindBySubstring(name);
  if (index >= 0) return index;

  index = FindBySimilarity(name);
  bySimilarity = index >= 0;
  return index;
}

// The first entry whose name contains the name; -1 when none does. An empty
// name is part of every entry name and says nothing about which.
int32_t YParameterNameResolver::FindBySubstring(const YString& name) {
  const int32_t count = Lookup.GetEntryCount();
  if (name.IsEmpty() || count <= 0) return -1;
  if (Cache.GetCount() != count) Cache.Fill(Lookup);
  return Cache.FindEntryHolding(name);
}

// The entry sharing the most words with the name (as CountEqualWordPairs
// counts them); the earlier one on equal scores; -1 when no entry shares a
// word (or the list is empty), so that a link or controller is never bound to
// an unrelated parameter. Only the entries the word index names for the
// name's words are scored.
int32_t YParameterNameResolver::FindBySimilarity(const YString& name) {
  const int32_t count = Lookup.GetEntryCount();
  if (count <= 0) return -1;
  if (Cache.GetCount() != count) Cache.Fill(Lookup);
  YStringArray words;
  BuildSimilarityProfile(name, words);
  std::vector<int64_t> scores;
  std::vector<int32_t> scored;
  for (const YString& word : words) {
    const std::vector<YParameterSimilarityCache::WordEntry>* entries = Cache.FindWord(word);
    if (entries == nullptr) continue;
    if (scores.empty()) scores.assign(size_t(count), 0);
    for (const YParameterSimilarityCache::WordEntry& entry : *entries) {
      if (scores[size_t(entry.Index)] == 0) scored.push_back(entry.Index);
      scores[size_t(entry.Index)] += entry.Count;
    }
  }
  int32_t best = -1;
  int64_t bestScore = 0;
  for (const int32_t i : scored) {
    const int64_t score = std::min<int64_t>(scores[size_t(i)], INT32_MAX);
    if (score > bestScore || (score == bestScore && i < best)) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

void YParameterNameResolver::AppendLogLine(const YString& requested, int32_t index, bool bySimilarity) {
  Log.Append(requested);
  Log.Append(LogArrow);
  Log.Append(Lookup.GetEntryName(index));
  if (bySimilarity) Log.Append(LogSimilarityMark);
  Log.Append(u'\n');
}
