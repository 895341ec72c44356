// The switch skin: its keys and click areas, the click-through test, the
// clicks that step or pick a state, and the rectangle look.

#include <algorithm>
#include <cmath>

#include "core/YColorConversion.h"
#include "core/YStringCompare.h"
#include "graphics/YBitmap.h"
#include "graphics/YDrawer.h"
#include "gui/skins/YSkinControls.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr uint8_t ResetModifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

bool ExactlyCtrl(const YControlEvent& event) { return (event.Input & ResetModifiers) == YControlEvent::ControlKey; }

}  // namespace

void YSkinSwitchTimer::OnTimer() {
  YSkinSwitch& owner = Owner;
  // The tick's event, then the repaint.
  YTimer::OnTimer();
  owner.Invalidate(nullptr);
  // Ends this timer: nothing of it may be used after this line.
  owner.StopTimer();
}

YSkinSwitch::YSkinSwitch(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue)
    : YSkinKnob(parent, name, shownValue, ownsValue) {
  // A switch's state shows through its own looks (rectangles, pressed
  // frames) as well as the knob's picture.
  refreshesByPicture = false;
}

void YSkinSwitch::StartTimer(uint32_t periodMilliseconds) {
  if (timer == nullptr) timer = std::make_unique<YSkinSwitchTimer>(*this);
  timer->Start(periodMilliseconds);
}

void YSkinSwitch::LoadSkin(const YXmlNode& element, YImageLibrary* library) {
  YSkinKnob::LoadSkin(element, library);
  if (images.GetCount() > 0) {
    frameHeight = ReadIntAttribute(element, SkinKey("height"), SkinImageSize(images).Y / std::max(frameCount, 1));
    SetSize(size.X, frameHeight);
  }
  if (element.HasAttribute(SkinKey("size"))) {
    const YSkinPair given = ParsePair(element.GetAttribute().ToString());
    SetSize(given.X, given.Y);
  }
  rectangleMode = ReadSwitchAttribute(element, SkinKey("rectenable"), false);
  if (rectangleMode) {
    // An absent colour reads as an empty text: opaque black.
    rectColor[0] = HexToColor(ReadTextAttribute(element, SkinKey("rectcolor0")));
    rectColor[1] = HexToColor(ReadTextAttribute(element, SkinKey("rectcolor1")));
    rectFilled[0] = uint8_t(ReadIntAttribute(element, SkinKey("rectfilled0"), 255));
    rectFilled[1] = uint8_t(ReadIntAttribute(element, SkinKey("rectfilled1"), 255));
    rectRound = ReadIntAttribute(element, SkinKey("rectround"), 0);
  }
  fontTemplate.ParseFontTemplate(element);
  spacing = ReadIntAttribute(element, SkinKey("spacing"), 0);
  blend = ReadSwitchAttribute(element, SkinKey("blend"), false);
  clickSwitch = ReadSwitchAttribute(element, SkinKey("clickswitch"), true);
  arrows = ReadSwitchAttribute(element, SkinKey("arrows"), false);
  vertical = ReadSwitchAttribute(element, SkinKey("vertical"), false);
  bitmapAlpha = uint8_t(ReadIntAttribute(element, SkinKey("bitmapalpha"), 255));
  alpha0 = uint8_t(ReadIntAttribute(element, SkinKey("alpha0"), 255));
  alpha1 = uint8_t(ReadIntAttribute(element, SkinKey("alpha1"), 255));
  minClickAlpha = uint8_t(ReadIntAttribute(element, SkinKey("minclickalpha"), 0));
  static const YString itemName = YString::FromCString("item");
  items.clear();
  for (const YXmlNode* sub = element.GetFirstSubItem(); sub != nullptr; sub = sub->GetNext()) {
    if (CompareNoCase(sub->GetName().View(), itemName.View()) != 0) continue;
    Item item;
    item.Value = sub->GetRequiredAttribute(SkinKey("value")).GetDouble();
    const YSkinPair pos = ReadRequiredPair(*sub, "pos");
    const YSkinPair extent = ReadRequiredPair(*sub, "size");
    item.Area = YRect{pos.X, pos.Y, pos.X + extent.X - 1, pos.Y + extent.Y - 1};
    items.push_back(item);
  }
}

bool YSkinSwitch::IsClickableAt(YPoint point) {
  if (minClickAlpha == 0 || rectangleMode) return true;
  const YPoint extent = GetEffectiveSize();
  const int32_t W = std::max(extent.X, 1);
  const int32_t H = std::max(extent.Y, 1);
  YBitmap* image = images.GetCount() > 0 ? images.GetImageForSize(extent.X, false) : nullptr;
  if (image == nullptr || image->GetWidth() <= 0 || image->GetHeight() <= 0) return true;
  const int32_t w = image->GetWidth();
  const int32_t h = image->GetHeight();
  const int32_t n = frameCount < 2 ? 1 : frameCount;
  const int32_t fh = h / n;
  const int32_t offset = n > 1 ? fh : 0;
  const int32_t column = std::clamp(SkinRound((w - 1) * double(point.X) / W), 0, w - 1);
  const int32_t row = std::clamp(offset + SkinRound((fh - 1) * double(point.Y) / H), 0, h - 1);
  return image->GetPixel(column, row).Alpha >= minClickAlpha;
}

double YSkinSwitch::SteppedState(int32_t step) const {
  const int32_t n = std::max(frameCount, 2);
  const int32_t current = SkinRound((n - 1) * value->GetNormalized());
  return double(((current + step) % n + n) % n) / double(n - 1);
}

