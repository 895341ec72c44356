// The image skin.

#include "gui/skins/YSkinImage.h"

#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

YSkinImage::YSkinImage(YControl* parent, const YString& name) : YControl(parent, name) {
  controlType = SkinTypeStatic;
  Clear(Flag::TabStop);
  Set(Flag::MouseTransparent);
  Clear(Flag::HoverHighlight);
}

void YSkinImage::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  static const YHashedName imageKey = YHashedName::FromAscii("image");
  static const YHashedName disabledKey = YHashedName::FromAscii("imagedisabled");
  static const YHashedName alphaKey = YHashedName::FromAscii("alpha");
  // Pictures keep their colours: the colourisation keys are not read.
  const YColorAdjustment neutral;
  LoadSkinImage(images, element, imageKey, library, neutral);
  LoadSkinImage(imagesDisabled, element, disabledKey, library, neutral);
  alpha = uint8_t(ReadIntAttribute(element, alphaKey, 255) & 0xFF);
  disabledAlpha = ReadDisabledAlpha(element);
  const YSkinPair extent = images.GetCount() > 0 ? SkinImageSize(images) : SkinImageSize(imagesDisabled);
  SetSize(extent.X, extent.Y);
}

bool YSkinImage::Paint(YDrawer& drawer) {
  const YSkinImageChoice choice = ChooseSkinImages(*this, images, imagesDisabled, disabledAlpha);
  if (choice.Images->GetCount() == 0) return false;
  const YPoint extent = GetEffectiveSize();
  YBitmap* variant = choice.Images->GetImageForSize(extent.X, true);
  if (variant == nullptr || variant->GetWidth() <= 0 || variant->GetHeight() <= 0) return false;
  drawer.StretchBlt(YRect{0, 0, extent.X - 1, extent.Y - 1}, variant,
                    YRect{0, 0, variant->GetWidth() - 1, variant->GetHeight() - 1},
                    CombineAlpha(alpha, choice.StateOpacity), SkinBlend);
  return false;
}
