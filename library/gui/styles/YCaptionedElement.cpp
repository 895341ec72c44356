#include "gui/styles/YCaptionedElement.h"

#include <algorithm>

#include "graphics/YDrawer.h"
#include "gui/YControl.h"
#include "gui/styles/YElementAttributes.h"
#include "gui/styles/YStyle.h"

namespace {

YHashedName Key(const char* name) { return YHashedName::FromAscii(name); }

int32_t ReadInt(const YXmlNode& node, const char* name, int32_t defaultValue) {
  return ReadElementInt(node, Key(name), defaultValue);
}

// inset + ScaleX(value - inset) when the value reaches the inset: the part of
// a metric beyond the strip's own rectangle inset follows the scale.
int32_t ScaleBeyond(int32_t value, int64_t inset, int32_t (YStyle::*scale)(int32_t), YStyle& style) {
  if (int64_t(value) < inset) return value;
  return SaturateToInt32(inset + (style.*scale)(SaturateToInt32(int64_t(value) - inset)));
}

// The height a strip look is laid out for when it paints high.
constexpr int32_t HighCaptionHeight = 256;

// Puts the drawer's clip rectangle back when the scope ends.
class ClipRestore {
 public:
  explicit ClipRestore(YDrawer& drawer) : Drawer(drawer), Saved(drawer.GetClipRect()) {}
  ~ClipRestore() { Drawer.SetClipRect(Saved); }
  ClipRestore(const ClipRestore&) = delete;
  ClipRestore& operator=(const ClipRestore&) = delete;

 private:
  YDrawer& Drawer;
  YRect Saved;
};

}  // namespace

void YCaptionElement::Load(YXmlNode& node, YStyle& style, int32_t f) {
  YTexturedElement::Load(node, style, f >= 2 ? YElementImage::ScaleAlways : YElementImage::ScaleOversampled);
  captiontextcolorbw = ReadElementBool(node, Key("captiontextcolorbw"), true);
  captionfont = ReadFontIndex(node, Key("captionfont"), 0);
  captionheight = ReadInt(node, "captionheight", 0);
  topborder = ReadInt(node, "topborder", 0);
  captionimageheight = ReadInt(node, "captionimageheight", captionheight);
  contenttopborder = ReadInt(node, "contenttopborder", 0);
  contentbottomborder = ReadInt(node, "contentbottomborder", 0);
  contentleftborder = ReadInt(node, "contentleftborder", 0);
  contentrightborder = ReadInt(node, "contentrightborder", 0);
  if (f >= 2)
    ScaleOversampled(style, f);
  else
    ScaleAroundInsets(node, style, captionimageheight);
  captiontextoffset = ReadInt(node, "captiontextoffset", 0);
  backgroundundercaption = ReadElementBool(node, Key("backgroundundercaption"), false);
  painthighcaption = ReadElementBool(node, Key("painthighcaption"), true);
  centertext = ReadElementBool(node, Key("centertext"), true);
}

void YCaptionElement::ScaleOversampled(YStyle& style, int32_t f) {
  captionheight = style.ScaleY(captionheight) / f;
  topborder = style.ScaleY(topborder) / f;
  captionimageheight = style.ScaleY(captionimageheight) / f;
  contenttopborder = style.ScaleY(contenttopborder) / f;
  contentbottomborder = style.ScaleY(contentbottomborder) / f;
  contentleftborder = style.ScaleX(contentleftborder) / f;
  contentrightborder = style.ScaleX(contentrightborder) / f;
}

void YCaptionElement::ScaleAroundInsets(const YXmlNode& node, YStyle& style, int32_t heightAsRead) {
  const YElementImage& look = YTexturedElement::normal;
  if (ReadInt(node, "resizeleftborder", 1) != 0)
    contentleftborder =
        ScaleBeyond(contentleftborder, int64_t(look.rectangleOfsX) + look.rectangleBorderX, &YStyle::ScaleX, style);
  if (ReadInt(node, "resizerightborder", 1) != 0)
    contentrightborder =
        ScaleBeyond(contentrightborder, int64_t(look.rectangleBorderX) - look.rectangleOfsX, &YStyle::ScaleX, style);
  captionimageheight =
      ScaleBeyond(captionimageheight, int64_t(contenttopborder) + contentbottomborder, &YStyle::ScaleY, style);
  const int32_t below = SaturateToInt32(std::max<int64_t>(int64_t(captionheight) - heightAsRead, 0));
  captionheight = SaturateToInt32(int64_t(captionimageheight) + style.ScaleY(below));
  if (ReadInt(node, "resizetopborder", 0) != 0)
    contenttopborder =
        ScaleBeyond(contenttopborder, int64_t(look.rectangleOfsY) + look.rectangleBorderY, &YStyle::ScaleY, style);
  if (ReadInt(node, "resizebottomborder", 0) != 0) contentbottomborder = style.ScaleY(contentbottomborder);
  topborder = style.ScaleY(topborder);
}

void YCaptionedElement::Load(YXmlNode& node, YStyle& style) {
  image.Load(node.GetOrAddSubItem(YString("image")), style, YElementImage::ScaleOversampled);
  const YElementBitmapList& art = image.normal.bitmaps;
  const int32_t f = art.IsEmpty() ? 1 : art.GetFirst().oversampling;
  small.Load(node.GetOrAddSubItem(YString("smallcaption")), style, f);
  normal.Load(node.GetOrAddSubItem(YString("normalcaption")), style, f);
  large.Load(node.GetOrAddSubItem(YString("largecaption")), style, f);
}

void YCaptionedElement::Clear() {
  image.Clear();
  small.Clear();
  normal.Clear();
  large.Clear();
}

YCaptionElement* YCaptionedElement::FindCaption(int32_t captionType) {
  switch (captionType) {
    case CaptionSmall:
      return &small;
    case CaptionNormal:
      return &normal;
    case CaptionLarge:
      return &large;
    default:
      return nullptr;
  }
}

void YCaptionedElement::Paint(YControl* control, YDrawer& drawer, YStyle& style, YRect rect, uint8_t state) {
  YCaptionElement* caption = control != nullptr ? FindCaption(control->captionType) : nullptr;
  if (caption == nullptr) {
    image.Paint(control, drawer, rect, state, true);
    return;
  }
  const int32_t h = caption->captionimageheight;
  const YRect strip{rect.Left, rect.Top, rect.Right, SaturateToInt32(int64_t(h) - 1)};
  if (caption->backgroundundercaption) {
    caption->Paint(control, drawer, strip, state, true);
    if (!control->IsCollapsed())
      image.Paint(control, drawer, YRect{rect.Left, h, rect.Right, rect.Bottom}, state, true);
  } else {
    image.Paint(control, drawer, rect, state, true);
    const YRect clip = drawer.GetClipRect();
    const YRect inside{std::max(clip.Left, strip.Left), std::max(clip.Top, strip.Top),
                       std::min(clip.Right, strip.Right), std::min(clip.Bottom, strip.Bottom)};
    if (!inside.IsEmpty()) {
      ClipRestore restore(drawer);
      drawer.SetClipRect(inside);
      const YRect target = caption->painthighcaption ? YRect{rect.Left, rect.Top, rect.Right,
                                                             SaturateToInt32(int64_t(rect.Top) + HighCaptionHeight)}
                                                     : strip;
      caption->Paint(control, drawer, target, state, true);
    }
  }
  style.PaintCaption(control, drawer);
}
