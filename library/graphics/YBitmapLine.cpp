// The averaging plot and the anti-aliased line of the waveform drawing. They
// differ from the drawer's lines and blend modes on purpose: a waveform
// drawn twice over itself averages instead of saturating, and every pixel it
// touches keeps a high alpha, so the trace stays visible over any
// background it is later composed onto.

#include <algorithm>
#include <cstdlib>

#include "graphics/YBitmap.h"

void YBitmap::PlotAverage(int32_t x, int32_t y, YColor color, uint32_t alpha, uint32_t alphaFloor) {
  YColor& pixel = GetRow(y)[x];
  if (pixel.Alpha == 0) {
    pixel = color.WithAlpha(uint8_t(alpha));
  } else if (alpha == 255) {
    pixel.Blue = uint8_t((uint32_t(color.Blue) + pixel.Blue) / 2);
    pixel.Green = uint8_t((uint32_t(color.Green) + pixel.Green) / 2);
    pixel.Red = uint8_t((uint32_t(color.Red) + pixel.Red) / 2);
  } else if (alpha != 0) {
    const auto mix = [alpha](uint32_t c, uint32_t d) {
      return uint8_t(((c + d) / 2 * alpha + d * (255 - alpha)) / 256);
    };
    pixel.Blue = mix(color.Blue, pixel.Blue);
    pixel.Green = mix(color.Green, pixel.Green);
    pixel.Red = mix(color.Red, pixel.Red);
  }
  pixel.Alpha = uint8_t(std::max<uint32_t>(pixel.Alpha, alphaFloor));
}

void YBitmap::DrawLine(YPoint from, YPoint to, const YLineColor& color) {
  if (PaletteMode || Pixels == nullptr) return;
  if (!Clip.ClipLine(from, to)) return;
  const int32_t dx = std::abs(to.X - from.X);
  const int32_t dy = std::abs(to.Y - from.Y);
  const int32_t sx = to.X < from.X ? -1 : 1;
  const int32_t sy = to.Y < from.Y ? -1 : 1;
  const bool xMajor = dy < dx;
  const int32_t major = xMajor ? dx : dy;
  const int32_t minor = xMajor ? dy : dx;
  const int32_t majorStep = xMajor ? sx : sy;
  const int32_t minorStep = xMajor ? sy : sx;
  const uint32_t alpha = color.Color.Alpha;
  const uint32_t floor = color.AlphaFloor;

  const auto plot = [&](int32_t a, int32_t b, uint32_t weight) {
    const int32_t x = xMajor ? a : b;
    const int32_t y = xMajor ? b : a;
    if (!Clip.Contains(x, y)) return;
    PlotAverage(x, y, color.Color, (alpha + 1) * weight / 256, (floor + 1) * weight / 256);
  };

  int32_t a = xMajor ? from.X : from.Y;
  int32_t b = xMajor ? from.Y : from.X;
  int64_t error = -int64_t(major);
  for (int32_t step = 0; step < major; ++step) {
    const int64_t u = (error + major) * 256 / (2 * int64_t(major));
    const uint32_t share = uint32_t(u < 0 ? -u : u);
    plot(a, b, 255 - share);
    if (u != 0) plot(a, u > 0 ? b + minorStep : b - minorStep, share);
    a += majorStep;
    error += 2 * int64_t(minor);
    if (error >= 0) {
      b += minorStep;
      error -= 2 * int64_t(major);
    }
  }
  if (Clip.Contains(to.X, to.Y))
    PlotAverage(to.X, to.Y, color.Color, (alpha * 255 + 255) / 256, (floor * 255 + 255) / 256);
  SetChanged();
}
