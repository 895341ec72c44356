#include "core/YCategoryColors.h"

#include <climits>
#include <cstring>

#include "core/YColorConversion.h"

namespace {

struct NamedColor {
  const char* Name;
  uint32_t Rgb;
};

// Whole names, compared without case and accents.
constexpr NamedColor ExactNames[] = {
    {"Dynamics", 0x7F5D00},  {"Distortion", 0x7F0000}, {"Modulation", 0x00497F}, {"Stereo", 0x007F7D},
    {"Spectral", 0x7F0032},  {"Special", 0x7F0000},    {"Synthesis", 0x7F2A6E},  {"Instrument", 0x7F2A6E},
    {"Kettleby", 0x00497F},  {"Studio", 0x00497F},     {"Guitar", 0x7F0000},     {"Stomps Main", 0x007F1B},
    {"Stomps FX", 0x7F5D00},
};

// Parts of a name, tried in this order (a name with both "Time" and "FX" is
// a time effect).
constexpr NamedColor NameParts[] = {
    {"Reverb", 0x727F00},     {"Delay", 0x727F00}, {"EQ", 0x007F1B},   {"Generator", 0x7F2A6E}, {"Filter", 0x007F1B},
    {"Saturation", 0x7F0000}, {"Limit", 0x7F0000}, {"Time", 0x7F2A6E}, {"Pitch", 0x7F0032},     {"FX", 0x7F0000},
};

YTextView View(const char* text) { return YTextView(text, int32_t(std::strlen(text))); }

YColor Opaque(uint32_t rgb) { return YColor::FromValue(0xFF000000u | rgb); }

struct BandColors {
  YColor Colors[BandColorCount];
  BandColors() {
    // Hue bytes and values; saturation 255 throughout.
    constexpr uint8_t hues[BandColorCount] = {0xC0, 0xA0, 0x80, 0x60, 0x40, 0x20, 0xFF, 0xE0, 0xC0, 0xA0};
    for (int32_t i = 0; i < BandColorCount; ++i) {
      Colors[i].Alpha = 255;
      HsvToRgb(Colors[i], hues[i], 255, i % 2 == 0 ? 120 : 60);
    }
  }
};

// Filled at load, before any editor exists.
const BandColors TheBandColors;

}  // namespace

YColor GetCategoryColor(const YString& name) {
  for (const NamedColor& entry : ExactNames) {
    if (name.CompareNoCaseNoAccents(0, View(entry.Name), 0, INT32_MAX) == 0) return Opaque(entry.Rgb);
  }
  for (const NamedColor& entry : NameParts) {
    if (name.FindNoCase(View(entry.Name)) >= 0) return Opaque(entry.Rgb);
  }
  return DefaultCategoryColor;
}

const YColor* BandColorTable() { return TheBandColors.Colors; }
