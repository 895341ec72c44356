// The window system's modal loops and the bounded pump's refusal during a
// style update, on the GUI thread's event loop without a display: end
// requests, the first result winning, a quit taken by a modal loop, and the
// test runner's bound on a loop nobody ends.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gui/YControl.h"
#include "platform/YPlatformClock.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11WindowSystem.h"
#include "windows/RecordingGuiServices.h"
#include "windows/YWindows.h"

namespace yx11messageloops_test {

class MessageLoopsTest : public ::testing::Test {
 protected:
  YX11EventLoop Loop;
  YX11WindowSystem System{Loop};
  YControl Window;
  YControl Other;
};

TEST_F(MessageLoopsTest, EndRequestForAnotherWindowDoesNotEndTheLoop) {
  std::vector<std::string> log;
  Loop.Post([&] {
    log.push_back("end other");
    Other.SetWindowResult(0);
    System.EndModalLoop(&Other, 1);
    Loop.Post([&] {
      log.push_back("still running");
      System.EndModalLoop(&Window, 4);
    });
  });
  System.RunModalLoop(&Window);
  EXPECT_EQ(log, (std::vector<std::string>{"end other", "still running"}));
  EXPECT_EQ(Window.GetWindowResult(), 4);
  EXPECT_EQ(Other.GetWindowResult(), 1);
}

TEST_F(MessageLoopsTest, TwoEndCallsKeepTheFirstResultAndPostOneRequest) {
  Loop.Post([&] {
    System.EndModalLoop(&Window, 3);
    System.EndModalLoop(&Window, 5);
  });
  System.RunModalLoop(&Window);
  EXPECT_EQ(Window.GetWindowResult(), 3);
  // The loop ended on the result; its one end request is still queued.
  EXPECT_EQ(Loop.Pump(), 1);
}

// Two boxes built one after the other on the same stack have the same
// address: the first one's end request, still queued when its loop ended on
// the result, does not end the second one's loop.
TEST_F(MessageLoopsTest, AnEndRequestLeftOverFromAnEndedLoopDoesNotEndTheNext) {
  Loop.Post([&] { System.EndModalLoop(&Window, 1); });
  System.RunModalLoop(&Window);
  EXPECT_EQ(Window.GetWindowResult(), 1);
  Window.SetWindowResult(0);
  std::vector<std::string> log;
  Loop.Post([&] {
    log.push_back("second loop runs");
    System.EndModalLoop(&Window, 3);
  });
  System.RunModalLoop(&Window);
  EXPECT_EQ(log, std::vector<std::string>{"second loop runs"});
  EXPECT_EQ(Window.GetWindowResult(), 3);
}

TEST_F(MessageLoopsTest, QuitInAModalLoopEndsItAndIsAskedForAgainOutside) {
  std::vector<std::string> log;
  Loop.Post([&] {
    log.push_back("outer loop runs");
    Loop.Post([&] {
      log.push_back("modal loop runs");
      System.QuitMessageLoop();
    });
    System.RunModalLoop(&Window);
    log.push_back("modal loop ended");
  });
  System.RunMessageLoop();  // returns only when the quit reaches it
  log.push_back("outer loop ended");
  EXPECT_EQ(log,
            (std::vector<std::string>{"outer loop runs", "modal loop runs", "modal loop ended", "outer loop ended"}));
  EXPECT_EQ(Window.GetWindowResult(), 0);
  EXPECT_EQ(System.GetMessageLoopCount().GetCount(), 0);
}

TEST_F(MessageLoopsTest, NestedModalLoopsEachTakeTheQuit) {
  std::vector<std::string> log;
  Loop.Post([&] {
    Loop.Post([&] { System.QuitMessageLoop(); });
    System.RunModalLoop(&Other);
    log.push_back("inner ended");
  });
  System.RunModalLoop(&Window);
  log.push_back("outer ended");
  EXPECT_EQ(log, (std::vector<std::string>{"inner ended", "outer ended"}));
  // The outer modal loop took the re-posted quit and asked for it again.
  EXPECT_EQ(Loop.Pump(), 1);
}

// ---- the test runner's bound ----

constexpr char ModalLimit[] = "TARNWICK_MODAL_LIMIT";

// A box as a test leaves one open: its own class, a name and a title.
class ForgottenBox : public YControl {
 public:
  ForgottenBox() {
    name = YString("Forgotten");
    SetCaption(YString("Delete the preset?"), 0);
  }
};

// Nobody ends the loop: once the bound (one second here) has passed, the
// program ends with a line that names the window, even though no event
// ever arrives to wake the loop.
TEST_F(MessageLoopsTest, ALoopNobodyEndsAbortsTheProgramNamingItsWindowPastTheBound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setenv(ModalLimit, "1", 1);
        ForgottenBox box;
        System.RunModalLoop(&box);
      },
      "a modal loop stayed open for [1-9][0-9]* s \\(window \"Forgotten\", "
      "a yx11messageloops_test::ForgottenBox, titled \"Delete the preset\\?\"\\): a test left it open");
}

// Without the variable, or with a value that is no positive number of
// seconds, there is no bound: loops that stay open longer than one second
// end as their windows end them. In a child, so that a bound taken by
// mistake ends only the child.
TEST_F(MessageLoopsTest, WithoutAValidBoundALoopStaysOpenUntilItIsEnded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* const values[] = {nullptr, "", "0", "-1", "1s", "one"};
  EXPECT_EXIT(
      {
        for (const char* value : values) {
          if (value == nullptr)
            unsetenv(ModalLimit);
          else
            setenv(ModalLimit, value, 1);
          Window.SetWindowResult(0);
          const uint32_t start = PlatformMilliseconds();
          std::thread ender([&] {
            while (PlatformMilliseconds() - start < 1200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Loop.Post([&] { System.EndModalLoop(&Window, 1); });
          });
          System.RunModalLoop(&Window);
          ender.join();
          if (Window.GetWindowResult() != 1) std::exit(1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageLoopsTest, PumpCountsAsACountedOperation) {
  int32_t countInside = -1;
  Loop.Post([&] { countInside = System.GetMessageLoopCount().GetCount(); });
  EXPECT_EQ(System.PumpMessages(), 1);
  EXPECT_EQ(countInside, 1);
  EXPECT_EQ(System.GetMessageLoopCount().GetCount(), 0);
}

TEST_F(MessageLoopsTest, NoPumpingWhileWindowsChangeTheirStyle) {
  RecordingGuiServices services;
  int marker = 0;
  YStyleBase* style = reinterpret_cast<YStyleBase*>(&marker);  // only compared
  Window.Set(YControl::Flag::PseudoRoot);
  services.Name(&Window, "W");
  services.Styles[&Window] = style;
  YWindows::RegisterWindow(&Window);
  int32_t pumpedDuringUpdate = -1;
  services.OnRefit = [&](YControl*) { pumpedDuringUpdate = System.PumpMessages(); };
  bool ran = false;
  Loop.Post([&] { ran = true; });
  YWindows::UpdateStyle(style);
  YWindows::UnregisterWindow(&Window);
  EXPECT_EQ(pumpedDuringUpdate, 0);
  EXPECT_FALSE(ran);
  EXPECT_EQ(System.PumpMessages(), 1);
  EXPECT_TRUE(ran);
}

}  // namespace yx11messageloops_test
