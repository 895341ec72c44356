#include "gui/controls/YZoomer.h"

#include <algorithm>
#include <cmath>

#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// Standard icons of the buttons.
constexpr int32_t IconZoomIn = 82;
constexpr int32_t IconZoomOut = 83;
constexpr int32_t IconZoomDefault = 84;
constexpr int32_t IconLock = 61;
// The colour index of the lock button's alternate caption.
constexpr int32_t ZoomerAlternateColor = 2;
// The caption's custom border along the zoomer.
constexpr int32_t ZoomerButtonBorder = 4;
// A range shorter than this counts as empty.
constexpr double ZoomerEmptyRange = 1e-10;
// The margin of the buttons' comparisons.
constexpr double ZoomerCompareMargin = 2.3e-308;
// The bar's number of units, one more than its last unit.
constexpr int64_t ZoomerBarUnits = int64_t(YZoomer::Units) + 1;

YHashedName ZoomerKey(const char* text) { return YHashedName(YString::FromCString(text)); }

void AddZoomerHelpItem(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

}  // namespace

YZoomer::YZoomer(YControl* parent, const YString& name) : YControl(parent, name) {
  Clear(Flag::TabStop);
  controlType = 0;
}

YZoomer::YZoomer(YControl* parent, const YString& name, int32_t orientation, double minimumValue, double maximumValue,
                 int32_t buttons, double minimumVisible)
    : YZoomer(parent, name) {
  minimum = minimumValue;
  maximum = maximumValue;
  minimumVisibleSize = minimumVisible;
  position.Put(minimumValue);
  visibleSize.Put(maximumValue - minimumValue);
  BuildChildren(orientation == Horizontal, buttons);
  UpdateScrollBar(false);
}

YZoomer::~YZoomer() {
  // The buttons' switch may point at the lock, which goes before the
  // children do. A parent's DeleteChildren deletes them before the zoomer:
  // then the button is no longer among the children.
  bool lockButtonLives = false;
  for (YControl* child : children) lockButtonLives = lockButtonLives || child == zoomLockButton;
  if (zoomLockButton != nullptr && lockButtonLives) zoomLockButton->switched.Assign(YLinkedValue<uint8_t>());
}

void YZoomer::BuildChildren(bool horizontalZoomer, int32_t buttons) {
  horizontal = horizontalZoomer;
  scrollBar = new YScrollBar(this, YString("ScrollBar"), horizontal ? YScrollBar::Horizontal : 0, 0, 100, 0, 10);
  SetClientControl(scrollBar);
  scrollBar->onChange.AddHandler(this, &YZoomer::OnScrollBarChanged);
  if ((buttons & ButtonZoomDefault) != 0)
    zoomDefaultButton = AddButton(horizontal, "ZoomDefault", IconZoomDefault, &YZoomer::OnZoomDefaultClicked, false);
  if ((buttons & ButtonZoomOut) != 0)
    zoomOutButton = AddButton(horizontal, "ZoomOut", IconZoomOut, &YZoomer::OnZoomOutClicked, false);
  if ((buttons & ButtonZoomIn) != 0)
    zoomInButton = AddButton(horizontal, "ZoomIn", IconZoomIn, &YZoomer::OnZoomInClicked, false);
  if ((buttons & ButtonZoomLock) != 0)
    zoomLockButton = AddButton(horizontal, "ZoomLock", IconLock, &YZoomer::OnZoomLockClicked, true);
}

YButton* YZoomer::AddButton(bool horizontalZoomer, const char* buttonName, int32_t icon,
                            void (YZoomer::*handler)(YButtonClickArgs*), bool lockButton) {
  YCaptionRef caption = MakeStdIconCaption(icon, 0);
  caption.Edit().SetBorders(horizontalZoomer ? YPoint{ZoomerButtonBorder, 0} : YPoint{0, ZoomerButtonBorder});
  // Each button has its own side strip, in the order they are made.
  auto* strip = new YSideLayout(this, horizontalZoomer ? YSideLayout::Right : YSideLayout::Bottom);
  auto* button = new YButton(this, YString::FromCString(buttonName), caption);
  button->onButtonClick.AddHandler(this, handler);
  button->Set(Flag::UseParentHelp);
  button->controlType = YButton::LookNoBackground;
  button->Clear(Flag::TabStop);
  button->layoutPlacement = 0;
  strip->AddControl(button);
  if (lockButton) {
    zoomLockButton = button;
    // Kept for an alternate state that the zoomer never switches on.
    YCaptionRef alternate = caption;
    alternate.Edit().TextColorIndex = ZoomerAlternateColor;
    alternate.Edit().ImageColorIndex = ZoomerAlternateColor;
    button->SetAlternateCaption(alternate);
    BindLockButton();
  }
  return button;
}

