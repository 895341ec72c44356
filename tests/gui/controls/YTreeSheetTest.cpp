// A picture of a tree control painted by a window's paint pass through a test
// style definition and the software drawer: connector lines and open/close
// boxes over three levels, check boxes in their three states, the current
// node selected, a disabled node, a closed branch and the scroll bar of a
// tree longer than its view.

#include <gtest/gtest.h>

#include "ControlPaintSupport.h"
#include "ControlTextSupport.h"
#include "Snapshot.h"
#include "graphics/raster/YDrawerToYBitmap.h"
#include "gui/GuiTestSupport.h"
#include "gui/controls/YScrollBar.h"
#include "gui/controls/YTreeControl.h"
#include "gui/styles/ElementTestSupport.h"
#include "gui/styles/YTexturedStyle.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YTreeSheetTest {

using ControlText::Text;

constexpr char Sections[] = R"(<s>
  <window><image color="303840FF" gradient="0" cornertype="Normal"/></window>
  <control><image color="202328FF" rectanglecolor="40464EFF" cornertype="Normal" gradient="0"/></control>
  <listcontrol><selecteditem color="3A7AD0FF" gradient="0" cornertype="Normal"><disabled color="505860FF"/></selecteditem>
    <selector color="FFFFFF30" rectanglecolor="FFFFFF80" gradient="0" cornertype="Normal"/></listcontrol>
  <vscrollbar arrowsize="0"><image color="1A1C20FF" cornersize="4" gradient="0"/>
    <locator color="7A808AFF" cornersize="4" gradient="0"/></vscrollbar>
</s>)";

constexpr char Tree[] = R"(<treecontrol itemheight="16" checkboxes="1">
  <item text="Library">
    <item text="Drums" check="1"><item text="Kicks"/><item text="Snares" check="2"/></item>
    <item text="Bass" open="0"><item text="Sub"/></item>
    <item text="Locked" enabled="0" check="1"/>
    <item text="Pads" hascheckbox="0" selected="1"><item text="Warm"/></item>
    <item text="Keys"/>
  </item>
</treecontrol>)";

class TreeSheet : public ElementTest::ElementFixture {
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

TEST_F(TreeSheet, LinesBoxesChecksAndTheCurrentNode) {
  YTexturedStyle& style = MakeStyle({}, {}, {}, Sections);
  DrawCheckMasks(style);
  GuiTest::World world;
  constexpr int32_t Width = 160;
  constexpr int32_t Height = 120;
  YBitmap picture;
  picture.Create(Width, Height);
  picture.Fill(YColor{});
  YDrawerToYBitmap target(&picture);
  YControl& window = ControlPaint::MakePaintedWindow(world, target, style, Width, Height);

  auto* tree = static_cast<YTreeControl*>(YTreeControl::MakeDescribed(&window));
  YXmlNode node;
  LoadXmlTextFromString(node, Text(Tree));
  tree->LoadDescription(node);
  tree->scrollBar->minClientSize = YPoint{10, 0};
  tree->ComputeMinimalSize();
  GuiTest::Place(*tree, 4, 4, Width - 8, Height - 8);
  tree->RecalculateRectangles();
  window.PerformPaintDispatch();
  EXPECT_SNAPSHOT(picture, "tree_control");
}

}  // namespace YTreeSheetTest
