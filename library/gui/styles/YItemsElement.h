#pragma once
// YItemsElement: how controls made of items (tab sets, menu bars) are drawn
// by the textured style: the whole control, an item and the selected item.

#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YStyle;

class YItemsElement {
 public:
  YItemsElement() = default;
  YItemsElement(const YItemsElement&) = delete;
  YItemsElement& operator=(const YItemsElement&) = delete;

  // Reads "image", "item" and "selecteditem" (each added empty when missing).
  void Load(YXmlNode& node, YStyle& style);
  void Reset();

  YTexturedElement image;
  YTexturedElement item;
  YTexturedElement selectedItem;
};
