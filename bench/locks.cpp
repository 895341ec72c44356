// The critical section's costs on the paths the audio thread and its
// neighbours take:
//
// TryAndRelease / WaitAndRelease: an untaken lock tried (the audio thread's
// kind) or entered, and released, on one thread.
//
// HandOver: how long after its holder's release a waiting thread is in,
// with the holder's hold tried (the waiter backs off beside it) or waited
// (the waiter sleeps on the word and the release wakes it), held for the
// given microseconds each time. Reported as the mean and longest hand-over.
//
// BlocksBesideAWaiter: a stand-in audio thread trying the lock for a 20 us
// block every 100 us while another thread takes it with waiting for 5 us
// after each pause of the given length: the share of the blocks that found
// it busy, and the waiter's waits.
//
// TriesBesideAWaiterUnderLoad: a stand-in audio thread trying the lock every
// 1333 us and holding it for 300 us (a 64-sample block at 48 kHz, a heavy
// one), a stand-in GUI thread entering it for 20 us every 2 ms (each late
// one starting a period later rather than at once), with the given number of
// busy threads beside them. A try may be refused only while a holder holds
// the lock: refused_no_holder counts the refused tries made while the GUI
// thread was out of the lock by its own marks (from after its enter returns
// to after its leave) and that found the lock free just after, with no mark
// between, and must be 0. refused_share is the share of the tries refused (while the GUI
// thread held the lock), gui_wait_max_us the GUI thread's longest wait.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/YCriticalSection.h"

namespace {

using Clock = std::chrono::steady_clock;

void TryAndRelease(benchmark::State& state) {
  YCriticalSection section;
  for (auto _ : state) {
    const bool held = section.Lock(false, YLockable::Exclusive, false);
    benchmark::DoNotOptimize(held);
    section.Unlock(YLockable::Exclusive);
  }
}
BENCHMARK(TryAndRelease);

void WaitAndRelease(benchmark::State& state) {
  YCriticalSection section;
  for (auto _ : state) {
    section.Enter();
    section.Leave();
  }
}
BENCHMARK(WaitAndRelease);

// Spins for the given time (a hold's work, without a system call).
void Busy(std::chrono::microseconds length) {
  const auto until = Clock::now() + length;
  while (Clock::now() < until) {
  }
}

void HandOver(benchmark::State& state) {
  const bool tried = state.range(0) != 0;
  const std::chrono::microseconds hold(state.range(1));
  YCriticalSection section;
  std::atomic<int64_t> releasedAt{0};
  double total = 0.0, longest = 0.0;
  int64_t rounds = 0;
  for (auto _ : state) {
    std::atomic<bool> held{false};
    std::thread holder([&] {
      if (tried)
        while (!section.Lock(false, YLockable::Exclusive, false)) {
        }
      else
        section.Enter();
      held.store(true);
      Busy(hold);
      releasedAt.store(Clock::now().time_since_epoch().count());
      section.Leave();
    });
    while (!held.load()) {
    }
    section.Enter();
    const auto in = Clock::now().time_since_epoch().count();
    section.Leave();
    holder.join();
    const double waited = double(in - releasedAt.load()) / 1000.0;
    total += waited;
    longest = std::max(longest, waited);
    ++rounds;
  }
  state.counters["handover_mean_us"] = total / double(std::max<int64_t>(rounds, 1));
  state.counters["handover_max_us"] = longest;
}
BENCHMARK(HandOver)->ArgNames({"tried", "hold_us"})->ArgsProduct({{0, 1}, {10, 200, 2000}})->Iterations(200);

void BlocksBesideAWaiter(benchmark::State& state) {
  YCriticalSection section;
  std::atomic<bool> stop{false};
  double total = 0.0, longest = 0.0;
  int64_t holds = 0;
  std::thread waiter([&] {
    while (!stop.load()) {
      const auto before = Clock::now();
      section.Enter();
      const double waited = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
      Busy(std::chrono::microseconds(5));
      section.Leave();
      total += waited;
      longest = std::max(longest, waited);
      ++holds;
      std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
    }
  });
  int64_t blocks = 0, busy = 0;
  for (auto _ : state) {
    if (section.Lock(false, YLockable::Exclusive, false)) {
      Busy(std::chrono::microseconds(20));
      section.Unlock(YLockable::Exclusive);
    } else {
      ++busy;
    }
    ++blocks;
    Busy(std::chrono::microseconds(80));
  }
  stop.store(true);
  waiter.join();
  state.counters["busy_blocks"] = double(busy) / double(std::max<int64_t>(blocks, 1));
  state.counters["waiter_mean_us"] = total / double(std::max<int64_t>(holds, 1));
  state.counters["waiter_max_us"] = longest;
}
BENCHMARK(BlocksBesideAWaiter)->ArgName("waiter_pause_us")->Arg(200)->Arg(1000)->Iterations(20000);

void TriesBesideAWaiterUnderLoad(benchmark::State& state) {
  YCriticalSection section;
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int64_t i = 0; i < state.range(0); ++i)
    load.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  // The GUI thread's marks: odd from after its enter returns to after its
  // leave, counted up at each end.
  std::atomic<int64_t> marks{0};
  double longestWait = 0.0;
  std::thread gui([&] {
    auto next = Clock::now();
    while (!stop.load()) {
      const auto before = Clock::now();
      section.Enter();
      marks.fetch_add(1);
      longestWait = std::max(longestWait, std::chrono::duration<double, std::micro>(Clock::now() - before).count());
      Busy(std::chrono::microseconds(20));
      section.Leave();
      marks.fetch_add(1);
      next = std::max(next + std::chrono::milliseconds(2), Clock::now());
      std::this_thread::sleep_until(next);
    }
  });
  int64_t tries = 0, refused = 0, refusedNoHolder = 0;
  auto next = Clock::now();
  for (auto _ : state) {
    const int64_t marksBefore = marks.load();
    if (section.Lock(false, YLockable::Exclusive, false)) {
      Busy(std::chrono::microseconds(300));
      section.Unlock(YLockable::Exclusive);
    } else {
      ++refused;
      // The GUI thread out of the lock by its marks before the try, the word
      // free just after it, and no mark made meanwhile: a hold the try met
      // had begun before its mark (it holds the word still, or has marked
      // since).
      const bool held = section.IsHeld();
      std::atomic_thread_fence(std::memory_order_acquire);
      if ((marksBefore & 1) == 0 && !held && marks.load() == marksBefore) ++refusedNoHolder;
    }
    ++tries;
    // A late block's next try comes a period later, not at once.
    next = std::max(next + std::chrono::microseconds(1333), Clock::now());
    std::this_thread::sleep_until(next);
  }
  stop.store(true);
  gui.join();
  for (std::thread& thread : load) thread.join();
  state.counters["refused_share"] = double(refused) / double(std::max<int64_t>(tries, 1));
  state.counters["refused_no_holder"] = double(refusedNoHolder);
  state.counters["gui_wait_max_us"] = longestWait;
}
// No load, and three busy threads for each processor.
BENCHMARK(TriesBesideAWaiterUnderLoad)
    ->ArgName("busy_threads")
    ->Arg(0)
    ->Arg(int64_t(3 * std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(3000)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
