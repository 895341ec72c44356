#pragma once
// YBlockHold: a block's hold of one of the plug-in's locks, only tried, as
// YTryLocker. A nested plug-in's locks are its parent's, which this thread
// already holds for the whole of the parent's block: they are not entered
// again (nobody else can take them meanwhile), which saves a lock and an
// unlock per lock, nested plug-in and block. Audio thread: it never waits.

#include "core/YCriticalSection.h"
#include "core/YLockable.h"

class YBlockHold {
 public:
  explicit YBlockHold(YCriticalSection& lock)
      : Lock(lock),
        Inherited(lock.IsHeldByCurrentThread()),
        Entered(!Inherited && lock.Lock(false, YLockable::Shared, false)) {}
  ~YBlockHold() {
    if (Entered) Lock.Unlock(YLockable::Shared);
  }
  YBlockHold(const YBlockHold&) = delete;
  YBlockHold& operator=(const YBlockHold&) = delete;

  bool IsHeld() const { return Inherited || Entered; }
  // Held by this thread before the block began.
  bool IsInherited() const { return Inherited; }

 private:
  YCriticalSection& Lock;
  bool Inherited;
  bool Entered;
};
