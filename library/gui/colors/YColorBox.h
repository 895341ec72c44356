#pragma once
// YColorBox: a box filled with one colour (opaque white until set), the
// colour editor's current and previous colour. With clickable set it shows
// the "link" cursor; its click is the control's click event (onClick).

#include <cstdint>

#include "core/YGraphicsTypes.h"
#include "gui/controls/YCaptionControl.h"

class YColorBox : public YCaptionControl {
 public:
  static constexpr int32_t LookNoBackground = 1;

  YColorBox(YControl* parent, const YString& name);

  // Fills the client rectangle with the colour (alpha blended).
  void PaintContent(YDrawer& drawer) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;

  YColor GetColor() const { return color; }
  // Repaints when the colour changes.
  void SetColor(YColor value);

  bool clickable = false;

 private:
  YColor color = YColor::FromValue(0xFFFFFFFFu);
};
