#include "params/YValueFormat.h"

#include <cmath>

#include "core/YFormat.h"
#include "core/YFormatParser.h"
#include "core/YNumberText.h"
#include "platform/YPlatformNumbers.h"

namespace {

// Pitch classes by number; only sharps are used.
constexpr const char* NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// A magnitude below this counts as zero for times, pan positions and phases.
constexpr double ZeroThreshold = 1e-10;
// 20 / ln 10: decibels of a natural logarithm.
constexpr double DecibelsPerNeper = 8.685889638065037;
// 12 / ln 2: semitones of a natural logarithm.
constexpr double SemitonesPerNeper = 17.31234049066756;
// Semitones from C-1 (note 0) to A4, plus 100 octaves so that every note from
// 100 octaves below C-1 up is a non-negative count.
constexpr double SemitonesFromLowestC = 1269.0;
constexpr int32_t OctaveOffset = 101;
constexpr char16_t DegreeSign[] = u"\u00B0";

YString Integer(int64_t value) {
  YString text;
  FormatInteger(text, value, 10, 0, u' ');
  return text;
}

YString Decimal(double value, int8_t decimals) {
  YString text;
  FormatDouble(text, value, decimals);
  return text;
}

// Distance of a frequency from A4 in semitones.
double SemitonesFromA4(double hertz) { return std::log(hertz * (1.0 / 440.0)) * SemitonesPerNeper; }

}  // namespace

YString FormatTime(double seconds) {
  const double magnitude = std::fabs(seconds);
  if (!(magnitude >= ZeroThreshold)) return YString("0 ms");
  const double milliseconds = seconds * 1000.0;
  YString text;
  if (!(magnitude >= 0.0001))
    text = Decimal(milliseconds, 3);
  else if (!(magnitude >= 0.001))
    text = Decimal(milliseconds, 2);
  else if (!(magnitude >= 0.01))
    text = Decimal(milliseconds, 1);
  else
    text = Integer(PlatformRoundToInt32(milliseconds));
  text.Append(" ms");
  return text;
}

YString FormatMilliseconds(int32_t milliseconds, bool compact) {
  if (milliseconds == 0) return YString("0 s");
  const int32_t seconds = milliseconds / 1000;
  const int32_t rest = milliseconds - seconds * 1000;
  if (compact && rest != 0) {
    YString text = Integer(milliseconds);
    text.Append("ms");
    return text;
  }
  if (rest == 0) {
    YString text = Integer(seconds);
    text.Append(" s");
    return text;
  }
  // Seconds, a comma and the thousandths without trailing zeros. A negative
  // time below one second keeps its sign although the seconds read 0.
  YString text;
  if (milliseconds < 0 && seconds == 0) text.Append(u'-');
  text.Append(Integer(seconds));
  text.Append(u',');
  int32_t digits = rest < 0 ? -rest : rest;
  int32_t count = 3;
  while (digits % 10 == 0) {
    digits /= 10;
    --count;
  }
  YString decimals;
  FormatInteger(decimals, digits, 10, int8_t(count), u'0');
  text.Append(decimals);
  return text;
}

YString FormatPercent(double fraction) {
  YFormat format = std::fabs(fraction) >= 0.01 ? YFormat("{0.1}%") : YFormat("{0.2}%");
  format << fraction * 100.0;
  return format.GetText();
}

YString FormatSignedPercent(double fraction) {
  YFormat format = std::fabs(fraction) >= 0.01 ? YFormat("{0+.1}%") : YFormat("{0+.2}%");
  format << fraction * 100.0;
  return format.GetText();
}

YString FormatNoteNumber(int32_t note) {
  // Floor division keeps a stray negative number inside the name table.
  const int32_t pitchClass = ((note % 12) + 12) % 12;
  const int64_t octave = (int64_t(note) - pitchClass) / 12 - 1;
  YString text = YString::FromCString(NoteNames[pitchClass]);
  text.Append(Integer(octave));
  return text;
}

YString FormatDecibelNumber(double amplitude) {
  if (!(amplitude >= ZeroThreshold)) return YString("-inf");
  const double decibels = std::log(amplitude) * DecibelsPerNeper;
  return Decimal(decibels, std::fabs(decibels) >= 10.0 ? 1 : 2);
}

YString FormatDecibels(double amplitude) {
  if (!(amplitude >= ZeroThreshold)) return YString("silence");
  YString text = FormatDecibelNumber(amplitude);
  text.Append(" dB");
  return text;
}

