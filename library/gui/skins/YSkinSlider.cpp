// The slider skin: its keys, the handle's place on the track or the path,
// and its painter.

#include <algorithm>
#include <cmath>

#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YBitmap.h"
#include "graphics/YClipGuard.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "gui/skins/YSkinControls.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr char SizeRequired[] = "Slider requires size if there are no images.";

YPointF ToPoint(YSkinPair pair) { return YPointF{double(pair.X), double(pair.Y)}; }

}  // namespace

YSkinSlider::YSkinSlider(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YDraggableValueControl(parent, name, shownValue, ownsValue) {
  controlType = SkinTypeNoBackground;
  Set(Flag::HoverHighlight);
}

void YSkinSlider::Invalidate(const YRect* rect) { YSkinControlInvalidate(this, follower, rect); }

int32_t YSkinSlider::OnEvent(YControlEvent* event) {
  if (follower != nullptr) YSkinRepaintOnHover(*this, *event);
  return YDraggableValueControl::OnEvent(event);
}

void YSkinSlider::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  // Handle and shadow take "colorize", track and band "colorizebg"; without
  // either both come from the element itself.
  const YXmlNode* colorize = FindSkinSubItem(element, "colorize");
  const YXmlNode* colorizeBg = FindSkinSubItem(element, "colorizebg");
  const YXmlNode empty;
  const bool separate = colorize != nullptr || colorizeBg != nullptr;
  const YColorAdjustment front = ReadSkinColorAdjustment(separate ? (colorize ? *colorize : empty) : element);
  const YColorAdjustment back = ReadSkinColorAdjustment(separate ? (colorizeBg ? *colorizeBg : empty) : element);
  const bool hasSize = element.HasAttribute(SkinKey("size"));
  YSkinPair given;
  if (hasSize) {
    given = ParsePair(element.GetAttribute().ToString());
    SetSize(given.X, given.Y);
  }
  vertical = ReadSwitchAttribute(element, SkinKey("vertical"), !hasSize || given.Y >= given.X);
  LoadSkinImage(handle, element, SkinKey("image"), library, front);
  LoadSkinImage(handleDisabled, element, SkinKey("imagedisabled"), library, front);
  LoadSkinImage(shadow, element, SkinKey("imageshadow"), library, front);
  LoadSkinImage(shadowDisabled, element, SkinKey("imageshadowdisabled"), library, front);
  LoadSkinImage(track, element, SkinKey("imagebg"), library, back);
  LoadSkinImage(trackDisabled, element, SkinKey("imagebgdisabled"), library, back);
  LoadSkinImage(highlight, element, SkinKey("imagehighlight"), library, back);
  LoadSkinImage(highlightDisabled, element, SkinKey("imagehighlightdisabled"), library, back);
  if (track.GetCount() > 0 || highlight.GetCount() > 0) {
    trackInset = ReadPairAttribute(element, SkinKey("bgsmaller"), trackInset);
    trackShift = ReadPairAttribute(element, SkinKey("bgshift"), trackShift);
    border = ReadIntAttribute(element, SkinKey("border"), border);
    trackCorner = ReadPairAttribute(element, SkinKey("bgcorner"), trackCorner);
    start = ReadIntAttribute(element, SkinKey("start"), start);
  }
  if (highlight.GetCount() > 0) highlightAlpha = uint8_t(ReadIntAttribute(element, SkinKey("highlightalpha"), 255));
  subpixel = ReadSwitchAttribute(element, SkinKey("subpixel"), true);
  shadowAlpha = uint8_t(ReadIntAttribute(element, SkinKey("shadowalpha"), 128));
  disabledAlpha = ReadDisabledAlpha(element);
  bitmapAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalpha"), 255));
  trackAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalphabg"), 255));
  color = ReadColorAttribute(element, SkinKey("color"), color.WithAlpha(0));
  backgroundColor = ReadColorAttribute(element, SkinKey("colorbg"), backgroundColor.WithAlpha(0));
  const YSkinPair handleSize = SkinImageSize(handle);
  if (hasSize && element.HasAttribute(SkinKey("pos0"))) {
    pathMode = true;
    pathPoints[0] = ToPoint(ParsePair(element.GetAttribute().ToString()));
    pathPoints[1] = ToPoint(ParsePair(ReadTextAttribute(element, SkinKey("pos1"))));
    pathPoints[2] = ToPoint(ParsePair(ReadTextAttribute(element, SkinKey("pos2"))));
    handleHalfSize = YPointF{double(handleSize.X / 2), double(handleSize.Y / 2)};
  }
  if (!hasSize) {
    if (handle.GetCount() == 0) ThrowException(YFormat::FromLiteral(SizeRequired));
    if (track.GetCount() > 0) {
      const YSkinPair trackSize = SkinImageSize(track);
      SetSize(trackSize.X, trackSize.Y);
    } else if (vertical) {
      SetSize(handleSize.X, element.GetRequiredAttribute(SkinKey("height")).GetInt());
    } else {
      SetSize(ParseLeadingInt(ReadTextAttribute(element, SkinKey("width"))), handleSize.Y);
    }
  }
  const bool horizontal = element.HasAttribute(SkinKey("verticaldragging")) && element.GetAttribute().GetInt() == 0;
  dragState = uint8_t(horizontal ? dragState | DragHorizontal : dragState & ~DragHorizontal);
}

