#include "graphics/YStretch.h"

#include <algorithm>
#include <cmath>

#include "platform/YPlatformNumbers.h"

namespace {

// truncate(value) for a geometry offset; never undefined: NaN gives 0 and the
// result is limited far beyond any raster side.
int64_t TruncateOffset(float value) {
  constexpr float limit = 1099511627776.0f;  // 2^40
  if (!(value == value)) return 0;
  return int64_t(std::clamp(value, -limit, limit));
}

bool AllFinite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// truncate(value) taken modulo 256 (0 when the value has no integer part in range).
uint8_t TruncatedByte(float value) {
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0;
  return uint8_t(int32_t(value));
}

}  // namespace

bool YStretchGeometry::PrepareAxis(int32_t& low, int32_t& high, int32_t clipLow, int32_t clipHigh, int32_t sourceSize,
                                   float a0, float a1, float& start, float& step) {
  int64_t l = low, r = high;
  const float s = l == r ? 0.0f : (a1 - a0) / float(r - l);
  const float inverse = s != 0.0f ? 1.0f / s : 0.0f;
  if (!std::isfinite(s) || !std::isfinite(inverse)) return false;
  if (l < clipLow) {
    a0 += float(clipLow - l) * s;
    l = clipLow;
  }
  if (a0 < 0.0f) {
    l -= TruncateOffset(a0 * inverse);
    a0 = 0.0f;
  }
  if (r > clipHigh) {
    a1 -= float(r - clipHigh) * s;
    r = clipHigh;
  }
  // Never past the clipped end, whatever the rounding of the offset.
  if (a1 >= float(sourceSize)) r = std::min(r, l + TruncateOffset((float(sourceSize - 1) - a0) * inverse));
  if (r < l) return false;
  low = int32_t(l);
  high = int32_t(r);
  start = a0;
  step = s;
  return true;
}

bool YStretchGeometry::Prepare(YRect& dest, const YRect& clip, int32_t sourceWidth, int32_t sourceHeight, float x0,
                               float y0, float x1, float y1) {
  if (!AllFinite({x0, y0, x1, y1})) return false;
  if (dest.IsEmpty() || x0 > x1 || y0 > y1) return false;
  if (!PrepareAxis(dest.Left, dest.Right, clip.Left, clip.Right, sourceWidth, x0, x1, X0, StepX)) return false;
  if (!PrepareAxis(dest.Top, dest.Bottom, clip.Top, clip.Bottom, sourceHeight, y0, y1, Y0, StepY)) return false;
  Left = dest.Left;
  Top = dest.Top;
  Right = dest.Right;
  Bottom = dest.Bottom;
  return true;
}

bool YRotationGeometry::Prepare(YRect& dest, const YRect& clip, float x0, float y0, float x1, float y1, float angle) {
  if (!AllFinite({x0, y0, x1, y1, angle})) return false;
  const int64_t spanX = int64_t(dest.Right) - dest.Left;
  const int64_t spanY = int64_t(dest.Bottom) - dest.Top;
  dest = YRect{std::max(dest.Left, clip.Left), std::max(dest.Top, clip.Top), std::min(dest.Right, clip.Right),
               std::min(dest.Bottom, clip.Bottom)};
  // One pixel wide or high: the scale below would divide by zero.
  if (dest.IsEmpty() || spanX == 0 || spanY == 0) return false;
  Left = dest.Left;
  Top = dest.Top;
  Right = dest.Right;
  Bottom = dest.Bottom;
  X0 = x0;
  Y0 = y0;
  X1 = x1;
  Y1 = y1;
  CentreX = (x0 + x1) / 2.0f;
  CentreY = (y0 + y1) / 2.0f;
  SpanX = x1 - x0;
  SpanY = y1 - y0;
  DestSpanX = float(spanX);
  DestSpanY = float(spanY);
  Sin = std::sin(angle);
  Cos = std::cos(angle);
  return true;
}

int32_t YStretchIndex::Nearest(float position, int32_t size) {
  if (!(position > 0.0f)) return 0;
  if (position >= float(size - 1)) return size - 1;
  return std::clamp(PlatformRoundToInt32(position), 0, size - 1);
}

int32_t YStretchIndex::Truncated(float position, int32_t high) {
  if (!(position >= 0.0f)) return 0;
  if (position >= float(high)) return high;
  return int32_t(position);
}

uint8_t SampleMaskLinear(const YAlphaMask& source, float sx, float sy) {
  const int32_t ix = YStretchIndex::Truncated(sx, source.GetWidth() - 2);
  const int32_t iy = YStretchIndex::Truncated(sy, source.GetHeight() - 2);
  const float fx = sx - float(ix);
  const float fy = sy - float(iy);
  const uint8_t* upper = source.GetRow(iy) + ix;
  const uint8_t* lower = source.GetRow(iy + 1) + ix;
  // Each step adds the difference times the fraction to its first value, so a
  // constant area stays exactly constant (a x (1 - f) + a x f may fall just
  // below a in float and truncate one lower).
  const int32_t top = TruncatedByte(float(upper[1] - upper[0]) * fx + float(upper[0]));
  const int32_t bottom = TruncatedByte(float(lower[1] - lower[0]) * fx + float(lower[0]));
  return TruncatedByte(float(bottom - top) * fy + float(top));
}
