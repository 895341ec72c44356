#pragma once
// YElementColorization: how strongly a look, a bitmap or a knob text follows
// the user's colours. Each of the style's five main colours is laid over the
// look's bitmaps and colours by its own amount when the style is loaded; the
// colorize colour of the painted control is laid over the look's colours (and
// over tinted copies of its bitmaps) when it is painted.
//
// Colours are YColor values (BGRA bytes, 0xAARRGGBB).

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "core/YString.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

class YBitmap;
class YColorAdjustment;
class YStyle;

// The colorization algorithm words ("Full brightness" ...), index = value.
// Missing gives the default; an empty or unknown word gives 0.
int32_t ReadColorizationAlgorithm(const YXmlNode& node, const YHashedName& name, int32_t defaultValue);

struct YElementColorization {
  static constexpr int32_t MainColorCount = 5;
  // Amounts 0-255 of main colour i laid over the bitmaps and "color", and
  // over "rectanglecolor".
  uint8_t changeColorToMain[MainColorCount] = {};
  uint8_t changeRectColorToMain[MainColorCount] = {};
  // Amounts (low 8 bits used) of the control's colorize colour laid over
  // "color" and "rectanglecolor" while painting; 0 or less: none.
  int32_t changeColorByColorize = 0;
  int32_t changeRectColorByColorize = 0;
  bool saturationForMain = true;
  bool saturationForColorize = false;
  bool brightnessSwitch = true;
  int32_t algorithm = 0;

  // Reads the keys, each the prefix followed by its name ("" for looks and
  // bitmaps, "label" and "units" for the knob's texts), over the defaults.
  void Load(const YXmlNode& node, const YElementColorization& defaults, YTextView prefix);

  // The colour tinted with the style's main colours (EffectiveMainColors) by
  // the amounts of changeColorToMain, or of changeRectColorToMain with
  // rectangle set, main colour 0 first.
  YColor ApplyMainColors(YColor color, const YStyle& style, bool rectangle) const;
  // Tints the bitmap's pixels once per main colour whose changeColorToMain
  // amount is not 0; true when any tint was applied.
  bool ApplyMainColorsToBitmap(YBitmap& bitmap, const YStyle& style) const;
  // The paint-time tint: fill and line (the look's colours, already tinted
  // with the main colours) tinted with the control's colorize colour by
  // changeColorByColorize and changeRectColorByColorize. A colorize colour
  // with alpha 0 changes nothing.
  void ApplyColorize(YColor colorize, YColor& fill, YColor& line) const;
  // The adjustment that tints a copy of a bitmap with the colorize colour by
  // changeColorByColorize (the tinted copies of YElementBitmap).
  YColorAdjustment MakeColorizeAdjustment(YColor colorize) const;

  // The tint colour of an amount 1-255: the source's red, green and blue with
  // the alpha (amount x (source alpha + 1)) >> 8.
  static YColor TintOfAmount(YColor source, uint8_t amount);
};
