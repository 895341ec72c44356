// The XY pad skin: its keys, the margin that keeps the handle inside, and
// its painter.

#include "gui/skins/YSkinXYPad.h"

#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr char NoImages[] = "No images are available for an XY pad.";

}  // namespace

YSkinXYPad::YSkinXYPad(YControl* parent, const YString& name, YValue* xValue, YValue* yValue)
    : YXYPad(parent, name, YString(), xValue, YString(), yValue, false, false, 4) {}

void YSkinXYPad::SetBankCount(int32_t n) {
  if (n == 4) return;
  layout = uint8_t(layout | LayoutCircular);
  UseBankCorners(n);
}

void YSkinXYPad::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  const YColorAdjustment front = ReadSkinColorAdjustment(element);
  const YXmlNode* colorizeBg = FindSkinSubItem(element, "colorizebg");
  const YXmlNode empty;
  const YColorAdjustment back = ReadSkinColorAdjustment(colorizeBg != nullptr ? *colorizeBg : empty);
  LoadSkinImage(handle, element, SkinKey("image"), library, front);
  LoadSkinImage(handleDisabled, element, SkinKey("imagedisabled"), library, front);
  if (handle.GetCount() == 0) ThrowException(YFormat::FromLiteral(NoImages));
  LoadSkinImage(background, element, SkinKey("imagebg"), library, back);
  LoadSkinImage(backgroundDisabled, element, SkinKey("imagebgdisabled"), library, back);
  corner = ReadPairAttribute(element, SkinKey("corner"), YSkinPair{});
  disabledAlpha = ReadDisabledAlpha(element);
  border = ReadPairAttribute(element, SkinKey("border"), YSkinPair{});
  backgroundColor = ReadColorAttribute(element, SkinKey("colorbg"), backgroundColor.WithAlpha(0));
  lineColor = ReadColorAttribute(element, SkinKey("colorlines"), YColor::FromValue(0xFF000000));
  if (element.HasAttribute(SkinKey("handlesize"))) {
    // One number gives a square.
    const YString text = element.GetAttribute().ToString();
    const YSkinPair pair = ParsePair(text);
    const bool single = text.FindNoCase(YString::FromCString(",").View()) < 0 &&
                        text.FindNoCase(YString::FromCString(";").View()) < 0;
    handleSize = single ? YSkinPair{pair.X, pair.X} : pair;
  } else {
    handleSize = SkinImageSize(handle);
  }
  resize = ReadDoubleAttribute(element, SkinKey("resize"), 1.0);
  resizeBackground = ReadDoubleAttribute(element, SkinKey("resizebg"), 1.0);
  if (element.HasAttribute(SkinKey("circle"))) {
    layout = uint8_t(element.GetAttribute().GetInt() != 0 ? layout | LayoutCircular : layout & ~LayoutCircular);
  }
  coloredLines = ReadSwitchAttribute(element, SkinKey("coloredlines"), true);
  paintLines = ReadSwitchAttribute(element, SkinKey("paintlines"), false);
  bitmapAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalpha"), 255));
  backgroundAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalphabg"), 255));
  const YSkinPair extent = ReadRequiredPair(element, "size");
  SetSize(extent.X, extent.Y);
}

bool YSkinXYPad::Paint(YDrawer& /*drawer*/) { return true; }

YRect YSkinXYPad::GetPadRectangle() {
  YRect pad = YXYPad::GetPadRectangle();
  pad.Left += margin.X;
  pad.Top += margin.Y;
  pad.Right -= margin.X;
  pad.Bottom -= margin.Y;
  return pad;
}

int32_t YSkinXYPad::ScaleLength(int32_t length) { return SkinRound(length * scale.X); }

void YSkinXYPad::PaintContent(YDrawer& drawer) {
  const YPoint extent = GetEffectiveSize();
  const int32_t W = extent.X;
  const int32_t H = extent.Y;
  const YRect R{0, 0, W - 1, H - 1};
  const bool enabled = IsEffectivelyEnabled();
  const uint8_t A = enabled ? 255 : disabledAlpha;
  if (backgroundColor.Alpha != 0) drawer.FillRectangle(R, SkinFadedColor(backgroundColor, A), SkinBlend);
  PaintSkinBackground(drawer, *this, background, backgroundDisabled, disabledAlpha, R, W, corner,
                      resizeBackground * scale.X, backgroundAlpha);
  const YSkinPair handleImageSize = SkinImageSize(handle);
  const int32_t hw = SkinRound(SkinRound(handleImageSize.X * scale.X) * resize);
  const bool useDisabled = !enabled && handleDisabled.GetCount() > 0;
  YImageSet& chosen = useDisabled ? handleDisabled : handle;
  const uint8_t stateAlpha = useDisabled ? 255 : A;
  YBitmap* image = chosen.GetCount() > 0 ? chosen.GetImageForSize(hw, true) : nullptr;
  margin.X = SkinRound(border.X * scale.X) + (SkinRound(SkinRound(handleSize.X * scale.X) * resize) + 1) / 2;
  margin.Y = SkinRound(border.Y * scale.Y) + (SkinRound(SkinRound(handleSize.Y * scale.Y) * resize) + 1) / 2;
  YPoint centre;
  if ((layout & LayoutCircular) != 0 && paintLines) {
    centre = PaintPad(drawer, lineColor, coloredLines, false);
  } else {
    const YPointF at = GetPointPosition();
    centre = YPoint{int32_t(at.X), int32_t(at.Y)};
  }
  lastCentre = centre;
  if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  const int32_t hh = SkinRound(resize * SkinRound(scale.Y * handleImageSize.Y));
  const YRect r{centre.X - hw / 2, centre.Y - hh / 2, centre.X - hw / 2 + hw - 1, centre.Y - hh / 2 + hh - 1};
  drawer.StretchBlt(r, image, YRect{0, 0, image->GetWidth() - 1, image->GetHeight() - 1},
                    CombineAlpha(bitmapAlpha, stateAlpha), SkinBlend);
}
