#pragma once
// The arithmetic of the value-entry dialog's helper panels, apart from their
// controls: the note of a frequency and the frequency of a note at a tuning,
// the frequency an edit text names, the leading note number of a text, the
// durations of the note lengths at a tempo, and the tap timer's series.
// The panels only ever write text into the dialog's edit field; the value
// reads that text itself when the dialog is confirmed.

#include <cstdint>

#include "core/YString.h"

namespace YValueEntry {

// The note panel's tuning: A4 at 440 Hz by default, 400 to 480 Hz.
constexpr double DefaultTuning = 440.0;
constexpr double LowestTuning = 400.0;
constexpr double HighestTuning = 480.0;
// What a frequency text is limited to.
constexpr double LowestEntryFrequency = 1e-5;
constexpr double HighestEntryFrequency = 20000.0;
constexpr int32_t HighestNote = 127;
// Decimals of the texts the panels write.
constexpr int8_t TextDecimals = 4;

// The nearest note (halves to even) of 12 log2(f / tuning) + 69, limited to
// 0..127; a frequency that is not a positive number gives note 0.
int32_t NoteOfFrequency(double hertz, double tuning);
// 2^((n - 69) / 12) x tuning.
double FrequencyOfNote(int32_t note, double tuning);
// The frequency of an edit text by the frequency reading rule (the leading
// number, times 1000 with "kHz"), limited to 1e-5 .. 20000 Hz.
double EntryFrequency(YTextView text);
// A number as the panels write it: four decimals.
YString NumberText(double number);

// The leading integer of a text: an optional "-" and decimal digits up to the
// first other character (none reads as 0), limited to 0..127.
int32_t LeadingNoteNumber(YTextView text);

// The note lengths of the tempo panel, in rows of triplet, plain and dotted.
constexpr int32_t SyncItemCount = 39;
constexpr int32_t DefaultSyncItem = 16;  // "1/4"
extern const char* const SyncItemNames[SyncItemCount];
// Milliseconds of note length item at the tempo in beats per minute; false
// (nothing to write) for an item outside the list or a tempo that is not
// above 0.
bool SyncDuration(int32_t item, double beatsPerMinute, double& milliseconds);

// The tap button's timing: a series starts with a tap more than 2000 ms
// after the previous one; a tap within 9 ms of the previous one is a bounce
// and not counted. Times are the framework clock's, widened to 64 bits.
class YTapTimer {
 public:
  static constexpr int64_t SeriesGap = 2000;
  static constexpr int64_t Bounce = 10;

  // One tap at the time; true with the mean interval of the series so far
  // (whole milliseconds) once a tap has been counted.
  bool Tap(int64_t now, int64_t& meanInterval);
  // A tap now, by the framework clock.
  bool TapNow(int64_t& meanInterval);

  int64_t last = 0;
  int64_t first = 0;
  int32_t count = 0;
};

}  // namespace YValueEntry
