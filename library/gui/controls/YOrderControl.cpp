#include "gui/controls/YOrderControl.h"

#include <algorithm>

#include "core/YColorConversion.h"
#include "core/YLocker.h"
#include "graphics/YDrawer.h"
#include "graphics/YFrameStyle.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YListItem.h"
#include "params/YParameter.h"
#include "params/YValue.h"

namespace {

constexpr int32_t OrderTypeDisplay = 5;
constexpr int32_t OrderLastMouseOrKeyEvent = 14;
// The selected box's frame: 4 pixels, its colour's value moved by 60.
constexpr int32_t OrderFrameLineWidth = 4;
constexpr int32_t OrderFrameValueShift = 60;
constexpr int32_t OrderFrameValueMiddle = 128;
// Minimal size: three times 4 around a caption, 8 between boxes.
constexpr int32_t OrderCaptionPad = 4;
constexpr int32_t OrderBoxGap = 8;

}  // namespace

// ---- the permutation record ----

void SetItemCount(YItemOrder& record, int32_t count) {
  YOptionalLocker hold(record.lock);
  record.count = std::clamp(count, 0, YItemOrder::MaxCount);
  record.index = 0;
  DecodeOrder(record);
}

void DecodeOrder(YItemOrder& record) {
  YOptionalLocker hold(record.lock);
  const int32_t n = record.count;
  if (n <= 0) return;
  int32_t left[YItemOrder::MaxCount];
  for (int32_t i = 0; i < n; ++i) left[i] = i;
  // A negative index reads as its unsigned digits: every index is accepted.
  uint32_t d = uint32_t(record.index);
  int32_t remaining = n;
  for (int32_t p = 0; p < n - 1; ++p) {
    const int32_t r = n - p;
    const int32_t k = int32_t(d % uint32_t(r));
    record.order[p] = left[k];
    std::copy(left + k + 1, left + remaining, left + k);
    --remaining;
    d /= uint32_t(r);
  }
  record.order[n - 1] = left[0];
}

void EncodeOrder(YItemOrder& record) {
  YOptionalLocker hold(record.lock);
  const int32_t n = record.count;
  if (n <= 0) return;
  int32_t left[YItemOrder::MaxCount];
  int32_t digits[YItemOrder::MaxCount];
  for (int32_t i = 0; i < n; ++i) left[i] = i;
  int32_t remaining = n;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t* found = std::find(left, left + remaining, record.order[p]);
    if (found == left + remaining) {
      digits[p] = n - p;
      continue;
    }
    const int32_t k = int32_t(found - left);
    digits[p] = k;
    std::copy(left + k + 1, left + remaining, left + k);
    --remaining;
  }
  // 12! - 1 fits: the sum stays below 2^31 for valid orders; an order with
  // entries out of place is held to the int32 range.
  int64_t a = 0;
  for (int32_t p = n - 2; p >= 0; --p) a = a * (n - p) + digits[p];
  record.index = int32_t(std::clamp<int64_t>(a, 0, INT32_MAX));
}

void MoveEntry(YItemOrder& record, int32_t from, int32_t to) {
  YOptionalLocker hold(record.lock);
  const int32_t n = record.count;
  if (from < 0 || from >= n || to < 0 || to >= n) return;
  const int32_t moved = record.order[from];
  if (from < to) {
    std::copy(record.order + from + 1, record.order + to + 1, record.order + from);
  } else if (to < from) {
    std::copy_backward(record.order + to, record.order + from, record.order + from + 1);
  }
  record.order[to] = moved;
  EncodeOrder(record);
}

double OrderIndexToNormalized(int32_t index) {
  return std::clamp(double(index) / double(YItemOrder::IndexScale), 0.0, 1.0);
}

int32_t OrderIndexFromNormalized(double normalized) {
  const double scaled = normalized * double(YItemOrder::IndexScale) + 0.5;
  if (!(scaled >= 0.0)) return 0;
  return scaled >= double(INT32_MAX) ? INT32_MAX : int32_t(scaled);
}

// ---- the control ----

