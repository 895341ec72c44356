#pragma once
// YSelectorList: the settings of a discrete value shown side by side (one
// row) or as a grid of captions; a click or the Left and Right keys pick
// one. The items may be divided into groups: with two or more groups only
// the current group's items are shown, with the group headers as tabs at
// both ends (the headers up to the current group at the start, the rest at
// the far end).
//
// The selected index and the bound value follow each other: the index is
// (step count - 1) x normalised value, rounded to the nearest integer with
// halves to even, and a selection made here is written to the value.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/YCaption.h"
#include "gui/controls/YValueControl.h"
#include "gui/controls/YValueLink.h"

class YDrawer;

class YSelectorList : public YValueControl {
 public:
  // Bits of options.
  static constexpr uint8_t OptionGrid = 0x01;
  // An index beyond the items stays as it is (nothing shows as selected).
  static constexpr uint8_t OptionNoClamp = 0x02;
  static constexpr uint8_t OptionHighlightSelected = 0x04;
  static constexpr int32_t LookSelector = 20;

  struct Item {
    YRect Rect = YRect::Empty();
    YCaptionRef Caption;
  };
  struct Header {
    Item Tab;
    // The index of the group's first item.
    int32_t FirstItem = 0;
  };

  // With a value and fill, the items are the value's settings.
  YSelectorList(YControl* parent, const YString& name, YValue* value, bool ownsValue, bool fill);

  // What the registry's "selector" makes: a list without a value.
  static YControl* MakeDescribed(YControl* parent);

  // ---- the control operations replaced here ----
  // The caption control's keys, then one item per "item" sub-item.
  void LoadDescription(const YXmlNode& node) override;
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  int32_t GetResizeFlags() override;
  void UpdateRectangles() override;
  void PaintContent(YDrawer& drawer) override;
  // Takes the index from the value.
  void Refresh(const YRect* rect = nullptr) override;
  int32_t OnEvent(YControlEvent* event) override;
  bool SaveState(YXmlNode& node) override;
  void LoadState(const YXmlNode& node) override;

  // Empties the items, replaces the value object (deleting an owned old
  // one) and, with an object, reads the items from it.
  void SetValue(YValue* newValue, bool owned) override;

  // ---- items and selection ----
  // Appends the value's settings and takes the selection from it (no
  // clamping, no notification).
  void FillFromValue(YValue* source);
  // Appends an unshared copy of the caption with alignment 0.
  void AddItem(const YCaptionRef& caption);
  // Starts a group at the item.
  void AddHeader(const YCaptionRef& caption, int32_t firstItem);
  // Links the selected index anew; on a change the index is clamped to the
  // items (unless OptionNoClamp), written to the value, the layout updated
  // and, with notify, the change event posted.
  void SetSelectedLink(const YLinkedValue<int32_t>& index, bool notify);
  void SelectIndex(int32_t index, bool notify) { SetSelectedLink(YLinkedValue<int32_t>(index), notify); }
  int32_t GetSelectedIndex() const { return selected.Get(); }
  int32_t GetItemCount() const { return int32_t(items.size()); }
  // The first item whose rectangle holds the point, or -1.
  int32_t ItemAt(YPoint point) const;
  // The index the value stands for (0 below two steps).
  int32_t IndexFromValue() const;

  std::vector<std::unique_ptr<Item>> items;
  std::vector<std::unique_ptr<Header>> headers;
  YLinkedValue<int32_t> selected;
  int32_t currentGroup = 0;
  // The selected index the current group was last found for.
  int32_t groupForIndex = -1;
  int32_t hoverIndex = -1;
  int32_t columnCount = 1;
  int32_t headerPadding = 10;  // scaled with the display
  int32_t itemPadding = 2;     // in pixels
  uint8_t options = 0;
  uint8_t frameType = 0;
  uint8_t frameLineWidth = 3;

 private:
  bool HasGroups() const { return headers.size() >= 2; }
  int32_t ClampIndex(int32_t index) const;
  // Clamps (unless OptionNoClamp), writes the value and updates the layout.
  void ApplySelection();
  // The items' size from a to b measured together.
  YPoint MeasureItems(YDrawer& drawer, int32_t first, int32_t last) const;
  // The last item of the header's group.
  int32_t GroupEnd(size_t header) const;
  void UpdateHover(YPoint point);
};