void YSkinSwitch::SetState(double f) {
  value->SetNormalized(f);
  ExecuteOnChange();
  if (f > 0.5) onSwitchedOn.ExecuteImmediately(YEventArgs{nullptr, this, 0});
}

int32_t YSkinSwitch::PassOn(YControlEvent* event) {
  if (YControl* below = FindNextSiblingAt(YPoint{event->X, event->Y}, true)) return ProcessEvent(below, event, false);
  return YControl::OnEvent(event);
}

const YSkinSwitch::Item* YSkinSwitch::FindItem(YPoint position) const {
  const YPoint design{SkinRound(position.X / scale.X), SkinRound(position.Y / scale.Y)};
  for (const Item& item : items) {
    if (item.Area.Contains(design.X, design.Y)) return &item;
  }
  return nullptr;
}

void YSkinSwitch::FirePress(YControlEvent* event, YPoint position) {
  static_cast<void>(event);
  onPress.ExecuteLater(nullptr, YControlPointArgs{nullptr, this, position.X, position.Y});
}

int32_t YSkinSwitch::OnMomentary(YControlEvent* event, YPoint position) {
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      if (!IsClickableAt(position)) return PassOn(event);
      FirePress(event, position);
      return 1;
    case YControlEvent::LeftButtonUp:
      return 1;
    case YControlEvent::RightButtonDown:
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YSkinSwitch::OnSingleState(YControlEvent* event, YPoint position) {
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      if (!IsClickableAt(position)) return PassOn(event);
      FirePress(event, position);
      SetState(value->GetNormalized() >= 0.5 ? 0.0 : 1.0);
      return 1;
    case YControlEvent::LeftButtonUp:
      return 1;
    case YControlEvent::RightButtonDown:
      if (ExactlyCtrl(*event)) {
        value->ResetToDefault();
        ExecuteOnChange();
      }
      return 1;
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YSkinSwitch::OnLeftPress(YControlEvent* event, YPoint position) {
  const int32_t n = frameCount;
  if (!items.empty()) {
    // A click beside every area changes nothing.
    const Item* hit = FindItem(position);
    if (hit == nullptr) return 1;
    SetState(hit->Value / (n - 1));
    return 1;
  }
  if (arrows) {
    SetState(SteppedState(position.X < GetEffectiveSize().X / 2 ? n - 1 : 1));
    return 1;
  }
  if (clickSwitch) {
    if (!IsClickableAt(position)) return PassOn(event);
    SetState(SteppedState(1));
    return 1;
  }
  const YPoint extent = GetEffectiveSize();
  const double along = vertical ? position.Y : position.X;
  const double length = std::max(vertical ? extent.Y : extent.X, 1);
  const int32_t state = std::min(int32_t(n * std::clamp(along / length, 0.0, 1.0)), n - 1);
  SetState(double(state) / (n - 1));
  return 1;
}

int32_t YSkinSwitch::OnEvent(YControlEvent* event) {
  const YPoint position{event->X - windowPosition.X, event->Y - windowPosition.Y};
  if (momentary != 0) return OnMomentary(event, position);
  if (value == nullptr) {
    if (event->Type == YControlEvent::LeftButtonDown || event->Type == YControlEvent::RightButtonDown) return 1;
    return YControl::OnEvent(event);
  }
  if (frameCount <= 1) return OnSingleState(event, position);
  if (event->Type == YControlEvent::LeftButtonDown) {
    if (IsClickableAt(position)) FirePress(event, position);
    return OnLeftPress(event, position);
  }
  if (event->Type == YControlEvent::RightButtonUp) {
    if (clickSwitch && !arrows && items.empty()) {
      SetState(SteppedState(frameCount - 1));
      return 1;
    }
    if (ExactlyCtrl(*event)) {
      value->ResetToDefault();
      ExecuteOnChange();
      return 1;
    }
  }
  return YControl::OnEvent(event);
}

int32_t YSkinSwitch::GetCursor(YPoint point, YStyleCursor*& cursor) {
  if (!IsClickableAt(point)) return CursorPass;
  if (items.empty() || FindItem(point) != nullptr) return CursorClickable;
  return YControl::GetCursor(point, cursor);
}

bool YSkinSwitch::Paint(YDrawer& drawer) {
  if (!rectangleMode) return YSkinKnob::Paint(drawer);
  const YPoint extent = GetEffectiveSize();
  PaintRectangles(drawer, extent.X, extent.Y);
  return false;
}

void YSkinSwitch::PaintRectangles(YDrawer& drawer, int32_t w, int32_t h) {
  const int32_t n = frameCount;
  if (n <= 0) return;
  const double s = GetPaintPosition();
  const int32_t sp = SkinRound(spacing * scale.X);
  const int32_t L = (vertical ? h : w) + sp;
  const int32_t selected = SkinRound((n - 1) * s);
  const int32_t radius = SkinRound(rectRound * scale.X);
  for (int32_t i = 0; i < n; ++i) {
    const bool on = n == 1 ? s >= 0.5 : i == selected;
    YRect r{0, 0, w - 1, h - 1};
    if (n >= 2) {
      int32_t& lead = vertical ? r.Top : r.Left;
      int32_t& trail = vertical ? r.Bottom : r.Right;
      lead = int32_t(int64_t(i) * L / n);
      trail = int32_t(int64_t(i + 1) * L / n) - sp - 1;
    }
    const YColor c = SkinFadedColor(rectColor[on ? 1 : 0], on ? alpha1 : alpha0);
    const uint8_t fill = rectFilled[on ? 1 : 0];
    if (fill != 0) drawer.FillRoundRectangle(r, radius, SkinFadedColor(c, fill), SkinBlend);
    if (fill != 255) drawer.RoundRectangle(r, radius, c, SkinBlend);
  }
}
