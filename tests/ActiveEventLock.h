#pragma once
// The process-wide event lock switched on for a test's lifetime, as a loaded
// library has it (YLibraryState switches it on): tests of what waits for it
// need it working.

#include "core/YEventLock.h"

class ActiveEventLock {
 public:
  ActiveEventLock() { YEventLock::Get().SetActive(true); }
  ~ActiveEventLock() { YEventLock::Get().SetActive(Was); }
  ActiveEventLock(const ActiveEventLock&) = delete;
  ActiveEventLock& operator=(const ActiveEventLock&) = delete;

 private:
  const bool Was = YEventLock::Get().IsActive();
};
