#include "core/YColorConversion.h"

#include <algorithm>
#include <cmath>

#include "core/YFormat.h"
#include "platform/YPlatformNumbers.h"

YString ColorToHex(const YColor& color) {
  YFormat format = YFormat::FromLiteral("{0x;02}{1x;02}{2x;02}{3x;02}");
  format << color.Red << color.Green << color.Blue << color.Alpha;
  return format.GetText();
}

YColor HexToColor(YTextView text) {
  uint64_t v = 0;
  for (int32_t i = 0; i < text.Length; ++i) {
    const char16_t c = text[i];
    uint32_t digit;
    if (c >= u'0' && c <= u'9')
      digit = uint32_t(c - u'0');
    else if (c >= u'A' && c <= u'F')
      digit = uint32_t(c - u'A' + 10);
    else if (c >= u'a' && c <= u'f')
      digit = uint32_t(c - u'a' + 10);
    else
      break;
    v = v * 16 + digit;
  }
  if (text.Length == 8) return YColor::FromRgba(uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  return YColor::FromRgba(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255);
}

void RgbToHsv(const YColor& color, uint8_t& hue, uint8_t& saturation, uint8_t& value) {
  const int32_t r = color.Red, g = color.Green, b = color.Blue;
  const int32_t high = std::max({r, g, b});
  const int32_t d = high - std::min({r, g, b});
  value = uint8_t(high);
  if (d == 0) {
    hue = 0;
    saturation = 0;
    return;
  }
  saturation = uint8_t(d * 255 / high);
  // Integer division truncates toward zero; the hue wraps modulo 256.
  int32_t h;
  if (r == high)
    h = (g - b) * 255 / (6 * d);
  else if (g == high)
    h = 85 + (b - r) * 255 / (6 * d);
  else
    h = 170 + (r - g) * 255 / (6 * d);
  hue = uint8_t(h);
}

namespace {

// Assigns value, p and q or t to red, green and blue by sector (0 ... 5).
template <class Byte>
void AssignSector(YColor& target, int32_t sector, Byte v, Byte p, Byte qt) {
  switch (sector) {
    case 0:
      target.Red = v, target.Green = qt, target.Blue = p;
      break;
    case 1:
      target.Red = qt, target.Green = v, target.Blue = p;
      break;
    case 2:
      target.Red = p, target.Green = v, target.Blue = qt;
      break;
    case 3:
      target.Red = p, target.Green = qt, target.Blue = v;
      break;
    case 4:
      target.Red = qt, target.Green = p, target.Blue = v;
      break;
    default:
      target.Red = v, target.Green = p, target.Blue = qt;
      break;
  }
}

// A float colour component rounded to nearest (ties to even), limited to a byte.
uint8_t RoundedByte(float component) { return uint8_t(std::clamp(PlatformRoundToInt32(component), 0, 255)); }

}  // namespace

void HsvToRgb(YColor& target, uint8_t hue, uint8_t saturation, uint8_t value) {
  const uint32_t s = saturation, v = value;
  if (s == 0) {
    target.Red = target.Green = target.Blue = value;
    return;
  }
  const uint32_t h6 = uint32_t(hue) * 6;
  const int32_t sector = int32_t(h6 >> 8);
  const uint32_t f = h6 & 255;
  const uint8_t p = uint8_t(((255 - s) * (v + 1)) >> 8);
  uint8_t qt;
  if (sector & 1)
    qt = uint8_t(((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8);
  else
    qt = uint8_t(((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8);
  AssignSector(target, sector, value, p, qt);
}

YColor IndexColor(int32_t index, uint8_t saturation, uint8_t value) {
  YColor colour{0, 0, 0, 255};
  // 255 - 47 i modulo 256 is the low byte of 47 i inverted.
  HsvToRgb(colour, uint8_t(~uint32_t(47u * uint32_t(std::max(index, 0)))), saturation, value);
  return colour;
}

void HsvToRgbFloat(YColor& target, float hue, float saturation, float value) {
  if (saturation == 0.0f) {
    const float grey = std::clamp(value * 255.0f, 0.0f, 255.0f);
    target.Red = target.Green = target.Blue = uint8_t(grey == grey ? grey : 0.0f);
    return;
  }
  // Hue limited to one turn (NaN as 0) so that the sector is defined.
  const float h6 = hue == hue ? std::clamp(hue * 6.0f, 0.0f, 6.0f) : 0.0f;
  const int32_t e = std::min(int32_t(h6), 5);
  const float fraction = h6 - float(e);
  const float p = (1.0f - saturation) * value * 255.0f;
  const float qt = (e & 1) ? (1.0f - fraction * saturation) * value * 255.0f
                           : ((fraction - 1.0f) * saturation + 1.0f) * value * 255.0f;
  AssignSector(target, e, RoundedByte(value * 255.0f), RoundedByte(p), RoundedByte(qt));
}

void TintColor(YColor& base, YColor& tint, bool keepTintSaturation, bool adjustValue, int32_t mode) {
  uint8_t baseHue, baseSaturation, baseValue;
  RgbToHsv(base, baseHue, baseSaturation, baseValue);
  uint8_t tintHue, tintSaturation, tintValue;
  RgbToHsv(tint, tintHue, tintSaturation, tintValue);
  const int32_t vb = baseValue, sb = baseSaturation, vt = tintValue;

  int32_t v = vb;
  if (adjustValue) {
    switch (mode) {
      case 0:  // multiply below tint value 128, screen above
        v = vt < 128 ? ((2 * vt + 1) * (vb + 1)) >> 8 : 255 - (((511 - 2 * vt) * (256 - vb)) >> 8);
        break;
      case 1:
        v = std::clamp(vb + vt - 128, 0, 255);
        break;
      case 2:  // moves only saturated colours; grey keeps its value
        v = std::clamp(vb + (vt - 128) * sb * sb / 32768, 0, 255);
        break;
      default:
        break;
    }
  }
  const int32_t s = keepTintSaturation ? tintSaturation : ((sb + 1) * tintSaturation) >> 8;
  HsvToRgb(tint, tintHue, uint8_t(s), uint8_t(v));

  const uint32_t a = tint.Alpha;
  if (a == 0) return;
  if (a == 255) {
    base = tint.WithAlpha(base.Alpha);
    return;
  }
  base.Blue = uint8_t((base.Blue * (255 - a) + tint.Blue * a) >> 8);
  base.Green = uint8_t((base.Green * (255 - a) + tint.Green * a) >> 8);
  base.Red = uint8_t((base.Red * (255 - a) + tint.Red * a) >> 8);
}
