#pragma once
// YTimerService: the clock and the wake-ups that drive the GUI timers. The
// timers keep one list for the whole process (library/gui/YTimer.h); the
// service only has to call the run function with its clock regularly while
// the list is open. The X11 message loop provides one, tests a fake clock.
// One service at a time is installed; timers cannot be made without one.

#include <cstdint>

class YTimerService {
 public:
  YTimerService() = default;
  YTimerService(const YTimerService&) = delete;
  YTimerService& operator=(const YTimerService&) = delete;
  virtual ~YTimerService() = default;

  // Milliseconds of a clock that only moves forward (wrapping at 2^32).
  virtual uint32_t GetTime() = 0;
  // The first timer exists: from now on call run with the clock whenever a
  // timer may be due. Raises "Could not create temporary background window."
  // when the service cannot wake the GUI thread.
  virtual void OpenTimers(void (*run)(uint32_t now)) = 0;
  // The last timer is gone.
  virtual void CloseTimers() = 0;

  static YTimerService* GetCurrent() { return Current; }
  static void SetCurrent(YTimerService* service) { Current = service; }

 private:
  static inline YTimerService* Current = nullptr;
};
