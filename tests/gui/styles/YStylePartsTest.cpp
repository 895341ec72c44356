// The textured style's painting of control parts: tracker geometry and
// painting (value button, travel, pointer resizing, range, progress bar),
// the scroll bar's arrow length, least locator and cursor, the check icon,
// list rows, tree boxes and lines, tab and menu-bar items and splitters.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Snapshot.h"
#include "core/CountingAllocator.h"
#include "graphics/RecordingDrawer.h"
#include "graphics/YControlDrawer.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/styles/ControlTestSupport.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "params/YDoubleValue.h"
#include "params/YIntValue.h"
#include "params/YSelectionValue.h"

namespace YStylePartsTest {

using ControlTest::TestControl;
using ControlTest::Window;
using ElementTest::Plain;

constexpr int32_t Rotator = 13, Knob = 14, ControlType = 4, Tracker = 11, VTracker = 12, HScrollBar = 15,
                  VScrollBar = 16, ProgressBar = 21, Menu = 23;
constexpr uint8_t Enabled = YControl::StateEnabled, Pressed = YControl::StatePressed, Hot = YControl::StateHot;

const YColor White = YColor::FromRgba(255, 255, 255);

class StylePartsTest : public ElementTest::ElementFixture {};

// ---- trackers ----

// The value button is shown when the track is at least 1.3 times its width
// (104 for 80), and not at 100; a vertical one takes at least 16 rows. An
// element without a value button, or a control that does not ask, gives an
// empty rectangle.
TEST_F(StylePartsTest, TheValueButtonRule) {
  YTexturedStyle& with = MakeStyle({}, {}, {}, R"(<s><tracker enablevaluebutton="1">
    <valuebutton><normal width="80" height="10"/></valuebutton></tracker></s>)");
  YTexturedStyle& without = MakeStyle({});
  struct Row {
    YTexturedStyle* Style;
    int32_t Type;
    YPoint Size;
    bool Asks;
    YRect Expected;
  };
  const Row rows[] = {
      {&with, Tracker, {104, 20}, true, YRect{23, 0, 103, 19}},
      {&with, Tracker, {100, 20}, true, YRect::Empty()},
      {&with, Tracker, {104, 20}, false, YRect::Empty()},
      {&with, VTracker, {20, 100}, true, YRect{0, 83, 19, 99}},
      {&without, Tracker, {104, 20}, true, YRect::Empty()},
      {&without, VTracker, {20, 100}, true, YRect::Empty()},
  };
  for (const Row& row : rows) {
    Window window(*row.Style);
    TestControl& control = window.Add(row.Type, row.Size);
    control.ValueButton = row.Asks;
    const YRect button = row.Type == Tracker ? row.Style->GetTrackerValueButtonRect(&control)
                                             : row.Style->GetVTrackerValueButtonRect(&control);
    EXPECT_EQ(RecordingFormat::Of(button), RecordingFormat::Of(row.Expected))
        << row.Type << " " << row.Size.X << " " << row.Asks;
  }
}

// Travel of a 100-pixel track: start 0, end 99, pos(1) 98, pos(0.5) 49; the
// value at a coordinate is not clamped.
TEST_F(StylePartsTest, TravelAndValues) {
  YTexturedStyle& style = MakeStyle({});
  const YTrackerLayout layout = style.tracker.ComputeLayout(nullptr, YRect{0, 0, 99, 19}, false);
  EXPECT_EQ(layout.Start, 0);
  EXPECT_EQ(layout.End, 99);
  EXPECT_EQ(layout.PositionOf(1.0), 98);
  EXPECT_EQ(layout.PositionOf(0.5), 49);
  EXPECT_EQ(layout.PositionOf(0.0), 0);

  Window window(style);
  TestControl& control = window.Add(Tracker, {100, 20});
  EXPECT_EQ(style.GetTrackerValueAt(&control, 0), 0.0);
  EXPECT_EQ(style.GetTrackerValueAt(&control, 99), 1.0);
  EXPECT_LT(style.GetTrackerValueAt(&control, -10), 0.0);
  EXPECT_GT(style.GetTrackerValueAt(&control, 120), 1.0);
  // A track without travel (a style file may make one) gives 0, not a
  // division by zero.
  TestControl& narrow = window.Add(Tracker, {1, 20});
  EXPECT_EQ(style.GetTrackerValueAt(&narrow, 0), 0.0);
  EXPECT_EQ(style.GetTrackerValueAt(&narrow, 5), 0.0);
}

// Pointer resizing on a horizontal track 20 high: 10 x 12 becomes 18 x 20
// ((11 x 20 - 1) / 12) and moves the travel in by 9; 10 x 30 keeps its size;
// a pointer look 0 high keeps its size instead of dividing by 0.
TEST_F(StylePartsTest, PointerResizing) {
  struct Row {
    const char* Pointer;
    YPoint Size;
    int32_t Start;
  };
  const Row rows[] = {{R"(width="10" height="12")", {18, 20}, 9},
                      {R"(width="10" height="30")", {10, 30}, 5},
                      {R"(width="10" height="0")", {10, 0}, 5}};
  for (const Row& row : rows) {
    YTexturedStyle& style = MakeStyle({}, {}, {},
                                      std::string(R"(<s><tracker enablepointer="1"><pointer><normal )") + row.Pointer +
                                          "/></pointer></tracker></s>");
    const YTrackerLayout layout = style.tracker.ComputeLayout(nullptr, YRect{0, 0, 99, 19}, false);
    EXPECT_EQ(RecordingFormat::Of(layout.PointerSize), RecordingFormat::Of(row.Size)) << row.Pointer;
    EXPECT_EQ(layout.Start, row.Start) << row.Pointer;
    EXPECT_EQ(layout.End, 99 - row.Start) << row.Pointer;
  }
}

constexpr char TrackSections[] = R"(<s>
  <tracker enablepointer="1"><image color="FF0000FF" gradient="0" cornertype="Normal"/>
    <selector color="00FF00FF" gradient="0" cornertype="Normal"/>
    <pointer><normal width="4" height="20" color="0000FFFF" gradient="0" cornertype="Normal"/></pointer></tracker>
  <progressbar enablepointer="1"><image color="FF0000FF" gradient="0" cornertype="Normal"/>
    <selector color="00FF00FF" gradient="0" cornertype="Normal"/>
    <pointer><normal width="4" height="20" color="0000FFFF" gradient="0" cornertype="Normal"/></pointer></progressbar>
</s>)";

