#pragma once
// Helpers of the rasteriser tests: colours written as blue, green, red,
// alpha; a small reproducible generator; test names from case texts.

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/YGraphicsTypes.h"
#include "graphics/YBitmap.h"

constexpr YColor Q(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) { return YColor{b, g, r, a}; }

struct Random {
  uint32_t State;
  uint32_t Next() {
    State = State * 1664525u + 1013904223u;
    return State >> 8;
  }
  uint8_t Byte() { return uint8_t(Next()); }
  YColor Color() { return YColor{Byte(), Byte(), Byte(), Byte()}; }
};

// A case text as a test name: letters and digits kept, the rest '_'.
inline std::string TestName(const char* text) {
  std::string name;
  for (const char* c = text; *c != 0; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
  return name;
}

// A source whose pixel (x, y) names its own place: blue x, green y, opaque.
inline YBitmap NamedSource(int32_t width, int32_t height) {
  YBitmap source(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) source.SetPixel(x, y, Q(uint8_t(x), uint8_t(y), 200));
  return source;
}

// A target that 32-bit drawing must leave alone: an 8 x 6 bitmap in palette
// mode, every index 7, marked unchanged.
inline void MakePaletteTarget(YBitmap& bitmap) {
  bitmap.CreatePalette(8, 6);
  std::memset(bitmap.GetIndexPlane(), 7, 48);
  bitmap.ClearChanged();
}

// Whether a palette target is still as MakePaletteTarget left it.
inline bool IsUntouchedPaletteTarget(const YBitmap& bitmap) {
  for (int32_t i = 0; i < 48; ++i)
    if (bitmap.GetIndexPlane()[i] != 7) return false;
  return !bitmap.IsChanged();
}
