#include "gui/controls/YValueEntryRules.h"

#include <cmath>

#include "core/YNumberText.h"
#include "params/YValueFormat.h"
#include "platform/YPlatformClock.h"
#include "platform/YPlatformNumbers.h"

namespace YValueEntry {

namespace {

// 12 / ln 2: semitones per natural-log unit of a frequency ratio.
constexpr double SemitonesPerLn = 17.31234049066756;
constexpr double A4Note = 69.0;
// How many notes of a row's length make one whole note, by item / 3.
constexpr double SyncDivisors[SyncItemCount / 3] = {128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25, 0.125, 0.0625, 0.03125};
constexpr double TripletFactor = 1.5;
constexpr double DottedFactor = 0.6666666666666666;
// Milliseconds of a whole note at one beat per minute.
constexpr double WholeNoteMilliseconds = 240000.0;

}  // namespace

const char* const SyncItemNames[SyncItemCount] = {
    "1/128 T", "1/128",  "1/128 D", "1/64 T", "1/64",  "1/64 D", "1/32 T", "1/32",  "1/32 D", "1/16 T",
    "1/16",    "1/16 D", "1/8 T",   "1/8",    "1/8 D", "1/4 T",  "1/4",    "1/4 D", "1/2 T",  "1/2",
    "1/2 D",   "1 T",    "1",       "1 D",    "2 T",   "2",      "2 D",    "4 T",   "4",      "4 D",
    "8 T",     "8",      "8 D",     "16 T",   "16",    "16 D",   "32 T",   "32",    "32 D",
};

int32_t NoteOfFrequency(double hertz, double tuning) {
  const double note = std::log(hertz / tuning) * SemitonesPerLn + A4Note;
  if (!(note > 0.0)) return 0;
  if (note >= HighestNote) return HighestNote;
  return PlatformRoundToInt32(note);
}

double FrequencyOfNote(int32_t note, double tuning) { return std::pow(2.0, (note - A4Note) / 12.0) * tuning; }

double EntryFrequency(YTextView text) {
  const double hertz = ParseFrequency(text);
  if (!(hertz > LowestEntryFrequency)) return LowestEntryFrequency;
  return hertz < HighestEntryFrequency ? hertz : HighestEntryFrequency;
}

YString NumberText(double number) {
  YString text;
  FormatDouble(text, number, TextDecimals);
  return text;
}

int32_t LeadingNoteNumber(YTextView text) {
  int32_t at = 0;
  const bool negative = text.Length > 0 && text[0] == u'-';
  if (negative) at = 1;
  // Past 127 the number only has to stay there: the sum saturates.
  int64_t value = 0;
  for (; at < text.Length && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    if (value > HighestNote) value = HighestNote + 1;
  }
  if (negative || value == 0) return 0;
  return value > HighestNote ? HighestNote : int32_t(value);
}

bool SyncDuration(int32_t item, double beatsPerMinute, double& milliseconds) {
  if (!(beatsPerMinute > 0.0) || item < 0 || item >= SyncItemCount) return false;
  double count = SyncDivisors[item / 3];
  if (item % 3 == 0) count *= TripletFactor;
  if (item % 3 == 2) count *= DottedFactor;
  milliseconds = WholeNoteMilliseconds / (count * beatsPerMinute);
  return true;
}

bool YTapTimer::Tap(int64_t now, int64_t& meanInterval) {
  const int64_t d = last > now ? last - now : now - last;
  if (d > SeriesGap) {
    first = now;
    count = 0;
    last = now;
    return false;
  }
  if (d >= Bounce) ++count;
  last = now;
  if (count <= 0) return false;
  meanInterval = (now - first) / count;
  return true;
}

bool YTapTimer::TapNow(int64_t& meanInterval) { return Tap(int64_t(PlatformMilliseconds()), meanInterval); }

}  // namespace YValueEntry
