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

struct Axes {
  Axes(const YBitmap& bitmap, bool vertical, double lo, double hi)
      : Vertical(vertical),
        Time(vertical ? bitmap.GetHeight() : bitmap.GetWidth()),
        Amplitude(vertical ? bitmap.GetWidth() : bitmap.GetHeight()),
        Hi(hi),
        Factor(double(vertical ? bitmap.GetWidth() : bitmap.GetHeight()) / (hi - lo)) {}

  // The amplitude coordinate of a value already scaled.
  int32_t Coord(double scaled) const {
    const double position = (Hi - scaled) * Factor;
    return int32_t(std::clamp(std::isnan(position) ? 0.0 : position, -CoordinateLimit, CoordinateLimit));
  }

  bool Vertical;
  int32_t Time;
  int32_t Amplitude;
  double Hi;
  double Factor;
};

// The sample at an index of the range, 0 outside the buffer or when not finite.
float SampleAt(const float* channel, int64_t index, int32_t frames) {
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
      low = high = SampleAt(channel, inBegin, frames);
      for (int64_t i = inBegin + 1; i < inEnd; ++i) {
        const float value = SampleAt(channel, i, frames);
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

void DrawWaveform(const YSampleBuffer& source, YBitmap& bitmap, bool vertical, int32_t first, int32_t last, double lo,
                  double hi, const YColor& evenColor, const YColor& oddColor, int32_t scale) {
  if (bitmap.GetWidth() < 1 || bitmap.GetHeight() < 1) ThrowException(YString("Bitmap is not initialized."));
  const int32_t frames = source.GetFrames();
  if (frames <= 0 || bitmap.IsPaletteMode() || !(hi != lo)) return;
  const Axes axes(bitmap, vertical, lo, hi);
  const int64_t n = int64_t(last) - first;
  const YPoint start = vertical ? YPoint{axes.Amplitude / 2, bitmap.GetHeight() - 1} : YPoint{0, axes.Amplitude / 2};

  for (int32_t channelIndex = 0; channelIndex < source.GetChannelCount(); ++channelIndex) {
    const float* channel = source.GetChannel(channelIndex);
    const YColor color = (channelIndex & 1) == 0 ? evenColor : oddColor;
    const YLineColor lineColor{color, WaveformAlphaFloor};
    if (n < 0) {
      bitmap.SetLinePosition(start);
      continue;
    }
    if (n < axes.Time) {
      if (n == 0) {
        // One sample: a line at its level across the whole time axis.
        const int32_t c = axes.Coord(WaveformScale(SampleAt(channel, first, frames), scale));
        if (vertical)
          bitmap.DrawLine(YPoint{c, bitmap.GetHeight()}, YPoint{c, 0}, lineColor);
        else
          bitmap.DrawLine(YPoint{0, c}, YPoint{bitmap.GetWidth(), c}, lineColor);
        continue;
      }
      YPoint pen = start;
      const double step = double(axes.Time) * (1.0 / double(n));
      for (int64_t i = 0; i <= n; ++i) {
        const int32_t c = axes.Coord(WaveformScale(SampleAt(channel, first + i, frames), scale));
        const YPoint point = vertical ? YPoint{c, int32_t(double(n - i) * step)}
                                      : YPoint{int32_t(double(i) * step), c};
        if (point != pen) {
          bitmap.DrawLine(pen, point, lineColor);
          pen = point;
        }
      }
      bitmap.SetLinePosition(pen);
      continue;
    }

    // One span per pixel column, joined to the previous column.
    const int64_t count = n + 1;
    const YRect& clip = bitmap.GetClipRect();
    int64_t begin = 0;
    float previousMin = 0.0f, previousMax = 0.0f;
    for (int32_t c = 0; c < axes.Time; ++c) {
      const int64_t end = (int64_t(c) + 1) * count / axes.Time;
      float low = 0.0f, high = 0.0f;
      ColumnExtremes(channel, first + begin, first + end, frames, low, high);
      begin = end;
      low = std::max(low, -1.0f);
      high = std::min(high, 1.0f);
      high = std::max(high, previousMin);
      low = std::min(low, previousMax);
      previousMin = low;
      previousMax = high;

      int32_t from, to;
      const bool linear = scale < 1 || scale > 4;
      if (linear || low >= 0.0f || high <= 0.0f) {
        from = axes.Coord(WaveformScale(high, scale));
        to = axes.Coord(WaveformScale(low, scale));
      } else {
        from = axes.Coord(WaveformScale(std::max(-low, high), scale));
        to = axes.Amplitude - 1;
      }
      if (from > to) std::swap(from, to);
      if (vertical) {
        const int32_t y = bitmap.GetHeight() - 1 - c;
        if (y < clip.Top || y > clip.Bottom) continue;
        for (int32_t x = std::max(from, clip.Left); x <= std::min(to, clip.Right); ++x)
          bitmap.PlotAverage(x, y, color, color.Alpha, WaveformAlphaFloor);
      } else {
        if (c < clip.Left || c > clip.Right) continue;
        for (int32_t y = std::max(from, clip.Top); y <= std::min(to, clip.Bottom); ++y)
          bitmap.PlotAverage(c, y, color, color.Alpha, WaveformAlphaFloor);
      }
    }
    bitmap.SetChanged();
  }
}
