#include "gui/controls/YSelectorList.h"

#include <algorithm>
#include <cmath>

#include "core/YVariant.h"
#include "graphics/YDrawer.h"
#include "graphics/YFrameStyle.h"
#include "graphics/YStyleBase.h"
#include "gui/YControlEvent.h"
#include "gui/controls/YListItem.h"
#include "gui/styles/YStyle.h"
#include "params/YValue.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

// Items read from a description: one line, centred both ways.
constexpr uint8_t ItemTextFlags = 24;
constexpr int32_t EmptyListSize = 16;
// The style metric that turns the selection fill into a gradient.
constexpr int32_t MetricSelectionGradient = 34;
// Fill alphas (of 256) of the current group's header, the others, and the
// hovered item.
constexpr int32_t CurrentHeaderAlpha = 140;
constexpr int32_t OtherHeaderAlpha = 100;
constexpr int32_t HoverAlpha = 30;

YHashedName SelectedKey() { return YHashedName(YString("selected")); }

uint8_t ScaleAlpha(uint8_t alpha, int32_t factor) { return uint8_t(((int32_t(alpha) + 1) * factor) >> 8); }

// The selection colour moved by the metric: a bright colour darker, a dark
// one brighter.
YColor AdjustSelectionColor(YColor color, int32_t metric) {
  const int32_t largest = std::max({int32_t(color.Red), int32_t(color.Green), int32_t(color.Blue)});
  auto scaled = [&](int32_t target) {
    auto channel = [&](uint8_t c) { return uint8_t(int32_t(c) * target / largest); };
    return YColor{channel(color.Blue), channel(color.Green), channel(color.Red), color.Alpha};
  };
  if (largest >= 128) {
    if (metric >= largest) return YColor{0, 0, 0, color.Alpha};
    return scaled(largest - metric);
  }
  const int32_t target = std::min(largest + metric, 255);
  if (largest == 0) return YColor{uint8_t(target), uint8_t(target), uint8_t(target), color.Alpha};
  return scaled(target);
}

YPoint CaptionSize(const YCaptionRef& caption, YDrawer& drawer) {
  YPoint size;
  if (const YCaption* shown = caption.Get()) shown->GetSize(caption, drawer, size.X, size.Y);
  return size;
}

void PaintCaption(const YCaptionRef& caption, YDrawer& drawer, const YRect& rect) {
  if (const YCaption* shown = caption.Get()) shown->Paint(caption, drawer, rect, nullptr, 255);
}

}  // namespace

YSelectorList::YSelectorList(YControl* parent, const YString& name, YValue* shownValue, bool ownsValue, bool fill)
    : YValueControl(parent, name, shownValue, ownsValue, nullptr, false) {
  controlType = LookSelector;
  Set(Flag::HoverHighlight);
  styleFlags = uint8_t(styleFlags & ~YStyle::StyleFlagOwnInversion);
  if (shownValue != nullptr && fill) FillFromValue(shownValue);
}

YControl* YSelectorList::MakeDescribed(YControl* parent) {
  return new YSelectorList(parent, YString(), nullptr, false, false);
}

// ---- items and selection ----

void YSelectorList::FillFromValue(YValue* source) {
  if (source == nullptr) return;
  const int32_t n = source->GetStepCount();
  for (int32_t i = 0; i < n; ++i) AddItem(YCaptionRef(source->IndexToText(i), ItemTextFlags));
  selected.Put(n >= 2 ? int32_t(std::nearbyint(double(n - 1) * source->GetNormalized())) : 0);
}

void YSelectorList::AddItem(const YCaptionRef& caption) {
  auto item = std::make_unique<Item>();
  item->Caption = caption.IsEmpty() ? YCaptionRef(YString(), ItemTextFlags) : caption;
  item->Caption.Edit().BlockAlignment = 0;
  items.push_back(std::move(item));
}

void YSelectorList::AddHeader(const YCaptionRef& caption, int32_t firstItem) {
  auto header = std::make_unique<Header>();
  header->Tab.Caption = caption.IsEmpty() ? YCaptionRef(YString(), ItemTextFlags) : caption;
  header->FirstItem = firstItem;
  headers.push_back(std::move(header));
}

