// Pictures of the scrolling and arranging controls, each painted by a
// window's paint pass through a test style definition and the software
// drawer: a horizontal and a vertical scroll bar, a zoomer with its four
// buttons, a tab set in fit mode, a splitter of two columns and two rows,
// and a scroller container scrolled part of the way.

#include <gtest/gtest.h>

#include <functional>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/controls/ScrollerContainer.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YSplitter.h"
#include "gui/controls/YStatic.h"
#include "gui/controls/YTabSet.h"
#include "gui/controls/YZoomer.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"

namespace YScrollerSheetTest {

using ControlText::Text;
using Flag = YControl::Flag;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <panel><image color="404850FF" rectanglecolor="8090A0FF" cornersize="4" gradient="0"/></panel>
  <button><image rectanglecolor="000000FF" cornersize="3" gradient="0"><normal color="6878A0FF"/></image></button>
  <hscrollbar arrowsize="0"><image color="1A1C20FF" cornersize="4" gradient="0"/>
    <locator color="7A808AFF" cornersize="4" gradient="0"/></hscrollbar>
  <vscrollbar arrowsize="0"><image color="1A1C20FF" cornersize="4" gradient="0"/>
    <locator color="7A808AFF" cornersize="4" gradient="0"/></vscrollbar>
  <tabset><image color="202328FF" gradient="0" cornertype="Normal"/>
    <item color="30343AFF" cornersize="4" gradient="20"/><selecteditem color="3A7AD0FF" cornersize="4" gradient="20"/></tabset>
  <splitter><vimage color="C0A040FF" gradient="0" cornertype="Normal"/>
    <himage color="40A0C0FF" gradient="0" cornertype="Normal"/></splitter>
</s>)";

using Builder = std::function<YControl*(YControl& window)>;

class ScrollerSheet : public ElementTest::ElementFixture {
 protected:
  // The control the builder makes, laid out in a window of the size and
  // painted by the window's paint pass.
  YBitmap Paint(int32_t width, int32_t height, const Builder& build) {
    YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
    GuiTest::World world;
    YBitmap picture;
    picture.Create(width, height);
    picture.Fill(YColor{});
    YDrawerToYBitmap target(&picture);
    YControl& window = ControlPaint::MakePaintedWindow(world, target, style, width, height);
    YControl* control = build(window);
    control->ComputeMinimalSize();
    GuiTest::Place(*control, 4, 4, width - 8, height - 8);
    control->RecalculateRectangles();
    window.PerformPaintDispatch();
    return picture;
  }
};

TEST_F(ScrollerSheet, ScrollBars) {
  const YBitmap picture = Paint(160, 60, [](YControl& w) -> YControl* {
    auto* box = new YControl(&w, Text("Box"));
    box->controlType = 0;
    auto* across = new YScrollBar(box, Text("H"), YScrollBar::Horizontal, 0, 999, 300, 200);
    GuiTest::Place(*across, 0, 0, 120, 12);
    auto* down = new YScrollBar(box, Text("V"), 2, 0, 99, 80, 20);
    GuiTest::Place(*down, 130, 0, 12, 50);
    return box;
  });
  EXPECT_SNAPSHOT(picture, "scroll_bars");
}

TEST_F(ScrollerSheet, Zoomer) {
  const YBitmap picture = Paint(200, 30, [](YControl& w) -> YControl* {
    auto* zoomer = new YZoomer(&w, Text("Z"), YZoomer::Horizontal, 0, 1, YZoomer::AllButtons, 0.1);
    zoomer->SetRange(0, 1, 0.3, 0.4, false);
    return zoomer;
  });
  EXPECT_SNAPSHOT(picture, "zoomer");
}

TEST_F(ScrollerSheet, TabSet) {
  const YBitmap picture = Paint(220, 30, [](YControl& w) -> YControl* {
    auto* tabs = new YTabSet(&w, Text("T"));
    for (const char* name : {"One", "Two", "Three"}) tabs->AddTab(YCaptionRef(Text(name), 24), nullptr);
    tabs->SelectTab(YLinkedValue<int32_t>(1), false);
    return tabs;
  });
  EXPECT_SNAPSHOT(picture, "tab_set");
}

TEST_F(ScrollerSheet, Splitter) {
  const YBitmap picture = Paint(160, 100, [](YControl& w) -> YControl* {
    auto* split = new YSplitter(&w, Text("S"), true);
    split->SetDimensions(2, 2);
    for (int32_t cell = 0; cell < 4; ++cell) {
      auto* panel = new YPanel(split, Text("P"), true);
      panel->layoutRatio = YPoint{cell % 2 == 0 ? 100 : 200, cell < 2 ? 100 : 150};
      split->SetCell(cell % 2, cell / 2, panel);
    }
    return split;
  });
  EXPECT_SNAPSHOT(picture, "splitter");
}

TEST_F(ScrollerSheet, ScrollerContainer) {
  const YBitmap picture = Paint(160, 100, [](YControl& w) -> YControl* {
    auto* box = new ScrollerContainer(&w, Text("C"), ScrollerContainer::HorizontalBar | ScrollerContainer::VerticalBar,
                                      YControl::TypePanel);
    box->horizontalBar->minClientSize = YPoint{0, 10};
    box->verticalBar->minClientSize = YPoint{10, 0};
    box->content->minClientSize = YPoint{300, 200};
    auto* inner = new YPanel(box->content, Text("I"), true);
    GuiTest::Place(*inner, 20, 20, 60, 40);
    box->horizontalBar->SetRange(0, 300, 40, 100, false);
    box->verticalBar->SetRange(0, 200, 30, 60, false);
    return box;
  });
  EXPECT_SNAPSHOT(picture, "scroller_container");
}

}  // namespace YScrollerSheetTest