YString FormatFrequency(double hertz) {
  const double magnitude = std::fabs(hertz);
  if (!(magnitude >= 9.9999e-6)) return YString("0 Hz");
  YString text;
  if (magnitude >= 9999.9999999999) {
    text = Decimal(hertz * 0.001, 1);
    text.Append(" kHz");
    return text;
  }
  if (magnitude >= 999.9999999999) {
    text = Integer(PlatformRoundToInt32(hertz));
  } else {
    const int8_t decimals = magnitude >= 99.9999999999  ? 1
                            : magnitude >= 9.9999999999 ? 2
                            : magnitude >= 0.9999999999 ? 3
                                                        : 4;
    text = Decimal(hertz, decimals);
  }
  text.Append(" Hz");
  return text;
}

YString FormatLogFrequency(double log10Hertz) { return FormatFrequency(std::pow(10.0, log10Hertz)); }

double ParseFrequency(YTextView text) {
  double hertz = ReadDouble(text);
  if (YString::FromView(text).FindNoCase("kHz", 0) >= 0) hertz *= 1000.0;
  return hertz;
}

YString FormatNoteNameOfFrequency(double hertz) {
  const int32_t note = PlatformRoundToInt32(SemitonesFromA4(hertz) + 69.0);
  if (note < -1200) return YString();  // also zero, negative and NaN frequencies
  const int32_t count = note + 1200;
  YString text = YString::FromCString(NoteNames[count % 12]);
  text.Append(Integer(count / 12 - OctaveOffset));
  return text;
}

YString FormatCentsOfFrequency(double hertz) {
  const double semitones = SemitonesFromA4(hertz) + SemitonesFromLowestC;
  const int32_t count = PlatformRoundToInt32(semitones);
  if (count < 0) return YString();
  YFormat format("{0+} cents");
  format << PlatformRoundToInt32((semitones - count) * 100.0);
  return format.GetText();
}

YString FormatNoteOfFrequency(double hertz) {
  const double semitones = SemitonesFromA4(hertz) + SemitonesFromLowestC;
  const int32_t count = PlatformRoundToInt32(semitones);
  if (count < 0) return YString();
  YFormat format("{0}{1} ({2+} cents)");
  format << YString::FromCString(NoteNames[count % 12]) << int32_t(count / 12 - OctaveOffset)
         << PlatformRoundToInt32((semitones - count) * 100.0);
  return format.GetText();
}

YString FormatPanorama(double position) {
  if (!(std::fabs(position) >= ZeroThreshold)) return YString("center");
  YString text;
  if (position > 0) {
    text = Integer(PlatformRoundToInt32(position * 100.0));
    text.Append("% right");
  } else {
    text = Integer(PlatformRoundToInt32(-position * 100.0));
    text.Append("% left");
  }
  return text;
}

YString FormatPhase(double cycles) {
  const YTextView degree(DegreeSign, 1);
  if (!(std::fabs(cycles) >= ZeroThreshold)) {
    YFormat format("0{0} (0%)");
    format << degree;
    return format.GetText();
  }
  YFormat format("{0}{1} ({2.1}%)");
  format << PlatformRoundToInt32(cycles * 360.0) << degree << cycles * 100.0;
  return format.GetText();
}

YString FormatRatio(double ratio, double infinity) {
  if (std::fabs(ratio - infinity) < 1e-10) return YString("Infinity");
  if (ratio + 1e-10 >= 1.0) {
    YFormat format("{0.2} : 1");
    format << ratio;
    return format.GetText();
  }
  YFormat format("1 : {0.2}");
  format << 2.0 - ratio;
  return format.GetText();
}

double ParseRatio(YTextView text) {
  YFormatParser parser(YString("1 : {0}"), YString::FromView(text));
  double right = 0;
  parser >> right;
  if (parser.GetMatched() == 1) return 2.0 - right;
  return ReadDouble(text);
}

YString FormatDescendingScale(double position) {
  YFormat format("{0;.2}");
  format << 20.0 - 19.95 * std::sqrt(std::sqrt(position));
  return format.GetText();
}

double ParseDescendingScale(YTextView text) {
  const double t = (ReadDouble(text) - 20.0) / 19.95;
  const double position = t * t * t * t;
  if (!(position > 0.0)) return 0.0;
  return position < 1.0 ? position : 1.0;
}