// One value fills the track from its start; a range whose end lies before
// its start paints the track twice over the overlap and no selector. The
// pointers follow the content; a progress bar paints none and leaves the
// content to the caller.
TEST_F(StylePartsTest, RangesPointersAndTheProgressBar) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, TrackSections);
  Window window(style);
  TestControl& tracker = window.Add(Tracker, {100, 20});
  const std::string track = "FillRectangle (0, 0, 99, 19) 0xFFFF0000 1";
  const std::string select = "FillRectangle (0, 0, 99, 19) 0xFF00FF00 1";
  const std::string restore = "SetClipRect (0, 0, 999, 999)";
  // Travel 2..97: pos(v) = 2 + trunc(94 v).
  tracker.Sources = 1;
  tracker.Value1 = 0.5;
  RecordingDrawer drawer;
  EXPECT_FALSE(style.PaintControlBackground(&tracker, drawer));
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"SetClipRect (50, 0, 999, 19)", track, "SetClipRect (0, 0, 49, 19)", select,
                                       restore, "FillRectangle (47, 0, 50, 19) 0xFF0000FF 1"}));

  tracker.Sources = 2;
  tracker.Value1 = 0.75;  // lo = 72
  tracker.Value2 = 0.25;  // hi = 25
  drawer.Clear();
  style.PaintControlBackground(&tracker, drawer);
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"SetClipRect (0, 0, 71, 19)", track, "SetClipRect (26, 0, 999, 19)", track, restore,
                   "FillRectangle (23, 0, 26, 19) 0xFF0000FF 1", "FillRectangle (70, 0, 73, 19) 0xFF0000FF 1"}));

  TestControl& progress = window.Add(ProgressBar, {100, 20});
  progress.Sources = 1;
  progress.Value1 = 0.5;
  drawer.Clear();
  EXPECT_TRUE(style.PaintControlBackground(&progress, drawer));
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"SetClipRect (0, 0, 1, 19)", track, "SetClipRect (50, 0, 999, 19)", track,
                                       "SetClipRect (2, 0, 49, 19)", select, restore}));
}

// A vertical track grows upward: one value at 0.5 selects rows 49 to 99
// (start 99, end 0) and leaves the track above it and below the end.
TEST_F(StylePartsTest, AVerticalTrackGrowsUpward) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s><vtracker>
    <image color="FF0000FF" gradient="0" cornertype="Normal"/><selector color="00FF00FF" gradient="0" cornertype="Normal"/>
  </vtracker></s>)");
  Window window(style);
  TestControl& tracker = window.Add(VTracker, {20, 100});
  tracker.Sources = 1;
  tracker.Value1 = 0.5;
  RecordingDrawer drawer;
  EXPECT_TRUE(style.PaintControlBackground(&tracker, drawer));
  const std::string track = "FillRectangle (0, 0, 19, 99) 0xFFFF0000 1";
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"SetClipRect (0, 100, 19, 999)", track, "SetClipRect (0, 0, 19, 48)", track,
                                       "SetClipRect (0, 49, 19, 99)", "FillRectangle (0, 0, 19, 99) 0xFF00FF00 1",
                                       "SetClipRect (0, 0, 999, 999)"}));
}

// ---- scroll bars ----

// The least locator of a 10 x 40 locator at Resize 1.5 is (ScaleX(16),
// 60): the bitmap was scaled when it was read and is not scaled again.
TEST_F(StylePartsTest, TheLeastLocatorIsScaledOnce) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {Plain("loc", 10, 40, White)}, {}, R"(<s>
    <vscrollbar><locator><normal><image id="loc"/></normal></locator></vscrollbar></s>)");
  EXPECT_EQ(RecordingFormat::Of(style.vscrollbar.minLocatorSize), RecordingFormat::Of(YPoint{24, 60}));
}

