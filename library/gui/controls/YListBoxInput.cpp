// The list box towards the user: clicks with Ctrl and Shift, selecting
// moves, the wheel and the keys, the reordering drag, the cursor over check
// boxes, the saved state and the help text.

#include <algorithm>

#include "gui/controls/YListBox.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t ListKeyEnter = 13;
constexpr int32_t ListKeyPageUp = 33;
constexpr int32_t ListKeyPageDown = 34;
constexpr int32_t ListKeyEnd = 35;
constexpr int32_t ListKeyHome = 36;
constexpr int32_t ListKeyDelete = 46;
constexpr int32_t ListKeyA = 65;
constexpr int32_t ListCursorForbidden = 5;
constexpr uint8_t ListWheelModifiers = YControlEvent::ControlKey | YControlEvent::AltKey | YControlEvent::ShiftKey;

YHashedName ListStateKey(const char* text) { return YHashedName(YString::FromCString(text)); }

void ListAddHelpLine(YXmlNode& node, const char* text) {
  node.AddSubItem(YString("controlitem")).SetValue(YVariant(YString::FromCString(text)));
}

}  // namespace

// ---- mouse and keys ----

int32_t YListBox::OnEvent(YControlEvent* event) {
  if (GetCount() == 0) return YControl::OnEvent(event);
  const YPoint point{event->X - windowPosition.X, event->Y - windowPosition.Y};
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
    case YControlEvent::LeftDoubleClick:
      return OnPress(event, point);
    case YControlEvent::RightButtonDown:
    case YControlEvent::RightButtonUp: {
      // Kept inside the list: the base's own right-button handling never runs.
      const int32_t hit = HitTest(point);
      if (hit >= 0) OnItemClick(event, hit);
      return 1;
    }
    case YControlEvent::LeftButtonUp:
      pressed = false;
      pressedByDoubleClick = false;
      if (dragOrigin >= 0) EndReorderDrag();
      if (!clientRect.Contains(point.X, point.Y)) return YControl::OnEvent(event);
      if (HitTest(point) == GetCurrent()) OnItemClick(event, GetCurrent());
      return 1;
    case YControlEvent::MouseMove: {
      if (HasOption(SelectOnMove)) return OnPress(event, point);
      if (!pressed) return YControl::OnEvent(event);
      const int32_t target = HitTest(point);
      if (HasOption(DragDropItems) && target >= 0) StartDragDrop(this, dragName);
      if (pressedByDoubleClick || !HasOption(ItemsMovable) || target < 0 || target == GetCurrent()) return 1;
      if (dragOrigin < 0) dragOrigin = GetCurrent();
      ReorderStep(target);
      return 1;
    }
    case YControlEvent::MouseWheel:
      if ((event->Input & ListWheelModifiers) != 0) return YControl::OnEvent(event);
      if (HasOption(SelectOnMove)) return 1;
      return scrollBar->OnEvent(event);
    case YControlEvent::KeyDown:
      return OnKeyDown(event);
    case YControlEvent::KeyUp:
      return OnKeyUp(event);
    case YControlEvent::WindowActivation:
      pressed = false;
      if (dragOrigin >= 0) EndReorderDrag();
      return YControl::OnEvent(event);
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YListBox::OnPress(YControlEvent* event, YPoint point) {
  pressedByDoubleClick = event->Type == YControlEvent::LeftDoubleClick;
  dragOrigin = -1;
  dragPosition = -1;
  if (!clientRect.Contains(point.X, point.Y)) return 1;
  pressed = true;
  const int32_t hit = HitTest(point);
  YListItem* item = ItemAt(hit);
  if (item == nullptr) return 1;
  if (event->Type == YControlEvent::LeftButtonDown && HasItemChecks() && item->HasCheckBox() &&
      GetCheckBoxRect(GetItemRect(hit)).Contains(point.X, point.Y)) {
    ToggleItemCheck(hit, true);
    return 1;
  }
  if (HasOption(SkipDisabled) && !item->IsEnabled()) return 1;
  OnItemClick(event, hit);
  return 1;
}

void YListBox::ReorderStep(int32_t target) {
  const int32_t count = GetCount();
  const int32_t current = GetCurrent();
  const int32_t delta = target - current;
  if (!IsMultiSelect()) {
    itemSource->MoveItem(current, target);
  } else if (delta >= 0) {
    // From the end, so that no selected entry overtakes another.
    int32_t limit = count - 1;
    for (int32_t i = count - 1; i >= 0; --i) {
      if (!itemSource->GetItem(i)->IsSelected()) continue;
      const int32_t to = std::clamp(std::min(i + delta, limit), 0, count - 1);
      itemSource->MoveItem(i, to);
      limit = to - 1;
    }
  } else {
    int32_t limit = 0;
    for (int32_t i = 0; i < count; ++i) {
      if (!itemSource->GetItem(i)->IsSelected()) continue;
      const int32_t to = std::clamp(std::max(i + delta, limit), 0, count - 1);
      itemSource->MoveItem(i, to);
      limit = to + 1;
    }
  }
  currentIndex.Put(target);
  anchor = target;
  dragPosition = target;
  EnsureVisible(target);
  Invalidate();
  ItemMoving.ExecuteImmediately(YEventArgs{nullptr, this, PackMove(dragOrigin, dragPosition)});
}

void YListBox::EndReorderDrag() {
  ItemsMoved.ExecuteLater(nullptr, YEventArgs{nullptr, this, PackMove(dragOrigin, dragPosition)});
  dragOrigin = -1;
  PostSelectionChanged();
}

bool YListBox::CurrentHasCheck() {
  YListItem* item = ItemAt(GetCurrent());
  return item != nullptr && HasItemChecks() && item->HasCheckBox();
}

int32_t YListBox::OnKeyDown(YControlEvent* event) {
  const int32_t last = GetCount() - 1;
  const int32_t current = GetCurrent();
  const int32_t columns = std::max(columnCount, 1);
  const auto moveTo = [&](int32_t target) {
    OnItemClick(event, std::clamp(target, 0, last));
    return 1;
  };
  switch (event->Key) {
    case ListKeyEnter:
      if (IsMultiSelect()) {
        YListItem* item = ItemAt(current);
        if (item != nullptr) SetItemSelected(current, !item->IsSelected(), true);
        return 1;
      }
      if (CurrentHasCheck()) {
        ToggleItemCheck(current, true);
        return 1;
      }
      if (!ItemActivated.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0})) return YControl::OnEvent(event);
      return 1;
    case YControlEvent::KeyEscape:
      if (!IsMultiSelect()) return YControl::OnEvent(event);
      SelectAll(false, false);
      return 1;
    case ListKeyPageUp:
    case ListKeyPageDown: {
      const int32_t rows = rowHeight > 0 ? scrollBar->pageSize / rowHeight : 0;
      const int32_t page = rows * columns;
      return moveTo(event->Key == ListKeyPageUp ? current - page : current + page);
    }
    case ListKeyEnd:
      return moveTo(last);
    case ListKeyHome:
      return moveTo(0);
    case YControlEvent::KeyArrowLeft:
      return columns >= 2 ? moveTo(current - 1) : 1;
    case YControlEvent::KeyArrowRight:
      return columns >= 2 ? moveTo(current + 1) : 1;
    case YControlEvent::KeyArrowUp:
      return moveTo(current - columns);
    case YControlEvent::KeyArrowDown:
      return moveTo(current + columns);
    case ListKeyDelete:
      return OnDeleteKey() ? 1 : YControl::OnEvent(event);
    case ListKeyA:
      if (IsMultiSelect() && (event->Input & YControlEvent::ControlKey) != 0) {
        SelectAll(true, true);
        return 1;
      }
      return YControl::OnEvent(event);
    default:
      return YControl::OnEvent(event);
  }
}

