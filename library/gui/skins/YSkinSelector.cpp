// The selector skin: its keys, the background, text and arrows, the click
// zones, the wheel and the keys.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/YColorAdjustment.h"
#include "graphics/YDrawer.h"
#include "gui/controls/YValueMenu.h"
#include "gui/skins/YSkinControls.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t KeyEnter = 13;
constexpr uint8_t Modifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

}  // namespace

YSkinSelector::YSkinSelector(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YValueControl(parent, name, shownValue, ownsValue, nullptr, false) {}

void YSkinSelector::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  fontTemplate.ParseFontTemplate(element);
  const YColorAdjustment adjustment = ReadSkinColorAdjustment(element);
  LoadSkinImage(images, element, SkinKey("image"), library, adjustment);
  LoadSkinImage(imagesDisabled, element, SkinKey("imagedisabled"), library, adjustment);
  if (images.GetCount() > 0) {
    const YSkinPair extent = SkinImageSize(images);
    SetSize(extent.X, extent.Y);
  } else {
    const YSkinPair extent = ReadRequiredPair(element, "size");
    SetSize(extent.X, extent.Y);
  }
  backgroundColor = ReadColorAttribute(element, SkinKey("colorbg"), backgroundColor.WithAlpha(0));
  corner = ReadPairAttribute(element, SkinKey("corner"), YSkinPair{});
  contentCorner = ReadPairAttribute(element, SkinKey("contentcorner"), YSkinPair{});
  arrowZoneWidth = ReadIntAttribute(element, SkinKey("arrowwidth"), 0);
  arrowZoneHeight = ReadIntAttribute(element, SkinKey("arrowheight"), 0);
  disabledAlpha = ReadDisabledAlpha(element);
  fontTemplate.disabledAlpha = disabledAlpha;
  bitmapAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalpha"), 255));
  showArrows = ReadSwitchAttribute(element, SkinKey("showarrows"), false);
  clickSwitch = ReadSwitchAttribute(element, SkinKey("clickswitch"), false);
  hideCategory = ReadSwitchAttribute(element, SkinKey("hidecategory"), false);
  if (showArrows) {
    arrowColor = ReadColorAttribute(element, SkinKey("arrowcolor"), YColor::FromValue(0));
    arrowFillColor = ReadColorAttribute(element, SkinKey("arrowfillcolor"), YColor::FromValue(0));
    arrowX = ReadIntAttribute(element, SkinKey("arrowx"), 0);
    arrowW = ReadIntAttribute(element, SkinKey("arroww"), 0);
    arrowH = ReadIntAttribute(element, SkinKey("arrowh"), 0);
  }
  resize = ReadDoubleAttribute(element, SkinKey("resize"), 1.0);
}

YString YSkinSelector::GetShownText() const {
  if (value == nullptr) return YString();
  YString text = value->ToDisplayText();
  if (hideCategory) {
    static const YString separator = YString::FromCString(" # ");
    const int32_t at = text.FindNoCase(separator.View());
    if (at >= 0) text = text.Mid(at + separator.GetLength(), text.GetLength() - at - separator.GetLength());
  }
  return text;
}

bool YSkinSelector::Paint(YDrawer& drawer) {
  const YPoint extent = GetEffectiveSize();
  const int32_t W = extent.X;
  const int32_t H = extent.Y;
  if (W <= 0 || H <= 0 || !IsEffectivelyVisible()) return false;
  const uint8_t A = IsEffectivelyEnabled() ? 255 : disabledAlpha;
  const YRect whole{0, 0, W - 1, H - 1};
  if (backgroundColor.Alpha != 0) drawer.FillRectangle(whole, SkinFadedColor(backgroundColor, A), SkinBlend);
  PaintSkinBackground(drawer, *this, images, imagesDisabled, disabledAlpha, whole, W, corner, resize * scale.X,
                      bitmapAlpha);
  const YString shown = GetShownText();
  if (shown.IsEmpty()) return false;
  const YString text = fontTemplate.TransformText(shown);
  fontTemplate.PrepareFont(scale.X, scale.Y);
  const int32_t ci = SkinRound(contentCorner.X * scale.X * resize);
  const int32_t sx = SkinRound(fontTemplate.shiftX * scale.X);
  const int32_t sy = SkinRound(fontTemplate.shiftY * scale.Y);
  const YRect rect{sx + ci, sy, W - 1 + sx - ci, H - 1 + sy};
  drawer.AlignedTextOut(&fontTemplate.font, rect, text, fontTemplate.layout, fontTemplate.GetTextColor(*this),
                        SkinBlend);
  if (!showArrows) return false;
  const int32_t ax = SkinRound(arrowX * scale.X);
  const int32_t aw = SkinRound(arrowW * scale.X);
  const int32_t ah = SkinRound(arrowH * scale.Y);
  const int32_t my = (H - 1) / 2;
  PaintArrow(drawer, YPoint{ax, my}, ax + aw, ah, A);
  PaintArrow(drawer, YPoint{W - 1 - ax, my}, W - 1 - ax - aw, ah, A);
  return false;
}

