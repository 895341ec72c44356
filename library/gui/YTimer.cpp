#include "gui/YTimer.h"

#include <atomic>
#include <vector>

#include "core/YException.h"
#include "core/YFormat.h"
#include "core/YGuard.h"
#include "windows/YTimerService.h"

namespace {

struct TimerEntry {
  YTimer* Timer;
  uint32_t Period;
  uint32_t Due;
  // The run that last ticked the entry: a timer ticks at most once per run.
  uint64_t Run;
};

std::vector<TimerEntry> TimerList;
std::atomic<int32_t> TimerCount{0};
YTimerService* OpenService = nullptr;
uint64_t RunNumber = 0;

void RemoveEntry(YTimer* timer) {
  for (size_t i = 0; i < TimerList.size(); ++i) {
    if (TimerList[i].Timer != timer) continue;
    TimerList.erase(TimerList.begin() + std::ptrdiff_t(i));
    return;
  }
}

}  // namespace

YTimer::YTimer() {
  if (TimerCount.load() > 0 && OpenService != nullptr) {
    ++TimerCount;
    return;
  }
  YTimerService* service = YTimerService::GetCurrent();
  if (service == nullptr) ThrowException(YFormat::FromLiteral("Could not create temporary background window."));
  service->OpenTimers(&YTimer::RunDue);
  OpenService = service;
  TimerCount = 1;
}

YTimer::~YTimer() {
  if (running) {
    running = false;
    RemoveEntry(this);
  }
  if (--TimerCount == 0) {
    YTimerService* service = OpenService;
    OpenService = nullptr;
    if (service != nullptr) service->CloseTimers();
  }
}

void YTimer::OnTimer() { onTick.ExecuteImmediately(YEventArgs{nullptr, this, 0}); }

void YTimer::Start(uint32_t periodMilliseconds) {
  if (running) RemoveEntry(this);
  const uint32_t now = OpenService != nullptr ? OpenService->GetTime() : 0;
  TimerList.push_back(TimerEntry{this, periodMilliseconds, now + periodMilliseconds, RunNumber});
  running = true;
}

int32_t YTimer::GetTimerCount() { return TimerCount.load(); }

int32_t YTimer::GetRunningCount() { return int32_t(TimerList.size()); }

void YTimer::RunDue(uint32_t now) {
  const uint64_t run = ++RunNumber;
  // A tick may start, stop or destroy timers: look for the next due entry
  // afresh after each one.
  for (;;) {
    YTimer* due = nullptr;
    for (TimerEntry& entry : TimerList) {
      if (entry.Run == run || int32_t(now - entry.Due) < 0) continue;
      entry.Run = run;
      entry.Due = now + entry.Period;
      due = entry.Timer;
      break;
    }
    if (due == nullptr) return;
    YGuard("YTimer::OnTimer", [&] { due->OnTimer(); });
  }
}

int32_t YTimer::GetTimeToNextDue(uint32_t now) {
  int32_t nearest = -1;
  for (const TimerEntry& entry : TimerList) {
    const int32_t left = int32_t(entry.Due - now);
    const int32_t wait = left > 0 ? left : 0;
    if (nearest < 0 || wait < nearest) nearest = wait;
  }
  return nearest;
}