int32_t YSelectorList::ClampIndex(int32_t index) const {
  if (items.empty()) return 0;
  return std::clamp(index, 0, GetItemCount() - 1);
}

int32_t YSelectorList::IndexFromValue() const {
  if (value == nullptr) return selected.Get();
  const int32_t n = value->GetStepCount();
  if (n < 2) return 0;
  // Halves go to the even neighbour (the default rounding mode).
  return int32_t(std::nearbyint(double(n - 1) * value->GetNormalized()));
}

void YSelectorList::ApplySelection() {
  if ((options & OptionNoClamp) == 0) selected.Put(ClampIndex(selected.Get()));
  if (value != nullptr) value->SetIndex(selected.Get());
  UpdateLayout();
}

void YSelectorList::SetSelectedLink(const YLinkedValue<int32_t>& index, bool notify) {
  if (!selected.Assign(index)) return;
  ApplySelection();
  if (notify) PostControlChange();
}

int32_t YSelectorList::ItemAt(YPoint point) const {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->Rect.Contains(point.X, point.Y)) return int32_t(i);
  }
  return -1;
}

int32_t YSelectorList::GroupEnd(size_t header) const {
  return header + 1 < headers.size() ? headers[header + 1]->FirstItem - 1 : GetItemCount() - 1;
}

void YSelectorList::SetValue(YValue* newValue, bool owned) {
  items.clear();
  hoverIndex = -1;
  if ((valueFlags & FlagOwnsValue) != 0 && newValue != value) delete value;
  value = newValue;
  valueFlags = uint8_t(owned ? valueFlags | FlagOwnsValue : valueFlags & ~FlagOwnsValue);
  if (value != nullptr) FillFromValue(value);
  UpdateLayout();
}

// ---- description and state ----

void YSelectorList::LoadDescription(const YXmlNode& node) {
  // The value control's "value" and "maxvalue" are not read here.
  YCaptionControl::LoadDescription(node);
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!(child->GetName() == YString("item"))) continue;
    YCaptionRef caption(child->GetValue().ToString(), ItemTextFlags);
    AddItem(caption);
  }
}

bool YSelectorList::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(SelectedKey(), YVariant(int32_t(selected.Get())));
  return true;
}

void YSelectorList::LoadState(const YXmlNode& node) {
  if (!node.HasAttribute(SelectedKey())) {
    YValueControl::LoadState(node);
    return;
  }
  const int32_t stored = int32_t(node.GetAttribute().GetInt());
  YControl::LoadState(node);
  const int32_t index = ClampIndex(stored);
  if (index == selected.Get()) return;
  selected.Put(index);
  ApplySelection();
}

// ---- value, geometry ----

void YSelectorList::Refresh(const YRect* rect) {
  Invalidate(rect);
  UpdateValueText();
  if (value == nullptr) return;
  const int32_t index = IndexFromValue();
  if (index == selected.Get()) return;
  selected.Put(index);
  ApplySelection();
}

