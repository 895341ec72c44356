// The element factories: what each of the 47 element names builds today,
// where controls go (no layout, the parent's last layout, the client role),
// fixed settings that attributes override, and unknown names skipped.

#include <gtest/gtest.h>

#include <string>

#include "../XmlAttributes.h"
#include "GuiTestSupport.h"
#include "core/YException.h"
#include "data/GuiTypeHashes.h"
#include "gui/selector/YDirectoryTree.h"
#include "gui/selector/YFileListControl.h"
#include "gui/selector/YFileSelector.h"
#include "gui/YFrameLayouts.h"
#include "gui/YGridLayout.h"
#include "gui/YGuiTypeRegistry.h"
#include "gui/colors/ColorTestSupport.h"
#include "gui/colors/YColorEditor.h"
#include "gui/controls/YControlBuilders.h"
#include "gui/editors/YEnvelopeEditor.h"
#include "gui/editors/YGraphEditor.h"
#include "gui/editors/YSignalGeneratorEditor.h"
#include "system/YXmlTextReader.h"

namespace YGuiElementFactoriesTest {

using namespace GuiTest;
using Flag = YControl::Flag;


// The standard controls' makers, wired once as the window framework's
// start-up does.
const bool StandardControlsLive = (RegisterStandardControlMakers(), RegisterGraphEditorMaker(),
                                   RegisterDirectoryTreeMaker(), RegisterFileListMaker(), RegisterFileSelectorMaker(),
                                   RegisterColorEditorMakers(), RegisterSignalGeneratorEditorMaker(), true);


struct Fixture {
  Fixture() : Window(World.MakeWindow("W")), Host(*new YControl(&Window, YString("Host"))) {
    Window.Clear(Flag::LaidOut);
    Window.style = &Style;
  }
  // Loads the description into the host.
  void Load(const std::string& xml) {
    YXmlNode node;
    LoadXmlTextFromString(node, YString::FromCString(xml.c_str()));
    Host.LoadDescription(node);
  }
  YControl* Child(int32_t index) const { return index < Host.children.GetCount() ? Host.children[index] : nullptr; }
  YLayout* Layout(int32_t index) const { return index < Host.layouts.GetCount() ? Host.layouts[index] : nullptr; }
  // The names of a layout's controls, "a b".
  static std::string Names(const YLayout* layout) {
    std::string names;
    for (const YControl* control : layout->controls) names += (names.empty() ? "" : " ") + NarrowAscii(control->name);
    return names;
  }

