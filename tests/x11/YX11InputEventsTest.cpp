// X input read from the server and translated, checked against xdotool under
// Xvfb: clicks, a double click, wheel steps, keys (letters, F1, Ctrl+H,
// arrows) and typed non-ASCII text give the events of the translation tables.

#include "x11/YX11Input.h"

#include <X11/Xlib.h>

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
    Loop.AttachDisplay(x, [this](XEvent& event) {
      YX11InputRecord record;
      if (!ReadX11InputRecord(event, record)) return;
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