void YZoomer::BindLockButton() {
  if (zoomLockButton == nullptr) return;
  zoomLockButton->flagsA |= YButton::Switchable;
  // The switch writes only 0 and 1, so the truth value is its byte.
  auto* variable = reinterpret_cast<uint8_t*>(lock.GetVariable());
  if (zoomLockButton->switched.Assign(YLinkedValue<uint8_t>::Outside(variable))) zoomLockButton->Invalidate();
}

void YZoomer::LinkLock(const YLinkedValue<bool>& link, bool notify) {
  if (lock.Assign(link)) UpdateScrollBar(notify);
  BindLockButton();
}

void YZoomer::SetRange(double minimumValue, double maximumValue, double positionValue, double visible, bool notify) {
  minimum = minimumValue;
  maximum = maximumValue;
  position.Put(positionValue);
  visibleSize.Put(visible);
  UpdateScrollBar(notify);
}

void YZoomer::UpdateScrollBar(bool notify) {
  const double range = GetRangeLength();
  const double v = std::max(std::min(visibleSize.Get(), range), minimumVisibleSize);
  const double p = std::max(std::min(position.Get(), maximum - v), minimum);
  visibleSize.Put(v);
  position.Put(p);
  if (scrollBar != nullptr) {
    const double scale = std::fabs(range) >= ZoomerEmptyRange ? Units / range : double(Units);
    const double rounded = std::floor(std::max(v * scale, 1.0) + 0.5);
    int64_t page = rounded >= double(INT32_MIN) && rounded <= double(INT32_MAX) ? int64_t(rounded) : INT32_MIN;
    page = std::max<int64_t>(std::min<int64_t>(page, ZoomerBarUnits), 1);
    const double start = std::trunc((p - minimum) * scale);
    int64_t at = start >= double(INT64_MIN) && start <= double(INT64_MAX) ? int64_t(start) : 0;
    at = std::max<int64_t>(std::min<int64_t>(at, ZoomerBarUnits - page), 0);
    scrollBar->minimum = 0;
    scrollBar->maximum = Units;
    scrollBar->pageSize = int32_t(page);
    scrollBar->position = int32_t(at);
    scrollBar->ShowUsable(page < ZoomerBarUnits);
    scrollBar->Invalidate();
  }
  const bool unlocked = !IsLocked();
  if (zoomInButton != nullptr) zoomInButton->Enable(v - minimumVisibleSize > ZoomerCompareMargin && unlocked);
  const bool wider = range - v > ZoomerCompareMargin && unlocked;
  if (zoomOutButton != nullptr) zoomOutButton->Enable(wider);
  if (zoomDefaultButton != nullptr) zoomDefaultButton->Enable(wider);
  if (!notify) return;
  ExecuteOnChange();
  if (attachedView != nullptr) attachedView->Invalidate();
}

void YZoomer::DelegateZoom(YEvent<YEventArgs>& request, bool notify) {
  const double p = position.Get();
  const double v = visibleSize.Get();
  request.ExecuteImmediately(YEventArgs{nullptr, this, 0});
  position.Put(p + (v - visibleSize.Get()) / 2.0);
  UpdateScrollBar(notify);
}

void YZoomer::ZoomIn(bool notify, bool forced) {
  if (IsLocked() && !forced) return;
  if ((flags & DelegatedZoom) != 0) {
    DelegateZoom(onZoomInRequest, notify);
    return;
  }
  const double v = visibleSize.Get();
  position.Put(position.Get() + (0.5 - zoomFactor / 2.0) * v);
  visibleSize.Put(v * zoomFactor);
  UpdateScrollBar(notify);
}

void YZoomer::ZoomOut(bool notify, bool forced) {
  if (IsLocked() && !forced) return;
  if ((flags & DelegatedZoom) != 0) {
    DelegateZoom(onZoomOutRequest, notify);
    return;
  }
  const double v = visibleSize.Get();
  const double wider = v / zoomFactor;
  position.Put(position.Get() - (wider - v) / 2.0);
  visibleSize.Put(wider);
  UpdateScrollBar(notify);
}

