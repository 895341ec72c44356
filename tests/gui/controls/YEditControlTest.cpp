// The edit field's text model: scripted keys and characters from a table
// (Backspace and Delete at the ends, the maximum length, Ctrl+Tab and Enter,
// the "int" filter, Shift and Ctrl moves, Up and Down between lines, Ctrl+A),
// pastes from an in-memory clipboard (the filter, CR LF, the 65536 cap, a
// full field, a failing clipboard), copying, the context menu's entries and
// commands, the description keys ("showchar", "filter", the selection), the
// accent-only SetText, the texts cut by SetMaxLength and LoadState, the
// caret's blink timer and the help lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditTestSupport.h"
#include "core/YCharFilter.h"
#include "gui/controls/YButton.h"
#include "gui/controls/YMenuItem.h"
#include "gui/controls/YMessageBox.h"
#include "gui/controls/YModalScript.h"
#include "gui/controls/YPopupMenu.h"
#include "gui/controls/YStatic.h"
#include "windows/ClipboardTestSupport.h"

namespace YEditControlTest {

using EditTest::Units;
using Event = YControlEvent;

constexpr uint8_t Ctrl = YControlEvent::ControlKey;
constexpr uint8_t Shift = YControlEvent::ShiftKey;

// One scripted input: a key press (down and up) or a typed character.
struct Input {
  int32_t Key = 0;
  uint8_t Modifiers = 0;
  char16_t Character = 0;
};
Input Press(int32_t key, uint8_t modifiers = 0) { return Input{key, modifiers, 0}; }
Input Typed(char16_t character) { return Input{0, 0, character}; }

struct KeyCase {
  const char* Name;
  std::u16string Text;
  bool MultiLine;
  int32_t MaxLength;
  const YCharFilter* Filter;
  int32_t Cursor;
  int32_t Anchor;
  int32_t End;
  std::vector<Input> Inputs;
  std::u16string Expected;
  int32_t ExpectedCursor;
  int32_t ExpectedAnchor;
  int32_t ExpectedEnd;
  int32_t ExpectedChanges;
};

class EditKeys : public EditTest::EditFixture {};

TEST_F(EditKeys, ScriptedInputGivesTheTextCursorAndSelection) {
  const YCharFilter* any = &YCharFilter::Any;
  const YCharFilter* integer = &YCharFilter::Integer;
  constexpr int32_t Unlimited = 0x7fffffff;
  const KeyCase cases[] = {
      {"Backspace at 0 removes nothing but posts",
       u"abc",
       false,
       Unlimited,
       any,
       0,
       0,
       -1,
       {Press(8)},
       u"abc",
       0,
       0,
       -1,
       1},
      {"Delete at the end removes nothing but posts",
       u"abc",
       false,
       Unlimited,
       any,
       3,
       3,
       -1,
       {Press(46)},
       u"abc",
       3,
       3,
       -1,
       1},
      {"Backspace removes the selection", u"abcdef", false, Unlimited, any, 4, 1, 4, {Press(8)}, u"aef", 1, 1, -1, 1},
      {"Backspace before the cursor", u"abc", false, Unlimited, any, 2, 2, -1, {Press(8)}, u"ac", 1, 1, -1, 1},
      {"Delete at the cursor", u"abc", false, Unlimited, any, 1, 1, -1, {Press(46)}, u"ac", 1, 1, -1, 1},
      {"typing inserts at the cursor", u"ac", false, Unlimited, any, 1, 1, -1, {Typed(u'b')}, u"abc", 2, 2, -1, 1},
      {"typing replaces the selection", u"abcd", false, Unlimited, any, 3, 1, 3, {Typed(u'x')}, u"axd", 2, 2, -1, 1},
      {"typing at the maximum length", u"abc", false, 3, any, 3, 3, -1, {Typed(u'd')}, u"abc", 3, 3, -1, 0},
      {"typing over a selection at the maximum length",
       u"abc",
       false,
       3,
       any,
       2,
       0,
       2,
       {Typed(u'x')},
       u"abc",
       2,
       0,
       2,
       0},
      {"control characters are not typed",
       u"ab",
       false,
       Unlimited,
       any,
       2,
       2,
       -1,
       {Typed(u'\t'), Typed(10)},
       u"ab",
       2,
       2,
       -1,
       0},
      {"Ctrl+Tab in multi-line at the maximum", u"ab", true, 2, any, 2, 2, -1, {Press(9, Ctrl)}, u"ab\t", 3, 3, -1, 1},
      {"Enter in multi-line at the maximum with the int filter",
       u"12",
       true,
       2,
       integer,
       1,
       1,
       -1,
       {Press(13)},
       u"1\n2",
       2,
       2,
       -1,
       1},
      {"Tab alone inserts nothing", u"ab", true, Unlimited, any, 1, 1, -1, {Press(9)}, u"ab", 1, 1, -1, 0},
      {"the int filter refuses a, takes -",
       u"1",
       false,
       Unlimited,
       integer,
       1,
       1,
       -1,
       {Typed(u'a'), Typed(u'-')},
       u"1-",
       2,
       2,
       -1,
       1},
      {"Shift+Right from 2 selects character 2",
       u"abcdef",
       false,
       Unlimited,
       any,
       2,
       2,
       -1,
       {Press(39, Shift)},
       u"abcdef",
       3,
       2,
       3,
       0},
      {"then Left puts the cursor on the left edge",
       u"abcdef",
       false,
       Unlimited,
       any,
       2,
       2,
       -1,
       {Press(39, Shift), Press(37)},
       u"abcdef",
       2,
       2,
       -1,
       0},
      {"Right without Shift goes to the right edge",
       u"abcdef",
       false,
       Unlimited,
       any,
       1,
       4,
       1,
       {Press(39)},
       u"abcdef",
       4,
       4,
       -1,
       0},
      {"Ctrl+Left from 4", u"abc def", false, Unlimited, any, 4, 4, -1, {Press(37, Ctrl)}, u"abc def", 0, 0, -1, 0},
      {"Ctrl+Right from 0", u"abc def", false, Unlimited, any, 0, 0, -1, {Press(39, Ctrl)}, u"abc def", 3, 3, -1, 0},
      {"Ctrl+Left from behind the blank",
       u"ab cd ef",
       false,
       Unlimited,
       any,
       6,
       6,
       -1,
       {Press(37, Ctrl)},
       u"ab cd ef",
       3,
       3,
       -1,
       0},
      {"Shift+Ctrl+Left selects the word",
       u"abc def",
       false,
       Unlimited,
       any,
       7,
       7,
       -1,
       {Press(37, Ctrl | Shift)},
       u"abc def",
       4,
       7,
       4,
       0},
      {"Home and End", u"abc", false, Unlimited, any, 1, 1, -1, {Press(35)}, u"abc", 3, 3, -1, 0},
      {"Shift+Home", u"abc", false, Unlimited, any, 2, 2, -1, {Press(36, Shift)}, u"abc", 0, 2, 0, 0},
      {"Ctrl+A selects everything", u"abc", false, Unlimited, any, 1, 1, -1, {Press(65, Ctrl)}, u"abc", 3, 0, 3, 0},
      {"A without Ctrl is consumed and does nothing",
       u"abc",
       false,
       Unlimited,
       any,
       1,
       1,
       -1,
       {Press(65)},
       u"abc",
       1,
       1,
       -1,
       0},
      {"Up in the first line", u"ab\ncd", true, Unlimited, any, 1, 1, -1, {Press(38)}, u"ab\ncd", 1, 1, -1, 0},
      {"Down keeps the column", u"ab\ncd", true, Unlimited, any, 1, 1, -1, {Press(40)}, u"ab\ncd", 4, 4, -1, 0},
      {"Down in the last line", u"ab\ncd", true, Unlimited, any, 4, 4, -1, {Press(40)}, u"ab\ncd", 4, 4, -1, 0},
      {"Home and End in a line",
       u"ab\ncde",
       true,
       Unlimited,
       any,
       4,
       4,
       -1,
       {Press(36), Press(35, Shift)},
       u"ab\ncde",
       6,
       3,
       6,
       0},
      {"Enter in single-line inserts nothing",
       u"ab",
       false,
       Unlimited,
       any,
       2,
       2,
       -1,
       {Press(13)},
       u"ab",
       2,
       2,
       -1,
       0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    YEditControl& field = Make(c.Text, c.MultiLine);
    field.SetMaxLength(c.MaxLength);
    field.SetFilter(*c.Filter);
    field.cursor = c.Cursor;
    field.selectionAnchor = c.Anchor;
    field.selectionEnd = c.End;
    Changes = 0;
    for (const Input& input : c.Inputs) {
      if (input.Key == 0) {
        EXPECT_EQ(Type(field, input.Character), 1);
        continue;
      }
      Key(field, input.Key, input.Modifiers);
      Key(field, input.Key, input.Modifiers, Event::KeyUp);
    }
    Run();
    EXPECT_EQ(Units(field.GetText()), c.Expected);
    EXPECT_EQ(field.cursor, c.ExpectedCursor);
    EXPECT_EQ(field.selectionAnchor, c.ExpectedAnchor);
    EXPECT_EQ(field.selectionEnd, c.ExpectedEnd);
    EXPECT_EQ(Changes, c.ExpectedChanges);
    delete &field;
  }
}

TEST_F(EditKeys, UpInTheFirstLineIsConsumedAndEnterPostsOnlyInSingleLine) {
  YEditControl& lines = Make(u"ab\ncd", true);
  lines.cursor = 1;
  EXPECT_EQ(Key(lines, 38), 1);
  EXPECT_EQ(Key(lines, 38, 0, Event::KeyUp), 1);
  EXPECT_EQ(lines.cursor, 1);

  YEditControl& single = Make(u"ab");
  EXPECT_EQ(Key(single, 13), 1);  // the enter event has a handler
  Run();
  EXPECT_EQ(Enters, 1);
  EXPECT_EQ(Changes, 0);
}

TEST_F(EditKeys, AReadOnlyFieldMovesSelectsAndCopiesButNeverEdits) {
  ClipboardTest::MemoryClipboard& clipboard = UseClipboard();
  YEditControl& field = Make(u"abc");
  field.SetReadOnly(true);
  EXPECT_EQ(Type(field, u'x'), 1);
  Key(field, 8);
  Key(field, 46);
  Key(field, 39, Shift);
  Key(field, 39, Shift);
  Key(field, 67, Ctrl);
  clipboard.Text = YString("zz");
  Key(field, 86, Ctrl);
  Run();
  EXPECT_EQ(Units(field.GetText()), u"abc");
  EXPECT_EQ(Units(clipboard.Text), u"zz") << "Ctrl+V does not paste";
  field.SetReadOnly(false);
  Key(field, 67, Ctrl);
  EXPECT_EQ(Units(clipboard.Text), u"ab");
  EXPECT_EQ(Changes, 0);
}

TEST_F(EditKeys, ADoubleClickSelectsTheWordWithAccentedLetters) {
  YEditControl& field = Make(u"ab caf\u00e9s-x");
  // a b blank c a: 6, 12, 15, 21, 27 pixels; a click at 24 puts the cursor
  // before the second a, inside "cafés".
  Mouse(field, Event::LeftDoubleClick, 24, 5);
  EXPECT_EQ(field.selectionAnchor, 3);
  EXPECT_EQ(field.selectionEnd, 8);
  EXPECT_EQ(field.cursor, 4);
}

TEST_F(EditKeys, PressAndDragSelectAndShiftPressExtends) {
  YEditControl& field = Make(u"abcdef");
  Mouse(field, Event::LeftButtonDown, 13, 5);
  EXPECT_EQ(field.cursor, 2);
  EXPECT_FALSE(field.HasSelection());
  field.Set(YControl::Flag::LeftPressed);
  Mouse(field, Event::MouseMove, 25, 5);
  EXPECT_EQ(field.selectionAnchor, 2);
  EXPECT_EQ(field.selectionEnd, 4);
  field.Clear(YControl::Flag::LeftPressed);
  Mouse(field, Event::LeftButtonDown, 31, 5, Shift);
  EXPECT_EQ(field.selectionAnchor, 2);
  EXPECT_EQ(field.selectionEnd, 5);
}

// ---- the clipboard ----

struct PasteCase {
  const char* Name;
  std::u16string Clipboard;
  bool MultiLine;
  const YCharFilter* Filter;
  int32_t MaxLength;
  std::u16string Text;
  std::u16string Expected;
  int32_t ExpectedChanges;
};

class EditClipboard : public EditTest::EditFixture {
 protected:
  void SetUp() override {
    EditTest::EditFixture::SetUp();
    UseClipboard();
  }
};

TEST_F(EditClipboard, PastesAreCappedCleanedFilteredAndLimited) {
  const YCharFilter* any = &YCharFilter::Any;
  constexpr int32_t Unlimited = 0x7fffffff;
  const std::u16string huge(70000, u'x');
  const PasteCase cases[] = {
      {"the int filter", u"12a-3", false, &YCharFilter::Integer, Unlimited, u"", u"12-3", 1},
      {"CR LF in a single-line field", u"a\r\nb", false, any, Unlimited, u"", u"a  b", 1},
      {"CR LF in a multi-line field", u"a\r\nb", true, any, Unlimited, u"", u"a\n\nb", 1},
      {"tabs and other controls",
       u"a\tb\x07"
       u"c",
       false, any, Unlimited, u"", u"a bc", 1},
      {"non-ASCII", u"gr\u00fc\u00df \U0001F600", false, any, Unlimited, u"", u"gr\u00fc\u00df \U0001F600", 1},
      {"cut to the room left", u"abcdef", false, any, 4, u"xy", u"abxy", 1},
      {"a full field takes nothing", u"abc", false, any, 2, u"xy", u"xy", 0},
      {"the cap before the length limit", huge, false, any, 65540, u"xy", std::u16string(65536, u'x') + u"xy", 1},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    YEditControl& field = Make(c.Text, c.MultiLine);
    field.SetMaxLength(c.MaxLength);
    field.SetFilter(*c.Filter);
    field.cursor = 0;
    field.selectionAnchor = 0;
    Clipboard->Memory.Text = EditTest::Wide(c.Clipboard);
    Changes = 0;
    Key(field, 86, Ctrl);
    Run();
    EXPECT_EQ(Units(field.GetText()), c.Expected);
    EXPECT_EQ(Changes, c.ExpectedChanges);
    delete &field;
  }
}

TEST_F(EditClipboard, APasteReplacesTheSelectionAndMovesTheCursorBehindIt) {
  YEditControl& field = Make(u"abcdef");
  field.SetSelection(1, 4);
  field.cursor = 4;
  Clipboard->Memory.Text = YString("XY");
  Key(field, 86, Ctrl);
  EXPECT_EQ(Units(field.GetText()), u"aXYef");
  EXPECT_EQ(field.cursor, 3);
  EXPECT_FALSE(field.HasSelection());
}

TEST_F(EditClipboard, SelectAllCopiesTheWholeTextAndReportsTheRange) {
  YEditControl& field = Make(u"hello");
  field.OnPopupMenuCommand(*Menu(), YEditControl::CommandSelectAll, &field);
  EXPECT_EQ(field.selectionAnchor, 0);
  EXPECT_EQ(field.selectionEnd, 0x7fffffff);
  int32_t first = -5;
  int32_t last = -5;
  field.GetSelectionRange(first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 4);
  field.OnPopupMenuCommand(*Menu(), YEditControl::CommandCopy, &field);
  EXPECT_EQ(Units(Clipboard->Memory.Text), u"hello");
  field.OnPopupMenuCommand(*Menu(), YEditControl::CommandCut, &field);
  Run();
  EXPECT_EQ(Units(field.GetText()), u"");
  EXPECT_EQ(Changes, 1);
}

// The recording window system has no clipboard: each failure shows its
// message in the error box.
TEST_F(EditKeys, AFailingClipboardShowsItsMessageAndChangesNothing) {
  std::vector<std::string> shown;
  YModalScript script;
  for (int32_t i = 0; i < 2; ++i) {
    script.Then([&shown](YControl& box) {
      YString message;
      static_cast<YMessageBox&>(box).info->caption.GetText(message);
      shown.push_back(NarrowAscii(message) + " / " + NarrowAscii(static_cast<YMessageBox&>(box).title));
    });
  }
  YEditControl& field = Make(u"abc");
  field.SetSelection(0, 2);
  Key(field, 86, Ctrl);
  Key(field, 67, Ctrl);
  Run();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("Error accessing system clipboard. ", 0), 0u) << shown[0];
  EXPECT_EQ(shown[1].rfind("Error opening system clipboard. ", 0), 0u) << shown[1];
  EXPECT_NE(shown[1].find(" / Error"), std::string::npos) << shown[1];
  EXPECT_EQ(Units(field.GetText()), u"abc");
  EXPECT_EQ(field.selectionEnd, 2);
  EXPECT_EQ(Changes, 0);
}

// ---- the context menu ----

class EditMenu : public EditTest::EditFixture {
 protected:
  // The ids of the menu a right click opens, each with "+" when enabled.
  std::vector<std::string> MenuOf(YEditControl& field) {
    EXPECT_EQ(Mouse(field, Event::RightButtonDown, 5, 5), 1);
    EXPECT_EQ(Mouse(field, Event::RightButtonUp, 5, 5), 1);
    std::vector<std::string> entries;
    if (field.menu == nullptr) return entries;
    for (int32_t i = 0; i < field.menu->GetCount(); ++i) {
      const YMenuItem* entry = field.menu->GetMenuItem(i);
      entries.push_back(std::to_string(entry->commandId) + (entry->enabled != 0 ? "+" : ""));
    }
    return entries;
  }
};

TEST_F(EditMenu, EntriesFollowTheFieldsState) {
  YEditControl& field = Make(u"abc");
  EXPECT_EQ(MenuOf(field), (std::vector<std::string>{"0", "1+", "2", "3+", "4+"}));
  field.SetSelection(0, 1);
  EXPECT_EQ(MenuOf(field), (std::vector<std::string>{"0+", "1+", "2+", "3+", "4+"}));
  field.SetReadOnly(true);
  EXPECT_EQ(MenuOf(field), (std::vector<std::string>{"0+", "4+"}));
  YEditControl& empty = Make(u"");
  EXPECT_EQ(MenuOf(empty), (std::vector<std::string>{"0", "1+", "2", "3", "4+"}));
}

TEST_F(EditMenu, ClearEmptiesAndPosts) {
  YEditControl& field = Make(u"abc");
  field.cursor = 3;
  field.OnPopupMenuCommand(*Menu(), YEditControl::CommandClear, &field);
  Run();
  EXPECT_EQ(Units(field.GetText()), u"");
  EXPECT_EQ(field.cursor, 0);
  EXPECT_EQ(Changes, 1);
  field.OnPopupMenuCommand(*Menu(), -1, &field);
  Run();
  EXPECT_EQ(Changes, 1);
}

// ---- description, text services, mended cuts ----

class EditText : public EditTest::EditFixture {};

TEST_F(EditText, ShowCharTakesTheFirstUnitAndAnEmptyOneKeepsTheMask) {
  YEditControl& field = Make(u"ab");
  LoadDescription(field, "<edit showchar=\"*#\"/>");
  EXPECT_EQ(field.maskCharacter, u'*');
  LoadDescription(field, "<edit showchar=\"\"/>");
  EXPECT_EQ(field.maskCharacter, u'*');
  EXPECT_EQ(Units(field.GetDisplayText()), u"**");
}

TEST_F(EditText, FilterNamesIgnoreCaseAndEverythingElseIsAny) {
  struct Case {
    const char* Xml;
    const YCharFilter* Expected;
  };
  const Case cases[] = {
      {"<edit filter=\"int\"/>", &YCharFilter::Integer}, {"<edit filter=\"INT\"/>", &YCharFilter::Integer},
      {"<edit filter=\"Float\"/>", &YCharFilter::Float}, {"<edit filter=\"alphanumeric\"/>", &YCharFilter::Any},
      {"<edit filter=\"\"/>", &YCharFilter::Any},
  };
  for (const Case& c : cases) {
    YEditControl& field = Make(u"");
    field.SetFilter(YCharFilter::AlphaNumeric);
    LoadDescription(field, c.Xml);
    EXPECT_EQ(&field.GetFilter(), c.Expected) << c.Xml;
    delete &field;
  }
}

TEST_F(EditText, DescriptionKeysSetTextCursorSelectionAndFlags) {
  YEditControl& field = Make(u"");
  LoadDescription(field,
                  "<edit text=\"hello\" maxlength=\"4\" cursorpos=\"9\" selectionstart=\"1\" readonly=\"1\" "
                  "centertext=\"1\" multiline=\"1\" wraplines=\"0\"/>");
  EXPECT_EQ(Units(field.GetText()), u"hello") << "SetText does not cut";
  EXPECT_EQ(field.cursor, 5);
  EXPECT_EQ(field.selectionAnchor, 1);
  EXPECT_FALSE(field.HasSelection()) << "the missing end comes from the empty range";
  EXPECT_TRUE(field.IsReadOnly());
  EXPECT_TRUE(field.IsMultiLine());
  EXPECT_EQ(field.editFlags & (YEditControl::WrapLines | YEditControl::CenterText), YEditControl::CenterText);
  EXPECT_EQ(field.GetResizeFlags(), 3);
  YEditControl& single = Make(u"");
  EXPECT_EQ(single.GetResizeFlags(), 1);
}

TEST_F(EditText, SetTextIgnoresAccentOnlyDifferencesButNotCase) {
  YEditControl& field = Make(u"caf\u00e9");
  field.SetText(YString("cafe"));
  EXPECT_EQ(Units(field.GetText()), u"caf\u00e9");
  field.SetText(YString("Cafe"));
  EXPECT_EQ(Units(field.GetText()), u"Cafe");
  YString copy = field.GetText();
  copy.Append(u'!');
  EXPECT_EQ(Units(field.GetText()), u"Cafe");
  Run();
  EXPECT_EQ(Changes, 0);
}

TEST_F(EditText, SetTextKeepsTheCursorInsideAndClearsTheSelection) {
  YEditControl& field = Make(u"abcdef");
  field.cursor = 6;
  field.SetSelection(2, 5);
  field.SetText(YString("xy"));
  EXPECT_EQ(field.cursor, 2);
  EXPECT_FALSE(field.HasSelection());
  EXPECT_EQ(field.selectionAnchor, 2);
}

// SetMaxLength and LoadState replace the text; the cursor, the selection and
// the lines must follow, or the next paint measures past the text.
TEST_F(EditText, TextsCutBySetMaxLengthAndLoadStateBringCursorSelectionAndLinesAlong) {
  YEditControl& field = Make(u"abcdef", true);
  field.cursor = 6;
  field.SetSelection(2, 6);
  field.SetMaxLength(3);
  EXPECT_EQ(Units(field.GetText()), u"abc");
  EXPECT_EQ(field.cursor, 3);
  EXPECT_FALSE(field.HasSelection());
  ASSERT_EQ(field.GetLineCount(), 1);
  EXPECT_EQ(field.GetLine(0).Length, 3);

  YEditControl& restored = Make(u"hello world", true);
  restored.cursor = 11;
  restored.SetSelection(0, 11);
  YXmlNode state;
  state.SetAttribute(YHashedName(YString("text")), YVariant(YString("hi")));
  restored.LoadState(state);
  EXPECT_EQ(Changes, 1) << "the state-changed event runs at once";
  EXPECT_EQ(Units(restored.GetText()), u"hi");
  EXPECT_EQ(restored.cursor, 2);
  EXPECT_FALSE(restored.HasSelection());
  ASSERT_EQ(restored.GetLineCount(), 1);
  EXPECT_EQ(restored.GetLine(0).Length, 2);
  RecordingDrawer drawer;
  restored.PaintContent(drawer);

  YXmlNode saved;
  EXPECT_TRUE(restored.SaveState(saved));
  EXPECT_EQ(NarrowAscii(saved.GetRequiredAttribute(YHashedName(YString("text"))).ToString()), "hi");
}

TEST_F(EditText, TheFocusRunsTheBlinkTimerWhichTogglesTheCaret) {
  YEditControl& field = Make(u"ab");
  YControlEvent gained{};
  gained.Type = Event::FocusGained;
  field.OnEvent(&gained);
  EXPECT_TRUE(field.IsBlinking());
  EXPECT_EQ(field.caretPhase, 1);
  World->System.Advance(200);
  EXPECT_EQ(field.caretPhase, 0);
  World->System.Advance(200);
  EXPECT_EQ(field.caretPhase, 1);
  YControlEvent lost{};
  lost.Type = Event::FocusLost;
  field.OnEvent(&lost);
  EXPECT_FALSE(field.IsBlinking());
  EXPECT_EQ(field.caretPhase, 0);
  World->System.Advance(400);
  EXPECT_EQ(field.caretPhase, 0);
}

TEST_F(EditText, HelpNamesTheFieldAndItsFiveKeys) {
  YEditControl& field = Make(u"");
  YXmlNode help;
  field.StoreInfo(help);
  EXPECT_EQ(NarrowAscii(help.GetRequiredAttribute(YHashedName(YString("controlname"))).ToString()), "Edit");
  int32_t items = 0;
  for (const YXmlNode* item = help.GetFirstSubItem(); item != nullptr; item = item->GetNext()) {
    items += item->GetName() == YString("controlitem") ? 1 : 0;
  }
  EXPECT_EQ(items, 5);
  YStyleCursor* cursor = nullptr;
  EXPECT_EQ(field.GetCursor(YPoint{}, cursor), 3);
}

TEST_F(EditText, TheDescribedFieldsOfTheFactories) {
  std::unique_ptr<YControl> single(YEditControl::MakeDescribed(Window));
  auto* edit = static_cast<YEditControl*>(single.get());
  EXPECT_FALSE(edit->IsMultiLine());
  EXPECT_NE(edit->keyboardButton, nullptr);
  std::unique_ptr<YControl> multi(YEditControl::MakeDescribedMultiLine(Window));
  auto* lines = static_cast<YEditControl*>(multi.get());
  EXPECT_TRUE(lines->IsMultiLine());
  EXPECT_EQ(lines->rows, 5);
  EXPECT_EQ(lines->layoutRatio.Y, 100);
  int32_t width = 7;
  int32_t height = 0;
  lines->GetMinimalContentSize(width, height);
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 60);
  lines->SetReadOnly(true);
  EXPECT_FALSE(lines->keyboardButton->Has(YControl::Flag::Visible));
}

}  // namespace YEditControlTest
