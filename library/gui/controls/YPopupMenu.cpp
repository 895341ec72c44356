// The popup menu: construction, size, placement, the sub-menu chain, keys,
// closing, runs; the described menu and the menu host.

#include "gui/controls/YPopupMenu.h"

#include <algorithm>

#include "core/YKeywordTable.h"
#include "graphics/YAlphaMask.h"
#include "graphics/YDrawer.h"
#include "graphics/YStyleBase.h"
#include "gui/YFrameLayouts.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindowsModule.h"

namespace {

constexpr int32_t PopupMetricRowHeight = 8;
constexpr int32_t PopupIconRight = 1;
constexpr int32_t PopupColorArrow = 1;
constexpr int32_t PopupCursorForbidden = 5;
constexpr int32_t PopupKeyEnter = 13;
constexpr int32_t PopupKeySpace = 32;
constexpr int32_t PopupKeyPageUp = 33;
constexpr int32_t PopupKeyPageDown = 34;
constexpr int32_t PopupKeyEnd = 35;
constexpr int32_t PopupKeyHome = 36;
// Without a window system nothing limits the menu.
constexpr int32_t PopupUnlimitedArea = 1 << 20;

YHashedName MenuKey(const char* text) { return YHashedName(YString::FromCString(text)); }

// Windows are children of the GUI's pseudo root.
YControl* PseudoRootOf(YControl* owner) {
  if (owner != nullptr && owner->guiModule != nullptr && owner->guiModule->PseudoRoot != nullptr) {
    return owner->guiModule->PseudoRoot;
  }
  return owner;
}

}  // namespace

YPopupMenu::YPopupMenu(YControl* owner, const YString& name)
    : YListBox(PseudoRootOf(owner), name), windowOwner(owner), styleZoom(YControl::ContentZoomOf(owner)) {
  SetSource(new YListItemArray(true), true);
  SetOption(SkipDisabled, true);
  SetOption(SelectOnMove, true);
  SelectionChanged.AddHandler(this, &YPopupMenu::OnSelectionChanged);
  // Window settings: fixed size, no state file, no help keys, closes when
  // another window is activated; hover reaches it while it is not active.
  // The look and the closing first: the native window is made a popup by them.
  controlType = TypeMenu;
  Set(Flag::CloseOnDeactivate);
  Clear(Flag::ResizableWindow);
  CreateWindow(owner, YString(), false, YPoint{}, YPoint{1, 1}, false);
  if (scrollBar != nullptr) scrollBar->SetVisible(false);
  minVisibleRows = 0;
  Clear(Flag::ResizableX);
  Clear(Flag::ResizableY);
  Clear(Flag::Movable);
  minClientSize.X = 100;
  Clear(Flag::MoveToScreenCenter);
  Clear(Flag::AutoSaveState);
  Set(Flag::InputWhileInactive);
  Clear(Flag::HelpKeys);
  captionType = 0;
  // A standard "Close" button under the entries (it closes the whole chain),
  // then the layout that child controls of a description go into.
  auto* bottomRow = new YSideLayout(this, YSideLayout::Bottom);
  closeButton = new YButton(this, YString("Close"), YButton::KindClose);
  closeButton->controlType = YButton::LookNoBackground;
  // The keys stay with the entries.
  closeButton->Clear(Flag::TabStop);
  bottomRow->AddControl(closeButton);
  closeButton->onButtonClick.AddHandler(this, &YPopupMenu::OnCloseClicked);
  new YOccupyBorderLayout(this, 0, 0, 0, 8);
}

void YPopupMenu::OnCloseClicked(YButtonClickArgs* /*args*/) {
  GetTopMenu()->resultId = -1;
  CloseChain(ResultClosed);
}

YPopupMenu::~YPopupMenu() {
  // A menu going away leaves no chain pointing at it.
  if (parentMenu != nullptr && parentMenu->childMenu == this) parentMenu->childMenu = nullptr;
  if (childMenu != nullptr && childMenu->parentMenu == this) childMenu->parentMenu = nullptr;
  // Sub-menus closed from the top keep their parent link; the entries delete
  // them after this part of the menu is gone.
  for (int32_t i = 0; i < GetCount(); ++i) {
    YMenuItem* entry = GetMenuItem(i);
    if (entry != nullptr && entry->submenu != nullptr && entry->submenu->parentMenu == this) {
      entry->submenu->parentMenu = nullptr;
    }
  }
}

