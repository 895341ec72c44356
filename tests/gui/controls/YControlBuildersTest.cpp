// Building in code and from descriptions: a control with its label (one
// grid for several pairs, the label following the control), dialog buttons
// with and without a layout, the Ok/Cancel and Close rows, and what the
// registry's names of the standard controls build.

#include "gui/controls/YControlBuilders.h"

#include <gtest/gtest.h>

#include "ControlTextSupport.h"
#include "gui/GuiTestSupport.h"
#include "gui/YGridLayout.h"
#include "gui/YLayout.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YCheckBox.h"
#include "gui/controls/YProgressBar.h"
#include "gui/controls/YRepeaterButton.h"
#include "gui/controls/YStatic.h"
#include "system/YXmlNode.h"
#include "system/YXmlTextReader.h"

namespace YControlBuildersTest {

using ControlText::Text;
using ControlText::TextOf;
using GuiTest::World;
using Flag = YControl::Flag;

TEST(YControlBuildersTest, ControlsWithLabelsShareOneGrid) {
  World world;
  YControl& window = world.MakeWindow("W");
  auto* gain = new YControl(&window, Text("Gain"));
  auto* pan = new YControl(&window, Text("Pan"));
  YLabel* gainLabel = AddControlWithLabel(&window, Text("Gain:"), gain);
  AddControlWithLabel(&window, Text("Pan:"), pan);
  ASSERT_EQ(window.layouts.GetCount(), 1);
  auto* grid = dynamic_cast<YGridLayout*>(window.layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 2);
  ASSERT_EQ(grid->controls.GetCount(), 4);
  EXPECT_EQ(grid->controls[0], gainLabel);
  EXPECT_EQ(grid->controls[1], gain);
  EXPECT_EQ(NarrowAscii(gainLabel->name), "GainLabel");
  EXPECT_EQ(TextOf(gainLabel->caption), "Gain:");
  EXPECT_EQ(gainLabel->layoutRatio, (YPoint{0, 0}));
  EXPECT_EQ(gain->layoutRatio.X, 100);
  gain->Enable(false);
  EXPECT_FALSE(gainLabel->Has(Flag::Enabled));
}

TEST(YControlBuildersTest, DialogButtons) {
  World world;
  YControl& window = world.MakeWindow("W");
  // No layout: the button stays outside any.
  YButton* loose = AddButton(&window, YCaptionRef(Text("Loose"), 24), 3, false);
  EXPECT_EQ(loose->ownerLayout, nullptr);
  EXPECT_EQ(loose->modalValue, 3);
  EXPECT_EQ(loose->minClientSize.Y, 24);
  EXPECT_EQ(loose->font, 0);

  YLayout* first = new YSideLayout(&window, YSideLayout::Top);
  YButton* ok = nullptr;
  YButton* cancel = AddOkCancelButtons(&window, 1, &ok, YCaptionRef(), YCaptionRef(Text("Discard"), 24));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(TextOf(ok->caption), "Ok");
  EXPECT_EQ(TextOf(cancel->caption), "Discard");
  EXPECT_EQ(ok->modalValue, 1);
  EXPECT_EQ(cancel->modalValue, 2);
  // The default choice 1 makes Cancel the default button.
  EXPECT_EQ(cancel->flagsB & YButton::DefaultButton, YButton::DefaultButton);
  EXPECT_EQ(ok->flagsB & YButton::DefaultButton, 0);
  EXPECT_EQ(window.hooks.GetCount(), 1);
  EXPECT_EQ(window.hooks[0], cancel);
  // The row takes its strip before the layouts that were there.
  ASSERT_EQ(window.layouts.GetCount(), 2);
  EXPECT_EQ(window.layouts[1], first);
  EXPECT_EQ(ok->ownerLayout, window.layouts[0]);
  EXPECT_EQ(dynamic_cast<YSideLayout&>(*window.layouts[0]).side, YSideLayout::Bottom);

  YButton* close = AddCloseButton(&window);
  EXPECT_EQ(TextOf(close->caption), "Close");
  EXPECT_EQ(close->modalValue, 1);
  EXPECT_EQ(close->font, 1);
  EXPECT_EQ(close->ownerLayout, window.layouts[0]);
}

TEST(YControlBuildersTest, DescriptionNamesBuildTheStandardControls) {
  RegisterStandardControlMakers();
  World world;
  YControl& window = world.MakeWindow("W");
  YControl host(&window, Text("Host"));
  YXmlNode node;
  LoadXmlTextFromString(node, Text("<host><grid><static id=\"s\"/><multilinestatic/><label/><panel/>"
                                   "<button modalvalue=\"ok\"/><repeaterbutton/><checkbox check=\"1\"/>"
                                   "<progressbar min=\"10\" max=\"20\" value=\"15\"/><container/></grid></host>"));
  host.LoadDescription(node);
  ASSERT_EQ(host.children.GetCount(), 9);
  EXPECT_EQ(host.layouts[0]->controls.GetCount(), 9);
  auto* one = dynamic_cast<YStatic*>(host.children[0]);
  auto* lines = dynamic_cast<YStatic*>(host.children[1]);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(one->layoutRatio.X, 0);
  EXPECT_EQ(one->caption.Get()->TextLayoutFlags, 24);
  EXPECT_EQ(lines->layoutRatio, (YPoint{100, 100}));
  EXPECT_EQ(lines->caption.Get()->TextLayoutFlags, 8);
  EXPECT_NE(dynamic_cast<YLabel*>(host.children[2]), nullptr);
  ASSERT_NE(dynamic_cast<YPanel*>(host.children[3]), nullptr);
  EXPECT_EQ(host.children[3]->controlType, YControl::TypePanel);
  auto* button = dynamic_cast<YButton*>(host.children[4]);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->modalValue, 1);
  EXPECT_NE(dynamic_cast<YRepeaterButton*>(host.children[5]), nullptr);
  auto* box = dynamic_cast<YCheckBox*>(host.children[6]);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetState(), 1);
  auto* bar = dynamic_cast<YProgressBar*>(host.children[7]);
  ASSERT_NE(bar, nullptr);
  EXPECT_DOUBLE_EQ(bar->GetNormalizedValue(0), 0.5);
  // The container is an unframed panel that answers help for its controls.
  YControl* container = host.children[8];
  ASSERT_NE(dynamic_cast<YPanel*>(container), nullptr);
  EXPECT_EQ(container->controlType, YPanel::LookEmpty);
  EXPECT_FALSE(container->Has(YControl::Flag::TabStop));
  for (auto flag : {YControl::Flag::PartOfParent, YControl::Flag::UseParentHelp, YControl::Flag::HelpRoot})
    EXPECT_TRUE(container->Has(flag));
}

}  // namespace YControlBuildersTest
