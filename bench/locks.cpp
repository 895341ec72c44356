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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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

}  // namespace

BENCHMARK_MAIN();
