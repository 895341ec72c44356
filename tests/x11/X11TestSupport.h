#pragma once
// The display of the tests labelled "display": the Xvfb of the CTest fixture
// (its state file named by TARNWICK_XVFB_STATE), else $DISPLAY. A test that
// cannot open it skips, except under CI, where it fails:
//
//   TEST(Something, UnderXvfb) {
//     X11_TEST_NEEDS_DISPLAY();
//     ...
//   }
//
// Display checks by tools nobody here wrote (xdpyinfo, xrandr, xprop,
// xwininfo, xrdb, xdotool) run with that display in their environment.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ShellCommand.h"

namespace X11Test {

// Mesa unloads its driver when the last connection that used GLX closes,
// and the leak checker then reads the driver's own lasting allocations as
// lost. Windows draw through OpenGL by default, so every test with a display
// may load it: one connection of the tests' own, open to the end, keeps it
// loaded (OpenGLDriverResident.cpp).
void KeepOpenGLDriverLoaded();

// Puts the fixture's display into $DISPLAY; true when a display can be
// opened (checked by xdpyinfo).
inline bool PrepareDisplay() {
  if (const char* state = std::getenv("TARNWICK_XVFB_STATE")) {
    std::ifstream file(state);
    std::string line;
    while (std::getline(file, line)) {
      if (line.rfind("DISPLAY=", 0) == 0) setenv("DISPLAY", line.substr(8).c_str(), 1);
    }
  }
  if (std::getenv("DISPLAY") == nullptr) return false;
  if (RunCommand("xdpyinfo >/dev/null 2>&1 && echo ok") != "ok\n") return false;
  KeepOpenGLDriverLoaded();
  return true;
}

// A command's output without its last line end.
inline std::string Tool(const std::string& command) {
  std::string out = RunCommand(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// How long a test waits for a state it needs (a window shown, a paint, a
// tick, an answer) before it calls the state lost. Only a hang reaches it: a
// loaded two-core machine running the sanitized tree takes seconds where a
// quiet one takes milliseconds.
constexpr auto StateWaitLimit = std::chrono::seconds(60);

// ---- waiting for windows in a driver's shell script ----
// A script that drives a window from outside waits for the window itself,
// never for a fixed time: under load a window shows late, and keys sent
// before it is there go elsewhere. Each wait below is shell text for such a
// script; it waits at most WindowWaitSeconds (xdotool's own --sync waits
// without end, so timeout bounds it) and then lets the script go on, so
// that the test's own check reports the window that never came.

constexpr int WindowWaitSeconds = int(StateWaitLimit.count());

// The command, ended if it still runs after WindowWaitSeconds.
inline std::string Bounded(const std::string& command) {
  return "timeout " + std::to_string(WindowWaitSeconds) + " " + command;
}

// Prints the id of the first shown window named exactly `title` once there
// is one; nothing when none shows in time.
inline std::string AwaitWindowNamed(const std::string& title) {
  return Bounded("xdotool search --sync --onlyvisible --name '^" + title + "$'") + " | head -1";
}

// Gives the keyboard to the window (an id, or a shell word such as "$id")
// and waits until the server has moved the focus there.
inline std::string FocusWindow(const std::string& window) { return Bounded("xdotool windowfocus --sync " + window); }

// Prints the id of the popup that holds the keyboard focus (a shown
// override-redirect window, as our menus are) once there is one; nothing
// when none takes the focus in time. A popup takes the focus last as it
// opens, after it is mapped and holds its grab: keys from then on are its.
inline std::string AwaitFocusedPopup() {
  return Bounded(
      "sh -c 'while :; do f=$(xdotool getwindowfocus 2>/dev/null);"
      " [ \"$(xwininfo -id \"$f\" 2>/dev/null | grep -c -e IsViewable -e \"Redirect State: yes\")\" = 2 ] &&"
      " { echo \"$f\"; exit; }; sleep 0.05; done'");
}

// Runs the command while pump() runs again and again, for tools that wait on
// us (a selection we serve) or act only while they run (a key map change).
inline std::string RunWhile(const std::string& command, const std::function<void()>& pump) {
  std::future<std::string> done = std::async(std::launch::async, [command] { return RunCommand(command); });
  while (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) pump();
  return done.get();
}

// Turns the event loop (RunOnce of YX11EventLoop) until the condition
// holds; false when it still does not within StateWaitLimit.
template <typename Loop, typename Condition>
bool RunUntil(Loop& loop, Condition condition) {
  const auto start = std::chrono::steady_clock::now();
  while (!condition()) {
    if (std::chrono::steady_clock::now() - start > StateWaitLimit) return false;
    loop.RunOnce(20);
  }
  return true;
}

// A few short turns of the loop for what the server sends back.
template <typename Loop>
void Settle(Loop& loop) {
  for (int i = 0; i < 10; ++i) loop.RunOnce(10);
}

}  // namespace X11Test

#define X11_TEST_NEEDS_DISPLAY()                                           \
  do {                                                                     \
    if (!X11Test::PrepareDisplay()) {                                      \
      if (std::getenv("CI") != nullptr) FAIL() << "no X display under CI"; \
      GTEST_SKIP() << "no X display (run through CTest for its Xvfb)";     \
    }                                                                      \
  } while (false)