// The press and the cursor reach the scroll bar with its element's arrow
// length: 16 by default; on a bar 100 wide the cursor is 4 at 15 and 85,
// and 0 or 9 from 16 to 84.
TEST_F(StylePartsTest, PressesAndCursorsWithTheArrowLength) {
  YTexturedStyle& style = MakeStyle({{"Resize", "1.5"}}, {}, {}, R"(<s><vscrollbar arrowsize="10"/></s>)");
  YTexturedStyle& plain = MakeStyle({});
  Window window(plain);
  TestControl& bar = window.Add(HScrollBar, {100, 12});
  bar.LocatorStart = 40;
  bar.LocatorEnd = 59;
  EXPECT_EQ(plain.GetScrollBarCursor(&bar, YPoint{15, 5}), 4);
  EXPECT_EQ(plain.GetScrollBarCursor(&bar, YPoint{85, 5}), 4);
  for (int32_t x = 16; x <= 84; ++x) {
    const int32_t cursor = plain.GetScrollBarCursor(&bar, YPoint{x, 5});
    EXPECT_EQ(cursor, x >= 40 && x <= 59 ? 9 : 0) << x;
  }
  // The event is handed through unread (its type is the control library's).
  alignas(16) const char storage[64] = {};
  const YMouseEvent& event = *reinterpret_cast<const YMouseEvent*>(storage);
  plain.ScrollBarMouseDown(&bar, event);
  EXPECT_EQ(bar.PressArrow, 16);

  Window scaled(style);
  TestControl& vertical = scaled.Add(VScrollBar, {12, 100});
  style.ScrollBarMouseDown(&vertical, event);
  EXPECT_EQ(vertical.PressArrow, 15);
  // A control that is no scroll bar control gets the default cursor.
  YControl other(&scaled.Root, YString("other"));
  other.controlType = HScrollBar;
  EXPECT_EQ(style.GetScrollBarCursor(&other, YPoint{1, 1}), 0);
}

// ---- check icons ----

// The low two bits choose the mask (3 is on); a disabled control with
// "disabledalpha" 0.5 and "alpha" 255 paints at opacity 127; the mask is
// fitted, centred, into the rectangle.
TEST_F(StylePartsTest, CheckIcons) {
  YTexturedStyle& style =
      MakeStyle({{"NoColor2ForTextAndShapes", "1"}}, {}, {}, R"(<s><colors disabledalpha="0.5"/></s>)");
  for (YAlphaMask* mask : {&style.checkIconOn, &style.checkIconOff, &style.checkIconGrayed}) {
    mask->Create(8, 8);
    mask->Fill(255);
  }
  struct Row {
    uint8_t Check;
    uint8_t State;
    const char* Mask;
    const char* Color;
  };
  const Row rows[] = {{3, 0, "on", "0x7F"},
                      {1, Enabled, "on", "0xFF"},
                      {0, Enabled, "off", "0xFF"},
                      {2, Enabled, "grayed", "0xFF"},
                      {6, Enabled, "grayed", "0xFF"}};
  for (const Row& row : rows) {
    RecordingDrawer drawer;
    drawer.Name(&style.checkIconOn, "on");
    drawer.Name(&style.checkIconOff, "off");
    drawer.Name(&style.checkIconGrayed, "grayed");
    drawer.BindStyle(nullptr, row.State, &style);
    drawer.Clear();
    style.PaintCheckIcon(nullptr, drawer, row.Check, YRect{0, 0, 19, 11});
    const Calls calls = drawer.DrawCalls();
    ASSERT_EQ(calls.size(), 1u) << int(row.Check) << " " << (calls.empty() ? "" : calls[0]);
    EXPECT_EQ(calls[0].rfind(std::string("AlphaMaskExact (6, 2, 13, 9) ") + row.Mask + " (0, 0) " + row.Color, 0), 0u)
        << calls[0];
  }
}

// ---- list rows, tree boxes and lines ----

constexpr char RowSections[] = R"(<s>
  <control><image inversion="Not inverted"/></control>
  <listcontrol><selecteditem color="FF0000FF" gradient="0" cornertype="Normal" inversion="Inverted">
      <disabled color="808080FF"/></selecteditem>
    <selector color="00FF0080" gradient="0" cornertype="Normal"/></listcontrol>
  <menu><selecteditem color="0000FFFF" gradient="0" cornertype="Normal"/></menu>
</s>)";

// An idle row paints nothing and gives the control back the inversion its
// preparation gave it, also after a selected row of an inverted look set
// it; a selected row without flag 4 takes the disabled look; a menu takes
// the menu's looks.
TEST_F(StylePartsTest, ListRows) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, RowSections);
  Window window(style);
  TestControl& list = window.Add(ControlType, {100, 100});
  style.PrepareControl(&list);
  ASSERT_EQ(list.styleFlags & YStyle::StyleFlagInverted, 0);
  RecordingDrawer drawer;
  drawer.SetState(Enabled);
  drawer.Clear();
  const YRect row{0, 0, 99, 15};
  style.PaintListRow(&list, drawer, row, YTexturedStyle::RowEnabled | YTexturedStyle::RowSelected, true);
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"FillRectangle (0, 0, 99, 15) 0xFFFF0000 1", "FillRectangle (0, 0, 99, 15) 0x8000FF00 1"}));
  EXPECT_NE(list.styleFlags & YStyle::StyleFlagInverted, 0);

  drawer.Clear();
  style.PaintListRow(&list, drawer, row, YTexturedStyle::RowEnabled, false);
  EXPECT_TRUE(drawer.DrawCalls().empty());
  EXPECT_EQ(list.styleFlags & YStyle::StyleFlagInverted, 0);

  style.PaintListRow(&list, drawer, row, YTexturedStyle::RowSelected, false);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 99, 15) 0xFF808080 1"}));

  TestControl& menu = window.Add(Menu, {100, 100});
  drawer.Clear();
  style.PaintListRow(&menu, drawer, row, YTexturedStyle::RowEnabled | YTexturedStyle::RowSelected, false);
  EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillRectangle (0, 0, 99, 15) 0xFF0000FF 1"}));
}

