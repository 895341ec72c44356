// The edit field's lines and view: the line table (an empty field, a
// trailing line feed, hard breaks, wrapped words and blanks, a text area
// narrower than a character), the scroll bars of a multi-line field, the
// first visible character of a single-line field while typing and after
// Home, hit tests on masked and centred text, and what a paint draws
// (selection and caret inverted, nothing without the focus in an empty
// field).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditTestSupport.h"
#include "gui/controls/YScrollBar.h"

namespace YEditLayoutTest {

using EditTest::Units;
using Event = YControlEvent;

// The table as "start,length" pairs.
std::vector<std::string> Lines(const YEditControl& field) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < field.GetLineCount(); ++i) {
    lines.push_back(std::to_string(field.GetLine(i).Start) + "," + std::to_string(field.GetLine(i).Length));
  }
  return lines;
}

// The inverted selection rectangles and caret lines a paint draws.
std::vector<std::string> Inverted(const RecordingDrawer& drawer) {
  std::vector<std::string> calls;
  for (const std::string& call : drawer.DrawCalls()) {
    if (call.rfind("FillRectangle", 0) == 0 || call.rfind("Line ", 0) == 0) calls.push_back(call);
  }
  return calls;
}

class EditLayout : public EditTest::EditFixture {};

struct LineCase {
  const char* Name;
  std::u16string Text;
  bool Wrap;
  int32_t Width;
  std::vector<std::string> Expected;
};

TEST_F(EditLayout, TheLineTable) {
  // Letters are 6 pixels, the blank 3; a width of 31 fits 30 pixels a line.
  const LineCase cases[] = {
      {"empty", u"", true, 31, {"0,0"}},
      {"a trailing line feed", u"ab\n", true, 31, {"0,2", "3,0"}},
      {"hard breaks", u"ab\n\ncd", true, 31, {"0,2", "3,0", "4,2"}},
      {"a long word is cut where the width ends", u"abcdefghijkl", true, 31, {"0,5", "5,5", "10,2"}},
      {"a word that does not fit goes on", u"abcd efgh", true, 31, {"0,5", "5,4"}},
      {"a blank that does not fit ends its line", u"abcde fg", true, 31, {"0,6", "6,2"}},
      {"narrower than a character", u"abc", true, 4, {"0,1", "1,1", "2,1"}},
      {"without wrapping", u"abcdefghijkl\nab\n", false, 31, {"0,12", "13,2", "16,0"}},
      {"without wrapping, no trailing feed", u"ab\ncd", false, 31, {"0,2", "3,2"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    YEditControl& field = Make(u"", true, c.Width, 48);
    field.SetWrapLines(c.Wrap);
    field.SetText(EditTest::Wide(c.Text));
    EXPECT_EQ(Lines(field), c.Expected);
    delete &field;
  }
}

TEST_F(EditLayout, WithoutWrappingTheWidestLineSetsTheHorizontalBar) {
  YEditControl& field = Make(u"", true, 31, 48);
  field.SetWrapLines(false);
  field.SetText(YString("abcdefghij\nab"));
  EXPECT_EQ(field.widestLine, 60);
  EXPECT_TRUE(field.hScrollBar->Has(YControl::Flag::Visible));
  EXPECT_EQ(field.hScrollBar->maximum, 60);
  EXPECT_EQ(field.hScrollBar->pageSize, 30);
  EXPECT_TRUE(field.hScrollBar->Has(YControl::Flag::Enabled));
  // End scrolls the line's end into view.
  field.cursor = 0;
  Key(field, 35);
  EXPECT_EQ(field.cursor, 10);
  EXPECT_EQ(field.horizontalOffset, 30);
  EXPECT_EQ(field.hScrollBar->position, 30);
}

TEST_F(EditLayout, AnEmptyMultiLineFieldHasOneLineAndADisabledBar) {
  YEditControl& field = Make(u"", true, 100, 48);
  EXPECT_EQ(Lines(field), (std::vector<std::string>{"0,0"}));
  EXPECT_EQ(field.visibleLines, 4);
  EXPECT_TRUE(field.vScrollBar->Has(YControl::Flag::Visible));
  EXPECT_FALSE(field.hScrollBar->Has(YControl::Flag::Visible));
  EXPECT_EQ(field.vScrollBar->minimum, 0);
  EXPECT_EQ(field.vScrollBar->maximum, 0);
  EXPECT_EQ(field.vScrollBar->pageSize, 1);
  EXPECT_FALSE(field.vScrollBar->Has(YControl::Flag::Enabled));
}

TEST_F(EditLayout, TheCursorAfterATrailingFeedIsOnTheLastLine) {
  YEditControl& field = Make(u"ab\n", true);
  field.cursor = 3;
  EXPECT_EQ(field.GetCursorLine(), 1);
  field.cursor = 2;
  EXPECT_EQ(field.GetCursorLine(), 0);
}

TEST_F(EditLayout, MovingDownPastTheViewScrollsAndTheBarFollows) {
  YEditControl& field = Make(u"a\nb\nc\nd\ne\nf", true, 100, 24);
  EXPECT_EQ(field.visibleLines, 2);
  EXPECT_EQ(field.vScrollBar->maximum, 5);
  EXPECT_EQ(field.vScrollBar->pageSize, 2);
  EXPECT_TRUE(field.vScrollBar->Has(YControl::Flag::Enabled));
  for (int32_t i = 0; i < 3; ++i) Key(field, 40);
  EXPECT_EQ(field.GetCursorLine(), 3);
  EXPECT_EQ(field.topLine, 2);
  EXPECT_EQ(field.vScrollBar->position, 2);
  Key(field, 33);
  EXPECT_EQ(field.GetCursorLine(), 1);
  EXPECT_EQ(field.topLine, 1);
  // Moving the bar by hand moves the view.
  field.vScrollBar->SetPosition(4, true);
  EXPECT_EQ(field.topLine, 4);
  // A click in the view's first row lands on the line shown there.
  Mouse(field, Event::LeftButtonDown, 2, 3);
  EXPECT_EQ(field.cursor, 8);
}

TEST_F(EditLayout, AFittingSingleLineShowsFromTheFirstCharacter) {
  YEditControl& field = Make(u"abc", false, 100, 20);
  field.horizontalOffset = 2;
  RecordingDrawer drawer;
  field.PaintContent(drawer);
  EXPECT_EQ(field.horizontalOffset, 0);
}

TEST_F(EditLayout, TypingPastTheRightEdgeMovesTheFirstCharacterAndHomeBringsItBack) {
  // 31 pixels: five letters fill the 30 the test allows.
  YEditControl& field = Make(u"", false, 31, 20);
  RecordingDrawer drawer;
  std::vector<int32_t> offsets;
  for (char16_t c : std::u16string(u"abcdefg")) {
    Type(field, c);
    field.PaintContent(drawer);
    offsets.push_back(field.horizontalOffset);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 0, 0, 0, 0, 1, 2}));
  Key(field, 36);
  field.PaintContent(drawer);
  EXPECT_EQ(field.cursor, 0);
  EXPECT_EQ(field.horizontalOffset, 0);
  // From the first visible character, a click left of the area steps back.
  Key(field, 35);
  field.PaintContent(drawer);
  EXPECT_EQ(field.horizontalOffset, 2);
  EXPECT_EQ(field.PositionFromPoint(-4, 5), 1);
  EXPECT_EQ(field.PositionFromPoint(20, 5), 5);
}

