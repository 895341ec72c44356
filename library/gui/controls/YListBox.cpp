// The list box's model, layout and painting; its input, saved state and help
// text are in YListBoxInput.cpp.

#include "gui/controls/YListBox.h"

#include <algorithm>
#include <climits>

#include "core/YStringCompare.h"
#include "graphics/YClipGuard.h"
#include "graphics/YContentBlock.h"
#include "graphics/YDrawer.h"
#include "graphics/YFont.h"
#include "graphics/YStyleBase.h"
#include "gui/controls/YCaptionListItem.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YScrollBar.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"

namespace {

constexpr int32_t MetricDefaultListBoxItemHeight = 8;
constexpr int32_t MetricListBoxItemCheckBoxSize = 9;
// Space beside the widest caption when the columns are computed.
constexpr int32_t ColumnCaptionSpace = 20;
// Space left and right of a caption inside its row.
constexpr int32_t CaptionInset = 2;

YHashedName ListBoxKey(const char* text) { return YHashedName(YString::FromCString(text)); }

// The list box of the "listbox" element: its description also fills its
// array of caption entries.
class YDescribedListBox final : public YListBox {
 public:
  explicit YDescribedListBox(YControl* parent) : YListBox(parent, YString()) {
    SetSource(new YListItemArray(true), true);
  }

  void LoadDescription(const YXmlNode& node) override {
    YListBox::LoadDescription(node);
    auto& entries = static_cast<YListItemArray&>(*itemSource);
    for (const YXmlNode* child = node.GetFirstSubItem(); child != nullptr; child = child->GetNext()) {
      if (!(child->GetName() == YString("item"))) continue;
      auto* entry = new YCaptionListItem();
      entries.Add(entry);
      entry->LoadDescription(*child);
    }
    // Now that the entries exist.
    if (node.HasAttribute(ListBoxKey("selected"))) SetSelectedIndex(node.GetAttribute().GetInt(), false);
    if (node.HasAttribute(ListBoxKey("checkboxes"))) SetItemChecks(node.GetAttribute().GetBool());
  }
};

}  // namespace

YListBox::YListBox(YControl* parent, const YString& name) : YItemListControl(parent, name) {
  controlType = TypeControl;
}

YListBox::~YListBox() {
  if (HasOption(OwnsSource)) delete itemSource;
  itemSource = nullptr;
}

YControl* YListBox::MakeDescribed(YControl* parent) { return new YDescribedListBox(parent); }

void YListBox::SetSource(YListItemSource* source, bool owned) {
  if (itemSource != source && HasOption(OwnsSource)) delete itemSource;
  itemSource = source;
  SetOption(OwnsSource, owned);
}

void YListBox::AddSeparator() {
  auto* entries = dynamic_cast<YListItemArray*>(itemSource);
  if (entries == nullptr || entries->GetCount() < 1) return;
  YCaptionRef line(YString(), 8);
  line.Edit().SetFormattedText(YString::FromCString("<hline>"));
  entries->Add(new YMenuItem(std::move(line), 0));
}

YListItem* YListBox::ItemAt(int32_t index) {
  if (itemSource == nullptr || index < 0 || index >= itemSource->GetCount()) return nullptr;
  return itemSource->GetItem(index);
}

void YListBox::PostSelectionChanged() { SelectionChanged.ExecuteLater(nullptr, YEventArgs{nullptr, this, 0}); }

// ---- description and sizes ----

void YListBox::LoadDescription(const YXmlNode& node) {
  YItemListControl::LoadDescription(node);
  const auto option = [&node, this](const char* key, uint8_t bit) {
    if (node.HasAttribute(ListBoxKey(key))) SetOption(bit, node.GetAttribute().GetBool());
  };
  option("multiselect", MultiSelect);
  option("selectonmove", SelectOnMove);
  option("itemmovable", ItemsMovable);
  if (node.HasAttribute(ListBoxKey("columncount"))) columnCount = node.GetAttribute().GetInt();
  if (node.HasAttribute(ListBoxKey("columnwidth"))) columnWidth = node.GetAttribute().GetInt();
  option("computecolumncount", ComputeColumns);
  if (node.HasAttribute(ListBoxKey("selected"))) SetSelectedIndex(node.GetAttribute().GetInt(), false);
}

