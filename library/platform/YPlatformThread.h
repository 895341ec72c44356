#pragma once
// System threads and semaphores for the framework's own thread, pool and lock
// classes, so that nothing above this layer includes a threading header of the
// operating system.
//
// A thread is created waiting: its entry runs only once it is resumed (or
// joined, which resumes it first). Priorities are best effort: a priority the
// system refuses is silently left as it was.

#include <cstdint>

struct PlatformThread;  // opaque; owned by its creator until joined

using PlatformThreadEntry = void (*)(void* parameter);

// Priority indices of the framework's scale: idle, lowest, below normal,
// normal, above normal, highest, time critical.
inline constexpr int32_t PlatformPriorityIdle = 0;
inline constexpr int32_t PlatformPriorityNormal = 3;
inline constexpr int32_t PlatformPriorityTimeCritical = 6;

// Creates a system thread that calls entry(parameter) once resumed. Returns
// null when the system cannot create it.
PlatformThread* PlatformCreateThread(PlatformThreadEntry entry, void* parameter);
// Lets a created thread run its entry; a second call does nothing.
void PlatformResumeThread(PlatformThread* thread);
// Whether the thread has been resumed, and whether its entry has returned.
bool PlatformIsThreadResumed(const PlatformThread* thread);
bool PlatformHasThreadEnded(const PlatformThread* thread);
// Resumes the thread if it still waits, waits for its entry to return and frees
// it. Called on the thread itself, it only detaches and frees the handle.
void PlatformJoinThread(PlatformThread* thread);
// Sets the priority (index 0-6, clamped) relative to the priority the creating
// thread had. Never fails: the system may refuse, for example raising a
// priority without the right to do so.
void PlatformSetThreadPriority(PlatformThread* thread, int32_t index);

// The calling thread's system identifier (never 0).
uint64_t PlatformCurrentThreadId();
// The system identifier of a created thread.
uint64_t PlatformGetThreadId(const PlatformThread* thread);
void PlatformSleep(uint32_t milliseconds);
// Offers the rest of the time slice to another ready thread.
void PlatformYieldThread();
// Sets how late the system may end the calling thread's sleeps (to merge
// wake-ups; 50 us by default for a thread of normal priority), in
// nanoseconds, and returns the slack it had, to be set back. Where the system
// cannot tell the slack, it is left as it was and 0 is returned (set back, 0
// is the thread's default).
uint64_t PlatformSetThreadTimerSlack(uint64_t nanoseconds);
// Hardware threads the process may use; 0 when the system cannot tell.
int32_t PlatformHardwareThreadCount();

// One processor pause instruction: a hint inside spin loops.
inline void PlatformCpuPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A counting system semaphore.
class PlatformSemaphore {
 public:
  explicit PlatformSemaphore(uint32_t initialCount = 0);
  ~PlatformSemaphore();
  PlatformSemaphore(const PlatformSemaphore&) = delete;
  PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

  // Takes one unit, waiting without limit (interruptions are resumed). False
  // only when the system wait fails.
  bool Wait();
  // Takes one unit if one is available at once.
  bool TryWait();
  // Adds one unit; false when the system refuses (the count is at its maximum).
  bool Post();

 private:
  alignas(8) unsigned char Storage[32];
};
