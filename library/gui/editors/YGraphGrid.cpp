#include "gui/editors/YGraphGrid.h"

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "core/YLocker.h"
#include "graphics/YDrawer.h"
#include "params/YValueFormat.h"
#include "platform/YPlatformNumbers.h"

namespace {

constexpr double Tolerance = 1e-10;
// ln(10) / 20: dB to the natural logarithm of the amplitude ratio.
constexpr double DecibelToLog = 0.11512925464970228;

// Rows of the frequency grid: the multiples 1, 1.5, ... 9.5 of four decades,
// then 10 to 20 kHz. The level of a multiple: whole tens and fives are
// coarse, the other whole numbers medium, the halves fine.
struct FrequencyRow {
  double Hertz;
  int8_t Level;
};

int8_t MultipleLevel(double m) {
  if (m == 1.0 || m == 2.0 || m == 5.0) return 0;
  return m == std::floor(m) ? 1 : 2;
}

// "1.5", "15", "150", "1.5k", "12k".
YString FrequencyCaption(double hertz) {
  const bool thousands = hertz >= 1000.0;
  const double shown = thousands ? hertz / 1000.0 : hertz;
  YFormat format(shown == std::floor(shown) ? YString("{0}") : YString("{0.1}"));
  if (shown == std::floor(shown)) {
    format << int64_t(shown);
  } else {
    format << shown;
  }
  YString text = format.GetText();
  if (thousands) text.Append("k");
  return text;
}

YString IntegerCaption(int64_t value, const char* suffix) {
  YFormat format(YString("{0}"));
  format << value;
  YString text = format.GetText();
  text.Append(YString::FromCString(suffix));
  return text;
}

// Level of value v under the major step and the steps ChooseSteps gives.
int32_t StepLevel(int64_t v, int64_t major, int64_t medium, int64_t minor) {
  if (v % major == 0) return 0;
  if (v % medium == 0) return 1;
  if (v % minor == 0) return 2;
  return 3;
}

// The number of values first, first + step, ... up to last (step > 0).
double StepCount(double first, double last, double step) { return std::floor((last - first) / step) + 1.0; }

bool WithinInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

// A pixel coordinate truncated to an integer, kept far inside the 64-bit
// range so that interval arithmetic cannot overflow.
int64_t TruncatePixel(double c) {
  if (!(c == c)) return 0;
  return int64_t(std::max(-1e15, std::min(1e15, std::trunc(c))));
}

// The smallest divisor among 5, 6, 8, 4, 9, 3, 2 (in this order), or 0.
int32_t StepDivisor(int32_t n) {
  for (int32_t d : {5, 6, 8, 4, 9, 3, 2}) {
    if (n % d == 0) return d;
  }
  return 0;
}

}  // namespace

void YGraphGridLayout::Clear() {
  PlainLines.SetCapacity(0);
  Labels.DeleteAll();
}

void YGraphGrid::AddLine(double position, const YString& caption, int32_t level) {
  Lines.Add(std::make_unique<YGraphGridLine>(position, YCaptionRef(caption, CaptionAlignment), int8_t(level)));
}

void YGraphGrid::ChooseSteps(int32_t majorStep, int32_t& medium, int32_t& minor, int32_t& finest) {
  struct Fixed {
    int32_t Major, Medium, Minor, Finest;
  };
  static constexpr Fixed fixed[] = {{10, 2, 1, 1},  {12, 2, 1, 1},  {20, 5, 1, 1},   {25, 5, 1, 1},
                                    {50, 10, 2, 1}, {60, 20, 5, 1}, {100, 20, 5, 1}, {180, 60, 10, 2}};
  if (majorStep < 10) {
    medium = minor = finest = 1;
    return;
  }
  for (const Fixed& f : fixed) {
    if (f.Major == majorStep) {
      medium = f.Medium;
      minor = f.Minor;
      finest = f.Finest;
      return;
    }
  }
  const int32_t d1 = StepDivisor(majorStep);
  medium = d1 != 0 ? majorStep / d1 : majorStep;
  const int32_t d2 = d1 != 0 ? StepDivisor(medium) : 0;
  minor = d2 != 0 ? medium / d2 : medium;
  const int32_t d3 = d2 != 0 ? StepDivisor(minor) : 0;
  finest = d3 != 0 ? minor / d3 : minor;
}

