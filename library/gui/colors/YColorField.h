#pragma once
// YColorField: the colour editor's picking field, a 256 x 256 square of two
// of hue, saturation and value and a 24 x 256 strip of the third, 16 pixels
// to its right. The mode picks which component the strip shows:
//
//   mode  strip       square x    square y
//   0     hue         saturation  value
//   1     saturation  hue         value
//   2     value       hue         saturation
//
// A press or a drag with the left button picks: right of x 263 in the strip,
// elsewhere in the square (x 256-263 is the square's right column), clamped
// to the field while the button is held. Each pick repaints and posts the
// control's change event.

#include <cstdint>

#include "graphics/YBitmap.h"
#include "gui/YControl.h"

class YColorField : public YControl {
 public:
  static constexpr int32_t SquareSize = 256;
  static constexpr int32_t StripWidth = 24;
  static constexpr int32_t StripLeft = 272;
  // Presses right of this x pick in the strip.
  static constexpr int32_t StripHitLeft = 263;
  static constexpr int32_t MarkerRadius = 4;
  static constexpr int32_t LookNoBackground = 1;

  YColorField(YControl* parent, const YString& name);

  // Rebuild the strip and the square from the components and the mode.
  void FillStrip();
  void FillField();

  // 312 x 256, whatever the style's scale.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void PaintContent(YDrawer& drawer) override;
  int32_t OnEvent(YControlEvent* event) override;

  // The components the square's axes and the strip show in the mode.
  uint8_t& XComponent();
  uint8_t& YComponent();
  uint8_t& StripComponent();

  uint8_t hue = 0;
  uint8_t saturation = 128;
  uint8_t value = 128;
  int32_t mode = 0;
  YBitmap square;
  YBitmap strip;
};