TEST_F(EditLayout, MasksReplaceEveryUnitAndHitTestsMeasureThem) {
  YEditControl& field = Make(u"a bcd", false, 200, 20);
  field.SetMaskCharacter(u'x');
  EXPECT_EQ(Units(field.GetDisplayText()), u"xxxxx");
  // One mask character per UTF-16 unit: a surrogate pair gives two.
  YEditControl& pair = Make(u"a\U0001F600", false, 200, 20);
  pair.SetMaskCharacter(u'x');
  EXPECT_EQ(Units(pair.GetDisplayText()), u"xxx");
  // Masked: x x x at 6, 12, 18; the blank is a mask character too.
  EXPECT_EQ(field.PositionFromPoint(16, 5), 2);
  field.SetMaskCharacter(0);
  // Plain: a 6, blank 9, b 15, c 21.
  EXPECT_EQ(field.PositionFromPoint(16, 5), 3);
  // A multi-line field never masks.
  YEditControl& lines = Make(u"ab", true);
  lines.SetMaskCharacter(u'x');
  EXPECT_EQ(Units(lines.GetDisplayText()), u"ab");
}

TEST_F(EditLayout, AClickInCentredTextLeavesTheCursor) {
  YEditControl& field = Make(u"abcdef", false, 200, 20);
  field.editFlags = uint8_t(field.editFlags | YEditControl::CenterText);
  field.cursor = 4;
  Mouse(field, Event::LeftButtonDown, 3, 5);
  EXPECT_EQ(field.cursor, 4);
}

TEST_F(EditLayout, PaintInvertsSelectionAndCaretAndShowsNothingEmptyWithoutFocus) {
  YEditControl& field = Make(u"", false, 100, 20);
  field.caretPhase = 1;
  RecordingDrawer unfocused;
  field.PaintContent(unfocused);
  EXPECT_TRUE(Inverted(unfocused).empty());
  for (const std::string& call : unfocused.DrawCalls()) EXPECT_EQ(call.rfind("DrawAlignedText", 0), std::string::npos);

  Window->focus = &field;
  RecordingDrawer focused;
  field.PaintContent(focused);
  EXPECT_EQ(Inverted(focused), (std::vector<std::string>{"Line (0, 0) (0, 19) 0xFFFFFFFF w1 14"}));

  field.SetText(YString("abcd"));
  field.cursor = 3;
  field.SetSelection(1, 3);
  RecordingDrawer selected;
  field.PaintContent(selected);
  EXPECT_EQ(Inverted(selected), (std::vector<std::string>{"FillRectangle (6, 0, 17, 19) 0xFFFFFFFF 14",
                                                          "Line (18, 0) (18, 19) 0xFFFFFFFF w1 14"}));
  // A read-only field has no caret.
  field.SetReadOnly(true);
  RecordingDrawer readOnly;
  field.PaintContent(readOnly);
  EXPECT_EQ(Inverted(readOnly), (std::vector<std::string>{"FillRectangle (6, 0, 17, 19) 0xFFFFFFFF 14"}));
}

TEST_F(EditLayout, MultiLinePaintDrawsTheSelectionPerLineAndTheCaretOnItsLine) {
  YEditControl& field = Make(u"ab\ncd", true, 100, 48);
  Window->focus = &field;
  field.caretPhase = 1;
  field.cursor = 4;
  field.SetSelection(1, 4);
  RecordingDrawer drawer;
  field.PaintContent(drawer);
  EXPECT_EQ(Inverted(drawer), (std::vector<std::string>{"FillRectangle (6, 0, 11, 11) 0xFFFFFFFF 14",
                                                        "FillRectangle (0, 12, 5, 23) 0xFFFFFFFF 14",
                                                        "Line (6, 12) (6, 23) 0xFFFFFFFF w1 14"}));
}

}  // namespace YEditLayoutTest