// Tree boxes and lines in the shape colour (white here, black for an
// inverted control); with "invertlinecolor" a dark colour gives white lines
// and circles and a black cross, a light one the opposite. A 9-pixel box has
// radius 2; the cross runs from left + 3 to right - 3.
TEST_F(StylePartsTest, TreeBoxesAndLines) {
  struct Row {
    const char* Invert;
    bool DarkText;
    const char* Line;
    const char* Sign;
  };
  const Row rows[] = {{"1", true, "0xFFFFFFFF", "0xFF000000"},
                      {"1", false, "0xFF000000", "0xFFFFFFFF"},
                      {"0", false, "0xFFFFFFFF", "0xFF000000"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.Invert) + (row.DarkText ? " dark" : " light"));
    YTexturedStyle& style = MakeStyle({{"NoColor2ForTextAndShapes", "1"}}, {}, {},
                                      std::string(R"(<s><treecontrol invertlinecolor=")") + row.Invert + R"("/></s>)");
    Window window(style);
    TestControl& tree = window.Add(ControlType, {100, 100});
    tree.styleFlags = uint8_t(row.DarkText ? 31 | YStyle::StyleFlagInverted : 31);
    const std::string line = row.Line;
    const std::string sign = row.Sign;
    RecordingDrawer drawer;
    style.PaintTreeExpander(&tree, drawer, YRect{0, 0, 8, 8}, 4, 4, false);
    style.PaintTreeExpander(&tree, drawer, YRect{10, 0, 18, 8}, 14, 4, true);
    style.PaintTreeLine(&tree, drawer, 4, 9, 4, 20);
    EXPECT_EQ(drawer.DrawCalls(), (Calls{"FillCircle (4, 4) 2 " + line + " 1", "Circle (4, 4) 2 " + line + " 1",
                                         "Line (3, 4) (5, 4) " + sign + " w1 1",
                                         "Line (4, 3) (4, 5) " + sign + " w1 1", "FillCircle (14, 4) 2 " + sign + " 1",
                                         "Circle (14, 4) 2 " + line + " 1", "Line (4, 9) (4, 20) " + line + " w1 1"}));
  }
}

// ---- items and splitters ----

// Tab and menu-bar items paint the item or the selected item in the
// drawer's state (a disabled menu-bar item its disabled look) and then
// follow the look's inversion; a splitter is pressed as its argument says,
// whatever the drawer's clicked bit.
TEST_F(StylePartsTest, ItemsAndSplitters) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s>
    <tabset><item color="101010FF" gradient="0" cornertype="Normal" inversion="Not inverted"/>
      <selecteditem color="202020FF" gradient="0" cornertype="Normal" inversion="Inverted"/></tabset>
    <menubar><item color="303030FF" gradient="0" cornertype="Normal"><disabled color="404040FF"/></item></menubar>
    <splitter><vimage color="505050FF" gradient="0" cornertype="Normal"><clicked color="606060FF"/></vimage>
      <himage color="707070FF" gradient="0" cornertype="Normal"><clickedhl color="808080FF"/></himage></splitter>
  </s>)");
  Window window(style);
  TestControl& tabs = window.Add(22, {100, 20});
  RecordingDrawer drawer;
  drawer.SetState(Enabled);
  drawer.Clear();
  style.PaintTabItem(&tabs, drawer, YRect{0, 0, 29, 19}, true);
  EXPECT_NE(tabs.styleFlags & YStyle::StyleFlagInverted, 0);
  style.PaintTabItem(&tabs, drawer, YRect{30, 0, 59, 19}, false);
  EXPECT_EQ(tabs.styleFlags & YStyle::StyleFlagInverted, 0);
  TestControl& bar = window.Add(24, {100, 20});
  style.PaintMenuBarItem(&bar, drawer, YRect{0, 0, 29, 19}, false, false);
  style.PaintMenuBarItem(&bar, drawer, YRect{30, 0, 59, 19}, false, true);
  EXPECT_EQ(drawer.DrawCalls(),
            (Calls{"FillRectangle (0, 0, 29, 19) 0xFF202020 1", "FillRectangle (30, 0, 59, 19) 0xFF101010 1",
                   "FillRectangle (0, 0, 29, 19) 0xFF404040 1", "FillRectangle (30, 0, 59, 19) 0xFF303030 1"}));

  struct Row {
    uint8_t DrawerState;
    int32_t Direction;
    bool Pressed;
    const char* Color;
  };
  const Row rows[] = {{Enabled, 2, true, "0xFF606060"},
                      {Enabled | Pressed, 2, false, "0xFF505050"},
                      {Enabled | Hot, 1, true, "0xFF808080"},
                      {Enabled | Hot | Pressed, 1, false, "0xFF707070"},
                      {Enabled | Pressed, 0, false, "0xFF707070"}};
  for (const Row& row : rows) {
    RecordingDrawer splitter;
    splitter.SetState(row.DrawerState);
    splitter.Clear();
    EXPECT_TRUE(style.PaintSplitter(&bar, splitter, YRect{0, 0, 3, 49}, row.Direction, row.Pressed));
    EXPECT_EQ(splitter.DrawCalls(), (Calls{std::string("FillRectangle (0, 0, 3, 49) ") + row.Color + " 1"}))
        << int(row.DrawerState) << " " << row.Direction << " " << row.Pressed;
  }
}

