#pragma once
// YSkinOrderControl: the editor's order control. Each item is a coloured
// rounded box with its caption in the font template, or one frame of an
// image strip (one frame per item, top to bottom). The items come from the
// multiparameter when it has its own, else from the description.

#include <cstdint>

#include "graphics/YImageSet.h"
#include "gui/controls/YOrderControl.h"
#include "gui/skins/YSkinConventions.h"

class YImageLibrary;

class YSkinOrderControl : public YOrderControl {
 public:
  YSkinOrderControl(YControl* parent, const YString& name, YValue* boundValue);

  // Raises the required-attribute message for "size" (and "count" with a
  // strip), "Unusable number of items for order control." and "Incorrect
  // number of item colors for order control.".
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);
  // Draws nothing of the style; the items are drawn by PaintItem.
  bool Paint(YDrawer& drawer) override;
  void PaintItem(YDrawer& drawer, int32_t position, int32_t itemIndex, YRect rect, bool dragged) override;

  YFontTemplate fontTemplate;
  YImageSet images, imagesDisabled;
  YSkinScale scale;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
  // Box corner radius in screen pixels.
  int32_t boxRound = 0;

 private:
  void ReadItems(const YXmlNode& element);
  void PaintStripFrame(YDrawer& drawer, int32_t position, int32_t itemIndex, YRect rect);
};
