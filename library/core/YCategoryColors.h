#pragma once
// The editor's fixed accent colours: one per module category or group name,
// so that a category always shows in the same hue, and the palette from
// which the equalizer's band graph colours its bands.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"

// The colour a category name falls back to when no rule matches; callers that
// also accept a hexadecimal colour read the text as one on this answer.
inline constexpr YColor DefaultCategoryColor = YColor::FromValue(0xFF4F6C7Fu);

// The accent colour of a category or group name (alpha 255): a known name
// (case and accents ignored) first, then the first known part found in the
// name (ASCII case ignored), else DefaultCategoryColor.
YColor GetCategoryColor(const YString& name);

// Band i of the equalizer's graph takes colour i (0 .. BandColorCount - 1).
inline constexpr int32_t BandColorCount = 10;
const YColor* BandColorTable();
