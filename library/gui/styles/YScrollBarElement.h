#pragma once
// YScrollBarElement: how the scroll bars of the textured style are drawn: the
// track and the locator, each with a variant for the inverted look, the
// length of the arrow zone at each end, the locator's smallest size and the
// bar's thickness.

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YStyle;

class YScrollBarElement {
 public:
  // Scale-1 lengths: the arrow zone, the smallest locator side, the bar.
  static constexpr int32_t DefaultArrowSize = 16;
  static constexpr int32_t MinimumLocatorSize = 16;
  static constexpr int32_t DefaultScrollBarSize = 12;

  YScrollBarElement() = default;
  YScrollBarElement(const YScrollBarElement&) = delete;
  YScrollBarElement& operator=(const YScrollBarElement&) = delete;

  // Reads the track and the locator (added empty when missing); a missing
  // "imagedark" or "locatordark" is a deep copy of the normal variant.
  // Lengths are scaled to the style.
  void Load(YXmlNode& node, YStyle& style);
  void Reset();

  YTexturedElement image;
  YTexturedElement locator;
  YTexturedElement imageDark;
  YTexturedElement locatorDark;
  YPoint arrowSize{DefaultArrowSize, DefaultArrowSize};
  YPoint minLocatorSize{MinimumLocatorSize, MinimumLocatorSize};
  int32_t scrollBarSize = DefaultScrollBarSize;
};
