#pragma once
// Helpers of the graphics tests: readable colours and rectangles in failure
// messages, bitmaps and masks from tables, and whole-raster comparisons.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <vector>

#include "core/YGraphicsTypes.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YBitmap.h"

inline void PrintTo(const YColor& c, std::ostream* os) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%08X", c.GetValue());
  *os << text;
}

inline void PrintTo(const YRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline void PrintTo(const YPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }

// A bitmap of width x height whose pixels are the values given, row by row.
inline void FillBitmap(YBitmap& bitmap, int32_t width, int32_t height, const std::vector<uint32_t>& values) {
  bitmap.Create(width, height);
  for (int32_t i = 0; i < width * height; ++i) bitmap.GetPixels()[i] = YColor::FromValue(values[size_t(i)]);
}

// Pixel values with a different colour at every position (alpha included).
inline void FillPattern(YBitmap& bitmap, int32_t width, int32_t height, uint32_t seed = 1) {
  bitmap.Create(width, height);
  uint32_t state = seed;
  for (int32_t i = 0; i < width * height; ++i) {
    state = state * 1664525u + 1013904223u;
    bitmap.GetPixels()[i] = YColor::FromValue(state);
  }
}

inline void FillMaskPattern(YAlphaMask& mask, int32_t width, int32_t height, uint32_t seed = 1) {
  mask.Create(width, height);
  uint32_t state = seed;
  for (int32_t i = 0; i < width * height; ++i) {
    state = state * 1664525u + 1013904223u;
    mask.GetCoverage()[i] = uint8_t(state >> 24);
  }
}

inline std::vector<uint32_t> PixelValues(const YBitmap& bitmap) {
  std::vector<uint32_t> values;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) values.push_back(bitmap.GetPixel(x, y).GetValue());
  return values;
}

inline std::vector<uint8_t> CoverageBytes(const YAlphaMask& mask) {
  const uint8_t* data = mask.GetCoverage();
  return std::vector<uint8_t>(data, data + int64_t(mask.GetWidth()) * mask.GetHeight());
}
