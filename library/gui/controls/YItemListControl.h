#pragma once
// YItemListControl: the common base of the controls that show a scrolling
// column of entries (the list box and the popup menu built on it, the tree
// control). It owns the vertical scroll bar "VScrollBar" in a strip on its
// right, the events through which lists report to their owners, and the
// settings every item list reads from its description. The entries,
// selection, painting and keys belong to the derived controls.

#include <cstdint>

#include "core/YEventKinds.h"
#include "gui/YControl.h"

class YScrollBar;

class YItemListControl : public YControl {
 public:
  // Bits of itemListOptions.
  static constexpr uint8_t ItemChecks = 0x01;
  static constexpr uint8_t UnscaledItemHeight = 0x02;

  // The control base, the events and defaults, then the scroll bar (range
  // 0..100, page 10) and its right strip.
  YItemListControl(YControl* parent, const YString& name);
  // The events go last first, then the control base with the scroll bar.
  ~YItemListControl() override = default;

  // The control's keys, then "itemchecks", "itemheight" and
  // "minvisiblerows", each only when present.
  void LoadDescription(const YXmlNode& node) override;
  int32_t GetResizeFlags() override { return 3; }
  bool QueryTraitB() override { return true; }

  bool HasItemChecks() const { return (itemListOptions & ItemChecks) != 0; }
  void SetItemChecks(bool on) {
    itemListOptions = uint8_t(on ? itemListOptions | ItemChecks : itemListOptions & ~ItemChecks);
  }

  YScrollBar* scrollBar = nullptr;
  // Posted when the selection or a check mark changes.
  YPlainEvent SelectionChanged;
  // Kept for lists that report something beside selection and activation;
  // nothing here fires it.
  YPlainEvent ItemNotice;
  // Posted when Enter is pressed on an entry; without a handler the key goes
  // on to the default key handling.
  YPlainEvent ItemActivated;
  uint8_t itemListOptions = 0;
  // The row height the derived control computed.
  int32_t rowHeight = 0;
  // From the style's metric, scaled.
  int32_t checkBoxSize = 0;
  int32_t checkBoxMargin = 4;
  int32_t minVisibleRows = 2;
  // A fixed entry height; 0 takes the style's default height.
  int32_t itemHeight = 0;

 private:
  void OnScrollBarChanged(YEventArgs* /*args*/) { Invalidate(); }
};
