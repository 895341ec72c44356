#include "graphics/audio/YWaveformDrawing.h"

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "files/YSampleBuffer.h"
#include "graphics/YBitmap.h"
#include "platform/YVector.h"

namespace {

// The thresholds of the decibel modes are the single-precision values nearest
// 1e-4 and 1e-6.
constexpr float Below80 = 0.0001f;
constexpr float Below120 = 0.000001f;
constexpr uint8_t WaveformAlphaFloor = 240;
// Coordinates are limited to this before they become integers.
constexpr double CoordinateLimit = 1.0e9;

// The sample at an index, 0 outside the buffer or when not finite.
float FiniteSampleAt(const float* channel, int64_t index, int32_t frames) {
  if (index < 0 || index >= frames) return 0.0f;
  const float value = channel[index];
  return std::isfinite(value) ? value : 0.0f;
}

// The extremes of samples [begin, end) of the range.
void ColumnExtremes(const float* channel, int64_t begin, int64_t end, int32_t frames, float& low, float& high) {
  low = high = 0.0f;
  if (end <= begin) return;
  const int64_t inBegin = std::max<int64_t>(begin, 0);
  const int64_t inEnd = std::min<int64_t>(end, frames);
  bool any = false;
  if (inEnd > inBegin) {
    YVector::MinMax(channel + inBegin, int32_t(inEnd - inBegin), low, high);
    if (!std::isfinite(low) || !std::isfinite(high)) {
      // Samples that are not finite count as 0: walk the column again.
      low = high = FiniteSampleAt(channel, inBegin, frames);
      for (int64_t i = inBegin + 1; i < inEnd; ++i) {
        const float value = FiniteSampleAt(channel, i, frames);
        low = std::min(low, value);
        high = std::max(high, value);
      }
    }
    any = true;
  }
  if (inBegin > begin || inEnd < end) {
    // Part of the column lies outside the buffer, where the samples are 0.
    low = any ? std::min(low, 0.0f) : 0.0f;
    high = any ? std::max(high, 0.0f) : 0.0f;
  }
}

}  // namespace

double WaveformScale(float value, int32_t scale) {
  switch (scale) {
    case 1:
      return std::fabs(double(value));
    case 2:
      return double(value) * double(value);
    case 3:
      return std::fabs(value) < Below80 ? 0.0 : std::log(std::fabs(double(value))) * 0.10857362047581297 + 1.0;
    case 4:
      return std::fabs(value) < Below120 ? 0.0 : std::log(std::fabs(double(value))) * 0.07238241365054197 + 1.0;
    default:
      return double(value);
  }
}

void GetWaveformAmplitudeRange(double from, double to, int32_t scale, double& lo, double& hi) {
  lo = from;
  hi = to;
  if (scale == 0) {
    lo = lo * 2.0 - 1.0;
    hi = hi * 2.0 - 1.0;
  }
}

// ---- the level gate ----

float YWaveformLevels::Apply(float value) const {
  const float magnitude = std::fabs(value);
  if (double(magnitude) < Floor) return 0.0f;
  // Compared in single precision, so that the gate keeps the samples' order.
  if (magnitude > Ceiling) return std::copysign(Ceiling, value);
  return value;
}

// ---- one drawing ----

YWaveformPass::YWaveformPass(const YSampleBuffer& source, YBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                             double lo, double hi, const YColor& evenColor, const YColor& oddColor, int32_t scale,
                             const YWaveformLevels& levels)
    : Source(source),
      Bitmap(bitmap),
      Vertical(vertical),
      First(first),
      Count(int64_t(last) - first + 1),
      Frames(source.GetFrames()),
      Time(vertical ? bitmap.GetHeight() : bitmap.GetWidth()),
      Amplitude(vertical ? bitmap.GetWidth() : bitmap.GetHeight()),
      Lo(lo),
      Hi(hi),
      Factor(double(vertical ? bitmap.GetWidth() : bitmap.GetHeight()) / (hi - lo)),
      EvenColor(evenColor),
      OddColor(oddColor),
      Scale(scale),
      Levels(levels) {}

bool YWaveformPass::IsDrawable() const { return Frames > 0 && !Bitmap.IsPaletteMode() && Hi != Lo; }

int32_t YWaveformPass::GetChannelCount() const { return Source.GetChannelCount(); }

int32_t YWaveformPass::Coord(double scaled) const {
  const double position = (Hi - scaled) * Factor;
  return int32_t(std::clamp(std::isnan(position) ? 0.0 : position, -CoordinateLimit, CoordinateLimit));
}

float YWaveformPass::SampleAt(const float* channel, int64_t index) const {
  return Levels.Apply(FiniteSampleAt(channel, index, Frames));
}

void YWaveformPass::DrawLines() {
  for (int32_t channel = 0; channel < GetChannelCount(); ++channel) DrawChannelLines(channel);
}

