#include "gui/controls/YTabSet.h"

#include <algorithm>

#include "core/YGuard.h"
#include "graphics/YClipGuard.h"
#include "graphics/YControlDrawer.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YLayout.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YOwnRelayout.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t IconRightTriangle = 8;
constexpr int32_t IconLeftTriangle = 9;
constexpr int32_t TabKeyLeft = 37;
constexpr int32_t TabKeyRight = 39;

YHashedName TabSetKey(const char* text) { return YHashedName(YString::FromCString(text)); }

// Measures captions for the tab set outside any paint.
class TabMeasuringDrawer : public YControlDrawer {
 public:
  explicit TabMeasuringDrawer(YControl* control)
      : YControlDrawer(nullptr, YPoint{}, 0, 0, control, YControl::StateEnabled, control->GetStyle(), 255,
                       control->GetFontIndex()) {}
  YRect GetClipRect() override { return YRect::Empty(); }
  void SetClipRect(YRect /*rect*/) override {}
};

void AddTabSetHelpItem(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

}  // namespace

YTabSet::YTabSet(YControl* parent, const YString& name) : YControl(parent, name) {
  controlType = LookTabSet;
  layoutRatio.Y = 0;
  Set(Flag::HoverHighlight);
  leftButton = AddScrollButton("Left", IconLeftTriangle, YSideLayout::Left, &YTabSet::OnLeftClicked);
  rightButton = AddScrollButton("Right", IconRightTriangle, YSideLayout::Right, &YTabSet::OnRightClicked);
}

// The menu is a window of its own, not a child: it goes with the tab set.
YTabSet::~YTabSet() { delete tabMenu; }

YRepeaterButton* YTabSet::AddScrollButton(const char* buttonName, int32_t icon, int32_t side,
                                          void (YTabSet::*handler)(YButtonClickArgs*)) {
  auto* strip = new YSideLayout(this, side);
  auto* button = new YRepeaterButton(this, YString::FromCString(buttonName), MakeStdIconCaption(icon, 0));
  button->onButtonClick.AddHandler(this, handler);
  button->Set(Flag::UseParentHelp);
  button->Clear(Flag::TabStop);
  strip->AddControl(button);
  button->ComputeMinimalSize();
  return button;
}

void YTabSet::OnLeftClicked(YButtonClickArgs* /*args*/) { ScrollLeft(); }
void YTabSet::OnRightClicked(YButtonClickArgs* /*args*/) { ScrollRight(); }

YTabSet::Metrics YTabSet::GetMetrics() {
  Metrics m;
  if (YStyleBase* tabStyle = GetStyle()) {
    m.Left = tabStyle->GetMetric(MetricTabSetLeftSize);
    m.Right = tabStyle->GetMetric(MetricTabSetRightSize);
    m.Overlap = tabStyle->GetMetric(MetricTabSetOverlapSize);
  }
  return m;
}

int32_t YTabSet::GetSelected() const {
  if (tabs.empty()) return 0;
  return std::clamp(selected.Get(), 0, GetTabCount() - 1);
}

void YTabSet::ClampSelection() {
  if (selected.Get() != GetSelected()) selected.Put(GetSelected());
}

YTabSet::Tab& YTabSet::AddTab(const YCaptionRef& caption, YControl* page) {
  Tab tab;
  tab.caption = caption;
  tab.page = page;
  // Only the first tab's page shows; no relayout yet.
  if (page != nullptr) page->Set(Flag::Visible, tabs.empty());
  tabs.push_back(tab);
  return tabs.back();
}

void YTabSet::SelectTab(const YLinkedValue<int32_t>& index, bool notify) {
  if (!selected.Assign(index)) return;
  ClampSelection();
  Actualise();
  RelayoutOwnArrangement(this);
  if (notify) onChange.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}

void YTabSet::ChooseFromMenu(int32_t index) {
  SelectTab(YLinkedValue<int32_t>(index), false);
  onChange.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0});
}

void YTabSet::Actualise() {
  if (refreshDepth > 0) return;
  ++refreshDepth;
  YGuard("YTabSet::Actualise", [&] {
    const int32_t chosen = GetSelected();
    for (int32_t i = 0; i < GetTabCount(); ++i) {
      if (i != chosen && tabs[size_t(i)].page != nullptr) tabs[size_t(i)].page->SetVisible(false);
    }
    if (!tabs.empty() && tabs[size_t(chosen)].page != nullptr) tabs[size_t(chosen)].page->SetVisible(true);
    ScrollToTab(chosen);
    UpdateScrollButtons();
  });
  --refreshDepth;
}

