// A picture of a list box painted by a window's paint pass through a test
// style definition and the software drawer: check boxes in their three
// states, the current entry selected, a disabled row, and the scroll bar of
// a list longer than its view.

#include <gtest/gtest.h>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YCaptionListItem.h"
#include "gui/controls/YListBox.h"
#include "gui/controls/YScrollBar.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"

namespace YListSheetTest {

using ControlText::Text;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <control><image color="202328FF" rectanglecolor="40464EFF" cornertype="Normal" gradient="0"/></control>
  <listcontrol><selecteditem color="3A7AD0FF" gradient="0" cornertype="Normal"><disabled color="505860FF"/></selecteditem>
    <selector color="FFFFFF30" rectanglecolor="FFFFFF80" gradient="0" cornertype="Normal"/></listcontrol>
  <vscrollbar arrowsize="0"><image color="1A1C20FF" cornersize="4" gradient="0"/>
    <locator color="7A808AFF" cornersize="4" gradient="0"/></vscrollbar>
</s>)";

class ListSheet : public ElementTest::ElementFixture {
 protected:
  // Check marks drawn here: an empty box, a box with a cross, a half box.
  static void DrawCheckMasks(YTexturedStyle& style) {
    constexpr int32_t Side = 8;
    for (YAlphaMask* mask : {&style.checkIconOff, &style.checkIconOn, &style.checkIconGrayed}) {
      mask->Create(Side, Side);
      mask->Fill(0);
      for (int32_t i = 0; i < Side; ++i) {
        mask->GetRow(0)[i] = mask->GetRow(Side - 1)[i] = 255;
        mask->GetRow(i)[0] = mask->GetRow(i)[Side - 1] = 255;
      }
    }
    for (int32_t i = 2; i < Side - 2; ++i) {
      style.checkIconOn.GetRow(i)[i] = 255;
      style.checkIconOn.GetRow(i)[Side - 1 - i] = 255;
      for (int32_t x = 2; x < Side - 2; ++x) style.checkIconGrayed.GetRow(i)[x] = i < Side / 2 ? 255 : 0;
    }
  }
};

TEST_F(ListSheet, ChecksSelectionAndADisabledRow) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
  DrawCheckMasks(style);
  GuiTest::World world;
  constexpr int32_t Width = 150;
  constexpr int32_t Height = 96;
  YBitmap picture;
  picture.Create(Width, Height);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  YControl& window = ControlPaint::MakePaintedWindow(world, target, style, Width, Height);

  auto* list = new YListBox(&window, Text("L"));
  auto* entries = new YListItemArray(true);
  const char* names[] = {"Unchecked", "Checked", "Third state", "Disabled", "Current", "Below", "Further"};
  for (const char* name : names) entries->Add(new YCaptionListItem(Text(name)));
  list->SetSource(entries, true);
  list->SetItemChecks(true);
  list->itemHeight = 16;
  entries->GetItem(1)->SetCheckState(1);
  entries->GetItem(2)->SetCheckState(2);
  entries->GetItem(3)->SetEnabled(false);
  entries->GetItem(3)->SetCheckState(1);
  entries->GetItem(5)->SetHasCheckBox(false);
  list->scrollBar->minClientSize = YPoint{10, 0};
  list->ComputeMinimalSize();
  GuiTest::Place(*list, 4, 4, Width - 8, Height - 8);
  list->RecalculateRectangles();
  list->SetSelectedIndex(4, false);
  window.PerformPaintDispatch();
  EXPECT_SNAPSHOT(picture, "list_box");
}

}  // namespace YListSheetTest