int32_t YListBox::OnKeyUp(YControlEvent* event) {
  const int32_t key = event->Key;
  if ((key >= ListKeyPageUp && key <= YControlEvent::KeyArrowDown) || key == ListKeyDelete) return 1;
  if (key == YControlEvent::KeyEscape && IsMultiSelect()) return 1;
  if (key == ListKeyEnter && (IsMultiSelect() || CurrentHasCheck() || ItemActivated.GetHandlerCount() > 0)) return 1;
  return YControl::OnEvent(event);
}

void YListBox::OnItemClick(YControlEvent* event, int32_t index) {
  const int32_t count = GetCount();
  if (event->Type == YControlEvent::LeftButtonUp || index < 0 || index >= count) return;
  YListItem* item = itemSource->GetItem(index);
  bool hooked = false;
  switch (event->Type) {
    case YControlEvent::LeftButtonDown:
      hooked = item->OnLeftButtonDown(this) || OnItemLeftButtonDown(index);
      break;
    case YControlEvent::LeftDoubleClick:
      hooked = item->OnDoubleClick(this) || OnItemDoubleClick(index);
      break;
    case YControlEvent::RightButtonDown:
      hooked = item->OnRightButtonDown(this) || OnItemRightButtonDown(index);
      break;
    default:
      break;
  }
  if (hooked) {
    Invalidate();
    return;
  }
  if (!IsMultiSelect()) {
    SetSelectedIndex(index, true);
    return;
  }
  const int32_t current = GetCurrent();
  const bool shift = (event->Input & YControlEvent::ShiftKey) != 0;
  const bool ctrl = (event->Input & YControlEvent::ControlKey) != 0;
  if (shift) {
    for (int32_t i = 0; i < count; ++i) itemSource->GetItem(i)->SetSelected(false);
    Invalidate();
    for (int32_t i = std::min(index, anchor); i <= std::max(index, anchor); ++i) SetItemSelected(i, true, false);
    InvalidateItem(index);
    InvalidateItem(current);
    // No scrolling; the anchor stays where the range started.
    currentIndex.Put(index);
    PostSelectionChanged();
    return;
  }
  if (ctrl) {
    SetItemSelected(index, !item->IsSelected(), false);
  } else if (index == current) {
    if (!item->IsSelected()) {
      SelectAll(false, false);
      SetItemSelected(index, true, false);
    } else if (AreAllSelected()) {
      SelectAll(false, false);
    }
  } else {
    // A list that is a window of its own keeps a selection clicked into.
    const bool keep = IsRoot() && !YControl::Has(Flag::Hosted) && item->IsSelected();
    if (!keep) {
      SelectAll(false, false);
      SetItemSelected(index, true, false);
    }
  }
  InvalidateItem(index);
  SetSelectedIndex(index, false);
  PostSelectionChanged();
}