// ---- knobs ----

// The calls of the recording drawer that mention the text.
Calls Containing(const RecordingDrawer& drawer, const std::string& text) {
  Calls found;
  for (const std::string& call : drawer.DrawCalls())
    if (call.find(text) != std::string::npos) found.push_back(call);
  return found;
}

class KnobTest : public StylePartsTest {
 protected:
  // A knob 100 x 40 with a name and a value text, its frame the whole
  // control, the name caption's border 3.
  TestControl& MakeKnob(Window& window, int32_t type = Knob) {
    TestControl& knob = window.Add(type, {100, 40});
    knob.frameRect = YRect{0, 0, 99, 39};
    knob.NameCaption = YCaptionRef(YString("Gain"), 0);
    knob.NameCaption.Edit().SetBorders(YPoint{3, 0});
    knob.captionObject = YCaptionRef(YString("3 dB"), 0);
    return knob;
  }
};

// A body without bitmaps has a square of side 0: nothing of it is drawn, the
// name and the value text still are, the value under a clip of its half.
// With "centertext" off both are left-aligned (24); the value text's alpha
// is (256 x 180) >> 8 = 180; a colorize colour without alpha leaves the
// label to the main-colour tint.
TEST_F(KnobTest, TextsWithoutBody) {
  struct Row {
    const char* Attributes;
    uint32_t Colorize;
    std::string Layout;
    bool LabelWhite;
  };
  const Row rows[] = {{"", 0xFFFF0000u, "25", true},
                      {R"(centertext="0")", 0xFFFF0000u, "24", true},
                      {R"(labelchangecolorbycolorize="255")", 0x00FF0000u, "25", true},
                      {R"(labelchangecolorbycolorize="255")", 0xFFFF0000u, "25", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Attributes);
    YTexturedStyle& style =
        MakeStyle({{"NoColor2ForTextAndShapes", "1"}}, {}, {}, std::string("<s><knob ") + row.Attributes + "/></s>");
    Window window(style);
    TestControl& knob = MakeKnob(window);
    knob.colorize = YColor::FromValue(row.Colorize);
    RecordingDrawer drawer;
    drawer.BindStyle(&knob, Enabled, &style, 0);
    EXPECT_TRUE(style.PaintControlBackground(&knob, drawer));
    const Calls calls = drawer.DrawCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0].find("(3, 0, 96, 19) \"Gain\" " + row.Layout), std::string::npos) << calls[0];
    EXPECT_EQ(calls[0].find("0xFFFFFFFF") != std::string::npos, row.LabelWhite) << calls[0];
    EXPECT_EQ(calls[1], "SetClipRect (3, 19, 96, 39)");
    EXPECT_NE(calls[2].find("(3, 19, 96, 39) \"3 dB\" " + row.Layout + " 0xB4FFFFFF"), std::string::npos) << calls[2];
    EXPECT_EQ(calls[3], "SetClipRect (0, 0, 999, 999)");
    EXPECT_EQ(knob.ValueTextUpdates, 1);
  }
}

// A 40-pixel body without value button in a control 80 rows high: the name
// takes the rows above the knob square (0-19), the value the rows under it
// (60-79), so that neither text lies on the body or its pointer; with a value
// button they share the halves beside the body as before.
TEST_F(KnobTest, TextsAboveAndUnderTheBody) {
  for (const bool valueButton : {false, true}) {
    SCOPED_TRACE(valueButton);
    YTexturedStyle& style = MakeStyle({}, {Plain("body", 40, 40, White)}, {},
                                      std::string(R"(<s><knob enablevaluebutton=")") + (valueButton ? "1" : "0") +
                                          R"("><image><normal><image id="body"/></normal></image></knob></s>)");
    Window window(style);
    TestControl& knob = MakeKnob(window);
    knob.size = YPoint{100, 80};
    knob.frameRect = YRect{0, 0, 99, 79};
    RecordingDrawer drawer;
    drawer.BindStyle(&knob, Enabled, &style, 0);
    EXPECT_TRUE(style.PaintControlBackground(&knob, drawer));
    std::string name;
    std::string value;
    for (const std::string& call : drawer.DrawCalls()) {
      if (call.find("\"Gain\"") != std::string::npos) name = call;
      if (call.find("\"3 dB\"") != std::string::npos) value = call;
    }
    EXPECT_NE(name.find(valueButton ? "(3, 0, 96, 39)" : "(3, 0, 96, 19)"), std::string::npos) << name;
    EXPECT_NE(value.find(valueButton ? "(3, 39, 96, 79)" : "(3, 60, 96, 79)"), std::string::npos) << value;
  }
}