void YListBox::ComputeItemHeight() {
  YStyleBase* listStyle = GetStyle();
  if (listStyle != nullptr) {
    checkBoxSize = listStyle->ScaleY(listStyle->GetMetric(MetricListBoxItemCheckBoxSize));
  }
  if (itemHeight > 0) {
    int32_t fixed = itemHeight;
    int32_t lineHeight = 0;
    if (listStyle != nullptr) {
      if ((itemListOptions & UnscaledItemHeight) == 0) fixed = listStyle->ScaleY(fixed);
      lineHeight = GetFontLineHeight(listStyle->GetFont(GetFontIndex(), this));
    }
    rowHeight = std::max(lineHeight, fixed);
  } else if (itemSource != nullptr) {
    itemSource->Update();
    const int32_t clientWidth = clientRect.Right - clientRect.Left + 1;
    const int32_t available = clientWidth < 2 ? INT32_MAX : clientWidth;
    const int32_t checkSpace = 2 * checkBoxMargin + checkBoxSize;
    const int32_t count = itemSource->GetCount();
    const int32_t current = GetCurrent();
    rowHeight = 0;
    for (int32_t i = 0; i < count; ++i) {
      YListItem* item = itemSource->GetItem(i);
      const bool checked = HasItemChecks() && item->HasCheckBox();
      const int32_t width = checked && available != INT32_MAX ? available - checkSpace : available;
      rowHeight = std::max(rowHeight, item->GetHeight(this, width, i == current));
    }
  } else {
    rowHeight = 0;
  }
  if (listStyle != nullptr) {
    rowHeight = std::max(rowHeight, listStyle->ScaleY(listStyle->GetMetric(MetricDefaultListBoxItemHeight)));
  }
}

void YListBox::GetMinimalContentSize(int32_t& width, int32_t& height) {
  ComputeItemHeight();
  width = (2 * checkBoxMargin + checkBoxSize) * columnCount;
  height = minVisibleRows * rowHeight;
}

void YListBox::UpdateRectangles() {
  YControl::UpdateRectangles();
  dragOrigin = -1;
  dragPosition = -1;
  Refresh();
}

void YListBox::Refresh(const YRect* /*rect*/) {
  if (itemSource == nullptr) {
    // Nothing to scroll: shown or enabled for the repaint, then disabled.
    scrollBar->minimum = 0;
    scrollBar->maximum = 1;
    scrollBar->pageSize = 1;
    scrollBar->position = 0;
    scrollBar->ShowUsable(true);
    scrollBar->Invalidate();
    scrollBar->ShowUsable(false);
  } else {
    itemSource->Update();
    const int32_t count = itemSource->GetCount();
    int32_t current = std::max(GetCurrent(), 0);
    if (HasOption(SkipDisabled)) {
      while (current < count && !itemSource->GetItem(current)->IsEnabled()) ++current;
    }
    if (current >= count) current = count - 1;
    if (current < 0) current = 0;
    if (current != GetCurrent()) currentIndex.Put(current);

    ComputeItemHeight();
    const int32_t clientWidth = clientRect.Right - clientRect.Left + 1;
    const int32_t clientHeight = clientRect.Bottom - clientRect.Top + 1;
    if (HasOption(ComputeColumns)) {
      columnCount = 1;
      if (count > 1) {
        int32_t widest = 0;
        YListMeasuringDrawer measure(this);
        for (int32_t i = 0; i < count; ++i) {
          YListItem* item = itemSource->GetItem(i);
          const YCaptionRef caption = item->GetCaption(this, item->GetState());
          int32_t width = 0;
          int32_t height = 0;
          if (const YCaption* shown = caption.Get()) shown->GetSize(caption, measure.Get(), width, height);
          widest = std::max(widest, width);
        }
        columnCount = std::clamp(clientWidth / (widest + ColumnCaptionSpace), 1, count);
      }
    }
    const int32_t columns = std::max(columnCount, 1);
    columnWidth = clientWidth / columns;
    const int64_t rows = (int64_t(count) + columns - 1) / columns;

    int32_t position = scrollBar->position;
    if (position >= 0) {
      savedScrollPosition = position;
    } else if (savedScrollPosition >= 0) {
      position = savedScrollPosition;
    }
    const int32_t total = int32_t(std::min<int64_t>(rows * rowHeight, INT32_MAX));
    const int32_t page = std::max(std::min(clientHeight, total), 1);
    position = std::max(std::min(position, total - page), 0);
    scrollBar->SetRange(0, total - 1, position, page, false);
    scrollBar->Invalidate();
    if (HasOption(MultiSelect) && HasOption(KeepOneSelected) && count > 0) {
      bool any = false;
      for (int32_t i = 0; i < count && !any; ++i) any = itemSource->GetItem(i)->IsSelected();
      if (!any) SetItemSelected(GetCurrent(), true, false);
    }
  }
  // A list not placed yet (a rectangle pass can reach it before its own
  // placement) keeps the waiting index: it has no page to scroll against.
  if (pendingVisibleIndex >= 0 && clientRect.Bottom >= clientRect.Top) {
    const int32_t index = pendingVisibleIndex;
    pendingVisibleIndex = -1;
    EnsureVisible(index);
  }
  Invalidate();
}

// ---- geometry ----

