// The GUI thread's event loop: a request from another thread wakes it, events
// that Xlib has already read are handled on any wake-up, and the GUI timers
// fire in our poll loop, in a host's run loop (its descriptors plus one
// timer) and inside a nested loop.

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "X11TestSupport.h"
#include "core/YEventKinds.h"
#include "gui/YTimer.h"
#include "platform/YPlatformClock.h"
#include "x11/YX11Display.h"
#include "x11/YX11EventLoop.h"
#include "x11/YX11Gui.h"

namespace yx11eventloop_test {

using Clock = std::chrono::steady_clock;

// The installed loop (the GUI timers' service) for one test.
class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    YX11Gui::Install();
    Loop = YX11Gui::GetEventLoop();
  }
  void TearDown() override {
    Loop->AttachDisplay(nullptr, {});
    YX11Gui::Uninstall();
  }
  YX11EventLoop* Loop = nullptr;
};

TEST_F(EventLoopTest, ARequestFromAnotherThreadWakesTheLoop) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  Loop->AttachDisplay(display.Get(), [](XEvent&) {});
  std::atomic<bool> ran{false};
  std::thread::id ranOn;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Loop->Post([&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    });
  });
  // Each wait is the whole limit: only a loop the request did not wake
  // reaches its end.
  const int32_t wait = int32_t(std::chrono::milliseconds(X11Test::StateWaitLimit).count());
  const auto start = Clock::now();
  int32_t handled = 0;
  while (!ran && Clock::now() - start < X11Test::StateWaitLimit) handled += Loop->RunOnce(wait);
  poster.join();
  EXPECT_TRUE(ran);
  EXPECT_EQ(ranOn, std::this_thread::get_id());  // on the loop's thread
  EXPECT_EQ(handled, 1);
  // Woken by the request, not by the end of the wait.
  EXPECT_LT(Clock::now() - start, X11Test::StateWaitLimit / 2);
}

// A client message to the window, which its creator receives.
XEvent TestMessage(Display* display, Window window) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, "TARNWICK_TEST", False);
  message.xclient.format = 32;
  return message;
}

// Xlib reads events into its own queue while it waits for a reply; the
// descriptor then stays quiet, so each wake-up drains that queue whatever
// woke it.
TEST_F(EventLoopTest, EventsAlreadyReadByXlibAreHandledOnAnyWakeUp) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  int messages = 0;
  Loop->AttachDisplay(display.Get(), [&](XEvent& event) { messages += event.type == ClientMessage; });
  const Window window = XCreateSimpleWindow(display.Get(), display.GetRoot(), 0, 0, 10, 10, 0, 0, 0);
  XEvent message = TestMessage(display.Get(), window);
  XSendEvent(display.Get(), window, False, 0, &message);
  XSync(display.Get(), False);  // the event now waits inside Xlib
  ASSERT_GT(XQLength(display.Get()), 0);

  bool requested = false;
  Loop->Post([&] { requested = true; });
  const std::vector<int> descriptors = Loop->GetDescriptors();
  ASSERT_EQ(descriptors.size(), 2u);
  Loop->OnDescriptorReady(descriptors[1]);  // the eventfd woke the host
  EXPECT_TRUE(requested);
  EXPECT_EQ(messages, 1);
  XDestroyWindow(display.Get(), window);
}

// A GUI timer that counts its ticks and ends the innermost loop at a count.
class CountingTimer : public YTimer {
 public:
  CountingTimer(YX11EventLoop& loop, int quitAt) : Loop(loop), QuitAt(quitAt) {}
  void OnTimer() override {
    if (++Ticks == QuitAt) Loop.Quit();
  }
  YX11EventLoop& Loop;
  int QuitAt;
  int Ticks = 0;
};

TEST_F(EventLoopTest, TimersFireInThePollLoop) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  Loop->AttachDisplay(display.Get(), [](XEvent&) {});
  CountingTimer timer(*Loop, 3);
  timer.Start(5);
  Loop->Run();
  EXPECT_EQ(timer.Ticks, 3);
  EXPECT_EQ(Loop->GetTimeout() <= 5, true);
}

