#pragma once
// The standard icons and cursors built into the program. Their sources are
// generated at build time by tools/stylebuild from the art in
// product/style/art/ (drawn by tools/make_style_art.py):
//   - each icon is a zlib stream of an alpha mask in the "MASK" stream form,
//     once 26 x 26 and once 13 x 13 pixels; the style picks the set that
//     suits its scale and decodes an icon on first use;
//   - the program's other masks (keys of the on-screen keyboard, the shape
//     glyphs of the signal generator, the window icon) are zlib streams in
//     the same form, each at its own size;
//   - each cursor is a zlib stream of a 64 x 64 32-bit uncompressed TGA image
//     with its hot spot. The last two cursors share one image.

#include <cstdint>

inline constexpr int32_t StyleIconCount = 138;
inline constexpr int32_t StyleCursorCount = 16;
// The sides of the two icon sets and of every cursor image, in pixels.
inline constexpr int32_t StyleIconLargeSize = 26;
inline constexpr int32_t StyleIconSmallSize = 13;
inline constexpr int32_t StyleCursorSize = 64;

struct YStyleIconData {
  const char* Name;  // the "stdicon" name
  int32_t Size;      // bytes of Data
  const unsigned char* Data;
};

// The masks of StyleMasks, by index.
enum StyleMaskIndex : int32_t {
  StyleMaskKeyboard,   // the edit field's keyboard button, 20 x 15
  StyleMaskEnter,      // the Enter key, 20 x 14
  StyleMaskBackSpace,  // the BackSpace key, 20 x 14
  StyleMaskSine,       // the shape glyphs, 16 x 12
  StyleMaskRectangle,
  StyleMaskTriangle,
  StyleMaskSaw,
  StyleMaskWindowIcon,  // the top-level windows' icon, 48 x 48
  StyleMaskCount
};

struct YStyleCursorData {
  const char* Name;  // the "stdcursor" name; empty for the unnamed ones
  int16_t HotSpotX;
  int16_t HotSpotY;
  int32_t Size;  // bytes of Data
  const unsigned char* Data;
};

extern const YStyleIconData StyleIconsLarge[StyleIconCount];  // 26 x 26
extern const YStyleIconData StyleIconsSmall[StyleIconCount];  // 13 x 13
extern const YStyleCursorData StyleCursors[StyleCursorCount];
extern const YStyleIconData StyleMasks[StyleMaskCount];  // named as in masks.txt
