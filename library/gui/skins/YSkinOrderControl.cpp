// The order control skin: its keys and items, and the boxes or strip
// frames it draws.

#include "gui/skins/YSkinOrderControl.h"

#include <algorithm>

#include "core/YColorConversion.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YStringArray.h"
#include "graphics/YBitmap.h"
#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr char UnusableCount[] = "Unusable number of items for order control.";
constexpr char ColorCount[] = "Incorrect number of item colors for order control.";
constexpr int32_t LeastCaptions = 2;

}  // namespace

YSkinOrderControl::YSkinOrderControl(YControl* parent, const YString& name, YValue* bound)
    : YOrderControl(parent, name, bound) {}

void YSkinOrderControl::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  const YString verticalText = ReadTextAttribute(element, SkinKey("vertical"));
  const bool verticalLayout = !verticalText.IsEmpty() && verticalText[0] != u'0';
  layoutOptions = uint8_t(verticalLayout ? layoutOptions | OptionVertical : layoutOptions & ~OptionVertical);
  const YSkinPair extent = ReadRequiredPair(element, "size");
  SetSize(extent.X, extent.Y);
  disabledAlpha = ReadDisabledAlpha(element);
  backgroundAlpha[0] = uint8_t(ReadIntAttribute(element, SkinKey("bgalpha"), 160));
  backgroundAlpha[1] = uint8_t(ReadIntAttribute(element, SkinKey("bgalphaselected"), 160));
  const YColorAdjustment neutral;
  LoadSkinImage(images, element, SkinKey("image"), library, neutral);
  LoadSkinImage(imagesDisabled, element, SkinKey("imagedisabled"), library, neutral);
  if (images.GetCount() > 0) {
    spacing = 0;
  } else {
    fontTemplate.ParseFontTemplate(element);
    boxRound = ReadIntAttribute(element, SkinKey("round"), 0);
  }
  // Items the multiparameter contributed stay as they are.
  if (GetItemCount() > 0) return;
  ReadItems(element);
  SetItemCount(*order, GetItemCount());
  UpdateFromParameter();
}

void YSkinOrderControl::ReadItems(const YXmlNode& element) {
  if (images.GetCount() > 0) {
    const int32_t count = element.GetRequiredAttribute(SkinKey("count")).GetInt();
    for (int32_t i = 0; i < count; ++i) {
      YFormat caption = YFormat::FromLiteral("{0}");
      caption << i;
      AddItem(YCaptionRef(caption.GetText(), 0), YColor::FromValue(0));
    }
    return;
  }
  YString text = ReadTextAttribute(element, SkinKey("items"));
  const YString lineBreak = YString::FromCString("\n");
  if (ReadSwitchAttribute(element, SkinKey("spaceisnewline"), false)) text.ReplaceCharByString(u' ', lineBreak.View());
  text.ReplaceCharByString(u'^', lineBreak.View());
  YStringArray captions;
  Split(text, u';', captions, YString());
  const int32_t count = captions.GetCount();
  if (count < LeastCaptions || count > YItemOrder::MaxCount) ThrowException(YFormat::FromLiteral(UnusableCount));
  YStringArray colors;
  Split(ReadTextAttribute(element, SkinKey("itemcolors")), u';', colors, YString());
  if (colors.GetCount() > 0 && colors.GetCount() != count) ThrowException(YFormat::FromLiteral(ColorCount));
  for (int32_t i = 0; i < count; ++i) {
    YColor color;
    if (colors.GetCount() > 0) {
      color = HexToColor(colors[i]);
    } else {
      color = IndexColor(i, 128, 128);
    }
    AddItem(YCaptionRef(captions[i], 0), color);
  }
}

bool YSkinOrderControl::Paint(YDrawer& /*drawer*/) {
  if (images.GetCount() == 0) fontTemplate.PrepareFont(scale.X, scale.Y);
  return true;
}

void YSkinOrderControl::PaintItem(YDrawer& drawer, int32_t position, int32_t itemIndex, YRect rect, bool dragged) {
  if (itemIndex < 0 || itemIndex >= GetItemCount()) return;
  if (images.GetCount() > 0) {
    PaintStripFrame(drawer, position, itemIndex, rect);
    return;
  }
  const bool enabled = IsItemEnabled(position);
  const YOrderItem& item = *items[itemIndex];
  const uint8_t faded = enabled ? item.color.Alpha : CombineAlpha(item.color.Alpha, DisabledAlpha);
  const uint8_t boxAlpha = CombineAlpha(faded, backgroundAlpha[dragged ? 1 : 0]);
  drawer.FillRoundRectangle(rect, boxRound, item.color.WithAlpha(boxAlpha), SkinBlend);
  YString caption;
  item.caption.GetText(caption);
  const YString text = fontTemplate.TransformText(caption);
  const int32_t dx = SkinRound(fontTemplate.shiftX * scale.X);
  const int32_t dy = SkinRound(fontTemplate.shiftY * scale.Y);
  const YRect moved{rect.Left + dx, rect.Top + dy, rect.Right + dx, rect.Bottom + dy};
  const YColor textColor = enabled ? fontTemplate.color : SkinFadedColor(fontTemplate.color, DisabledAlpha);
  drawer.AlignedTextOut(&fontTemplate.font, moved, text, fontTemplate.layout, textColor, SkinBlend);
}

void YSkinOrderControl::PaintStripFrame(YDrawer& drawer, int32_t position, int32_t itemIndex, YRect rect) {
  const bool enabled = IsEffectivelyEnabled() && IsItemEnabled(position);
  YImageSet* chosen = &images;
  uint8_t alpha = 255;
  if (!enabled) {
    if (imagesDisabled.GetCount() > 0) {
      chosen = &imagesDisabled;
    } else {
      alpha = disabledAlpha;
    }
  }
  YBitmap* image = chosen->GetImageForSize(SkinRound(SkinImageSize(*chosen).X * scale.X), true);
  if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return;
  const int32_t n = std::max(GetItemCount(), 1);
  const int32_t fh = image->GetHeight() / n;
  drawer.StretchBlt(rect, image, YRect{0, itemIndex * fh, image->GetWidth() - 1, (itemIndex + 1) * fh - 1}, alpha,
                    SkinBlend);
}
