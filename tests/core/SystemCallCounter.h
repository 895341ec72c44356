#pragma once
// Counts the system calls of one thread, for tests of code that must make none
// (the audio thread's blocks). A seccomp filter installed on that thread alone
// hands each of its calls to a supervising thread, which counts it and lets it
// go on unchanged: the thread behaves as without the filter, only slower. The
// filter stays until the thread ends, so install it only on a thread that the
// test starts for the purpose, and keep the counter alive until that thread
// has ended (its last calls still go through the supervisor).
//
// Reading the clock is not counted: it is a call into the kernel only where
// the clock source has no user-space path, and then the system's choice.
//
//   SystemCallCounter counter;
//   std::thread audio([&] {
//     if (!counter.Install()) return;  // the test skips its count
//     const SystemCallCounter::Scope calls(counter);
//     ... blocks ...
//     EXPECT_EQ(calls.Calls(), 0) << calls.Describe();
//   });
//   audio.join();

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

class SystemCallCounter {
 public:
  // Starts the supervisor (on the calling thread's behalf, unfiltered).
  SystemCallCounter();
  // Stops the supervisor. The installed thread must have ended.
  ~SystemCallCounter();
  SystemCallCounter(const SystemCallCounter&) = delete;
  SystemCallCounter& operator=(const SystemCallCounter&) = delete;

  // Installs the filter on the calling thread (once per counter). False when
  // the system refuses it (a kernel without the filter's notifications, a
  // sandbox that forbids filters); Error() then says why.
  bool Install();
  bool IsInstalled() const { return Listener.load() >= 0; }
  const std::string& Error() const { return Failure; }

  // The installed thread's calls so far. Exact on that thread: each of its
  // calls is counted before it proceeds.
  int64_t Calls() const { return Count.load(std::memory_order_acquire); }
  // The names of the calls numbered [from, to) (as far as kept), for a
  // failure message.
  std::string Describe(int64_t from, int64_t to) const;

  // The calls made during its lifetime.
  class Scope {
   public:
    explicit Scope(const SystemCallCounter& counter) : Counter(counter), Start(counter.Calls()) {}
    int64_t Calls() const { return Counter.Calls() - Start; }
    std::string Describe() const { return Counter.Describe(Start, Counter.Calls()); }

   private:
    const SystemCallCounter& Counter;
    int64_t Start;
  };

 private:
  void Supervise();

  // The last calls' numbers, by their count modulo the size.
  static constexpr int32_t Kept = 64;
  std::atomic<int32_t> Numbers[Kept] = {};
  std::atomic<int64_t> Count{0};
  // The filter's listener once installed, and the installed thread's id.
  std::atomic<int32_t> Listener{-1};
  std::atomic<int32_t> Target{0};
  std::atomic<bool> Stop{false};
  std::string Failure;
  std::thread Supervisor;
};

// The names of the calls a failing test most likely meets.
inline const char* SystemCallName(int32_t number) {
  switch (number) {
    case SYS_futex:
      return "futex";
    case SYS_nanosleep:
      return "nanosleep";
    case SYS_clock_nanosleep:
      return "clock_nanosleep";
    case SYS_sched_yield:
      return "sched_yield";
    case SYS_mmap:
      return "mmap";
    case SYS_munmap:
      return "munmap";
    case SYS_madvise:
      return "madvise";
    case SYS_brk:
      return "brk";
    case SYS_write:
      return "write";
    case SYS_read:
      return "read";
    case SYS_poll:
      return "poll";
    case SYS_ppoll:
      return "ppoll";
    default:
      return nullptr;
  }
}

inline SystemCallCounter::SystemCallCounter() : Supervisor([this] { Supervise(); }) {}

inline SystemCallCounter::~SystemCallCounter() {
  Stop.store(true);
  Supervisor.join();
  const int32_t listener = Listener.load();
  if (listener >= 0) close(listener);
}

inline bool SystemCallCounter::Install() {
  if (Listener.load() >= 0) {
    Failure = "installed already";
    return false;
  }
  // Every call but the clock's goes to the supervisor.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clock_gettime, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_gettimeofday, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof(filter) / sizeof(filter[0])), filter};
  const auto tid = static_cast<int32_t>(syscall(SYS_gettid));
  // Binds only this thread (and threads it starts later).
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    Failure = std::string("no_new_privs: ") + std::strerror(errno);
    return false;
  }
  Target.store(tid);
  const long listener = syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
  if (listener < 0) {
    Failure = std::string("seccomp: ") + std::strerror(errno);
    return false;
  }
  // From here every call waits for the supervisor, which polls for the
  // listener: a wake-up would be a call itself.
  Listener.store(static_cast<int32_t>(listener), std::memory_order_release);
  return true;
}

inline void SystemCallCounter::Supervise() {
  int32_t listener = -1;
  while ((listener = Listener.load(std::memory_order_acquire)) < 0) {
    if (Stop.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int32_t target = Target.load();
  while (!Stop.load()) {
    pollfd wait{listener, POLLIN, 0};
    const int ready = poll(&wait, 1, 10);
    if (ready <= 0) continue;
    // Every thread of the filter has ended.
    if ((wait.revents & POLLIN) == 0) return;
    seccomp_notif request;
    std::memset(&request, 0, sizeof request);
    if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) continue;
    if (int32_t(request.pid) == target) {
      const int64_t n = Count.load(std::memory_order_relaxed);
      Numbers[n % Kept].store(request.data.nr, std::memory_order_relaxed);
      Count.store(n + 1, std::memory_order_release);
    }
    seccomp_notif_resp response;
    std::memset(&response, 0, sizeof response);
    response.id = request.id;
    response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
    ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
  }
}

inline std::string SystemCallCounter::Describe(int64_t from, int64_t to) const {
  if (to - from > Kept) from = to - Kept;
  std::string text;
  for (int64_t i = from; i < to; ++i) {
    const int32_t number = Numbers[i % Kept].load(std::memory_order_relaxed);
    const char* name = SystemCallName(number);
    if (!text.empty()) text += ' ';
    text += name != nullptr ? std::string(name) : std::to_string(number);
  }
  return text;
}
