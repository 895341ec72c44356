// The XY pad on the recording window system and the recording drawer: the
// halves (the diagonal counts as X), the point on a circular pad, relative
// drags at two widths and with Ctrl, Alt locks and Backspace, right
// releases with and without Ctrl and Alt, the wheel and the keys; the corner
// positions painted for 3 to 8 corners against ComputeCornerPositions, the
// lines of five corners with the point on one, a colour without alpha, the
// names and their strips, the cursor and the help lines.

#include "gui/controls/YXYPad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ControlTextSupport.h"
#include "ValueControlSupport.h"
#include "core/YVariant.h"
#include "graphics/RecordingDrawer.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YDraggableValueControl.h"
#include "params/YDoubleValue.h"
#include "params/YXYPadCorners.h"
#include "system/YHashedName.h"
#include "system/YXmlNode.h"
#include "windows/YWindows.h"

namespace YXYPadTest {

using ControlText::Text;
using ValueControls::ChangeCounter;
using ValueControls::TakeTextEntry;
using Event = YControlEvent;
using Drag = YDraggableValueControl;

constexpr YPoint Screen{100, 50};
constexpr int32_t Left = 10;
constexpr int32_t Top = 20;

struct Fixture {
  explicit Fixture(int32_t width = 200, int32_t height = 200, int32_t corners = 4, double x = 0.5, double y = 0.5)
      : X(YValueStore::Own<double>(x), 0, 1),
        Y(YValueStore::Own<double>(y), 0, 1),
        Window(World.MakeWindow("W", 600, 400, Screen)),
        Pad(*new YXYPad(&Window, Text("P"), Text("Freq"), &X, Text("Gain"), &Y, false, false, corners)),
        Changes(Pad) {
    GuiTest::Place(Pad, Left, Top, width, height);
  }
  ~Fixture() { YWindows::SetTabletMode(false); }
  // At the pad's point.
  int32_t Mouse(int32_t type, int32_t x, int32_t y, uint8_t input = 0) {
    World.System.Pointer = YPoint{Screen.X + Left + x, Screen.Y + Top + y};
    return GuiTest::World::Send(Window, GuiTest::World::Mouse(Window, type, Left + x, Top + y, input));
  }
  int32_t Key(int32_t key, uint8_t input = 0) {
    Event down = GuiTest::World::Key(Window, Event::KeyDown, key, input);
    const int32_t handled = Pad.OnEvent(&down);
    Event up = GuiTest::World::Key(Window, Event::KeyUp, key, input);
    Pad.OnEvent(&up);
    return handled;
  }

