#pragma once
// YListBox: a scrolling list of entries in one or more columns (filled row
// by row), with a current entry, an optional multi-selection, optional check
// boxes and entries the user may reorder by dragging. The entries come from
// an item source, so one class serves text lists, menus and application
// lists alike; the popup menu builds on it.
//
// Selection: in single selection the current index is the selection and the
// current entry is painted selected whatever its own flag says. In
// multi-selection the current index is the keyboard position and the Shift
// anchor's partner, and the selection is the entries' own selected flags.
//
// Notifications are posted for the next GUI tick (SelectionChanged,
// ItemCheckChanged, ItemsMoved, ItemActivated); the steps of a reordering
// drag run ItemMoving at once. The reorder events carry the drag's origin in
// the low 32 bits of their argument and the position reached in the high 32.

#include <cstdint>

#include "core/YEventKinds.h"
#include "gui/controls/YItemListControl.h"
#include "gui/controls/YListItem.h"
#include "gui/controls/YValueLink.h"

class YListBox : public YItemListControl {
 public:
  // Bits of options.
  static constexpr uint8_t OwnsSource = 0x01;
  static constexpr uint8_t MultiSelect = 0x02;
  static constexpr uint8_t KeepOneSelected = 0x04;
  static constexpr uint8_t SelectOnMove = 0x08;
  static constexpr uint8_t ItemsMovable = 0x10;
  static constexpr uint8_t DragDropItems = 0x20;
  static constexpr uint8_t ComputeColumns = 0x40;
  static constexpr uint8_t SkipDisabled = 0x80;

  // Without an item source; look "control".
  YListBox(YControl* parent, const YString& name);
  // Deletes the source when it owns it.
  ~YListBox() override;

  // ---- the control operations replaced here ----
  // The item-list keys, then "multiselect", "selectonmove", "itemmovable",
  // "columncount", "columnwidth", "computecolumncount" and "selected".
  void LoadDescription(const YXmlNode& node) override;
  // Check-box columns wide, the minimal visible rows high.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  // The base's rectangles, a drag in progress forgotten, then Refresh.
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  // Brings the current index into range, measures the rows and columns and
  // sets the scroll bar's range; applies a pending EnsureVisible.
  void Refresh(const YRect* rect = nullptr) override;
  void StoreInfo(YXmlNode& node) override;
  int32_t OnEvent(YControlEvent* event) override;
  void OnDragFinished(YControl* target, const YString& name, YPoint point, bool accepted) override;
  int32_t GetCursor(YPoint point, YStyleCursor*& cursor) override;
  // "selected" (the current entry's name) and, with checks or
  // multi-selection, one "item" child per checked or selected named entry.
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // ---- the list box's own operations, in their order ----
  // The entry under the point (control coordinates), or -1.
  virtual int32_t HitTest(YPoint point);
  // The entry's rectangle in control coordinates; empty out of range.
  virtual YRect GetItemRect(int32_t index);
  virtual void PaintItemCaption(YDrawer& drawer, const YCaptionRef& caption, YRect rect, uint8_t visual,
                                int32_t index);
  virtual void PaintItem(YDrawer& drawer, const YRect& rect, int32_t index);
  // A click, a selecting move or a keyboard move onto the entry.
  virtual void OnItemClick(YControlEvent* event, int32_t index);
  virtual bool OnItemLeftButtonDown(int32_t /*index*/) { return false; }
  virtual bool OnItemDoubleClick(int32_t /*index*/) { return false; }
  virtual bool OnItemRightButtonDown(int32_t /*index*/) { return false; }
  virtual bool OnDeleteKey() { return false; }