int32_t YPopupMenu::AddItem(YMenuItem* item) { return static_cast<YListItemArray*>(itemSource)->Add(item); }

YMenuItem* YPopupMenu::GetMenuItem(int32_t index) { return dynamic_cast<YMenuItem*>(ItemAt(index)); }

// ---- size ----

void YPopupMenu::GetMinimalContentSize(int32_t& width, int32_t& height) {
  YListBox::GetMinimalContentSize(width, height);
  YStyleBase* menuStyle = GetStyle();
  YRect area{0, 0, PopupUnlimitedArea - 1, PopupUnlimitedArea - 1};
  if (YWindowSystem* system = GetWindowSystem()) {
    area = Has(Flag::HasNativeWindow) ? system->GetWindowWorkArea(root) : system->GetWorkArea(nullptr);
  }
  const int32_t areaWidth = area.Right - area.Left + 1;
  const int32_t areaHeight = area.Bottom - area.Top + 1;
  const int32_t count = GetCount();

  int32_t extra = 0;
  hasSubmenus = false;
  for (int32_t i = 0; i < count; ++i) {
    YMenuItem* entry = GetMenuItem(i);
    if (entry != nullptr && entry->submenu != nullptr) hasSubmenus = true;
  }
  if (hasSubmenus) {
    YAlphaMask* arrow = menuStyle != nullptr ? menuStyle->GetStyleIcon(PopupIconRight) : nullptr;
    extra = arrowGap + (arrow != nullptr ? arrow->GetWidth() : 0);
  }
  if (HasItemChecks()) extra += checkBoxSize + 2 * checkBoxMargin;

  int32_t row = rowHeight;
  const int32_t minimumRow = menuStyle != nullptr ? menuStyle->ScaleY(menuStyle->GetMetric(PopupMetricRowHeight)) : 0;
  int32_t menuWidth = extra + 1;
  int32_t menuHeight = 0;
  YListMeasuringDrawer drawer(this);
  if (singleLine) {
    for (int32_t i = 0; i < count; ++i) {
      YCaptionRef caption = ItemAt(i)->GetCaption(this, ItemAt(i)->GetState());
      if (caption.Get() == nullptr) continue;
      int32_t w = 0;
      int32_t h = 0;
      caption.Get()->GetSize(caption, drawer.Get(), w, h);
      row = std::max(row, h);
      menuWidth = std::max(menuWidth, w + extra);
    }
    itemHeight = 0;
    columnCount = 1;
    menuHeight = count * row;
  } else {
    // The gap around a row's text grows with the style, so a menu drawn
    // larger keeps its proportions.
    const int32_t gap = menuStyle != nullptr ? menuStyle->ScaleY(2) : 2;
    int32_t fit = row - gap;
    for (int32_t i = 0; i < count; ++i) {
      YCaptionRef caption = ItemAt(i)->GetCaption(this, ItemAt(i)->GetState());
      if (caption.Get() == nullptr) continue;
      const int32_t needed = caption.Get()->GetWidthForHeight(caption, drawer.Get(), fit) + extra;
      if (needed > areaWidth) {
        menuWidth = 1;
        fit = 1;
        break;
      }
      menuWidth = std::max(menuWidth, needed);
    }
    for (int32_t i = 0; i < count; ++i) {
      YCaptionRef caption = ItemAt(i)->GetCaption(this, ItemAt(i)->GetState());
      if (caption.Get() == nullptr) continue;
      int32_t used = 0;
      const int32_t wrapped = caption.Get()->GetHeightForWidth(caption, drawer.Get(), areaWidth - extra, &used);
      fit = std::max(fit, wrapped);
      menuWidth = std::max(menuWidth, used + extra);
    }
    row = std::max({minimumRow, fit + gap, row});
    itemHeight = row;
    itemListOptions |= UnscaledItemHeight;
    // At least one row per column: a row taller than the work area would
    // otherwise leave none and divide by zero.
    const int32_t rowsPerColumn = std::max(1, areaHeight / row);
    const int32_t needed = (count - 1 + rowsPerColumn) / rowsPerColumn;
    const int32_t columnSpan = menuWidth + 4;
    int32_t columns = std::max(columnCount, needed);
    columns = std::min(columns, areaWidth / columnSpan);
    columns = std::max(columns, 1);
    columnCount = columns;
    columnWidth = columnSpan;
    menuWidth = columnSpan * columns;
    menuHeight = row * ((count + columns - 1) / columns);
  }
  rowHeight = row;
  width = std::max(width, menuWidth);
  height = std::max(height, menuHeight);
}

