// Real message boxes and edit dialogs under Xvfb, in their own modal loops,
// driven from outside: xdotool finds each box by its title, gives it the
// keyboard and presses Enter, Escape and Tab or types; the window manager's
// close is a WM_DELETE_WINDOW client message sent from a connection of its
// own, as a window manager sends it (xdotool has no command for it: its
// "windowclose" destroys the window).

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "X11GuiTestSupport.h"
#include "XmlAttributes.h"
#include "gui/GuiTestSupport.h"
#include "gui/YControl.h"
#include "gui/controls/YEditDialog.h"
#include "gui/controls/YMessageBox.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"
#include "windows/YWindowSystem.h"
#include "windows/YWindows.h"
#include "windows/YWindowsModule.h"

// After the framework's headers, which Xlib's macros would break.
#include <X11/Xlib.h>

namespace YX11MessageBoxTest {

using X11Test::Tool;

class MessageBoxTest : public X11Test::GuiWindowTest {
 protected:
  void SetUp() override {
    if (!StartGui("BoxOwner", 300, 200)) return;
    Asker = new YControl(Window.get(), YString("Asker"));
    GuiTest::Place(*Asker, 20, 20, 100, 24);
    ShowOwner();
  }

  // The box's driver while its modal loop runs here.
  static std::future<std::string> Drive(const std::string& title, const std::string& actions) {
    return X11Test::DriveWindow(title, actions);
  }
  // As Drive, then the window manager's close.
  static std::future<std::string> CloseByManager(const std::string& title) {
    return std::async(std::launch::async, [title] {
      const std::string id = Tool(X11Test::AwaitWindowNamed(title));
      if (id.empty()) return id;
      Display* other = XOpenDisplay(nullptr);
      XEvent message{};
      message.xclient.type = ClientMessage;
      message.xclient.window = ::Window(std::stoul(id));
      message.xclient.message_type = XInternAtom(other, "WM_PROTOCOLS", False);
      message.xclient.format = 32;
      message.xclient.data.l[0] = long(XInternAtom(other, "WM_DELETE_WINDOW", False));
      message.xclient.data.l[1] = CurrentTime;
      XSendEvent(other, message.xclient.window, False, NoEventMask, &message);
      XCloseDisplay(other);
      return id;
    });
  }

  YControl* Asker = nullptr;
};

#define NEEDS_DISPLAY() \
  if (!Ready) X11_TEST_NEEDS_DISPLAY()

YCaptionRef Line(const char* text) { return YCaptionRef(YString::FromCString(text), 24); }

TEST_F(MessageBoxTest, EnterAnswersTheDefaultEscapeDoesNothingTabMoves) {
  NEEDS_DISPLAY();
  {
    // Escape first: the box stays, and Enter then answers Yes.
    auto driver = Drive("Question", "key Escape sleep 0.3 key Return");
    EXPECT_TRUE(AskYesNoQuestion(Asker, Line("Delete the preset?"), true));
    EXPECT_FALSE(driver.get().empty());
  }
  {
    auto driver = Drive("Question", "key Return");
    EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Delete the preset?"), false));
    EXPECT_FALSE(driver.get().empty());
  }
  {
    // Tab moves the focus from Yes to No, and Enter presses the focused
    // button before the default one sees it.
    auto driver = Drive("Question", "key Tab sleep 0.2 key Return");
    EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Delete the preset?"), true));
    EXPECT_FALSE(driver.get().empty());
  }
  {
    auto driver = Drive("Replace", "key Escape sleep 0.3 key Return");
    EXPECT_EQ(AskQuestion(Asker, Line("The folder is not empty."), Line("Merge"), Line("Replace"), Line("Cancel"), 2,
                          YString("Replace")),
              3);
    EXPECT_FALSE(driver.get().empty());
  }
}

// The keys its control was pressed with.
class KeyRecorder : public YControl {
 public:
  explicit KeyRecorder(YControl* parent) : YControl(parent, YString("Keys")) {}
  int32_t OnEvent(YControlEvent* event) override {
    if (event->Type == YControlEvent::KeyDown) Presses.push_back(event->Key);
    return YControl::OnEvent(event);
  }
  std::vector<int32_t> Presses;
};

// Enter pressed in the owner and released once a box holds it (as the Return
// that picks a menu entry is pressed in the menu and let go after the entry's
// box opened) is not a press of the box's default button, whether it comes up
// in the box, which has the keyboard, or in the owner, which hands its keys to
// the box: the box stays, and its own keys answer it.
TEST_F(MessageBoxTest, EnterPressedElsewhereAndReleasedOverTheBoxAnswersNothing) {
  NEEDS_DISPLAY();
  auto* keys = new KeyRecorder(Window.get());
  GuiTest::Place(*keys, 20, 60, 100, 24);
  const std::string owner = std::to_string(YWindows::GetWindowSystem()->GetNativeHandle(Window.get()));
  // Held while the box opens, Enter would repeat, and each repeat is a
  // press and release of its own.
  Tool("xset r off");
  struct RepeatBack {
    ~RepeatBack() { Tool("xset r on"); }
  } repeatBack;
  const struct {
    const char* name;
    std::string release;
  } cases[] = {
      {"in the box", "keyup Return"},
      {"in the owner", "windowfocus --sync " + owner + " keyup Return"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tool(X11Test::FocusWindow(owner));
    keys->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return keys->HasFocus(); }));
    keys->Presses.clear();
    Tool("xdotool keydown Return");
    ASSERT_TRUE(RunUntil([&] { return !keys->Presses.empty(); }));
    EXPECT_EQ(keys->Presses, std::vector<int32_t>{13});
    // Released, then Tab to No and Enter there: the box's loop takes the
    // three in the order they were sent, so no pause is needed between them
    // (a box the release closed is gone before Tab arrives).
    auto driver = Drive("Question", c.release + " key Tab key Return");
    EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Delete the preset?"), true));
    EXPECT_FALSE(driver.get().empty());
  }
}

