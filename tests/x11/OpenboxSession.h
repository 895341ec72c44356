#pragma once
// The openbox window manager on the test's display, for the tests of what a
// window manager does with our windows (where it puts a dialog, what it is
// transient for). Started by Start, ended by its process id when the session
// goes. It runs with a home and XDG folders of its own in the temporary
// folder, removed with it: its log stays out of the user's cache, and no
// configuration of the user's changes what it does. A machine without
// openbox skips the test:
//
//   X11Test::OpenboxSession manager;
//   if (!manager.Start()) GTEST_SKIP() << manager.Reason();

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "TestTemp.h"
#include "x11/X11TestSupport.h"

namespace X11Test {

class OpenboxSession {
 public:
  OpenboxSession() = default;
  OpenboxSession(const OpenboxSession&) = delete;
  OpenboxSession& operator=(const OpenboxSession&) = delete;
  ~OpenboxSession() { Stop(); }

  // Starts openbox on $DISPLAY and waits until it manages new windows.
  // False, with Reason() saying why, when openbox is not installed or never
  // took the screen.
  bool Start() {
    if (Tool("command -v openbox").empty()) {
      reason = "openbox is not installed (the Debian package openbox, listed in tools/packages-test.txt)";
      return false;
    }
    folder = TestTemp::Pattern("tarnwick-openbox-XXXXXX");
    if (::mkdtemp(folder.data()) == nullptr) {
      folder.clear();
      reason = "no folder for openbox in the temporary folder";
      return false;
    }
    const std::string home = "'" + folder + "'";
    pid = Tool("HOME=" + home + " XDG_CONFIG_HOME=" + home + "/config XDG_CACHE_HOME=" + home +
               "/cache XDG_DATA_HOME=" + home + "/data XDG_STATE_HOME=" + home +
               "/state openbox --sm-disable >/dev/null 2>&1 & echo $!");
    // Openbox names its check window on the root before it manages windows,
    // and a window mapped in between is never managed: the session is ready
    // once a probe window (xev's) has been given WM_STATE. Until then the
    // probe is mapped anew each round (a map openbox dropped asks again).
    const std::string ready = Tool(Bounded(
        "sh -c 'xev -name tarnwick-openbox-probe -geometry 1x1+0+0 >/dev/null 2>&1 & probe=$!; ready=;"
        " while kill -0 $probe 2>/dev/null; do"
        " id=$(xdotool search --name \"^tarnwick-openbox-probe$\" 2>/dev/null | head -n 1);"
        " if [ -n \"$id\" ] && xprop -id $id WM_STATE 2>/dev/null | grep -q \"window state\"; then ready=1; break; fi;"
        " [ -n \"$id\" ] && xdotool windowmap $id 2>/dev/null; sleep 0.05; done;"
        " kill $probe 2>/dev/null; [ -n \"$ready\" ] && echo ready'"));
    if (ready != "ready") {
      reason = "openbox did not take the screen";
      Stop();
      return false;
    }
    return true;
  }
  // Ends the openbox this session started and waits until it is gone, so
  // that the next test finds the screen without a manager. Gone is also a
  // process left unreaped (a container's first process may never reap the
  // orphan): a zombie holds no connection to the display.
  void Stop() {
    if (!pid.empty()) {
      Tool("kill -CONT " + pid + " 2>/dev/null; kill " + pid + " 2>/dev/null; " +
           Bounded("sh -c 'while ps -o stat= -p " + pid + " | grep -qv Z; do sleep 0.05; done'"));
      pid.clear();
    }
    if (folder.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    folder.clear();
  }
  // Stops and continues openbox (SIGSTOP, SIGCONT): while it is stopped the
  // requests it redirects (a window's move, its map) wait, as they do on a
  // busy machine for a moment.
  void Pause() {
    if (!pid.empty()) Tool("kill -STOP " + pid);
  }
  void Resume() {
    if (!pid.empty()) Tool("kill -CONT " + pid);
  }
  const std::string& Reason() const { return reason; }

 private:
  std::string pid;
  std::string folder;  // openbox's home, while it runs
  std::string reason;
};

}  // namespace X11Test