// The pointer of a 40-pixel body with "baseangle" pi/4: straight above the
// centre at 0.5, lower left at 0 and lower right at 1, symmetric.
TEST_F(KnobTest, PointerAngles) {
  YTexturedStyle& style = MakeStyle({}, {Plain("body", 40, 40, White), Plain("ptr", 4, 4, White)}, {}, R"(<s>
    <knob enablepointer="1"><image><normal><image id="body"/></normal></image>
      <selector><normal><image id="ptr"/></normal></selector></knob></s>)");
  Window window(style);
  TestControl& knob = MakeKnob(window);
  knob.size = YPoint{40, 40};
  struct Row {
    double Value;
    const char* Place;
  };
  for (const Row& row : {Row{0.5, "(17, 7, 20, 10)"}, Row{0.0, "(10, 24, 13, 27)"}, Row{1.0, "(24, 24, 27, 27)"}}) {
    YDoubleValue value(YValueStore::Own<double>(row.Value), 0.0, 1.0);
    knob.KnobValue = &value;
    RecordingDrawer drawer;
    drawer.Name(&style.knob.selector.normal.bitmaps[0].bitmap, "ptr");
    style.PaintControlBackground(&knob, drawer);
    const Calls pointer = Containing(drawer, " ptr ");
    ASSERT_EQ(pointer.size(), 1u) << row.Value;
    EXPECT_NE(pointer[0].find(std::string(row.Place) + " ptr"), std::string::npos) << row.Value << " " << pointer[0];
    EXPECT_EQ(style.knob.value, row.Value);
  }
}

// A bipolar default paints the centre body: 0.5 and 0.500002 do (within
// 1e-5), 0.50002 and 0.5001 do not; the default's position is the value's own
// (integer, double and selection values); no value object gives 0.
TEST_F(KnobTest, TheCentreBodyFollowsTheDefault) {
  YTexturedStyle& style = MakeStyle({}, {Plain("body", 40, 40, White), Plain("center", 40, 40, White)}, {}, R"(<s>
    <knob hascenterimage="1"><image><normal><image id="body"/></normal></image>
      <imagecenter><normal><image id="center"/></normal></imagecenter></knob></s>)");
  Window window(style);
  TestControl& knob = MakeKnob(window);
  knob.size = YPoint{40, 40};
  YDoubleValue exact(YValueStore::Own<double>(0.0), 0.0, 1.0);
  exact.SetDefault(0.5);
  YDoubleValue near(YValueStore::Own<double>(0.0), 0.0, 1.0);
  near.SetDefault(0.500002);
  YDoubleValue outside(YValueStore::Own<double>(0.0), 0.0, 1.0);
  outside.SetDefault(0.50002);
  YDoubleValue off(YValueStore::Own<double>(0.0), 0.0, 1.0);
  off.SetDefault(0.5001);
  YIntValue count(YValueStore::Own<int32_t>(0), -10, 10);
  count.SetDefault(0);
  static const char* const items[] = {"A", "B", "C"};
  const char* const* table = items;
  YSelectionValue choice(YValueStore::Own<int32_t>(0), 3, &table, 1);
  YSelectionValue first(YValueStore::Own<int32_t>(0), 3, &table, 0);
  struct Row {
    const YValue* Value;
    bool Centre;
    double Default;
  };
  const Row rows[] = {{&exact, true, 0.5}, {&near, true, 0.500002}, {&outside, false, 0.50002}, {&off, false, 0.5001},
                      {&count, true, 0.5}, {&choice, true, 0.5},    {&first, false, 0.0},       {nullptr, false, 0.0}};
  for (const Row& row : rows) {
    knob.KnobValue = row.Value;
    RecordingDrawer drawer;
    drawer.Name(&style.knob.image.normal.bitmaps[0].bitmap, "body");
    drawer.Name(&style.knob.imagecenter.normal.bitmaps[0].bitmap, "center");
    style.PaintControlBackground(&knob, drawer);
    EXPECT_EQ(Containing(drawer, " center ").size(), row.Centre ? 1u : 0u) << row.Default;
    EXPECT_EQ(Containing(drawer, " body ").size(), row.Centre ? 0u : 1u) << row.Default;
    EXPECT_DOUBLE_EQ(style.knob.defaultValue, row.Default);
  }
}

// A knob section without body art gives its type the borders of an
// element's defaults (2), not zero; the definition gets no "image" child.
TEST_F(KnobTest, AKnobWithoutBodyHasTheDefaultBorders) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, R"(<s><knob/><rotator><image borderx="5"/></rotator></s>)");
  EXPECT_EQ(RecordingFormat::Of(style.GetBorder(Knob, 0)), RecordingFormat::Of(YPoint{2, 2}));
  EXPECT_EQ(RecordingFormat::Of(style.GetBorder(Rotator, 0)), RecordingFormat::Of(YPoint{5, 2}));
  EXPECT_FALSE(style.GetResources().FindSubItem(YString("knob"))->HasSubItem(YString("image")));
}

// Measuring grows the size to the name (and, with the value-text option,
// the value text) and leaves the control at the name's font: "bold" for a
// knob, "large1" for a rotator; a larger size stays.
TEST_F(KnobTest, MeasuringTheTexts) {
  YTexturedStyle& style = MakeStyle({});
  Window window(style);
  for (const int32_t type : {Knob, Rotator}) {
    TestControl& knob = MakeKnob(window, type);
    knob.ValueTextOption = true;
    int32_t width = 0;
    int32_t height = 0;
    style.MeasureKnobTexts(&knob, width, height);
    EXPECT_GT(width, 6) << type;
    EXPECT_GT(height, 6) << type;
    EXPECT_EQ(knob.GetFontIndex(), type == Knob ? 1 : 4);
    EXPECT_EQ(knob.ValueTextUpdates, 1);
    int32_t large = 1000;
    int32_t tall = 1000;
    style.MeasureKnobTexts(&knob, large, tall);
    EXPECT_EQ(large, 1000);
    EXPECT_EQ(tall, 1000);
  }
}

// ---- one sheet ----