YRect YTabSet::TabRect(int32_t index) {
  const YRect client = clientRect;
  if (tabs.empty() || client.IsEmpty() || index < 0 || index >= GetTabCount()) return client;
  const Metrics m = GetMetrics();
  const int64_t x0 = client.Left;
  int64_t left = 0;
  int64_t right = 0;
  if (!IsFitMode()) {
    left = x0 - scrollOffset;
    for (int32_t j = 0; j < index; ++j) left += m.Step() + tabs[size_t(j)].width;
    right = left + m.Pad() + tabs[size_t(index)].width - 1;
  } else {
    int64_t free = int64_t(client.Right) - x0;
    for (const Tab& tab : tabs) free -= m.Step() + tab.width;
    // Shares in display order: the first tabs get the smaller ones.
    int64_t share = 0;
    left = x0 + int64_t(index) * m.Step();
    for (int32_t j = 0; j <= index; ++j) {
      share = free / (GetTabCount() - j);
      free -= share;
      if (j < index) left += share + tabs[size_t(j)].width;
    }
    right = left + m.Pad() + tabs[size_t(index)].width + share;
  }
  return YRect{int32_t(left), client.Top, int32_t(right), client.Bottom};
}

int32_t YTabSet::TabAt(YPoint point) {
  if (!clientRect.Contains(point.X, point.Y)) return -1;
  for (int32_t i = 0; i < GetTabCount(); ++i) {
    if (TabRect(i).Contains(point.X, point.Y)) return i;
  }
  return -1;
}

void YTabSet::ScrollToTab(int32_t index) {
  if (IsFitMode()) return;
  const int32_t old = scrollOffset;
  if (GetTabCount() <= 1) {
    scrollOffset = 0;
  } else {
    const int32_t x0 = clientRect.Left;
    const int32_t x1 = clientRect.Right;
    const YRect last = TabRect(GetTabCount() - 1);
    // No empty space at the right end.
    if (last.Right < x1) scrollOffset += last.Right - x1;
    const YRect tab = TabRect(index);
    if (tab.Left < x0) {
      scrollOffset -= x0 - tab.Left;
    } else if (tab.Right > x1) {
      scrollOffset += tab.GetWidth() < x1 - x0 ? tab.Right - x1 : tab.Left - x0;
    }
    scrollOffset = std::max(scrollOffset, 0);
  }
  if (scrollOffset == old) return;
  Invalidate();
  UpdateScrollButtons();
}

void YTabSet::ScrollLeft() {
  if (scrollOffset == 0) return;
  const int32_t first = TabAt(YPoint{clientRect.Left, clientRect.Top});
  ScrollToTab(first > 0 ? first - 1 : 0);
}

void YTabSet::ScrollRight() {
  const int32_t last = TabAt(YPoint{clientRect.Right, clientRect.Bottom});
  ScrollToTab(last < 0 ? 0 : std::min(last + 1, GetTabCount() - 1));
}

void YTabSet::UpdateScrollButtons() {
  // Not while the buttons are being made.
  if (leftButton == nullptr || rightButton == nullptr) return;
  if (IsFitMode() || tabs.empty()) {
    leftButton->Set(Flag::Visible, false);
    rightButton->Set(Flag::Visible, false);
    return;
  }
  const Metrics m = GetMetrics();
  leftButton->Set(Flag::Visible, true);
  rightButton->Set(Flag::Visible, true);
  leftButton->Enable(TabAt(YPoint{clientRect.Left + m.Right, clientRect.Top}) > 0);
  rightButton->Enable(TabAt(YPoint{clientRect.Right - m.Left, clientRect.Bottom}) != GetTabCount() - 1);
}

