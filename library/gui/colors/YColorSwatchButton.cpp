#include "gui/colors/YColorSwatchButton.h"

#include "core/YColorConversion.h"
#include "core/YVariant.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t SwatchCaptionFlags = 24;
constexpr int32_t OutlineInset = 4;
constexpr int32_t FillInset = 5;

const YHashedName& SwatchColorKey() {
  static const YHashedName key(YString("color"));
  return key;
}

YRect Inset(const YRect& rect, int32_t by) {
  return YRect{rect.Left + by, rect.Top + by, rect.Right - by, rect.Bottom - by};
}

}  // namespace

YColorSwatchButton::YColorSwatchButton(YControl* parent, const YString& name, const YValueLink<uint32_t>& colorLink)
    : YButton(parent, name, YCaptionRef(YString(), SwatchCaptionFlags)), color(colorLink) {
  if (!color.IsOutside() && !color.HasValue()) *color.GetVariable() = DefaultColor;
}

bool YColorSwatchButton::SetColor(uint32_t value) {
  const bool changed = color.Get() != value;
  color.Put(value);
  if (changed) Repaint();
  return changed;
}

void YColorSwatchButton::LoadDescription(const YXmlNode& node) {
  YButton::LoadDescription(node);
  if (!node.HasAttribute(SwatchColorKey())) return;
  const uint32_t value = HexToColor(node.GetAttribute().ToString().View()).GetValue();
  if (value != color.Get()) SetColor(value);
}

void YColorSwatchButton::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YStyleBase* style = GetStyle();
  width = style != nullptr ? style->ScaleX(MinimalWidth) : MinimalWidth;
  height = style != nullptr ? style->ScaleY(MinimalHeight) : MinimalHeight;
}

void YColorSwatchButton::PaintContent(YDrawer& drawer) {
  const YColor shape = drawer.GetColor(1);
  drawer.Rectangle(Inset(clientRect, OutlineInset), shape, BlendAlphaBlend);
  drawer.FillRectangle(Inset(clientRect, FillInset), YColor::FromValue(color.Get()).WithAlpha(shape.Alpha),
                       BlendAlphaBlend);
}

bool YColorSwatchButton::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(SwatchColorKey(), YVariant(ColorToHex(YColor::FromValue(color.Get()))));
  return true;
}

void YColorSwatchButton::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  const YString text = node.GetAttributeText(SwatchColorKey(), ColorToHex(YColor::FromValue(color.Get())));
  const uint32_t value = HexToColor(text.View()).GetValue();
  if (value != color.Get()) SetColor(value);
}
