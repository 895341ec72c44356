#include "platform/YPlatformThread.h"

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <memory>

static_assert(sizeof(sem_t) <= 32 && alignof(sem_t) <= 8, "PlatformSemaphore storage too small for sem_t");

namespace {
sem_t* AsSemaphore(unsigned char* storage) { return reinterpret_cast<sem_t*>(storage); }

// Nice offsets from the creating thread's priority for the indices 0-6.
// Index 0 also selects the idle scheduling class.
constexpr int NiceOffsets[7] = {19, 10, 5, 0, -5, -10, -15};

int CurrentNice() {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);  // the calling thread on Linux
  return errno == 0 ? nice : 0;
}
}  // namespace

// ---- PlatformSemaphore ----

PlatformSemaphore::PlatformSemaphore(uint32_t initialCount) { sem_init(AsSemaphore(Storage), 0, initialCount); }

PlatformSemaphore::~PlatformSemaphore() { sem_destroy(AsSemaphore(Storage)); }

bool PlatformSemaphore::Wait() {
  for (;;) {
    if (sem_wait(AsSemaphore(Storage)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool PlatformSemaphore::TryWait() {
  for (;;) {
    if (sem_trywait(AsSemaphore(Storage)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool PlatformSemaphore::Post() { return sem_post(AsSemaphore(Storage)) == 0; }

// ---- threads ----

struct PlatformThread {
  PlatformThreadEntry Entry = nullptr;
  void* Parameter = nullptr;
  pthread_t Handle{};
  // The new thread posts Ready once its id is known; Gate holds it until resumed.
  PlatformSemaphore Ready;
  PlatformSemaphore Gate;
  std::atomic<uint64_t> ThreadId{0};
  int BaseNice = 0;
  std::atomic<bool> Resumed{false};
  std::atomic<bool> Ended{false};
  // The creator's reference and the thread's own; the last one frees the record
  // (a thread that joins itself leaves the freeing to its own end).
  std::atomic<int> References{2};
};

namespace {
void DropReference(PlatformThread* thread) {
  if (thread->References.fetch_sub(1, std::memory_order_acq_rel) == 1) std::unique_ptr<PlatformThread> freed(thread);
}

void* ThreadTrampoline(void* parameter) {
  auto* thread = static_cast<PlatformThread*>(parameter);
  thread->ThreadId.store(uint64_t(gettid()), std::memory_order_release);
  thread->Ready.Post();
  thread->Gate.Wait();
  thread->Entry(thread->Parameter);
  thread->Ended.store(true, std::memory_order_release);
  DropReference(thread);
  return nullptr;
}
}  // namespace

PlatformThread* PlatformCreateThread(PlatformThreadEntry entry, void* parameter) {
  auto thread = std::make_unique<PlatformThread>();
  thread->Entry = entry;
  thread->Parameter = parameter;
  thread->BaseNice = CurrentNice();
  if (pthread_create(&thread->Handle, nullptr, &ThreadTrampoline, thread.get()) != 0) return nullptr;
  // Wait for the id, so that a priority can be set before the thread is resumed.
  thread->Ready.Wait();
  return thread.release();
}

void PlatformResumeThread(PlatformThread* thread) {
  if (thread == nullptr || thread->Resumed.exchange(true, std::memory_order_acq_rel)) return;
  thread->Gate.Post();
}

bool PlatformIsThreadResumed(const PlatformThread* thread) {
  return thread != nullptr && thread->Resumed.load(std::memory_order_acquire);
}

bool PlatformHasThreadEnded(const PlatformThread* thread) {
  return thread != nullptr && thread->Ended.load(std::memory_order_acquire);
}

void PlatformJoinThread(PlatformThread* thread) {
  if (thread == nullptr) return;
  PlatformResumeThread(thread);
  if (pthread_equal(thread->Handle, pthread_self())) {
    pthread_detach(thread->Handle);
  } else {
    pthread_join(thread->Handle, nullptr);
  }
  DropReference(thread);
}

void PlatformSetThreadPriority(PlatformThread* thread, int32_t index) {
  if (thread == nullptr) return;
  index = std::clamp<int32_t>(index, 0, 6);
  const pid_t tid = pid_t(thread->ThreadId.load(std::memory_order_acquire));
  sched_param parameters{};
  const int policy = sched_getscheduler(tid);
  // Each step may be refused (raising a priority needs rights): best effort.
  if (index == PlatformPriorityIdle) {
    if (policy != SCHED_IDLE) sched_setscheduler(tid, SCHED_IDLE, &parameters);
  } else if (policy == SCHED_IDLE) {
    sched_setscheduler(tid, SCHED_OTHER, &parameters);
  }
  const int nice = std::clamp(thread->BaseNice + NiceOffsets[index], -20, 19);
  setpriority(PRIO_PROCESS, id_t(tid), nice);
}

uint64_t PlatformCurrentThreadId() {
  thread_local const uint64_t id = uint64_t(gettid());
  return id;
}

uint64_t PlatformGetThreadId(const PlatformThread* thread) {
  return thread == nullptr ? 0 : thread->ThreadId.load(std::memory_order_acquire);
}

void PlatformSleep(uint32_t milliseconds) {
  timespec remaining{time_t(milliseconds / 1000u), long(milliseconds % 1000u) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

void PlatformYieldThread() { sched_yield(); }

uint64_t PlatformSetThreadTimerSlack(uint64_t nanoseconds) {
  const int previous = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
  if (previous < 0) return 0;
  prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(nanoseconds), 0, 0, 0);
  return uint64_t(previous);
}

int32_t PlatformHardwareThreadCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? int32_t(online) : 0;
}
