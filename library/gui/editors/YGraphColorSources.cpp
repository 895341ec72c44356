#include "gui/editors/YGraphColorSources.h"

#include <algorithm>
#include <cmath>

#include "platform/YPlatformNumbers.h"

YColor ScaleColorAlpha(YColor color, float factor) {
  const float alpha = std::min(255.0f, std::max(0.0f, float(color.Alpha) * factor));
  // NaN (a NaN factor) fails both comparisons above; it counts as 0.
  return color.WithAlpha(alpha >= 0.0f ? uint8_t(alpha) : uint8_t(0));
}

void YTwoColorSource::ScaleAlpha(float factor) {
  First = ScaleColorAlpha(First, factor);
  Second = ScaleColorAlpha(Second, factor);
}

YGradientColorSource::YGradientColorSource(const YColor (&stops)[StopCount], YColor base) : Base(base) {
  std::copy(stops, stops + StopCount, Stops);
}

YColor YGradientColorSource::ColorAt(double position) {
  double p = position * 9.0;
  // Also sends NaN to the first stop.
  p = p > 0.0 ? std::min(p, 8.0) : 0.0;
  const int32_t i = std::min(int32_t(p), 7);
  const int32_t w = PlatformRoundToInt32((p - i) * 255.0);
  if (w >= 255) return Stops[i + 1];
  if (w <= 0) return Stops[i];
  const YColor& a = Stops[i];
  const YColor& b = Stops[i + 1];
  const auto mix = [w](uint8_t low, uint8_t high) { return uint8_t((high * w + low * (255 - w)) >> 8); };
  return YColor{mix(a.Blue, b.Blue), mix(a.Green, b.Green), mix(a.Red, b.Red), mix(a.Alpha, b.Alpha)};
}

void YGradientColorSource::ScaleAlpha(float factor) {
  for (YColor& stop : Stops) stop = ScaleColorAlpha(stop, factor);
}
