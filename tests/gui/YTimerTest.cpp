// The GUI timers on the recording window system's fake clock: one list for
// every timer, restarts, late ticks, and the shared service opened with the
// first timer and closed with the last.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/YException.h"
#include "gui/YTimer.h"
#include "windows/RecordingWindowSystem.h"

namespace YTimerTest {

// A timer that logs its ticks with the clock time.
class LoggingTimer : public YTimer {
 public:
  LoggingTimer(const char* label, std::vector<std::string>* log, RecordingWindowSystem* system)
      : Label(label), Log(log), System(system) {}
  void OnTimer() override { Log->push_back(Label + " " + std::to_string(System->Clock)); }
  std::string Label;
  std::vector<std::string>* Log;
  RecordingWindowSystem* System;
};

// Moves the clock in steps of step milliseconds up to the total.
void Step(RecordingWindowSystem& system, uint32_t step, uint32_t total) {
  for (uint32_t moved = 0; moved < total; moved += step) system.Advance(step);
}

TEST(TimerTest, TwoTimersOfOnePeriodTickIndependently) {
  RecordingWindowSystem system;
  std::vector<std::string> log;
  LoggingTimer a("A", &log, &system);
  system.Advance(30);
  LoggingTimer b("B", &log, &system);
  a.Start(100);
  system.Advance(50);
  b.Start(100);
  Step(system, 10, 200);
  EXPECT_EQ(log, (std::vector<std::string>{"A 130", "B 180", "A 230", "B 280"}));
  EXPECT_EQ(YTimer::GetRunningCount(), 2);
}

TEST(TimerTest, StartRestartsAndALateTimerDoesNotCatchUp) {
  RecordingWindowSystem system;
  std::vector<std::string> log;
  LoggingTimer timer("T", &log, &system);
  timer.Start(100);
  system.Advance(60);
  timer.Start(50);  // restarted: next tick a full new period later
  system.Advance(40);
  system.Advance(10);
  EXPECT_EQ(log, (std::vector<std::string>{"T 110"}));
  EXPECT_EQ(YTimer::GetRunningCount(), 1);
  // A run 230 ms late ticks once, then every period from there.
  system.Advance(280);
  system.Advance(49);
  system.Advance(1);
  EXPECT_EQ(log, (std::vector<std::string>{"T 110", "T 390", "T 440"}));
}

TEST(TimerTest, TheDefaultTickFiresTheEvent) {
  RecordingWindowSystem system;
  struct Counter : YEventReceiver {
    void OnTick(YEventArgs* /*args*/) { ++Count; }
    int32_t Count = 0;
  } counter;
  YTimer timer;
  timer.onTick.AddHandler(&counter, &Counter::OnTick);
  timer.Start(10);
  Step(system, 10, 30);
  EXPECT_EQ(counter.Count, 3);
}

TEST(TimerTest, TheLastTimerGoingClosesTheServiceAndANewFirstOpensIt) {
  RecordingWindowSystem system;
  std::vector<std::string> log;
  {
    auto first = std::make_unique<LoggingTimer>("A", &log, &system);
    LoggingTimer never("N", &log, &system);  // never started: not in the list
    first->Start(10);
    EXPECT_EQ(YTimer::GetTimerCount(), 2);
    first.reset();
    EXPECT_EQ(YTimer::GetRunningCount(), 0);
    system.Advance(20);
  }
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(YTimer::GetTimerCount(), 0);
  EXPECT_EQ(system.CallsOf("OpenTimers").size(), 1u);
  EXPECT_EQ(system.CallsOf("CloseTimers").size(), 1u);
  EXPECT_EQ(system.RunTimers, nullptr);
  LoggingTimer again("B", &log, &system);
  again.Start(5);
  system.Advance(5);
  EXPECT_EQ(log, (std::vector<std::string>{"B 25"}));
  EXPECT_EQ(system.CallsOf("OpenTimers").size(), 2u);
}

TEST(TimerTest, ATimerDestroyedByAnotherTimersTickNeverTicks) {
  RecordingWindowSystem system;
  std::vector<std::string> log;
  auto victim = std::make_unique<LoggingTimer>("V", &log, &system);
  struct Killer : YTimer {
    std::unique_ptr<LoggingTimer>* Victim = nullptr;
    void OnTimer() override { Victim->reset(); }
  } killer;
  killer.Victim = &victim;
  killer.Start(10);
  victim->Start(10);
  system.Advance(10);
  EXPECT_EQ(victim, nullptr);
  EXPECT_EQ(log, std::vector<std::string>{});
}

TEST(TimerTest, WithoutAServiceNoTimerIsMade) {
  RecordingWindowSystem system;
  system.RefuseTimers = true;
  try {
    YTimer timer;
    ADD_FAILURE() << "no raise";
  } catch (const YException& error) {
    EXPECT_EQ(error.GetMessage(), YString("Could not create temporary background window."));
  }
  EXPECT_EQ(YTimer::GetTimerCount(), 0);
}

}  // namespace YTimerTest