void YSelectorList::UpdateRectangles() {
  Refresh();
  YValueControl::UpdateRectangles();
  if (items.empty()) return;
  const bool grid = (options & OptionGrid) != 0;
  YRect area = clientRect;
  int32_t first = 0;
  int32_t last = GetItemCount() - 1;
  if (HasGroups()) {
    if (selected.Get() != groupForIndex) {
      for (size_t h = 0; h < headers.size(); ++h) {
        if (selected.Get() >= headers[h]->FirstItem && selected.Get() <= GroupEnd(h)) currentGroup = int32_t(h);
      }
      groupForIndex = selected.Get();
    }
    currentGroup = std::clamp(currentGroup, 0, int32_t(headers.size()) - 1);
    for (auto& item : items) item->Rect = YRect::Empty();
    YStyleBase* windowStyle = GetStyle();
    const int32_t padding = windowStyle != nullptr ? windowStyle->ScaleX(headerPadding) : headerPadding;
    YListMeasuringDrawer measuring(this);
    for (int32_t h = 0; h <= currentGroup; ++h) {
      const YPoint size = CaptionSize(headers[h]->Tab.Caption, measuring.Get());
      YRect& tab = headers[h]->Tab.Rect;
      if (grid) {
        tab = YRect{area.Left, area.Top, area.Right, area.Top + size.Y + padding - 1};
        area.Top = tab.Bottom + 1;
      } else {
        tab = YRect{area.Left, area.Top, area.Left + size.X + padding - 1, area.Bottom};
        area.Left = tab.Right + 1;
      }
    }
    for (int32_t h = int32_t(headers.size()) - 1; h > currentGroup; --h) {
      const YPoint size = CaptionSize(headers[h]->Tab.Caption, measuring.Get());
      YRect& tab = headers[h]->Tab.Rect;
      if (grid) {
        tab = YRect{area.Left, area.Bottom - size.Y - padding + 1, area.Right, area.Bottom};
        area.Bottom = tab.Top - 1;
      } else {
        tab = YRect{area.Right - size.X - padding + 1, area.Top, area.Right, area.Bottom};
        area.Right = tab.Left - 1;
      }
    }
    first = std::clamp(headers[currentGroup]->FirstItem, 0, GetItemCount());
    last = std::min(GroupEnd(currentGroup), GetItemCount() - 1);
  }
  const int32_t shown = last - first + 1;
  if (shown <= 0) return;
  const int64_t h = grid ? std::max(1, columnCount) : shown;
  const int64_t m = (shown + h - 1) / h;
  const int64_t width = area.GetWidth();
  const int64_t height = area.GetHeight();
  for (int32_t k = 0; k < shown; ++k) {
    const int64_t column = k % h;
    const int64_t row = k / h;
    items[first + k]->Rect = YRect{int32_t(area.Left + width * column / h), int32_t(area.Top + height * row / m),
                                   int32_t(area.Left - 1 + width * (column + 1) / h),
                                   int32_t(area.Top - 1 + height * (row + 1) / m)};
  }
}

YPoint YSelectorList::MeasureItems(YDrawer& drawer, int32_t first, int32_t last) const {
  YPoint cell;
  for (int32_t i = first; i <= last && i < GetItemCount(); ++i) {
    const YPoint size = CaptionSize(items[i]->Caption, drawer);
    cell.X = std::max(cell.X, size.X);
    cell.Y = std::max(cell.Y, size.Y);
  }
  cell.X += itemPadding;
  cell.Y += itemPadding;
  const int32_t n = std::max(0, last - first + 1);
  if ((options & OptionGrid) != 0) {
    const int32_t columns = std::max(1, columnCount);
    return YPoint{cell.X * columns, cell.Y * ((n + columns - 1) / columns)};
  }
  return YPoint{cell.X * n, cell.Y};
}

void YSelectorList::GetMinimalContentSize(int32_t& width, int32_t& height) {
  if (items.empty()) {
    YStyleBase* windowStyle = GetStyle();
    width = windowStyle != nullptr ? windowStyle->ScaleX(EmptyListSize) : EmptyListSize;
    height = windowStyle != nullptr ? windowStyle->ScaleY(EmptyListSize) : EmptyListSize;
    return;
  }
  YListMeasuringDrawer measuring(this);
  YDrawer& drawer = measuring.Get();
  if (!HasGroups()) {
    const YPoint size = MeasureItems(drawer, 0, GetItemCount() - 1);
    width = size.X;
    height = size.Y;
    return;
  }
  const bool grid = (options & OptionGrid) != 0;
  YStyleBase* windowStyle = GetStyle();
  const int32_t padding = windowStyle != nullptr ? windowStyle->ScaleX(headerPadding) : headerPadding;
  YPoint tabs;
  YPoint cells;
  for (size_t h = 0; h < headers.size(); ++h) {
    const YPoint size = CaptionSize(headers[h]->Tab.Caption, drawer);
    if (grid) {
      tabs.Y += size.Y + padding;
      tabs.X = std::max(tabs.X, size.X + padding);
    } else {
      tabs.X += size.X + padding;
      tabs.Y = std::max(tabs.Y, size.Y + padding);
    }
    const YPoint group = MeasureItems(drawer, headers[h]->FirstItem, GroupEnd(h));
    cells.X = std::max(cells.X, group.X);
    cells.Y = std::max(cells.Y, group.Y);
  }
  if (grid) {
    width = std::max(cells.X, tabs.X);
    height = cells.Y + tabs.Y;
  } else {
    width = cells.X + tabs.X;
    height = std::max(cells.Y, tabs.Y);
  }
}

