// The menu bar and its titles.

#include "gui/controls/YMenuBar.h"

#include <algorithm>

#include "core/YException.h"
#include "core/YFormat.h"
#include "graphics/YClipGuard.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/controls/YListItem.h"
#include "gui/controls/YPopupMenu.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t MetricMenuBarLeftSize = 15;
constexpr int32_t MetricMenuBarRightSize = 16;
constexpr int32_t MetricMenuBarOverlapSize = 17;
constexpr int32_t BarKeyEnter = 13;

}  // namespace

// The title's mark in its menu's tagged slots: going with the menu, it
// clears the title's pointer.
class YMenuBarItemLink {
 public:
  explicit YMenuBarItemLink(YMenuBarItem* title) : Title(title) {}
  YMenuBarItemLink(const YMenuBarItemLink&) = delete;
  YMenuBarItemLink& operator=(const YMenuBarItemLink&) = delete;
  ~YMenuBarItemLink() {
    if (Title != nullptr) Title->popupMenu = nullptr;
  }
  YMenuBarItem* Title;
};

YMenuBarItem::YMenuBarItem(YCaptionRef itemCaption, YPopupMenu* menu, bool ownsMenu, bool enabled)
    : caption(std::move(itemCaption)), popupMenu(menu) {
  if (menu != nullptr) {
    // From slot 5 upward, wrapping, to the first free slot; at most one round.
    int32_t found = -1;
    for (int32_t probe = 0; probe < YControl::TagSlotCount && found < 0; ++probe) {
      const int32_t index = (FirstLinkSlot + probe) % YControl::TagSlotCount;
      const uint32_t tag = menu->tagSlots[index].Tag;
      if (tag == YControlTagSlot::Free || tag == YControlTagSlot::Freed) found = index;
    }
    if (found < 0) ThrowException(YFormat::FromLiteral("No free tag slot."));
    menu->tagSlots[found] = YControlTagSlot{LinkTag, YControlTagSlot::Owned, new YMenuBarItemLink(this),
                                            [](void* p) { delete static_cast<YMenuBarItemLink*>(p); }};
  }
  flags = uint8_t((ownsMenu ? OwnsMenu : 0) | (enabled ? Enabled : 0));
}

YMenuBarItem::~YMenuBarItem() {
  if (popupMenu == nullptr) return;
  if ((flags & OwnsMenu) != 0) {
    // Its link clears popupMenu on the way.
    delete popupMenu;
    return;
  }
  // A borrowed menu outlives the title: its link must not point at it.
  for (YControlTagSlot& slot : popupMenu->tagSlots) {
    if (slot.Tag != LinkTag || static_cast<YMenuBarItemLink*>(slot.Object)->Title != this) continue;
    delete static_cast<YMenuBarItemLink*>(slot.Object);
    slot = YControlTagSlot{};
    slot.Tag = YControlTagSlot::Freed;
  }
  popupMenu = nullptr;
}

// ---- the bar ----

YMenuBar::YMenuBar(YControl* parent, const YString& name) : YControl(parent, name) {}

YMenuBar::~YMenuBar() {
  for (YMenuBarItem* title : titles) delete title;
  titles.Clear();
}

int32_t YMenuBar::AddTitle(YMenuBarItem* title) { return titles.Add(title); }

void YMenuBar::GetMetrics(int32_t& left, int32_t& right, int32_t& overlap) {
  YStyleBase* barStyle = GetStyle();
  left = barStyle != nullptr ? barStyle->GetMetric(MetricMenuBarLeftSize) : 0;
  right = barStyle != nullptr ? barStyle->GetMetric(MetricMenuBarRightSize) : 0;
  overlap = barStyle != nullptr ? barStyle->GetMetric(MetricMenuBarOverlapSize) : 0;
}

void YMenuBar::MeasureTitles(int32_t clientHeight) {
  if (titles.GetCount() == 0) return;
  YListMeasuringDrawer drawer(this);
  for (YMenuBarItem* title : titles) {
    if (title->caption.Get() == nullptr) continue;
    YCaption& caption = title->caption.Edit();
    caption.BlockAlignment = 0;
    caption.GetSize(title->caption, drawer.Get(), title->width, title->height);
    if (title->height < clientHeight && caption.CanWrap(nullptr)) {
      title->width = std::max(title->width, caption.GetWidthForHeight(title->caption, drawer.Get(), clientHeight));
      title->height = clientHeight;
    }
  }
}

void YMenuBar::GetMinimalContentSize(int32_t& width, int32_t& height) {
  width = 0;
  height = 0;
  if (titles.GetCount() == 0) return;
  MeasureTitles(height);
  int32_t left = 0;
  int32_t right = 0;
  int32_t overlap = 0;
  GetMetrics(left, right, overlap);
  for (YMenuBarItem* title : titles) {
    width += left + right + title->width;
    height = std::max(height, title->height);
  }
  width -= (titles.GetCount() - 1) * overlap;
}