  // ---- selection, checks, scrolling ----
  // Takes the index by the linking rule when it lies in the entries; when
  // the index in use changed: anchor, repaint, scroll it into view and, with
  // notify, SelectionChanged. The entries' selected flags stay.
  void SetSelectedIndex(const YLinkedValue<int32_t>& index, bool notify);
  void SetSelectedIndex(int32_t index, bool notify) { SetSelectedIndex(YLinkedValue<int32_t>(index), notify); }
  // Single selection: SetSelectedIndex. Multi-selection: the entry becomes
  // current and the only selected one.
  void SelectItem(int32_t index, bool notify);
  // Multi-selection only.
  void SetItemSelected(int32_t index, bool value, bool notify);
  void SelectAll(bool value, bool notify);
  // True without entries.
  bool AreAllSelected();
  // The entry's state byte; enabled only (0x04) out of range.
  uint8_t GetItemState(int32_t index);
  void SetItemCheck(int32_t index, int32_t check, bool notify);
  // Multi-selection only: every selected, enabled entry.
  void SetCheckOfSelected(int32_t check, bool notify);
  // Unchecked entries become checked, every other state unchecked; a
  // selected entry in multi-selection passes the new state to the whole
  // selection.
  void ToggleItemCheck(int32_t index, bool notify);
  // Scrolls the entry's row into view; before the rows have a height the
  // index is kept for the next Refresh.
  void EnsureVisible(int32_t index);
  void InvalidateItem(int32_t index);
  // The first entry of the name (ignoring case and accents), or -1; -1 when
  // entries have no names.
  int32_t FindItemByName(const YString& itemName);
  // The check-box rectangle inside an entry's rectangle.
  YRect GetCheckBoxRect(const YRect& itemRect) const;

  // Appends a separator entry (a menu item showing a horizontal line) to an
  // item-array source that has entries already; nothing otherwise.
  void AddSeparator();
  // Sets the item source (deleted with the list when owned).
  void SetSource(YListItemSource* source, bool owned);
  int32_t GetCount() { return itemSource != nullptr ? itemSource->GetCount() : 0; }
  int32_t GetCurrent() const { return currentIndex.Get(); }
  bool IsMultiSelect() const { return (options & MultiSelect) != 0; }
  bool HasOption(uint8_t option) const { return (options & option) != 0; }
  void SetOption(uint8_t option, bool on) { options = uint8_t(on ? options | option : options & ~option); }

  // The "listbox" element's maker: a list box owning an array of caption
  // entries, which its description fills from its "item" children.
  static YControl* MakeDescribed(YControl* parent);

  // The reorder events' argument.
  static uint64_t PackMove(int32_t origin, int32_t position) {
    return uint64_t(uint32_t(origin)) | uint64_t(uint32_t(position)) << 32;
  }

  YListItemSource* itemSource = nullptr;
  YLinkedValue<int32_t> currentIndex{0};
  int32_t anchor = 0;
  bool pressed = false;
  bool pressedByDoubleClick = false;
  int32_t dragOrigin = -1;
  int32_t dragPosition = -1;
  int32_t pendingVisibleIndex = -1;
  // Posted with the entry in the value's pointer.
  YValueEvent ItemCheckChanged;
  YPlainEvent ItemMoving;
  YPlainEvent ItemsMoved;
  uint8_t options = OwnsSource | KeepOneSelected;
  bool highlightCurrent = false;
  // Whether the current entry is painted selected (a menu opened by the
  // mouse shows none until an entry is pointed at or selected);
  // SetSelectedIndex sets it.
  bool showCurrent = true;
  YString dragName;
  int32_t columnCount = 1;
  int32_t columnWidth = 10;
  // The scroll position kept over a Refresh that found the bar unset.
  int32_t savedScrollPosition = -1;

 protected:
  // The row height from the fixed height or the entries, at least the
  // style's default; the check-box size from the style.
  void ComputeItemHeight();
  // The entry at the index, or none out of range or without a source.
  YListItem* ItemAt(int32_t index);
  // Posts SelectionChanged with the list as sender.
  void PostSelectionChanged();
  // The end of a reordering drag: ItemsMoved once, then SelectionChanged.
  void EndReorderDrag();
  // One step of a reordering drag onto the target.
  void ReorderStep(int32_t target);
  // The press steps of a left button down, double click or selecting move.
  int32_t OnPress(YControlEvent* event, YPoint point);
  int32_t OnKeyDown(YControlEvent* event);
  int32_t OnKeyUp(YControlEvent* event);
  // Whether the current entry shows a check box with checks on.
  bool CurrentHasCheck();
};
