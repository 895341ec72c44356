#include "system/YThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/YEventQueue.h"
#include "ReportCapture.h"
#include "core/YException.h"
#include "platform/YPlatformThread.h"

namespace {

// Records the thread's events: where the started event ran, and the finished
// event's sender.
class EventRecorder : public YEventReceiver {
 public:
  void OnStarted(YBareEventArgs* args) {
    StartedOn = PlatformCurrentThreadId();
    StartedSender = args->Sender;
  }
  void OnFinished(YBareEventArgs* args) {
    ++FinishedCount;
    FinishedSender = args->Sender;
  }
  std::atomic<uint64_t> StartedOn{0};
  std::atomic<void*> StartedSender{nullptr};
  int FinishedCount = 0;
  void* FinishedSender = nullptr;
};

// A thread class with its own body, counting OnFinished calls.
class CountingThread : public YThread {
 public:
  explicit CountingThread(std::function<int32_t()> body) : Body(std::move(body)) {}
  ~CountingThread() override { Stop(); }
  int32_t Run() override { return Body(); }
  void OnFinished() override { ++Finishes; }
  std::atomic<int> Finishes{0};

 private:
  std::function<int32_t()> Body;
};

TEST(YThreadTest, RunsTheBodyAndKeepsItsResult) {
  std::atomic<int> runs{0};
  YThread thread([&](YThread&) {
    ++runs;
    return 42;
  });
  EXPECT_EQ(thread.GetState(), YThread::StateNotRunning);
  EXPECT_FALSE(thread.HasSystemThread());
  thread.Start();
  thread.Join();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(thread.GetState(), 42u);
  EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThreadTest, StartedEventRunsOnTheThreadAndFinishedEventIsPosted) {
  EventRecorder recorder;
  YEventQueue queue;
  uint64_t bodyThread = 0;
  YThread thread([&](YThread&) {
    bodyThread = PlatformCurrentThreadId();
    return 0;
  });
  thread.Started.AddHandler(&recorder, &EventRecorder::OnStarted);
  thread.Finished.AddHandler(&recorder, &EventRecorder::OnFinished);
  thread.SetEventQueue(&queue);
  thread.Start();
  thread.Join();

  EXPECT_EQ(recorder.StartedOn, bodyThread);
  EXPECT_NE(recorder.StartedOn, PlatformCurrentThreadId());
  EXPECT_EQ(recorder.StartedSender, static_cast<void*>(&thread));
  // The finished event waits in the queue until the queue runs.
  EXPECT_EQ(recorder.FinishedCount, 0);
  EXPECT_EQ(queue.GetCount(), 1);
  queue.ExecuteAll();
  EXPECT_EQ(recorder.FinishedCount, 1);
  EXPECT_EQ(recorder.FinishedSender, static_cast<void*>(&thread));
}

TEST(YThreadTest, WithoutQueueTheFinishedEventIsNotPosted) {
  EventRecorder recorder;
  YThread thread([](YThread&) { return 0; });
  thread.Finished.AddHandler(&recorder, &EventRecorder::OnFinished);
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.Finished.GetPendingCount(), 0);
  EXPECT_EQ(recorder.FinishedCount, 0);
}

TEST(YThreadTest, DestructorAsksTheBodyToStopAndWaitsForIt) {
  std::latch began(1);
  std::atomic<bool> ended{false};
  auto thread = std::make_unique<YThread>([&](YThread& self) {
    began.count_down();
    while (!self.IsStopRequested()) std::this_thread::yield();
    ended = true;
    return 0;
  });
  thread->Start();
  began.wait();
  EXPECT_FALSE(ended);
  thread.reset();
  EXPECT_TRUE(ended);
}

