// An edit field under Xvfb against the X tools: text xclip offers pastes with
// Ctrl+V (non-ASCII kept, CR LF two blanks in a single-line field), text
// copied with Ctrl+C is what xclip prints, xdotool's typing of non-ASCII
// text lands as the right UTF-16 units, and dead keys and the Compose key of
// a layout that has them type their characters.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "X11GuiTestSupport.h"
#include "XclipOffer.h"
#include "core/YException.h"
#include "gui/controls/YEditControl.h"
#include "x11/YX11Compose.h"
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

// The compose tables of the locales a user may run under compose what dead
// keys and the Compose key begin; a key that breaks a sequence types
// nothing, and other keys pass.
TEST(ComposeTest, TablesOfTheUsersLocalesComposeDeadKeysAndTheComposeKey) {
  struct Case {
    const char* Locale;
    std::vector<uint32_t> Keys;
    std::string Text;  // of the last key
  };
  // KeySyms: dead_acute 0xfe51, dead_tilde 0xfe53, dead_diaeresis 0xfe57,
  // Multi_key 0xff20, Shift_L 0xffe1.
  const Case cases[] = {
      {"en_US.UTF-8", {0xfe51, 'e'}, "\xc3\xa9"}, {"en_US.UTF-8", {0xfe53, 0xffe1, 'N'}, "\xc3\x91"},
      {"fr_FR.UTF-8", {0xfe57, 'u'}, "\xc3\xbc"}, {"de_DE.UTF-8", {0xff20, 'o', 'c'}, "\xc2\xa9"},
      {"C", {0xfe51, 'e'}, "\xc3\xa9"},
  };
  for (const Case& c : cases) {
    YX11Compose compose(c.Locale);
    ASSERT_TRUE(compose.HasTable()) << c.Locale;
    std::string text;
    for (size_t i = 0; i + 1 < c.Keys.size(); ++i) {
      const YX11Compose::Step step = compose.Feed(c.Keys[i], text);
      EXPECT_TRUE(step == YX11Compose::Step::Swallow || (c.Keys[i] == 0xffe1 && step == YX11Compose::Step::Pass))
          << c.Locale << " key " << i;
    }
    EXPECT_EQ(compose.Feed(c.Keys.back(), text), YX11Compose::Step::Composed) << c.Locale;
    EXPECT_EQ(text, c.Text) << c.Locale;
    EXPECT_EQ(compose.Feed('a', text), YX11Compose::Step::Pass) << c.Locale;
  }
  YX11Compose compose("en_US.UTF-8");
  std::string text;
  EXPECT_EQ(compose.Feed(0xfe51, text), YX11Compose::Step::Swallow);
  EXPECT_EQ(compose.Feed(0xff0d, text), YX11Compose::Step::Swallow) << "Return breaks the sequence";
  EXPECT_EQ(compose.Feed('e', text), YX11Compose::Step::Pass);
}

// Under a layout with dead keys ("us", variant "intl": the apostrophe and
// grave keys are dead acute and dead tilde) and the Compose key on the right
// Alt, a person types "Café", "ñ" and "©" into the field. The layout is put
// back for the tests after.
TEST_F(EditTest, DeadKeysAndTheComposeKeyTypeInAField) {
  NEEDS_DISPLAY();
  // setxkbmap changes the server's layout: only on the tests' own server,
  // never a desktop's.
  if (std::getenv("TARNWICK_XVFB_STATE") == nullptr) GTEST_SKIP() << "needs the tests' own X server";
  struct LayoutGuard {
    ~LayoutGuard() { Tool("setxkbmap -layout us -variant '' -option ''"); }
  } layout;
  Tool("setxkbmap -layout us -variant intl -option compose:ralt");
  const char* const keys[] = {"C", "a", "f", "dead_acute e", "dead_tilde n", "Multi_key o c"};
  for (const char* key : keys)
    X11Test::RunWhile(std::string("xdotool key --delay 60 ") + key, [this] { Loop->RunOnce(10); });
  ASSERT_TRUE(RunUntil([&] { return Field->GetText().GetLength() >= 6; })) << Field->GetText().GetLength();
  Settle();
  EXPECT_EQ(Units(Field->GetText()), u"Caf\u00e9\u00f1\u00a9");
}

}  // namespace YX11EditControlTest
