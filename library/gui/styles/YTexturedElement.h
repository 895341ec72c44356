#pragma once
// YTexturedElement: the look of one piece of a control in each of its visual
// states: seven state looks with an opacity each, the border the piece adds
// around its content, a content offset, the default layout borders of its
// controls and whether the look inverts while the control is pressed. Every
// element record of the textured style embeds one or more.
//
// SelectImage is the rule every painter applies to choose a look for a
// control's visual state.

#include <cstdint>

#include "gui/styles/YElementImage.h"
#include "system/YXmlNode.h"

class YControl;
class YDrawer;
class YStyle;

class YTexturedElement {
 public:
  // Visual state bits of a control.
  static constexpr uint8_t StateEnabled = 1;
  static constexpr uint8_t StateFocused = 2;
  static constexpr uint8_t StateHot = 4;
  static constexpr uint8_t StatePressed = 8;
  static constexpr int32_t LookCount = 7;

  // Every look at the built-in defaults, without bitmaps and not loaded; the
  // borders, offsets and default layout borders 0; opacities 255.
  YTexturedElement() { Clear(); }
  YTexturedElement(const YTexturedElement&) = delete;
  YTexturedElement& operator=(const YTexturedElement&) = delete;

  // Reads the element from its definition element with a scale mode of
  // YElementImage. "normal" is always read (an empty child is added when the
  // node has none); the other looks only when their child exists.
  void Load(YXmlNode& node, YStyle& style, int32_t scaleMode);

  // The look and its opacity for a visual state. A state whose own look is
  // missing falls back to another state's look, but keeps its own opacity.
  struct Selection {
    YElementImage* Look;
    uint8_t Opacity;
  };
  Selection SelectImage(uint8_t state);
  // Paints the look SelectImage gives for the state at its opacity.
  void Paint(YControl* control, YDrawer& drawer, YRect rect, uint8_t state, bool fullLayout);

  // Deletes every look's bitmaps and clears its loaded flag; borders,
  // content offsets and default layout borders become 0 and invertclicked
  // off. The opacities stay.
  void Clear();
  // Turns the element by 90 degrees clockwise in place: a horizontal element
  // becomes its vertical variant.
  void RotateClockwise();
  // Reduces the oversampled bitmaps of the normal look to their nominal size
  // (bilinear) and makes their factor 1.
  void ReduceOversampling();
  // Makes this a deep copy of the source: every look with bitmaps of its
  // own, so the two can be cleared independently.
  void CopyFrom(const YTexturedElement& source);
  // A value field's look: the first bitmap's minimal width and the normal
  // look's width become at least the given scale-1 width, scaled.
  void WidenValueButton(YStyle& style, int32_t minimumWidth);

  // The seven looks in their order.
  YElementImage& GetLook(int32_t index);
  const YElementImage& GetLook(int32_t index) const { return const_cast<YTexturedElement*>(this)->GetLook(index); }

  YElementImage normal;
  YElementImage focused;
  YElementImage hl;
  YElementImage focusedhl;
  YElementImage clicked;
  YElementImage clickedhl;
  YElementImage disabled;
  uint8_t normalalpha = 255;
  uint8_t focusedalpha = 255;
  uint8_t hlalpha = 255;
  uint8_t focusedhlalpha = 255;
  uint8_t clickedalpha = 255;
  uint8_t clickedhlalpha = 255;
  uint8_t disabledalpha = 255;
  int32_t borderx = 0;
  int32_t bordery = 0;
  int32_t contentoffsetx = 0;
  int32_t contentoffsety = 0;
  int32_t deflayoutborderx = 0;
  int32_t deflayoutbordery = 0;
  bool invertclicked = false;
};