void YTabSet::GetMinimalContentSize(int32_t& width, int32_t& height) {
  if (tabs.empty()) {
    width = 0;
    height = 0;
    return;
  }
  UpdateScrollButtons();
  const Metrics m = GetMetrics();
  TabMeasuringDrawer drawer(this);
  int64_t sum = 0;
  int32_t widest = 0;
  int32_t tallest = 0;
  for (Tab& tab : tabs) {
    int32_t w = 0;
    int32_t h = 0;
    if (const YCaption* shown = tab.caption.Get()) shown->GetSize(tab.caption, drawer, w, h);
    tab.width = w;
    sum += w;
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
  }
  height = std::max(height, tallest);
  const int64_t count = GetTabCount();
  width = IsFitMode() ? int32_t(sum + m.Pad() * count - m.Overlap * (count - 1)) : widest + m.Pad();
}

void YTabSet::UpdateRectangles() {
  YControl::UpdateRectangles();
  Actualise();
  UpdateScrollButtons();
  for (Tab& tab : tabs) {
    if (tab.page != nullptr) tab.page->RecalculateRectangles();
  }
}

void YTabSet::PaintTab(YDrawer& drawer, int32_t index, const YRect& rect, uint8_t state) {
  const Tab& tab = tabs[size_t(index)];
  const YCaption* shown = tab.caption.Get();
  if (shown == nullptr) return;
  const uint8_t saved = drawer.GetState();
  drawer.SetState(state);
  shown->Paint(tab.caption, drawer, rect, nullptr, 255);
  drawer.SetState(saved);
}

void YTabSet::PaintContent(YDrawer& drawer) {
  if (tabs.empty()) return;
  YStyleBase* tabStyle = GetStyle();
  uint8_t state = 0;
  GetVisualState(state);
  state = uint8_t(state & ~StateHot);
  const bool ownLook = controlType == LookTabSet;
  if (!ownLook) {
    const YColor shade = drawer.GetColor(1);
    drawer.FillRectangle(clientRect, shade.WithAlpha(uint8_t((shade.Alpha * 30 + 30) / 256)), BlendAlphaBlend);
  }
  const Metrics m = GetMetrics();
  const YRect band{clientRect.Left, 0, clientRect.Right, size.Y - 1};
  const int32_t chosen = GetSelected();
  const auto paintOne = [&](int32_t i, bool isSelected) {
    const YRect r = TabRect(i);
    if (r.Right < band.Left || r.Left > band.Right) return;
    YClipGuard clip(drawer, band, true);
    const YRect full{r.Left, band.Top, r.Right, band.Bottom};
    if (isSelected && !ownLook) {
      drawer.FillRectangle(full, drawer.GetColor(1), BlendAlphaBlend);
    } else if (tabStyle != nullptr) {
      tabStyle->PaintTabItem(this, drawer, full, isSelected);
    }
    PaintTab(drawer, i, YRect{r.Left + m.Left, r.Top, r.Right - m.Right, r.Bottom},
             uint8_t(i == hover ? state | StateHot : state));
  };
  for (int32_t i = 0; i < GetTabCount(); ++i) {
    if (i != chosen) paintOne(i, false);
  }
  // Last, over its neighbours.
  paintOne(chosen, true);
}

void YTabSet::UpdateHover(YPoint point) {
  const int32_t now = TabAt(point);
  if (now == hover) return;
  hover = now;
  Invalidate();
}

void YTabSet::ShowTabMenu(YControlEvent* /*event*/) {
  delete tabMenu;
  tabMenu = new YPopupMenu(this, YString("YTabSetContextMenu"));
  for (int32_t i = 0; i < GetTabCount(); ++i) tabMenu->AddItem(new YMenuItem(YCaptionRef(tabs[size_t(i)].caption), i));
  tabMenu->onWindowClosed.AddHandler(this, &YTabSet::OnTabMenuClosed);
  tabMenu->Open();
}

void YTabSet::OnTabMenuClosed(YEventArgs* args) {
  // A closed menu that is no longer the last one (replaced meanwhile) or
  // that closed without a choice selects nothing.
  if (tabMenu == nullptr || args == nullptr || args->Sender != static_cast<YControl*>(tabMenu)) return;
  const int64_t chosen = tabMenu->resultId;
  if (chosen >= 0 && chosen < GetTabCount()) ChooseFromMenu(int32_t(chosen));
}