// ---- builders ----

YGraphGrid::YGraphGrid(int32_t lowestFrequency, int32_t highestFrequency) {
  // ln of fmin or of a span of 0 would place every line at infinity.
  if (lowestFrequency < 1 || highestFrequency <= lowestFrequency) return;
  FrequencyRow rows[77];
  int32_t count = 0;
  for (double factor : {1.0, 10.0, 100.0, 1000.0}) {
    for (int32_t half = 2; half <= 19; ++half) {
      const double m = half * 0.5;
      rows[count++] = FrequencyRow{m * factor, MultipleLevel(m)};
    }
  }
  for (const FrequencyRow& row : {FrequencyRow{10000, 0}, FrequencyRow{12000, 2}, FrequencyRow{15000, 2},
                                  FrequencyRow{18000, 2}, FrequencyRow{20000, 0}}) {
    rows[count++] = row;
  }
  const double low = std::log(double(lowestFrequency));
  const double span = std::log(double(highestFrequency)) - low;
  for (const FrequencyRow& row : rows) {
    const int32_t rounded = PlatformRoundToInt32(row.Hertz);
    if (rounded < lowestFrequency) continue;
    if (rounded > highestFrequency) break;
    AddLine((std::log(row.Hertz) - low) / span, FrequencyCaption(row.Hertz), row.Level);
  }
}

std::unique_ptr<YGraphGrid> YGraphGrid::YGraphGridLinear(double minimum, double maximum, int32_t majorStep,
                                                         const YString& unit) {
  auto grid = std::make_unique<YGraphGrid>();
  grid->BuildLinear(minimum, maximum, majorStep, unit);
  return grid;
}

void YGraphGrid::BuildIntegers(int32_t from, int32_t to, int32_t majorStep, const char* suffix, bool stopBefore) {
  YLocker locker(&Lock);
  Lines.DeleteAll();
  // The level rule divides by the step; an empty span divides by 0.
  if (majorStep < 1 || to <= from) return;
  int32_t medium, minor, finest;
  ChooseSteps(majorStep, medium, minor, finest);
  const int64_t last = stopBefore ? int64_t(to) - 1 : int64_t(to);
  if (StepCount(from, double(last), finest) > MaximumLines) return;
  const double span = double(to) - from;
  for (int64_t v = from; v <= last; v += finest) {
    AddLine(double(v - from) / span, IntegerCaption(v, suffix), StepLevel(v, majorStep, medium, minor));
  }
  if (stopBefore) AddLine(1.0, YString(), 0);
}

void YGraphGrid::BuildPercent(int32_t from, int32_t to, int32_t majorStep) {
  BuildIntegers(from, to, majorStep, "%", false);
}

void YGraphGrid::BuildRange(int32_t from, int32_t to, int32_t majorStep) {
  BuildIntegers(from, to, majorStep, "", false);
}

void YGraphGrid::BuildSteps(int32_t from, int32_t to, int32_t majorStep) {
  BuildIntegers(from, to, majorStep, "", true);
}

void YGraphGrid::BuildLinear(double minimum, double maximum, int32_t majorStep, const YString& unit) {
  YLocker locker(&Lock);
  Lines.DeleteAll();
  if (!(minimum < maximum - Tolerance)) return;
  if (majorStep < 1 || !WithinInt32(minimum) || !WithinInt32(maximum)) return;
  int32_t medium, minor, finest;
  ChooseSteps(majorStep, medium, minor, finest);
  int64_t first = PlatformRoundToInt32(minimum);
  const int64_t last = PlatformRoundToInt32(maximum);
  // Start on a multiple of the major step when the range crosses 0, so that
  // a line falls on 0.
  if (first < 0 && last >= 0) first -= first % majorStep;
  if (StepCount(double(first), double(last), finest) > MaximumLines) return;
  YString suffix;
  if (!unit.IsEmpty()) {
    suffix.Append(u' ');
    suffix.Append(unit);
  }
  const double span = maximum - minimum;
  for (int64_t v = first; v <= last; v += finest) {
    YString caption = IntegerCaption(v, "");
    caption.Append(suffix);
    AddLine((double(v) - minimum) / span, caption, StepLevel(v, majorStep, medium, minor));
  }
}