// ---- runs ----

void YPopupMenu::PrepareRun() {
  YPoint point{};
  if (Has(Flag::HasNativeWindow) && GetWindowSystem() != nullptr) point = GetScreenMousePosition();
  SetWindowPosition(point);
  ComputeMinimalSize();
  SetSize(minimalSize.X, minimalSize.Y);
  SetWindowPosition(point);
  chosenItem = nullptr;
  resultId = -1;
  childMenu = nullptr;
  parentMenu = nullptr;
  ownerControl = nullptr;
  // Opened at the pointer: nothing is chosen by a key typed now.
  SetKeyboardSelection(false);
}

void YPopupMenu::SetKeyboardSelection(bool on) {
  showCurrent = on;
  pointerSelection = false;
  Invalidate();
}

bool YPopupMenu::StartKeyboardSelection(int32_t key) {
  if (HasKeyboardSelection()) return false;
  const bool pointed = showCurrent;
  SetKeyboardSelection(true);
  if (pointed) return false;
  const int32_t count = GetCount();
  const bool fromEnd = key == YControlEvent::KeyArrowUp || key == PopupKeyEnd;
  for (int32_t step = 0; step < count; ++step) {
    const int32_t index = fromEnd ? count - 1 - step : step;
    YListItem* item = ItemAt(index);
    if (item != nullptr && item->IsEnabled()) {
      SetSelectedIndex(index, true);
      break;
    }
  }
  return true;
}

int32_t YPopupMenu::ExecuteModal() {
  PrepareRun();
  YControl::ExecuteModal();
  return resultId == -1 ? ResultClosed : ResultChosen;
}

void YPopupMenu::Open() {
  PrepareRun();
  YControl::Open();
}

// ---- the chain ----

YPopupMenu* YPopupMenu::GetTopMenu() {
  YPopupMenu* top = this;
  // The chain is short; the bound only guards against a loop.
  for (int32_t step = 0; top->parentMenu != nullptr && step < 1024; ++step) top = top->parentMenu;
  return top;
}

bool YPopupMenu::IsInChain(const YControl* control) {
  if (control == nullptr) return false;
  for (YPopupMenu* menu = childMenu; menu != nullptr; menu = menu->childMenu) {
    if (menu == control) return true;
  }
  for (YPopupMenu* menu = parentMenu; menu != nullptr; menu = menu->parentMenu) {
    if (menu == control) return true;
  }
  return false;
}

void YPopupMenu::CloseChildChain() {
  YPopupMenu* menu = childMenu;
  childMenu = nullptr;
  while (menu != nullptr) {
    YPopupMenu* next = menu->childMenu;
    menu->childMenu = nullptr;
    menu->OnCloseWindow();
    menu = next;
  }
}

void YPopupMenu::OpenSubmenu(YPopupMenu* submenu, int32_t index) {
  if (submenu == childMenu) return;
  CloseChildChain();
  childMenu = submenu;
  if (submenu == nullptr) return;
  submenu->UseStyleOf(this);
  submenu->ComputeMinimalSize();
  submenu->SetSize(submenu->minimalSize.X, submenu->minimalSize.Y);
  const int32_t columns = std::max(1, columnCount);
  const int32_t scrolled = scrollBar != nullptr ? scrollBar->position : 0;
  const int32_t rowTop = rowHeight * (index / columns) - scrolled;
  submenu->SetWindowPosition(YPoint{position.X + size.X, position.Y + clientRect.Top + rowTop});
  submenu->chosenItem = nullptr;
  submenu->childMenu = nullptr;
  submenu->parentMenu = this;
  // Opened by hovering: the Right key selects its entry after this.
  submenu->SetKeyboardSelection(false);
  submenu->ShowWindow();
  // The keyboard stays with this menu.
  ActivateMenu();
}

void YPopupMenu::ActivateMenu() {
  // Not ActivateWindow: that hands the activation to the open window its
  // owner holds, which is the top menu for every menu of the chain.
  if (!HasWindowSystem()) return;
  GetWindowSystem()->ActivateNativeWindow(this);
  Set(Flag::WindowActive);
}

