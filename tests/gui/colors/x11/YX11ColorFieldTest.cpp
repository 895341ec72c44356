// The colour editor's field as a real window's control under Xvfb, driven
// from outside: xdotool presses in the square, drags out of the window
// (the components stay clamped while the button is held), releases, and a
// move without the button changes nothing; a press in the gap beside the
// strip picks the square's right column.

#include <gtest/gtest.h>

#include <string>

#include "gui/GuiTestSupport.h"
#include "gui/colors/YColorField.h"
#include "x11/X11GuiTestSupport.h"

namespace yx11colorfield_test {

using X11Test::Tool;

constexpr int32_t FieldX = 20;
constexpr int32_t FieldY = 30;

class ColorFieldUnderX : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("ColorFieldOwner", 360, 300)) return;
    Field = new YColorField(Window.get(), YString("field"));
    GuiTest::Place(*Field, FieldX, FieldY, 312, 256);
    Field->Set(YControl::Flag::Visible);
    Window->captionText = YString("ColorFieldOwner");  // the native window's title
    ShowOwner();
    Id = Tool(X11Test::AwaitWindowNamed("ColorFieldOwner"));
  }
  // The screen point of a field point.
  std::string At(int32_t x, int32_t y) const {
    return std::to_string(Window->position.X + FieldX + x) + " " + std::to_string(Window->position.Y + FieldY + y);
  }
  bool Components(int32_t hue, int32_t saturation, int32_t value) {
    return RunUntil([&] { return Field->hue == hue && Field->saturation == saturation && Field->value == value; });
  }

  YColorField* Field = nullptr;
  std::string Id;
};

TEST_F(ColorFieldUnderX, DragsOutsideStayClampedWhileTheButtonIsHeld) {
  if (!Ready) X11_TEST_NEEDS_DISPLAY();
  ASSERT_FALSE(Id.empty());
  Tool(X11Test::FocusWindow(Id));
  Tool("xdotool mousemove " + At(100, 55) + " mousedown 1");
  EXPECT_TRUE(Components(0, 100, 200)) << int(Field->saturation) << " " << int(Field->value);
  // Left of and below the window.
  Tool("xdotool mousemove " + At(-60, 280));
  EXPECT_TRUE(Components(0, 0, 0)) << int(Field->saturation) << " " << int(Field->value);
  Tool("xdotool mousemove " + At(200, -20));
  EXPECT_TRUE(Components(0, 200, 255)) << int(Field->saturation) << " " << int(Field->value);
  Tool("xdotool mouseup 1");
  Settle();
  Tool("xdotool mousemove " + At(10, 10));
  Settle();
  EXPECT_EQ(Field->saturation, 200);
  EXPECT_EQ(Field->value, 255);

  // The gap between square and strip belongs to the square.
  Tool("xdotool mousemove " + At(260, 100) + " click 1");
  EXPECT_TRUE(Components(0, 255, 155)) << int(Field->saturation) << " " << int(Field->value);
  Tool("xdotool mousemove " + At(280, 55) + " click 1");
  EXPECT_TRUE(Components(200, 255, 155)) << int(Field->hue);
}

}  // namespace yx11colorfield_test