TEST_F(MessageBoxTest, TheEditDialogGivesTheTypedTextCancelLeavesIt) {
  NEEDS_DISPLAY();
  YString name("Old name");
  {
    // The text starts selected: typing replaces it. The letters are pressed
    // as keys: "xdotool type" maps a spare key for the moment of its run,
    // and the box's loop reads the presses after the map is back.
    auto driver = Drive("Enter new preset name", "key --delay 60 shift+w a r m sleep 0.3 key Return");
    EXPECT_TRUE(EditDialog(Asker, YString("Enter new preset name"), name));
    EXPECT_FALSE(driver.get().empty());
    EXPECT_EQ(NarrowAscii(name), "Warm");
  }
  {
    auto driver = Drive("Enter new preset name", "key --delay 60 shift+c o l d sleep 0.3 key Escape");
    EXPECT_FALSE(EditDialog(Asker, YString("Enter new preset name"), name));
    EXPECT_FALSE(driver.get().empty());
    EXPECT_EQ(NarrowAscii(name), "Warm");
  }
}

// A box nobody answers, in a child whose bound is one second: the program
// ends with a line naming the box by its title instead of waiting for an
// answer until the test runner's own time limit.
TEST_F(MessageBoxTest, ABoxNobodyAnswersEndsTheProgramNamingItPastTheBound) {
  NEEDS_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        X11Test::InstallModalBound(1000);
        AskYesNoQuestion(Asker, Line("Delete the preset?"), true);
      },
      "a modal loop stayed open for [1-9][0-9]* s "
      "\\(window, a YMessageBox, titled \"Question\"\\): a test left it open");
}

TEST_F(MessageBoxTest, TheWindowManagersCloseGivesTwoAndZeroForTheThreeAnswers) {
  NEEDS_DISPLAY();
  {
    auto manager = CloseByManager("Question");
    EXPECT_FALSE(AskYesNoQuestion(Asker, Line("Delete the preset?"), true));
    EXPECT_FALSE(manager.get().empty());
  }
  {
    auto manager = CloseByManager("Import");
    EXPECT_EQ(AskQuestion(Asker, Line("The folder is not empty."), Line("Merge"), Line("Replace"), Line("Cancel"), 0,
                          YString("Import")),
              0);
    EXPECT_FALSE(manager.get().empty());
  }
  {
    YString name("Kept");
    auto manager = CloseByManager("Rename");
    EXPECT_FALSE(EditDialog(Asker, YString("Rename"), name));
    EXPECT_FALSE(manager.get().empty());
    EXPECT_EQ(NarrowAscii(name), "Kept");
  }
  {
    auto manager = CloseByManager("Error");
    ShowErrorMessage(Asker, Line("Could not save the preset."));
    EXPECT_FALSE(manager.get().empty());
  }
}

}  // namespace YX11MessageBoxTest