void YPopupMenu::OpenSubmenuAt(int32_t row) {
  if (row < 0 || itemSource == nullptr || row >= itemSource->GetCount()) return;
  YListItem* item = itemSource->GetItem(row);
  YMenuItem* entry = dynamic_cast<YMenuItem*>(item);
  YPopupMenu* submenu = (item->GetState() & YListItem::StateEnabled) != 0 && entry != nullptr ? entry->submenu
                                                                                              : nullptr;
  OpenSubmenu(submenu, row);
}

void YPopupMenu::OnSelectionChanged(YEventArgs* /*args*/) { OpenSubmenuAt(GetCurrent()); }

void YPopupMenu::CloseChain(int32_t code) {
  YPopupMenu* top = GetTopMenu();
  top->CloseChildChain();
  if (top->ownerControl != nullptr) {
    YControlEvent report{};
    report.Window = top;
    report.Type = CloseReport;
    report.Source = top;
    report.Code = code;
    SendEvent(top->ownerControl, &report);
    return;
  }
  top->CloseWindow(code);
}

void YPopupMenu::ChooseCurrentItem() {
  const int32_t current = GetCurrent();
  YMenuItem* entry = GetMenuItem(current);
  if (entry == nullptr) return;
  if (entry->submenu != nullptr) {
    OpenSubmenu(entry->IsEnabled() ? entry->submenu : nullptr, current);
    return;
  }
  if ((entry->GetState() & YListItem::StateEnabled) == 0) return;
  YPopupMenu* top = GetTopMenu();
  top->chosenItem = entry;
  entry->Chosen.ExecuteLater(nullptr, YEventArgs{nullptr, entry, 0});
  top->resultId = entry->commandId;
  CloseChain(ResultChosen);
}

// ---- input ----

int32_t YPopupMenu::OnEvent(YControlEvent* event) {
  switch (event->Type) {
    case YControlEvent::KeyDown:
      switch (event->Key) {
        case PopupKeyEnter:
        case PopupKeySpace:
          if (HasKeyboardSelection()) ChooseCurrentItem();
          return 1;
        case PopupKeyPageUp:
        case PopupKeyPageDown:
        case PopupKeyEnd:
        case PopupKeyHome:
        case YControlEvent::KeyArrowUp:
        case YControlEvent::KeyArrowDown:
          if (StartKeyboardSelection(event->Key)) return 1;
          break;
        case YControlEvent::KeyEscape:
          GetTopMenu()->resultId = -1;
          CloseChain(ResultClosed);
          return 1;
        case YControlEvent::KeyArrowLeft:
          if (parentMenu != nullptr) {
            YPopupMenu* up = parentMenu;
            up->ActivateMenu();
            up->childMenu = nullptr;
            parentMenu = nullptr;
            CloseChildChain();
            OnCloseWindow();
          } else if (ownerControl != nullptr) {
            RedirectEvent(this, ownerControl, event);
          }
          return 1;
        case YControlEvent::KeyArrowRight: {
          YMenuItem* entry = GetMenuItem(GetCurrent());
          if (entry != nullptr && entry->submenu != nullptr) {
            if (entry->IsEnabled()) {
              OpenSubmenu(entry->submenu, GetCurrent());
              entry->submenu->SetKeyboardSelection(true);
              entry->submenu->ActivateMenu();
            } else {
              OpenSubmenu(nullptr, GetCurrent());
            }
          } else if (ownerControl != nullptr) {
            RedirectEvent(this, ownerControl, event);
          }
          return 1;
        }
        default:
          break;
      }
      break;
    case YControlEvent::KeyUp:
      switch (event->Key) {
        case PopupKeyEnter:
        case PopupKeySpace:
        case YControlEvent::KeyEscape:
        case YControlEvent::KeyArrowLeft:
        case YControlEvent::KeyArrowRight:
          return 1;
        default:
          break;
      }
      break;
    case YControlEvent::WindowActivation:
      if (event->Active == 0) {
        // The menu decides itself; the base's closing would not know the chain.
        if (event->Source == nullptr && GetWindowResult() == 0 && Has(Flag::CloseOnDeactivate)) {
          YPopupMenu* top = GetTopMenu();
          if (top->ownerControl == nullptr && !IsInChain(event->Other) && event->Other != this) {
            top->resultId = -1;
            CloseChain(ResultClosed);
          }
        }
        return 0;
      }
      break;
    default:
      break;
  }
  return YListBox::OnEvent(event);
}

