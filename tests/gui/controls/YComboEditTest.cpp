// The combo edit: the list of a description (none, twice, an entry without
// "text"), Up and Down opening it without moving the cursor, the button,
// Space typing a space, choosing an entry (the whole text replaced, no change
// event) and closing without a choice, and the help lines.

#include "gui/controls/YComboEdit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditTestSupport.h"
#include "core/YException.h"
#include "gui/controls/YButton.h"

namespace YComboEditTest {

using EditTest::Units;
using Event = YControlEvent;

class ComboEdit : public EditTest::EditFixture {
 protected:
  YComboEdit& MakeCombo(const char* xml, bool multiLine = false) {
    auto* combo = static_cast<YComboEdit*>(YComboEdit::MakeDescribed(Window));
    if (multiLine) combo->editFlags = uint8_t(combo->editFlags | YEditControl::MultiLine);
    Watch(*combo);
    LoadDescription(*combo, xml);
    GuiTest::Place(*combo, 0, 0, 200, 48);
    combo->RebuildLines();
    return *combo;
  }
  static std::vector<std::string> Items(YComboEdit& combo) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < combo.GetItemCount(); ++i) {
      texts.push_back(NarrowAscii(static_cast<YComboEditItem*>(combo.dropDown->GetMenuItem(i))->text));
    }
    return texts;
  }
  // Picks the entry in the open drop-down with Enter.
  void Choose(YComboEdit& combo, int32_t index) {
    combo.dropDown->SetSelectedIndex(index, false);
    Event enter = GuiTest::World::Key(*combo.dropDown, Event::KeyDown, 13);
    combo.dropDown->OnEvent(&enter);
    Run();
  }
  bool IsOpen(YComboEdit& combo) const { return combo.dropDown->Has(YControl::Flag::WindowOpen); }
};

constexpr char Described[] =
    "<comboedit text=\"start\"><items><item text=\"one\"/><item text=\"two\"/><item text=\"three\"/></items>"
    "</comboedit>";

TEST_F(ComboEdit, ADescriptionWithoutItemsGivesAnEmptyListThatStillOpens) {
  YComboEdit& combo = MakeCombo("<comboedit/>");
  EXPECT_TRUE(Items(combo).empty());
  EXPECT_EQ(Key(combo, 40), 1);
  EXPECT_TRUE(IsOpen(combo));
}

TEST_F(ComboEdit, LoadingTwiceReplacesTheList) {
  YComboEdit& combo = MakeCombo(Described);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"one", "two", "three"}));
  LoadDescription(combo, "<comboedit><items><item text=\"four\"/></items></comboedit>");
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"four"}));
}

TEST_F(ComboEdit, AnItemWithoutTextFailsTheLoadAndKeepsTheList) {
  YComboEdit& combo = MakeCombo(Described);
  EXPECT_THROW(LoadDescription(combo, "<comboedit><items><item text=\"a\"/><item/></items></comboedit>"), YException);
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(ComboEdit, UpAndDownOpenTheListAndNeverMoveTheCursor) {
  for (bool multiLine : {false, true}) {
    YComboEdit& combo = MakeCombo("<comboedit/>", multiLine);
    combo.SetText(ControlText::Text("ab\ncd"));
    combo.cursor = 1;
    for (int32_t key : {38, 40}) {
      EXPECT_EQ(Key(combo, key), 1);
      EXPECT_EQ(Key(combo, key, 0, Event::KeyUp), 1);
      EXPECT_EQ(combo.cursor, 1) << multiLine;
    }
    EXPECT_TRUE(IsOpen(combo));
    delete &combo;
  }
}

TEST_F(ComboEdit, TheButtonOpensTheListAndSpaceTypesASpace) {
  YComboEdit& combo = MakeCombo(Described);
  ASSERT_NE(combo.menuButton, nullptr);
  EXPECT_EQ(combo.menuButton->name, YString("Menu"));
  EXPECT_TRUE(combo.menuButton->Has(YControl::Flag::UseParentHelp));
  combo.cursor = 5;
  EXPECT_EQ(Type(combo, u' '), 1);
  EXPECT_FALSE(IsOpen(combo));
  EXPECT_EQ(Units(combo.GetText()), u"start ");
  combo.menuButton->Activate(nullptr);
  Run();
  EXPECT_TRUE(IsOpen(combo));
}

TEST_F(ComboEdit, ChoosingReplacesTheWholeTextWithoutAChangeEvent) {
  YComboEdit& combo = MakeCombo(Described);
  combo.cursor = 5;
  combo.SetSelection(1, 3);
  Run();
  Changes = 0;
  combo.OpenDropDown();
  Choose(combo, 2);
  EXPECT_EQ(Units(combo.GetText()), u"three");
  EXPECT_FALSE(combo.HasSelection());
  EXPECT_EQ(Changes, 0);
  // Typing afterwards posts as usual.
  Type(combo, u'!');
  Run();
  EXPECT_EQ(Changes, 1);
}

TEST_F(ComboEdit, ClosingWithoutAChoiceKeepsTheText) {
  YComboEdit& combo = MakeCombo(Described);
  combo.OpenDropDown();
  Event escape = GuiTest::World::Key(*combo.dropDown, Event::KeyDown, 27);
  combo.dropDown->OnEvent(&escape);
  Run();
  EXPECT_EQ(Units(combo.GetText()), u"start");
}

TEST_F(ComboEdit, HelpRenamesTheControlAndAddsTheMenuLine) {
  YComboEdit& combo = MakeCombo(Described);
  YXmlNode help;
  combo.StoreInfo(help);
  EXPECT_EQ(NarrowAscii(help.GetRequiredAttribute(YHashedName(YString("controlname"))).ToString()), "Combo-edit");
  std::vector<std::string> items;
  for (const YXmlNode* item = help.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    if (item->GetName() == YString("controlitem")) items.push_back(NarrowAscii(item->GetValue().ToString()));
  }
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[5], "<control>Up, Down or Space key</control> or a click on the button shows the menu.");
}

}  // namespace YComboEditTest