void YGraphGrid::BuildTime(double start, double end, double step, double visibleEnd) {
  YLocker locker(&Lock);
  Lines.DeleteAll();
  if (!(start < end)) return;
  const auto wholeMilliseconds = [](double seconds) {
    const double ms = seconds * 1000.0;
    return std::fabs(ms - std::nearbyint(ms)) <= Tolerance;
  };
  if (wholeMilliseconds(start) && wholeMilliseconds(end) && wholeMilliseconds(step)) {
    const double ms[] = {std::nearbyint(start * 1000.0), std::nearbyint(end * 1000.0), std::nearbyint(step * 1000.0)};
    const double visible = 1000.0 * (visibleEnd == WholeTime ? end : visibleEnd);
    const double lastValue = std::nearbyint(visible);
    if (!WithinInt32(ms[0]) || !WithinInt32(ms[1]) || !WithinInt32(ms[2]) || !WithinInt32(lastValue)) return;
    const int32_t s = int32_t(ms[0]), e = int32_t(ms[1]), major = int32_t(ms[2]);
    if (major < 1) return;
    int32_t medium, minor, finest;
    ChooseSteps(major, medium, minor, finest);
    const bool milliseconds = e < 10001;
    const int64_t last = int64_t(lastValue);
    if (StepCount(s, double(last), finest) > MaximumLines) return;
    for (int64_t h = s; h <= last; h += finest) {
      AddLine(double(h - s) / (visible - s), FormatMilliseconds(int32_t(h), milliseconds),
              StepLevel(h, major, medium, minor));
    }
    return;
  }
  if (!(step > 0.0) || StepCount(start, end, step) > MaximumLines) return;
  if (!WithinInt32(start * 1000.0) || !WithinInt32(end * 1000.0)) return;
  for (double t = start; t <= end; t += step) {
    AddLine((t - start) / (end - start), FormatMilliseconds(PlatformRoundToInt32(t * 1000.0), true), 0);
  }
}

void YGraphGrid::BuildDecibels(int32_t maximum) {
  YLocker locker(&Lock);
  Lines.DeleteAll();
  if (double(maximum) + 121.0 > MaximumLines) return;
  AddLine(0.0, YString("silence"), 0);
  for (int32_t i = -120; i <= maximum; ++i) {
    YFormat caption(YString("{0} dB"));
    caption << i;
    const int32_t rest = (i < 0 ? -i : i) % 6;
    AddLine(std::sqrt(std::exp((i - maximum) * DecibelToLog)), caption.GetText(), rest == 0 ? 0 : rest == 3 ? 1 : 2);
  }
}

void YGraphGrid::BuildDecibelsLinear(int32_t maximum) {
  YLocker locker(&Lock);
  Lines.DeleteAll();
  if (double(maximum) + 91.0 > MaximumLines) return;
  AddLine(0.0, YString("silence"), 0);
  for (int32_t i = -90; i <= maximum; ++i) {
    YFormat caption(YString("{0} dB"));
    caption << i;
    AddLine(std::exp((i - maximum) * DecibelToLog), caption.GetText(), std::min((maximum - i) / 24, 100));
  }
}

void YGraphGrid::BuildBeats() {
  YLocker locker(&Lock);
  Lines.DeleteAll();
  for (int32_t bar = 1; bar <= 4; ++bar) {
    const double at = (bar - 1) / 4.0;
    AddLine(at, IntegerCaption(bar, ""), 0);
    for (int32_t beat = 2; beat <= 4; ++beat) {
      YFormat caption(YString("{0}.{1}"));
      caption << bar << beat;
      AddLine(at + (beat - 1) / 16.0, caption.GetText(), 1);
    }
  }
  AddLine(1.0, YString(), 0);
}

