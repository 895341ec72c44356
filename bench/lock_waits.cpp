// A GUI thread's waits for a critical section beside a block thread that
// only tries it, every thread pinned to the same two processors:
//
// GuiWaitsBesideTriedBlocks: a stand-in audio thread tries the lock every
// 1333 us (a 64-sample block at 48 kHz) and holds it for the given share of
// the period when it gets it, at a real-time priority where the system lets
// it (block_realtime 1); a stand-in GUI thread enters it with waiting
// 400 times, holding it 20 us and pausing 2 ms after each leave (a run of
// edits); beside them the given number of busy loops. The run ends when the
// GUI thread is through, or after 30 s (then gui_entries says how far it
// got, and its wait at that moment counts as one that lasted until then).
//
// gui_wait_max_ms and refused_share (the share of the audio thread's tries
// refused) are the figures weighed against each other: after the runs a
// table shows them side by side. refused_free counts the refused tries that
// found the lock free (nobody holding it, the GUI thread out by its own
// marks), which must stay 0.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "BenchSmoke.h"
#include "core/YCriticalSection.h"

namespace {

using Clock = std::chrono::steady_clock;

// Spins for the given time (a hold's work, without a system call).
void Busy(Clock::duration length) {
  const auto until = Clock::now() + length;
  while (Clock::now() < until) {
  }
}

// The two processors every thread of a run is pinned to: the first two the
// process may use (all of them where it may use fewer than two).
cpu_set_t TwoProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof(allowed), &allowed);
  cpu_set_t two;
  CPU_ZERO(&two);
  int32_t taken = 0;
  for (int32_t cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  return taken == 2 ? two : allowed;
}

struct RunFigures {
  double LongestWaitMs = 0.0;
  double TotalWaitMs = 0.0;
  int64_t Entries = 0;
  int64_t Tries = 0;
  int64_t Refused = 0;
  int64_t RefusedFree = 0;
  bool BlockRealTime = false;
};

class WaitsRun {
 public:
  WaitsRun(int64_t holdPercent, int64_t busyLoops, int64_t entries, Clock::duration limit)
      : Hold(Period * holdPercent / 100), BusyLoops(busyLoops), Entries(entries), Limit(limit) {}

  RunFigures Run() {
    std::vector<std::thread> threads;
    for (int64_t i = 0; i < BusyLoops; ++i)
      threads.emplace_back([this] {
        Pin();
        while (!Stop.load(std::memory_order_relaxed)) {
        }
      });
    std::thread blocks([this] { Blocks(); });
    std::thread gui([this] { Gui(); });
    const auto start = Clock::now();
    while (!GuiDone.load() && Clock::now() - start < Limit) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Past the limit the blocks stop first, so that a GUI wait still going
    // on ends (it is counted as lasting until then).
    BlocksStop.store(true);
    blocks.join();
    gui.join();
    Stop.store(true);
    for (std::thread& thread : threads) thread.join();
    Figures.LongestWaitMs = GuiFigures.LongestWaitMs;
    Figures.TotalWaitMs = GuiFigures.TotalWaitMs;
    Figures.Entries = GuiFigures.Entries;
    Figures.BlockRealTime = BlockRealTime;
    return Figures;
  }

 private:
  static constexpr std::chrono::microseconds Period{1333};
  static constexpr std::chrono::microseconds GuiHold{20};
  static constexpr std::chrono::milliseconds GuiPause{2};

  void Pin() {
    const cpu_set_t two = TwoProcessors();
    sched_setaffinity(0, sizeof(two), &two);
  }

