// The units display: its keys and its painter.

#include "gui/skins/YSkinUnitsDisplay.h"

#include <algorithm>

#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "params/YParameter.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

YSkinUnitsDisplay::YSkinUnitsDisplay(YControl* parent, const YString& name, YParameter* parameter)
    : YDraggableValueControl(parent, name, parameter != nullptr ? parameter->GetValue() : nullptr, false),
      valueTextSource(parameter) {
  controlType = SkinTypeNoBackground;
}

void YSkinUnitsDisplay::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  fontTemplate.ParseFontTemplate(element);
  const YColorAdjustment adjustment = ReadSkinColorAdjustment(element);
  LoadSkinImage(images, element, SkinKey("image"), library, adjustment);
  LoadSkinImage(imagesDisabled, element, SkinKey("imagedisabled"), library, adjustment);
  corner = ReadPairAttribute(element, SkinKey("corner"), YSkinPair{});
  hlCorner = ReadPairAttribute(element, SkinKey("hlcorner"), corner);
  hlOffset = ReadPairAttribute(element, SkinKey("hloffset"), YSkinPair{});
  hlBorder = ReadPairAttribute(element, SkinKey("hlborder"), YSkinPair{});
  resize = ReadDoubleAttribute(element, SkinKey("resize"), 1.0);
  bitmapAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalpha"), 255) & 0xFF);
  if (ReadIntAttribute(element, SkinKey("hl"), 0) == 0) {
    hlColor = hlColor.WithAlpha(0);
  } else {
    if (element.HasAttribute(SkinKey("hlcolor"))) {
      hlColor = ReadColorAttribute(element, SkinKey("hlcolor"), hlColor);
    } else {
      const int32_t alpha = ReadIntAttribute(element, SkinKey("hlalpha"), DefaultBarAlpha);
      const YColor base = fontTemplate.color;
      hlColor = base.WithAlpha(uint8_t((((base.Alpha + 1) * alpha) >> 8) & 0xFF));
    }
    hlRound = ReadIntAttribute(element, SkinKey("hlround"), 0);
  }
  const YSkinPair extent = ReadPairAttribute(element, SkinKey("size"), SkinImageSize(images));
  SetSize(extent.X, extent.Y);
}

bool YSkinUnitsDisplay::Paint(YDrawer& drawer) {
  if (valueTextSource == nullptr) return false;
  const YString text = valueTextSource->GetValueText();
  if (text.IsEmpty()) return false;
  const YPoint extent = GetEffectiveSize();
  const int32_t w = extent.X;
  const int32_t h = extent.Y;
  double borderScale = resize * scale.X;
  if (images.GetCount() > 0) borderScale = PaintBackground(drawer, w, h, borderScale);
  fontTemplate.PrepareFont(scale.X, scale.Y);
  if (value != nullptr && hlColor.Alpha != 0) PaintBar(drawer, w, h, borderScale);
  fontTemplate.DrawText(drawer, *this, scale, w, h, fontTemplate.TransformText(text));
  return false;
}

double YSkinUnitsDisplay::PaintBackground(YDrawer& drawer, int32_t w, int32_t h, double borderScale) {
  const YSkinImageChoice choice = ChooseSkinImages(*this, images, imagesDisabled, fontTemplate.disabledAlpha);
  const YSkinPair named = SkinImageSize(images);
  YBitmap* variant = corner.X != 0 ? choice.Images->GetImageForSize(SkinRound(named.X * borderScale), false)
                                   : choice.Images->GetImageForSize(w, true);
  if (variant == nullptr || variant->GetWidth() <= 0 || variant->GetHeight() <= 0) return borderScale;
  const int32_t vw = variant->GetWidth();
  const int32_t vh = variant->GetHeight();
  const double k = double(std::max(1, named.X)) / vw;
  // The corner is given for the named image: the variant's is in proportion.
  const YPoint borders{named.X > 0 ? corner.X * vw / named.X : 0, named.Y > 0 ? corner.Y * vh / named.Y : 0};
  const double used = drawer.PaintBitmapBorders(YRect{0, 0, w - 1, h - 1}, variant, YRect{0, 0, vw - 1, vh - 1},
                                                borders, LayoutStretch, LayoutStretch, LayoutStretch,
                                                CombineAlpha(bitmapAlpha, choice.StateOpacity), SkinBlend,
                                                borderScale * k);
  return used / k;
}

void YSkinUnitsDisplay::PaintBar(YDrawer& drawer, int32_t w, int32_t h, double borderScale) {
  const int32_t cx = SkinRound(hlCorner.X * borderScale);
  const int32_t cy = SkinRound(hlCorner.Y * borderScale);
  const int32_t ox = SkinRound(hlOffset.X * scale.X);
  const int32_t oy = SkinRound(hlOffset.Y * scale.Y);
  const int32_t bx = SkinRound(hlBorder.X * scale.X);
  const int32_t by = SkinRound(hlBorder.Y * scale.Y);
  const int32_t left = ox + bx + cx;
  const int32_t right = w + ox - cx - 1 - bx;
  const int32_t top = oy + by + cy;
  const int32_t bottom = h - cy - 1 + oy - by;
  const double d = value->GetDefaultNormalized();
  const double p = value->GetNormalizedQuantised();
  auto column = [&](double x) {
    const int32_t at = left + SkinRound(x * (right - left));
    return right >= left ? std::clamp(at, left, right) : at;
  };
  const int32_t xd = column(d);
  const int32_t xp = column(p);
  const YColor color =
      IsEffectivelyEnabled() ? hlColor : hlColor.WithAlpha(CombineAlpha(hlColor.Alpha, fontTemplate.disabledAlpha));
  const YRect bar{std::min(xd, xp), top, std::max(xd, xp), bottom};
  if (hlRound == 0) {
    drawer.FillRectangle(bar, color, SkinBlend);
    return;
  }
  // The rounded track shows its round ends only where the bar reaches them.
  YClipGuard clip(drawer, bar, true);
  if (clip.IsEmpty()) return;
  drawer.FillRoundRectangle(YRect{left, top, right, bottom}, SkinRound(borderScale * hlRound), color, SkinBlend);
}
