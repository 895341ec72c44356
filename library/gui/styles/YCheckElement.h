#pragma once
// YCheckElement: how check boxes and radio buttons of the textured style are
// drawn: the box, the mark of each of the three check states, and the space
// between the box and the caption.

#include <cstdint>

#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YStyle;

class YCheckElement {
 public:
  static constexpr int32_t DefaultContentSpace = 2;

  YCheckElement() = default;
  YCheckElement(const YCheckElement&) = delete;
  YCheckElement& operator=(const YCheckElement&) = delete;

  // Reads the box and the three marks (each added empty when missing); the
  // marks always follow the style's scale.
  void Load(YXmlNode& node, YStyle& style);
  void Reset();

  YTexturedElement image;
  YTexturedElement on;
  YTexturedElement off;
  YTexturedElement grayed;
  // Pixels between the box and the caption.
  int32_t contentSpace = DefaultContentSpace;
};
