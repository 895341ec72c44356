#pragma once
// The layout tests' world: boxes with a content size of their own, made
// inside a window of the recording window system, styled by the frame style
// (no borders, layout space 0 unless a test sets one).

#include <initializer_list>
#include <string>

#include "GuiTestSupport.h"
#include "gui/YLayout.h"

namespace LayoutTest {

using Flag = YControl::Flag;

// A control with a content size and, when plastic, a height of Aspect times
// its width (and the reverse).
class Box : public YControl {
 public:
  Box(YControl* parent, const char* boxName) : YControl(parent, YString::FromCString(boxName)) {}
  void GetMinimalContentSize(int32_t& width, int32_t& height) override {
    width = Content.X;
    height = Content.Y;
    ++Measured;
  }
  int32_t ComputePlasticSize(int32_t axis, int32_t length) override {
    return axis == 0 ? int32_t(length * Aspect) : int32_t(length / Aspect);
  }
  YPoint Content;
  double Aspect = 1.0;
  int32_t Measured = 0;
};

// Size and ratios of a box made for a row of a table.
struct BoxShape {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t RatioX = 0;
  int32_t RatioY = 0;
};

inline Box& MakeBox(YControl& parent, const BoxShape& shape, const char* boxName = "B") {
  auto* box = new Box(&parent, boxName);
  box->size = YPoint{shape.Width, shape.Height};
  box->layoutRatio = YPoint{shape.RatioX, shape.RatioY};
  return *box;
}

// "{left,top,right,bottom}" of a control's placement (position and size).
inline std::string Cell(const YControl& control) {
  return "{" + std::to_string(control.position.X) + "," + std::to_string(control.position.Y) + "," +
         std::to_string(control.position.X + control.size.X - 1) + "," +
         std::to_string(control.position.Y + control.size.Y - 1) + "}";
}

inline std::string Of(const YRect& r) {
  return "{" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + "}";
}

}  // namespace LayoutTest