YRectF YSkinSlider::GetHandleRect() {
  const double c = value != nullptr ? value->GetNormalizedQuantised() : 0.0;
  const YSkinPair hs = SkinImageSize(handle);
  const YPoint extent = GetEffectiveSize();
  const int32_t W = extent.X;
  const int32_t H = extent.Y;
  if (pathMode) {
    const double c2 = 2.0 * c;
    const YPointF& p0 = pathPoints[0];
    const YPointF& p1 = pathPoints[1];
    const YPointF& p2 = pathPoints[2];
    const YPointF centre = c2 <= 1.0
                               ? YPointF{p0.X * (1.0 - c2) + p1.X * c2, p0.Y * (1.0 - c2) + p1.Y * c2}
                               : YPointF{p1.X * (2.0 - c2) + p2.X * (c2 - 1.0), p1.Y * (2.0 - c2) + p2.Y * (c2 - 1.0)};
    const double left = (centre.X - handleHalfSize.X) * scale.X;
    const double top = (centre.Y - handleHalfSize.Y) * scale.Y;
    return YRectF{left, top, left + SkinRound(hs.X * scale.X), top + SkinRound(hs.Y * scale.Y)};
  }
  YRectF r{0.0, 0.0, double(W - 1), double(H - 1)};
  if (vertical) {
    const int32_t d = hs.X != 0 ? int32_t(int64_t(W) * hs.Y / hs.X) : 0;
    const int32_t e = SkinRound(border * scale.Y);
    r.Bottom = H - 1 - (c * (H - d - 2 * e) + e);
    r.Top = r.Bottom - d + 1;
  } else {
    const int32_t d = hs.Y != 0 ? int32_t(int64_t(H) * hs.X / hs.Y) : 0;
    const int32_t e = SkinRound(border * scale.X);
    r.Left = e + c * (W - d - 2 * e);
    r.Right = r.Left + d - 1;
  }
  return r;
}

bool YSkinSlider::Paint(YDrawer& drawer) {
  const YPoint extent = GetEffectiveSize();
  const int32_t W = extent.X;
  const int32_t H = extent.Y;
  if (W <= 0 || H <= 0 || !IsEffectivelyVisible()) return false;
  const double v = value != nullptr ? value->GetNormalizedQuantised() : 0.5;
  const double d0 = value != nullptr ? value->GetDefaultNormalized() : 0.0;
  const double hi = std::max(v, d0);
  const double lo = std::min(v, d0);
  const uint8_t A = IsEffectivelyEnabled() ? 255 : disabledAlpha;
  if (backgroundColor.Alpha != 0) {
    drawer.FillRectangle(YRect{0, 0, W - 1, H - 1}, SkinFadedColor(backgroundColor, A), SkinBlend);
  }
  const int32_t mx = SkinRound(trackInset.X * scale.X);
  const int32_t my = SkinRound(trackInset.Y * scale.Y);
  const int32_t sx = SkinRound(trackShift.X * scale.X);
  const int32_t sy = SkinRound(trackShift.Y * scale.Y);
  const YRect R{mx + sx, my + sy, W - 1 - mx + sx, H - 1 - my + sy};
  const double G =
      PaintSkinBackground(drawer, *this, track, trackDisabled, disabledAlpha, R, W, trackCorner, scale.X, trackAlpha);
  const int32_t s = SkinRound(start * G);
  YRect band;
  if (vertical) {
    const int32_t u = R.Bottom - R.Top - 2 * s;
    band = YRect{R.Left, R.Bottom - s - SkinRound(hi * u), R.Right, R.Bottom - s - SkinRound(lo * u)};
  } else {
    const int32_t u = R.Right - R.Left - 2 * s;
    band = YRect{R.Left + s + SkinRound(lo * u), R.Top, R.Left + s + SkinRound(hi * u), R.Bottom};
  }
  if (color.Alpha != 0) drawer.FillRectangle(band, SkinFadedColor(color, A), SkinBlend);
  if (highlight.GetCount() > 0 && std::fabs(d0 - v) >= 0.001) {
    YClipGuard clip(drawer, band, true);
    if (!clip.IsEmpty()) {
      PaintSkinBackground(drawer, *this, highlight, highlightDisabled, disabledAlpha, R, W, trackCorner, scale.X,
                          trackAlpha, highlightAlpha);
    }
  }
  if (handle.GetCount() == 0) return false;
  const YRectF r = GetHandleRect();
  PaintHandleImage(drawer, shadow, shadowDisabled, r, shadowAlpha);
  PaintHandleImage(drawer, handle, handleDisabled, r, 255);
  return false;
}

void YSkinSlider::PaintHandleImage(YDrawer& drawer, YImageSet& normal, YImageSet& disabled, const YRectF& r,
                                   uint8_t alpha) {
  if (normal.GetCount() == 0) return;
  const YSkinImageChoice choice = ChooseSkinImages(*this, normal, disabled, disabledAlpha);
  YBitmap* image = choice.Images->GetImageForSize(SkinRound(r.Right - r.Left), true);
  if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  const YRect source{0, 0, image->GetWidth() - 1, image->GetHeight() - 1};
  const uint8_t opacity = CombineAlpha(bitmapAlpha, CombineAlpha(choice.StateOpacity, alpha));
  if (subpixel) {
    drawer.StretchBlt(r, image, source, opacity, SkinBlend);
  } else {
    drawer.StretchBlt(YRect{SkinRound(r.Left), SkinRound(r.Top), SkinRound(r.Right), SkinRound(r.Bottom)}, image,
                      source, opacity, SkinBlend);
  }
}
