#pragma once
// Script answers for popup menus run through YModalScript: the ids the menu
// offers, and choosing the entry of an id as a click would.

#include <cstdint>
#include <vector>

#include "gui/controls/YPopupMenu.h"

namespace MenuScript {

// The command ids of the menu's entries, separators left out.
inline std::vector<int64_t> OfferedIds(YControl& window) {
  auto& menu = static_cast<YPopupMenu&>(window);
  std::vector<int64_t> ids;
  for (int32_t i = 0; i < menu.GetCount(); ++i)
    if (YMenuItem* item = menu.GetMenuItem(i)) ids.push_back(item->commandId);
  return ids;
}

// Chooses the entry of the id; false when the menu has none.
inline bool Choose(YControl& window, int64_t id) {
  auto& menu = static_cast<YPopupMenu&>(window);
  for (int32_t i = 0; i < menu.GetCount(); ++i) {
    YMenuItem* item = menu.GetMenuItem(i);
    if (item == nullptr || item->commandId != id) continue;
    menu.currentIndex = YLinkedValue<int32_t>(i);
    menu.ChooseCurrentItem();
    return true;
  }
  return false;
}

}  // namespace MenuScript
