#pragma once
// YTrackerElement: how horizontal trackers, vertical trackers and progress
// bars of the textured style are drawn: a track, a selector over the
// selected range, an optional pointer at each value and an optional value
// button (the small field that shows the value) at the end of the track.
//
// ComputeLayout is the geometry that painting shares with the tracker
// control's mouse handling (the style's GetTrackerValueAt and value-button
// rectangles).

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YControl;
class YDrawer;
class YStyle;

// What ComputeLayout gives: the track rectangle without the value button,
// the pointer size, the value button's rectangle (empty without one) and the
// travel from start to end (End greater than Start on a horizontal track,
// smaller on a vertical one, whose values grow upward).
struct YTrackerLayout {
  YRect Track;
  YPoint PointerSize{0, 0};
  YRect ValueButton = YRect::Empty();
  int32_t Start = 0;
  int32_t End = 0;

  // The pixel of a normalised value along the travel.
  int32_t PositionOf(double value) const;
};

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

  // The layout of a track in rect for the control (its window's style scales
  // the vertical value button's least height); the value button only when
  // wanted and the element has one.
  YTrackerLayout ComputeLayout(YControl* control, YRect rect, bool valueButtonWanted) const;
  // Paints value button, track and selector over the range from position 1
  // to position 2 (either may be YStyledControl::NoPosition), and, for a
  // tracker with pointers, the control's content and then the pointers. True
  // when the caller still has to paint the content.
  bool Paint(YControl* control, YDrawer& drawer, double position1, double position2, YRect rect, uint8_t state,
             bool valueButtonWanted);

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
