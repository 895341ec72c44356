#pragma once
// The stored pieces of an analyzer's display settings: the style of one curve
// (YSpectrumGraphStyle), a 1024-value display line kept as a binary block
// (the comparison curve) and the five-colour level palette. Each reads or
// writes through a settings archive, the direction coming from the archive.
//
// Colours are 0xAARRGGBB values, stored as eight hexadecimal digits RRGGBBAA
// (six digits read with alpha 255).

#include <cstdint>

class YSettingsArchive;
class YXmlNode;

struct YSpectrumGraphStyle {
  // Opacities of the area under the curve and of its line.
  float Fill = 1.0f;
  float Line = 1.0f;
  int32_t LineWidth = 1;
  bool Peaks = false;
  bool ShowColorValues = false;
  bool ShowColorValuesFill = false;
  // Color0 draws the first of two shown signals, Color1 every other.
  uint32_t Color0 = 0;
  uint32_t Color1 = 0;
  // The colours that are not written.
  uint32_t DefaultColor0 = 0;
  uint32_t DefaultColor1 = 0;

  // Attributes "Fill", "Line", "LineWidth", "Peaks", "ShowColorValues",
  // "ShowColorValuesFill", "Color0", "Color1"; each written only when it
  // differs from its default, and read as the default when missing.
  void Serialize(const YSettingsArchive& archive);
};

// Number of values of a display line.
inline constexpr int32_t SpectrumLineLength = 1024;
// Number of colours of the level palette.
inline constexpr int32_t SpectrumPaletteSize = 5;

// The node's value as 1024 little-endian floats (4096 bytes). A stored block
// of another length of at least 4 bytes is resampled to 1024 values; a
// shorter one leaves the line as it is.
void SerializeSpectrumLine(float* line, const YSettingsArchive& archive);
// Makes the 1024 values of line from count values of source (linearly
// resampled; the same array is resampled in place). Nothing for count < 1.
void CopyLineResampled(const float* source, int32_t count, float* line);
// Attributes "Color0" .. "Color4": all written when storing; when loading an
// absent attribute keeps its colour.
void SerializeColorList(uint32_t* colors, const YSettingsArchive& archive);

// A colour attribute as eight hexadecimal digits, and read back (six digits
// with alpha 255); a missing attribute reads as fallback.
void WriteColorAttribute(YXmlNode& node, const char* key, uint32_t color);
uint32_t ReadColorAttribute(const YXmlNode& node, const char* key, uint32_t fallback);
// A float setting in either direction, compared with its default as a float
// (0.6f never lies within 1e-10 of 0.6): written when it differs, missing
// or not finite reads as the default.
void StoreFloatSetting(const YSettingsArchive& archive, const char* key, float& value, double fallback);
