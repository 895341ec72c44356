#pragma once
// YKnobElement: how knobs and rotators of the textured style are drawn: a
// body that turns or steps through frames, an optional centre variant of the
// body, a pointer, an optional arc between the default and the current
// value, an optional background and value button, and the fonts, colours and
// switches of the knob's name and value texts.
//
// The looks of the body and the arc read the value and the default value
// through pointers into this record, so a knob element is never copied or
// moved. The painter writes both before it paints each knob.

#include <cstdint>

#include "gui/styles/YElementColorization.h"
#include "gui/styles/YTexturedElement.h"
#include "system/YXmlNode.h"

class YControl;
class YDrawer;
class YStyle;

class YKnobElement {
 public:
  static constexpr double DefaultBaseAngle = 0.7853981633974483;  // pi / 4
  static constexpr int32_t KnobLabelFont = 1;                     // "bold"
  static constexpr int32_t RotatorLabelFont = 4;                  // "large1"
  // The value button is at least this wide at scale 1.
  static constexpr int32_t MinimumValueButtonWidth = 60;

  YKnobElement() = default;
  YKnobElement(const YKnobElement&) = delete;
  YKnobElement& operator=(const YKnobElement&) = delete;

  // Reads the element; rotator chooses the default name font.
  void Load(YXmlNode& node, YStyle& style, bool rotator);
  // Clears the body, the centre body, the pointer and the value button.
  void Clear();

  // Paints the whole knob into the control's own rectangle: value button,
  // background, body (the centre body for a bipolar default), arc, pointer,
  // then the name and value texts under the control's caption lock.
  void Paint(YStyle& style, YDrawer& drawer, YControl* control, uint8_t state);
  // Enlarges a minimal size so that the value text (with the value-text
  // option) and the name fit; the control's font is left at the name's.
  void MeasureTexts(YStyle& style, YControl* control, int32_t& width, int32_t& height);

  int32_t enabled = 0;
  YTexturedElement image;
  YTexturedElement imagecenter;
  YTexturedElement selector;
  YTexturedElement imagearc;
  YTexturedElement imagebackground;
  YTexturedElement valuebutton;
  double baseangle = DefaultBaseAngle;
  double selectorratio = 0.5;
  int32_t valuebuttonoffsetx = 0;
  int32_t valuebuttonoffsety = 0;
  bool hascenterimage = false;
  bool hasarc = false;
  bool hasbackground = false;
  bool enablevaluebutton = false;
  bool enablepointer = false;
  bool enablemultiimage = false;
  bool centertext = true;
  bool uppercasename = true;
  // The normalised value and default value of the knob being painted.
  double value = 0.0;
  double defaultValue = 0.0;
  int32_t fontlabel = KnobLabelFont;
  int32_t fontunits = 0;
  YElementColorization label;
  YElementColorization units;
  uint8_t valuealpha = 255;
  int32_t valuelightness = 0;

 private:
  // Points the looks of an element at value and defaultValue.
  void Connect(YTexturedElement& element, bool asArc, bool rotation);
  // Brings the body bitmaps to the style's scale.
  void ScaleBody(YTexturedElement& element, YStyle& style);
};
