#pragma once
// YElementRectangle: the drawn part of a look of a textured element: the
// look's size, the frame the style draws around or behind its bitmaps (corner
// size, line width, fill and line colours, inset, offset, gradient, corner
// form), the blend mode and opacity of its bitmaps, and how the look decides
// a control's inverted flag.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

class YStyle;

// The word readers of the rectangle part: missing gives the default; an empty
// or unknown word gives the fixed fallback ("Vertical double", "Round",
// "Automatic").
int32_t ReadGradientType(const YXmlNode& node, const YHashedName& name, int32_t defaultValue);
int32_t ReadCornerType(const YXmlNode& node, const YHashedName& name, int32_t defaultValue);
int32_t ReadInversion(const YXmlNode& node, const YHashedName& name, int32_t defaultValue);

struct YElementRectangle {
  static constexpr int32_t BlendAlphaBlend = 1;
  static constexpr int32_t BlendCopy = 12;
  static constexpr int32_t GradientVerticalDouble = 2;
  static constexpr int32_t CornerRound = 1;
  // The words of InversionKeywords.
  static constexpr int32_t NotInverted = 0;
  static constexpr int32_t Inverted = 1;
  static constexpr int32_t InvertedByParent = 2;
  static constexpr int32_t InvertedAutomatic = 3;

  int32_t width = 0;
  int32_t height = 0;
  bool minimalSizeByCorners = false;
  int32_t cornerSize = 0;
  int32_t lineWidth = 1;
  int32_t op = BlendAlphaBlend;
  uint8_t alpha = 255;
  YColor color;
  YColor rectangleColor;
  int32_t rectangleBorderX = 0;
  int32_t rectangleBorderY = 0;
  int32_t rectangleOfsX = 0;
  int32_t rectangleOfsY = 0;
  int32_t gradient = 16;
  int32_t gradientType = GradientVerticalDouble;
  int32_t cornerType = CornerRound;
  int32_t inversion = InvertedAutomatic;

  // Reads the rectangle part over the defaults. With the style's
  // "invertbitmaps" on, a colour read from this node is brightness-inverted
  // like the bitmaps; an inherited one was inverted where it was read.
  void Load(const YXmlNode& node, const YStyle& style, const YElementRectangle& defaults);
};
