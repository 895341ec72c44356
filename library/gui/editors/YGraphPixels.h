#pragma once
// Pixel coordinates of graph items as integers: far-away positions (a deeply
// zoomed axis) stay representable and a position that is not a number counts
// as 0, so no conversion is undefined.

#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t GraphPixel(double v) {
  if (!(v == v)) return 0;
  return int32_t(std::clamp(v, -1e9, 1e9));
}
inline int32_t GraphPixelRound(double v) { return GraphPixel(std::floor(v + 0.5)); }
// A fraction limited to 0..1; not a number gives 0.
inline double ClampUnit(double v) { return v == v ? std::clamp(v, 0.0, 1.0) : 0.0; }