void YZoomer::ZoomInAt(double x, bool notify, bool forced) {
  if (IsLocked() && !forced) return;
  if ((flags & DelegatedZoom) != 0) {
    onZoomInRequest.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    return;
  }
  position.Put(x + (position.Get() - x) * zoomFactor);
  visibleSize.Put(visibleSize.Get() * zoomFactor);
  UpdateScrollBar(notify);
}

void YZoomer::ZoomOutAt(double x, bool notify, bool forced) {
  if (IsLocked() && !forced) return;
  if ((flags & DelegatedZoom) != 0) {
    onZoomOutRequest.ExecuteImmediately(YEventArgs{nullptr, this, 0});
    return;
  }
  visibleSize.Put(visibleSize.Get() / zoomFactor);
  position.Put(x + (position.Get() - x) / zoomFactor);
  UpdateScrollBar(notify);
}

void YZoomer::ScrollBy(int32_t notches, bool notify) {
  if (scrollBar == nullptr) return;
  const int32_t direction = notches > 0 ? -1 : 1;
  for (int64_t i = 0; i < std::abs(int64_t(notches)); ++i)
    scrollBar->SetPosition(scrollBar->position + direction * scrollBar->GetScrollStep(), notify);
}

void YZoomer::OnScrollBarChanged(YEventArgs* /*args*/) {
  position.Put(double(scrollBar->position) / Units * GetRangeLength() + minimum);
  UpdateScrollBar(true);
}

void YZoomer::OnZoomInClicked(YButtonClickArgs* /*args*/) { ZoomIn(true, false); }
void YZoomer::OnZoomOutClicked(YButtonClickArgs* /*args*/) { ZoomOut(true, false); }

void YZoomer::OnZoomDefaultClicked(YButtonClickArgs* /*args*/) {
  if (IsLocked()) return;
  visibleSize.Put(GetRangeLength());
  position.Put(minimum);
  UpdateScrollBar(true);
}

// The button has switched the lock through the shared byte already.
void YZoomer::OnZoomLockClicked(YButtonClickArgs* /*args*/) { UpdateScrollBar(false); }

void YZoomer::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  bool vertical = true;
  if (node.HasAttribute(ZoomerKey("vertical"))) vertical = node.GetAttribute().GetBool();
  if (node.HasAttribute(ZoomerKey("mmin"))) minimum = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ZoomerKey("mmax"))) maximum = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ZoomerKey("minpagesize"))) minimumVisibleSize = node.GetAttribute().GetDouble();
  if (node.HasAttribute(ZoomerKey("pagesize"))) visibleSize.Put(node.GetAttribute().GetDouble());
  if (node.HasAttribute(ZoomerKey("position"))) position.Put(node.GetAttribute().GetDouble());
  if (scrollBar == nullptr) BuildChildren(!vertical, AllButtons);
  UpdateScrollBar(false);
}

void YZoomer::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(ZoomerKey("controlname"), YVariant(YString("Zoomer")));
  node.SetAttribute(ZoomerKey("control"),
                    YVariant(YString("Zoomer provides a simple way to zoom and move in an enlargeable view. ")));
  AddZoomerHelpItem(node, "<control><img icon=zoomin> Plus button</control> zooms-in.");
  AddZoomerHelpItem(node, "<control><img icon=zoomout> Minus button</control> zooms-out.");
  AddZoomerHelpItem(node,
                    "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, which "
                    "typically means full zoom-out.");
  AddZoomerHelpItem(node, "<control><img icon=lock> Lock button</control> locks the zoom ratio.");
}

bool YZoomer::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(ZoomerKey("mmin"), YVariant(minimum));
  node.SetAttribute(ZoomerKey("mmax"), YVariant(maximum));
  node.SetAttribute(ZoomerKey("pos"), YVariant(position.Get()));
  node.SetAttribute(ZoomerKey("pagesize"), YVariant(visibleSize.Get()));
  return true;
}

void YZoomer::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  const auto read = [&node](const char* key, double current) {
    return node.HasAttribute(ZoomerKey(key)) ? node.GetAttribute().GetDouble() : current;
  };
  visibleSize.Put(read("pagesize", visibleSize.Get()));
  position.Put(read("pos", position.Get()));
  maximum = read("mmax", maximum);
  minimum = read("mmin", minimum);
  UpdateScrollBar(false);
}
