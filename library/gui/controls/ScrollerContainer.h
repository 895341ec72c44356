#pragma once
// ScrollerContainer: a content control shown through the container's client
// area with a horizontal scroll bar along the bottom and a vertical one
// along the right, each only in a direction the container scrolls in and
// only while scrolling is on. Callers fill the content ("ScrollerContainer")
// with their own children; the bars' positions move it by minus their
// position at every arrangement. The bars sit in the strips of a corner
// layout.

#include <cstdint>

#include "gui/YControl.h"

class YCornerLayout;
class YScrollBar;

class ScrollerContainer : public YControl {
 public:
  // Bits of the scroll-bar byte.
  static constexpr uint8_t HorizontalBar = 1;
  static constexpr uint8_t VerticalBar = 2;
  // Bits of the option byte.
  static constexpr uint8_t ScrollingOn = 1;
  // The content takes the visible width and its height follows.
  static constexpr uint8_t FitWidth = 2;
  // The wheel scrolls without modifier keys.
  static constexpr uint8_t PlainWheel = 4;
  // The style metric of the corner layout's spacing.
  static constexpr int32_t MetricScrollerLayoutSpace = 6;

  ScrollerContainer(YControl* parent, const YString& name, uint8_t scrollBars, int32_t look);

  // The control's keys, then "hscrollbar" and "vscrollbar".
  void LoadDescription(const YXmlNode& node) override;
  // A direction that scrolls adds nothing of the content's size.
  void GetMinimalContentSize(int32_t& width, int32_t& height) override;
  void UpdateRectangles() override;
  // The content's minimal size again, then the arrangement.
  void Refresh(const YRect* rect = nullptr) override;
  int32_t OnEvent(YControlEvent* event) override;

  bool IsScrolling() const { return (options & ScrollingOn) != 0; }
  void SetScrolling(bool on);
  bool Wants(uint8_t bar) const { return (scrollBars & bar) != 0; }

  uint8_t scrollBars = 0;
  YScrollBar* verticalBar = nullptr;
  YScrollBar* horizontalBar = nullptr;
  YControl* content = nullptr;
  uint8_t options = ScrollingOn;
  YCornerLayout* cornerLayout = nullptr;

 private:
  void OnScrollBarChanged(YEventArgs* args);
  // One direction of the arrangement: the bar's range from the content's
  // minimal length and the visible one; the content's offset and length.
  void ArrangeAxis(YScrollBar* bar, bool horizontal);
};
