#pragma once
// YSkinXYPad: the editor's two-value pad drawn from a background image and
// a handle image. The pad's area is inset so that the handle's centre stays
// half a handle inside the border. For the banks of a macro parameter it
// shows the banks' points (placed by the same corner functions the bank
// blending uses) and, unless there are four, keeps the point on a disc.

#include <cstdint>

#include "graphics/YImageSet.h"
#include "gui/controls/YXYPad.h"
#include "gui/skins/YSkinConventions.h"

class YImageLibrary;

class YSkinXYPad : public YXYPad {
 public:
  // Four points (the square corners) until SetBankCount.
  YSkinXYPad(YControl* parent, const YString& name, YValue* xValue, YValue* yValue);

  // n bank points: other than four makes the pad a disc; four keeps it.
  void SetBankCount(int32_t n);
  // Raises "No images are available for an XY pad." and the
  // required-attribute message for "size".
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  // Draws nothing of the style: the content is the skin's.
  bool Paint(YDrawer& drawer) override;
  void PaintContent(YDrawer& drawer) override;
  // The base pad's area inset by the margin of the last paint.
  YRect GetPadRectangle() override;
  // round(length x scale), halves to even.
  int32_t ScaleLength(int32_t length) override;
  // The handle's centre of the last paint.
  YPoint GetLastHandleCentre() const { return lastCentre; }

  YImageSet handle, handleDisabled;
  YImageSet background, backgroundDisabled;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
  YSkinScale scale;
  YColor backgroundColor = YColor::FromValue(0);
  YColor lineColor = YColor::FromValue(0xFF000000);
  YSkinPair corner;
  YSkinPair border;
  YSkinPair handleSize{1, 1};
  double resize = 1.0;
  double resizeBackground = 1.0;
  bool coloredLines = true;
  bool paintLines = false;
  uint8_t bitmapAlpha = 255;
  uint8_t backgroundAlpha = 255;
  YSkinPair margin;

 private:
  YPoint lastCentre{0, 0};
};
