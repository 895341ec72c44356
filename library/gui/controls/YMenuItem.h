#pragma once
// YMenuItem: one entry of a popup menu. Lists see it through its YListItem
// base (state byte, caption, height); the menu reads its command id, its
// optional sub-menu and posts Chosen when the user picks it. Eight keyed
// slots carry data callers hang on the entry.
//
// The usual entries show formatted content: an icon cell as wide as the
// style's largest standard icon (kept empty without an icon, so texts line
// up) and a text cell, one line (MakeMenuItemMarkup) or a bold title over a
// grey description line (MakeMenuItemTwoLineMarkup).

#include <cstdint>

#include "core/YEventKinds.h"
#include "core/YString.h"
#include "graphics/YCaption.h"
#include "gui/controls/YListItem.h"

class YPopupMenu;

// The icon cell: empty for an icon outside the standard icons (-1 is none),
// else an image tag of the icon's name.
YString MakeMenuItemIconMarkup(int32_t icon);
// The one-line row: the text escaped, bold when asked (an opening "<b>").
YString MakeMenuItemMarkup(const YString& text, int32_t icon, bool bold);
// The two-line row: the escaped title in bold, then the description, whose
// own markup is kept, at half opacity.
YString MakeMenuItemTwoLineMarkup(const YString& title, const YString& description, int32_t icon);

class YMenuItem : public YEventReceiver, public YListItem {
 public:
  static constexpr int32_t SlotCount = 8;

  // The one-line entry of the text and standard icon (-1: none).
  YMenuItem(const YString& text, int32_t icon, int64_t id, bool bold = false);
  // Shows the caller's caption as it is; the caller's handle is left empty.
  YMenuItem(YCaptionRef&& itemCaption, int64_t id);
  // The two-line entry: title and description line.
  YMenuItem(const YString& title, const YString& description, int32_t icon, int64_t id);
  // Deletes an owned sub-menu and the owned slot objects.
  ~YMenuItem() override;

  // The caption's natural height (its borders included), whatever the width.
  int32_t GetHeight(YControl* list, int32_t width, bool isCurrent) override;
  YCaptionRef GetCaption(YControl* /*list*/, uint8_t /*state*/) override { return caption; }

  // The sub-menu opened from this entry; owned ones are deleted with it (and
  // an owned one it replaces).
  void SetSubmenu(YPopupMenu* menu, bool owned);
  YPopupMenu* GetSubmenu() const { return submenu; }

  int64_t commandId;
  YPopupMenu* submenu = nullptr;
  bool ownsSubmenu = false;
  YCaptionRef caption;
  // Posted with the entry as sender when it is chosen.
  YPlainEvent Chosen;
  YListItemData slots[SlotCount];

 private:
  // The caption of formatted content with no borders.
  void SetMarkup(const YString& markup);
};
