#pragma once
// YSkinUnitsDisplay: a parameter's value text over a stretchable background
// image, with an optional bar from the parameter's default to its value. It
// drags like a knob; the text and the bar follow the value.

#include <cstdint>

#include "graphics/YImageSet.h"
#include "gui/controls/YDraggableValueControl.h"
#include "gui/skins/YSkinConventions.h"

class YParameter;

class YSkinUnitsDisplay : public YDraggableValueControl {
 public:
  // The bar's opacity on the template colour without "hlcolor".
  static constexpr int32_t DefaultBarAlpha = 52;

  // Bound to the parameter's value; the parameter gives the text.
  YSkinUnitsDisplay(YControl* parent, const YString& name, YParameter* parameter);

  bool Paint(YDrawer& drawer) override;
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  YFontTemplate fontTemplate;
  YParameter* valueTextSource = nullptr;
  YSkinScale scale;
  YImageSet images, imagesDisabled;
  YSkinPair corner;
  YSkinPair hlCorner;
  YSkinPair hlBorder;
  YSkinPair hlOffset;
  double resize = 1.0;
  uint8_t bitmapAlpha = 255;
  // Alpha 0: no bar.
  YColor hlColor = YColor::FromValue(0);
  int32_t hlRound = 0;

 private:
  // Draws the background; gives the border scale the bar uses.
  double PaintBackground(YDrawer& drawer, int32_t w, int32_t h, double borderScale);
  void PaintBar(YDrawer& drawer, int32_t w, int32_t h, double borderScale);
};
