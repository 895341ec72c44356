#pragma once
// The control tests' style for scroll bars, splitters and tab sets: the frame
// style of the GUI tests, handing scroll-bar presses and cursors to the bar
// with a chosen arrow length, with settable splitter and tab metrics, and
// recording the splitter bars and tab items it is asked to paint.

#include <string>
#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/controls/YScrollBar.h"

namespace BarTest {

class BarStyle : public GuiTest::FrameStyle {
 public:
  static constexpr int32_t MetricScrollerSpace = 6;
  static constexpr int32_t MetricTabLeft = 12;
  static constexpr int32_t MetricTabRight = 13;
  static constexpr int32_t MetricTabOverlap = 14;
  static constexpr int32_t MetricHSplitter = 22;
  static constexpr int32_t MetricVSplitter = 23;

  void ScrollBarMouseDown(YControl* control, const YMouseEvent& event) override {
    if (auto* bar = dynamic_cast<YScrollBar*>(control)) bar->ScrollBarMouseDown(Arrow, event);
  }
  int32_t GetScrollBarCursor(YControl* control, YPoint point) override {
    auto* bar = dynamic_cast<YScrollBar*>(control);
    return bar != nullptr ? bar->GetScrollBarCursor(Arrow, point) : 0;
  }
  int32_t GetMetric(int32_t index) override {
    switch (index) {
      case MetricScrollerSpace:
        return ScrollerSpace;
      case MetricTabLeft:
        return TabLeft;
      case MetricTabRight:
        return TabRight;
      case MetricTabOverlap:
        return TabOverlap;
      case MetricHSplitter:
        return HSplitter;
      case MetricVSplitter:
        return VSplitter;
      default:
        return FrameStyle::GetMetric(index);
    }
  }
  bool PaintSplitter(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& rect, int32_t direction,
                     bool pressed) override {
    Painted.push_back("bar " + std::to_string(direction) + " " + std::to_string(rect.Left) + "," +
                      std::to_string(rect.Top) + "," + std::to_string(rect.Right) + "," + std::to_string(rect.Bottom) +
                      (pressed ? " pressed" : ""));
    return true;
  }
  void PaintTabItem(YControl* /*control*/, YDrawer& /*drawer*/, const YRect& rect, bool selected) override {
    Painted.push_back("tab " + std::to_string(rect.Left) + ".." + std::to_string(rect.Right) +
                      (selected ? " selected" : ""));
  }

  int32_t Arrow = 0;
  int32_t ScrollerSpace = 1;
  int32_t TabLeft = 4;
  int32_t TabRight = 4;
  int32_t TabOverlap = 2;
  int32_t HSplitter = 1;
  int32_t VSplitter = 1;
  std::vector<std::string> Painted;
};

}  // namespace BarTest