// A host's run loop: it watches the descriptors, arms one timer from
// GetTimeout, and calls back.
TEST_F(EventLoopTest, TimersFireInAHostRunLoop) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  Loop->AttachDisplay(display.Get(), [](XEvent&) {});
  CountingTimer timer(*Loop, -1);
  timer.Start(5);
  bool requested = false;
  std::thread poster([&] { Loop->Post([&] { requested = true; }); });
  const auto start = Clock::now();
  int hostTimerCalls = 0;
  while ((timer.Ticks < 3 || !requested) && Clock::now() - start < std::chrono::seconds(10)) {
    std::vector<pollfd> watched;
    for (int descriptor : Loop->GetDescriptors()) watched.push_back({descriptor, POLLIN, 0});
    const int ready = poll(watched.data(), watched.size(), Loop->GetTimeout());
    if (ready == 0) {
      ++hostTimerCalls;
      Loop->OnHostTimer();
      continue;
    }
    for (const pollfd& source : watched) {
      if (source.revents != 0) Loop->OnDescriptorReady(source.fd);
    }
  }
  poster.join();
  EXPECT_GE(timer.Ticks, 3);
  EXPECT_TRUE(requested);
  EXPECT_GT(hostTimerCalls, 0);
}

// The framework's clock while a test holds it.
uint32_t FakeNow = 0;

// A GUI timer that posts a request at each tick, as the GUI tick posts the
// frame's paint.
class PostingTimer : public YTimer {
 public:
  explicit PostingTimer(YX11EventLoop& loop) : Loop(loop) {}
  void OnTimer() override {
    Loop.Post([this] { ++Ran; });
  }
  YX11EventLoop& Loop;
  int Ran = 0;
};

// What a host's timer turn costs: the request a due timer posts runs in the
// same turn and leaves the eventfd unwritten; two requests from another
// thread write it once, and the drain reads it. The host's timer handles the
// events Xlib holds but leaves the X socket to the descriptor's callback,
// reading it only when nothing has for 100 ms.
TEST_F(EventLoopTest, AHostsTimerAndAnotherThreadsRequestsWakeNothingMore) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  int messages = 0;
  Loop->AttachDisplay(display.Get(), [&](XEvent& event) { messages += event.type == ClientMessage; });
  auto readable = [](int descriptor) {
    pollfd source{descriptor, POLLIN, 0};
    return poll(&source, 1, 0) == 1;
  };
  const std::vector<int> descriptors = Loop->GetDescriptors();
  ASSERT_EQ(descriptors.size(), 2u);
  const int connection = descriptors[0], wake = descriptors[1];

  {
    PostingTimer timer(*Loop);
    timer.Start(1);
    for (const auto start = Clock::now(); Loop->GetTimeout() != 0 && Clock::now() - start < std::chrono::seconds(10);)
      poll(nullptr, 0, std::max(Loop->GetTimeout(), 0));
    Loop->OnHostTimer();
    EXPECT_EQ(timer.Ran, 1);
    EXPECT_FALSE(readable(wake));
  }

  int posted = 0;
  std::thread poster([&] {
    Loop->Post([&] { ++posted; });
    Loop->Post([&] { ++posted; });
  });
  poster.join();
  EXPECT_TRUE(readable(wake));
  Loop->OnDescriptorReady(wake);
  EXPECT_EQ(posted, 2);
  EXPECT_FALSE(readable(wake));

  // On the framework's clock held still: a message Xlib holds (read by a
  // sync) is handled on the timer; one still on the socket waits for the
  // descriptor's callback, or for the timer 100 ms after the socket's last
  // read.
  FakeNow = 1000;
  PlatformSetTestClock([] { return FakeNow; });
  Loop->OnDescriptorReady(connection);
  const Window window = XCreateSimpleWindow(display.Get(), display.GetRoot(), 0, 0, 10, 10, 0, 0, 0);
  XEvent message = TestMessage(display.Get(), window);
  XSendEvent(display.Get(), window, False, 0, &message);
  XSync(display.Get(), False);
  Loop->OnHostTimer();
  EXPECT_EQ(messages, 1);
  YX11Display other;
  XSendEvent(other.Get(), window, False, 0, &message);
  XSync(other.Get(), False);
  for (const auto start = Clock::now(); !readable(connection) && Clock::now() - start < std::chrono::seconds(10);)
    poll(nullptr, 0, 1);
  Loop->OnHostTimer();
  EXPECT_EQ(messages, 1);
  FakeNow += 99;
  Loop->OnHostTimer();
  EXPECT_EQ(messages, 1);
  FakeNow += 1;
  Loop->OnHostTimer();
  EXPECT_EQ(messages, 2);
  PlatformSetTestClock(nullptr);
  XDestroyWindow(display.Get(), window);
}