// ---- layout ----

namespace {

// A caption placed on the axis: its line's pixel coordinate and the pixel
// interval its caption covers.
struct PlacedCaption {
  double Position;  // the pixel coordinate, the key of the sorted insertion
  int64_t Start;
  int64_t End;
};

}  // namespace

bool YGraphGrid::LayoutLines(YDrawer& drawer, const YRect& rect, int32_t orientation, YGraphGridLayout& layout,
                             const YGraphGridOptions& options, double viewStart, double viewEnd, int32_t fontIndex) {
  YLocker locker(&Lock);
  const int32_t count = Lines.GetCount();
  if (count == 0) return false;

  const double span = viewEnd - viewStart;
  const bool zoomed = std::fabs(viewStart) >= Tolerance || std::fabs(viewEnd - 1.0) >= Tolerance;
  double offset = 0.0, scale = 1.0;
  int32_t detail = 0;
  if (zoomed) {
    offset = viewStart;
    scale = 1.0 / span;
    detail = span > 0.5 ? 0 : span > 0.25 ? 1 : span > 0.1 ? 2 : 3;
  }
  const bool horizontal = orientation == 1;
  const double from = horizontal ? rect.Left : 0.0;
  const double to = horizontal ? rect.Right : double(rect.Bottom) - rect.Top;
  const int64_t fromPixel = TruncatePixel(from), toPixel = TruncatePixel(to);

  // Measure the lines that may get a caption (and the first and the last,
  // which always do).
  for (int32_t i = 0; i < count; ++i) {
    YGraphGridLine& line = *Lines[i];
    line.ViewPosition = (line.Position - offset) * scale;
    line.PixelCoordinate = line.ViewPosition * (to - from) + from;
    const bool end = i == 0 || i == count - 1;
    if (line.Level > detail && !end) continue;
    line.Extent = 0;
    if (!options.ShowCaptions || line.Caption.IsEmpty()) continue;
    if (fontIndex != -1 && line.Caption.Get()->FontIndex != fontIndex) line.Caption.Edit().FontIndex = fontIndex;
    int32_t width = 0, height = 0;
    line.Caption.Get()->GetSize(line.Caption, drawer, width, height);
    line.Extent = horizontal ? width : height;
  }

  // The captions placed so far, and their copies in the layout's labels
  // after those it held before (both in the same order).
  YArray<PlacedCaption, 16> placed;
  const int32_t firstLabel = layout.Labels.GetCount();
  int32_t visible = 0;
  const auto place = [&](YGraphGridLine& line, int64_t start) {
    const PlacedCaption caption{line.PixelCoordinate, start, start + line.Extent - 1};
    const int32_t at = FindInsertionIndex(placed, caption.Position, [](const PlacedCaption& p) { return p.Position; });
    placed.InsertAt(at, caption);
    auto copy = std::make_unique<YGraphGridLine>(line);
    copy->CaptionRect = YRect{int32_t(caption.Start), 0, int32_t(caption.End), 0};
    layout.Labels.InsertAt(firstLabel + at, copy.release());
  };
  const auto meetsAxis = [&](int64_t start, int64_t end) { return start <= toPixel && end >= fromPixel; };
  const auto addPlain = [&](const YGraphGridLine& line) {
    if (zoomed && !(line.ViewPosition >= 0.0 && line.ViewPosition < 1.0)) return;
    const double along = line.ViewPosition * (to - from);
    const double pixel = horizontal ? along + from : double(rect.Bottom) - along;
    layout.PlainLines.Add(YGraphGridLayout::PlainLine{pixel, line.Position});
  };

  // The first caption starts at its line, the last ends at its line; both
  // stay whatever they overlap.
  YGraphGridLine& first = *Lines[0];
  const int64_t firstPixel = TruncatePixel(first.PixelCoordinate);
  place(first, firstPixel);
  if (meetsAxis(firstPixel, firstPixel + first.Extent - 1)) ++visible;
  if (count >= 2) {
    YGraphGridLine& last = *Lines[count - 1];
    const int64_t lastPixel = TruncatePixel(last.PixelCoordinate);
    place(last, lastPixel - last.Extent + 1);
    if (meetsAxis(lastPixel - last.Extent + 1, lastPixel)) ++visible;
  }

  // Middle lines by level, coarse first: centred captions where they fit
  // between their placed neighbours, plain lines where not.
  for (int32_t level = 0; level <= detail && count >= 3; ++level) {
    for (int32_t i = 1; i < count - 1; ++i) {
      YGraphGridLine& line = *Lines[i];
      if (line.Level != level) continue;
      const int64_t start = TruncatePixel(line.PixelCoordinate) - line.Extent / 2;
      const int64_t end = start + line.Extent - 1;
      if (!meetsAxis(start, end)) continue;
      ++visible;
      // The neighbours: the last placed caption at or below the line, and the
      // one after it.
      int32_t below = -1;
      for (int32_t lo = 0, hi = placed.GetCount(); lo < hi;) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (placed[mid].Position <= line.PixelCoordinate + Tolerance) {
          below = mid;
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      const bool fitsBelow = below < 0 || start >= placed[below].End + options.MinimumGap;
      const bool fitsAbove = below + 1 >= placed.GetCount() || end <= placed[below + 1].Start - options.MinimumGap;
      if (fitsBelow && fitsAbove) {
        place(line, start);
      } else {
        addPlain(line);
      }
    }
  }
  for (int32_t i = 1; i < count - 1; ++i) {
    if (Lines[i]->Level == detail + 1) addPlain(*Lines[i]);
  }

  // Finish the caption rectangles; a vertical axis counts upward from the
  // rectangle's bottom edge.
  for (int32_t i = firstLabel; i < layout.Labels.GetCount(); ++i) {
    YGraphGridLine& label = *layout.Labels[i];
    const int32_t start = label.CaptionRect.Left, end = label.CaptionRect.Right;
    if (horizontal) {
      label.CaptionRect = YRect{start, rect.Top, end, rect.Bottom};
    } else {
      label.PixelCoordinate = double(rect.Bottom) - label.PixelCoordinate;
      label.CaptionRect = YRect{rect.Left, rect.Bottom - end, rect.Right, rect.Bottom - start};
    }
  }
  return span >= 0.2 || visible >= 4;
}

bool YGraphGridSet::LayoutLines(YDrawer& drawer, const YRect& rect, int32_t orientation, YGraphGridLayout& layout,
                                const YGraphGridOptions& options, double viewStart, double viewEnd,
                                int32_t fontIndex) {
  if (Type < 1 || Type > TypeCount) return false;
  std::unique_ptr<YGraphGrid>& grid = Grids[Type - 1];
  if (grid == nullptr) {
    grid = std::make_unique<YGraphGrid>();
    switch (Type) {
      case 1:
        grid->BuildPercent(0, 100, 20);
        break;
      case 2:
        grid->BuildPercent(-100, 100, 20);
        break;
      case 3:
        grid->BuildDecibels(0);
        break;
      case 4:
        grid->BuildLinear(-48, 48, 6, YString("dB"));
        break;
      case 5:
        grid->BuildLinear(-80, 0, 10, YString("dB"));
        break;
      case 6:
        grid->BuildLinear(-40, 0, 10, YString("dB"));
        break;
      case 7:
        grid->BuildLinear(-18, 9, 3, YString("LU"));
        break;
      case 8:
        grid->BuildLinear(-36, 18, 6, YString("LU"));
        break;
      case 9:
        grid->BuildLinear(-54, 27, 9, YString("LU"));
        break;
    }
  }
  return grid->LayoutLines(drawer, rect, orientation, layout, options, viewStart, viewEnd, fontIndex);
}
