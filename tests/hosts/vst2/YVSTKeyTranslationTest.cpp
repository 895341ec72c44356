// TranslateKey against a window of the recording window system: the character
// path with and without Shift, the virtual-key table, key up, the mouse
// position and input state the events carry, the handled answer, and a
// window that throws.

#include "hosts/vst2/YVSTKeyTranslation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ReportCapture.h"
#include "core/YException.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControlEvent.h"

namespace yvstkeytranslation_test {

using Event = YControlEvent;
using Log = std::vector<std::string>;

// A window that logs the keyboard events it receives as "char <c>",
// "down <code>" or "up <code>" and answers with Answer for the types in
// Handles; Throw makes it throw instead.
class KeyWindow : public GuiTest::LoggingControl {
 public:
  KeyWindow(YControl* parent, GuiTest::Log* shared) : LoggingControl(parent, "Editor", shared) {}
  int32_t OnEvent(YControlEvent* event) override {
    if (Throw == 1) throw std::runtime_error("broken");
    if (Throw == 2) ThrowException(YString("stopped"));
    if (event->Type == Event::Char) Keys.push_back("char " + std::string(1, char(event->Character)));
    if (event->Type == Event::KeyDown) Keys.push_back("down " + std::to_string(event->Key));
    if (event->Type == Event::KeyUp) Keys.push_back("up " + std::to_string(event->Key));
    if (event->IsKeyboard()) Last = *event;
    for (int32_t type : Handles)
      if (type == event->Type) return 1;
    return 0;
  }
  Log Keys;
  Event Last{};
  std::vector<int32_t> Handles;
  int32_t Throw = 0;
};

class KeyTranslationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<KeyWindow>(world.PseudoRoot.get(), &world.Shared);
    window->style = &world.Style;
    GuiTest::Place(*window, 100, 50, 400, 300);
    world.System.Name(window.get(), "Editor");
    world.System.CreateNativeWindow(window.get(), YString("Editor"), false, {100, 50}, {400, 300}, false);
    window->Set(YControl::Flag::HasNativeWindow);
    window->Set(YControl::Flag::LaidOut);
    window->Clear(YControl::Flag::AutoSaveState);
    world.System.Pointer = {130, 70};
  }
  void TearDown() override { window.reset(); }

  GuiTest::World world;
  std::unique_ptr<KeyWindow> window;
};

struct KeyCase {
  const char* Name;
  char16_t Character;
  uint8_t VirtualKey;
  uint8_t Input;
  bool Down;
  Log Expected;
};

TEST_F(KeyTranslationTest, CharactersAndVirtualKeysGiveTheirEvents) {
  const uint8_t shift = Event::ShiftKey;
  const KeyCase cases[] = {
      {"shift 2 is only the symbol", u'2', 0, shift, true, {"char @"}},
      {"shift 0 is only the symbol", u'0', 0, shift, true, {"char )"}},
      {"shift 9", u'9', 0, shift, true, {"char ("}},
      {"a then its key", u'a', 0, 0, true, {"char a", "down 65"}},
      {"A without shift is lower case", u'A', 0, 0, true, {"char a", "down 65"}},
      {"a with shift is upper case", u'a', 0, shift, true, {"char A", "down 65"}},
      {"z with Ctrl keeps its case", u'z', 0, Event::ControlKey, true, {"char z", "down 90"}},
      {"digit then its key", u'5', 0, 0, true, {"char 5", "down 53"}},
      {"other characters send no key", u'-', 0, 0, true, {"char -"}},
      {"return", 13, 0, 0, true, {"down 13"}},
      {"back", 8, 0, 0, true, {"down 8"}},
      {"home", 0, 10, 0, true, {"down 36"}},
      {"tab", 0, 2, 0, true, {"down 9"}},
      {"escape", 0, 6, 0, true, {"down 27"}},
      {"next", 0, 8, 0, true, {"down 34"}},
      {"page up", 0, 15, 0, true, {"down 33"}},
      {"page down", 0, 16, 0, true, {"down 34"}},
      {"enter", 0, 19, 0, true, {"down 13"}},
      {"delete", 0, 22, 0, true, {"down 46"}},
      {"help", 0, 23, 0, true, {"down 47"}},
      {"space by the character path", 0, 7, 0, true, {"char  "}},
      {"clear", 0, 3, 0, true, {}},
      {"pause", 0, 5, 0, true, {}},
      {"select", 0, 17, 0, true, {}},
      {"snapshot", 0, 20, 0, true, {}},
      {"first code beyond the table", 0, 24, 0, true, {}},
      {"function key", 0, 50, 0, true, {}},
      {"no key at all", 0, 0, 0, true, {}},
      {"a up sends only its key", u'a', 0, 0, false, {"up 65"}},
      {"5 up", u'5', 0, 0, false, {"up 53"}},
      {"shift 2 up sends nothing", u'2', 0, shift, false, {}},
      {"home up", 0, 10, 0, false, {"up 36"}},
      {"return up", 13, 0, 0, false, {"up 13"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    window->Keys.clear();
    world.System.InputBits = c.Input;
    TranslateKey(c.Character, c.VirtualKey, window.get(), c.Down);
    EXPECT_EQ(window->Keys, c.Expected);
  }
}

TEST_F(KeyTranslationTest, KeyEventsCarryTheMousePositionAndTheInputState) {
  world.System.InputBits = Event::ShiftKey | Event::LeftButton;
  TranslateKey(0, 11, window.get(), true);
  EXPECT_EQ(window->Last.Type, Event::KeyDown);
  EXPECT_EQ(window->Last.Key, 37);
  EXPECT_EQ(window->Last.X, 30);
  EXPECT_EQ(window->Last.Y, 20);
  EXPECT_EQ(window->Last.Input, Event::ShiftKey | Event::LeftButton);
  EXPECT_EQ(window->Last.Window, window.get());
}

TEST_F(KeyTranslationTest, HandledWhenTheCharacterOrTheKeyEventIsTaken) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Handles;
    char16_t Character;
    uint8_t VirtualKey;
    bool Down;
    bool Expected;
  };
  const Case cases[] = {
      {"nothing taken", {}, u'a', 0, true, false},
      {"character taken", {Event::Char}, u'a', 0, true, true},
      {"key taken", {Event::KeyDown}, u'a', 0, true, true},
      {"symbol taken", {Event::Char}, u'-', 0, true, true},
      {"symbol not taken", {Event::KeyDown}, u'-', 0, true, false},
      {"home taken", {Event::KeyDown}, 0, 10, true, true},
      {"key up taken", {Event::KeyUp}, u'a', 0, false, true},
      {"unknown code", {Event::KeyDown, Event::Char}, 0, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    window->Handles = c.Handles;
    EXPECT_EQ(TranslateKey(c.Character, c.VirtualKey, window.get(), c.Down), c.Expected);
  }
}

TEST_F(KeyTranslationTest, AFailingWindowIsNotHandledAndReported) {
  ReportCapture reports;
  window->Handles = {Event::Char, Event::KeyDown};
  window->Throw = 1;
  EXPECT_FALSE(TranslateKey(u'a', 0, window.get(), true));
  ASSERT_EQ(ReportCapture::Get().size(), 1u);
  EXPECT_EQ(ReportCapture::Get()[0], "SYSTEM EXCEPTION! ProcessVSTKeyDown");
  window->Throw = 2;
  EXPECT_FALSE(TranslateKey(0, 10, window.get(), true));
  EXPECT_EQ(ReportCapture::Get().size(), 1u);
  EXPECT_FALSE(TranslateKey(u'a', 0, nullptr, true));
}

}  // namespace yvstkeytranslation_test