void YWaveformPass::DrawChannelLines(int32_t channelIndex) {
  const float* channel = Source.GetChannel(channelIndex);
  const YLineColor lineColor{(channelIndex & 1) == 0 ? EvenColor : OddColor, WaveformAlphaFloor};
  const int64_t n = Count - 1;
  const YPoint start = Vertical ? YPoint{Amplitude / 2, Bitmap.GetHeight() - 1} : YPoint{0, Amplitude / 2};
  if (n < 0) {
    Bitmap.SetLinePosition(start);
    return;
  }
  if (n == 0) {
    // One sample: a line at its level across the whole time axis.
    const int32_t c = Coord(WaveformScale(SampleAt(channel, First), Scale));
    if (Vertical)
      Bitmap.DrawLine(YPoint{c, Bitmap.GetHeight()}, YPoint{c, 0}, lineColor);
    else
      Bitmap.DrawLine(YPoint{0, c}, YPoint{Bitmap.GetWidth(), c}, lineColor);
    return;
  }
  YPoint pen = start;
  const double step = double(Time) * (1.0 / double(n));
  for (int64_t i = 0; i <= n; ++i) {
    const int32_t c = Coord(WaveformScale(SampleAt(channel, First + i), Scale));
    const YPoint point = Vertical ? YPoint{c, int32_t(double(n - i) * step)} : YPoint{int32_t(double(i) * step), c};
    if (point != pen) {
      Bitmap.DrawLine(pen, point, lineColor);
      pen = point;
    }
  }
  Bitmap.SetLinePosition(pen);
}

void YWaveformPass::GetColumnExtremes(int32_t channel, int32_t column, float& low, float& high) const {
  const int64_t begin = int64_t(column) * Count / Time;
  const int64_t end = (int64_t(column) + 1) * Count / Time;
  ColumnExtremes(Source.GetChannel(channel), First + begin, First + end, Frames, low, high);
  low = std::max(Levels.Apply(low), -1.0f);
  high = std::min(Levels.Apply(high), 1.0f);
}

void YWaveformPass::JoinColumn(float& low, float& high, float& previousLow, float& previousHigh) {
  high = std::max(high, previousLow);
  low = std::min(low, previousHigh);
  previousLow = low;
  previousHigh = high;
}

void YWaveformPass::PlotColumn(int32_t channel, int32_t column, float low, float high) {
  const YColor color = (channel & 1) == 0 ? EvenColor : OddColor;
  int32_t from, to;
  const bool linear = Scale < 1 || Scale > 4;
  if (linear || low >= 0.0f || high <= 0.0f) {
    from = Coord(WaveformScale(high, Scale));
    to = Coord(WaveformScale(low, Scale));
  } else {
    // A magnitude or level scale over a column that crosses zero.
    from = Coord(WaveformScale(std::max(-low, high), Scale));
    to = Amplitude - 1;
  }
  if (from > to) std::swap(from, to);
  const YRect& clip = Bitmap.GetClipRect();
  if (Vertical) {
    const int32_t y = Bitmap.GetHeight() - 1 - column;
    if (y < clip.Top || y > clip.Bottom) return;
    for (int32_t x = std::max(from, clip.Left); x <= std::min(to, clip.Right); ++x)
      Bitmap.PlotAverage(x, y, color, color.Alpha, WaveformAlphaFloor);
  } else {
    if (column < clip.Left || column > clip.Right) return;
    for (int32_t y = std::max(from, clip.Top); y <= std::min(to, clip.Bottom); ++y)
      Bitmap.PlotAverage(column, y, color, color.Alpha, WaveformAlphaFloor);
  }
}

// ---- the single-threaded drawing ----

void DrawWaveform(const YSampleBuffer& source, YBitmap& bitmap, bool vertical, int32_t first, int32_t last, double lo,
                  double hi, const YColor& evenColor, const YColor& oddColor, int32_t scale) {
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) ThrowException(YString("Bitmap is not initialized."));
  YWaveformPass pass(source, bitmap, vertical, first, last, lo, hi, evenColor, oddColor, scale);
  if (!pass.IsDrawable()) return;
  if (!pass.UsesColumns()) {
    pass.DrawLines();
    return;
  }
  for (int32_t channel = 0; channel < pass.GetChannelCount(); ++channel) {
    float previousLow = 0.0f, previousHigh = 0.0f;
    for (int32_t column = 0; column < pass.GetTime(); ++column) {
      float low = 0.0f, high = 0.0f;
      pass.GetColumnExtremes(channel, column, low, high);
      YWaveformPass::JoinColumn(low, high, previousLow, previousHigh);
      pass.PlotColumn(channel, column, low, high);
    }
  }
  bitmap.SetChanged();
}