void YListBox::OnDragFinished(YControl* /*target*/, const YString& /*name*/, YPoint /*point*/, bool accepted) {
  pressed = false;
  if (!accepted) {
    dragOrigin = -1;
    return;
  }
  if (dragOrigin >= 0) EndReorderDrag();
}

int32_t YListBox::GetCursor(YPoint point, YStyleCursor*& cursor) {
  const int32_t hit = HitTest(point);
  YListItem* item = ItemAt(hit);
  if (item != nullptr && HasItemChecks() && item->HasCheckBox() &&
      GetCheckBoxRect(GetItemRect(hit)).Contains(point.X, point.Y)) {
    return item->IsEnabled() ? CursorClickable : ListCursorForbidden;
  }
  return YControl::GetCursor(point, cursor);
}

// ---- saved state ----

bool YListBox::SaveState(YXmlNode& node) {
  bool wrote = YControl::SaveState(node);
  const int32_t count = GetCount();
  if (count == 0 || !itemSource->GetItem(0)->HasName()) return wrote;
  if (YListItem* current = ItemAt(GetCurrent())) {
    const YString currentName = current->GetName();
    if (!currentName.IsEmpty()) {
      node.SetAttribute(ListStateKey("selected"), YVariant(currentName));
      wrote = true;
    }
  }
  if (!HasItemChecks() && !IsMultiSelect()) return wrote;
  for (int32_t i = 0; i < count; ++i) {
    YListItem* item = itemSource->GetItem(i);
    const YString itemName = item->GetName();
    const int32_t check = HasItemChecks() ? item->GetCheckState() : 0;
    const bool isSelected = IsMultiSelect() && item->IsSelected();
    if (itemName.IsEmpty() || (check == 0 && !isSelected)) continue;
    YXmlNode& entry = node.AddSubItem(YString("item"));
    entry.SetAttribute(ListStateKey("id"), YVariant(itemName));
    if (check != 0) entry.SetAttribute(ListStateKey("check"), YVariant(check));
    if (isSelected) entry.SetAttribute(ListStateKey("selected"), YVariant(int32_t(1)));
    wrote = true;
  }
  return wrote;
}

void YListBox::LoadState(const YXmlNode& node) {
  YControl::LoadState(node);
  if (itemSource == nullptr) return;
  const int32_t count = itemSource->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    YListItem* item = itemSource->GetItem(i);
    item->SetCheckState(0);
    item->SetSelected(false);
  }
  if (count == 0 || !itemSource->GetItem(0)->HasName()) return;
  if (node.HasAttribute(ListStateKey("selected"))) {
    const int32_t found = FindItemByName(node.GetAttribute().ToString());
    if (found >= 0) SetSelectedIndex(found, true);
  }
  if (!HasItemChecks() && !IsMultiSelect()) return;
  for (int32_t i = 0; i < count; ++i) {
    if (HasItemChecks()) SetItemCheck(i, 0, true);
    if (IsMultiSelect()) SetItemSelected(i, false, true);
  }
  for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
    if (!(child->GetName() == YString("item"))) continue;
    const int32_t index = FindItemByName(child->GetAttributeText(ListStateKey("id"), YString()));
    if (index < 0) continue;
    const auto read = [child](const char* key) {
      return child->HasAttribute(ListStateKey(key)) ? int32_t(child->GetAttribute().GetInt()) : 0;
    };
    if (HasItemChecks() && itemSource->GetItem(index)->HasCheckBox()) SetItemCheck(index, read("check"), true);
    if (IsMultiSelect()) SetItemSelected(index, read("selected") != 0, true);
  }
}

// ---- help ----

void YListBox::StoreInfo(YXmlNode& node) {
  YControl::StoreInfo(node);
  node.SetAttribute(ListStateKey("controlname"),
                    YVariant(YString::FromCString(IsMultiSelect() ? "Multi-selection listbox" : "Listbox")));
  ListAddHelpLine(
      node,
      "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
      "checked/unchecked.");
  if (HasOption(ItemsMovable)) {
    ListAddHelpLine(node,
                    "<control>Left mouse button drag</control> changes the order of items by moving the selected "
                    "item(s).");
  }
  ListAddHelpLine(node, "<control>Mouse-wheel</control> scrolls the view.");
  ListAddHelpLine(
      node,
      "<control>Arrow keys</control>, <control>Page Up</control> and <control> Page Down</control> move the "
      "selection.");
  ListAddHelpLine(node, "<control>Space</control> checks or unchecks the selected item(s).");
  ListAddHelpLine(node,
                  "<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
  if (IsMultiSelect()) {
    ListAddHelpLine(node, "<control>Click with Ctrl</control> inverts the items selection state.");
    ListAddHelpLine(node,
                    "<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
  }
}
