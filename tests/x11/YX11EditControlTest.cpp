// An edit field under Xvfb against the X tools: text xclip offers pastes with
// Ctrl+V (non-ASCII kept, CR LF two blanks in a single-line field), text
// copied with Ctrl+C is what xclip prints, and xdotool's typing of non-ASCII
// text lands as the right UTF-16 units.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "X11GuiTestSupport.h"
#include "XclipOffer.h"
#include "core/YException.h"
#include "gui/controls/YEditControl.h"
#include "windows/YClipboard.h"

namespace YX11EditControlTest {

using X11Test::Tool;

std::u16string Units(const YString& text) {
  std::u16string units;
  for (int32_t i = 0; i < text.GetLength(); ++i) units += text[i];
  return units;
}

class EditTest : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("EditOwner", 400, 300)) return;
    Field = new YEditControl(Window.get(), YString("Field"), YString(), false);
    GuiTest::Place(*Field, 20, 20, 300, 30);
    ShowOwner();
    // A click into the field gives it the keyboard.
    Tool("xdotool mousemove 200 135 click 1");
    ASSERT_TRUE(RunUntil([&] { return Field->HasFocus(); }));
  }
  bool OfferWithXclip(const std::string& bytes) { return X11Test::OfferWithXclip(*Loop, bytes); }

  YEditControl* Field = nullptr;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

TEST_F(EditTest, TextFromXclipPastesWithCtrlV) {
  NEEDS_DISPLAY();
  ASSERT_TRUE(
      OfferWithXclip("Gr\xc3\xbc\xc3\x9f"
                     "e\r\n\xe2\x82\xac!"));
  Tool("xdotool key ctrl+v");
  ASSERT_TRUE(RunUntil([&] { return !Field->GetText().IsEmpty(); }));
  EXPECT_EQ(Units(Field->GetText()), u"Gr\u00fc\u00dfe  \u20ac!");
}

TEST_F(EditTest, TextCopiedWithCtrlCIsWhatXclipPrints) {
  NEEDS_DISPLAY();
  const std::u16string text = u"caf\u00e9 \u2192 \u00fcber";
  Field->SetText(YString::FromUtf16(text.data(), int32_t(text.size())));
  Tool("xdotool key ctrl+a ctrl+c");
  ASSERT_TRUE(RunUntil([&] { return Field->selectionEnd > 0; }));
  Settle();
  const std::string printed = X11Test::RunWhile("xclip -selection clipboard -o", [this] { Loop->RunOnce(20); });
  EXPECT_EQ(printed,
            "caf\xc3\xa9 \xe2\x86\x92 \xc3\xbc"
            "ber");
}

TEST_F(EditTest, XdotoolTypingLandsAsUtf16Units) {
  NEEDS_DISPLAY();
  // xdotool types a character the key map lacks through a spare key that it
  // maps for the moment: one character per run, read while the run lasts.
  const char* const typed[] = {"a", "\xc3\xa4", "\xc3\xa9", "\xe2\x82\xac"};
  for (int32_t i = 0; i < 4; ++i) {
    X11Test::RunWhile(std::string("xdotool type --delay 150 '") + typed[i] + "'", [this] { Loop->RunOnce(10); });
    ASSERT_TRUE(RunUntil([&] { return Field->GetText().GetLength() > i; })) << i;
  }
  Settle();
  EXPECT_EQ(Units(Field->GetText()), u"a\u00e4\u00e9\u20ac");
}

}  // namespace YX11EditControlTest
