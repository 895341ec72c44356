// The needle and label skins.

#include "gui/skins/YSkinNeedle.h"

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "graphics/YDrawer.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// Below this length the interpolated direction counts as none.
constexpr double LeastLength = 1e-10;

double Length(YPointF p) { return std::hypot(p.X, p.Y); }

}  // namespace

// ---- needle ----

YSkinNeedle::YSkinNeedle(YControl* parent, const YString& name, YValue* shownValue)
    : YControl(parent, name), value(shownValue) {
  Set(Flag::MouseTransparent);
}

void YSkinNeedle::LoadSkin(const YXmlNode& element) {
  const YSkinPair extent = ReadRequiredPair(element, "size");
  SetSize(extent.X, extent.Y);
  const auto relative = [this](YSkinPair p) { return YSkinPair{p.X - position.X, p.Y - position.Y}; };
  centre = relative(ReadRequiredPair(element, "center"));
  minimum = relative(ReadRequiredPair(element, "min"));
  maximum = relative(ReadRequiredPair(element, "max"));
  color = HexToColor(element.GetAttributeText(SkinKey("color"), YString::FromCString("000000FF")));
  lineWidth = ReadIntAttribute(element, SkinKey("linewidth"), 4);
  disabledAlpha = ReadDisabledAlpha(element);
}

bool YSkinNeedle::GetNeedle(YPointF& from, YPointF& to) const {
  const double c = value != nullptr ? value->GetNormalized() : 0.0;
  const YPointF t{centre.X * scale.X, centre.Y * scale.Y};
  const YPointF a0{minimum.X * scale.X - t.X, minimum.Y * scale.Y - t.Y};
  const YPointF a1{maximum.X * scale.X - t.X, maximum.Y * scale.Y - t.Y};
  const YPointF e{c * a1.X + (1.0 - c) * a0.X, c * a1.Y + (1.0 - c) * a0.Y};
  const double length = Length(e);
  // Arms that cancel leave no direction: no needle.
  if (length < LeastLength) return false;
  const double k = Length(a0) / length;
  from = t;
  to = YPointF{t.X + e.X * k, t.Y + e.Y * k};
  return true;
}

bool YSkinNeedle::Paint(YDrawer& drawer) {
  YPointF from;
  YPointF to;
  if (!GetNeedle(from, to)) return false;
  const YColor shown = IsEffectivelyEnabled() ? color : SkinFadedColor(color, disabledAlpha);
  const int32_t width = std::max(1, SkinRound(lineWidth * scale.X));
  drawer.LineF(from, to, YLineStyle{shown, width, SkinBlend});
  return false;
}

// ---- label ----

YSkinLabel::YSkinLabel(YControl* parent, const YString& name) : YControl(parent, name) { Set(Flag::MouseTransparent); }

void YSkinLabel::LoadSkin(const YXmlNode& element) {
  fontTemplate.ParseFontTemplate(element);
  text = fontTemplate.TransformText(ReadTextAttribute(element, SkinKey("text")));
  const YSkinPair extent = ReadRequiredPair(element, "size");
  SetSize(extent.X, extent.Y);
}

bool YSkinLabel::Paint(YDrawer& drawer) {
  if (text.IsEmpty()) return false;
  const YPoint extent = GetEffectiveSize();
  fontTemplate.DrawText(drawer, *this, scale, extent.X, extent.Y, text);
  return false;
}
