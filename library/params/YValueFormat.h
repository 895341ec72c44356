#pragma once
// Display formatting of values: stateless functions that turn one number into
// the short text a user sees for it (value controls, host parameter texts,
// link texts, graph axes, meters, the tuner), and the readers that turn typed
// text back into a number. None keeps state, raises or reads the locale, so any
// thread may call them.
//
// Wherever a text rounds, the number goes to the nearest integer with an exact
// half to the even neighbour; a value that is not a number takes the lowest
// band (the zero text) of each function that has one.

#include <cstdint>

#include "core/YString.h"

// Time in seconds as milliseconds with " ms": 3, 2 or 1 decimals below 0.1, 1
// and 10 ms, whole milliseconds above; "0 ms" below 1e-10 s in magnitude.
YString FormatTime(double seconds);
// Time-axis label of whole milliseconds: "0 s", "2 s", "1,5" (seconds with a
// comma and no unit), or "250ms" in compact form when not a whole second.
YString FormatMilliseconds(int32_t milliseconds, bool compact);
// Fraction (1 = 100 %) as "50.0%", with two decimals below 1 %.
YString FormatPercent(double fraction);
// As FormatPercent with a "+" before values above zero.
YString FormatSignedPercent(double fraction);
// MIDI note number as its name and octave, "C4" for 60 (callers pass 0 and up).
YString FormatNoteNumber(int32_t note);
// Linear amplitude as "-6.02 dB" (one decimal from 10 dB in magnitude), or
// "silence" below 1e-10.
YString FormatDecibels(double amplitude);
// The decibel number alone, or "-inf" below 1e-10.
YString FormatDecibelNumber(double amplitude);
// Frequency as "440.0 Hz", "1000 Hz" or "20.0 kHz"; decimals by decade.
YString FormatFrequency(double hertz);
// A number that holds the decimal logarithm of a frequency, shown as that
// frequency (graph axes, log-frequency parameters).
YString FormatLogFrequency(double log10Hertz);
// The leading number of a text (comma accepted as decimal point), times 1000
// when the text contains "kHz" in any letter case; 0 without a number.
double ParseFrequency(YTextView text);
// Nearest note of a frequency with its octave ("A4"); empty for frequencies
// that are zero, negative or not a number.
YString FormatNoteNameOfFrequency(double hertz);
// Deviation from the nearest note as "+20 cents"; empty as above.
YString FormatCentsOfFrequency(double hertz);
// Nearest note and deviation, "A4 (+20 cents)"; empty as above.
YString FormatNoteOfFrequency(double hertz);
// Pan position -1..1 as "center", "50% right" or "100% left".
YString FormatPanorama(double position);
// Fraction of a cycle as degrees and percent, "90° (25.0%)".
YString FormatPhase(double cycles);

// ---- display rules shared by value and parameter classes ----

// Compression ratio n: "Infinity" at the infinity ratio (20 unless given),
// "4.00 : 1" from 1 up, "1 : 1.50" below 1 (the number 2 - n on the right).
YString FormatRatio(double ratio, double infinity = 20.0);
// Reads "1 : x" as 2 - x, any other text as its leading number.
double ParseRatio(YTextView text);
// Descending quartic scale at position x: 20 - 19.95 x^(1/4) with 2 decimals,
// so position 0 reads 20.00 and position 1 reads 0.05.
YString FormatDescendingScale(double position);
// The position of a typed number t on that scale: ((t - 20) / 19.95)^4,
// limited to 0..1.
double ParseDescendingScale(YTextView text);