TEST_F(EventLoopTest, TimersKeepFiringInsideANestedLoop) {
  CountingTimer timer(*Loop, 2);
  timer.Start(5);
  int ticksInside = -1;
  // A modal loop started from a request: the timer ends it at its second
  // tick; the outer loop then goes on until the timer's fourth.
  Loop->Post([&] {
    Loop->Run();
    ticksInside = timer.Ticks;
    timer.QuitAt = 4;
  });
  Loop->Run();
  EXPECT_EQ(ticksInside, 2);
  EXPECT_EQ(timer.Ticks, 4);
}

TEST_F(EventLoopTest, WithoutTimersTheHostArmsNoTimer) {
  EXPECT_EQ(Loop->GetTimeout(), -1);
  {
    CountingTimer timer(*Loop, -1);
    EXPECT_EQ(Loop->GetTimeout(), -1);  // made, not started
    timer.Start(50);
    EXPECT_GT(Loop->GetTimeout(), 0);
    EXPECT_LE(Loop->GetTimeout(), 50);
  }
  EXPECT_EQ(Loop->GetTimeout(), -1);
}

}  // namespace yx11eventloop_test

namespace yx11eventloop_test {

// The bounded pump: at most 1024 items, the rest stays queued.
TEST_F(EventLoopTest, PumpDispatchesAtMost1024Items) {
  int32_t ran = 0;
  for (int32_t i = 0; i < 2000; ++i) Loop->Post([&] { ++ran; });
  EXPECT_EQ(Loop->Pump(), 1024);
  EXPECT_EQ(ran, 1024);
  EXPECT_EQ(Loop->Pump(), 976);
  EXPECT_EQ(Loop->Pump(), 0);
}

// A flood of paints ends the pump after eleven in a row; another item breaks
// the run.
TEST_F(EventLoopTest, PumpStopsAfterElevenPaints) {
  X11_TEST_NEEDS_DISPLAY();
  YX11Display display;
  Display* x = display.Get();
  const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  int32_t exposes = 0;
  Loop->AttachDisplay(x, [&](XEvent& event) { exposes += event.type == Expose ? 1 : 0; });
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.window = window;
  expose.xexpose.width = 10;
  expose.xexpose.height = 10;
  auto sendExposes = [&](int32_t count) {
    for (int32_t i = 0; i < count; ++i) XSendEvent(x, window, False, 0, &expose);
    XSync(x, False);
  };
  sendExposes(30);
  EXPECT_EQ(Loop->Pump(), 11);
  EXPECT_EQ(exposes, 11);
  // Ten paints, a request, ten paints: no run of eleven.
  Loop->Pump();
  Loop->Pump();
  exposes = 0;
  sendExposes(10);
  XEvent other{};
  other.xclient.type = ClientMessage;
  other.xclient.window = window;
  other.xclient.format = 32;
  XSendEvent(x, window, False, 0, &other);
  sendExposes(10);
  EXPECT_EQ(Loop->Pump(), 21);
  EXPECT_EQ(exposes, 20);
  Loop->AttachDisplay(nullptr, {});
  XDestroyWindow(x, window);
}

}  // namespace yx11eventloop_test