void YPopupMenu::OnItemClick(YControlEvent* event, int32_t index) {
  const bool keys = HasKeyboardSelection();
  YListBox::OnItemClick(event, index);
  // The pointer over an entry shows it; the keys still choose nothing.
  if (!keys) pointerSelection = showCurrent;
  if (event->Type == YControlEvent::LeftButtonUp) ChooseCurrentItem();
}

int32_t YPopupMenu::GetCursor(YPoint point, YStyleCursor*& /*cursor*/) {
  return HitTest(point) >= 0 ? CursorClickable : PopupCursorForbidden;
}

// ---- painting ----

void YPopupMenu::PaintItemCaption(YDrawer& drawer, const YCaptionRef& caption, YRect rect, uint8_t visual,
                                  int32_t index) {
  if (hasSubmenus) {
    YAlphaMask* arrow = drawer.GetStyleIcon(PopupIconRight);
    const int32_t column = arrowGap + (arrow != nullptr ? arrow->GetWidth() : 0);
    YRect arrowRect = rect;
    arrowRect.Left = rect.Right - column + 1;
    rect.Right -= column;
    YMenuItem* entry = GetMenuItem(index);
    if (arrow != nullptr && entry != nullptr && entry->submenu != nullptr) {
      drawer.AlphaMaskFit(arrowRect, arrow, YRect::FromSize(arrow->GetWidth(), arrow->GetHeight()), 0,
                          drawer.GetColor(PopupColorArrow), BlendAlphaBlend, YPoint{-1, -1});
    }
  }
  YListBox::PaintItemCaption(drawer, caption, rect, visual, index);
}

// ---- descriptions ----

void YPopupMenu::LoadMenuItems(const YXmlNode& node) {
  const YKeywordTable<138>& icons = StdIconKeywords();
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!(child->GetName() == YString("item"))) continue;
    YString text;
    if (child->HasAttribute(MenuKey("text"))) text = child->GetAttribute().ToString();
    int32_t icon = -1;
    if (child->HasAttribute(MenuKey("icon"))) icon = std::max(0, icons.Find(child->GetAttribute().ToString()));
    int64_t id = 0;
    if (child->HasAttribute(MenuKey("id"))) id = child->GetAttribute().GetInt();
    auto* entry = new YMenuItem(text, icon, id);
    AddItem(entry);
    bool nested = false;
    for (const YXmlNode* sub = child->GetFirstSubItem(); sub != nullptr && !nested; sub = sub->GetNext()) {
      nested = sub->GetName() == YString("item");
    }
    if (!nested) continue;
    auto* submenu = new YDescribedPopupMenu(windowOwner, YString());
    submenu->singleLine = singleLine;
    submenu->itemListOptions = itemListOptions;
    entry->SetSubmenu(submenu, true);
    submenu->LoadMenuItems(*child);
  }
}

void YDescribedPopupMenu::LoadDescription(const YXmlNode& node) {
  YListBox::LoadDescription(node);
  LoadMenuItems(node);
}

// ---- the host ----

YPopupMenuHost::~YPopupMenuHost() { delete menu; }

void YPopupMenuHost::ShowPopupMenu(YControl* anchor) {
  anchorControl = anchor;
  delete menu;
  menu = nullptr;
  menu = new YDescribedPopupMenu(anchor, YString());
  FillPopupMenu(*menu);
  if (menu->GetCount() < 1) return;
  receiver.Host = this;
  menu->onWindowClosed.AddHandler(&receiver, &Receiver::OnClosed);
  menu->Open();
}

void OpenMenuFor(YPopupMenuHost& owner, YControl* control) { owner.ShowPopupMenu(control); }

void YPopupMenuHost::ConnectMenuRequest(YEvent<YEventArgs>& request) {
  receiver.Host = this;
  request.AddHandler(&receiver, &Receiver::OpenMenuForSender);
}

void YPopupMenuHost::OnPopupMenuClosed(YEventArgs* /*args*/) {
  if (menu == nullptr) return;
  OnPopupMenuCommand(*menu, int32_t(menu->resultId), anchorControl);
  delete menu;
  menu = nullptr;
}
