#pragma once
// YButtonElement: how push buttons and caption buttons of the textured style
// are drawn: the button's look and the shift of its content while it is
// pressed.

#include <cstdint>

#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YStyle;

class YButtonElement {
 public:
  YButtonElement() = default;
  YButtonElement(const YButtonElement&) = delete;
  YButtonElement& operator=(const YButtonElement&) = delete;

  // Reads "image" (added empty when missing) and the content shift.
  void Load(YXmlNode& node, YStyle& style);
  void Reset();

  YTexturedElement image;
  // Added to the content rectangle of a pressed button, pixels.
  int32_t contentMoveX = 0;
  int32_t contentMoveY = 0;
};