void YListBox::EnsureVisible(int32_t index) {
  const int32_t count = GetCount();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (rowHeight <= 0) {
    pendingVisibleIndex = index;
    return;
  }
  const int32_t row = columnCount >= 2 ? index / columnCount : index;
  const int32_t top = row * rowHeight;
  const int32_t bottom = top + rowHeight - 1;
  const int32_t p = scrollBar->position;
  const int32_t s = scrollBar->pageSize;
  if (!(p <= top && p + s >= bottom)) {
    int32_t wanted = bottom - s;
    if (s < rowHeight || p > top) wanted = top;
    wanted = std::max(std::min(wanted, scrollBar->maximum - s + 1), scrollBar->minimum);
    if (wanted != p) {
      scrollBar->position = wanted;
      scrollBar->Invalidate();
      scrollBar->ExecuteOnChange();
    }
  }
  Invalidate();
}

int32_t YListBox::HitTest(YPoint point) {
  const int32_t count = GetCount();
  if (count == 0 || columnWidth <= 0 || rowHeight <= 0) return -1;
  const int32_t columns = std::max(columnCount, 1);
  const int32_t column = std::clamp((point.X - clientRect.Left) / columnWidth, 0, columns - 1);
  const int32_t y = point.Y + scrollBar->position - clientRect.Top;
  if (y < 0) return -1;
  const int64_t index = column + int64_t(columns) * (y / rowHeight);
  return index < count ? int32_t(index) : -1;
}

YRect YListBox::GetItemRect(int32_t index) {
  if (index < 0 || index >= GetCount()) return YRect::Empty();
  const int32_t columns = std::max(columnCount, 1);
  const int32_t column = columns > 1 ? index % columns : 0;
  const int32_t row = columns > 1 ? index / columns : index;
  YRect rect;
  rect.Left = clientRect.Left + column * columnWidth;
  rect.Right = clientRect.Left + (column + 1) * columnWidth - 1;
  rect.Top = clientRect.Top + row * rowHeight - scrollBar->position;
  rect.Bottom = rect.Top + rowHeight - 1;
  return rect;
}

YRect YListBox::GetCheckBoxRect(const YRect& itemRect) const {
  YRect box;
  box.Left = itemRect.Left + checkBoxMargin;
  box.Right = box.Left + checkBoxSize - 1;
  box.Top = itemRect.Top + rowHeight / 2 - checkBoxSize / 2;
  box.Bottom = box.Top + checkBoxSize - 1;
  return box;
}

void YListBox::InvalidateItem(int32_t index) {
  const YRect rect = GetItemRect(index);
  if (!rect.IsEmpty()) Invalidate(&rect);
}

// ---- selection and checks ----

void YListBox::SetSelectedIndex(const YLinkedValue<int32_t>& index, bool notify) {
  if (itemSource == nullptr) return;
  const int32_t wanted = index.Get();
  if (wanted < 0 || wanted >= itemSource->GetCount()) return;
  // A selection made is shown, also when it names the current entry again
  // (a menu's entry under the pointer when it opened): then it is painted
  // as shown at once.
  const bool wasShown = showCurrent;
  showCurrent = true;
  if (!currentIndex.Assign(index)) {
    if (!wasShown) InvalidateItem(GetCurrent());
    return;
  }
  anchor = GetCurrent();
  Invalidate();
  EnsureVisible(GetCurrent());
  if (notify) PostSelectionChanged();
}

void YListBox::SelectItem(int32_t index, bool notify) {
  if (!IsMultiSelect()) {
    SetSelectedIndex(index, notify);
    return;
  }
  if (ItemAt(index) == nullptr) return;
  SetSelectedIndex(index, false);
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) itemSource->GetItem(i)->SetSelected(false);
  Invalidate();
  itemSource->GetItem(GetCurrent())->SetSelected(true);
  if (notify) PostSelectionChanged();
}

void YListBox::SetItemSelected(int32_t index, bool value, bool notify) {
  if (!IsMultiSelect()) return;
  YListItem* item = ItemAt(index);
  if (item == nullptr || item->IsSelected() == value) return;
  item->SetSelected(value);
  InvalidateItem(index);
  if (notify) PostSelectionChanged();
}

void YListBox::SelectAll(bool value, bool notify) {
  if (!IsMultiSelect() || itemSource == nullptr) return;
  const int32_t count = itemSource->GetCount();
  for (int32_t i = 0; i < count; ++i) itemSource->GetItem(i)->SetSelected(value);
  if (notify) PostSelectionChanged();
  Invalidate();
}

bool YListBox::AreAllSelected() {
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    if (!itemSource->GetItem(i)->IsSelected()) return false;
  }
  return true;
}

uint8_t YListBox::GetItemState(int32_t index) {
  YListItem* item = ItemAt(index);
  return item != nullptr ? item->GetState() : YListItem::StateEnabled;
}

