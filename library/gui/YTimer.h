#pragma once
// YTimer: the periodic timer of GUI work. Every timer of the process sits in
// one list, keyed by the timer's address, and the installed timer service
// (windows/YTimerService.h) runs the list on the GUI thread. Each tick calls
// OnTimer, which by default fires onTick; classes may override it instead.
//
// A timer stops only when it is destroyed; Start on a running timer restarts
// it, the next tick one full period later. A timer that comes late ticks
// once and is then due a period after that tick: missed ticks are not made
// up. The list opens the service with the first timer and closes it with the
// last one. There is no virtual destructor: an owner destroys a timer as the
// member or base it is.

#include <cstdint>

#include "core/YEvent.h"
#include "core/YEventKinds.h"

class YTimer {
 public:
  // Raises "Could not create temporary background window." when this is the
  // first timer and the service cannot be opened (or none is installed).
  YTimer();
  ~YTimer();
  YTimer(const YTimer&) = delete;
  YTimer& operator=(const YTimer&) = delete;

  virtual void OnTimer();

  void Start(uint32_t periodMilliseconds);
  bool IsRunning() const { return running; }

  // The timers alive and the timers running (in the list).
  static int32_t GetTimerCount();
  static int32_t GetRunningCount();
  // Ticks every running timer that is due at the clock time (the service's
  // run function).
  static void RunDue(uint32_t now);
  // Milliseconds from the clock time until the first running timer is due (0
  // when one is due already), -1 when none runs: how long a message loop may
  // sleep.
  static int32_t GetTimeToNextDue(uint32_t now);

  bool running = false;
  YEvent<YEventArgs> onTick;
};
