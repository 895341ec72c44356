#include "windows/YMessageLoopCounter.h"

#include "core/YException.h"
#include "core/YFormat.h"

int32_t YMessageLoopCount::GetCount() {
  std::lock_guard guard(lock);
  return count;
}

YMessageLoopCounter::YMessageLoopCounter(YMessageLoopCount& counter_, bool exclusive_)
    : counter(counter_), exclusive(exclusive_) {
  const std::thread::id self = std::this_thread::get_id();
  std::unique_lock guard(counter.lock);
  if (!exclusive) {
    ++counter.count;
    counter.owner = self;
    return;
  }
  if (counter.owner != self && counter.count > 0) {
    guard.unlock();
    ThrowException(YFormat::FromLiteral("MessageLoopCounter not available."));
  }
}

YMessageLoopCounter::~YMessageLoopCounter() {
  if (exclusive) return;
  std::lock_guard guard(counter.lock);
  --counter.count;
}

bool YPumpBudget::Count(bool paintOrTimer) {
  ++dispatched;
  if (!paintOrTimer) {
    run = 0;
    return dispatched < MaxItems;
  }
  if (++run >= MaxPaintRun) return false;
  return dispatched < MaxItems;
}
