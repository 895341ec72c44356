#pragma once
// YMenuBar: a horizontal bar of titles. A title either drops down its popup
// menu below the bar or is a command of its own. While the bar is in menu
// mode, moving over another title switches the open menu; the menus report
// their closing back to the bar, and the bar reports choices through
// ItemChosen.
//
// YMenuBarItem is one title. A title made with a menu leaves a small link in
// the menu's tagged slots under "YbIC" (owned by the menu), so that deleting
// the menu clears the title's pointer: a title never points at a dead menu.

#include <cstdint>

#include "core/YArray.h"
#include "core/YEventKinds.h"
#include "graphics/YCaption.h"
#include "gui/YControl.h"
#include "gui/controls/YListItem.h"

class YPopupMenu;
class YMenuItem;

class YMenuBarItem : public YEventReceiver {
 public:
  static constexpr uint8_t OwnsMenu = 0x01;
  static constexpr uint8_t Enabled = 0x02;
  static constexpr uint32_t LinkTag = YControl::MakeTag("YbIC");
  // Where the search for a free slot of the link starts.
  static constexpr int32_t FirstLinkSlot = 5;

  // Raises "No free tag slot." (and builds nothing) when the menu's sixteen
  // slots are all taken.
  YMenuBarItem(YCaptionRef itemCaption, YPopupMenu* menu, bool ownsMenu, bool enabled);
  // Deletes an owned menu; a borrowed one only loses the link.
  ~YMenuBarItem() override;

  bool IsEnabled() const { return (flags & Enabled) != 0; }

  YCaptionRef caption;
  YPopupMenu* popupMenu = nullptr;
  uint8_t flags = 0;
  int32_t width = 0;
  int32_t height = 0;
  // Caller data; owned when set so.
  YListItemData attached;
  // Posted with the title as sender when a command title is clicked.
  YPlainEvent Chosen;
};

// The argument of ItemChosen: the bar as sender, the menu (none for a
// command title) and the chosen entry (the menu's YMenuItem, or the
// YMenuBarItem of a command title).
struct YMenuBarChoiceArgs {
  YEventQueue* Queue = nullptr;
  void* Sender = nullptr;
  uint64_t Extra = 0;
  YPopupMenu* Menu = nullptr;
  void* Item = nullptr;
};

class YMenuBar : public YControl {
 public:
  YMenuBar(YControl* parent, const YString& name);
  ~YMenuBar() override;

  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // Measures the titles after the base's rectangles.
  void UpdateRectangles() override;
  // The other titles left to right, then the current one on top.
  void PaintContent(YDrawer& drawer) override;
  int32_t OnEvent(YControlEvent* event) override;
  // The hand over an enabled title.
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // The caption of a title inside its span.
  virtual void PaintTitle(YDrawer& drawer, int32_t index, const YRect& rect, uint8_t visual);

  // Appends the title (owned by the bar); its index.
  int32_t AddTitle(YMenuBarItem* title);
  int32_t GetTitleCount() const { return titles.GetCount(); }
  // The title's span in control coordinates (overlapping its neighbours).
  YRect GetTitleRect(int32_t index);
  // The title under the point, or -1; with byX the height is not checked.
  int32_t HitTest(YPoint point, bool byX);
  // Closes the open menu unless it stays, makes the title current and opens
  // its menu in menu mode.
  void SelectTitle(int32_t index);
  // In menu mode: drops the title's menu down below it.
  void OpenTitlePopup(int32_t index);

  // The "menubar" element's maker: titles from "item" children, menus from
  // their own "item" children.
  static YControl* MakeDescribed(YControl* parent);

  YArray<YMenuBarItem*, 4> titles;
  int32_t currentTitle = -1;
  bool menuMode = false;
  YEvent<YMenuBarChoiceArgs> ItemChosen;

 protected:
  // The three metrics: left, right and overlap.
  void GetMetrics(int32_t& left, int32_t& right, int32_t& overlap);
  // Measures each title's caption for the client height.
  void MeasureTitles(int32_t clientHeight);
  void PostChoice(YPopupMenu* menu, void* item);
};