constexpr char PartSections[] = R"(<s>
  <panel><image color="2C3036FF" gradient="0" cornertype="Normal"/></panel>
  <tracker enablepointer="1" bordersize="2">
    <image color="181A1EFF" rectanglecolor="50565EFF" cornersize="3" gradient="0"/>
    <selector color="3A7AD0FF" cornersize="3" gradient="0"/>
    <pointer><normal width="8" height="18" color="E8E8E8FF" rectanglecolor="202020FF" cornersize="2" gradient="0"/>
      <hl color="FFFFFFFF"/></pointer></tracker>
  <knob enablepointer="1" selectorratio="0.7"><image><normal><image id="disc"/></normal></image>
    <selector><normal><image id="dot"/></normal></selector></knob>
  <hscrollbar><image color="1A1C20FF" cornersize="4" gradient="0"/>
    <locator color="7A808AFF" cornersize="4" gradient="0"><hl color="9AA0AAFF"/></locator></hscrollbar>
  <control><image color="202328FF" rectanglecolor="40464EFF" cornertype="Normal" gradient="0"/></control>
  <listcontrol><selecteditem color="3A7AD0FF" gradient="0" cornertype="Normal"><disabled color="505860FF"/></selecteditem>
    <selector color="FFFFFF30" rectanglecolor="FFFFFF80" gradient="0" cornertype="Normal"/></listcontrol>
  <tabset><image color="202328FF" gradient="0" cornertype="Normal"/>
    <item color="30343AFF" cornersize="4" gradient="20"/><selecteditem color="3A7AD0FF" cornersize="4" gradient="20"/></tabset>
  <menubar><image color="E4E4E4FF" gradient="0" cornertype="Normal"/>
    <item color="E4E4E400" gradient="0" cornertype="Normal"><disabled color="E4E4E400"/></item>
    <selecteditem color="3A7AD0FF" cornersize="2" gradient="0"/></menubar>
</s>)";

// Art: a shaded disc for the knob body and a light dot for its pointer.
ElementTest::Image Disc(const std::string& name, int32_t side, YColor inner, YColor outer) {
  ElementTest::Image image = Plain(name, side, side, YColor{});
  const double r = side / 2.0;
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      const double dx = x + 0.5 - r;
      const double dy = y + 0.5 - r;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > r - 0.5) continue;
      const double t = d / r;
      image.Pixels[size_t(y * side + x)] = YColor::FromRgba(uint8_t(inner.Red + (outer.Red - inner.Red) * t),
                                                            uint8_t(inner.Green + (outer.Green - inner.Green) * t),
                                                            uint8_t(inner.Blue + (outer.Blue - inner.Blue) * t));
    }
  return image;
}

// A tracker, a knob, a scroll bar, a list, a tree, a tab set and a menu bar,
// one row each, through the software drawer.
TEST_F(StylePartsTest, Sheet) {
  YTexturedStyle& style = MakeStyle({{"NoColor2ForTextAndShapes", "1"}},
                                    {Disc("disc", 40, YColor::FromRgba(120, 126, 136), YColor::FromRgba(40, 44, 50)),
                                     Disc("dot", 6, YColor::FromRgba(255, 255, 255), YColor::FromRgba(180, 200, 230))},
                                    {}, PartSections);
  constexpr int32_t CellW = 160, CellH = 76, Pad = 4, Rows = 7;
  YBitmap sheet;
  sheet.Create(Pad + CellW + Pad, Pad + Rows * (CellH + Pad));
  sheet.Fill(YColor::FromRgba(90, 90, 90));
  YDrawerToYBitmap target(&sheet, nullptr, 0, nullptr);
  Window window(style, 3);
  window.Root.size = YPoint{sheet.GetWidth(), sheet.GetHeight()};
  YDoubleValue gain(YValueStore::Own<double>(0.3), 0.0, 1.0);

  const auto place = [&](int32_t row, int32_t type, YPoint size) -> TestControl& {
    TestControl& control = window.Add(type, size);
    control.position = YPoint{Pad, Pad + row * (CellH + Pad)};
    return control;
  };
  const auto drawerFor = [&](TestControl& control, uint8_t state) {
    return std::make_unique<YControlDrawer>(&target, control.position, control.size.X, control.size.Y, &control, state,
                                            &style, 0, control.GetFontIndex());
  };
  const auto background = [&](TestControl& control) {
    auto drawer = drawerFor(control, control.State);
    drawer->SetClipRect(YRect::FromSize(control.size.X, control.size.Y));
    style.PrepareControl(&control);
    style.PaintControlBackground(&control, *drawer);
  };

  TestControl& tracker = place(0, Tracker, {CellW, 24});
  tracker.Sources = 1;
  tracker.Value1 = 0.62;
  background(tracker);

  TestControl& knob = place(1, Knob, {CellW, CellH});
  knob.KnobValue = &gain;
  knob.NameCaption = YCaptionRef(YString("Drive"), 0);
  knob.captionObject = YCaptionRef(YString("30 %"), 0);
  // As high as the style asks for a text row above and one under the body.
  int32_t textWidth = 0;
  int32_t textHeight = 0;
  style.MeasureKnobTexts(&knob, textWidth, textHeight);
  knob.size.Y = std::min(CellH, style.GetFrameSize(&knob, YPoint{textWidth, textHeight}, 1).Y);
  YRect frame;
  style.ComputeClientRectangles(&knob, frame, knob.clientRect);
  knob.frameRect = frame;
  background(knob);

  TestControl& bar = place(2, HScrollBar, {CellW, 14});
  bar.State = Enabled | Hot;
  bar.LocatorStart = 40;
  bar.LocatorEnd = 89;
  background(bar);

  TestControl& list = place(3, ControlType, {CellW, CellH});
  background(list);
  {
    auto drawer = drawerFor(list, Enabled);
    const uint8_t flags[] = {YTexturedStyle::RowEnabled, YTexturedStyle::RowEnabled | YTexturedStyle::RowSelected,
                             YTexturedStyle::RowSelected, YTexturedStyle::RowEnabled};
    for (int32_t i = 0; i < 4; ++i)
      style.PaintListRow(&list, *drawer, YRect{2, 2 + i * 13, CellW - 3, 14 + i * 13}, flags[i], i == 3);
  }

  TestControl& tree = place(4, ControlType, {CellW, CellH});
  background(tree);
  {
    auto drawer = drawerFor(tree, Enabled);
    style.PaintTreeLine(&tree, *drawer, 10, 14, 10, 44);
    style.PaintTreeLine(&tree, *drawer, 10, 29, 24, 29);
    style.PaintTreeLine(&tree, *drawer, 10, 44, 24, 44);
    style.PaintTreeExpander(&tree, *drawer, YRect{5, 4, 15, 14}, 10, 9, true);
    style.PaintTreeExpander(&tree, *drawer, YRect{25, 24, 35, 34}, 30, 29, false);
    style.PaintTreeExpander(&tree, *drawer, YRect{25, 39, 35, 49}, 30, 44, false);
  }

  TestControl& tabs = place(5, 22, {CellW, 24});
  background(tabs);
  {
    auto drawer = drawerFor(tabs, Enabled);
    for (int32_t i = 0; i < 3; ++i) style.PaintTabItem(&tabs, *drawer, YRect{2 + i * 52, 2, 50 + i * 52, 23}, i == 1);
  }

  TestControl& menu = place(6, 24, {CellW, 20});
  background(menu);
  {
    auto drawer = drawerFor(menu, Enabled);
    style.PaintMenuBarItem(&menu, *drawer, YRect{2, 2, 41, 17}, false, true);
    style.PaintMenuBarItem(&menu, *drawer, YRect{44, 2, 83, 17}, true, true);
    style.PaintMenuBarItem(&menu, *drawer, YRect{86, 2, 125, 17}, false, false);
  }
  EXPECT_SNAPSHOT(sheet, "style_parts");
}