void YMenuBar::UpdateRectangles() {
  YControl::UpdateRectangles();
  MeasureTitles(clientRect.Bottom - clientRect.Top + 1);
}

YRect YMenuBar::GetTitleRect(int32_t index) {
  if (index < 0 || index >= titles.GetCount()) return YRect::Empty();
  int32_t left = 0;
  int32_t right = 0;
  int32_t overlap = 0;
  GetMetrics(left, right, overlap);
  int32_t x = clientRect.Left;
  for (int32_t i = 0; i < index; ++i) x += left + right + titles[i]->width - overlap;
  return YRect{x, clientRect.Top, x + left + right + titles[index]->width - 1, clientRect.Bottom};
}

int32_t YMenuBar::HitTest(YPoint point, bool byX) {
  for (int32_t i = 0; i < titles.GetCount(); ++i) {
    const YRect span = GetTitleRect(i);
    if (point.X < span.Left || point.X > span.Right) continue;
    if (!byX && (point.Y < span.Top || point.Y > span.Bottom)) continue;
    return i;
  }
  return -1;
}

// ---- painting ----

void YMenuBar::PaintContent(YDrawer& drawer) {
  YStyleBase* barStyle = GetStyle();
  int32_t left = 0;
  int32_t right = 0;
  int32_t overlap = 0;
  GetMetrics(left, right, overlap);
  uint8_t visual = 0;
  GetVisualState(visual);
  const int32_t count = titles.GetCount();
  for (int32_t pass = 0; pass <= count; ++pass) {
    // Every other title first, the current one last.
    const int32_t i = pass < count ? pass : currentTitle;
    if (pass < count && i == currentTitle) continue;
    if (i < 0 || i >= count) continue;
    const YRect span = GetTitleRect(i);
    const YRect current = drawer.GetClipRect();
    const YRect clip{std::max(span.Left, current.Left), std::max(span.Top, current.Top),
                     std::min(span.Right, current.Right), std::min(span.Bottom, current.Bottom)};
    if (clip.IsEmpty()) continue;
    YClipGuard guard(drawer, clip, false);
    if (barStyle != nullptr) barStyle->PaintMenuBarItem(this, drawer, span, i == currentTitle, titles[i]->IsEnabled());
    YRect inner = span;
    inner.Left += left;
    inner.Right -= right;
    PaintTitle(drawer, i, inner, visual);
  }
}

void YMenuBar::PaintTitle(YDrawer& drawer, int32_t index, const YRect& rect, uint8_t visual) {
  const YCaption* caption = titles[index]->caption.Get();
  if (caption == nullptr) return;
  const uint8_t saved = drawer.GetState();
  drawer.SetState(visual);
  caption->Paint(titles[index]->caption, drawer, rect, nullptr, 255);
  drawer.SetState(saved);
}

// ---- menus ----

void YMenuBar::SelectTitle(int32_t index) {
  if (!(index == currentTitle && menuMode)) {
    if (currentTitle >= 0 && currentTitle < titles.GetCount()) {
      YMenuBarItem* open = titles[currentTitle];
      if (open->IsEnabled() && open->popupMenu != nullptr) {
        YPopupMenu* menu = open->popupMenu;
        for (YPopupMenu* below = menu; below != nullptr;) {
          YPopupMenu* next = below->childMenu;
          below->childMenu = nullptr;
          if (below->Has(Flag::Visible)) below->OnCloseWindow();
          below = next;
        }
        Clear(Flag::InputWhileInactive);
      }
    }
  }
  if (index != currentTitle) {
    currentTitle = index;
    Invalidate();
    PostControlChange();
  }
  OpenTitlePopup(index);
}

void YMenuBar::OpenTitlePopup(int32_t index) {
  if (!menuMode || index < 0 || index >= titles.GetCount()) return;
  YMenuBarItem* title = titles[index];
  YPopupMenu* menu = title->popupMenu;
  if (!title->IsEnabled() || menu == nullptr) return;
  menu->ComputeMinimalSize();
  menu->SetSize(menu->minimalSize.X, menu->minimalSize.Y);
  const YRect span = GetTitleRect(index);
  const YPoint windowAt = root != nullptr ? root->position : YPoint{};
  menu->SetWindowPosition(YPoint{windowAt.X + windowPosition.X + span.Left, windowAt.Y + windowPosition.Y + size.Y});
  menu->chosenItem = nullptr;
  menu->resultId = -1;
  menu->parentMenu = nullptr;
  menu->ownerControl = this;
  menu->ShowWindow();
  menu->RepaintNow();
  // Hovering the other titles reaches the bar while the menu is active.
  Set(Flag::InputWhileInactive);
}