  // The values outlive the window's teardown.
  YDoubleValue X;
  YDoubleValue Y;
  GuiTest::World World;
  YControl& Window;
  YXYPad& Pad;
  ChangeCounter Changes;
};

TEST(YXYPadTest, TheDiagonalFromTopRightToBottomLeftCountsAsX) {
  Fixture f;
  // Pad rectangle (0, 0, 199, 199): upper/left while y < 199 - x.
  EXPECT_FALSE(f.Pad.IsInYHalf(YPoint{100, 99}));
  EXPECT_TRUE(f.Pad.IsInYHalf(YPoint{100, 98}));
  EXPECT_FALSE(f.Pad.IsInYHalf(YPoint{199, 0}));
  EXPECT_TRUE(f.Pad.IsInYHalf(YPoint{0, 0}));
  Event wheel = GuiTest::World::Mouse(f.Window, Event::MouseWheel, Left + 100, Top + 99);
  wheel.Delta = 120;
  EXPECT_EQ(GuiTest::World::Send(f.Window, wheel), 1);
  EXPECT_NEAR(f.X.GetNumber(), 0.5 + 4 / 4000.0, 1e-12);
  EXPECT_DOUBLE_EQ(f.Y.GetNumber(), 0.5);
  wheel.Y = Top + 98;
  GuiTest::World::Send(f.Window, wheel);
  EXPECT_NEAR(f.Y.GetNumber(), 0.5 + 4 / 4000.0, 1e-12);
}

TEST(YXYPadTest, RightReleasesResetOnlyWithCtrlAndAltPicksTheHalf) {
  Fixture f(200, 200, 4, 0.8, 0.7);
  f.X.SetDefault(0.0);
  f.Y.SetDefault(0.0);
  f.Mouse(Event::RightButtonDown, 150, 150);
  f.Mouse(Event::RightButtonUp, 150, 150);
  EXPECT_DOUBLE_EQ(f.X.GetNumber(), 0.8);
  EXPECT_DOUBLE_EQ(f.Y.GetNumber(), 0.7);
  EXPECT_EQ(f.Changes.Count, 1);
  // Ctrl and Alt in the upper/left half: only Y.
  f.Mouse(Event::RightButtonDown, 20, 20);
  f.Mouse(Event::RightButtonUp, 20, 20, Event::ControlKey | Event::AltKey);
  EXPECT_DOUBLE_EQ(f.X.GetNumber(), 0.8);
  EXPECT_DOUBLE_EQ(f.Y.GetNumber(), 0.0);
  // Ctrl alone: both.
  f.Mouse(Event::RightButtonDown, 150, 150);
  f.Mouse(Event::RightButtonUp, 150, 150, Event::ControlKey);
  EXPECT_DOUBLE_EQ(f.X.GetNumber(), 0.0);
  EXPECT_EQ(f.Changes.Count, 3);
}

TEST(YXYPadTest, ADragMovesByTheWidthAboveTwoHundredPixelsAndAFifthWithCtrl) {
  struct Case {
    const char* Name;
    int32_t Width;
    uint8_t Input;
    double DX;
    double DY;
  } cases[] = {
      {"200 wide", 200, 0, 10 / 200.0, 6 / 200.0},
      {"400 wide", 400, 0, 10 / 400.0, 6 / 200.0},
      {"150 wide", 150, 0, 10 / 200.0, 6 / 200.0},
      {"200 wide with Ctrl", 200, Event::ControlKey, 2 / 200.0, 1.2 / 200.0},
      {"400 wide with Ctrl", 400, Event::ControlKey, 2 / 400.0, 1.2 / 200.0},
  };
  for (const Case& c : cases) {
    Fixture f(c.Width, 200);
    f.Mouse(Event::LeftButtonDown, 100, 100, c.Input);
    // Right and up: X grows, and Y grows upward.
    f.Mouse(Event::MouseMove, 110, 94, c.Input);
    EXPECT_NEAR(f.X.GetNumber(), 0.5 + c.DX, 1e-12) << c.Name;
    EXPECT_NEAR(f.Y.GetNumber(), 0.5 + c.DY, 1e-12) << c.Name;
    // The pointer went back: the drag is relative.
    EXPECT_EQ(f.World.System.Pointer, (YPoint{Screen.X + Left + 100, Screen.Y + Top + 100})) << c.Name;
    f.Mouse(Event::LeftButtonUp, 100, 100, c.Input);
  }
  // With Y growing downward moving down increases Y.
  Fixture f;
  f.Pad.layout = uint8_t(f.Pad.layout & ~YXYPad::LayoutYUp);
  f.Mouse(Event::LeftButtonDown, 100, 100);
  f.Mouse(Event::MouseMove, 100, 110);
  EXPECT_NEAR(f.Y.GetNumber(), 0.55, 1e-12);
}

TEST(YXYPadTest, TabletModeLetsThePointerGo) {
  Fixture f;
  YWindows::SetTabletMode(true);
  f.Mouse(Event::LeftButtonDown, 100, 100);
  f.Mouse(Event::MouseMove, 110, 100);
  f.Mouse(Event::MouseMove, 120, 100);
  EXPECT_TRUE(f.World.System.Warps.empty());
  EXPECT_NEAR(f.X.GetNumber(), 0.6, 1e-12);
}

TEST(YXYPadTest, AltLocksOneAxisAndBackspaceRestoresBoth) {
  Fixture f;
  // Lower/right half: Y is locked, only X moves.
  f.Mouse(Event::LeftButtonDown, 150, 150, Event::AltKey);
  f.Mouse(Event::MouseMove, 170, 130, Event::AltKey);
  EXPECT_NEAR(f.X.GetNumber(), 0.6, 1e-12);
  EXPECT_DOUBLE_EQ(f.Y.GetNumber(), 0.5);
  f.Y.SetNumber(0.9);
  EXPECT_EQ(f.Key(Drag::KeyBackspace), 1);
  EXPECT_DOUBLE_EQ(f.X.GetNumber(), 0.5);
  EXPECT_DOUBLE_EQ(f.Y.GetNumber(), 0.5);
  // The drag goes on from there.
  f.Mouse(Event::MouseMove, 160, 150);
  EXPECT_NEAR(f.X.GetNumber(), 0.55, 1e-12);
  f.Mouse(Event::LeftButtonUp, 160, 150);
  // Not dragging: Backspace is the window's.
  EXPECT_EQ(f.Key(Drag::KeyBackspace), 0);
  // Upper/left half: X is locked.
  f.Mouse(Event::LeftButtonDown, 20, 20, Event::AltKey);
  f.Mouse(Event::MouseMove, 40, 10, Event::AltKey);
  EXPECT_NEAR(f.X.GetNumber(), 0.55, 1e-12);
  EXPECT_NEAR(f.Y.GetNumber(), 0.55, 1e-12);
}

TEST(YXYPadTest, KeysMoveEachAxisAndEndHomeTheHalfUnderThePointer) {
  Fixture f;
  EXPECT_EQ(f.Key(Event::KeyArrowRight), 1);
  EXPECT_NEAR(f.X.GetNumber(), 0.5 + 10 / 4000.0, 1e-12);
  EXPECT_EQ(f.Key(Event::KeyArrowDown, Event::ControlKey), 1);
  EXPECT_NEAR(f.Y.GetNumber(), 0.5 - 1 / 4000.0, 1e-12);
  // The pointer in the upper/left half: End sets Y.
  f.World.System.Pointer = YPoint{Screen.X + Left + 10, Screen.Y + Top + 10};
  EXPECT_EQ(f.Key(Drag::KeyEnd), 1);
  EXPECT_DOUBLE_EQ(f.Y.GetNumber(), 1.0);
  f.World.System.Pointer = YPoint{Screen.X + Left + 190, Screen.Y + Top + 190};
  EXPECT_EQ(f.Key(Drag::KeyHome), 1);
  EXPECT_DOUBLE_EQ(f.X.GetNumber(), 0.0);
}

TEST(YXYPadTest, ACircularPadKeepsThePointInsideItsCircle) {
  Fixture f(200, 200, 5, 1.0, 1.0);
  EXPECT_TRUE((f.Pad.layout & YXYPad::LayoutCircular) != 0);
  const YPointF p = f.Pad.GetNormalizedPoint();
  // (1, 1) with Y upward is the top-right corner, pulled onto the circle.
  EXPECT_NEAR(p.X, 0.5 + 0.5 / std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(p.Y, 0.5 - 0.5 / std::sqrt(2.0), 1e-12);
  const YPointF pixel = f.Pad.GetPointPosition();
  EXPECT_DOUBLE_EQ(pixel.X, std::trunc(p.X * 200));
  EXPECT_DOUBLE_EQ(pixel.Y, std::trunc(p.Y * 200));
  f.Pad.SetCornerCount(4);
  EXPECT_TRUE((f.Pad.layout & YXYPad::LayoutCircular) == 0);
  EXPECT_EQ(f.Pad.GetNormalizedPoint(), (YPointF{1.0, 0.0}));
}

// The centres of the painted corner dots.
std::vector<YPoint> CornerDots(const Calls& calls, int32_t radius) {
  std::vector<YPoint> dots;
  for (const std::string& call : calls) {
    int x = 0;
    int y = 0;
    int r = 0;
    if (std::sscanf(call.c_str(), "FillCircle (%d, %d) %d", &x, &y, &r) == 3 && r == radius) dots.push_back({x, y});
  }
  return dots;
}

Calls LinesOf(const Calls& calls) {
  Calls lines;
  for (const std::string& call : calls) {
    if (call.rfind("Line ", 0) == 0) lines.push_back(call);
  }
  return lines;
}

TEST(YXYPadTest, PaintedCornersStandWhereComputeCornerPositionsPutsThem) {
  for (int32_t n = 3; n <= 8; ++n) {
    Fixture f(160, 120, n);
    RecordingDrawer drawer;
    f.Pad.PaintPad(drawer, YColor::FromValue(0xFF808080u), true, false);
    std::vector<YCornerPoint> corners(static_cast<size_t>(n));
    ComputeCornerPositions(n, corners.data());
    std::vector<YPoint> expected;
    for (const YCornerPoint& c : corners) {
      expected.push_back(YPoint{int32_t(std::lround(160 * c.X)), int32_t(std::lround(120 * c.Y))});
    }
    // The corner dots have the style's metric 6 as radius (the recording
    // style answers 10 per index).
    if (n != 4) {
      EXPECT_EQ(CornerDots(drawer.DrawCalls(), 60), expected) << n;
    }
    EXPECT_EQ(f.Pad.paintedCorners, expected) << n;
  }
  // Three corners: the first at the top centre.
  Fixture three(200, 200, 3);
  RecordingDrawer drawer;
  three.Pad.PaintPad(drawer, YColor::FromValue(0xFF808080u), true, false);
  ASSERT_EQ(three.Pad.paintedCorners.size(), 3u);
  EXPECT_EQ(three.Pad.paintedCorners[0], (YPoint{100, 0}));
  EXPECT_LT(three.Pad.paintedCorners[1].X, 100);
  EXPECT_GT(three.Pad.paintedCorners[2].X, 100);
}

TEST(YXYPadTest, FiveCornersWithThePointOnOneDrawOnlyItsLine) {
  // Corner 0 of five stands at (1, 0.5): X 1, and Y 0.5 either way up.
  Fixture f(200, 200, 5, 1.0, 0.5);
  RecordingDrawer drawer;
  const YPoint p = f.Pad.PaintPad(drawer, YColor::FromValue(0xFF808080u), true, false);
  EXPECT_EQ(p, (YPoint{200, 100}));
  const YColor own = f.Pad.cornerColors[0];
  EXPECT_EQ(LinesOf(drawer.DrawCalls()),
            (Calls{"Line (200, 100) (200, 100) " + RecordingFormat::Of(own.WithAlpha(255)) + " w1 1"}));
}

TEST(YXYPadTest, LinesFollowTheWeightsOfTheExponentInUse) {
  const double bankExponent = 2.0;
  for (const double* bound : {static_cast<const double*>(nullptr), &bankExponent}) {
    Fixture f(200, 200, 5, 0.3, 0.6);
    f.Pad.BindExponent(bound);
    RecordingDrawer drawer;
    const YPoint p = f.Pad.PaintPad(drawer, YColor::FromValue(0xFF808080u), true, false);
    // The weights as the bank blending computes them, the strongest at 1.
    const YPointF at = f.Pad.GetNormalizedPoint();
    double weights[5];
    ComputeCornerWeights(5, YCornerPoint{at.X, at.Y}, weights, nullptr, f.Pad.GetExponent());
    const double strongest = *std::max_element(weights, weights + 5);
    Calls expected;
    for (int32_t i = 0; i < 5; ++i) {
      const int32_t alpha = int32_t(std::min(255.0, weights[i] / strongest * 255.0));
      if (alpha == 0) continue;
      expected.push_back("Line " + RecordingFormat::Of(f.Pad.paintedCorners[size_t(i)]) + " " +
                         RecordingFormat::Of(p) + " " +
                         RecordingFormat::Of(f.Pad.cornerColors[size_t(i)].WithAlpha(uint8_t(alpha))) + " w1 1");
    }
    EXPECT_EQ(LinesOf(drawer.DrawCalls()), expected) << (bound != nullptr);
  }
}

TEST(YXYPadTest, ACornerColourWithoutAlphaTakesThePadColour) {
  Fixture f(200, 200, 4, 0.5, 0.5);
  f.Pad.cornerColors[1] = f.Pad.cornerColors[1].WithAlpha(0);
  RecordingDrawer drawer;
  const YColor pad = YColor::FromValue(0xC0102030u);
  f.Pad.PaintPad(drawer, pad, true, false);
  const Calls lines = LinesOf(drawer.DrawCalls());
  // Four corners at equal weights; the axes' arrow heads come first.
  const std::string second = "Line (200, 0) (100, 100) " + RecordingFormat::Of(pad.WithAlpha(0xC0)) + " w1 1";
  EXPECT_NE(std::find(lines.begin(), lines.end(), second), lines.end());
  const std::string first = "Line (0, 0) (100, 100) " + RecordingFormat::Of(f.Pad.cornerColors[0].WithAlpha(255)) +
                            " w1 1";
  EXPECT_NE(std::find(lines.begin(), lines.end(), first), lines.end());
  // Without coloured lines every corner takes the pad colour.
  RecordingDrawer plain;
  f.Pad.PaintPad(plain, pad, false, false);
  const Calls uncoloured = LinesOf(plain.DrawCalls());
  EXPECT_NE(std::find(uncoloured.begin(), uncoloured.end(),
                      "Line (0, 0) (100, 100) " + RecordingFormat::Of(pad) + " w1 1"),
            uncoloured.end());
}

TEST(YXYPadTest, EmptyNamesBuildNoMaskAndLeaveTheirStripsOut) {
  Fixture f(200, 200);
  f.Pad.options = uint8_t(f.Pad.options | YXYPad::OptionNamesOutside);
  // The font's line height (none here) plus metric 1 (10 in the recording
  // style) on each named side.
  EXPECT_EQ(f.Pad.GetPadRectangle(), (YRect{10, 0, 199, 189}));
  f.Pad.xName = YString();
  EXPECT_EQ(f.Pad.GetPadRectangle(), (YRect{10, 0, 199, 199}));
  f.Pad.yName = YString();
  EXPECT_EQ(f.Pad.GetPadRectangle(), (YRect{0, 0, 199, 199}));
  RecordingDrawer drawer;
  f.Pad.PaintPad(drawer, YColor::FromValue(0xFF808080u), true, true);
  EXPECT_EQ(f.Pad.yNameMask.GetWidth(), 0);
  for (const std::string& call : drawer.DrawCalls()) EXPECT_EQ(call.find("AlphaMask"), std::string::npos) << call;
}

TEST(YXYPadTest, BankCornersSwitchTheTextsAndAxesOff) {
  Fixture f(200, 200, 4);
  f.Pad.UseBankCorners(6);
  EXPECT_EQ(f.Pad.GetCornerCount(), 6);
  EXPECT_EQ(f.Pad.options, YXYPad::OptionCornerCaptions);
  EXPECT_EQ(f.Pad.layout & YXYPad::LayoutAxes, 0);
  EXPECT_NE(f.Pad.layout & YXYPad::LayoutCircular, 0);
  // The exponent in use is the bound one.
  const double bankExponent = 2.0;
  f.Pad.BindExponent(&bankExponent);
  EXPECT_EQ(f.Pad.GetExponent(), 2.0);
  f.Pad.BindExponent(nullptr);
  EXPECT_EQ(f.Pad.GetExponent(), f.Pad.ownExponent);
  // Without both values the pad is inert.
  f.Pad.maxValue = nullptr;
  RecordingDrawer drawer;
  EXPECT_EQ(f.Pad.PaintPad(drawer, YColor::FromValue(0xFF808080u), true, true), (YPoint{0, 0}));
  EXPECT_TRUE(drawer.DrawCalls().empty());
  EXPECT_EQ(f.Pad.GetPointPosition(), (YPointF{-1.0, -1.0}));
  Event press = GuiTest::World::Mouse(f.Window, Event::LeftButtonDown, Left + 50, Top + 50);
  EXPECT_EQ(f.Pad.OnEvent(&press), 0);
}

TEST(YXYPadTest, TheCursorAndTheHelpLines) {
  Fixture f;
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(f.Pad.GetCursor(YPoint{5, 5}, cursor), Drag::CursorMove);
  f.Mouse(Event::LeftButtonDown, 100, 100);
  EXPECT_EQ(f.Pad.GetCursor(YPoint{5, 5}, cursor), Drag::CursorHidden);
  f.World.System.InputBits = Event::ShiftKey;
  EXPECT_EQ(f.Pad.GetCursor(YPoint{5, 5}, cursor), YControl::CursorClickable);

  const std::string halves =
      "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "
      "upper/left half, only Y value will be edited.";
  const std::vector<std::string> lines = {
      "<control>Click and drag using the left mouse button</control> to change the values.",
      "<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the values. " +
          halves,
      "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
      "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
      "<control>Click using the right mouse button</control> the select the default values.",
      "<control>Hold Alt and click using the right mouse button</control> the select the default value for one of "
      "the coordinates. " +
          halves,
      "<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> sets the "
      "maximal one. " +
          halves,
      "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
      "dragging.",
      "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets "
      "you edit the values as text. You can use the virtual keyboard or type on your computer keyboard. " +
          halves,
  };
  for (bool text : {true, false}) {
    if (!text) f.Pad.valueFlags &= uint8_t(~YValueControl::FlagTextEntry);
    YXmlNode node(Text("help"));
    f.Pad.StoreInfo(node);
    std::vector<std::string> expected = lines;
    if (!text) expected.pop_back();
    EXPECT_EQ(ValueControls::HelpLines(node), expected) << text;
    EXPECT_EQ(ValueControls::AttributeText(node, "control"),
              "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.");
  }
}

TEST(YXYPadTest, ShiftReleaseAndDoubleClickEditTheValueOfTheHalf) {
  Fixture f;
  // The upper half edits Y (the maximum's dialog), the lower half X.
  f.Mouse(Event::LeftButtonDown, 20, 20, Event::ShiftKey);
  f.Mouse(Event::LeftButtonUp, 20, 20, Event::ShiftKey);
  EXPECT_EQ(TakeTextEntry(f.Pad).WindowName, "EditDialog");
  f.Mouse(Event::LeftDoubleClick, 180, 180);
  EXPECT_EQ(TakeTextEntry(f.Pad).WindowName, "ValueByText");
  EXPECT_EQ(f.Pad.GetDescriptionText(true), Text("Gain"));
}

}  // namespace YXYPadTest
