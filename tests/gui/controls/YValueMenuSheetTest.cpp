// Pictures of the three forms of a value's menu, each window painted by its
// own paint pass through a test style definition and the software drawer:
// the grid of buttons in rows, the grouped panel with a titled column per
// group, and the popup menu with the current setting in bold.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "ValueControlSupport.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/YWindowPainter.h"
#include "gui/controls/YValueControl.h"
#include "gui/controls/YValueMenu.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"

namespace YValueMenuSheetTest {

using ControlText::Text;
using ValueControls::Names;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <control><image color="202328FF" rectanglecolor="40464EFF" cornertype="Normal" gradient="0"/></control>
  <menu><image color="26292FFF" rectanglecolor="5A606AFF" cornertype="Normal" gradient="0"/>
    <selecteditem color="3A7AD0FF" gradient="0" cornertype="Normal"/>
    <selector color="FFFFFF30" gradient="0" cornertype="Normal"/></menu>
</s>)";

class ValueMenuSheet : public ElementTest::ElementFixture {
 protected:
  // Lays the window out at its minimal size and paints it into a picture
  // of that size.
  static void Paint(YControl& window, YTexturedStyle& style, GuiTest::World& world, YBitmap& picture) {
    window.style = &style;
    window.SetWindowPainter(new YWindowPainter);
    window.Set(YControl::Flag::FullRepaint);
    window.ComputeMinimalSize();
    const YPoint size = window.minimalSize;
    picture.Create(size.X, size.Y);
    picture.Fill(YColor{});
    YDrawerToYBitmap target(&picture);
    world.System.Drawer = &target;
    world.System.Recording = false;
    GuiTest::Place(window, 0, 0, size.X, size.Y);
    // Shown, as its run would show it.
    window.Set(YControl::Flag::Visible);
    window.Set(YControl::Flag::LaidOut);
    window.RecalculateRectangles();
    window.PerformPaintDispatch();
    world.System.Drawer = nullptr;
  }
};

TEST_F(ValueMenuSheet, GridGroupsAndPopup) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
  GuiTest::World world;
  YControl& owner = world.MakeWindow("W");
  owner.style = &style;

  Names cells({"1/4", "1/2", "", "1", "2", "4", "8"}, 3);
  YValueControl grid(&owner, Text("Grid"), &cells.Value(), false, nullptr, false);
  std::unique_ptr<YControl> gridPanel = MakeValueMenuGrid(grid, 3);
  ASSERT_NE(gridPanel, nullptr);
  YBitmap gridPicture;
  Paint(*gridPanel, style, world, gridPicture);
  EXPECT_SNAPSHOT(gridPicture, "value_menu_grid");

  Names grouped({"Tube # Warm", "Tube # Bright", "Tape # Slow", "Tape # Fast", "Tape # Worn", "Clip # Hard"}, 1);
  YValueControl groups(&owner, Text("Groups"), &grouped.Value(), false, nullptr, false);
  std::unique_ptr<YControl> groupPanel = MakeValueMenuGroups(groups, PlanValueMenu(grouped.Value(), 0, true));
  ASSERT_NE(groupPanel, nullptr);
  YBitmap groupPicture;
  Paint(*groupPanel, style, world, groupPicture);
  EXPECT_SNAPSHOT(groupPicture, "value_menu_groups");

  Names plain({"Off", "Low", "Medium", "High"}, 2);
  YValueControl popup(&owner, Text("Popup"), &plain.Value(), false, nullptr, false);
  ShowValueMenu(popup);
  ASSERT_NE(popup.valueMenu, nullptr);
  YBitmap popupPicture;
  Paint(*popup.valueMenu, style, world, popupPicture);
  EXPECT_SNAPSHOT(popupPicture, "value_menu_popup");
}

}  // namespace YValueMenuSheetTest
