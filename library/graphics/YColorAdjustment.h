#pragma once
// YColorAdjustment: how a skin image is recoloured when it is loaded: an
// optional colorize colour with one of three ways of applying it, and
// brightness, contrast, saturation and hue amounts (fractions of the full
// scale). A plain value, stored as attributes of a style element or an image
// entry; the image registry keys adjusted images by its text form.
//
// The enabled flag switches the whole adjustment, amounts included.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"

class YSettingsArchive;

class YColorAdjustment {
 public:
  // Ways of applying the colorize colour with the brightness flag (the
  // TintColor modes), stored by name.
  enum Algorithm : int32_t {
    FullBrightness = 0,           // "Full brightness": multiply below tint value 128, screen above
    LinearBrightness = 1,         // "Linear brightness": value + tint value - 128
    BrightnessOnlySaturated = 2,  // "Brightness only saturated": moved by (tint value - 128) x saturation^2 / 32768
  };
  static constexpr YColor DefaultColorize = YColor::FromValue(0xFF800000);

  // Reads or writes the nine attributes by the archive's direction. Writing
  // sets only what differs from the defaults; reading gives the default for
  // every missing attribute.
  void Store(const YSettingsArchive& archive);
  // The colorize colour's hex digits, then (when enabled) the four amounts
  // with 4 decimals, the two flags and the algorithm where they are not the
  // defaults, with nothing between the parts.
  void ToText(YString& out) const;
  // Whether the amounts change anything (any is at least 1e-10 from its default).
  bool HasAmounts() const;

  bool Enabled = false;
  YColor ColorizeColor = DefaultColorize;
  double Brightness = 0.0;
  double Contrast = 1.0;
  double Saturation = 0.0;
  double Hue = 0.0;
  bool ColorizeSaturation = false;
  bool ColorizeBrightness = false;
  int32_t ColorizeAlgorithm = FullBrightness;
};
