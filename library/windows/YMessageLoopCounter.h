#pragma once
// YMessageLoopCounter: keeps window-system calls of other threads and the
// handling of window events apart. Every counted window-system operation
// enters as a non-exclusive entrant (count + 1, owner := this thread) for its
// whole run; the event handler enters as the exclusive entrant for each event
// and is refused ("MessageLoopCounter not available.") while the count is
// above 0 and another thread entered last. The owner stays the last thread
// that entered, even after it left. The lock is held only while counting.

#include <cstdint>
#include <mutex>
#include <thread>

class YMessageLoopCount {
 public:
  int32_t GetCount();

 private:
  friend class YMessageLoopCounter;
  std::mutex lock;
  int32_t count = 0;
  std::thread::id owner;
};

class YMessageLoopCounter {
 public:
  YMessageLoopCounter(YMessageLoopCount& counter, bool exclusive);
  ~YMessageLoopCounter();
  YMessageLoopCounter(const YMessageLoopCounter&) = delete;
  YMessageLoopCounter& operator=(const YMessageLoopCounter&) = delete;

 private:
  YMessageLoopCount& counter;
  bool exclusive;
};

// The bounded pump's budget: at most MaxItems items, and it stops after a run
// of MaxPaintRun paint or timer items, so that a flood of repaints or timers
// cannot hold the caller.
class YPumpBudget {
 public:
  static constexpr int32_t MaxItems = 1024;
  static constexpr int32_t MaxPaintRun = 11;
  // Counts one dispatched item; false when the pump must stop now.
  bool Count(bool paintOrTimer);
  bool HasRoom() const { return dispatched < MaxItems; }
  int32_t GetDispatched() const { return dispatched; }

 private:
  int32_t dispatched = 0;
  int32_t run = 0;
};