TEST(YThreadTest, StopEndsTheBodyAndMarksTheThreadNotRunning) {
  std::latch began(1);
  YThread thread([&](YThread& self) {
    began.count_down();
    while (!self.IsStopRequested()) std::this_thread::yield();
    return 7;
  });
  thread.Start();
  began.wait();
  EXPECT_TRUE(thread.IsRunning());
  thread.Stop();
  EXPECT_EQ(thread.GetState(), YThread::StateNotRunning);
  EXPECT_EQ(thread.GetStopCounter(), 0);
  EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThreadTest, YExceptionEndsTheBodyQuietly) {
  ReportCapture reports;
  CountingThread thread([]() -> int32_t { ThrowException("Body failed."); });
  thread.Start();
  thread.Join();
  // The state word keeps its running value: the body returned no result.
  EXPECT_EQ(thread.GetState(), YThread::StateRunning);
  EXPECT_EQ(thread.Finishes, 1);
  EXPECT_TRUE(ReportCapture::Get().empty());
}

TEST(YThreadTest, BodylessThreadIsReportedByItsGuard) {
  ReportCapture reports;
  YThread thread;
  thread.Start();
  thread.Join();
  EXPECT_EQ(ReportCapture::Get(), std::vector<std::string>{"SYSTEM EXCEPTION! YThreadProc"});
}

TEST(YThreadTest, ThreadThatNeverStartedNeverRunsItsBody) {
  std::atomic<int> runs{0};
  {
    YThread thread([&](YThread&) { return ++runs; });
    thread.SetPriority(2);  // creates the system thread, waiting
    EXPECT_TRUE(thread.HasSystemThread());
    EXPECT_NE(thread.GetThreadId(), 0u);
    EXPECT_EQ(thread.GetState(), YThread::StateNotRunning);
  }
  EXPECT_EQ(runs, 0);
}

TEST(YThreadTest, EveryPriorityIsAcceptedBeforeAndWhileRunning) {
  // Out-of-range indices are clamped; a priority the system refuses is no error.
  const int32_t indices[] = {3, 0, 1, 2, 4, 5, 6, -1, 9, 3};
  std::latch release(1);
  YThread thread([&](YThread&) {
    release.wait();
    return 1;
  });
  for (int32_t index : indices) EXPECT_NO_THROW(thread.SetPriority(index)) << index;
  thread.Start();
  for (int32_t index : indices) EXPECT_NO_THROW(thread.SetPriority(index)) << index;
  release.count_down();
  thread.Join();
  EXPECT_EQ(thread.GetState(), 1u);
}

TEST(YThreadTest, StartWhileRunningChangesNothingAndAfterTheEndRunsAgain) {
  std::atomic<int> runs{0};
  std::latch release(1);
  YThread thread([&](YThread&) {
    ++runs;
    release.wait();
    return 5;
  });
  thread.Start();
  thread.Start();
  release.count_down();
  thread.Join();
  EXPECT_EQ(runs, 1);
  thread.Start();
  thread.Join();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(thread.GetState(), 5u);
}

TEST(YThreadTest, BodyMaySetItsOwnPriorityWhileBeingStopped) {
  std::latch began(1);
  std::latch stopping(1);
  YThread thread([&](YThread& self) {
    began.count_down();
    stopping.wait();
    self.SetPriority(3);  // takes the thread lock while Stop waits
    return 0;
  });
  thread.Start();
  began.wait();
  std::thread stopper([&] { thread.Stop(); });
  while (!thread.IsStopRequested()) std::this_thread::yield();
  stopping.count_down();
  stopper.join();
  EXPECT_FALSE(thread.HasSystemThread());
}

TEST(YThreadTest, PlatformThreadFacts) {
  EXPECT_GE(PlatformHardwareThreadCount(), 1);
  const uint64_t here = PlatformCurrentThreadId();
  EXPECT_NE(here, 0u);
  EXPECT_EQ(PlatformCurrentThreadId(), here);
  uint64_t there = 0;
  std::thread other([&] { there = PlatformCurrentThreadId(); });
  other.join();
  EXPECT_NE(there, 0u);
  EXPECT_NE(there, here);
}

}  // namespace
