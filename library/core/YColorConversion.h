#pragma once
// Colour conversions shared by settings, styles and blend modes: the text form
// of a colour, 8-bit hue-saturation-value both ways, a floating-point
// hue-saturation-value conversion and tinting one colour with another.
//
// The 8-bit hue covers the circle in 0 ... 255 (red 0, green 85, blue 170);
// saturation 0 is grey; value is the largest of red, green and blue. The 8-bit
// conversions use integer arithmetic only: blend modes call them per pixel.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"

// Eight upper-case hexadecimal digits: red, green, blue, alpha.
YString ColorToHex(const YColor& color);
// Hexadecimal digits from the first character up to the first other one. A
// text of exactly 8 characters is red, green, blue, alpha; any other length
// gives red, green, blue from the low 24 bits and alpha 255.
YColor HexToColor(YTextView text);

void RgbToHsv(const YColor& color, uint8_t& hue, uint8_t& saturation, uint8_t& value);
// Writes blue, green and red of target; its alpha is left alone.
void HsvToRgb(YColor& target, uint8_t hue, uint8_t saturation, uint8_t value);
// The colour of numbered item `index` (strings, list items, order items): hue
// (255 - 47 x index) mod 256, a negative index counting as 0, with the
// saturation and value; alpha 255.
YColor IndexColor(int32_t index, uint8_t saturation, uint8_t value);
// The same from hue, saturation and value in [0, 1).
void HsvToRgbFloat(YColor& target, float hue, float saturation, float value);

// Tints base in place with tint's hue (and saturation when keepTintSaturation
// is set), moving its value by the tint's value in one of three modes when
// adjustValue is set, blended by the tint's alpha. The tint's red, green and
// blue are left as the computed tint colour.
void TintColor(YColor& base, YColor& tint, bool keepTintSaturation, bool adjustValue, int32_t mode);
