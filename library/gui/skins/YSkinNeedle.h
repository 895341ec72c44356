#pragma once
// Two small skinned controls of the editor that the mouse passes through:
// YSkinNeedle, a line from a fixed centre whose far end swings with the
// value between two end points (an analogue meter's needle, always as long
// as the arm to the minimum), and YSkinLabel, a fixed text in the font
// template.

#include <cstdint>

#include "gui/YControl.h"
#include "gui/skins/YSkinConventions.h"

class YValue;

class YSkinNeedle : public YControl {
 public:
  YSkinNeedle(YControl* parent, const YString& name, YValue* value);

  // "size", "center", "min" and "max" are required; the three points are in
  // the description's coordinates and kept relative to the control.
  virtual void LoadSkin(const YXmlNode& element);
  bool Paint(YDrawer& drawer) override;
  // The needle's two ends for a paint; false when it has no length.
  bool GetNeedle(YPointF& from, YPointF& to) const;

  YValue* value = nullptr;
  YSkinPair centre;
  YSkinPair minimum;
  YSkinPair maximum;
  YColor color = YColor::FromValue(0xFF000000);
  int32_t lineWidth = 1;
  YSkinScale scale;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
};

class YSkinLabel : public YControl {
 public:
  YSkinLabel(YControl* parent, const YString& name);

  // The template's keys, "text" (kept transformed) and the required "size".
  virtual void LoadSkin(const YXmlNode& element);
  bool Paint(YDrawer& drawer) override;

  YFontTemplate fontTemplate;
  YString text;
  YSkinScale scale;
};
