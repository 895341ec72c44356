#pragma once
// YKeywordTable: maps a word to its position in a fixed list of keywords, for
// settings and description attributes that are stored by name. A table is a
// static object over a static list; on its first lookup it is built into a
// small coalesced hash (N keywords in N slots, one chain per bucket) and never
// changes afterwards. Matching ignores ASCII case and accents; an unknown word
// gives -1.
//
// The keywords of the instance tables below are stored as text in settings and
// description files: their letters, order and count are part of those formats.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/YString.h"

// The size-independent part of every table: hashing, building and lookup.
class YKeywordTableBase {
 public:
  YKeywordTableBase(const YKeywordTableBase&) = delete;
  YKeywordTableBase& operator=(const YKeywordTableBase&) = delete;

  // The index of the keyword equal to word (case- and accent-insensitive), or
  // -1. Builds the table on first use; safe from any number of threads.
  // Allocates nothing.
  int32_t Find(YTextView word) const;

  int32_t GetCount() const { return Count; }
  const char* GetKeyword(int32_t index) const { return index >= 0 && index < Count ? Keywords[index] : ""; }
  // The number of leading characters the hash reads (builds first).
  int32_t GetPrefixLength() const;
  // The keyword index stored in each slot and the next slot of each chain
  // (Count ends a chain); built first. For tests and diagnostics.
  const int32_t* GetSlots() const;
  const int32_t* GetChain() const;

  // The bucket hash of the first min(length, prefixLength) characters of text:
  // each character, folded, enters as a signed byte times (position + 5),
  // XORed into a value that starts at 1.
  static uint32_t Hash(YTextView text, int32_t prefixLength);

 protected:
  YKeywordTableBase(const char* const* keywords, int32_t count, int32_t* slots, int32_t* chain) noexcept
      : Keywords(keywords), Slots(slots), Chain(chain), Count(count) {}
  ~YKeywordTableBase() = default;

 private:
  void EnsureBuilt() const;
  void Build() const;
  int32_t BucketOf(YTextView text) const { return int32_t(Hash(text, PrefixLength) % uint32_t(Count)); }

  const char* const* Keywords;
  int32_t* Slots;
  int32_t* Chain;
  int32_t Count;
  mutable int32_t PrefixLength = 0;
  mutable std::atomic<bool> Built{false};
  mutable std::once_flag BuildOnce;
};

// A table over a static list of N keywords; the storage of its hash lives in
// the object.
template <int32_t N>
class YKeywordTable final : public YKeywordTableBase {
  static_assert(N >= 1, "a keyword table needs at least one keyword");

 public:
  explicit YKeywordTable(const char* const (&keywords)[N]) noexcept
      : YKeywordTableBase(keywords, N, SlotStorage, ChainStorage) {}
  // A table over the first N words of a longer list.
  template <int32_t M>
  requires(M > N) explicit YKeywordTable(const char* const (&keywords)[M]) noexcept
      : YKeywordTableBase(keywords, N, SlotStorage, ChainStorage) {}

 private:
  int32_t SlotStorage[N] = {};
  int32_t ChainStorage[N] = {};
};

// ---- the framework's shared keyword tables ----
// Each is constructed on first use; the index of a keyword is the value stored
// in memory.

// Plug-in, modulation, processing and analysis settings.
const YKeywordTable<13>& ChannelModeKeywords();           // "ChannelMode"
const YKeywordTable<2>& ModulatorThresholdKeywords();     // "Threshold"
const YKeywordTable<3>& ModulatorSmoothnessKeywords();    // "Smoothness"
const YKeywordTable<7>& MidiEnvelopeActionKeywords();     // "ActionOn", "ActionOff"
const YKeywordTable<5>& ModulatorModeKeywords();          // modulator "Mode"
const YKeywordTable<6>& ReleaseTimeModeKeywords();        // "ReleaseTimeMode"
const YKeywordTable<4>& TransientModeKeywords();          // "TransientMode"
const YKeywordTable<4>& FollowerModeKeywords();           // "FollowerMode"
const YKeywordTable<2>& ModulationDomainKeywords();       // "Domain"
const YKeywordTable<13>& EnvelopeCurveTypeKeywords();     // envelope curve "Type"
const YKeywordTable<2>& EnvelopeSmoothingTypeKeywords();  // "SmoothingType"
const YKeywordTable<5>& MultiparameterModeKeywords();     // multiparameter "Mode"
const YKeywordTable<33>& GUIEditorModeKeywords();         // "GUIEditorMode2", "GUIEditorMode"
const YKeywordTable<19>& GUIPanelTypeKeywords();          // "GUIPanelType"
const YKeywordTable<11>& MidiControllerModeKeywords();    // MIDI controller "Mode"
const YKeywordTable<3>& TVOByKeywords();                  // "TVOBy"
const YKeywordTable<8>& AttackReleaseModeKeywords();      // "AttackMode", "ReleaseMode"
const YKeywordTable<8>& CrossoverModeKeywords();          // "CrossoverMode"
const YKeywordTable<14>& CrossoverTypeKeywords();         // "CrossoverType"
const YKeywordTable<4>& AnalyzerChannelModeKeywords();    // "AnalyzerChannelMode"
const YKeywordTable<9>& WindowTypeKeywords();             // "WindowType"
const YKeywordTable<3>& PitchDetectionModeKeywords();     // "PitchDetectionMode"
const YKeywordTable<2>& SignalGeneratorModeKeywords();    // signal generator "Mode"
const YKeywordTable<3>& DetectionModeKeywords();          // "DetectionMode"
const YKeywordTable<8>& ADSRTempoSyncKeywords();          // "ADSRTempoSync"
const YKeywordTable<25>& TempoSyncKeywords();             // "TempoSync"
const YKeywordTable<7>& ThreadPriorityKeywords();         // thread priority value

// GUI descriptions, styles and enumerated values.
const YKeywordTable<25>& ControlTypeKeywords();       // "controltype"
const YKeywordTable<4>& CaptionTypeKeywords();        // "captiontype"
const YKeywordTable<11>& AlignmentKeywords();         // "alignment", "layoutplacement"
const YKeywordTable<8>& LayoutTargetKeywords();       // "target"
const YKeywordTable<8>& FontKeywords();               // "font", "captionfont"
const YKeywordTable<5>& BitmapKeywords();             // "bitmap"
const YKeywordTable<3>& TextAlignKeywords();          // "align"
const YKeywordTable<3>& TextVAlignKeywords();         // "valign"
const YKeywordTable<5>& TextColorKeywords();          // "color"
const YKeywordTable<5>& ModalValueKeywords();         // "modalvalue"
const YKeywordTable<3>& ThreeStateKeywords();         // three-state value
const YKeywordTable<3>& FontLayoutKeywords();         // "fontlayout"
const YKeywordTable<3>& ColorizeAlgorithmKeywords();  // "ColorizeAlgorithm"
const YKeywordTable<5>& ImageFillKeywords();          // "fill", "hfill", "vfill"
const YKeywordTable<8>& GradientTypeKeywords();       // "gradienttype"
const YKeywordTable<11>& CornerTypeKeywords();        // "cornertype"
const YKeywordTable<4>& InversionKeywords();          // "inversion"
const YKeywordTable<27>& BlendModeKeywords();         // blend modes of style definitions
const YKeywordTable<138>& StdIconKeywords();          // "stdicon", caption "icon"