void YListBox::SetItemCheck(int32_t index, int32_t check, bool notify) {
  YListItem* item = ItemAt(index);
  if (item == nullptr || item->GetCheckState() == check) return;
  item->SetCheckState(check);
  InvalidateItem(index);
  if (!notify) return;
  YValueEventArgs args{nullptr, this, 0, {}};
  args.Value.SetPointer(item);
  ItemCheckChanged.ExecuteLater(nullptr, args);
}

void YListBox::SetCheckOfSelected(int32_t check, bool notify) {
  if (!IsMultiSelect()) return;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    YListItem* item = itemSource->GetItem(i);
    if (item->IsSelected() && item->IsEnabled()) SetItemCheck(i, check, notify);
  }
  Invalidate();
}

void YListBox::ToggleItemCheck(int32_t index, bool notify) {
  YListItem* item = ItemAt(index);
  if (item == nullptr) return;
  const int32_t next = item->GetCheckState() == 0 ? 1 : 0;
  if (IsMultiSelect() && item->IsSelected()) {
    SetCheckOfSelected(next, notify);
  } else if (item->IsEnabled()) {
    SetItemCheck(index, next, notify);
  }
}

int32_t YListBox::FindItemByName(const YString& itemName) {
  const int32_t count = GetCount();
  if (itemName.IsEmpty() || count == 0 || !itemSource->GetItem(0)->HasName()) return -1;
  for (int32_t i = 0; i < count; ++i) {
    if (CompareNoCase(itemSource->GetItem(i)->GetName().View(), itemName.View()) == 0) return i;
  }
  return -1;
}

// ---- painting ----

void YListBox::PaintContent(YDrawer& drawer) {
  if (itemSource == nullptr) return;
  itemSource->Update();
  YClipGuard client(drawer, clientRect, true);
  if (client.IsEmpty() || rowHeight <= 0) return;
  const YRect entry = drawer.GetClipRect();
  const int32_t count = itemSource->GetCount();
  const int32_t columns = std::max(columnCount, 1);
  for (int32_t i = (scrollBar->position / rowHeight) * columns; i < count; ++i) {
    const YRect rect = GetItemRect(i);
    if (rect.Top > clientRect.Bottom) break;
    const YRect clip = IntersectRects(rect, entry);
    if (clip.IsEmpty()) continue;
    drawer.SetClipRect(clip);
    PaintItem(drawer, rect, i);
  }
  drawer.SetClipRect(entry);
}

void YListBox::PaintItem(YDrawer& drawer, const YRect& rect, int32_t index) {
  YListItem* item = ItemAt(index);
  if (item == nullptr) return;
  uint8_t state = item->GetState();
  const bool isCurrent = showCurrent && index == GetCurrent();
  if (isCurrent && !IsMultiSelect()) state |= YListItem::StateSelected;
  uint8_t visual = 0;
  GetVisualState(visual);
  if ((state & YListItem::StateEnabled) == 0) visual = uint8_t(visual & ~StateEnabled);
  if (item->CustomPaint(this, drawer, rect, visual, index)) return;

  const uint8_t savedState = drawer.GetState();
  const bool savedHot = YControl::Has(Flag::Hot);
  drawer.SetState(visual);
  if (highlightCurrent) Set(Flag::Hot, isCurrent);
  YStyleBase* listStyle = GetStyle();
  YColor fill{};
  YColor frame{};
  if (item->PaintBackground(this, state, rect, fill, frame)) {
    if (fill.Alpha != 0) drawer.FillRectangle(rect, fill, BlendAlphaBlend);
    if (frame.Alpha != 0) drawer.Rectangle(rect, frame, BlendAlphaBlend);
  } else if (listStyle != nullptr) {
    listStyle->PaintListRow(this, drawer, rect, state, isCurrent);
  }
  int32_t captionLeft = rect.Left;
  if (HasItemChecks() && item->HasCheckBox()) {
    const YRect box = GetCheckBoxRect(rect);
    if (listStyle != nullptr) listStyle->PaintCheckIcon(this, drawer, state, box);
    captionLeft = box.Right + checkBoxMargin;
  }
  PaintItemCaption(drawer, item->GetCaption(this, state), YRect{captionLeft, rect.Top, rect.Right, rect.Bottom},
                   visual, index);
  drawer.SetState(savedState);
  Set(Flag::Hot, savedHot);
}

void YListBox::PaintItemCaption(YDrawer& drawer, const YCaptionRef& caption, YRect rect, uint8_t visual,
                                int32_t /*index*/) {
  const YCaption* shown = caption.Get();
  if (shown == nullptr) return;
  rect.Left += CaptionInset;
  rect.Right -= CaptionInset;
  const uint8_t saved = drawer.GetState();
  drawer.SetState(visual);
  shown->Paint(caption, drawer, rect, nullptr, 255);
  drawer.SetState(saved);
}