void YMenuBar::PostChoice(YPopupMenu* menu, void* item) {
  ItemChosen.ExecuteLater(nullptr, YMenuBarChoiceArgs{nullptr, this, 0, menu, item});
}

// ---- input ----

int32_t YMenuBar::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown: {
      menuMode = !menuMode;
      const int32_t hit = HitTest(point, true);
      if (hit >= 0 && titles[hit]->popupMenu == nullptr) {
        YMenuBarItem* title = titles[hit];
        title->Chosen.ExecuteLater(nullptr, YEventArgs{nullptr, title, 0});
        PostChoice(nullptr, title);
        menuMode = false;
        SelectTitle(-1);
        return 1;
      }
      SelectTitle(hit);
      return 1;
    }
    case YControlEvent::MouseMove:
      SelectTitle(HitTest(point, true));
      return 1;
    case YControlEvent::MouseLeave:
      if (!HasFocus() && !menuMode) SelectTitle(-1);
      return YControl::OnEvent(event);
    case YControlEvent::FocusGained:
      if (currentTitle < 0 && titles.GetCount() > 0) SelectTitle(0);
      return YControl::OnEvent(event);
    case YControlEvent::FocusLost:
      // Showing a title's menu activates the menu's window, which takes the
      // focus from the bar: the menu stays.
      if (!menuMode) SelectTitle(-1);
      return YControl::OnEvent(event);
    case YControlEvent::KeyDown:
      if (event->Key == BarKeyEnter) {
        menuMode = true;
        OpenTitlePopup(currentTitle);
        return 1;
      }
      if (event->Key == YControlEvent::KeyArrowLeft || event->Key == YControlEvent::KeyArrowRight) {
        if (titles.GetCount() == 0) return 1;
        const int32_t step = event->Key == YControlEvent::KeyArrowLeft ? -1 : 1;
        SelectTitle(std::clamp(currentTitle + step, 0, titles.GetCount() - 1));
        return 1;
      }
      if (currentTitle < 0 && titles.GetCount() > 0) SelectTitle(0);
      return YControl::OnEvent(event);
    case YControlEvent::KeyUp:
      if (event->Key == BarKeyEnter || event->Key == YControlEvent::KeyArrowLeft ||
          event->Key == YControlEvent::KeyArrowRight) {
        return 1;
      }
      if (currentTitle < 0 && titles.GetCount() > 0) SelectTitle(0);
      return YControl::OnEvent(event);
    case YPopupMenu::CloseReport: {
      // Only the reports of the titles' menus (the type is also the window
      // notices' type).
      YPopupMenu* menu = nullptr;
      for (YMenuBarItem* title : titles) {
        if (title->popupMenu != nullptr && title->popupMenu == event->Source) menu = title->popupMenu;
      }
      if (menu == nullptr) return YControl::OnEvent(event);
      menuMode = false;
      for (YPopupMenu* below = menu; below != nullptr;) {
        YPopupMenu* next = below->childMenu;
        below->childMenu = nullptr;
        if (below->Has(Flag::Visible)) below->OnCloseWindow();
        below = next;
      }
      if (event->Code != YPopupMenu::ResultClosed) {
        PostChoice(menu, menu->chosenItem);
        SelectTitle(-1);
      }
      Clear(Flag::InputWhileInactive);
      if (root != nullptr) root->ActivateWindow();
      return 1;
    }
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YMenuBar::GetCursor(YPoint point, YStyleCursor*& cursor) {
  const int32_t hit = HitTest(point, false);
  if (hit >= 0 && titles[hit]->IsEnabled()) return CursorClickable;
  return YControl::GetCursor(point, cursor);
}

// ---- description ----

namespace {

class YDescribedMenuBar final : public YMenuBar {
 public:
  explicit YDescribedMenuBar(YControl* parent) : YMenuBar(parent, YString()) {}
  void LoadDescription(const YXmlNode& node) override {
    YControl::LoadDescription(node);
    for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (!(child->GetName() == YString("item"))) continue;
      bool nested = false;
      for (const YXmlNode* sub = child->GetFirstSubItem(); sub != nullptr && !nested; sub = sub->GetNext()) {
        nested = sub->GetName() == YString("item");
      }
      YPopupMenu* menu = nullptr;
      if (nested) {
        auto* described = new YDescribedPopupMenu(this, YString());
        menu = described;
        described->LoadDescription(*child);
      }
      YCaptionRef caption(YString(), 8);
      caption.Edit().LoadDescription(*child);
      caption.Edit().BlockAlignment = 5;
      AddTitle(new YMenuBarItem(std::move(caption), menu, true, true));
    }
  }
};

}  // namespace

YControl* YMenuBar::MakeDescribed(YControl* parent) { return new YDescribedMenuBar(parent); }
