#include "core/YEventLock.h"

#include <new>

YEventLock& YEventLock::Get() {
  // Built in static storage on first use and never destroyed: it must outlive
  // every static object whose events may still be torn down at exit.
  alignas(YEventLock) static unsigned char storage[sizeof(YEventLock)];
  static YEventLock* const instance = ::new (static_cast<void*>(storage)) YEventLock();
  return *instance;
}

bool YEventLock::Enter() {
  if (!IsActive()) return false;
  Section.Enter();
  return true;
}

bool YEventLock::TryEnter(bool& entered) {
  entered = false;
  if (!IsActive()) return true;
  if (!Section.Lock(false, 0, false)) return false;
  entered = true;
  return true;
}

void YEventLock::Leave(bool entered) {
  if (!entered) return;
  Section.Leave();
}
