#pragma once
// YOrderControl: up to twelve coloured, captioned boxes in a row or a column
// that the user puts in any order by dragging, selects with the mouse or the
// arrow keys, and switches on or off one at a time with a double click
// (through an enable parameter per item).
//
// The order is one number, the index of the permutation, coded in mixed
// radix (the least significant digit, radix count, chooses the first box)
// and kept in the bound value as index / 479001599 (12! - 1, the scale for
// every count). The value is a double all the way through the framework;
// through a 32-bit float (hosts that store automation as floats) indexes
// above about 2^24 change, so at most MaxItemsThroughFloat items may travel
// a float path (every index of up to eight items round-trips, tested).

#include <cstdint>
#include <functional>

#include "core/YArray.h"
#include "core/YEvent.h"
#include "core/YGraphicsTypes.h"
#include "graphics/YCaption.h"
#include "gui/controls/YValueControl.h"
#include "gui/controls/YValueLink.h"

class YDrawer;
class YLockable;
class YParameterBase;
class YValue;

// The permutation record: order[p] is the item index shown at position p.
struct YItemOrder {
  static constexpr int32_t MaxCount = 12;
  // 12! - 1: the largest index of twelve entries and the scale between an
  // index and its normalised value.
  static constexpr int32_t IndexScale = 479001599;

  int32_t count = 0;
  int32_t index = 0;
  int32_t order[MaxCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // Optional; every operation on the record runs under it.
  YLockable* lock = nullptr;
};

// count entries (at most 12), index 0, the identity order.
void SetItemCount(YItemOrder& record, int32_t count);
// index to order; any index is taken digit by digit modulo the radices.
void DecodeOrder(YItemOrder& record);
// order to index.
void EncodeOrder(YItemOrder& record);
// The entry at from goes to to, the ones between shift by one; then the
// index is encoded again.
void MoveEntry(YItemOrder& record, int32_t from, int32_t to);
// The normalised value of an index, and the index of a normalised value.
double OrderIndexToNormalized(int32_t index);
int32_t OrderIndexFromNormalized(double normalized);

struct YOrderItem {
  YRect rect{0, 0, -1, -1};
  YCaptionRef caption;
  YColor color = YColor::FromValue(0xFFFFFFFFu);
};

class YOrderControl : public YValueControl {
 public:
  // Items that may travel a 32-bit float path with every order intact.
  static constexpr int32_t MaxItemsThroughFloat = 8;
  // Bits of layoutOptions.
  static constexpr uint8_t OptionVertical = 0x01;
  static constexpr uint8_t OptionFrameSelected = 0x02;
  // A disabled item's alpha and its caption's opacity.
  static constexpr int32_t DisabledAlpha = 80;

  YOrderControl(YControl* parent, const YString& name, YValue* boundValue);
  ~YOrderControl() override;

  // Appends an item with a shared copy of the caption (alignment 0) and the
  // colour; the own order record grows with the items (at most twelve:
  // false for more).
  bool AddItem(const YCaptionRef& itemCaption, YColor color);
  int32_t GetItemCount() const { return items.GetCount(); }
  // The order from the bound value.
  void UpdateFromParameter();
  // The selected position by the linking rule; clamped; repaints; with
  // notify the change event is posted.
  void SetSelectedPosition(const YLinkedValue<int32_t>& position, bool notify);
  void SetSelectedPosition(int32_t position, bool notify) {
    SetSelectedPosition(YLinkedValue<int32_t>(position), notify);
  }
  int32_t GetSelectedPosition() const { return selectedPosition.Get(); }
  // The display position whose box holds the coordinate along the axis; -1
  // for none.
  int32_t FindPosition(YPoint point) const;
  bool IsDragging() const { return dragPosition != -1; }

  // ---- the control operations replaced here ----
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override { return (layoutOptions & OptionVertical) != 0 ? 2 : 1; }
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  int32_t OnEvent(YControlEvent* event) override;

  // ---- its own operations ----
  virtual bool IsItemEnabled(int32_t position);
  virtual bool SetItemEnabled(int32_t position, bool enabled);
  virtual void PaintItem(YDrawer& drawer, int32_t position, int32_t itemIndex, YRect rect, bool highlighted);

  // The box rectangles of the current order (what painting does first).
  void LayOutItems();

  YArray<YOrderItem*, 4> items;
  YLinkedValue<int32_t> selectedPosition{0};
  YItemOrder* order = &ownOrder;
  YValue* boundValue = nullptr;
  YItemOrder ownOrder;
  int32_t grabOffset = 0;
  int32_t dragPosition = -1;
  // Per item index; null or missing: always on.
  YArray<YParameterBase*, 4> enableParameters;
  YEvent<YEventArgs> OrderChanged;
  uint8_t layoutOptions = OptionFrameSelected;
  int32_t spacing = 2;
  uint8_t backgroundAlpha[2] = {160, 160};
  // Runs after an enable toggle (the editor refreshes the plug-in's
  // multiparameter controls and itself); none by default.
  std::function<void()> onEnableToggled;

 private:
  int32_t Along(YPoint point) const { return (layoutOptions & OptionVertical) != 0 ? point.Y : point.X; }
  int32_t Leading(const YRect& r) const { return (layoutOptions & OptionVertical) != 0 ? r.Top : r.Left; }
  void EndItemDrag();
  bool ValidItem(int32_t itemIndex) const { return itemIndex >= 0 && itemIndex < items.GetCount(); }
};