int32_t YSelectorList::GetResizeFlags() { return (options & OptionGrid) != 0 ? 3 : YControl::GetResizeFlags(); }

// ---- painting ----

void YSelectorList::PaintContent(YDrawer& drawer) {
  if (HasGroups()) {
    const YColor tone = ContrastColor(GetStyleColor(1));
    for (size_t h = 0; h < headers.size(); ++h) {
      const Item& tab = headers[h]->Tab;
      if (tab.Rect.IsEmpty()) continue;
      const YRect inset{tab.Rect.Left + 1, tab.Rect.Top + 1, tab.Rect.Right - 1, tab.Rect.Bottom - 1};
      drawer.Rectangle(inset, tone, BlendAlphaBlend);
      const int32_t alpha = int32_t(h) == currentGroup ? CurrentHeaderAlpha : OtherHeaderAlpha;
      drawer.FillRectangle(inset, tone.WithAlpha(ScaleAlpha(tone.Alpha, alpha)), BlendAlphaBlend);
      PaintCaption(tab.Caption, drawer, tab.Rect);
    }
  }
  YStyleBase* windowStyle = GetStyle();
  const YColor selection = windowStyle != nullptr
                               ? windowStyle->ResolveColor(GetColorizeColor(), this, CurrentVisualState())
                               : GetColorizeColor();
  const int32_t gradient = windowStyle != nullptr ? windowStyle->GetMetric(MetricSelectionGradient) : 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = *items[i];
    if (item.Rect.IsEmpty()) continue;
    if (int32_t(i) == selected.Get()) {
      if (gradient != 0) {
        drawer.FillRectangleGradient(item.Rect, selection, AdjustSelectionColor(selection, gradient), GradientDown,
                                     BlendAlphaBlend);
      } else {
        drawer.FillRectangle(item.Rect, selection, BlendAlphaBlend);
      }
      if (frameType != 0) {
        YFrameStyle frame;
        frame.Rect = item.Rect;
        frame.FrameType = frameType;
        frame.LineWidth = windowStyle != nullptr ? windowStyle->ScaleX(frameLineWidth) : frameLineWidth;
        frame.LineColor = selection;
        frame.FillColor = YColor{};
        frame.SecondFillColor = YColor{};
        drawer.PaintFrame(frame);
      }
    } else if (int32_t(i) == hoverIndex) {
      drawer.FillRectangle(item.Rect, selection.WithAlpha(ScaleAlpha(selection.Alpha, HoverAlpha)), BlendAlphaBlend);
    }
    PaintCaption(item.Caption, drawer, item.Rect);
  }
}

// ---- input ----

void YSelectorList::UpdateHover(YPoint point) {
  const int32_t hit = ItemAt(point);
  if (hit == hoverIndex) return;
  hoverIndex = hit;
  Invalidate();
}

int32_t YSelectorList::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown: {
      if (!clientRect.Contains(point.X, point.Y)) break;
      const int32_t hit = ItemAt(point);
      if (hit >= 0) {
        SelectIndex(hit, true);
      } else if (HasGroups()) {
        for (size_t h = 0; h < headers.size(); ++h) {
          if (!headers[h]->Tab.Rect.Contains(point.X, point.Y)) continue;
          currentGroup = int32_t(h);
          UpdateLayout();
          break;
        }
      }
      UpdateHover(point);
      return 1;
    }
    case YControlEvent::MouseMove:
      UpdateHover(point);
      break;
    case YControlEvent::MouseLeave:
      if (hoverIndex != -1) {
        hoverIndex = -1;
        Invalidate();
      }
      break;
    case YControlEvent::RightButtonUp:
      if (ResetToDefault(event)) SelectIndex(IndexFromValue(), true);
      return 1;
    case YControlEvent::KeyDown:
      if (event->Key == YControlEvent::KeyArrowRight) {
        if (selected.Get() < GetItemCount() - 1) SelectIndex(selected.Get() + 1, true);
        return 1;
      }
      if (event->Key == YControlEvent::KeyArrowLeft) {
        if (selected.Get() > 0) SelectIndex(selected.Get() - 1, true);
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
