#pragma once
// The small value types every drawing operation passes around: integer and
// floating-point points and rectangles, and the 32-bit colour.
//
// Rectangles are inclusive on every edge (width = Right - Left + 1) and empty
// when Right < Left or Bottom < Top; (0, 0, -1, -1) is the empty rectangle that
// rasters use as their clip when they hold nothing.

#include <cstdint>

struct YPoint {
  int32_t X = 0;
  int32_t Y = 0;

  bool operator==(const YPoint&) const = default;
};

struct YPointF {
  double X = 0.0;
  double Y = 0.0;

  bool operator==(const YPointF&) const = default;
};

struct YRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = -1;
  int32_t Bottom = -1;

  static constexpr YRect Empty() { return YRect{0, 0, -1, -1}; }
  // The rectangle covering a width x height area from (0, 0).
  static constexpr YRect FromSize(int32_t width, int32_t height) { return YRect{0, 0, width - 1, height - 1}; }

  constexpr bool IsEmpty() const { return Right < Left || Bottom < Top; }
  // Sizes in 64 bits: the difference of two edges may not fit 32.
  constexpr int64_t GetWidth() const { return int64_t(Right) - Left + 1; }
  constexpr int64_t GetHeight() const { return int64_t(Bottom) - Top + 1; }
  constexpr bool Contains(int32_t x, int32_t y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
  // Clips the segment a-b to the rectangle: true when part of it lies inside,
  // with a and b replaced by the ends of that part, ordered so that a.X <= b.X
  // (equal x keep their order). After false the points may be swapped or
  // moved. Integer steps truncating toward zero, the same steps as
  // ClipSegmentToRect (graphics/YClipGuard.h), which shares its code.
  bool ClipLine(YPoint& a, YPoint& b) const;

  bool operator==(const YRect&) const = default;
};

struct YRectF {
  double Left = 0.0;
  double Top = 0.0;
  double Right = -1.0;
  double Bottom = -1.0;

  constexpr bool IsEmpty() const { return Right < Left || Bottom < Top; }

  bool operator==(const YRectF&) const = default;
};

// A colour: the bytes blue, green, red, alpha in memory, so on this
// (little-endian) machine the 32-bit value reads 0xAARRGGBB. Alpha is straight
// (not premultiplied): 0 invisible, 255 opaque. Arrays of YColor are the
// pixel rows of bitmaps.
struct YColor {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Alpha = 0;

  static constexpr YColor FromValue(uint32_t value) {
    return YColor{uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  }
  static constexpr YColor FromRgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return YColor{blue, green, red, alpha};
  }
  constexpr uint32_t GetValue() const {
    return uint32_t(Blue) | uint32_t(Green) << 8 | uint32_t(Red) << 16 | uint32_t(Alpha) << 24;
  }
  // The same colour with another alpha.
  constexpr YColor WithAlpha(uint8_t alpha) const { return YColor{Blue, Green, Red, alpha}; }
  constexpr bool SameRgb(const YColor& other) const {
    return Blue == other.Blue && Green == other.Green && Red == other.Red;
  }

  bool operator==(const YColor&) const = default;
};

static_assert(sizeof(YColor) == 4 && alignof(YColor) == 1, "a colour is four bytes, packed in pixel rows");