void YSkinSelector::PaintArrow(YDrawer& drawer, YPoint tip, int32_t baseX, int32_t halfHeight, uint8_t alpha) {
  const YPoint upper{baseX, tip.Y - halfHeight};
  const YPoint lower{baseX, tip.Y + halfHeight};
  const YColor fill = SkinFadedColor(arrowFillColor, alpha);
  if (fill.Alpha != 0) drawer.FillTriangle(tip, upper, lower, fill, SkinBlend);
  const YColor line = SkinFadedColor(arrowColor, alpha);
  if (line.Alpha == 0) return;
  const YLineStyle pen{line, 1, SkinBlend};
  drawer.Line(tip, upper, pen);
  drawer.Line(upper, lower, pen);
  drawer.Line(lower, tip, pen);
}

int32_t YSkinSelector::ZoneAt(YPoint position) {
  const YPoint extent = GetEffectiveSize();
  if (arrowZoneHeight <= 0) {
    const int32_t z = SkinRound(arrowZoneWidth * scale.X);
    if (position.X < z) return -1;
    if (position.X > extent.X - z) return 1;
    return 0;
  }
  const int32_t z = SkinRound(arrowZoneHeight * scale.Y);
  const int32_t d = extent.Y - position.Y;
  if (d < z) return -1;
  if (d > extent.Y - z) return 1;
  return 0;
}

void YSkinSelector::SelectIndex(int32_t index) {
  const int32_t n = std::max(value->GetStepCount(), 1);
  value->SetIndex(((index % n) + n) % n);
  ExecuteOnChange();
}

void YSkinSelector::StepBy(int32_t count) {
  if (value->StepCoarse(count, 0)) Refresh();
  ExecuteOnChange();
}

int32_t YSkinSelector::OnEvent(YControlEvent* event) {
  if (value == nullptr) return YControl::OnEvent(event);
  const YPoint position{event->X - windowPosition.X, event->Y - windowPosition.Y};
  // The item count and the current item, for the presses that select.
  const auto count = [this] { return value->GetStepCount(); };
  const auto current = [this] { return SkinRound((value->GetStepCount() - 1) * value->GetNormalized()); };
  const bool modified = (event->Input & Modifiers) != 0;
  const bool menuAllowed = (valueFlags & FlagValueMenu) != 0;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick: {
      if (modified) break;
      if (clickSwitch) {
        SelectIndex(count() < 2 ? 1 : current() + 1);
        return 1;
      }
      const int32_t zone = ZoneAt(position);
      if (zone == 0) {
        ShowValueMenu(*this);
      } else {
        StepBy(zone);
      }
      return 1;
    }
    case YControlEvent::RightButtonDown:
      if (clickSwitch) {
        SelectIndex(count() < 2 ? -1 : current() - 1);
      } else {
        ResetToDefault(nullptr);
      }
      return 1;
    case YControlEvent::RightButtonUp:
      return 1;
    case YControlEvent::MouseWheel: {
      if (modified) break;
      const int32_t delta = event->Delta;
      const int32_t steps = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
      if (value->Step(steps)) {
        Refresh();
        ExecuteOnChange();
      }
      return 1;
    }
    case YControlEvent::KeyDown:
      if (event->Key == KeyEnter && menuAllowed) {
        ShowValueMenu(*this);
        return 1;
      }
      if (event->Key == YControlEvent::KeyArrowUp || event->Key == YControlEvent::KeyArrowDown) {
        if (value->StepCoarse(event->Key == YControlEvent::KeyArrowUp ? 1 : -1, 0)) {
          Refresh();
          ExecuteOnChange();
        }
        return 1;
      }
      break;
    case YControlEvent::KeyUp:
      if ((event->Key == KeyEnter && menuAllowed) || event->Key == YControlEvent::KeyArrowUp ||
          event->Key == YControlEvent::KeyArrowDown) {
        return 1;
      }
      break;
    default:
      break;
  }
  return YControl::OnEvent(event);
}

int32_t YSkinSelector::GetCursor(YPoint point, YStyleCursor*& /*cursor*/) {
  const YPoint extent = GetEffectiveSize();
  const bool alongY = arrowZoneHeight > 0;
  const int32_t z = alongY ? SkinRound(arrowZoneHeight * scale.Y) : SkinRound(arrowZoneWidth * scale.X);
  const int32_t at = alongY ? extent.Y - point.Y : point.X;
  const int32_t length = alongY ? extent.Y : extent.X;
  return z > 0 && (at < z || at > length - z) ? CursorClickable : CursorDefault;
}
