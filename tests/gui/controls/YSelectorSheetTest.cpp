// A picture of selector lists painted by a window's paint pass through a
// test style definition and the software drawer: a row in three groups with
// the selection in the second (its header tabs at both ends), a hovered
// item, and a grid of six with a framed selection.

#include <gtest/gtest.h>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/YFrameStyle.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YSelectorList.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"

namespace YSelectorSheetTest {

using ControlText::Text;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <edit><image color="202328FF" rectanglecolor="40464EFF" cornertype="Normal" gradient="0"/></edit>
</s>)";

class SelectorSheet : public ElementTest::ElementFixture {};

YSelectorList& MakeList(YControl& window, const char* const* names, int32_t count) {
  auto* list = new YSelectorList(&window, YString(), nullptr, false, false);
  for (int32_t i = 0; i < count; ++i) list->AddItem(YCaptionRef(Text(names[i]), 24));
  list->colorize = YColor::FromValue(0xFF3A7AD0u);
  return *list;
}

TEST_F(SelectorSheet, GroupsHoverAndAFramedGrid) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
  GuiTest::World world;
  constexpr int32_t Width = 240;
  constexpr int32_t Height = 110;
  YBitmap picture;
  picture.Create(Width, Height);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  YControl& window = ControlPaint::MakePaintedWindow(world, target, style, Width, Height);

  const char* const row[] = {"Lo", "Hi", "Sat", "Fold", "Clip", "Soft"};
  YSelectorList& groups = MakeList(window, row, 6);
  groups.AddHeader(YCaptionRef(Text("A"), 24), 0);
  groups.AddHeader(YCaptionRef(Text("B"), 24), 2);
  groups.AddHeader(YCaptionRef(Text("C"), 24), 4);
  groups.SelectIndex(3, false);
  groups.hoverIndex = 2;
  GuiTest::Place(groups, 4, 4, Width - 8, 24);
  groups.RecalculateRectangles();

  const char* const cells[] = {"1", "2", "3", "4", "5", "6"};
  YSelectorList& grid = MakeList(window, cells, 6);
  grid.options = YSelectorList::OptionGrid;
  grid.columnCount = 3;
  grid.frameType = FrameRoundExterior;
  grid.frameLineWidth = 2;
  grid.SelectIndex(4, false);
  GuiTest::Place(grid, 4, 36, 120, 70);
  grid.RecalculateRectangles();

  window.PerformPaintDispatch();
  EXPECT_SNAPSHOT(picture, "selector_list");
}

}  // namespace YSelectorSheetTest