// Trackers, progress bars, scroll bars and the row, tree and item painters
// allocate nothing after the first frame; knobs neither (their texts are
// short enough to stay inline).
TEST_F(StylePartsTest, NoAllocationAfterTheFirstFrame) {
  YTexturedStyle& style = MakeStyle({{"NoColor2ForTextAndShapes", "1"}},
                                    {Disc("disc", 40, YColor::FromRgba(120, 126, 136), YColor::FromRgba(40, 44, 50)),
                                     Disc("dot", 6, YColor::FromRgba(255, 255, 255), YColor::FromRgba(180, 200, 230))},
                                    {}, PartSections);
  Window window(style, 3);
  YDoubleValue gain(YValueStore::Own<double>(0.3), 0.0, 1.0);
  std::vector<TestControl*> controls;
  for (const int32_t type : {Tracker, VTracker, ProgressBar, HScrollBar, Knob, ControlType}) {
    TestControl& control = window.Add(type, {120, 48});
    control.Sources = 1;
    control.Value1 = 0.4;
    control.LocatorStart = 30;
    control.LocatorEnd = 60;
    control.KnobValue = &gain;
    control.NameCaption = YCaptionRef(YString("Drive"), 0);
    control.captionObject = YCaptionRef(YString("30 %"), 0);
    control.frameRect = YRect{0, 0, 119, 47};
    control.colorize = YColor::FromRgba(200, 100, 40);
    controls.push_back(&control);
  }
  YBitmap target;
  target.Create(120, 48);
  YDrawerToYBitmap pixels(&target, nullptr, 0, nullptr);
  TestControl& list = *controls.back();
  YControlDrawer drawer(&pixels, YPoint{0, 0}, 120, 48, &list, Enabled, &style, 0, 0);
  auto frame = [&] {
    for (TestControl* control : controls) {
      style.PrepareControl(control);
      style.PaintControlBackground(control, drawer);
    }
    style.PaintListRow(&list, drawer, YRect{0, 0, 119, 11}, YTexturedStyle::RowEnabled | YTexturedStyle::RowSelected,
                       true);
    style.PaintListRow(&list, drawer, YRect{0, 12, 119, 23}, YTexturedStyle::RowEnabled, false);
    style.PaintTreeExpander(&list, drawer, YRect{0, 0, 8, 8}, 4, 4, false);
    style.PaintTreeLine(&list, drawer, 4, 9, 4, 30);
    style.PaintTabItem(&list, drawer, YRect{0, 0, 40, 20}, true);
    style.PaintMenuBarItem(&list, drawer, YRect{0, 0, 40, 20}, false, false);
    style.PaintSplitter(&list, drawer, YRect{0, 0, 3, 40}, 2, true);
  };
  frame();
  CountingAllocator::Scope scope;
  frame();
  frame();
  EXPECT_EQ(scope.Allocations(), 0);
}

}  // namespace YStylePartsTest
