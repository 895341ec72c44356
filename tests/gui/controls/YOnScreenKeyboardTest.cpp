// The on-screen keyboard: the blocks its filter's key groups give, keys the
// filter refuses, automatic capitals, the space bar, Tab arriving as
// Ctrl+Tab, and the keyboard window of an edit field (one at a time, its text
// copied back on close, also when only accents changed).

#include "gui/controls/YOnScreenKeyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "EditTestSupport.h"
#include "core/YCharFilter.h"

namespace YOnScreenKeyboardTest {

using EditTest::Units;

// A filter of the given key groups that refuses one character.
class GroupFilter final : public YCharFilter {
 public:
  constexpr GroupFilter(uint8_t groups, char16_t refused) : Groups(groups), Refused(refused) {}
  bool Accepts(const char16_t& character) const override { return character != Refused; }
  uint8_t GetKeyGroups() const override { return Groups; }

 private:
  uint8_t Groups;
  char16_t Refused;
};

YControl* Child(YControl& parent, const char* name) {
  for (YControl* child : parent.children) {
    if (child->name == ControlText::Text(name)) return child;
  }
  return nullptr;
}

class Keyboard : public EditTest::EditFixture {
 protected:
  YOnScreenKeyboard& MakeKeyboard(const YCharFilter* filter, bool full = false) {
    return *new YOnScreenKeyboard(Window, YString("Keyboard"), filter, full);
  }
  // Clicks the key and runs what it posted.
  void Click(YKeyboardKey* key) {
    ASSERT_NE(key, nullptr);
    key->Activate(nullptr);
    Run();
  }
};

TEST_F(Keyboard, TheFiltersKeyGroupsChooseTheBlocks) {
  struct Case {
    const char* Name;
    uint8_t Groups;
    bool Letters;
    bool Numbers;
  };
  const Case cases[] = {
      {"no filter: 23", 0, true, true},
      {"letters", YCharFilter::KeyGroupLetters, true, false},
      {"the other letter bit", YCharFilter::KeyGroupLettersAlt, true, false},
      {"numbers", YCharFilter::KeyGroupNumbers, false, true},
      {"neither bit 0, 1 nor 3", YCharFilter::KeyGroupPunctuation | YCharFilter::KeyGroupSymbols, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const GroupFilter filter(c.Groups, 0);
    YOnScreenKeyboard& keyboard = MakeKeyboard(c.Groups == 0 ? nullptr : &filter);
    EXPECT_EQ(Child(keyboard, "Letters") != nullptr, c.Letters);
    EXPECT_EQ(Child(keyboard, "Numbers") != nullptr, c.Numbers);
    EXPECT_NE(Child(keyboard, "SpecKeys2"), nullptr);
    EXPECT_NE(keyboard.FindKey(YString("BackSpace")), nullptr);
    EXPECT_NE(keyboard.FindKey(YString("Delete")), nullptr);
    EXPECT_EQ(keyboard.FindKey(YString("Tab")), nullptr);
    EXPECT_EQ(keyboard.FindKey(u'Q') != nullptr, c.Letters);
    EXPECT_EQ(keyboard.FindKey(u'7') != nullptr, c.Numbers);
    if (c.Numbers && !c.Letters) {
      EXPECT_EQ(Child(keyboard, "Numbers")->minClientSize.X, 150);
    }
    delete &keyboard;
  }
  // The landed filters: integers give only numbers.
  YOnScreenKeyboard& integers = MakeKeyboard(&YCharFilter::Integer);
  EXPECT_EQ(Child(integers, "Letters"), nullptr);
  EXPECT_FALSE(integers.FindKey(u'.')->Has(YControl::Flag::Enabled));
  EXPECT_TRUE(integers.FindKey(u'-')->Has(YControl::Flag::Enabled));
}

TEST_F(Keyboard, AKeyTheFilterRefusesIsDisabledAndNoKeyIsATabStop) {
  const GroupFilter noQ(YCharFilter::KeyGroupLetters, u'Q');
  YOnScreenKeyboard& keyboard = MakeKeyboard(&noQ, true);
  EXPECT_FALSE(keyboard.FindKey(u'Q')->Has(YControl::Flag::Enabled));
  EXPECT_TRUE(keyboard.FindKey(u'W')->Has(YControl::Flag::Enabled));
  EXPECT_FALSE(keyboard.FindKey(u'W')->Has(YControl::Flag::TabStop));
  EXPECT_NE(keyboard.FindKey(YString("Tab")), nullptr);
  EXPECT_NE(keyboard.FindKey(YString("Enter")), nullptr);
}

TEST_F(Keyboard, CapitalsAtTheStartOfTheTextAndOfASentence) {
  struct Case {
    std::u16string Text;
    std::u16string Expected;
  };
  const Case cases[] = {
      {u"", u"Q"}, {u"ok. ", u"ok. Q"}, {u"ok", u"okq"}, {u"ok?", u"ok?Q"}, {u"7 ", u"7 q"},
  };
  for (const Case& c : cases) {
    YEditControl& field = Make(c.Text);
    field.cursor = field.GetText().GetLength();
    YOnScreenKeyboard& keyboard = MakeKeyboard(nullptr);
    keyboard.editTarget = &field;
    Click(keyboard.FindKey(u'Q'));
    EXPECT_EQ(Units(field.GetText()), c.Expected) << std::string(c.Text.begin(), c.Text.end());
    delete &keyboard;
    delete &field;
  }
  // The scan starts before the selection.
  YEditControl& field = Make(u"ab. cd");
  field.cursor = 6;
  field.SetSelection(4, 6);
  YOnScreenKeyboard& keyboard = MakeKeyboard(nullptr);
  keyboard.editTarget = &field;
  Click(keyboard.FindKey(u'Q'));
  EXPECT_EQ(Units(field.GetText()), u"ab. Q");
  // Without auto-capitalisation the capitals switch decides.
  keyboard.autoCapitalize = 0;
  Click(keyboard.FindKey(u'W'));
  keyboard.capitals = 1;
  Click(keyboard.FindKey(u'E'));
  Click(keyboard.FindKey(YString("Spacebar")));
  EXPECT_EQ(Units(field.GetText()), u"ab. QwE ");
}

TEST_F(Keyboard, SpecialKeysArriveAsKeyPressesAndTabWithCtrl) {
  YEditControl& field = Make(u"abc", true);
  field.cursor = 3;
  YOnScreenKeyboard& keyboard = *field.CreateKeyboard(Window);
  EXPECT_EQ(keyboard.editTarget, &field);
  Click(keyboard.FindKey(YString("Tab")));
  EXPECT_EQ(Units(field.GetText()), u"abc\t");
  Click(keyboard.FindKey(YString("Enter")));
  EXPECT_EQ(Units(field.GetText()), u"abc\t\n");
  Click(keyboard.FindKey(YString("BackSpace")));
  field.cursor = 0;
  Click(keyboard.FindKey(YString("Delete")));
  EXPECT_EQ(Units(field.GetText()), u"bc\t");
  // The first target sees every event before the edit target.
  GuiTest::LoggingControl& first = World->MakeChild(*Window, "First", 0, 0, 1, 1);
  keyboard.firstTarget = &first;
  World->Shared.clear();
  Click(keyboard.FindKey(YString("Delete")));
  EXPECT_EQ(World->Events(), (GuiTest::Log{"First OnEvent 13", "First OnEvent 14"}));
}

TEST_F(Keyboard, OneKeyboardWindowPerFieldAndItsTextComesBackOnClose) {
  YEditControl& field = Make(u"cafe");
  field.OpenKeyboardWindow();
  YControl* firstWindow = field.GetKeyboardWindow();
  ASSERT_NE(firstWindow, nullptr);
  field.OpenKeyboardWindow();
  YControl* window = field.GetKeyboardWindow();
  ASSERT_NE(window, nullptr);
  int32_t keyboards = 0;
  for (const auto& [control, native] : World->System.Windows) keyboards += native.Title == "Keyboard" ? 1 : 0;
  EXPECT_EQ(keyboards, 1);
  EXPECT_NE(World->System.Find(window), nullptr);
  YEditControl* inside = field.GetKeyboardEdit();
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(Units(inside->GetText()), u"cafe");
  EXPECT_TRUE(window->Has(YControl::Flag::WindowOpen));
  EXPECT_FALSE(window->Has(YControl::Flag::AutoSaveState)) << "a state file would bring back an old text";
  // An accent only: SetText would keep the old text.
  inside->text = EditTest::Wide(u"caf\u00e9");
  Changes = 0;
  window->CloseWindow(2);
  Run();
  Run();
  EXPECT_EQ(Units(field.GetText()), u"caf\u00e9");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Enters, 1);
}

}  // namespace YOnScreenKeyboardTest