YOrderControl::YOrderControl(YControl* parent, const YString& name, YValue* bound)
    : YValueControl(parent, name, nullptr, false, nullptr, false), boundValue(bound) {
  controlType = OrderTypeDisplay;
}

YOrderControl::~YOrderControl() {
  for (YOrderItem* item : items) delete item;
  items.Clear();
}

bool YOrderControl::AddItem(const YCaptionRef& itemCaption, YColor color) {
  if (items.GetCount() >= YItemOrder::MaxCount) return false;
  auto* item = new YOrderItem;
  // A shared copy (made unique by Edit), centred in its box; without a
  // caption the item's own starts from the caption defaults.
  item->caption = itemCaption;
  item->caption.Edit().BlockAlignment = 0;
  item->color = color;
  items.Add(item);
  if (order == &ownOrder) {
    const int32_t index = ownOrder.index;
    SetItemCount(ownOrder, items.GetCount());
    ownOrder.index = index;
    DecodeOrder(ownOrder);
  }
  return true;
}

void YOrderControl::UpdateFromParameter() {
  if (boundValue == nullptr) return;
  {
    YOptionalLocker hold(order->lock);
    order->index = OrderIndexFromNormalized(boundValue->GetNormalized());
  }
  DecodeOrder(*order);
}

void YOrderControl::SetSelectedPosition(const YLinkedValue<int32_t>& position, bool notify) {
  if (!selectedPosition.Assign(position)) return;
  const int32_t last = std::max(0, items.GetCount() - 1);
  const int32_t clamped = std::clamp(selectedPosition.Get(), 0, last);
  if (clamped != selectedPosition.Get()) selectedPosition.Put(clamped);
  if (root != nullptr && root->Has(Flag::LaidOut) && Has(Flag::Visible)) {
    Invalidate();
    if (!IsRoot()) UpdateRectangles();
  }
  if (notify) PostControlChange();
}

bool YOrderControl::IsItemEnabled(int32_t position) {
  if (position < 0 || position >= YItemOrder::MaxCount) return true;
  const int32_t item = order->order[position];
  if (item < 0 || item >= enableParameters.GetCount()) return true;
  YParameterBase* parameter = enableParameters[item];
  return parameter == nullptr || parameter->GetNormalized() >= 0.5;
}

bool YOrderControl::SetItemEnabled(int32_t position, bool enabled) {
  if (position < 0 || position >= YItemOrder::MaxCount) return false;
  const int32_t item = order->order[position];
  if (item < 0 || item >= enableParameters.GetCount()) return false;
  YParameterBase* parameter = enableParameters[item];
  if (parameter == nullptr) return true;
  if ((parameter->GetNormalized() >= 0.5) == enabled) return false;
  parameter->SetNormalized(enabled ? 1.0 : 0.0);
  parameter->SendChange(true, false, true);
  if (onEnableToggled) onEnableToggled();
  return true;
}

int32_t YOrderControl::FindPosition(YPoint point) const {
  const bool vertical = (layoutOptions & OptionVertical) != 0;
  const int32_t coordinate = Along(point);
  const int32_t n = std::min(order->count > 0 ? order->count : items.GetCount(), YItemOrder::MaxCount);
  for (int32_t p = 0; p < n; ++p) {
    const int32_t item = order->order[p];
    if (!ValidItem(item)) continue;
    const YRect& r = items[item]->rect;
    const int32_t lead = vertical ? r.Top : r.Left;
    const int32_t trail = vertical ? r.Bottom : r.Right;
    if (lead <= coordinate && coordinate <= trail) return p;
  }
  return -1;
}

void YOrderControl::LayOutItems() {
  UpdateFromParameter();
  const int32_t count = std::min(items.GetCount(), YItemOrder::MaxCount);
  if (count == 0) return;
  const bool vertical = (layoutOptions & OptionVertical) != 0;
  YStyleBase* windowStyle = GetStyle();
  const int32_t gap = windowStyle != nullptr ? (vertical ? windowStyle->ScaleY(spacing) : windowStyle->ScaleX(spacing))
                                             : spacing;
  const int64_t length = vertical ? clientRect.GetHeight() : clientRect.GetWidth();
  int64_t free = length - int64_t(count - 1) * gap;
  int64_t at = vertical ? clientRect.Top : clientRect.Left;
  for (int32_t k = 0; k < count; ++k) {
    const int64_t t = free / (count - k);
    const int32_t item = order->order[k];
    if (ValidItem(item)) {
      YRect& r = items[item]->rect;
      r = clientRect;
      if (vertical) {
        r.Top = int32_t(at);
        r.Bottom = int32_t(at + t - 1);
      } else {
        r.Left = int32_t(at);
        r.Right = int32_t(at + t - 1);
      }
    }
    at += t + gap;
    free -= t;
  }
}

