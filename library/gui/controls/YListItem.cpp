#include "gui/controls/YListItem.h"

#include <algorithm>

#include "graphics/YControlDrawer.h"
#include "gui/YControl.h"
#include "gui/YWindowPainter.h"

void YListItemData::Clear() {
  if (Kind == Owned && Deleter != nullptr && Object != nullptr) Deleter(Object);
  Key = FreeKey;
  Kind = 0;
  Object = nullptr;
  Deleter = nullptr;
}

uint8_t YListItem::GetState() const {
  uint8_t state = uint8_t(GetCheckState() & StateCheckMask);
  if (IsEnabled()) state |= StateEnabled;
  if (IsSelected()) state |= StateSelected;
  if (fourthFlag != 0) state |= StateFourth;
  if (HasCheckBox()) state |= StateHasCheckBox;
  return state;
}

int32_t YListItem::GetHeight(YControl* list, int32_t width, bool /*isCurrent*/) {
  return GetTextHeight(*this, list, width);
}

YListMeasuringDrawer::YListMeasuringDrawer(YControl* list)
    : Painter(list->root != nullptr && list->root->painter != nullptr ? list->root->painter : &Fallback),
      Drawer(Painter->CreateControlDrawer(list)) {}

YListMeasuringDrawer::~YListMeasuringDrawer() { Painter->DeleteControlDrawer(Drawer); }

YDrawer& YListMeasuringDrawer::Get() { return *Drawer; }

int32_t YListItem::GetTextHeight(YListItem& item, YControl* list, int32_t width) {
  YCaptionRef caption = item.GetCaption(list, item.GetState());
  const YCaption* shown = caption.Get();
  if (shown == nullptr || list == nullptr) return 0;
  YListMeasuringDrawer drawer(list);
  return width < 1 ? shown->GetHeight(caption, drawer.Get())
                   : shown->GetHeightForWidth(caption, drawer.Get(), width, nullptr);
}

int32_t YListItemArray::IndexOf(const YListItem* item) {
  for (int32_t i = 0; i < items.GetCount(); ++i) {
    if (items[i] == item) return i;
  }
  return -1;
}

bool YListItemArray::MoveItem(int32_t from, int32_t to) {
  const int32_t count = items.GetCount();
  if (count == 0) return false;
  from = std::clamp(from, 0, count - 1);
  to = std::clamp(to, 0, count - 1);
  YListItem** data = items.GetData();
  if (from < to) {
    std::rotate(data + from, data + from + 1, data + to + 1);
  } else if (from > to) {
    std::rotate(data + to, data + from, data + from + 1);
  }
  return true;
}

void YListItemArray::Clear() {
  if (owns) {
    for (YListItem* item : items) delete item;
  }
  items.Clear();
}

void YListItemArray::SortByName() {
  items.Sort([](YListItem* left, YListItem* right) { return right->CompareTo(*left) < 0; });
}