  // The colour editor shows its commands in a caption bar.
  ColorTest::CaptionStyle Style;
  GuiTest::World World;
  LoggingControl& Window;
  YControl& Host;
};

TEST(YGuiElementFactoriesTest, EveryElementNameBuildsItsThing) {
  int32_t live = 0;
  for (const GuiTypeHashes::Name& name : GuiTypeHashes::Elements) {
    Fixture f;
    f.Load(std::string("<host><") + name.Text + "/></host>");
    const bool built = f.Host.children.GetCount() + f.Host.layouts.GetCount() == 1;
    EXPECT_TRUE(built) << name.Text;
    live += built;
  }
  EXPECT_TRUE(StandardControlsLive);
  EXPECT_EQ(live, 47);
}

TEST(YGuiElementFactoriesTest, LayoutsGetTheirFixedSettings) {
  Fixture f;
  f.Load(
      "<host><grid/><top/><left/><right/><bottom/><corner/><vertical/><horizontal/><overlay/>"
      "<occupyborder x1=\"3\"/></host>");
  ASSERT_EQ(f.Host.layouts.GetCount(), 10);
  EXPECT_EQ(dynamic_cast<YGridLayout&>(*f.Layout(0)).GetColumnCount(), 1);
  const int32_t sides[] = {YSideLayout::Top, YSideLayout::Left, YSideLayout::Right, YSideLayout::Bottom};
  for (int32_t i = 0; i < 4; ++i) {
    auto& side = dynamic_cast<YSideLayout&>(*f.Layout(1 + i));
    EXPECT_EQ(side.side, sides[i]) << i;
    EXPECT_FALSE(side.reverse);
  }
  EXPECT_NE(dynamic_cast<YCornerLayout*>(f.Layout(5)), nullptr);
  EXPECT_EQ(dynamic_cast<YStackLayout&>(*f.Layout(6)).orientation, YStackLayout::Vertical);
  EXPECT_EQ(dynamic_cast<YStackLayout&>(*f.Layout(7)).orientation, YStackLayout::Horizontal);
  EXPECT_FALSE(dynamic_cast<YStackLayout&>(*f.Layout(7)).flip);
  EXPECT_TRUE(dynamic_cast<YOverlayLayout&>(*f.Layout(8)).measureHidden);
  auto& border = dynamic_cast<YOccupyBorderLayout&>(*f.Layout(9));
  EXPECT_EQ(border.left, 3);
  EXPECT_EQ(border.top + border.right + border.bottom, 0);
}

TEST(YGuiElementFactoriesTest, ControlsGoWhereTheirElementsSit) {
  {
    // A control inside a control: a child that no layout arranges.
    Fixture f;
    f.Load("<host><control id=\"a\" posx=\"3\" posy=\"4\" space=\"9\"/></host>");
    ASSERT_NE(f.Child(0), nullptr);
    EXPECT_EQ(f.Child(0)->name, YString("a"));
    EXPECT_EQ(f.Child(0)->ownerLayout, nullptr);
    EXPECT_EQ(f.Child(0)->position, (YPoint{3, 4}));
    EXPECT_EQ(f.Child(0)->layoutSpace, 0);
  }
  {
    // Inside a layout: inserted, and the layout reads its placement keys.
    Fixture f;
    f.Load("<host><left><display id=\"a\" space=\"9\"/><editor id=\"b\"/></left></host>");
    ASSERT_EQ(f.Host.layouts.GetCount(), 1);
    EXPECT_EQ(Fixture::Names(f.Layout(0)), "a b");
    EXPECT_EQ(f.Child(0)->layoutSpace, 9);
    EXPECT_EQ(f.Child(0)->controlType, YControl::TypeDisplay);
    EXPECT_EQ(f.Child(1)->controlType, YControl::TypeEditor);
    EXPECT_TRUE(f.Child(0)->Has(Flag::PlacedByParent));
  }
  {
    // After a nested layout, controls go into the newest one.
    Fixture f;
    f.Load(
        "<host><top><control id=\"a\"/><grid columns=\"2\"><control id=\"b\" hspan=\"2\"/></grid>"
        "<control id=\"c\"/></top><control id=\"d\"/></host>");
    ASSERT_EQ(f.Host.layouts.GetCount(), 2);
    EXPECT_EQ(Fixture::Names(f.Layout(0)), "a");
    EXPECT_EQ(Fixture::Names(f.Layout(1)), "b c");
    auto& grid = dynamic_cast<YGridLayout&>(*f.Layout(1));
    EXPECT_EQ(grid.GetCell(0, 0), f.Child(1));
    EXPECT_EQ(grid.GetCell(1, 0), f.Child(2));
    EXPECT_EQ(f.Child(3)->ownerLayout, nullptr);
    EXPECT_EQ(f.Host.children.GetCount(), 4);
  }
  {
    // A client control inside a layout is not inserted.
    Fixture f;
    f.Load("<host><left><control id=\"a\"/><control id=\"b\" clientlayout=\"1\"/></left></host>");
    EXPECT_EQ(Fixture::Names(f.Layout(0)), "a");
    EXPECT_EQ(f.Host.clientControl, f.Child(1));
  }
}

TEST(YGuiElementFactoriesTest, AttributesOverrideFixedSettingsAndUnknownNamesAreSkipped) {
  Fixture f;
  f.Load(
      "<host><display controltype=\"panel\"/><int/><frequency/><value type=\"int\"/><Editor/><nothing>"
      "<control/></nothing></host>");
  ASSERT_EQ(f.Host.children.GetCount(), 2);
  EXPECT_EQ(f.Child(0)->controlType, YControl::TypePanel);
  // Element names match in any letter case; the control starts nameless.
  EXPECT_EQ(f.Child(1)->controlType, YControl::TypeEditor);
  EXPECT_EQ(f.Child(1)->name, YString());
}

TEST(YGuiElementFactoriesTest, AFailingSubElementKeepsWhatWasBuilt) {
  Fixture f;
  try {
    f.Load("<host id=\"Named\"><control id=\"a\"/><corner><control id=\"b\"/></corner><control id=\"c\"/></host>");
    ADD_FAILURE() << "a corner control without a target was accepted";
  } catch (const YException&) {
  }
  EXPECT_EQ(f.Host.name, YString("Named"));
  EXPECT_EQ(f.Host.children.GetCount(), 2);
  EXPECT_EQ(f.Host.layouts.GetCount(), 1);
}

// "grapheditor" makes an envelope editor panel without an envelope: its
// graph edits a private envelope and the panel stays disabled.
TEST(YGuiElementFactoriesTest, AGraphEditorElementIsAnEnvelopePanelWithoutAnEnvelope) {
  Fixture f;
  f.Load("<host><grapheditor id=\"g\"/></host>");
  auto* panel = dynamic_cast<YEnvelopeEditorPanel*>(f.Child(0));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->name, YString("g"));
  ASSERT_NE(panel->editor, nullptr);
  EXPECT_TRUE(panel->graph.OwnsEnvelope());
  EXPECT_FALSE(panel->Has(Flag::Enabled));
}

TEST(YGuiElementFactoriesTest, AMakerFromALayerAboveMakesANameLive) {
  static int32_t made = 0;
  auto makeLabel = [](YControl* parent) -> YControl* {
    ++made;
    auto* control = new YControl(parent, YString());
    control->controlType = 7;
    control->Clear(Flag::TabStop);
    return control;
  };
  EXPECT_FALSE(SetGuiControlMaker("nothing", makeLabel));
  ASSERT_TRUE(SetGuiControlMaker("LABEL", makeLabel));
  Fixture f;
  f.Load("<host><grid><label id=\"l\" tabstop=\"1\"/></grid></host>");
  EXPECT_TRUE(SetGuiControlMaker("label", nullptr));
  RegisterStandardControlMakers();
  EXPECT_EQ(made, 1);
  ASSERT_NE(f.Child(0), nullptr);
  EXPECT_EQ(f.Child(0)->controlType, 7);
  EXPECT_TRUE(f.Child(0)->Has(Flag::TabStop));
  EXPECT_EQ(Fixture::Names(f.Layout(0)), "l");
}

}  // namespace YGuiElementFactoriesTest