void YOrderControl::PaintContent(YDrawer& drawer) {
  LayOutItems();
  const int32_t count = std::min(items.GetCount(), YItemOrder::MaxCount);
  const int32_t selected = selectedPosition.Get();
  for (int32_t p = 0; p < count; ++p) {
    const int32_t item = order->order[p];
    if (p == selected || !ValidItem(item) || items[item]->rect.IsEmpty()) continue;
    PaintItem(drawer, p, item, items[item]->rect, false);
  }
  if (selected < 0 || selected >= count) return;
  const int32_t item = order->order[selected];
  if (!ValidItem(item) || items[item]->rect.IsEmpty()) return;
  YRect r = items[item]->rect;
  if (IsDragging()) {
    const bool vertical = (layoutOptions & OptionVertical) != 0;
    int32_t& lead = vertical ? r.Top : r.Left;
    int32_t& trail = vertical ? r.Bottom : r.Right;
    const int32_t clientLead = vertical ? clientRect.Top : clientRect.Left;
    const int32_t clientTrail = vertical ? clientRect.Bottom : clientRect.Right;
    trail = trail + (dragPosition - lead) + 1;
    lead = dragPosition;
    if (trail > clientTrail) {
      lead -= trail - clientTrail;
      trail = clientTrail;
    }
    if (lead < clientLead) {
      trail += clientLead - lead;
      lead = clientLead;
    }
  }
  PaintItem(drawer, selected, item, r, true);
}

void YOrderControl::PaintItem(YDrawer& drawer, int32_t position, int32_t itemIndex, YRect rect, bool highlighted) {
  if (!ValidItem(itemIndex)) return;
  YOrderItem& item = *items[itemIndex];
  const bool enabled = IsItemEnabled(position);
  YColor color = item.color;
  if (color.Red == color.Green && color.Green == color.Blue) {
    YStyleBase* windowStyle = GetStyle();
    color = windowStyle != nullptr ? windowStyle->GetColor(1, this, CurrentVisualState()) : drawer.GetColor(1);
  }
  const int32_t alpha = enabled ? color.Alpha : (color.Alpha * DisabledAlpha + DisabledAlpha) / 256;
  const bool wasHot = Has(Flag::Hot);
  Set(Flag::Hot);
  const int32_t background = backgroundAlpha[highlighted ? 1 : 0];
  drawer.FillRectangle(rect, color.WithAlpha(uint8_t((alpha + 1) * background / 256)), BlendAlphaBlend);
  if (highlighted && (layoutOptions & OptionFrameSelected) != 0) {
    uint8_t hue = 0;
    uint8_t saturation = 0;
    uint8_t brightness = 0;
    RgbToHsv(color, hue, saturation, brightness);
    YColor frameColor = color.WithAlpha(uint8_t(alpha));
    const int32_t v = brightness >= OrderFrameValueMiddle ? brightness - OrderFrameValueShift
                                                          : brightness + OrderFrameValueShift;
    HsvToRgb(frameColor, hue, saturation, uint8_t(v));
    YFrameStyle frame;
    frame.Rect = rect;
    frame.FrameType = 1;
    frame.CornerSize = 0;
    frame.LineWidth = drawer.ScaleX(OrderFrameLineWidth);
    frame.LineColor = frameColor;
    frame.FillColor = YColor{};
    frame.SecondFillColor = YColor{};
    drawer.PaintFrame(frame);
  }
  YCaption& shown = item.caption.Edit();
  const uint8_t opacity = enabled ? 255 : uint8_t(DisabledAlpha);
  shown.TextOpacity = opacity;
  shown.ImageOpacity = opacity;
  shown.Paint(item.caption, drawer, rect, nullptr, 255);
  if (!wasHot) Clear(Flag::Hot);
}

void YOrderControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
  const int32_t count = items.GetCount();
  YStyleBase* windowStyle = GetStyle();
  const auto sx = [&](int32_t v) { return windowStyle != nullptr ? windowStyle->ScaleX(v) : v; };
  const auto sy = [&](int32_t v) { return windowStyle != nullptr ? windowStyle->ScaleY(v) : v; };
  int32_t w = 0;
  int32_t h = 0;
  if (count > 0) {
    YListMeasuringDrawer measuring(this);
    for (YOrderItem* item : items) {
      if (const YCaption* caption = item->caption.Get()) {
        int32_t cw = 0;
        int32_t ch = 0;
        caption->GetSize(item->caption, measuring.Get(), cw, ch);
        w = std::max(w, cw);
        h = std::max(h, ch);
      }
    }
  }
  const int32_t pad = 3 * sx(OrderCaptionPad);
  const int32_t gapX = sx(OrderBoxGap);
  const int32_t gapY = sy(OrderBoxGap);
  if ((layoutOptions & OptionVertical) == 0) {
    width = count * (w + pad) + std::max(0, count - 1) * gapX;
    height = h + pad + gapY;
  } else {
    width = w + pad + gapX;
    height = count * (h + pad) + std::max(0, count - 1) * gapY;
  }
}

void YOrderControl::UpdateRectangles() {
  YControl::UpdateRectangles();
  Refresh();
}

void YOrderControl::EndItemDrag() {
  grabOffset = 0;
  dragPosition = -1;
}

int32_t YOrderControl::OnEvent(YControlEvent* event) {
  if (event->Type > OrderLastMouseOrKeyEvent) return YControl::OnEvent(event);
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  const bool inside = clientRect.Contains(point.X, point.Y);
  switch (event->Type) {
    case YControlEvent::LeftButtonUp:
      EndItemDrag();
      Invalidate();
      break;
    case YControlEvent::LeftDoubleClick:
      if (inside) {
        const int32_t p = FindPosition(point);
        if (p >= 0 && SetItemEnabled(p, !IsItemEnabled(p))) {
          EndItemDrag();
          PostControlChange();
          Invalidate();
          return 1;
        }
      }
      [[fallthrough]];
    case YControlEvent::LeftButtonDown: {
      const int32_t p = inside ? FindPosition(point) : -1;
      if (p < 0) break;
      SetSelectedPosition(p, true);
      if (!IsDragging()) {
        const int32_t lead = Leading(items[order->order[p]]->rect);
        dragPosition = lead;
        grabOffset = lead - Along(point);
      }
      return 1;
    }
    case YControlEvent::MouseMove: {
      if (!Has(Flag::LeftPressed) || !IsDragging()) return 1;
      dragPosition = Along(point) + grabOffset;
      const int32_t p = FindPosition(point);
      const int32_t s = selectedPosition.Get();
      if (p >= 0 && p != s) {
        MoveEntry(*order, s, p);
        SetSelectedPosition(p, false);
        if (boundValue != nullptr) boundValue->SetNormalized(OrderIndexToNormalized(order->index));
        OrderChanged.ExecuteImmediately(YEventArgs{nullptr, this, 0});
      }
      Invalidate();
      return 1;
    }
    case YControlEvent::KeyDown:
      if (event->Key == YControlEvent::KeyArrowRight) {
        const int32_t s = selectedPosition.Get();
        if (s + 1 < items.GetCount()) SetSelectedPosition(s + 1, true);
        return 1;
      }
      if (event->Key == YControlEvent::KeyArrowLeft) {
        const int32_t s = selectedPosition.Get();
        if (s > 0) SetSelectedPosition(s - 1, true);
        return 1;
      }
      break;
    case YControlEvent::KeyUp:
      if (event->Key == YControlEvent::KeyArrowRight || event->Key == YControlEvent::KeyArrowLeft) return 1;
      break;
    default:
      break;
  }
  return YControl::OnEvent(event);
}
