#pragma once
// YSkinImage: a static picture of the image library stretched over the
// control, with its own opacity and a picture or a reduced opacity for the
// disabled state. It takes no input: the mouse passes through it to the
// controls below.

#include <cstdint>

#include "graphics/YImageSet.h"
#include "gui/YControl.h"
#include "gui/skins/YSkinConventions.h"

class YSkinImage : public YControl {
 public:
  YSkinImage(YControl* parent, const YString& name);

  bool Paint(YDrawer& drawer) override;
  // "image", "imagedisabled" (both without colour adjustment), "alpha" and
  // "disabledalpha"; the size becomes the picture's, else the disabled one's.
  virtual void LoadSkin(const YXmlNode& element, YImageLibrary* library);

  YImageSet images;
  YImageSet imagesDisabled;
  uint8_t alpha = 255;
  uint8_t disabledAlpha = SkinDefaultDisabledAlpha;
};