  void Blocks() {
    Pin();
    // A host's audio thread runs at a real-time priority where the system
    // lets it (it keeps its period beside the busy loops then).
    sched_param priority{};
    priority.sched_priority = 10;
    BlockRealTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    auto next = Clock::now();
    while (!BlocksStop.load(std::memory_order_relaxed)) {
      const int64_t marksBefore = Marks.load();
      if (Section.Lock(false, YLockable::Exclusive, false)) {
        Busy(Hold);
        Section.Unlock(YLockable::Exclusive);
      } else {
        ++Figures.Refused;
        // The GUI thread out of the lock by its marks before the try, the
        // word free just after it, and no mark made meanwhile: the try met
        // no holder.
        const bool held = Section.IsHeld();
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((marksBefore & 1) == 0 && !held && Marks.load() == marksBefore) ++Figures.RefusedFree;
      }
      ++Figures.Tries;
      // A late block's next try comes a period later, not at once.
      next = std::max(next + Period, Clock::now());
      std::this_thread::sleep_until(next);
    }
  }

  // The GUI thread's marks: odd from after its enter returns to after its
  // leave.
  void Gui() {
    Pin();
    for (int64_t i = 0; i < Entries; ++i) {
      const auto before = Clock::now();
      Section.Enter();
      Marks.fetch_add(1);
      const double waited = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
      Busy(GuiHold);
      Section.Leave();
      Marks.fetch_add(1);
      GuiFigures.LongestWaitMs = std::max(GuiFigures.LongestWaitMs, waited);
      GuiFigures.TotalWaitMs += waited;
      ++GuiFigures.Entries;
      if (BlocksStop.load()) break;
      std::this_thread::sleep_for(GuiPause);
    }
    GuiDone.store(true);
  }

  const Clock::duration Hold;
  const int64_t BusyLoops;
  const int64_t Entries;
  const Clock::duration Limit;
  YCriticalSection Section;
  std::atomic<int64_t> Marks{0};
  std::atomic<bool> Stop{false}, BlocksStop{false}, GuiDone{false};
  bool BlockRealTime = false;
  // The block thread's counts, and the GUI thread's (joined into the run's
  // figures once both threads are through).
  RunFigures Figures, GuiFigures;
};

// Each run's figures, for the table after the runs.
struct TableRow {
  int64_t HoldPercent, BusyLoops;
  RunFigures Figures;
};
std::vector<TableRow> Table;

void PrintTable() {
  if (Table.empty()) return;
  std::printf("\n%6s %10s %15s %14s %8s\n", "held", "busy loops", "longest wait", "tries refused", "entries");
  for (const TableRow& row : Table) {
    const RunFigures& f = row.Figures;
    std::printf("%4lld %% %10lld %12.3f ms %12.2f %% %8lld\n", static_cast<long long>(row.HoldPercent),
                static_cast<long long>(row.BusyLoops), f.LongestWaitMs,
                100.0 * double(f.Refused) / double(std::max<int64_t>(f.Tries, 1)), static_cast<long long>(f.Entries));
  }
}

void GuiWaitsBesideTriedBlocks(benchmark::State& state) {
  RunFigures figures;
  for (auto _ : state) {
    WaitsRun run(state.range(0), state.range(1), FullOrSmoke(400, 10),
                 IsSmokeRun() ? Clock::duration(std::chrono::seconds(2)) : Clock::duration(std::chrono::seconds(30)));
    figures = run.Run();
  }
  state.counters["gui_wait_max_ms"] = figures.LongestWaitMs;
  state.counters["refused_share"] = double(figures.Refused) / double(std::max<int64_t>(figures.Tries, 1));
  state.counters["gui_wait_mean_ms"] = figures.TotalWaitMs / double(std::max<int64_t>(figures.Entries, 1));
  state.counters["gui_entries"] = double(figures.Entries);
  state.counters["tries"] = double(figures.Tries);
  state.counters["refused_free"] = double(figures.RefusedFree);
  state.counters["block_realtime"] = figures.BlockRealTime ? 1.0 : 0.0;
  Table.push_back({state.range(0), state.range(1), figures});
}
BENCHMARK(GuiWaitsBesideTriedBlocks)
    ->ArgNames({"hold_percent", "busy_loops"})
    ->ArgsProduct({{50, 80, 90, 97}, {0, 2}})
    ->Args({90, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
