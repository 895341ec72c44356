#pragma once
// YTrackerElement: how horizontal trackers, vertical trackers and progress
// bars of the textured style are drawn: a track, a selector over the
// selected range, an optional pointer at each value and an optional value
// button (the small field that shows the value) at the end of the track.
//
// Painting and the geometry it shares with the tracker control's mouse
// handling read the control and come with the control framework.

#include <cstdint>

#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YStyle;

class YTrackerElement {
 public:
  // The value button is at least this wide at scale 1.
  static constexpr int32_t MinimumValueButtonWidth = 60;

  YTrackerElement() = default;
  YTrackerElement(const YTrackerElement&) = delete;
  YTrackerElement& operator=(const YTrackerElement&) = delete;

  // Reads the element. The value button is read only when
  // "enablevaluebutton" is on, and the pointer with its resize switches only
  // when "enablepointer" is on. The orientation is not read: the owner sets
  // it.
  void Load(YXmlNode& node, YStyle& style);
  // Clears the four textured elements; the other fields go back to their
  // defaults (horizontal, no value button, no pointer).
  void Reset();

  bool vertical = false;
  YTexturedElement image;
  YTexturedElement selector;
  YTexturedElement valueButton;
  YTexturedElement pointer;
  // Not 0: the track is painted whole and the selector over it.
  int32_t selectorOverlay = 0;
  // Inset of the travel at both ends, and the further inset of the values.
  int32_t borderSize = 0;
  int32_t valueBorderSize = 0;
  // Stretch the pointer across a vertical (x) or a horizontal (y) track.
  int32_t resizePointerX = 1;
  int32_t resizePointerY = 1;
  bool enableValueButton = false;
  bool enablePointer = false;
};