int32_t YTabSet::PreviewEvent(YControl* target, YControlEvent* event) {
  const bool key = event->Type == YControlEvent::KeyDown || event->Type == YControlEvent::KeyUp;
  YControl* page = tabs.empty() ? nullptr : tabs[size_t(GetSelected())].page;
  if (!key || page == nullptr) return YControl::PreviewEvent(target, event);
  YShortcutEventArgs shortcut;
  shortcut.Sender = page;
  shortcut.KeyCode = event->Key;
  shortcut.Modifiers = event->Input;
  shortcut.Position = YShortcutPosition{event->X, event->Y};
  if (event->Type == YControlEvent::KeyDown) return page->shortcuts.ExecuteLater(nullptr, shortcut) ? 1 : 0;
  // The release of a key one of the page's shortcuts took.
  return page->shortcuts.HasMatch(shortcut, true) ? 1 : 0;
}

int32_t YTabSet::OnEvent(YControlEvent* event) {
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick: {
      const int32_t hit = TabAt(point);
      const bool ctrl = (event->Input & YControlEvent::ControlKey) != 0;
      if (hit >= 0 && !(ctrl && tabs[size_t(hit)].page != nullptr)) SelectTab(YLinkedValue<int32_t>(hit), true);
      UpdateHover(point);
      return 1;
    }
    case YControlEvent::MouseMove:
      UpdateHover(point);
      return 1;
    case YControlEvent::RightButtonDown:
      return 1;
    case YControlEvent::RightButtonUp:
      if (IsFitMode()) return YControl::OnEvent(event);
      ShowTabMenu(event);
      return 1;
    case YControlEvent::KeyDown:
      if (event->Key == TabKeyRight) {
        if (!tabs.empty() && GetSelected() < GetTabCount() - 1)
          SelectTab(YLinkedValue<int32_t>(GetSelected() + 1), true);
        return 1;
      }
      if (event->Key == TabKeyLeft) {
        if (GetSelected() > 0) SelectTab(YLinkedValue<int32_t>(GetSelected() - 1), true);
        return 1;
      }
      return YControl::OnEvent(event);
    case YControlEvent::KeyUp:
      if (event->Key == TabKeyLeft || event->Key == TabKeyRight) return 1;
      return YControl::OnEvent(event);
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YTabSet::GetCursor(YPoint point, YStyleCursor*& cursor) {
  const int32_t hit = TabAt(point);
  if (hit >= 0 && hit != GetSelected()) return CursorClickable;
  return YControl::GetCursor(point, cursor);
}

void YTabSet::LoadDescription(const YXmlNode& node) {
  YControl::LoadDescription(node);
  if (node.HasAttribute(TabSetKey("fitallbuttons"))) {
    tabSetFlags = uint8_t(node.GetAttribute().GetBool() ? tabSetFlags | FitAllTabs : tabSetFlags & ~FitAllTabs);
  }
  const YXmlNode* items = node.FindSubItem(YString("items"));
  if (items == nullptr) return;
  for (const YXmlNode* item = items->GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (!(item->GetName() == YString("item"))) continue;
    YCaptionRef caption;
    caption.Edit().LoadDescription(*item);
    AddTab(caption, nullptr);
  }
}

void YTabSet::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(TabSetKey("controlname"), YVariant(YString("Tab-set")));
  node.SetAttribute(TabSetKey("control"),
                    YVariant(YString("Tab-set is typically used wherever there is too much to edit, but not enough "
                                     "space to display it all. It can be also used to switch between possible "
                                     "alternatives.")));
  AddTabSetHelpItem(node, "<control>Left mouse button</control> selects a tab.");
  AddTabSetHelpItem(node,
                    "<control>Ctrl + Left mouse button or Right mouse button</control> displays the whole tab in a "
                    "pop-up window (this is not used for all sets of tabs). This comes handy when you want to have "
                    "multiple tabs visible at the same time.");
  AddTabSetHelpItem(node, "<control>Left and Right arrows</control> select the neighbouring tab.");
  AddTabSetHelpItem(node,
                    "Click on one of the buttons on the border to scroll the control and show tabs that are currently "
                    "invisible.");
}

bool YTabSet::SaveState(YXmlNode& node) {
  YControl::SaveState(node);
  node.SetAttribute(TabSetKey("selected"), YVariant(GetSelected()));
  return true;
}

void YTabSet::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  int32_t wanted = GetSelected();
  if (node.HasAttribute(TabSetKey("selected"))) wanted = node.GetAttribute().GetInt();
  wanted = tabs.empty() ? 0 : std::clamp(wanted, 0, GetTabCount() - 1);
  SelectTab(YLinkedValue<int32_t>(wanted), false);
}
