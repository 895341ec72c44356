// X input read from the server and translated, checked against xdotool under
// Xvfb: clicks, a double click, wheel steps, keys (letters, F1, Ctrl+H,
// arrows) and typed non-ASCII text give the events of the translation tables.

#include "x11/YX11Input.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "X11TestSupport.h"
#include "X11TestWindow.h"
#include "x11/YX11Display.h"
#include "x11/YX11EventLoop.h"

namespace yx11inputevents_test {

using X11Test::Tool;

class InputEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Test::PrepareDisplay()) return;
    Connection = std::make_unique<YX11Display>();
    Display* x = Connection->Get();
    Native = X11Test::CreateTestWindow(x, 20, 20, 200, 200,
                                       ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask);
    XSetInputFocus(x, Native, RevertToParent, CurrentTime);
    XSync(x, False);
    NumLockMask = ReadX11NumLockMask(x);
    Loop.AttachDisplay(x, [this](XEvent& event) {
      YX11InputRecord record;
      if (!ReadX11InputRecord(event, record, nullptr, NumLockMask)) return;
      for (const YControlEvent& e : Translator.Translate(record)) Events.push_back(e);
    });
    Tool("xdotool mousemove 120 130");
    Drain();
    Events.clear();
  }
  void TearDown() override {
    Loop.AttachDisplay(nullptr, {});
    Connection.reset();
  }
  void Drain() {
    XSync(Connection->Get(), False);
    while (Loop.RunOnce(100) > 0) {
    }
  }
  // The events that xdotool's command makes.
  std::string Run(const std::string& command) {
    Events.clear();
    // xdotool reads the typed text in the locale's encoding. Events are read
    // while it runs: for other characters it maps a spare key only for the
    // moment of typing.
    X11Test::RunWhile("LC_ALL=C.UTF-8 xdotool " + command, [this] { Loop.RunOnce(5); });
    Drain();
    std::string text;
    for (const YControlEvent& e : Events) {
      text += (text.empty() ? "" : " ") + std::to_string(e.Type);
      if (e.Type <= YControlEvent::MiddleDoubleClick)
        text += "@" + std::to_string(e.X) + "," + std::to_string(e.Y) + "/" + std::to_string(e.Input);
      if (e.Type == YControlEvent::MouseWheel) text += ":" + std::to_string(e.Delta);
      if (e.Type == YControlEvent::KeyDown || e.Type == YControlEvent::KeyUp) text += "k" + std::to_string(e.Key);
      if (e.Type == YControlEvent::Char) text += "c" + std::to_string(int(e.Character));
    }
    return text;
  }
  YX11EventLoop Loop;
  std::unique_ptr<YX11Display> Connection;
  Window Native = 0;
  uint32_t NumLockMask = 0;
  YX11InputTranslator Translator;
  std::vector<YControlEvent> Events;
};

TEST_F(InputEventsTest, XdotoolMouseAndKeys) {
  X11_TEST_NEEDS_DISPLAY();
  struct Case {
    const char* Command;
    const char* Events;
  };
  const Case cases[] = {
      {"click 1", "0@100,110/1 3@100,110/0"},
      {"click 3", "1@100,110/4 4@100,110/0"},
      {"click 2", "2@100,110/2 5@100,110/0"},
      {"sleep 0.6 click --repeat 2 --delay 80 1", "0@100,110/1 3@100,110/0 6@100,110/1 3@100,110/0"},
      {"click 4", "10:120"},
      {"click 5", "10:-120"},
      {"click 6", ""},
      {"key a", "13k65 15c97 14k65"},
      {"key F1", "13k112 14k112"},
      // xdotool lets go of Ctrl first.
      {"key ctrl+h", "13k17 13k72 15c8 14k17 14k72"},
      {"key Left Up Right Down", "13k37 14k37 13k38 14k38 13k39 14k39 13k40 14k40"},
      // xdotool types a character the key map lacks through a spare key that
      // it maps for the moment of typing: one character per run, with time
      // to read the key before xdotool maps it back (a machine under load
      // read it too late and lost the character).
      {"type --delay 150 '\xc3\xbc'", "15c252"},
      {"type --delay 150 '\xe2\x82\xac'", "15c8364"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.Command), c.Events) << c.Command;
}

}  // namespace yx11inputevents_test

namespace yx11inputevents_test {

// Whether Num Lock is on now (the server's keyboard state).
bool NumLockOn(Display* x, uint32_t mask) {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int state = 0;
  XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rootX, &rootY, &winX, &winY, &state);
  return (state & mask) != 0;
}

// The keypad's keys with Num Lock on give the digits' codes (96 + digit) and
// type the digit, with it off the navigation keys' codes; Shift with Num Lock
// gives the navigation key. xdotool presses the key by its first KeySym, so
// the lock's state alone decides.
TEST_F(InputEventsTest, TheKeypadFollowsNumLock) {
  X11_TEST_NEEDS_DISPLAY();
  Display* x = Connection->Get();
  ASSERT_NE(NumLockMask, 0u) << "no modifier holds Num_Lock";
  // The display is shared: Num Lock goes back as it was, also after a failure.
  const bool wasOn = NumLockOn(x, NumLockMask);
  struct Restore {
    std::function<void()> Back;
    ~Restore() { Back(); }
  } restore{[&] {
    if (NumLockOn(x, NumLockMask) != wasOn) Run("key Num_Lock");
  }};
  if (wasOn) Run("key Num_Lock");
  ASSERT_FALSE(NumLockOn(x, NumLockMask));
  struct Case {
    const char* Command;
    const char* Off;
    const char* On;
  };
  const Case cases[] = {
      {"key KP_End", "13k35 14k35", "13k97 15c49 14k97"},
      {"key KP_Insert", "13k45 14k45", "13k96 15c48 14k96"},
      {"key KP_Up", "13k38 14k38", "13k104 15c56 14k104"},
      {"key KP_Prior", "13k33 14k33", "13k105 15c57 14k105"},
      // xdotool lets go of Shift last.
      {"key shift+KP_Home", "13k16 13k36 14k16 14k36", "13k16 13k36 14k16 14k36"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.Command), c.Off) << c.Command << " (Num Lock off)";
  Run("key Num_Lock");
  ASSERT_TRUE(NumLockOn(x, NumLockMask));
  for (const Case& c : cases) EXPECT_EQ(Run(c.Command), c.On) << c.Command << " (Num Lock on)";
}

}  // namespace yx11inputevents_test
